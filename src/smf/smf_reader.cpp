#include "smf/smf_reader.h"

#include "log/received_line.h"
#include "model/midi_status.h"
#include "smf/import_line.h"
#include "smf/smf_format.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace velbrin {

namespace {

constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::uint32_t kTrackType = 0x4D54726B; // "MTrk"
// In a file, FF starts a meta event, and F7 an escape: bytes to send as they stand.
constexpr unsigned kSysExEscape = kSysExEnd;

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

std::uint32_t clampToUint32(std::uint64_t value)
{
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

// A chunk type is four ASCII characters: a letter, then letters, digits or blanks.
bool isChunkType(const std::uint8_t *p)
{
    auto letter = [](std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return letter(p[0]) && std::all_of(p + 1, p + 4, [&](std::uint8_t c) {
               return letter(c) || (c >= '0' && c <= '9') || c == ' ';
           });
}

// How the reading of one track came to its end.
enum class TrackEnd
{
    EndOfTrack,
    ChunkEnd,
    Loss,
    Cancelled
};

// What one event left the track reader to do.
enum class EventEnd
{
    Next,
    EndOfTrack,
    Loss
};

// The place in one track being read: bytes [p, end) are still to come.
struct TrackCursor
{
    const std::uint8_t *p;
    const std::uint8_t *end;
    const std::uint8_t *event = nullptr; // where the current event began
    int track;
    SmfProblemKind cutShort; // what it means when an event runs past `end`
    unsigned running = 0;    // running status; 0 before the track's first channel event
    std::uint64_t tick = 0;  // of the current event, from the track's start
};

// The log line of a System Exclusive event of `length` bytes, F0 included: the same as that
// of the message received.
std::string sysExLine(std::size_t length)
{
    const std::uint8_t start[] = {kSysExStart};
    return receivedLogLine(start, length);
}

// The bytes the log keeps of a System Exclusive event beyond its line.
std::size_t keptSysExSize(std::span<const std::uint8_t> body)
{
    return std::min(body.size() + 1, kKeptSysExBytes);
}

// A System Exclusive event of a file as the log keeps it: its F0 and as much of the body
// that follows it in the file as is kept, with the whole message's length.
LineBytes keptSysEx(std::span<const std::uint8_t> body)
{
    LineBytes kept;
    kept.length = body.size() + 1;
    const std::size_t keptBody = keptSysExSize(body) - 1;
    kept.bytes.reserve(keptBody + 1);
    kept.bytes.push_back(kSysExStart);
    kept.bytes.insert(kept.bytes.end(), body.begin(),
                      body.begin() + static_cast<std::ptrdiff_t>(keptBody));
    return kept;
}

// Takes the lines of an import into the log store, with their ticks and the file's tempo
// map, and the bytes of its System Exclusive events beside them.
class LineWriter
{
public:
    explicit LineWriter(SmfImport &out) : m_out(out) {}

    void line(std::uint64_t tick, unsigned status, unsigned data1, unsigned data2)
    {
        char text[ImportLineFormatter::kMaxLineLength];
        m_out.lines.append(std::string_view(text, m_formatter.write(text, status, data1, data2)));
        m_out.times.appendLine(tick);
    }

    void sysEx(std::uint64_t tick, std::span<const std::uint8_t> body)
    {
        LineBytes kept = keptSysEx(body);
        m_out.lines.append(sysExLine(kept.length));
        m_out.times.appendLine(tick);
        m_out.sysEx.push_back({m_out.lines.size() - 1, std::move(kept)});
    }

    void tempo(std::uint64_t tick, std::uint32_t microsPerQuarter)
    {
        m_out.times.addTempo(tick, microsPerQuarter);
    }

private:
    SmfImport &m_out;
    const ImportLineFormatter &m_formatter = ImportLineFormatter::instance();
};

// Counts the lines of an import and their characters, writing none of them.
class LineCounter
{
public:
    void line(std::uint64_t, unsigned status, unsigned data1, unsigned data2)
    {
        ++m_content.lines;
        m_content.textBytes += m_formatter.length(status, data1, data2);
    }

    void sysEx(std::uint64_t, std::span<const std::uint8_t> body)
    {
        ++m_content.lines;
        m_content.textBytes += sysExLine(body.size() + 1).size();
        ++m_content.sysExLines;
        m_content.sysExBytes += keptSysExSize(body);
    }

    void tempo(std::uint64_t, std::uint32_t) { ++m_content.tempoChanges; }

    const SmfContent &content() const { return m_content; }

private:
    SmfContent m_content;
    const ImportLineFormatter &m_formatter = ImportLineFormatter::instance();
};

// Writes the lines into a fixed buffer and hands it on each time it is full, and at the end.
class StreamWriter
{
public:
    explicit StreamWriter(SmfListingSink &sink) : m_sink(sink) {}

    void header(const SmfHeader &header) { m_sink.header(header); }

    void line(std::uint64_t, unsigned status, unsigned data1, unsigned data2)
    {
        if (m_buffer.size() - m_used < ImportLineFormatter::kMaxLineLength + 1) {
            flush();
        }
        m_used += m_formatter.write(m_buffer.data() + m_used, status, data1, data2);
        m_buffer[m_used++] = '\n';
    }

    void sysEx(std::uint64_t, std::span<const std::uint8_t> body)
    {
        const std::string text = sysExLine(body.size() + 1);
        if (m_buffer.size() - m_used < text.size() + 1) {
            flush();
        }
        m_used += text.copy(m_buffer.data() + m_used, text.size());
        m_buffer[m_used++] = '\n';
    }

    // The listing shows no times.
    void tempo(std::uint64_t, std::uint32_t) {}

    void flush()
    {
        if (m_used > 0) {
            m_sink.lines(std::string_view(m_buffer.data(), m_used));
            m_used = 0;
        }
    }

private:
    SmfListingSink &m_sink;
    const ImportLineFormatter &m_formatter = ImportLineFormatter::instance();
    std::array<char, std::size_t{1} << 16> m_buffer;
    std::size_t m_used = 0;
};

// Walks the chunks and events of a file and hands each listed event to `Sink`; measuring and
// reading share it, so that what is measured is what will be read.
template <typename Sink> class Reader
{
public:
    Reader(std::span<const std::uint8_t> bytes, SmfImport &out, Sink &sink, SysExListing sysEx,
           const ReadCheckpoint &checkpoint)
        : m_bytes(bytes), m_out(out), m_sink(sink), m_sysEx(sysEx), m_checkpoint(checkpoint)
    {
    }

    // Reads the header fields and every chunk after them. False when the checkpoint
    // cancelled the reading.
    bool readFile();

private:
    void reportProblem(SmfProblemKind kind, int track, std::size_t offset, std::uint32_t value = 0);
    std::uint64_t firstChunkAfterHeader();
    void readChunks(std::uint64_t position);
    bool lengthFitsTheData(std::uint64_t declaredEnd) const;
    TrackEnd readTrack(TrackCursor &t, bool cutByFile);
    EventEnd readMetaEvent(TrackCursor &t);
    EventEnd readSysExEvent(TrackCursor &t, unsigned first);
    EventEnd readChannelEvent(TrackCursor &t, unsigned first);
    bool proceed(const std::uint8_t *p);
    std::size_t offsetOf(const std::uint8_t *p) const
    {
        return static_cast<std::size_t>(p - m_bytes.data());
    }

    std::span<const std::uint8_t> m_bytes;
    SmfImport &m_out;
    Sink &m_sink;
    const SysExListing m_sysEx;
    const ReadCheckpoint &m_checkpoint;
    std::size_t m_nextCheckpoint = kCheckpointInterval;
    bool m_cancelled = false;
};

template <typename Sink>
void Reader<Sink>::reportProblem(SmfProblemKind kind, int track, std::size_t offset,
                                 std::uint32_t value)
{
    const SmfProblem problem{kind, track, offset, value};
    if (losesData(kind) && !m_out.lostData) {
        m_out.lostData = true;
        m_out.firstLoss = problem;
    }
    if (isLengthMismatch(kind) && !m_out.firstMismatch) {
        m_out.firstMismatch = problem;
    }
    if (m_out.problems.size() < kMaxListedProblems) {
        m_out.problems.push_back(problem);
    } else {
        ++m_out.problemsNotListed;
    }
}

// Asks the checkpoint, once per interval of the file, whether to go on.
template <typename Sink> bool Reader<Sink>::proceed(const std::uint8_t *p)
{
    const std::size_t offset = offsetOf(p);
    if (offset < m_nextCheckpoint) {
        return true;
    }
    m_nextCheckpoint = offset + kCheckpointInterval;
    m_cancelled = m_checkpoint && !m_checkpoint(offset);
    return !m_cancelled;
}

// The header's fields are read whatever its length says; the tracks begin where the length
// points, unless it points at no chunk while one follows the six field bytes directly.
template <typename Sink> std::uint64_t Reader<Sink>::firstChunkAfterHeader()
{
    const std::uint32_t headerLength = bigEndian32(m_bytes.data() + 4);
    const std::uint64_t fieldsEnd = kChunkHeaderSize + kHeaderFieldsSize;
    if (headerLength == kHeaderFieldsSize) {
        return fieldsEnd;
    }
    const std::uint64_t declaredEnd = kChunkHeaderSize + std::uint64_t{headerLength};
    if (headerLength > kHeaderFieldsSize && !lengthFitsTheData(declaredEnd) &&
        m_bytes.size() >= fieldsEnd + 4 && isChunkType(m_bytes.data() + fieldsEnd)) {
        reportProblem(SmfProblemKind::HeaderLengthMismatch, 0, 4, headerLength);
        return fieldsEnd;
    }
    reportProblem(SmfProblemKind::HeaderLength, 0, 4, headerLength);
    return std::max(declaredEnd, fieldsEnd);
}

template <typename Sink> bool Reader<Sink>::readFile()
{
    const std::uint8_t *fields = m_bytes.data() + kChunkHeaderSize;
    SmfHeader &header = m_out.header;
    header.format = bigEndian16(fields);
    header.trackCount = bigEndian16(fields + 2);
    header.divisionHigh = fields[4];
    header.divisionLow = fields[5];
    m_out.tracksExpected = header.format == 0 ? 1 : header.trackCount;
    if constexpr (requires { m_sink.header(header); }) {
        m_sink.header(header);
    }

    const std::uint64_t firstChunk = firstChunkAfterHeader();
    if (header.format > 2) {
        reportProblem(SmfProblemKind::UnknownFormat, 0, kChunkHeaderSize,
                      static_cast<std::uint32_t>(header.format));
    }
    if (header.format == 0 && header.trackCount != 1) {
        reportProblem(SmfProblemKind::TrackCountIgnored, 0, kChunkHeaderSize + 2,
                      static_cast<std::uint32_t>(header.trackCount));
    }
    readChunks(firstChunk);
    return !m_cancelled;
}

// A chunk length agrees with the data when it points exactly at the file's end or at the
// type of a next chunk.
template <typename Sink> bool Reader<Sink>::lengthFitsTheData(std::uint64_t declaredEnd) const
{
    const std::uint64_t size = m_bytes.size();
    return declaredEnd == size ||
           (declaredEnd + 4 <= size && isChunkType(m_bytes.data() + declaredEnd));
}

// Walks the chunks after the header: tracks are read, chunks of other types skipped by their
// length, until the announced number of tracks has been read or the file ends.
template <typename Sink> void Reader<Sink>::readChunks(std::uint64_t position)
{
    const std::uint64_t size = m_bytes.size();
    int tracksMet = 0;
    while (tracksMet < m_out.tracksExpected) {
        if (position >= size || size - position < kChunkHeaderSize) {
            reportProblem(SmfProblemKind::FileEndsBeforeTrack, tracksMet + 1,
                          static_cast<std::size_t>(std::min(position, size)));
            return;
        }
        const std::uint8_t *chunk = m_bytes.data() + position;
        const std::uint32_t type = bigEndian32(chunk);
        const std::uint32_t length = bigEndian32(chunk + 4);
        const std::uint64_t declaredEnd = position + kChunkHeaderSize + length;
        if (type != kTrackType) {
            reportProblem(SmfProblemKind::AlienChunk, 0, static_cast<std::size_t>(position), type);
            position = declaredEnd;
            continue;
        }
        ++tracksMet;
        // A length that agrees with the data bounds the track. One that points at neither a
        // chunk nor the file's end is no guide: the track runs to its end-of-track event.
        const bool trusted = lengthFitsTheData(declaredEnd);
        const std::uint8_t *stop = m_bytes.data() + (trusted ? declaredEnd : size);
        TrackCursor cursor{chunk + kChunkHeaderSize, stop, nullptr, tracksMet,
                           trusted ? SmfProblemKind::EventPastChunkEnd
                                   : SmfProblemKind::FileEndsInsideTrack};
        const TrackEnd end = readTrack(cursor, !trusted);
        if (end == TrackEnd::Cancelled) {
            return;
        }
        if (end != TrackEnd::Loss) {
            ++m_out.tracksRead;
        }
        const std::uint64_t eventsEnd = offsetOf(cursor.p);
        if (trusted) {
            if (end == TrackEnd::EndOfTrack && eventsEnd < declaredEnd) {
                reportProblem(SmfProblemKind::BytesAfterEndOfTrack, tracksMet,
                              static_cast<std::size_t>(eventsEnd),
                              clampToUint32(declaredEnd - eventsEnd));
            }
            position = declaredEnd;
            continue;
        }
        if (end == TrackEnd::Loss) {
            return; // with no length to trust, no next chunk can be found
        }
        if (eventsEnd != declaredEnd) {
            reportProblem(SmfProblemKind::TrackLengthMismatch, tracksMet,
                          static_cast<std::size_t>(position), length);
        }
        position = eventsEnd;
    }
    if (position < size) {
        reportProblem(SmfProblemKind::DataAfterLastTrack, 0, static_cast<std::size_t>(position),
                      clampToUint32(size - position));
    }
}

// Lists the events of one track, up to its end-of-track event or the
// cursor's end; the cursor is left behind the last byte read. Running status starts afresh in each
// track and lasts across System Exclusive and meta events.
template <typename Sink> TrackEnd Reader<Sink>::readTrack(TrackCursor &t, bool cutByFile)
{
    for (;;) {
        if (!proceed(t.p)) {
            return TrackEnd::Cancelled;
        }
        if (t.p == t.end) {
            reportProblem(cutByFile ? SmfProblemKind::FileEndsInsideTrack
                                    : SmfProblemKind::MissingEndOfTrack,
                          t.track, offsetOf(t.end));
            return cutByFile ? TrackEnd::Loss : TrackEnd::ChunkEnd;
        }
        t.event = t.p;
        std::uint32_t delta = 0;
        if (!readQuantity(t.p, t.end, delta) || t.p == t.end) {
            reportProblem(t.cutShort, t.track, offsetOf(t.event));
            return TrackEnd::Loss;
        }
        t.tick += delta;
        const unsigned first = *t.p++;
        EventEnd next = EventEnd::Next;
        if (first == kMetaEvent) {
            next = readMetaEvent(t);
        } else if (first == kSysExStart || first == kSysExEscape) {
            next = readSysExEvent(t, first);
        } else if (first > kSysExStart) {
            reportProblem(SmfProblemKind::UndefinedEventByte, t.track, offsetOf(t.p - 1), first);
        } else {
            next = readChannelEvent(t, first);
        }
        if (next == EventEnd::EndOfTrack) {
            return TrackEnd::EndOfTrack;
        }
        if (next == EventEnd::Loss) {
            return TrackEnd::Loss;
        }
    }
}

// A meta event after its FF: type, length and body, all skipped. An end-of-track event ends
// the track even where its own length byte is missing.
template <typename Sink> EventEnd Reader<Sink>::readMetaEvent(TrackCursor &t)
{
    if (t.p == t.end) {
        reportProblem(t.cutShort, t.track, offsetOf(t.event));
        return EventEnd::Loss;
    }
    const unsigned type = *t.p++;
    std::uint32_t length = 0;
    const bool lengthRead = readQuantity(t.p, t.end, length);
    const bool bodyRead = lengthRead && length <= static_cast<std::size_t>(t.end - t.p);
    if (type == kEndOfTrackMeta) {
        if (bodyRead) {
            t.p += length;
        }
        return EventEnd::EndOfTrack;
    }
    if (!bodyRead) {
        reportProblem(t.cutShort, t.track, offsetOf(t.event));
        return EventEnd::Loss;
    }
    // A tempo event holds the microseconds of a quarter note in three bytes.
    if (type == kTempoMeta && length == 3) {
        m_sink.tempo(t.tick, (std::uint32_t{t.p[0]} << 16) | (std::uint32_t{t.p[1]} << 8) |
                                 std::uint32_t{t.p[2]});
    }
    t.p += length;
    return EventEnd::Next;
}

// A System Exclusive event after its F0 or F7: a length and as many bytes. An F0 event is a
// message, listed like one received when the SysEx is listed at all; an F7 escape holds bytes
// of any kind (the rest of a message sent in parts, or real-time bytes), skipped.
template <typename Sink> EventEnd Reader<Sink>::readSysExEvent(TrackCursor &t, unsigned first)
{
    std::uint32_t length = 0;
    if (!readQuantity(t.p, t.end, length) || length > static_cast<std::size_t>(t.end - t.p)) {
        reportProblem(t.cutShort, t.track, offsetOf(t.event));
        return EventEnd::Loss;
    }
    if (first == kSysExStart && m_sysEx == SysExListing::Listed) {
        m_sink.sysEx(t.tick, std::span(t.p, length));
    }
    t.p += length;
    return EventEnd::Next;
}

// A channel event from its first byte: a status byte with its data, or in running status
// the first data byte itself.
template <typename Sink> EventEnd Reader<Sink>::readChannelEvent(TrackCursor &t, unsigned first)
{
    unsigned data1 = first;
    if (isStatus(first)) {
        t.running = first;
        if (t.p == t.end) {
            reportProblem(t.cutShort, t.track, offsetOf(t.event));
            return EventEnd::Loss;
        }
        data1 = *t.p++;
    } else if (t.running == 0) {
        reportProblem(SmfProblemKind::NoRunningStatus, t.track, offsetOf(t.p - 1), first);
        return EventEnd::Loss;
    }
    if (isStatus(data1)) {
        reportProblem(SmfProblemKind::StatusInDataPlace, t.track, offsetOf(t.p - 1), data1);
        return EventEnd::Loss;
    }
    unsigned data2 = 0;
    if (!hasOneDataByte(t.running)) {
        if (t.p == t.end) {
            reportProblem(t.cutShort, t.track, offsetOf(t.event));
            return EventEnd::Loss;
        }
        data2 = *t.p++;
        if (isStatus(data2)) {
            reportProblem(SmfProblemKind::StatusInDataPlace, t.track, offsetOf(t.p - 1), data2);
            return EventEnd::Loss;
        }
    }
    m_sink.line(t.tick, t.running, data1, data2);
    return EventEnd::Next;
}

// Why `bytes` can give no import at all, if so.
std::optional<SmfFailure> headerFailure(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t kHeaderType[4] = {'M', 'T', 'h', 'd'};
    const std::size_t typeBytes = std::min<std::size_t>(bytes.size(), 4);
    if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(typeBytes),
                    kHeaderType)) {
        return SmfFailure{SmfFailureKind::NotStandardMidiFile, {}, {}};
    }
    if (bytes.size() < kChunkHeaderSize + kHeaderFieldsSize) {
        return SmfFailure{SmfFailureKind::TooShort, {}, {}};
    }
    return std::nullopt;
}

// A metrical division counts ticks per quarter note; a time-code one keeps minus its frames
// a second in the high byte (29 is 29.97 frames, drop-frame) and ticks a frame in the low.
TickRate tickRate(const SmfHeader &header)
{
    if (header.divisionHigh < 0x80) {
        return {static_cast<std::uint32_t>(header.divisionHigh * 256 + header.divisionLow), 0};
    }
    const int frames = 256 - header.divisionHigh;
    const double framesPerSecond = frames == 29 ? 30000.0 / 1001.0 : frames;
    return {0, framesPerSecond * header.divisionLow};
}

SmfFailure cancelled()
{
    return SmfFailure{SmfFailureKind::Cancelled, {}, {}};
}

} // namespace

