// The three byte panels and the whole-message panel, drawn from their captions.
#include "window/zembrita.h"

#include "display/waveform.h"
#include "model/decimal_text.h"

namespace {

unsigned captionValue(const QLabel *label)
{
    return static_cast<unsigned>(velbrin::leadingDecimal(label->text().toStdString()));
}

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

// Bit cells, hexadecimal digits and the picture of one byte panel.
void drawBytePanel(unsigned value, bool padSingleDigit, PictureBox *picture,
                   const std::array<QLabel *, 2> &hexDigits, QLabel *const *cells)
{
    const std::string bits = velbrin::bitString(value, 8);
    picture->Cls();
    const auto digits = velbrin::byteHexDigits(value, padSingleDigit);
    hexDigits[0]->setText(fromStd(digits[0]));
    hexDigits[1]->setText(fromStd(digits[1]));
    for (std::size_t k = 0; k < 8; ++k) {
        cells[k]->setText(QString(QLatin1Char(bits[k])));
    }
    picture->drawSegments(velbrin::byteWaveform(value));
}

} // namespace

void ZEMBRITA::Command1_Click()
{
    drawBytePanel(captionValue(TxtDecimal1), false, Picture1, LabEx, ValLab.data());
}

void ZEMBRITA::Command2_Click()
{
    drawBytePanel(captionValue(TxtDecimal2), true, Picture2, LabEx2, ValLab2.data());
}

void ZEMBRITA::Command3_Click()
{
    drawBytePanel(captionValue(TxtDecimal3), true, Picture3, LabEx3, ValLab3.data());
}

void ZEMBRITA::VisualizzaTotale()
{
    const unsigned long value =
        static_cast<unsigned long>(velbrin::leadingDecimal(TextTotal->text().toStdString()));
    LabTotal[0]->setText(TextTotal->text());
    LabTotal[1]->setText(fromStd(velbrin::hexText(value)));
    LabBinary->setText(fromStd(velbrin::bitString(value, 24)));
    Picture4->Cls();
    Picture4->drawSegments(velbrin::messageWaveform(value));
}
