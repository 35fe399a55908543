#pragma once

#include <QAccessibleWidget>
#include <QHash>

class ListBox;

// What assistive technology sees of a ListBox: a list whose children are its entries, each
// with its text and whether it is the selected and the current one. The entries' interfaces
// are made only when asked for, so a log of millions of lines costs nothing until read.
class ListBoxAccessible : public QAccessibleWidget
{
public:
    explicit ListBoxAccessible(ListBox *list);
    ~ListBoxAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QAccessible::State state() const override;

    // The entries moved or went: interfaces handed out for them no longer stand for them.
    void forgetEntries();

private:
    ListBox *list() const;

    mutable QHash<int, QAccessible::Id> m_entries;
};

// Makes every ListBox answer assistive technology through ListBoxAccessible.
void installListBoxAccessibility();
