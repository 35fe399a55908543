#include "midi_out/midi_stream.h"

#include "model/midi_status.h"

namespace velbrin {

std::vector<std::vector<std::uint8_t>> splitMidiMessages(std::span<const std::uint8_t> bytes)
{
    std::vector<std::vector<std::uint8_t>> messages;
    std::vector<std::uint8_t> pending; // the message being collected, status first
    bool inSysEx = false;
    std::uint8_t runningStatus = 0; // 0: none

    // Hands the pending message on once it holds all its data bytes.
    const auto completeIfFull = [&] {
        if (dataByteCount(pending.front()) == pending.size() - 1) {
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
            runningStatus = byte < kSysExStart ? byte : 0;
            if (byte == kSysExStart) {
                pending.push_back(byte);
                inSysEx = true;
            } else if (dataByteCount(byte)) {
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
