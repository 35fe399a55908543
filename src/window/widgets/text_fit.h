#pragma once

#include <QLabel>

// The width a label gives its caption: inside its frame, less the indent that a framed label
// keeps on the side its text is aligned to.
int captionRoom(const QLabel *label);

// Narrows the label's font, never its box, until its caption fits: a face drawn a few per
// cent narrower reads as the same text, where a cut-off letter does not. A caption that fits
// gets the font at its normal width back.
void fitCaption(QLabel *label);
