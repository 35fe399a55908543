/*
 * Presents the rows of a monitor feed to Qt views as a table. It holds only the numbers of the
 * rows that pass the filter, in rising order, and looks each row up in the feed when its text is
 * wanted. catchUp drops the numbers the feed has let go and appends new ones from m_nextNumber on.
 * A new filter goes through the stored rows in timed slices while the old one stays in force, and
 * the last slice swaps filter and rows together.
 */
#include "window/monitor/monitor_model.h"

#include "monitor_core/row_export.h"
#include "window/captions.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

// The part of a 16 ms frame a new filter takes from the window's thread at a time: short, as a
// frame's tick that comes during a slice waits for its end.
constexpr std::chrono::microseconds kFilterSlice{2000};
// Rows filtered between two looks at the clock.
constexpr std::uint64_t kRowsBetweenLooks = 512;

} // namespace

MonitorModel::MonitorModel(const velbrin::MonitorFeed &feed, std::int64_t openedMicros,
                           QObject *parent)
    : QAbstractTableModel(parent), m_feed(feed), m_openedMicros(openedMicros),
      m_filterStep(new QTimer(this))
{
    // With interval 0 the timer fires whenever the event loop comes round, so other events get
    // their turn between slices.
    m_filterStep->setInterval(0);
    connect(m_filterStep, &QTimer::timeout, this, &MonitorModel::filterSome);
}

int MonitorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int MonitorModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(velbrin::kColumnCount);
}

const velbrin::MonitorRow *MonitorModel::rowAt(int row) const
{
    // textsOf asks for row -1 when it looks above the first row; the null it gets leaves that row
    // without a delta.
    if (row < 0 || static_cast<std::size_t>(row) >= m_shown.size()) {
        return nullptr;
    }
    return m_feed.rows().find(m_shown[static_cast<std::size_t>(row)]);
}

velbrin::RowTexts MonitorModel::textsOf(int row) const
{
    const velbrin::MonitorRow *shown = rowAt(row);
    if (shown == nullptr) {
        return {};
    }
    // The delta is from the row shown above: among clocks, the time between two notes.
    const velbrin::MonitorRow *above = rowAt(row - 1);
    return velbrin::rowColumns(*shown, m_openedMicros, m_base,
                               above != nullptr ? std::optional(above->steadyMicros)
                                                : std::nullopt);
}

QVariant MonitorModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    // A row is drawn cell by cell: its words are made once for all its columns.
    if (index.row() != m_textsRow) {
        m_texts = textsOf(index.row());
        // The cache is keyed by position in the table, not by the feed's number. Whatever moves
        // rows or changes their words must set m_textsRow to -1, or a view would be given the old
        // texts.
        m_textsRow = index.row();
    }
    return qtText(m_texts[static_cast<std::size_t>(index.column())]);
}

QVariant MonitorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    if (section < 0 || section >= static_cast<int>(velbrin::kColumnCount)) {
        return {};
    }
    return qtText(velbrin::columnTitle(static_cast<velbrin::Column>(section)));
}

bool MonitorModel::shows(const velbrin::MonitorRow &row) const
{
    return velbrin::passes(m_filter, row);
}

void MonitorModel::dropGone()
{
    m_textsRow = -1;
    const std::uint64_t first = m_feed.rows().firstNumber();
    // The numbers rise, so those the feed has dropped stand together at the front. With 3, 5 and 9
    // shown and 6 the first number still held, the search stops at 9, `gone` is 2, and rows 0 to 1
    // are removed.
    const auto gone =
        static_cast<int>(std::find_if(m_shown.begin(), m_shown.end(),
                                      [first](std::uint64_t n) { return n >= first; }) -
                         m_shown.begin());
    if (gone == 0) {
        return;
    }
    beginRemoveRows({}, 0, gone - 1);
    m_shown.erase(m_shown.begin(), m_shown.begin() + gone);
    endRemoveRows();
}

