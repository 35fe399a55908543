#pragma once

#include "monitor_core/monitor_feed.h"
#include "monitor_core/row_export.h"
#include "monitor_core/row_filter.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <deque>

// The monitor's table: the rows of the feed that pass the filter, in the order they came. Only
// what is drawn is put into words; new rows are added in one step per batch.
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
    // Shows every row kept that passes `filter`.
    void setFilter(velbrin::RowFilter filter);
    void setTimeBase(velbrin::TimeBase base);
    // The feed was cleared.
    void reset();

    // The row of the feed at table row `row`; null for none.
    const velbrin::MonitorRow *rowAt(int row) const;
    // The words of every row shown, for an export.
    std::vector<velbrin::RowTexts> shownTexts() const;

private:
    velbrin::RowTexts textsOf(int row) const;
    bool shows(const velbrin::MonitorRow &row) const;

    const velbrin::MonitorFeed &m_feed;
    std::int64_t m_openedMicros;
    velbrin::RowFilter m_filter;
    velbrin::TimeBase m_base = velbrin::TimeBase::SinceOpen;
    std::deque<std::uint64_t> m_shown; // the feed's row numbers, oldest first
    std::uint64_t m_nextNumber = 0;    // the first the table has not looked at
};
