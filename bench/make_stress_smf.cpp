// make_stress_smf KIND MEGABYTES FILE: writes a large Standard MIDI File for the benchmarks,
// the same bytes on every run. MEGABYTES is the size aimed at (1 MB = 1,000,000 bytes); the
// file ends with whole tracks, a little above it. Prints the size and the channel events.
//   mixed     format 1, 16 tracks (track k on channel k+1), running status wherever the
//             rules allow it: runs of Note ON / Note ON velocity 0, controller, pitch-bend
//             and pressure sweeps, a few Note OFF and Program Change events; now and then a
//             marker meta or a SysEx event, after which the next event has its status again.
//             Delta times of one, two and three bytes. About 2.9 bytes per event.
//   plain     format 0, one track, events of every kind on all 16 channels, each with its own
//             status byte. About 4.6 bytes per event.
//   programs  format 0, one track of Program Change events in running status: two bytes an
//             event, the most lines a file of its size can hold.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small fixed-seed generator (SplitMix64), so the files are the same on every machine.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    // A value from `low` up to but not including `high`.
    unsigned between(unsigned low, unsigned high)
    {
        return low + static_cast<unsigned>(next() % (high - low));
    }

    // True `percent` times in a hundred.
    bool chance(unsigned percent) { return between(0, 100) < percent; }

private:
    std::uint64_t m_state;
};

void putQuantity(Bytes &out, std::uint32_t value)
{
    std::uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7Fu);
        value >>= 7;
    } while (value != 0 && count < 4);
    while (count > 1) {
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80u));
    }
    out.push_back(groups[0]);
}

