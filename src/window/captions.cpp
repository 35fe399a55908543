/*
 * Passes text and numbers between the core's strings and Qt's captions.
 */
#include "window/captions.h"

#include "model/decimal_text.h"

QString qtText(std::string_view text)
{
    // The length is given because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

long captionNumber(const QLabel *label)
{
    return velbrin::leadingDecimal(label->text().toStdString());
}
