#pragma once

#include <QLabel>
#include <QString>

#include <string_view>

// Qt text of the core's text (ASCII or UTF-8).
QString qtText(std::string_view text);

// The number a caption shows: its leading decimal number, 0 for an empty caption.
long captionNumber(const QLabel *label);
