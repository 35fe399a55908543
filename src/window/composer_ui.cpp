// The composer: event type, channel, data bytes and the two name lists, coupled.
#include "window/zembrita.h"

#include "model/channel_message.h"

void ZEMBRITA::Status_Click()
{
    // Row and channel together make the status byte: the row picks the event type and MIDICH gives
    // the channel. A row outside the table leaves StatusByte as it was, and that old value is
    // shown again below.
    const int kind = Status->listIndex();
    if (kind >= 0 && kind < static_cast<int>(velbrin::EventTypeTable.size())) {
        StatusByte = static_cast<qint16>(velbrin::statusFromKind(kind, MIDICH->value()));
    }
    TxtDecimal1->setText(QString::number(StatusByte));
    Command1_Click();
}

void ZEMBRITA::MIDICH_Change()
{
    // MIDICH counts channels from 0, so its value 0 is shown as channel 1.
    LabCh->setText(QString::number(MIDICH->value() + 1));
    Status_Click();
}

void ZEMBRITA::MIDICH_Scroll()
{
    MIDICH_Change();
}

void ZEMBRITA::DataByte1_Change()
{
    const int value = DataByte1->value();
    TxtDecimal2->setText(QString::number(value));
    // StatusByte decides which name list follows data byte 1, with the value as row number: 7
    // under a control change selects row 7 of Controller.
    if (velbrin::isProgramChange(StatusByte)) {
        Instrument->setListIndex(value);
    }
    if (velbrin::isControlChange(StatusByte)) {
        Controller->setListIndex(value);
    }
    Command2_Click();
}

void ZEMBRITA::DataByte1_Scroll()
{
    DataByte1_Change();
}

void ZEMBRITA::DataByte2_Change()
{
    TxtDecimal3->setText(QString::number(DataByte2->value()));
    Command3_Click();
}

void ZEMBRITA::DataByte2_Scroll()
{
    DataByte2_Change();
}

void ZEMBRITA::Controller_Click()
{
    DataByte1->setValue(Controller->listIndex());
}

void ZEMBRITA::Instrument_Click()
{
    DataByte1->setValue(Instrument->listIndex());
}

void ZEMBRITA::loadComposer(const velbrin::ChannelMessage &message)
{
    const int status = message.status;
    // Set before the data bytes, because DataByte1_Change reads StatusByte to choose the name
    // list.
    StatusByte = static_cast<qint16>(status);
    DataByte1->setValue(message.data1);
    DataByte2->setValue(message.data2);
    LabCh->setText(QString::number(velbrin::displayChannel(status)));
    if (const std::optional<int> kind = velbrin::kindIndexFromStatus(status)) {
        Status->setListIndex(*kind);
    }
    MIDICH->setValue(velbrin::channelOf(status));
    Command2_Click();
    Command3_Click();
}