void putBigEndian(Bytes &out, std::uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Writes `bytes` to `out`; false on a write error.
bool put(std::FILE *out, const Bytes &bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

// The events of one track, with running status where `useRunningStatus` allows it.
class TrackWriter
{
public:
    explicit TrackWriter(bool useRunningStatus) : m_useRunningStatus(useRunningStatus) {}

    void channel(std::uint32_t delta, unsigned status, unsigned data1, int data2 = -1)
    {
        putQuantity(m_bytes, delta);
        if (!m_useRunningStatus || status != m_running) {
            m_bytes.push_back(static_cast<std::uint8_t>(status));
        }
        m_bytes.push_back(static_cast<std::uint8_t>(data1));
        if (data2 >= 0) {
            m_bytes.push_back(static_cast<std::uint8_t>(data2));
        }
        m_running = status;
        ++m_events;
    }

    void meta(std::uint32_t delta, unsigned type, std::string_view text)
    {
        putQuantity(m_bytes, delta);
        m_bytes.push_back(0xFF);
        m_bytes.push_back(static_cast<std::uint8_t>(type));
        putQuantity(m_bytes, static_cast<std::uint32_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        m_running = 0; // the next channel event is written with its status byte
    }

    void sysEx(std::uint32_t delta, const Bytes &body)
    {
        putQuantity(m_bytes, delta);
        m_bytes.push_back(0xF0);
        putQuantity(m_bytes, static_cast<std::uint32_t>(body.size() + 1));
        m_bytes.insert(m_bytes.end(), body.begin(), body.end());
        m_bytes.push_back(0xF7);
        m_running = 0;
    }

    std::size_t size() const { return m_bytes.size(); }
    std::uint64_t events() const { return m_events; }

    // Writes the whole chunk, end-of-track event included; false on a write error.
    bool writeChunk(std::FILE *out)
    {
        meta(0, 0x2F, "");
        Bytes head = {'M', 'T', 'r', 'k'};
        putBigEndian(head, static_cast<std::uint32_t>(m_bytes.size()), 4);
        return put(out, head) && put(out, m_bytes);
    }

private:
    Bytes m_bytes;
    bool m_useRunningStatus;
    unsigned m_running = 0;
    std::uint64_t m_events = 0;
};

Bytes header(unsigned format, unsigned tracks, unsigned division)
{
    Bytes out = {'M', 'T', 'h', 'd'};
    putBigEndian(out, 6, 4);
    putBigEndian(out, format, 2);
    putBigEndian(out, tracks, 2);
    putBigEndian(out, division, 2);
    return out;
}

// One byte in four, two in two, three in five: the mix of delta times in real sequences.
std::uint32_t mixedDelta(Random &random)
{
    const unsigned pick = random.between(0, 20);
    if (pick < 5) {
        return random.between(0, 128);
    }
    return pick < 16 ? random.between(128, 16384) : random.between(16384, 24576);
}

// Fills one track of the mixed file with about `bytes` bytes of events on channel `channel`.
void fillMixedTrack(TrackWriter &track, unsigned channel, std::size_t bytes, Random &random)
{
    std::string name = "Stress track ";
    name += std::to_string(channel + 1);
    track.meta(0, 0x03, name);
    while (track.size() < bytes) {
        const unsigned pick = random.between(0, 1000);
        if (pick < 550) { // a run of notes, each ended by velocity 0
            for (unsigned n = random.between(8, 64); n > 0; --n) {
                const unsigned key = random.between(24, 108);
                track.channel(mixedDelta(random), 0x90 | channel, key,
                              static_cast<int>(random.between(1, 128)));
                track.channel(mixedDelta(random), 0x90 | channel, key, 0);
            }
        } else if (pick < 700) { // a controller sweep
            static constexpr unsigned kControllers[] = {1, 7, 10, 11, 64, 71, 74, 91, 93};
            const unsigned controller = kControllers[random.between(0, 9)];
            for (unsigned n = random.between(8, 96); n > 0; --n) {
                track.channel(mixedDelta(random), 0xB0 | channel, controller,
                              static_cast<int>(random.between(0, 128)));
            }
        } else if (pick < 820) { // a pitch-bend sweep
            for (unsigned n = random.between(8, 96); n > 0; --n) {
                const unsigned value = random.between(0, 16384);
                track.channel(mixedDelta(random), 0xE0 | channel, value & 0x7Fu,
                              static_cast<int>(value >> 7));
            }
        } else if (pick < 880) { // channel pressure
            for (unsigned n = random.between(4, 48); n > 0; --n) {
                track.channel(mixedDelta(random), 0xD0 | channel, random.between(0, 128));
            }
        } else if (pick < 930) { // key pressure
            for (unsigned n = random.between(4, 48); n > 0; --n) {
                track.channel(mixedDelta(random), 0xA0 | channel, random.between(0, 128),
                              static_cast<int>(random.between(0, 128)));
            }
        } else if (pick < 970) { // notes ended by Note OFF
            for (unsigned n = random.between(2, 16); n > 0; --n) {
                const unsigned key = random.between(24, 108);
                track.channel(mixedDelta(random), 0x90 | channel, key,
                              static_cast<int>(random.between(1, 128)));
                track.channel(mixedDelta(random), 0x80 | channel, key,
                              static_cast<int>(random.between(0, 128)));
            }
        } else if (pick < 985) {
            track.channel(mixedDelta(random), 0xC0 | channel, random.between(0, 128));
        } else if (pick < 995) {
            std::string marker = "M";
            marker += std::to_string(track.events());
            track.meta(mixedDelta(random), 0x06, marker);
        } else {
            track.sysEx(mixedDelta(random),
                        {0x43, 0x10, 0x4C, 0x08, static_cast<std::uint8_t>(channel), 0x07,
                         static_cast<std::uint8_t>(random.between(0, 128))});
        }
    }
}

bool writeMixed(std::FILE *out, std::size_t bytes, std::uint64_t &events)
{
    constexpr unsigned kTracks = 16;
    Random random(20240601);
    if (!put(out, header(1, kTracks, 960))) {
        return false;
    }
    for (unsigned channel = 0; channel < kTracks; ++channel) {
        TrackWriter track(true);
        fillMixedTrack(track, channel, bytes / kTracks, random);
        events += track.events();
        if (!track.writeChunk(out)) {
            return false;
        }
    }
    return true;
}

bool writePlain(std::FILE *out, std::size_t bytes, std::uint64_t &events)
{
    static constexpr unsigned kKinds[] = {0x80, 0x90, 0x90, 0x90, 0xA0,
                                          0xB0, 0xB0, 0xC0, 0xD0, 0xE0};
    Random random(77);
    TrackWriter track(false);
    track.meta(0, 0x03, "Stress format 0, no running status");
    while (track.size() < bytes) {
        const unsigned status = kKinds[random.between(0, 10)] | random.between(0, 16);
        const std::uint32_t delta =
            random.chance(70) ? random.between(0, 128) : random.between(128, 4096);
        const bool oneDataByte = (status & 0xE0u) == 0xC0u;
        track.channel(delta, status, random.between(0, 128),
                      oneDataByte ? -1 : static_cast<int>(random.between(0, 128)));
    }
    events = track.events();
    return put(out, header(0, 1, 480)) && track.writeChunk(out);
}

bool writePrograms(std::FILE *out, std::size_t bytes, std::uint64_t &events)
{
    TrackWriter track(true);
    for (unsigned program = 0; track.size() < bytes; program = (program + 1) % 128) {
        track.channel(0, 0xC0, program);
    }
    events = track.events();
    return put(out, header(0, 1, 96)) && track.writeChunk(out);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fputs("usage: make_stress_smf mixed|plain|programs MEGABYTES FILE\n", stderr);
        return 2;
    }
    const std::string kind = argv[1];
    const std::size_t bytes = std::strtoull(argv[2], nullptr, 10) * 1000000;
    std::FILE *out = std::fopen(argv[3], "wb");
    if (out == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    std::uint64_t events = 0;
    bool written = false;
    if (kind == "mixed") {
        written = writeMixed(out, bytes, events);
    } else if (kind == "plain") {
        written = writePlain(out, bytes, events);
    } else if (kind == "programs") {
        written = writePrograms(out, bytes, events);
    } else {
        std::fprintf(stderr, "make_stress_smf: unknown kind %s\n", kind.c_str());
        std::fclose(out);
        return 2;
    }
    const long size = std::ftell(out);
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "make_stress_smf: %s could not be written\n", argv[3]);
        return 1;
    }
    std::printf("%s: %ld bytes, %llu channel events\n", argv[3], size,
                static_cast<unsigned long long>(events));
    return 0;
}
