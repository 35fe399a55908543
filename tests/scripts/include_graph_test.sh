#!/usr/bin/env bash
# The layering check against a copy of src/: the tree as it is passes, and each kind of bad
# include planted in one file of it fails the check with the message that names the fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/include-graph.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
complain() {
    echo "$1" >&2
    failed=$((failed + 1))
}

cp -r "$root/src" "$work/clean"
if ! out=$(bash "$check" "$work/clean" 2>&1); then
    complain "the tree as it is fails the check:"$'\n'"$out"
fi

# name | file of src/ that gets the line | the planted line | the messages it must give, ';'
# between them
cases=(
    "JACK's header in the mapper|mapper/midi_mapper.cpp|#include <jack/jack.h>|<jack/> outside jack:;mapper/midi_mapper.cpp:"
    "ALSA's header in the window|window/send_ui.cpp|#include <alsa/asoundlib.h>|<alsa/> outside alsa:;window/send_ui.cpp:"
    "FluidSynth's header in the JACK client|jack/jack_client.cpp|#include <fluidsynth.h>|<fluidsynth.h> outside synth:;jack/jack_client.cpp:"
    "FluidSynth's header in quotes|mapper/midi_mapper.h|#include \"fluidsynth.h\"|<fluidsynth.h> outside synth:;mapper/midi_mapper.h:"
    "one of FluidSynth's own headers|window/zembrita.h|#include <fluidsynth/types.h>|<fluidsynth/> outside synth:"
    "JACK's header in quotes where jack/ may be included|midi_out/midi_out.cpp|#include \"jack/jack.h\"|<jack/> outside jack:;midi_out/midi_out.cpp:"
    "inotify outside the JACK client|synth/synth_engine.cpp|#include <sys/inotify.h>|<sys/inotify.h> outside jack:;synth/synth_engine.cpp:"
    "the run-time loader outside ports|alsa/alsa_client.cpp|#include <dlfcn.h>|<dlfcn.h> outside ports:;alsa/alsa_client.cpp:"
    "fontconfig outside the window|app/main.cpp|#include <fontconfig/fontconfig.h>|<fontconfig/> outside window:;app/main.cpp:"
    "a relative include of another folder|synth/synth_engine.cpp|#include \"../jack/jack_client.h\"|relative include;synth/synth_engine.cpp:"
    "a relative include of its own folder|model/names.cpp|#include \"./names.h\"|relative include;model/names.cpp:"
    "a relative include that climbs back|window/send_ui.cpp|#include \"model/../alsa/alsa_client.h\"|relative include;window/send_ui.cpp:"
    "an indented include|jack/jack_client.cpp|  #include \"alsa/alsa_client.h\"|not written '#include' at the start;jack/jack_client.cpp:;forbidden by layering.txt: jack -> alsa"
    "a tab before the include|jack/jack_keeper.h|"$'\t'"#include \"alsa/alsa_client.h\"|not written '#include' at the start;jack/jack_keeper.h:;forbidden by layering.txt: jack -> alsa"
    "a space after the hash|mapper/midi_mapper.cpp|# include <jack/jack.h>|not written '#include' at the start;<jack/> outside jack:"
    "a comment between the hash and the include|mapper/midi_mapper.cpp|#/* the client */include <jack/jack.h>|not written '#include' at the start;cannot follow;mapper/midi_mapper.cpp:"
    "an include behind a comment|mapper/midi_mapper.cpp|/* the client */ #include \"jack/jack_client.h\"|not written '#include' at the start;forbidden by layering.txt: mapper -> jack"
    "the project's header in angles|synth/synth_engine.cpp|#include <jack/jack_client.h>|forbidden by layering.txt: synth -> jack"
    "an include of a macro|mapper/midi_mapper.cpp|#include VELBRIN_BACKEND_HEADER|cannot follow;mapper/midi_mapper.cpp:"
    "include_next|mapper/midi_mapper.cpp|#include_next <jack/jack.h>|cannot follow;mapper/midi_mapper.cpp:"
    "import|window/send_ui.cpp|#import <alsa/asoundlib.h>|cannot follow;window/send_ui.cpp:"
    "an arrow the file does not allow|model/names.cpp|#include \"log/log_line.h\"|not allowed by layering.txt: model -> log;cycle:"
    "an arrow the file forbids|window/send_ui.cpp|#include \"jack/jack_client.h\"|forbidden by layering.txt: window -> jack"
    "Qt outside the window|model/names.h|#include <QString>|Qt outside window and app:;model/names.h:"
    "a folder layering.txt does not name|tools/tool.cpp|#include \"model/names.h\"|not in layering.txt: tools"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name file line expected <<<"$entry"
    tree="$work/planted"
    rm -rf "$tree"
    cp -r "$work/clean" "$tree"
    mkdir -p "$(dirname "$tree/$file")"
    printf '%s\n' "$line" >>"$tree/$file"
    if out=$(bash "$check" "$tree" 2>&1); then
        complain "$name: the check passes"
        continue
    fi
    IFS=';' read -ra messages <<<"$expected"
    for message in "${messages[@]}"; do
        if ! grep -qF -- "$message" <<<"$out"; then
            complain "$name: no '$message' in:"$'\n'"$out"
        fi
    done
done
echo "${#cases[@]} plants, $failed faults"
[ "$failed" -eq 0 ]
