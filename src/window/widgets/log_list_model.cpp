#include "window/widgets/log_list_model.h"

#include <QPainter>

int LogListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant LogListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    return entryText(index.row());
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
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_lines.append(bytesOf(text));
    endInsertRows();
}

void LogListModel::replaceEntry(int index, const QString &text)
{
    m_lines.replace(static_cast<std::size_t>(index), bytesOf(text));
    Q_EMIT dataChanged(this->index(index), this->index(index));
}

void LogListModel::removeEntry(int index)
{
    beginRemoveRows({}, index, index);
    m_lines.removeAt(static_cast<std::size_t>(index));
    endRemoveRows();
}

void LogListModel::removeAllEntries()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

void LogListModel::replaceAll(velbrin::LogLineStore lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void LogLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        painter->fillRect(option.rect, option.palette.highlight());
    }
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : option.palette.text().color());
    painter->setFont(option.font);
    const QString line = index.data(Qt::DisplayRole).toString();
    qsizetype start = 0;
    for (int column = 0; column < 5 && start <= line.size(); ++column) {
        qsizetype tab = line.indexOf(QLatin1Char('\t'), start);
        const bool last = tab < 0 || column == 4;
        if (last) {
            tab = line.size();
        }
        const int left = option.rect.left() + kColumnStops[column];
        const int right = column < 4 && !last ? option.rect.left() + kColumnStops[column + 1]
                                              : option.rect.right();
        const QRect cell(left, option.rect.top(), right - left, option.rect.height());
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, line.mid(start, tab - start));
        start = tab + 1;
        if (last) {
            break;
        }
    }
}

QSize LogLineDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {240, ListBox::kRowHeight};
}
