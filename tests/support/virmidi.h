#pragma once

// The kernel's "Virtual Raw MIDI" devices (snd-virmidi), as scripts/alsa-vm.sh provides them:
// each is a sequencer port ("VirMIDI C-D" of the client "Virtual Raw MIDI C-D") and a raw
// MIDI device (/dev/snd/midiCcDd). What the sequencer delivers to the port can be read from
// the device, byte for byte, and bytes written to the device leave the port as sequencer
// events. Unbinding the driver removes the card the way unplugging a USB device does.

#include "alsa/alsa_port_key.h"
#include "bytes.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace velbrin::test {

// Set by scripts/alsa-vm.sh: there, a missing sequencer or device is a failure, not a skip.
inline bool insideAlsaMachine()
{
    return std::getenv("VELBRIN_ALSA_VM") != nullptr;
}

// The card number of the virtual MIDI card, from /proc/asound/cards; none when the driver is
// not loaded.
inline std::optional<int> virmidiCard()
{
    std::ifstream cards("/proc/asound/cards");
    std::string line;
    while (std::getline(cards, line)) {
        std::istringstream fields(line);
        int card = -1;
        std::string id;
        if (fields >> card >> id && id == "[VirMIDI") {
            return card;
        }
    }
    return std::nullopt;
}

// The destination (or source) name the program gives the virtual device `device` of `card`.
inline std::string virmidiPortName(int card, int device)
{
    const std::string pair = std::to_string(card) + "-" + std::to_string(device);
    return alsaPortKey("Virtual Raw MIDI " + pair, "VirMIDI " + pair);
}

// The port text the user reads for that device.
inline std::string virmidiPortText(int card, int device)
{
    return "VirMIDI " + std::to_string(card) + "-" + std::to_string(device);
}

// One virtual device's raw MIDI side, open for reading and writing.
class RawMidiDevice
{
public:
    RawMidiDevice(int card, int device)
    {
        const std::string path =
            "/dev/snd/midiC" + std::to_string(card) + "D" + std::to_string(device);
        m_fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        // The device drops what its port gets until the reader first asks for input.
        pollfd waiting{m_fd, POLLIN, 0};
        ::poll(&waiting, 1, 0);
    }
    ~RawMidiDevice() { close(); }
    RawMidiDevice(const RawMidiDevice &) = delete;
    RawMidiDevice &operator=(const RawMidiDevice &) = delete;

    bool opened() const { return m_fd >= 0; }

    // Closes the device, as an unplug needs: the card goes only once no file holds it.
    void close()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    // Reads what arrives until `count` bytes are in or `timeout` passes.
    Bytes read(std::size_t count, std::chrono::milliseconds timeout)
    {
        Bytes got;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd waiting{m_fd, POLLIN, 0};
            if (::poll(&waiting, 1, 10) <= 0) {
                continue;
            }
            std::uint8_t chunk[256];
            const ssize_t size = ::read(m_fd, chunk, sizeof chunk);
            if (size > 0) {
                got.insert(got.end(), chunk, chunk + size);
            }
        }
        return got;
    }

    // Writes `bytes` as a device's MIDI output would send them; true when all went out.
    bool write(const Bytes &bytes)
    {
        return ::write(m_fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

private:
    int m_fd = -1;
};

// Why the test cannot unplug and replug the virtual card here; empty when it can.
inline std::string cannotReplugVirmidi()
{
    if (::geteuid() != 0) {
        return "unplugging a device needs root (the ALSA test machine runs as root)";
    }
    if (::access("/sys/bus/platform/drivers/snd_virmidi/unbind", W_OK) != 0) {
        return "the snd-virmidi driver is not loaded";
    }
    return {};
}

// Removes (`plugged` false) or brings back the virtual card through its driver, the path a
// USB device's removal takes. The removal waits until no raw device of the card is open; the
// module itself cannot be unloaded while a sequencer subscription holds it. True when the
// kernel took the request.
inline bool plugVirmidi(bool plugged)
{
    std::ofstream control(std::string("/sys/bus/platform/drivers/snd_virmidi/") +
                          (plugged ? "bind" : "unbind"));
    control << "snd_virmidi.0" << std::flush;
    return static_cast<bool>(control);
}

} // namespace velbrin::test
