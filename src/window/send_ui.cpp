// "Test": send the composed message, light the LED, log it and show the whole message.
#include "window/zembrita.h"

#include "model/channel_message.h"
#include "model/decimal_text.h"
#include "log/log_line.h"

namespace {
const QColor kLedLit(255, 0, 0);
const QColor kLedOut(128, 128, 128);

long captionNumber(const QLabel *label)
{
    return velbrin::leadingDecimal(label->text().toStdString());
}
} // namespace

void ZEMBRITA::TestButton_Click()
{
    if (!velbrin::isSendableStatus(captionNumber(TxtDecimal1))) {
        return;
    }
    const long data1 = captionNumber(TxtDecimal2);
    const long data2 = captionNumber(TxtDecimal3);
    PackedMessage = velbrin::packMessage(StatusByte, data1, data2);
    velbrin::midiOutShortMsg(MidiOutPort, static_cast<std::uint32_t>(PackedMessage));

    // A send while the LED is lit starts its half second again.
    Timer1->start();
    setLedColor(kLedLit);

    const std::string label =
        velbrin::sendLabel(Status->itemText(Status->listIndex()).toStdString());
    const std::string line = label + '\t' + TxtDecimal1->text().toStdString() + '\t' +
                             TxtDecimal2->text().toStdString() + '\t' +
                             TxtDecimal3->text().toStdString() + '\t' +
                             std::to_string(velbrin::displayChannel(StatusByte));
    List1->addItem(QString::fromStdString(line));

    TextTotal->setText(QString::number(PackedMessage));
    VisualizzaTotale();
}

void ZEMBRITA::Timer1_Timer()
{
    Timer1->stop();
    setLedColor(kLedOut);
}
