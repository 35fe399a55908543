// The message log: loading an entry back and sending it again, deleting, emptying.
#include "window/zembrita.h"

#include "model/channel_message.h"
#include "log/log_line.h"

void ZEMBRITA::List1_Click()
{
    const int selected = List1->listIndex();
    if (selected < 0) {
        return;
    }
    LogFields = velbrin::splitLogLine(List1->itemText(selected).toStdString());
    // A line that is not a channel message with whole data bytes is neither loaded nor
    // sent: sending it would put a status byte on the wire where a data byte belongs.
    const std::optional<velbrin::LogMessage> message = velbrin::parseLogFields(LogFields);
    if (!message) {
        return;
    }
    const int status = message->status;
    StatusByte = static_cast<qint16>(status);
    DataByte1->setValue(message->data1);
    DataByte2->setValue(message->data2);
    LabCh->setText(QString::number(velbrin::displayChannel(status)));
    if (const std::optional<int> kind = velbrin::kindIndexFromStatus(status)) {
        Status->setListIndex(*kind);
    }
    MIDICH->setValue(status % 16);
    Command2_Click();
    Command3_Click();

    PackedMessage = velbrin::packMessage(status, message->data1, message->data2);
    velbrin::midiOutShortMsg(MidiOutPort, static_cast<std::uint32_t>(PackedMessage));
    TextTotal->setText(QString::number(PackedMessage));
    VisualizzaTotale();
}

void ZEMBRITA::List1_KeyDown(int KeyCode, int)
{
    constexpr int kDeleteKey = 46;
    const int selected = List1->listIndex();
    if (KeyCode != kDeleteKey || selected < 0) {
        return;
    }
    List1->removeItem(selected);
    List1->setListIndex(-1);
}

void ZEMBRITA::Command5_Click()
{
    List1->clearItems();
}
