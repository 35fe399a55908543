#pragma once

#include <cstdint>
#include <functional>

namespace velbrin {

// Told how far long work has come, `done` of `total` steps, every few milliseconds of it;
// returning false cancels the work.
using WorkProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The progress of one of `phases` parts of a piece of work that take about as long as each
// other, `phase` (from 0) being the one at work: its steps are reported to `whole` as that
// part's share of the whole. `whole` must outlive it; an empty `whole` gives an empty
// progress.
WorkProgress phaseProgress(const WorkProgress &whole, std::uint64_t phase, std::uint64_t phases);

} // namespace velbrin
