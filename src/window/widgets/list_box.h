#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;

// The entries of a list box as text; the message log keeps its millions of lines in a
// compact store behind this same interface. The list box makes every change through it, so
// the model tells the list only when it replaces everything at once.
class ListBoxModel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual int count() const = 0;
    // Empty for an index outside 0..count() - 1.
    virtual QString entryText(int index) const = 0;
    virtual void appendEntry(const QString &text) = 0;
    virtual void replaceEntry(int index, const QString &text) = 0;
    virtual void removeEntry(int index) = 0;
    virtual void removeAllEntries() = 0;

Q_SIGNALS:
    // Every entry was replaced behind the list's back; it starts over with no selection.
    void entriesReplaced();
};

// A list of a few hundred entries at most, kept as a string list.
class StringListBoxModel : public ListBoxModel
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

private:
    QStringList m_entries;
};

// Draws one entry in its row; the list fills the background and the highlight first.
class ListEntryPainter
{
public:
    virtual ~ListEntryPainter() = default;
    virtual void paintEntry(QPainter &painter, const QRect &row, const QString &text) const;
};

// A single-selection list box with the behaviour the handlers rely on:
// - setting the selected index from code raises Click, as a user's selection does;
// - every selection by the user raises Click once, for the entry that ends up selected: a
//   left press highlights the entry under the pointer, the highlight follows the pointer
//   while the button is held, and the release raises Click (also on the entry already
//   selected); the list scrolls only when the pointer leaves the rows, so the entry
//   highlighted is always the one drawn under the pointer, and a half-shown entry scrolls
//   into full view on the release; a click on blank space changes nothing, and Ctrl does
//   not unselect;
// - the arrow, Page, Home and End keys move the selection and raise Click when it moves;
//   after the selected entry is removed, they move on from where it was;
// - with type-ahead on, typed characters select the next entry that begins with them, as a
//   platform's list box does: the first character searches from the entry after the
//   selected one, each character typed soon after it narrows the search from the selected
//   entry on, the same character again goes on to the next entry that begins with it, and a
//   pause starts a new search;
// - the menu key and Shift+F10 ask for the list's context menu just below the selected
//   entry (or the one the keys move on from), scrolled into sight, wherever the pointer is;
// - MouseDown reports the button and the pointer in twips from the list's left edge,
//   and KeyDown the key code, before the list's own handling.
// It paints only the rows on screen and keeps its selection as a row number, so every
// action costs the same with ten entries or a hundred million.
class ListBox : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // Row height of every entry, as a list box in the window's small font draws it.
    static constexpr int kRowHeight = 13;

    // Takes `model` as its child.
    explicit ListBox(ListBoxModel *model, QWidget *parent = nullptr);
    ~ListBox() override;

    ListBoxModel *model() const { return m_model; }
    void setEntryPainter(std::unique_ptr<ListEntryPainter> painter);

    int count() const;
    QString itemText(int index) const;
    void addItem(const QString &text);
    // Appends `texts` behind the last entry in one step: the scroll bar and the screen
    // follow once for all of them.
    void addItems(const QStringList &texts);
    void removeItem(int index);
    void setItemText(int index, const QString &text);
    void clearItems();

    // -1 when nothing is selected.
    int listIndex() const { return m_selected; }
    // Selects `index` (-1 clears the selection); any index from 0 up raises Click.
    void setListIndex(int index);

    // Typed characters select entries by the text they begin with; off unless turned on.
    void setTypeAhead(bool on) { m_typeAhead = on; }
    // The pause after which typing starts a new search.
    static constexpr int kTypeAheadPauseMs = 1000;

    // The rectangle of entry `index` in pixels of the list's inner area; it lies outside
    // that area when the entry is scrolled out of sight.
    QRect entryRect(int index) const;
    // Scrolls the least that brings entry `index` fully into sight.
    void scrollToEntry(int index);

Q_SIGNALS:
    void Click();
    void KeyDown(int keyCode, int shift);
    void MouseDown(int button, int shift, float xTwips, float yTwips);
    // Entries were removed or all replaced: an entry's row no longer stands for the same
    // entry.
    void entriesRenumbered();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int topRow() const;
    // Rows that fit the inner area whole; at least one.
    int wholeRowsShown() const;
    // The entry under `y` of the inner area, the first or last row on screen when `y` lies
    // above or below them.
    int rowAtClamped(int y) const;
    void updateScrollRange();
    void updateRow(int index);
    // Highlights `index` without telling anyone: the caret goes with it. Unless told to stay,
    // the list scrolls the entry into full view.
    enum class Scrolling
    {
        IntoView,
        Stay
    };
    void highlight(int index, Scrolling scrolling = Scrolling::IntoView);
    // Highlights the entry under `at` of the inner area while the left button is held.
    void followPointer(const QPoint &at);
    // The row a key moves the selection to, from the selection or, without one, from where
    // the last selected entry was.
    int keyTarget(int key) const;
    // The entry that the characters typed so far, `text` the latest of them, select; -1 when
    // no entry begins with them.
    int typeAheadTarget(const QString &text);
    // Where a context menu asked for from the keyboard opens, in the list's coordinates.
    QPoint keyboardMenuPoint();

    ListBoxModel *m_model;
    std::unique_ptr<ListEntryPainter> m_painter;
    int m_selected = -1;
    // Where the keys move on from: the selected entry, or after its removal the row that
    // took its place, with m_caretInGap set.
    int m_caret = -1;
    bool m_caretInGap = false;
    // Entries were appended since the scroll bar's range was last set.
    bool m_scrollRangePending = false;
    // A left press on an entry is in progress: the highlight follows the pointer.
    bool m_tracking = false;
    // Where the pointer was when the highlight last followed it, in the inner area.
    QPoint m_trackedAt;
    bool m_typeAhead = false;
    QString m_typed;            // the characters of the search under way
    QElapsedTimer m_sinceTyped; // since the last of them
};

// Key codes as the list's KeyDown reports them (the Delete key is 46); 0 for keys without one.
int listKeyCode(int qtKey);
