#pragma once

#include <QString>
#include <QWidget>

#include <string>

// Asks for one existing file in a modal open dialog owned by `owner`. `filter` holds
// description and pattern pairs separated by "|" or NUL and is rewritten in place to the
// NUL-separated form. Returns the chosen file's full path, or an empty string on cancel.
QString ShowOpenDialog(QWidget *owner, std::string &filter, const QString &title,
                       const QString &initialDir);