bool losesData(SmfProblemKind kind)
{
    return kind >= SmfProblemKind::NoRunningStatus;
}

bool isLengthMismatch(SmfProblemKind kind)
{
    return kind == SmfProblemKind::HeaderLengthMismatch ||
           kind == SmfProblemKind::TrackLengthMismatch;
}

SmfReadResult readSmf(std::span<const std::uint8_t> bytes, SysExListing sysEx,
                      const ReadCheckpoint &checkpoint, std::size_t expectedLines)
{
    if (std::optional<SmfFailure> failure = headerFailure(bytes)) {
        return *failure;
    }
    SmfReadResult result{std::in_place_type<SmfImport>};
    SmfImport &out = std::get<SmfImport>(result);
    out.lines.reserve(expectedLines);
    out.times.reserve(expectedLines);
    LineWriter writer(out);
    if (!Reader<LineWriter>(bytes, out, writer, sysEx, checkpoint).readFile()) {
        return cancelled(); // the lines read so far are let go with `result`
    }
    out.times.finish(tickRate(out.header));
    return result;
}

SmfReadResult streamSmf(std::span<const std::uint8_t> bytes, SmfListingSink &sink,
                        SysExListing sysEx, const ReadCheckpoint &checkpoint)
{
    if (std::optional<SmfFailure> failure = headerFailure(bytes)) {
        return *failure;
    }
    SmfReadResult result{std::in_place_type<SmfImport>};
    StreamWriter writer(sink);
    if (!Reader<StreamWriter>(bytes, std::get<SmfImport>(result), writer, sysEx, checkpoint)
             .readFile()) {
        return cancelled();
    }
    writer.flush();
    return result;
}

SmfMeasureResult measureSmf(std::span<const std::uint8_t> bytes, SysExListing sysEx,
                            const ReadCheckpoint &checkpoint)
{
    if (std::optional<SmfFailure> failure = headerFailure(bytes)) {
        return *failure;
    }
    SmfImport problemsOnly;
    LineCounter counter;
    if (!Reader<LineCounter>(bytes, problemsOnly, counter, sysEx, checkpoint).readFile()) {
        return cancelled();
    }
    return counter.content();
}

} // namespace velbrin
