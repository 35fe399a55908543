#include "smf/smf_reader.h"

#include "smf/import_line.h"

#include <algorithm>
#include <limits>

namespace velbrin {

namespace {

constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::uint32_t kHeaderFieldsSize = 6;
constexpr std::uint32_t kTrackType = 0x4D54726B; // "MTrk"
constexpr unsigned kEndOfTrack = 0x2F;

std::uint32_t bigEndian32(const std::uint8_t *p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

int bigEndian16(const std::uint8_t *p)
{
    return (int{p[0]} << 8) | int{p[1]};
}

// Reads a variable-length quantity of one to four bytes; the fourth byte ends it whatever
// its top bit says. False when the bytes run out before it ends.
bool readQuantity(const std::uint8_t *&p, const std::uint8_t *end, std::uint32_t &value)
{
    std::uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        if (p == end) {
            return false;
        }
        const std::uint32_t byte = *p++;
        result = (result << 7) | (byte & 0x7Fu);
        if (byte < 0x80) {
            break;
        }
    }
    value = result;
    return true;
}

// Program Change and channel pressure carry one data byte, the other kinds two.
bool hasTwoDataBytes(unsigned status)
{
    return (status & 0xE0u) != 0xC0u;
}

std::uint32_t clampToUint32(std::uint64_t value)
{
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

// How the reading of one track chunk came to its end.
enum class TrackEnd
{
    EndOfTrack,
    ChunkEnd,
    Loss
};

class Reader
{
public:
    Reader(std::span<const std::uint8_t> bytes, SmfImport &out) : m_bytes(bytes), m_out(out)
    {
        // A channel event takes three or four bytes in real files; room reserved and not
        // used costs no time, and files of shorter events grow the store as they go.
        m_out.lines.reserve(bytes.size() / 3 + 1);
    }

    void readChunks(std::uint64_t position);
    void note(SmfProblemKind kind, int track, std::size_t offset, std::uint32_t value = 0);

private:
    TrackEnd readTrack(int track, std::size_t begin, std::size_t stop, bool cutByFile);
    void appendLine(unsigned status, unsigned data1, unsigned data2);
    std::size_t offsetOf(const std::uint8_t *p) const
    {
        return static_cast<std::size_t>(p - m_bytes.data());
    }

    std::span<const std::uint8_t> m_bytes;
    SmfImport &m_out;
    const ImportLineFormatter &m_formatter = ImportLineFormatter::instance();
};

void Reader::appendLine(unsigned status, unsigned data1, unsigned data2)
{
    char line[ImportLineFormatter::kMaxLineLength];
    const std::size_t length = m_formatter.write(line, status, data1, data2);
    m_out.lines.append(std::string_view(line, length));
}

void Reader::note(SmfProblemKind kind, int track, std::size_t offset, std::uint32_t value)
{
    const SmfProblem problem{kind, track, offset, value};
    if (losesData(kind) && !m_out.lostData) {
        m_out.lostData = true;
        m_out.firstLoss = problem;
    }
    if (m_out.problems.size() < kMaxListedProblems) {
        m_out.problems.push_back(problem);
    } else {
        ++m_out.problemsNotListed;
    }
}

// Walks the chunks after the header: tracks are read, chunks of other types skipped by their
// length, until the announced number of tracks has been read or the file ends.
void Reader::readChunks(std::uint64_t position)
{
    const std::uint64_t size = m_bytes.size();
    int tracksMet = 0;
    while (tracksMet < m_out.tracksExpected) {
        if (position >= size || size - position < kChunkHeaderSize) {
            note(SmfProblemKind::FileEndsBeforeTrack, tracksMet + 1,
                 static_cast<std::size_t>(std::min(position, size)));
            return;
        }
        const std::uint8_t *chunk = m_bytes.data() + position;
        const std::uint32_t type = bigEndian32(chunk);
        const std::uint32_t length = bigEndian32(chunk + 4);
        const std::uint64_t begin = position + kChunkHeaderSize;
        const std::uint64_t declaredEnd = begin + length;
        if (type != kTrackType) {
            note(SmfProblemKind::AlienChunk, 0, static_cast<std::size_t>(position), type);
            position = declaredEnd;
            continue;
        }
        ++tracksMet;
        const bool cutByFile = declaredEnd > size;
        const TrackEnd end =
            readTrack(tracksMet, static_cast<std::size_t>(begin),
                      static_cast<std::size_t>(cutByFile ? size : declaredEnd), cutByFile);
        if (end == TrackEnd::Loss && cutByFile) {
            return; // the file has ended: nothing more to read or to report
        }
        if (end != TrackEnd::Loss) {
            ++m_out.tracksRead;
        }
        if (end == TrackEnd::EndOfTrack && cutByFile) {
            note(SmfProblemKind::ChunkPastEndOfFile, tracksMet, static_cast<std::size_t>(position),
                 length);
        }
        position = declaredEnd;
    }
    if (position < size) {
        note(SmfProblemKind::DataAfterLastTrack, 0, static_cast<std::size_t>(position),
             clampToUint32(size - position));
    }
}

// Lists the channel events of one track chunk, bytes [begin, stop) of the file. Running
// status starts afresh in each track and lasts across System Exclusive and meta events.
TrackEnd Reader::readTrack(int track, std::size_t begin, std::size_t stop, bool cutByFile)
{
    const std::uint8_t *p = m_bytes.data() + begin;
    const std::uint8_t *const end = m_bytes.data() + stop;
    const SmfProblemKind cutShort =
        cutByFile ? SmfProblemKind::FileEndsInsideTrack : SmfProblemKind::EventPastChunkEnd;
    unsigned running = 0;
    for (;;) {
        if (p == end) {
            note(cutByFile ? SmfProblemKind::FileEndsInsideTrack
                           : SmfProblemKind::MissingEndOfTrack,
                 track, stop);
            return cutByFile ? TrackEnd::Loss : TrackEnd::ChunkEnd;
        }
        const std::uint8_t *const event = p;
        std::uint32_t length = 0;
        if (!readQuantity(p, end, length) || p == end) {
            note(cutShort, track, offsetOf(event));
            return TrackEnd::Loss;
        }
        const unsigned first = *p++;
        unsigned status = running;
        unsigned data1 = first;
        if (first >= 0xF0) {
            if (first == 0xFF) {
                const bool typeRead = p != end;
                const unsigned type = typeRead ? *p++ : 0;
                const bool bodyRead = typeRead && readQuantity(p, end, length) &&
                                      length <= static_cast<std::size_t>(end - p);
                if (typeRead && type == kEndOfTrack) {
                    // The track is over even where the event's own length byte is missing.
                    if (bodyRead && length != static_cast<std::size_t>(end - p)) {
                        p += length;
                        note(SmfProblemKind::BytesAfterEndOfTrack, track, offsetOf(p),
                             static_cast<std::uint32_t>(end - p));
                    }
                    return TrackEnd::EndOfTrack;
                }
                if (!bodyRead) {
                    note(cutShort, track, offsetOf(event));
                    return TrackEnd::Loss;
                }
                p += length;
            } else if (first == 0xF0 || first == 0xF7) {
                if (!readQuantity(p, end, length) || length > static_cast<std::size_t>(end - p)) {
                    note(cutShort, track, offsetOf(event));
                    return TrackEnd::Loss;
                }
                p += length;
            } else {
                note(SmfProblemKind::UndefinedEventByte, track, offsetOf(p - 1), first);
            }
            continue;
        }
        if (first >= 0x80) {
            running = status = first;
            if (p == end) {
                note(cutShort, track, offsetOf(event));
                return TrackEnd::Loss;
            }
            data1 = *p++;
        } else if (running == 0) {
            note(SmfProblemKind::NoRunningStatus, track, offsetOf(p - 1), first);
            return TrackEnd::Loss;
        }
        if (data1 >= 0x80) {
            note(SmfProblemKind::StatusInDataPlace, track, offsetOf(p - 1), data1);
            return TrackEnd::Loss;
        }
        unsigned data2 = 0;
        if (hasTwoDataBytes(status)) {
            if (p == end) {
                note(cutShort, track, offsetOf(event));
                return TrackEnd::Loss;
            }
            data2 = *p++;
            if (data2 >= 0x80) {
                note(SmfProblemKind::StatusInDataPlace, track, offsetOf(p - 1), data2);
                return TrackEnd::Loss;
            }
        }
        appendLine(status, data1, data2);
    }
}

} // namespace

bool losesData(SmfProblemKind kind)
{
    return kind >= SmfProblemKind::NoRunningStatus;
}

SmfReadResult readSmf(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t kHeaderType[4] = {'M', 'T', 'h', 'd'};
    SmfReadResult result;
    const std::size_t typeBytes = std::min<std::size_t>(bytes.size(), 4);
    if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(typeBytes),
                    kHeaderType)) {
        result.failure.kind = SmfFailureKind::NotStandardMidiFile;
        return result;
    }
    if (bytes.size() < kChunkHeaderSize + kHeaderFieldsSize) {
        result.failure.kind = SmfFailureKind::TooShort;
        return result;
    }

    SmfImport &out = result.import.emplace();
    const std::uint8_t *fields = bytes.data() + kChunkHeaderSize;
    out.header.format = bigEndian16(fields);
    out.header.trackCount = bigEndian16(fields + 2);
    out.header.divisionHigh = fields[4];
    out.header.divisionLow = fields[5];
    out.tracksExpected = out.header.format == 0 ? 1 : out.header.trackCount;

    Reader reader(bytes, out);
    const std::uint32_t headerLength = bigEndian32(bytes.data() + 4);
    if (headerLength != kHeaderFieldsSize) {
        reader.note(SmfProblemKind::HeaderLength, 0, 4, headerLength);
    }
    if (out.header.format > 2) {
        reader.note(SmfProblemKind::UnknownFormat, 0, kChunkHeaderSize,
                    static_cast<std::uint32_t>(out.header.format));
    }
    if (out.header.format == 0 && out.header.trackCount != 1) {
        reader.note(SmfProblemKind::TrackCountIgnored, 0, kChunkHeaderSize + 2,
                    static_cast<std::uint32_t>(out.header.trackCount));
    }
    reader.readChunks(kChunkHeaderSize + std::max(headerLength, kHeaderFieldsSize));
    return result;
}

} // namespace velbrin
