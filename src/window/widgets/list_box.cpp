#include "window/widgets/list_box.h"

#include "window/widgets/control_look.h"
#include "window/widgets/key_codes.h"
#include "window/widgets/list_box_accessible.h"
#include "window/widgets/text_fit.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

int StringListBoxModel::count() const
{
    return static_cast<int>(m_entries.size());
}

QString StringListBoxModel::entryText(int index) const
{
    return m_entries.value(index);
}

void StringListBoxModel::appendEntry(const QString &text)
{
    m_entries.append(text);
}

void StringListBoxModel::replaceEntry(int index, const QString &text)
{
    m_entries[index] = text;
}

void StringListBoxModel::removeEntry(int index)
{
    m_entries.removeAt(index);
}

void StringListBoxModel::removeAllEntries()
{
    m_entries.clear();
}

namespace {

// Space between a row's left edge and its text.
constexpr int kTextMargin = 3;

int mouseButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return MouseButtons::Left;
    case Qt::RightButton:
        return MouseButtons::Right;
    case Qt::MiddleButton:
        return MouseButtons::Middle;
    default:
        return 0;
    }
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? ShiftKeys::Shift : 0) |
           (modifiers & Qt::ControlModifier ? ShiftKeys::Control : 0) |
           (modifiers & Qt::AltModifier ? ShiftKeys::Alt : 0);
}

// Whether `key` moves the selection of a list box.
bool isMovingKey(int key)
{
    static constexpr int kMovingKeys[] = {Qt::Key_Down, Qt::Key_Right,  Qt::Key_Up,
                                          Qt::Key_Left, Qt::Key_PageUp, Qt::Key_PageDown,
                                          Qt::Key_Home, Qt::Key_End};
    return std::find(std::begin(kMovingKeys), std::end(kMovingKeys), key) != std::end(kMovingKeys);
}

} // namespace

