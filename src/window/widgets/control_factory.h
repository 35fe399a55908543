#pragma once

#include "window/widgets/control_look.h"
#include "window/widgets/list_box.h"
#include "window/widgets/picture_box.h"
#include "window/widgets/shape_figure.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The window's controls, made with the looks the layout gives them. Names carry the array
// index as the layout writes it, "Label1(8)".

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &caption, QRect box,
                  const LabelLook &look);
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, QRect box);
QLineEdit *makeTextBox(QWidget *parent, const QString &name, QRect box, int maxLength);
PictureBox *makePicture(QWidget *parent, const QString &name, QRect box);
ListBox *makeList(QWidget *parent, ListBoxModel *model, const QString &name, QRect box);

// Fills the widget's background (and a text box's base) with `color`.
void applyBackground(QWidget *widget, const QColor &color);

// A legend: black text on whatever is behind it.
LabelLook legend(Qt::Alignment alignment);
// A panel legend in window text with a flat border, centred.
LabelLook framedLegend();
// A value display: a coloured sunken box.
LabelLook valueBox(const QColor &background, FontChoice font = FontChoice::Default);

// "Label1(8)": a control array's name with its index.
QString indexed(const char *name, int index);

inline const QColor kWhite(255, 255, 255);
inline const QColor kBlack(0, 0, 0);
