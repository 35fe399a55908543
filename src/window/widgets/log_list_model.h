#pragma once

#include "log/log_line_store.h"
#include "window/widgets/list_box.h"

#include <QStyledItemDelegate>

// The message log's entries: LogLine texts in a compact store, shown through a view that
// only asks for the rows on screen, so millions of lines stay quick to add, scroll and
// delete.
class LogListModel : public ListBoxModel
{
    Q_OBJECT
public:
    using ListBoxModel::ListBoxModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QString entryText(int index) const override;
    void appendEntry(const QString &text) override;
    void replaceEntry(int index, const QString &text) override;
    void removeEntry(int index) override;
    void removeAllEntries() override;

    // Replaces every entry by the lines of `lines` in one step.
    void replaceAll(velbrin::LogLineStore lines);

    const velbrin::LogLineStore &lines() const { return m_lines; }

private:
    std::string_view bytesOf(const QString &text);

    velbrin::LogLineStore m_lines;
    std::string m_scratch;
};

// Draws a log line as columns: each TAB moves on to the next column stop, so the five fields
// stand under the headings "Event Type", "Status", "Data 1", "Data 2" and "Channel".
class LogLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Left edges of the five columns, in pixels from the left of the list's inner area.
    static constexpr int kColumnStops[5] = {2, 96, 140, 190, 236};

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
