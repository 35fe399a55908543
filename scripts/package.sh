#!/usr/bin/env bash
# Builds the Debian package of the program with dpkg-buildpackage from debian/: the packages
# velbrin and velbrin-dbgsym land in build-package/ (or $VELBRIN_PACKAGE_DIR, a folder of the
# repository, where the test command keeps each release's packages apart).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

out=$PWD/${VELBRIN_PACKAGE_DIR:-build-package}
rm -rf "$out"
mkdir -p "$out/source"
# dpkg-buildpackage builds inside the source tree and writes the packages into the folder
# above it: a copy of the sources keeps both out of the working tree.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        tar --null -T - -cf - | tar -xf - -C "$out/source"
else
    tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$out/source"
fi

# A compiler cache, where there is one, makes a second package build quick.
if command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
echo "Building the package (log: ${out#"$PWD"/}/build.log)"
if ! (cd "$out/source" && dpkg-buildpackage -b -us -uc -j"$(nproc)") >"$out/build.log" 2>&1; then
    tail -n 60 "$out/build.log"
    exit 1
fi
ls "$out"/*.deb
