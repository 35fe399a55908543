#pragma once

#include <QAccessibleWidget>

// What assistive technology sees of a window: only the controls that are shown, less the
// legends marked as such. Controls the window keeps hidden (routines behind hidden buttons, a
// value held in a hidden label, the edit box while no value is edited) are neither listed nor
// can be pressed.
class ShownControlsAccessible : public QAccessibleWidget
{
public:
    explicit ShownControlsAccessible(QWidget *window);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QList<QWidget *> shownControls() const;
};

// Marks `caption` as a legend whose text the name of the control it stands by already says:
// it is left out of what assistive technology sees, so each thing is heard once, by one name.
void markAsLegend(QWidget *caption);

// Makes every window of the class named `className` answer through ShownControlsAccessible.
// Call it once, before the first such window is built.
void installShownControlsAccessibility(const char *className);
