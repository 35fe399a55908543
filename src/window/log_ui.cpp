// The message log: loading an entry back and sending it again, deleting, emptying.
#include "window/zembrita.h"

#include "log/log_line.h"
#include "window/widgets/key_codes.h"
#include "window/widgets/log_list_model.h"

void ZEMBRITA::List1_Click()
{
    const int selected = List1->listIndex();
    if (selected < 0 || sendLineBytes(selected)) {
        return;
    }
    LogFields = velbrin::splitLogLine(List1->itemText(selected).toStdString());
    // A line that is not a channel message with whole data bytes is neither loaded nor
    // sent: sending it would put a status byte on the wire where a data byte belongs.
    const std::optional<velbrin::ChannelMessage> message = velbrin::parseLogFields(LogFields);
    if (!message) {
        return;
    }
    loadComposer(*message);
    sendAndShow(message->status, message->data1, message->data2);
}

void ZEMBRITA::List1_KeyDown(int KeyCode, int)
{
    const int selected = List1->listIndex();
    if (KeyCode != KeyCodes::Delete || selected < 0) {
        return;
    }
    List1->removeItem(selected);
    List1->setListIndex(-1);
}

void ZEMBRITA::Command5_Click()
{
    List1->clearItems();
    // The count of messages left out of the log starts again with the log.
    m_face.emptied();
    showLeftOut();
}

void ZEMBRITA::replaceLog(velbrin::LogLineStore lines, std::vector<velbrin::IndexedBytes> bytes)
{
    m_logModel->replaceAll(std::move(lines), std::move(bytes));
}
