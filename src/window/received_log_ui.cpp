// Received messages in the log: their lines, with the bytes of System Exclusive and other
// system messages kept beside them, shown in a line's tooltip and sent again on a click. Every
// line's tooltip also says what its message means.
#include "window/zembrita.h"

#include "log/log_line.h"
#include "log/log_text.h"
#include "log/received_line.h"
#include "meaning/stream_meaning.h"
#include "model/decimal_text.h"
#include "model/midi_status.h"
#include "sysex/sysex_block.h"
#include "window/captions.h"
#include "window/middle_c_choice.h"
#include "window/sysex_window/sysex_window.h"
#include "window/widgets/event_hook.h"
#include "window/widgets/log_list_model.h"

#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>

namespace {

// A tooltip of a long message shows its start: sixteen bytes a line, thirty-two lines.
constexpr std::size_t kTipBytesPerLine = 16;
constexpr std::size_t kTipBytes = kTipBytesPerLine * 32;

// Builds the tooltip: the hex bytes first, then up to two notes. One note counts what is not
// shown, the other says that the message was cut when it was stored, so both can appear for the
// same message.
QString bytesTip(const velbrin::LineBytes &kept)
{
    const std::span<const std::uint8_t> shown =
        std::span(kept.bytes).first(std::min(kept.bytes.size(), kTipBytes));
    std::string text;
    velbrin::appendHexBytes(text, shown, kTipBytesPerLine);
    // Counted from the received length, not from the bytes kept: a message of 600 bytes shows 512
    // and then "88 more bytes".
    if (kept.length > shown.size()) {
        text += "\n… ";
        text += velbrin::decimalText(static_cast<long>(kept.length - shown.size()));
        text += " more bytes";
    }
    if (kept.cut()) {
        text += "\nOnly the first ";
        text += velbrin::decimalText(static_cast<long>(kept.bytes.size()));
        text += " of ";
        text += velbrin::decimalText(static_cast<long>(kept.length));
        text += " bytes were kept: the message is not sent again";
    }
    return qtText(text);
}

// The log lines of `arrivals`, and in `lastChannel` the last channel message among them.
QStringList receivedLines(const std::vector<velbrin::ReceivedMessage> &arrivals,
                          std::optional<velbrin::ChannelMessage> &lastChannel)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(arrivals.size()));
    for (const velbrin::ReceivedMessage &message : arrivals) {
        lines.push_back(qtText(velbrin::receivedLogLine(message.bytes, message.length)));
        if (message.bytes.front() < velbrin::kSysExStart) {
            lastChannel = velbrin::ChannelMessage{message.bytes[0], message.bytes[1],
                                                  message.bytes.size() > 2 ? message.bytes[2] : 0};
        }
    }
    return lines;
}

} // namespace

QString ZEMBRITA::logLineTip(int row) const
{
    if (const velbrin::LineBytes *kept =
            m_logModel->extras().bytes(static_cast<std::size_t>(row))) {
        // A message kept only in part would be said as one cut short.
        return kept->cut() ? bytesTip(*kept)
                           : qtText(velbrin::meaningLine(kept->bytes, middleCChoice())) + '\n' +
                                 bytesTip(*kept);
    }
    const auto message =
        velbrin::parseLogFields(velbrin::splitLogLine(List1->itemText(row).toStdString()));
    if (!message) {
        return {};
    }
    // The log carries two data bytes for every kind; on the wire a kind takes its own count.
    const std::uint8_t wire[] = {static_cast<std::uint8_t>(message->status),
                                 static_cast<std::uint8_t>(message->data1),
                                 static_cast<std::uint8_t>(message->data2)};
    const std::size_t length = 1 + velbrin::dataByteCount(wire[0]).value_or(2);
    return List1->toolTip() + '\n' +
           qtText(velbrin::meaningLine(std::span(wire, length), middleCChoice()));
}

void ZEMBRITA::buildReceivedLog()
{
    new EventHook(List1->viewport(), [this](QEvent *event) {
        if (event->type() != QEvent::ToolTip) {
            return false;
        }
        const auto *help = static_cast<QHelpEvent *>(event);
        const int row = List1->verticalScrollBar()->value() + help->pos().y() / ListBox::kRowHeight;
        const QString tip = row < List1->count() ? logLineTip(row) : QString();
        if (tip.isEmpty()) {
            return false; // the log's own tip
        }
        QToolTip::showText(help->globalPos(), tip, List1->viewport());
        return true;
    });
}

