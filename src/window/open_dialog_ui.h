#pragma once

#include <QString>
#include <QWidget>

#include <string>

// Asks for one existing file in a modal open dialog owned by `owner`. `filter` holds
// description and pattern pairs separated by "|" or NUL and is rewritten in place to the
// NUL-separated form. Returns the chosen file's full path, or an empty string on cancel.
// Names that are not valid UTF-8 are listed beneath the dialog's own list, which cannot show
// them, and come back whole: each byte that is not part of valid UTF-8 stands in the path as
// the lone surrogate U+DC80 + byte, which pathBytes() turns back into that byte.
QString ShowOpenDialog(QWidget *owner, std::string &filter, const QString &title,
                       const QString &initialDir);

// The bytes of a path that ShowOpenDialog returned, for the system's file calls.
std::string pathBytes(const QString &path);
