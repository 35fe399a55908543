/*
 * Reads the manufacturer ID at the start of a System Exclusive message and finds the name that
 * goes with it. manufacturerIdOf() checks and copies the bytes, and manufacturerName() looks them
 * up in the table for their length, with the IDs that belong to no company answered beforehand.
 */
#include "meaning/manufacturer.h"

#include "meaning/manufacturer_table.h"
#include "model/decimal_text.h"
#include "model/midi_status.h"

#include <algorithm>

namespace velbrin {

namespace {

// The company that holds `id` in `table`; empty when nobody does.
std::string_view holderOf(std::span<const ManufacturerEntry> table, std::uint16_t id)
{
    // The binary search relies on the table being in rising order of ID. It stops at the first
    // entry not below `id`, which may be a different one, hence the check that follows.
    const auto found = std::lower_bound(
        table.begin(), table.end(), id,
        [](const ManufacturerEntry &entry, std::uint16_t wanted) { return entry.id < wanted; });
    if (found == table.end() || found->id != id) {
        return {};
    }
    return found->name;
}

} // namespace

std::optional<ManufacturerId> manufacturerIdOf(std::span<const std::uint8_t> afterStart)
{
    if (afterStart.empty() || isStatus(afterStart[0])) {
        return std::nullopt;
    }
    ManufacturerId id;
    // A first byte of 0 announces two more bytes.
    id.length = afterStart[0] == 0 ? 3 : 1;
    if (afterStart.size() < id.length) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < id.length; ++i) {
        if (isStatus(afterStart[i])) {
            return std::nullopt;
        }
        id.bytes[i] = afterStart[i];
    }
    return id;
}

std::string manufacturerName(const ManufacturerId &id)
{
    std::string_view holder;
    if (id.length == 1) {
        switch (id.bytes[0]) {
        case kNonCommercialId:
            return "non-commercial";
        case kUniversalNonRealTime:
            return "Universal Non-Real Time";
        case kUniversalRealTime:
            return "Universal Real Time";
        default:
            holder = holderOf(oneByteManufacturers(), id.bytes[0]);
        }
    } else {
        // The key is built as the table stores it: 00 20 33 is looked up as 0x2033.
        holder = holderOf(threeByteManufacturers(),
                          static_cast<std::uint16_t>(id.bytes[1] << 8 | id.bytes[2]));
    }
    if (holder.empty()) {
        return "unknown (" + spacedHexBytes(std::span(id.bytes).first(id.length)) + ")";
    }
    return std::string(holder);
}

} // namespace velbrin