void MonitorModel::catchUp()
{
    m_textsRow = -1;
    dropGone();
    const velbrin::RowStore &rows = m_feed.rows();
    const std::uint64_t end = rows.firstNumber() + rows.size();
    std::vector<std::uint64_t> added;
    // `end` is one past the last row: first number 100 and 50 rows give 150. Starting no lower
    // than the first number held skips rows that came and went between two calls, for which there
    // is nothing left to find.
    for (std::uint64_t number = std::max(m_nextNumber, rows.firstNumber()); number < end;
         ++number) {
        if (shows(*rows.find(number))) {
            added.push_back(number);
        }
    }
    // Moved on before the early return, so that rows the filter refused are not tested again next
    // time.
    m_nextNumber = end;
    if (added.empty()) {
        return;
    }
    const int first = static_cast<int>(m_shown.size());
    // Qt wants the last row included: 10 rows shown and 3 added gives 10 to 12.
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    m_shown.insert(m_shown.end(), added.begin(), added.end());
    endInsertRows();
}

void MonitorModel::setFilter(velbrin::RowFilter filter)
{
    // Replaces a filter still being worked through, which is then never applied. The first slice
    // runs at once, so with few rows the new filter is in force, and filterApplied sent, before
    // this returns.
    m_pending = PendingFilter{std::move(filter), {}, m_feed.rows().firstNumber()};
    filterSome();
    if (m_pending) {
        m_filterStep->start();
    }
}

std::uint64_t MonitorModel::filterSlice(std::uint64_t start, std::uint64_t end)
{
    const velbrin::RowStore &rows = m_feed.rows();
    const auto sliceEnd = std::chrono::steady_clock::now() + kFilterSlice;
    std::uint64_t number = start;
    for (; number < end; ++number) {
        // The clock is not looked at on the first row, so a slice always gets at least one row
        // further. A slice starting at 1024 first looks at 1536.
        if (number != start && number % kRowsBetweenLooks == 0 &&
            std::chrono::steady_clock::now() >= sliceEnd) {
            break;
        }
        if (velbrin::passes(m_pending->filter, *rows.find(number))) {
            m_pending->shown.push_back(number);
        }
    }
    return number;
}

void MonitorModel::filterSome()
{
    if (!m_pending) {
        m_filterStep->stop();
        return;
    }
    const velbrin::RowStore &rows = m_feed.rows();
    const std::uint64_t first = rows.firstNumber();
    const std::uint64_t end = first + rows.size();
    // Rows the feed dropped meanwhile are gone from what passed too.
    std::deque<std::uint64_t> &shown = m_pending->shown;
    while (!shown.empty() && shown.front() < first) {
        shown.pop_front();
    }
    const std::uint64_t number = filterSlice(std::max(m_pending->next, first), end);
    m_pending->next = number;
    if (number < end) {
        return; // the rest in the next slice
    }
    // In one reset: a view told of 100,000 rows inserted one range at a time after it would
    // lay them out again.
    m_textsRow = -1;
    beginResetModel();
    m_filter = std::move(m_pending->filter);
    m_shown = std::move(shown);
    // `end` is read anew for each slice, so rows that arrived during the filtering have been
    // tested too, and catchUp goes on after them without gap or repeat.
    m_nextNumber = end;
    m_pending.reset();
    endResetModel();
    // Stopped before the signal, so that a listener setting another filter keeps the timer it
    // starts.
    m_filterStep->stop();
    Q_EMIT filterApplied();
}

void MonitorModel::setTimeBase(velbrin::TimeBase base)
{
    m_textsRow = -1;
    m_base = base;
    // With no rows the last index would be row -1, which is not a valid one.
    if (!m_shown.empty()) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
    }
}

void MonitorModel::reset()
{
    m_textsRow = -1;
    // A filter under way is kept but starts over, as the numbers it has gathered belong to the
    // rows being cleared.
    if (m_pending) {
        m_pending->shown.clear();
        m_pending->next = m_feed.rows().firstNumber();
    }
    beginResetModel();
    m_shown.clear();
    m_nextNumber = m_feed.rows().firstNumber();
    endResetModel();
}

// Builds the texts row by row without the cache, as the table shows them: rows under the filter in
// force, deltas from the row above.
std::vector<velbrin::RowTexts> MonitorModel::shownTexts() const
{
    std::vector<velbrin::RowTexts> texts;
    texts.reserve(m_shown.size());
    for (int row = 0; row < rowCount(); ++row) {
        texts.push_back(textsOf(row));
    }
    return texts;
}