void ZEMBRITA::logReceived(std::vector<velbrin::ReceivedMessage> &arrivals)
{
    std::optional<velbrin::ChannelMessage> lastChannel;
    const QStringList lines = receivedLines(arrivals, lastChannel);
    // The newest line stays in sight while the user watches the end of the log; a user who
    // scrolled back, or is editing an entry, is left where they are.
    const QScrollBar *bar = List1->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    const int first = List1->count();
    List1->addItems(lines);
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        velbrin::ReceivedMessage &message = arrivals[i];
        velbrin::LineBytes kept;
        if (message.bytes.front() >= velbrin::kSysExStart) {
            if (m_sysexWindow != nullptr && message.bytes.front() == velbrin::kSysExStart) {
                m_sysexWindow->received(message.bytes, message.length, message.arrivalMicros);
            }
            // A message that came whole for the System Exclusive window keeps with its line
            // only its start, as any other.
            if (message.bytes.size() > velbrin::kKeptSysExBytes) {
                message.bytes.resize(velbrin::kKeptSysExBytes);
                message.bytes.shrink_to_fit();
            }
            kept = {std::move(message.bytes), message.length};
        }
        m_logModel->extras().setReceived(static_cast<std::size_t>(first) + i, message.arrivalMicros,
                                         std::move(kept));
    }
    if (m_fileWork.importing) {
        m_fileWork.receivedDuringImport.append(lines);
    }
    if (atEnd && !editorOpen()) {
        List1->scrollToEntry(List1->count() - 1);
    }
    lightLed(kLedReceived);
    if (lastChannel && !holdForEditor(*lastChannel)) {
        showReceived(*lastChannel);
    }
}

bool ZEMBRITA::sendLineBytes(int index)
{
    const velbrin::LineBytes *kept =
        index >= 0 ? m_logModel->extras().bytes(static_cast<std::size_t>(index)) : nullptr;
    if (kept == nullptr) {
        return false;
    }
    const bool sysEx = kept->bytes.front() == velbrin::kSysExStart;
    if (sysEx && kept->bytes.size() <= velbrin::kSysExBoxCount) {
        // Where the user reads and types the bytes of a System Exclusive message.
        for (std::size_t box = 0; box < SysTxt.size(); ++box) {
            std::string text;
            if (box < kept->bytes.size()) {
                velbrin::appendHexBytes(text, std::span(kept->bytes).subspan(box, 1));
            }
            SysTxt[box]->setText(qtText(text));
        }
    }
    if (kept->cut()) {
        return true; // half a message must not go out
    }
    // The port copies the bytes before the long-message call returns.
    std::vector<std::uint8_t> bytes = kept->bytes;
    velbrin::MidiHeader header;
    header.lpData = bytes.data();
    header.dwBufferLength = static_cast<std::uint32_t>(bytes.size());
    header.dwBytesRecorded = header.dwBufferLength;
    velbrin::MidiResult result =
        velbrin::midiOutPrepareHeader(MidiOutPort, &header, velbrin::kMidiHeaderSize);
    if (result == velbrin::kMidiOk) {
        result = velbrin::midiOutLongMsg(MidiOutPort, &header, velbrin::kMidiHeaderSize);
        velbrin::midiOutUnprepareHeader(MidiOutPort, &header, velbrin::kMidiHeaderSize);
    }
    if (result == velbrin::kMidiOk) {
        lightLed(kLedLit);
    }
    saidRefused(result);
    return true;
}

// A message kept only in part counts too, although sendLineBytes does not send it.
bool ZEMBRITA::selectedLineHasBytes() const
{
    const int selected = List1->listIndex();
    return selected >= 0 && m_logModel->extras().bytes(static_cast<std::size_t>(selected));
}

// Copies the extras of the last `count` lines, oldest first: with 100 lines and a count of 3,
// those of rows 97, 98 and 99. The count must not exceed the number of lines, or the first row
// would be negative.
std::vector<ZEMBRITA::ReceivedExtra> ZEMBRITA::extrasOfLastLines(qsizetype count) const
{
    std::vector<ReceivedExtra> extras;
    const velbrin::LogLineExtras &kept = m_logModel->extras();
    for (int row = List1->count() - static_cast<int>(count); row < List1->count(); ++row) {
        const auto index = static_cast<std::size_t>(row);
        const velbrin::LineBytes *bytes = kept.bytes(index);
        // A line without bytes still gets an element, because restoreExtrasOfLastLines matches
        // extras to lines by position alone.
        extras.push_back({kept.arrival(index), bytes != nullptr ? *bytes : velbrin::LineBytes{}});
    }
    return extras;
}

// The counterpart of extrasOfLastLines. The lines must already be in the list, at least as many as
// there are extras, since the subtraction is unsigned: 50 lines and 3 extras start at row 47.
void ZEMBRITA::restoreExtrasOfLastLines(std::vector<ReceivedExtra> extras)
{
    const std::size_t first = static_cast<std::size_t>(List1->count()) - extras.size();
    for (std::size_t i = 0; i < extras.size(); ++i) {
        // A line without an arrival time is passed over but keeps its place in the count, so the
        // extras after it still reach their own lines.
        if (extras[i].arrival) {
            m_logModel->extras().setReceived(first + i, *extras[i].arrival,
                                             std::move(extras[i].bytes));
        }
    }
}
