// The three byte panels and the whole-message panel, drawn from their captions; the first data
// byte's tooltip says what it names for the status shown.
#include "window/zembrita.h"

#include "display/waveform.h"
#include "meaning/channel_words.h"
#include "model/decimal_text.h"
#include "window/captions.h"
#include "window/middle_c_choice.h"
#include "window/widgets/value_label.h"

namespace {

// Bit cells, hexadecimal digits and the picture of one byte panel, from its decimal caption.
void drawBytePanel(const QLabel *decimal, bool padSingleDigit, PictureBox *picture,
                   const std::array<QLabel *, 2> &hexDigits, QLabel *const *cells)
{
    const auto value = static_cast<unsigned>(captionNumber(decimal));
    const std::string bits = velbrin::bitString(value, 8);
    picture->Cls();
    const auto digits = velbrin::byteHexDigits(value, padSingleDigit);
    setValueText(hexDigits[0], qtText(digits[0]));
    setValueText(hexDigits[1], qtText(digits[1]));
    for (std::size_t k = 0; k < 8; ++k) {
        setValueText(cells[k], QString(QLatin1Char(bits[k])));
    }
    picture->drawSegments(velbrin::byteWaveform(value));
}

} // namespace

void ZEMBRITA::Command1_Click()
{
    drawBytePanel(TxtDecimal1, false, Picture1, LabEx, ValLab.data());
    showDataOneMeaning();
}

void ZEMBRITA::Command2_Click()
{
    drawBytePanel(TxtDecimal2, true, Picture2, LabEx2, ValLab2.data());
    showDataOneMeaning();
}

void ZEMBRITA::showDataOneMeaning()
{
    TxtDecimal2->setToolTip(qtText(velbrin::firstDataByteWords(
        static_cast<std::uint8_t>(StatusByte), static_cast<int>(captionNumber(TxtDecimal2)),
        middleCChoice())));
}

void ZEMBRITA::Command3_Click()
{
    drawBytePanel(TxtDecimal3, true, Picture3, LabEx3, ValLab3.data());
}

// Shows the whole message as one number: 24 binary digits are three bytes, enough for values up to
// 16777215. The decimal label copies the caption unchanged, while the other displays are worked
// out from its number.
void ZEMBRITA::VisualizzaTotale()
{
    const auto value = static_cast<unsigned long>(captionNumber(TextTotal));
    LabTotal[0]->setText(TextTotal->text());
    LabTotal[1]->setText(qtText(velbrin::hexText(value)));
    LabBinary->setText(qtText(velbrin::bitString(value, 24)));
    Picture4->Cls();
    Picture4->drawSegments(velbrin::messageWaveform(value));
}
