// "Test": send the composed message, light the LED, log it and show the whole message.
#include "window/zembrita.h"

#include "log/log_line.h"
#include "window/captions.h"

namespace {
const QColor kLedLit(255, 0, 0);
} // namespace

const QColor ZEMBRITA::kLedOut(128, 128, 128);

void ZEMBRITA::TestButton_Click()
{
    const long status = captionNumber(TxtDecimal1);
    if (!velbrin::isSendableStatus(status)) {
        return;
    }
    const long data1 = captionNumber(TxtDecimal2);
    const long data2 = captionNumber(TxtDecimal3);
    SendAndShow(static_cast<int>(StatusByte), static_cast<int>(data1), static_cast<int>(data2));

    LightLed();

    const std::string label =
        velbrin::sendLabel(Status->itemText(Status->listIndex()).toStdString());
    List1->addItem(qtText(
        velbrin::writeLogLine(label, status, data1, data2, velbrin::displayChannel(StatusByte))));
}

void ZEMBRITA::SendAndShow(int status, int data1, int data2)
{
    PackedMessage = velbrin::packMessage(status, data1, data2);
    velbrin::midiOutShortMsg(MidiOutPort, static_cast<std::uint32_t>(PackedMessage));
    TextTotal->setText(QString::number(PackedMessage));
    VisualizzaTotale();
}

void ZEMBRITA::LightLed()
{
    // A send while the LED is lit starts its half second again.
    Timer1->start();
    setLedColor(kLedLit);
}

void ZEMBRITA::Timer1_Timer()
{
    Timer1->stop();
    setLedColor(kLedOut);
}

void ZEMBRITA::setLedColor(const QColor &color)
{
    MIDILED.fillColor = color;
    update(MIDILED.box);
}
