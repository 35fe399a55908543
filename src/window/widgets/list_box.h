#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <QStringList>

// The entries of a list box as text; the message log keeps its millions of lines in a
// compact store behind this same interface.
class ListBoxModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    virtual QString entryText(int index) const = 0;
    virtual void appendEntry(const QString &text) = 0;
    virtual void replaceEntry(int index, const QString &text) = 0;
    virtual void removeEntry(int index) = 0;
    virtual void removeAllEntries() = 0;
};

// A list of a few hundred entries at most, kept as a string list.
class StringListBoxModel : public ListBoxModel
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

private:
    QStringList m_entries;
};

// A single-selection list box with the behaviour the handlers rely on:
// - setting the selected index from code raises Click, as a user's selection does;
// - a left click on any entry raises Click, also on the entry already selected;
// - the arrow keys that move the selection raise Click;
// - MouseDown reports the button and the pointer in twips from the list's left edge,
//   and KeyDown the key code, before the list's own handling.
class ListBox : public QListView
{
    Q_OBJECT
public:
    // Row height of every entry, as a list box in the window's small font draws it.
    static constexpr int kRowHeight = 13;

    explicit ListBox(ListBoxModel *model, QWidget *parent = nullptr);

    ListBoxModel *entries() const { return m_model; }
    int count() const;
    QString itemText(int index) const;
    void addItem(const QString &text);
    void removeItem(int index);
    void setItemText(int index, const QString &text);
    void clearItems();

    // -1 when nothing is selected.
    int listIndex() const;
    // Selects `index` (-1 clears the selection); any index from 0 up raises Click.
    void setListIndex(int index);

Q_SIGNALS:
    void Click();
    void KeyDown(int keyCode, int shift);
    void MouseDown(int button, int shift, float xTwips, float yTwips);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ListBoxModel *m_model;
};

// Key codes as the list's KeyDown reports them (the Delete key is 46); 0 for keys without one.
int listKeyCode(int qtKey);
