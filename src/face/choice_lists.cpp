/*
 * Turns the mapper's destinations and sources, and what is known against the current ones, into
 * the entries, state and tooltip of the two controls. Nothing is kept between calls.
 * destinationList works out its own state, while the caller of sourceList gets one from
 * sourceChoiceState first and passes it in; listWithChoice then joins entries, current choice and
 * state.
 */
#include "face/choice_lists.h"

namespace velbrin {

namespace {

const char *const kDestinationToolTip = "Where Test sends its messages";
const char *const kSourceToolTip = "Where received messages come from";

} // namespace

ShownList firstDestinationList()
{
    return {{{kNowhereText, kNowhereName}}, 0, kDestinationToolTip};
}

ShownList firstSourceList()
{
    return {{{kAllHardwareText, kAllHardwareName}}, 0, sourceToolTip({}, std::nullopt)};
}

ChoiceState destinationChoiceState(const Destination &current, DestinationState state,
                                   const ChoiceResult &problem)
{
    // Tested before `problem`, so that a failure still held there is not shown while a destination
    // is being opened.
    if (current.kind == DestinationKind::Nowhere || state == DestinationState::Opening) {
        return {};
    }
    if (state == DestinationState::Gone) {
        return {true, {}};
    }
    if (problem.ok) {
        return {};
    }
    // The short state, where the failure says more: the tooltip tells all of it.
    const std::string &word = problem.state.empty() ? problem.failure : problem.state;
    // A failure that brings neither text still gets a word, so the entry does not look like one
    // with nothing against it.
    return {false, word.empty() ? std::string("cannot open") : word};
}

ShownList destinationList(const std::vector<Destination> &listed, const Destination &current,
                          DestinationState state, const ChoiceResult &problem)
{
    std::vector<ShownEntry> entries;
    for (const Destination &destination : listed) {
        entries.push_back({destination.text, destination.name});
        if (destination.kind == DestinationKind::Synthesizer) {
            entries.push_back({kChooseSoundFontText, kChooseSoundFontName});
        }
    }
    ShownList shown = listWithChoice(std::move(entries), {current.text, current.name},
                                     destinationChoiceState(current, state, problem));
    // The tooltip follows `problem` alone, whatever the state: failure "A" with remedy "B" gives
    // "A" and, on the next line, "B".
    shown.toolTip = problem.ok ? kDestinationToolTip : problem.failure + "\n" + problem.remedy;
    return shown;
}

ChoiceState sourceChoiceState(const std::vector<Source> &listed, const Source &current,
                              const std::string &problem)
{
    const bool isPort =
        current.kind == SourceKind::AlsaPort || current.kind == SourceKind::JackPort;
    // Only ALSA and JACK ports can count as gone; for them a missing name wins and `problem` is
    // dropped. Other kinds are judged by `problem` alone.
    if (isPort && !listsName(shownEntries(listed), current.name)) {
        return {true, {}};
    }
    return {false, problem};
}

ShownList sourceList(const std::vector<Source> &listed, const Source &current,
                     const ChoiceState &state)
{
    return listWithChoice(shownEntries(listed), {current.text, current.name}, state);
}

std::string sourceToolTip(const std::string &goneText, const std::optional<ReceiveCounts> &counts)
{
    std::string tip = kSourceToolTip;
    if (!goneText.empty()) {
        tip += "\n" + goneText + " went away: it is connected again when it comes back.";
    }
    if (counts) {
        tip += countsNote(*counts, CountsFor::Source);
    }
    return tip;
}

} // namespace velbrin
