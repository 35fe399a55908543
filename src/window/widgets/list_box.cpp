#include "window/widgets/list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

// Every entry one row of the list's small font high.
class FixedRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), ListBox::kRowHeight};
    }
};

} // namespace

int StringListBoxModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant StringListBoxModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    return m_entries.at(index.row());
}

QString StringListBoxModel::entryText(int index) const
{
    return m_entries.value(index);
}

void StringListBoxModel::appendEntry(const QString &text)
{
    const int row = static_cast<int>(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append(text);
    endInsertRows();
}

void StringListBoxModel::replaceEntry(int index, const QString &text)
{
    m_entries[index] = text;
    Q_EMIT dataChanged(this->index(index), this->index(index));
}

void StringListBoxModel::removeEntry(int index)
{
    beginRemoveRows({}, index, index);
    m_entries.removeAt(index);
    endRemoveRows();
}

void StringListBoxModel::removeAllEntries()
{
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

ListBox::ListBox(ListBoxModel *model, QWidget *parent) : QListView(parent), m_model(model)
{
    model->setParent(this);
    setModel(model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // Only a left click takes the focus (see mousePressEvent): a right click on the log must
    // not take it from the edit box that stands over an entry.
    setFocusPolicy(Qt::TabFocus);
    setItemDelegate(new FixedRowDelegate(this));
}

int ListBox::count() const
{
    return m_model->rowCount();
}

QString ListBox::itemText(int index) const
{
    return m_model->entryText(index);
}

void ListBox::addItem(const QString &text)
{
    m_model->appendEntry(text);
}

void ListBox::removeItem(int index)
{
    m_model->removeEntry(index);
}

void ListBox::setItemText(int index, const QString &text)
{
    m_model->replaceEntry(index, text);
}

void ListBox::clearItems()
{
    m_model->removeAllEntries();
}

int ListBox::listIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::setListIndex(int index)
{
    if (index < 0 || index >= count()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex entry = m_model->index(index);
    selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
    scrollTo(entry);
    Q_EMIT Click();
}

namespace {

int mouseButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

constexpr float kTwipsPerPixel = 15.0f;

} // namespace

int listKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        return 0;
    }
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    // The pointer is reported from the list's outer left edge, border included.
    const QPointF inList = viewport()->mapTo(this, event->position().toPoint());
    Q_EMIT MouseDown(mouseButtonCode(event->button()), shiftState(event->modifiers()),
                     static_cast<float>(inList.x()) * kTwipsPerPixel,
                     static_cast<float>(inList.y()) * kTwipsPerPixel);
    if (event->button() != Qt::LeftButton) {
        // Only the left button selects; a right click leaves the selection where it is.
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    QListView::mousePressEvent(event);
    const QModelIndex entry = indexAt(event->position().toPoint());
    if (entry.isValid()) {
        Q_EMIT Click();
    }
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT KeyDown(listKeyCode(event->key()), shiftState(event->modifiers()));
    const int before = listIndex();
    QListView::keyPressEvent(event);
    const int after = listIndex();
    if (after >= 0 && after != before) {
        Q_EMIT Click();
    }
}
