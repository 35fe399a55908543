#pragma once

#include "monitor_core/monitor_feed.h"
#include "monitor_core/row_export.h"
#include "monitor_core/row_filter.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <deque>
#include <optional>

class QTimer;

// The monitor's table: the rows of the feed that pass the filter, in the order they came. Only
// what is drawn is put into words; new rows are added in one step per batch. A new filter is
// run over the rows kept a few milliseconds at a time between frames, the table showing the
// old choice until it is through.
class MonitorModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    MonitorModel(const velbrin::MonitorFeed &feed, std::int64_t openedMicros,
                 QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Shows the rows the feed took since the last call that pass the filter, and lets go of
    // those the feed dropped.
    void catchUp();
    // Lets go of the rows the feed dropped, and nothing more: while paused.
    void dropGone();
    // Shows every row kept that passes `filter`: at once when the rows are few, else once
    // filterApplied() says so.
    void setFilter(velbrin::RowFilter filter);
    // Whether a filter set is still being run over the rows.
    bool filtering() const { return m_pending.has_value(); }
    void setTimeBase(velbrin::TimeBase base);
    // The feed was cleared.
    void reset();

    // The row of the feed at table row `row`; null for none.
    const velbrin::MonitorRow *rowAt(int row) const;
    // The words of every row shown, for an export.
    std::vector<velbrin::RowTexts> shownTexts() const;

Q_SIGNALS:
    // The table shows the rows of the filter set last.
    void filterApplied();

private:
    // A filter being run over the rows kept, and what passed it so far.
    struct PendingFilter
    {
        velbrin::RowFilter filter;
        std::deque<std::uint64_t> shown;
        std::uint64_t next = 0; // the first row number it has not looked at
    };
    // Runs the pending filter over rows for a slice of a frame; shows its rows once through.
    void filterSome();
    // Runs the pending filter over rows `start` up to `end` for one slice of a frame; returns
    // the first row it did not look at.
    std::uint64_t filterSlice(std::uint64_t start, std::uint64_t end);
    velbrin::RowTexts textsOf(int row) const;
    bool shows(const velbrin::MonitorRow &row) const;

    const velbrin::MonitorFeed &m_feed;
    std::int64_t m_openedMicros;
    velbrin::RowFilter m_filter;
    velbrin::TimeBase m_base = velbrin::TimeBase::SinceOpen;
    std::deque<std::uint64_t> m_shown; // the feed's row numbers, oldest first
    std::uint64_t m_nextNumber = 0;    // the first the table has not looked at
    std::optional<PendingFilter> m_pending;
    QTimer *m_filterStep = nullptr; // runs filterSome between frames
    mutable int m_textsRow = -1;    // the table row m_texts says; -1 for none
    mutable velbrin::RowTexts m_texts;
};
