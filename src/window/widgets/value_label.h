#pragma once

#include <QLabel>
#include <QString>

// A label that shows one value is named for assistive technology by what the value is and by
// the value as it stands: "Status bit 1: 1", "Status, high hex digit: 9". Its caption alone,
// which a label's name is otherwise, says nothing of what it is.

// Says what the value of `label` is; its name follows each setValueText from now on.
void nameByValue(QLabel *label, const QString &what);

// Shows `text` in `label` and names it by what its value is and by `text`.
void setValueText(QLabel *label, const QString &text);
