#include "midi_out/midi_stream.h"

namespace velbrin {

namespace {

constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;
constexpr std::uint8_t kFirstRealTime = 0xF8;

// Status bytes have the top bit set; data bytes never do.
bool isStatus(std::uint8_t byte)
{
    return byte >= 0x80;
}

} // namespace

int dataByteCount(std::uint8_t status)
{
    if (!isStatus(status)) {
        return -1;
    }
    if (status < 0xF0) {
        const int kind = status & 0xF0;
        return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    }
    switch (status) {
    case 0xF1: // time code quarter frame
    case 0xF3: // song select
        return 1;
    case 0xF2: // song position
        return 2;
    case 0xF6: // tune request
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
        return 0;
    default: // F0 and F7 frame System Exclusive; F4, F5, F9 and FD are undefined
        return -1;
    }
}

std::vector<std::vector<std::uint8_t>> splitMidiMessages(std::span<const std::uint8_t> bytes)
{
    std::vector<std::vector<std::uint8_t>> messages;
    std::vector<std::uint8_t> pending; // the message being collected, status first
    bool inSysEx = false;
    std::uint8_t runningStatus = 0; // 0: none

    // Hands the pending message on once it holds all its data bytes.
    const auto completeIfFull = [&] {
        if (pending.size() == static_cast<std::size_t>(dataByteCount(pending.front())) + 1) {
            messages.push_back(pending);
            pending.clear();
        }
    };

    for (const std::uint8_t byte : bytes) {
        if (byte >= kFirstRealTime) {
            // Real-time bytes may interrupt any message without ending it.
            if (dataByteCount(byte) == 0) {
                messages.push_back({byte});
            }
            continue;
        }
        if (inSysEx) {
            if (!isStatus(byte)) {
                pending.push_back(byte);
                continue;
            }
            inSysEx = false;
            if (byte == kSysExEnd) {
                pending.push_back(byte);
                messages.push_back(pending);
                pending.clear();
                continue;
            }
            // Any other status ends the System Exclusive message before its F7.
            pending.clear();
        }
        if (isStatus(byte)) {
            pending.clear();
            // Only channel statuses may be repeated by running status.
            runningStatus = byte < 0xF0 ? byte : 0;
            if (byte == kSysExStart) {
                pending.push_back(byte);
                inSysEx = true;
            } else if (dataByteCount(byte) >= 0) {
                pending.push_back(byte);
                completeIfFull();
            }
            continue;
        }
        if (pending.empty()) {
            if (runningStatus == 0) {
                continue; // a data byte with no status to belong to
            }
            pending.push_back(runningStatus);
        }
        pending.push_back(byte);
        completeIfFull();
    }
    return messages;
}

} // namespace velbrin
