// "Sysex": the eleven boxes sent as one System Exclusive message.
#include "window/zembrita.h"

#include "sysex/sysex_block.h"
#include "sysex/sysex_outcome.h"
#include "sysex/sysex_send.h"
#include "window/notice.h"

void ZEMBRITA::Panic_Click()
{
    SendSysEx();
}

void ZEMBRITA::SendSysEx()
{
    std::array<std::string, velbrin::kSysExBoxCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = SysTxt[i]->text().toStdString();
    }
    const velbrin::SysExPacking packing = velbrin::packSysExBoxes(texts);
    if (packing.invalidBox) {
        // Nothing goes out; the box that is not a hexadecimal byte gets the focus.
        QLineEdit *box = SysTxt[*packing.invalidBox];
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        return;
    }
    const velbrin::SysExOutcome outcome = velbrin::sysExOutcome(packing.block, texts);
    const velbrin::MidiResult sent = velbrin::sendSysExBytes(MidiOutPort, packing.block);
    if (saidRefused(sent)) {
        return;
    }
    // The LED tells the user that bytes went out: with no output open, or one that refused
    // them, it stays out.
    if (sent == velbrin::kMidiOk && !outcome.messages.empty()) {
        lightLed(kLedLit);
    }
    if (!outcome.notice.empty()) {
        showNotice(this, QString::fromStdString(outcome.notice));
    }
}
