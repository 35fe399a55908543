#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace velbrin {

// One assigned System Exclusive manufacturer ID and the company that holds it.
struct ManufacturerEntry
{
    std::uint16_t id; // the one byte, or the last two bytes of 00 xx yy as xx * 256 + yy
    std::string_view name;
};

// The assigned one-byte IDs (01..5F), and the three-byte ones, each in order of their ID.
std::span<const ManufacturerEntry> oneByteManufacturers();
std::span<const ManufacturerEntry> threeByteManufacturers();

} // namespace velbrin