void ListEntryPainter::paintEntry(QPainter &painter, const QRect &row, const QString &text) const
{
    const QRect room = row.adjusted(kTextMargin, 0, -kTextMargin, 0);
    painter.save();
    painter.setFont(fittedFont(painter.font(), text, room.width()));
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

ListBox::ListBox(ListBoxModel *model, QWidget *parent)
    : QAbstractScrollArea(parent), m_model(model), m_painter(std::make_unique<ListEntryPainter>())
{
    static const bool accessible = (installListBoxAccessibility(), true);
    Q_UNUSED(accessible);
    model->setParent(this);
    connect(model, &ListBoxModel::entriesReplaced, this, [this] {
        Q_EMIT entriesRenumbered();
        m_selected = -1;
        m_caret = -1;
        m_caretInGap = false;
        m_tracking = false;
        updateScrollRange();
        verticalScrollBar()->setValue(0);
        viewport()->update();
    });
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A list shows its entries on the list colour of the window's look, not on its grey.
    QPalette own;
    own.setColor(QPalette::Base, lightWindowPalette().color(QPalette::Base));
    setPalette(own);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Only a left click takes the focus (see mousePressEvent): a right click on the log must
    // not take it from the edit box that stands over an entry.
    setFocusPolicy(Qt::TabFocus);
    updateScrollRange();
}

ListBox::~ListBox() = default;

void ListBox::setEntryPainter(std::unique_ptr<ListEntryPainter> painter)
{
    m_painter = std::move(painter);
    viewport()->update();
}

int ListBox::count() const
{
    return m_model->count();
}

QString ListBox::itemText(int index) const
{
    return m_model->entryText(index);
}

void ListBox::addItem(const QString &text)
{
    m_model->appendEntry(text);
    // Each new range of a scroll bar posts an event of its own to the scroll area, so a
    // burst of appends brings the range up to date once, when the burst is over.
    if (!m_scrollRangePending) {
        m_scrollRangePending = true;
        QMetaObject::invokeMethod(this, &ListBox::updateScrollRange, Qt::QueuedConnection);
    }
    updateRow(count() - 1);
}

void ListBox::addItems(const QStringList &texts)
{
    if (texts.isEmpty()) {
        return;
    }
    const int first = count();
    for (const QString &text : texts) {
        m_model->appendEntry(text);
    }
    updateScrollRange();
    if (first < topRow() + wholeRowsShown() + 1) {
        viewport()->update();
    }
}

void ListBox::removeItem(int index)
{
    if (index < 0 || index >= count()) {
        return;
    }
    m_model->removeEntry(index);
    if (m_selected == index) {
        m_selected = -1;
    } else if (m_selected > index) {
        --m_selected;
    }
    if (index < m_caret) {
        --m_caret;
    } else if (index == m_caret) {
        // The entry that follows takes its place; the keys move on from between the two.
        m_caretInGap = true;
    }
    updateScrollRange();
    viewport()->update();
    Q_EMIT entriesRenumbered();
}

void ListBox::setItemText(int index, const QString &text)
{
    m_model->replaceEntry(index, text);
    updateRow(index);
}

void ListBox::clearItems()
{
    m_model->removeAllEntries();
    m_selected = -1;
    m_caret = -1;
    m_caretInGap = false;
    m_tracking = false;
    updateScrollRange();
    viewport()->update();
    Q_EMIT entriesRenumbered();
}

void ListBox::setListIndex(int index)
{
    if (index < 0 || index >= count()) {
        // The caret stays, so the keys move on from the entry that was selected.
        const int old = m_selected;
        m_selected = -1;
        updateRow(old);
        return;
    }
    highlight(index);
    Q_EMIT Click();
}

QRect ListBox::entryRect(int index) const
{
    // Rows far out of sight are kept just out of sight, so the pixels never overflow.
    const qint64 rowsDown =
        std::clamp<qint64>(qint64{index} - topRow(), -1, viewport()->height() / kRowHeight + 1);
    return {0, static_cast<int>(rowsDown) * kRowHeight, viewport()->width(), kRowHeight};
}

void ListBox::scrollToEntry(int index)
{
    if (m_scrollRangePending) {
        updateScrollRange();
    }
    const int top = topRow();
    if (index < top) {
        verticalScrollBar()->setValue(index);
    } else if (index >= top + wholeRowsShown()) {
        verticalScrollBar()->setValue(index - wholeRowsShown() + 1);
    }
}

int ListBox::topRow() const
{
    return verticalScrollBar()->value();
}

int ListBox::wholeRowsShown() const
{
    return std::max(1, viewport()->height() / kRowHeight);
}

int ListBox::rowAtClamped(int y) const
{
    if (count() == 0) {
        return -1;
    }
    const int lastOnScreen = topRow() + (viewport()->height() - 1) / kRowHeight;
    const int row = topRow() + std::max(0, y) / kRowHeight;
    return std::min({row, lastOnScreen, count() - 1});
}

void ListBox::updateScrollRange()
{
    m_scrollRangePending = false;
    const int shown = wholeRowsShown();
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(1);
    bar->setPageStep(shown);
    bar->setRange(0, std::max(0, count() - shown));
}

void ListBox::updateRow(int index)
{
    if (index < 0) {
        return;
    }
    const QRect row = entryRect(index);
    if (row.intersects(viewport()->rect())) {
        viewport()->update(row);
    }
}

void ListBox::highlight(int index, Scrolling scrolling)
{
    const int old = m_selected;
    const int oldCaret = m_caret;
    m_selected = index;
    m_caret = index;
    m_caretInGap = false;
    updateRow(old);
    updateRow(oldCaret);
    updateRow(index);
    if (scrolling == Scrolling::IntoView) {
        scrollToEntry(index);
    }
    if (QAccessible::isActive() && index != old) {
        // A screen reader follows the selection, and says the entry when the list has focus.
        QAccessibleEvent selection(this, QAccessible::Selection);
        selection.setChild(index);
        QAccessible::updateAccessibility(&selection);
        if (hasFocus()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(index);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

int ListBox::keyTarget(int key) const
{
    const int last = count() - 1;
    if (last < 0 || !isMovingKey(key)) {
        return -1;
    }
    const int pageStep = std::max(1, wholeRowsShown() - 1);
    const int from = m_selected >= 0 ? m_selected : m_caret;
    if (from < 0) {
        // Nothing was ever selected: the keys start at the first entry.
        return key == Qt::Key_End ? last : 0;
    }
    // In a gap, the entry after it is one step down and the one before it one step up.
    const int down = m_selected < 0 && m_caretInGap ? from : from + 1;
    const int up = from - 1;
    int target = from;
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        target = down;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        target = up;
        break;
    case Qt::Key_PageDown:
        target = down - 1 + pageStep;
        break;
    case Qt::Key_PageUp:
        target = up + 1 - pageStep;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    default: // End
        target = last;
        break;
    }
    return std::clamp(target, 0, last);
}

void ListBox::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const QPalette &colours = palette();
    const int top = topRow();
    const int end = std::min(count(), top + viewport()->height() / kRowHeight + 1);
    for (int index = top; index < end; ++index) {
        const QRect row = entryRect(index);
        const bool selected = index == m_selected;
        if (selected) {
            painter.fillRect(row, colours.highlight());
        }
        painter.setPen(selected ? colours.highlightedText().color() : colours.text().color());
        m_painter->paintEntry(painter, row, m_model->entryText(index));
    }
    if (hasFocus()) {
        // The focus is a dotted frame around the entry the keys move on from, as a system
        // list draws it, also when the focus came with a click.
        const int caret = std::clamp(m_caret, 0, std::max(0, count() - 1));
        const QColor ink =
            caret == m_selected ? colours.highlightedText().color() : colours.text().color();
        painter.setPen(QPen(ink, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(entryRect(caret).adjusted(0, 0, -1, -1));
    }
}

void ListBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void ListBox::scrollContentsBy(int, int)
{
    viewport()->update();
}

void ListBox::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ListBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

int listKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Delete:
        return KeyCodes::Delete;
    case Qt::Key_Left:
        return KeyCodes::Left;
    case Qt::Key_Up:
        return KeyCodes::Up;
    case Qt::Key_Right:
        return KeyCodes::Right;
    case Qt::Key_Down:
        return KeyCodes::Down;
    case Qt::Key_PageUp:
        return KeyCodes::PageUp;
    case Qt::Key_PageDown:
        return KeyCodes::PageDown;
    case Qt::Key_End:
        return KeyCodes::End;
    case Qt::Key_Home:
        return KeyCodes::Home;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyCodes::Enter;
    case Qt::Key_Escape:
        return KeyCodes::Escape;
    default:
        return 0;
    }
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_tracking) {
        // Until the left button comes up, the highlight is not yet the reported selection;
        // another button then reports nothing, so no handler acts on an entry not yet loaded.
        return;
    }
    // The pointer is reported from the list's outer left edge, border included.
    const QPointF inList = viewport()->mapTo(this, event->position().toPoint());
    Q_EMIT MouseDown(mouseButtonCode(event->button()), shiftState(event->modifiers()),
                     static_cast<float>(inList.x() * kTwipsPerPixel),
                     static_cast<float>(inList.y() * kTwipsPerPixel));
    if (event->button() != Qt::LeftButton) {
        // Only the left button selects; a right click leaves the selection where it is.
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int y = event->position().toPoint().y();
    if (y < 0 || y / kRowHeight >= count() - topRow()) {
        return; // blank space below the entries: the selection stays
    }
    m_tracking = true;
    followPointer(event->position().toPoint());
}

void ListBox::followPointer(const QPoint &at)
{
    // While the pointer is over the rows, the list holds still, so the entry highlighted is
    // the one drawn under the pointer, a half-shown last row included. Beyond the top or
    // bottom edge it scrolls a row at a time toward the pointer.
    const bool beyondRows = at.y() < 0 || at.y() >= viewport()->height();
    m_trackedAt = at;
    highlight(rowAtClamped(at.y()), beyondRows ? Scrolling::IntoView : Scrolling::Stay);
}

void ListBox::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_tracking && (event->buttons() & Qt::LeftButton)) {
        followPointer(event->position().toPoint());
    }
}

void ListBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_tracking || event->button() != Qt::LeftButton) {
        return;
    }
    m_tracking = false;
    const QPoint at = event->position().toPoint();
    if (at != m_trackedAt) {
        followPointer(at);
    }
    // The entry highlighted last is the one the user saw under the pointer; only now may it
    // scroll into full view.
    if (m_selected < 0) {
        return;
    }
    highlight(m_selected);
    Q_EMIT Click();
}

int ListBox::typeAheadTarget(const QString &text)
{
    if (!m_sinceTyped.isValid() || m_sinceTyped.elapsed() > kTypeAheadPauseMs) {
        m_typed.clear();
    }
    m_sinceTyped.restart();
    m_typed += text;
    // "vvv" steps through the entries that begin with "v"; "vio" narrows to "Violin".
    const bool oneCharacterAgain =
        m_typed.size() > 1 && m_typed.count(m_typed.front(), Qt::CaseInsensitive) == m_typed.size();
    const QString prefix = oneCharacterAgain ? m_typed.left(1) : m_typed;
    const int from = m_selected >= 0 ? m_selected : m_caret;
    // A new search, or the same character again, starts after the selected entry; a longer
    // prefix may still fit the selected entry itself.
    const int first = from < 0 ? 0 : (m_typed.size() == 1 || oneCharacterAgain ? from + 1 : from);
    const int entries = count();
    for (int i = 0; i < entries; ++i) {
        const int index = (first + i) % entries;
        if (m_model->entryText(index).startsWith(prefix, Qt::CaseInsensitive)) {
            return index;
        }
    }
    return -1;
}

