#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velbrin {

// What a message in Roland's address-and-checksum form is: F0 41, the device ID, the model ID
// (one byte, or more that begin with 00), the command (12 Data Set 1, 11 Data Request 1), the
// address, the data or the size asked for, a checksum, F7. Says the address, the data and
// whether the checksum is right, with the right one when it is not:
// "Data Set to 40 00 7F: 00, checksum right". Empty for a message of any other form.
std::string describeChecksumForm(std::span<const std::uint8_t> message);

// The checksum of that form: the sum of the address and data bytes and the checksum itself is
// a multiple of 128.
std::uint8_t rolandChecksum(std::span<const std::uint8_t> addressAndData);

} // namespace velbrin
