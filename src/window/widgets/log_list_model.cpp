#include "window/widgets/log_list_model.h"

#include "log/memory_return.h"

#include <QPainter>

#include <thread>
#include <utility>

int LogListModel::count() const
{
    return static_cast<int>(m_lines.size());
}

QString LogListModel::entryText(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_lines.size()) {
        return {};
    }
    const std::string_view line = m_lines.at(static_cast<std::size_t>(index));
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

// Log lines are ASCII, which is copied as it is; anything else goes through UTF-8.
std::string_view LogListModel::bytesOf(const QString &text)
{
    m_scratch.clear();
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            m_scratch = text.toStdString();
            break;
        }
        m_scratch.push_back(static_cast<char>(c.unicode()));
    }
    return m_scratch;
}

void LogListModel::appendEntry(const QString &text)
{
    m_lines.append(bytesOf(text));
    m_extras.appendPlain();
}

void LogListModel::replaceEntry(int index, const QString &text)
{
    m_lines.replace(static_cast<std::size_t>(index), bytesOf(text));
}

void LogListModel::removeEntry(int index)
{
    m_lines.removeAt(static_cast<std::size_t>(index));
    m_extras.removeAt(static_cast<std::size_t>(index));
}

void LogListModel::removeAllEntries()
{
    m_extras.clear();
    releaseElsewhere(std::exchange(m_lines, velbrin::LogLineStore()), GiveBack::ToTheSystem);
}

void LogListModel::replaceAll(velbrin::LogLineStore lines, std::vector<velbrin::IndexedBytes> bytes)
{
    m_extras.resetPlain(lines.size(), std::move(bytes));
    // The new lines take the old ones' place: the heap keeps the room for what comes next.
    releaseElsewhere(std::exchange(m_lines, std::move(lines)), GiveBack::ToTheHeap);
    Q_EMIT entriesReplaced();
}

// Giving a hundred million lines back to the system takes longer than a frame; a thread of
// its own does it, so emptying the log stays immediate. The lines are no longer reachable.
// Emptied, the log gives the freed heap back to the system afterwards, so that the program's
// resident memory is as it was before the log filled. That walk holds the heap's lock while
// it runs, which would stall an import that allocates meanwhile: a replaced log leaves it.
void LogListModel::releaseElsewhere(velbrin::LogLineStore old, GiveBack giveBack)
{
    const bool toTheSystem = giveBack == GiveBack::ToTheSystem;
    if (old.memoryBytes() < kReleaseInPlaceBytes) {
        old = velbrin::LogLineStore();
        if (toTheSystem) {
            velbrin::returnFreedMemory();
        }
        return;
    }
    std::thread([discarded = std::move(old), toTheSystem]() mutable {
        discarded = velbrin::LogLineStore();
        if (toTheSystem) {
            velbrin::returnFreedMemory();
        }
    }).detach();
}

void LogLineDelegate::paintEntry(QPainter &painter, const QRect &row, const QString &line) const
{
    qsizetype start = 0;
    for (int column = 0; column < 5 && start <= line.size(); ++column) {
        qsizetype tab = line.indexOf(QLatin1Char('\t'), start);
        const bool last = tab < 0 || column == 4;
        if (last) {
            tab = line.size();
        }
        const int left = row.left() + kColumnStops[column];
        const int right = !last ? row.left() + kColumnStops[column + 1] : row.right();
        const QRect cell(left, row.top(), right - left, row.height());
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, line.mid(start, tab - start));
        start = tab + 1;
        if (last) {
            break;
        }
    }
}
