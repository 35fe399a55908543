#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

// The width a label gives its caption: inside its frame, less the indent that a framed label
// keeps on the side its text is aligned to.
int captionRoom(const QLabel *label);

// `font`, drawn narrower where needed, in which `text` takes at most `room` pixels: a face
// drawn a few per cent narrower reads as the same text, where a cut-off letter does not. Text
// that fits gets the font at its normal width.
QFont fittedFont(QFont font, const QString &text, int room);

// Narrows the label's font, never its box, until its caption fits.
void fitCaption(QLabel *label);