QPoint ListBox::keyboardMenuPoint()
{
    const int entry = m_selected >= 0 ? m_selected : m_caret;
    if (entry < 0 || entry >= count()) {
        return viewport()->mapTo(this, QPoint(0, 0));
    }
    scrollToEntry(entry);
    return viewport()->mapTo(this, entryRect(entry).bottomLeft() + QPoint(0, 1));
}

bool ListBox::event(QEvent *event)
{
    // The window system places a menu asked for from the keyboard at the pointer or at the
    // list's corner; it belongs with the entry the keys are on.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        const auto *asked = static_cast<QContextMenuEvent *>(event);
        const QPoint at = keyboardMenuPoint();
        QContextMenuEvent placed(QContextMenuEvent::Keyboard, at, mapToGlobal(at),
                                 asked->modifiers());
        const bool handled = QAbstractScrollArea::event(&placed);
        event->setAccepted(placed.isAccepted());
        return handled;
    }
    return QAbstractScrollArea::event(event);
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT KeyDown(listKeyCode(event->key()), shiftState(event->modifiers()));
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && held == Qt::ShiftModifier)) {
        event->accept();
        QContextMenuEvent asked(QContextMenuEvent::Keyboard, QPoint(), QPoint(),
                                event->modifiers());
        ListBox::event(&asked);
        return;
    }
    int target = keyTarget(event->key());
    const bool typed =
        m_typeAhead && target < 0 && !event->text().isEmpty() && event->text().front().isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typed) {
        target = typeAheadTarget(event->text());
        event->accept();
        if (target < 0) {
            return; // no entry begins so: the selection stays
        }
    }
    if (target < 0) {
        event->ignore();
        return;
    }
    event->accept();
    if (target == m_selected) {
        scrollToEntry(target);
        return;
    }
    highlight(target);
    Q_EMIT Click();
}
