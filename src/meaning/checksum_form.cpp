/*
 * Recognises a System Exclusive message in Roland's address-and-checksum form and describes it in
 * words. describeChecksumForm() finds the command behind a model ID of varying length, splits what
 * follows into address and values, and compares the checksum sent with the one rolandChecksum()
 * works out.
 */
#include "meaning/checksum_form.h"

#include "model/decimal_text.h"
#include "model/midi_status.h"

namespace velbrin {

namespace {

constexpr std::uint8_t kRoland = 0x41;
constexpr std::uint8_t kDataRequest = 0x11;
constexpr std::uint8_t kDataSet = 0x12;

} // namespace

std::uint8_t rolandChecksum(std::span<const std::uint8_t> addressAndData)
{
    unsigned sum = 0;
    for (const std::uint8_t byte : addressAndData) {
        sum += byte;
    }
    // For 40 00 7F 00 the sum is 191, the remainder 63 and the checksum 128 - 63 = 65, or 41 in
    // hex. The outer remainder turns 128 into 0 when the sum is already a multiple of 128, since a
    // data byte can't hold 128.
    return static_cast<std::uint8_t>((128 - sum % 128) % 128);
}

std::string describeChecksumForm(std::span<const std::uint8_t> message)
{
    if (message.size() < 4 || message[0] != kSysExStart || message[1] != kRoland ||
        message.back() != kSysExEnd) {
        return {};
    }
    // F0 41 dev, the model ID, its 00 bytes first, then the command.
    std::size_t command = 3;
    while (command < message.size() && message[command] == 0) {
        ++command;
    }
    // The loop stopped on the model ID's first byte that isn't 0, and this steps past it. Model 42
    // puts the command at index 4, model 00 00 3B at 6.
    ++command;
    if (command >= message.size() ||
        (message[command] != kDataSet && message[command] != kDataRequest)) {
        return {};
    }
    const bool oneByteModel = command == 4;
    // Most devices with a one-byte model ID take three address bytes, the later ones four; the
    // checksum is right or wrong whichever it is.
    const std::size_t addressLength = oneByteModel ? 3 : 4;
    const std::size_t address = command + 1;
    const std::size_t checksum = message.size() - 2;
    // The bytes between command and checksum must at least fill the address. A message with an
    // address and no values still passes.
    if (checksum < address + addressLength) {
        return {};
    }
    const auto summed = message.subspan(address, checksum - address);
    const auto values = summed.subspan(addressLength);
    std::string text = message[command] == kDataSet ? "Data Set to " : "Data Request of ";
    text += spacedHexBytes(summed.first(addressLength));
    if (!values.empty()) {
        text += message[command] == kDataSet ? ": " : ", size ";
        text += spacedHexBytes(values);
    }
    const std::uint8_t right = rolandChecksum(summed);
    if (message[checksum] == right) {
        return text + ", checksum right";
    }
    return text + ", checksum " + twoHexDigits(message[checksum]) + " wrong: should be " +
           twoHexDigits(right);
}

} // namespace velbrin
