#pragma once

#include <QString>
#include <QWidget>

// Tells the user one thing in a modal box with OK, titled as the window. Over the window when
// it is on screen; centred on the screen before it opens, where the window will open.
void showNotice(QWidget *owner, const QString &text);
