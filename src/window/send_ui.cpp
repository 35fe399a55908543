// "Test": send the composed message, light the LED, log it and show the whole message.
#include "window/zembrita.h"

#include "log/log_line.h"
#include "window/captions.h"
#include "window/notice.h"

const QColor ZEMBRITA::kLedOut(128, 128, 128);
const QColor ZEMBRITA::kLedLit(255, 0, 0);
const QColor ZEMBRITA::kLedReceived(0, 192, 0);

void ZEMBRITA::TestButton_Click()
{
    const long status = captionNumber(TxtDecimal1);
    if (!velbrin::isChannelStatus(status)) {
        return;
    }
    const long data1 = captionNumber(TxtDecimal2);
    const long data2 = captionNumber(TxtDecimal3);
    if (!sendAndShow(static_cast<int>(StatusByte), static_cast<int>(data1),
                     static_cast<int>(data2))) {
        return;
    }

    lightLed(kLedLit);

    List1->addItem(
        qtText(velbrin::sentLogLine(Status->itemText(Status->listIndex()).toStdString(), status,
                                    data1, data2, velbrin::displayChannel(StatusByte))));
}

bool ZEMBRITA::sendAndShow(int status, int data1, int data2)
{
    PackedMessage = velbrin::packMessage(status, data1, data2);
    const velbrin::MidiResult sent =
        velbrin::midiOutShortMsg(MidiOutPort, static_cast<std::uint32_t>(PackedMessage));
    showTotal(PackedMessage);
    return !saidRefused(sent);
}

bool ZEMBRITA::saidRefused(velbrin::MidiResult result)
{
    if (result != velbrin::kMidiNotReady) {
        return false;
    }
    showNotice(this, QString::fromUtf8(velbrin::kRoundTripRunningText));
    return true;
}

void ZEMBRITA::showTotal(qint32 packed)
{
    TextTotal->setText(QString::number(packed));
    VisualizzaTotale();
}

// Works as a pair with Timer1_Timer, which puts the LED out when the time is up.
void ZEMBRITA::lightLed(const QColor &color)
{
    // A message while the LED is lit starts its half second again.
    Timer1->start();
    setLedColor(color);
}

void ZEMBRITA::Timer1_Timer()
{
    // Stopped here so that a repeating timer stays quiet until lightLed starts it again.
    Timer1->stop();
    setLedColor(kLedOut);
}

// Only the LED's own area is repainted, and not before control returns to the event loop.
void ZEMBRITA::setLedColor(const QColor &color)
{
    MIDILED.fillColor = color;
    update(MIDILED.box);
}
