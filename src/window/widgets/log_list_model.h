#pragma once

#include "log/log_line_extras.h"
#include "log/log_line_store.h"
#include "window/widgets/list_box.h"

// The message log's entries: LogLine texts in a compact store, of which the list box only
// ever reads the rows on screen, so millions of lines stay quick to add, scroll and delete.
class LogListModel : public ListBoxModel
{
    Q_OBJECT
public:
    using ListBoxModel::ListBoxModel;

    int count() const override;
    QString entryText(int index) const override;
    void appendEntry(const QString &text) override;
    void replaceEntry(int index, const QString &text) override;
    void removeEntry(int index) override;
    void removeAllEntries() override;

    // Replaces every entry by the lines of `lines` in one step, `bytes` going with some of them.
    void replaceAll(velbrin::LogLineStore lines, std::vector<velbrin::IndexedBytes> bytes);

    const velbrin::LogLineStore &lines() const { return m_lines; }
    // When the received lines arrived, and the bytes of system messages.
    const velbrin::LogLineExtras &extras() const { return m_extras; }
    velbrin::LogLineExtras &extras() { return m_extras; }

private:
    // Logs smaller than this are freed at once, on the spot.
    static constexpr std::size_t kReleaseInPlaceBytes = std::size_t{64} << 20;

    std::string_view bytesOf(const QString &text);
    // Where the memory of a log let go of goes: back to the system, or kept by the heap.
    enum class GiveBack
    {
        ToTheSystem,
        ToTheHeap,
    };
    static void releaseElsewhere(velbrin::LogLineStore old, GiveBack giveBack);

    velbrin::LogLineStore m_lines;
    velbrin::LogLineExtras m_extras;
    std::string m_scratch;
};

// Draws a log line as columns: each TAB moves on to the next column stop, so the five fields
// stand under the headings "Event Type", "Status", "Data 1", "Data 2" and "Channel".
class LogLineDelegate : public ListEntryPainter
{
public:
    // Left edges of the five columns, in pixels from the left of the list's inner area.
    static constexpr int kColumnStops[5] = {2, 96, 140, 190, 236};

    void paintEntry(QPainter &painter, const QRect &row, const QString &line) const override;
};
