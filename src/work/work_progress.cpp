#include "work/work_progress.h"

namespace velbrin {

WorkProgress phaseProgress(const WorkProgress &whole, std::uint64_t phase, std::uint64_t phases)
{
    if (!whole) {
        return {};
    }
    return [&whole, phase, phases](std::uint64_t done, std::uint64_t total) {
        // In thousandths of the phase, so that large totals cannot overflow.
        constexpr std::uint64_t kSteps = 1000;
        const std::uint64_t part = total == 0 ? kSteps : done * kSteps / total;
        return whole(phase * kSteps + part, phases * kSteps);
    };
}

} // namespace velbrin
