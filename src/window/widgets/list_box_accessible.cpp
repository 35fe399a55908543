/*
 * Presents a list box to assistive technology as a parent with one child per row. A factory hands
 * Qt the parent, whose child() registers an interface for a row and remembers its id under the row
 * number. An entry holds just the list and its row and reads text, position and state afresh at
 * each call, so an edited text needs no update here. Once rows are renumbered, the remembered
 * interfaces are deleted and made again on demand.
 */
#include "window/widgets/list_box_accessible.h"

#include "window/widgets/list_box.h"

#include <QWidget>

#include <QPointer>
#include <QScrollBar>

namespace {

// One entry of a list, by its row.
class ListEntryAccessible : public QAccessibleInterface
{
public:
    ListEntryAccessible(ListBox *list, int row) : m_list(list), m_row(row) {}

    bool isValid() const override { return m_list && m_row < m_list->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_list);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name) {
            return {};
        }
        // A log line's fields stand in columns parted by tabs; a reader says a comma where
        // the eye sees a new column, and the colon after the event type is for the eye only.
        QStringList fields = m_list->itemText(m_row).split(QLatin1Char('\t'));
        for (QString &field : fields) {
            field = field.trimmed();
        }
        // Runs after the trimming, so a space behind the colon does not hide it: "Error: \tok\t5"
        // is read as "Error, ok, 5". A text without tabs keeps its colon.
        if (fields.size() > 1 && fields.front().endsWith(QLatin1Char(':'))) {
            fields.front().chop(1);
        }
        return fields.join(QStringLiteral(", "));
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        // entryRect() answers in viewport pixels, while an accessible interface must report screen
        // coordinates.
        const QRect row = m_list->entryRect(m_row);
        return QRect(m_list->viewport()->mapToGlobal(row.topLeft()), row.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = m_row == m_list->listIndex();
        state.focused = state.selected && m_list->hasFocus();
        const QRect row = m_list->entryRect(m_row);
        state.invisible = !m_list->isVisible();
        // One visible pixel row is enough to count as on screen, so a half-shown entry is not
        // offscreen.
        state.offscreen = !m_list->viewport()->rect().intersects(row);
        return state;
    }

private:
    // Becomes null when the list is destroyed, which makes isValid() false for an entry interface
    // that outlives it.
    QPointer<ListBox> m_list;
    int m_row;
};

} // namespace

ListBoxAccessible::ListBoxAccessible(ListBox *list) : QAccessibleWidget(list, QAccessible::List)
{
    QObject::connect(list, &ListBox::entriesRenumbered, list, [this] { forgetEntries(); });
}

ListBoxAccessible::~ListBoxAccessible()
{
    forgetEntries();
}

ListBox *ListBoxAccessible::list() const
{
    return static_cast<ListBox *>(widget());
}

void ListBoxAccessible::forgetEntries()
{
    // Qt's registry owns the interfaces and the hash holds just their ids, so clearing the hash
    // alone would leave them alive. Pointers that child() returned earlier dangle after this.
    for (const QAccessible::Id id : std::as_const(m_entries)) {
        QAccessible::deleteAccessibleInterface(id);
    }
    m_entries.clear();
}

int ListBoxAccessible::childCount() const
{
    return list()->count();
}

QAccessibleInterface *ListBoxAccessible::child(int index) const
{
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // Asking twice for a row must give the same interface, since indexOfChild() recognises a child
    // by the id stored here.
    const auto known = m_entries.constFind(index);
    if (known != m_entries.constEnd()) {
        return QAccessible::accessibleInterface(*known);
    }
    QAccessibleInterface *entry = new ListEntryAccessible(list(), index);
    m_entries.insert(index, QAccessible::registerAccessibleInterface(entry));
    return entry;
}

int ListBoxAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    // Searches the entries handed out so far, not every row of the list; an interface that child()
    // did not make gives -1.
    return m_entries.key(id, -1);
}

QAccessibleInterface *ListBoxAccessible::childAt(int x, int y) const
{
    const QPoint inList = list()->viewport()->mapFromGlobal(QPoint(x, y));
    // Starts at the scroll bar's value, the top row on screen, and stops at the first row outside
    // the viewport, so the cost depends on the rows shown and not on the length of the list. A
    // point on blank space below the last entry gives null.
    for (int row = list()->verticalScrollBar()->value(); row < childCount(); ++row) {
        const QRect rect = list()->entryRect(row);
        if (!list()->viewport()->rect().intersects(rect)) {
            break;
        }
        if (rect.contains(inList)) {
            return child(row);
        }
    }
    return nullptr;
}

QAccessibleInterface *ListBoxAccessible::focusChild() const
{
    return list()->hasFocus() && list()->listIndex() >= 0 ? child(list()->listIndex()) : nullptr;
}

QAccessible::State ListBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    return state;
}

void installListBoxAccessibility()
{
    QAccessible::installFactory([](const QString &className, QObject *object) {
        auto *list = qobject_cast<ListBox *>(object);
        // Null tells Qt to go on to its other factories, so objects of other classes keep their
        // usual interfaces.
        return className == QLatin1String("ListBox") && list != nullptr
                   ? static_cast<QAccessibleInterface *>(new ListBoxAccessible(list))
                   : nullptr;
    });
}
