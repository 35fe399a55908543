// Start-up and shutdown of the window.
#include "window/zembrita.h"

#include "model/channel_message.h"
#include "model/names.h"
#include "sysex/sysex_block.h"
#include "window/captions.h"
#include "window/notice.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
// Start-up's event type and data bytes: "Note ON", 60 and 100.
constexpr int kStartKind = 1;
constexpr int kStartData1 = velbrin::kStartMessage.data1;
constexpr int kStartData2 = velbrin::kStartMessage.data2;
// How long the mapper waits for the first frame at most.
constexpr int kLatestMapperStartMs = 3000;
} // namespace

void ZEMBRITA::CaricaStrumenti()
{
    for (std::string_view name : velbrin::InstrumentNames) {
        Instrument->addItem(qtText(name));
    }
    Instrument->setListIndex(0);
}

void ZEMBRITA::CaricaController()
{
    for (std::string_view name : velbrin::ControllerNames) {
        Controller->addItem(qtText(name));
    }
}

void ZEMBRITA::Form_Load()
{
    CaricaStrumenti();
    CaricaController();
    LabCh->setText(QStringLiteral("1"));

    MidiOutPort.deviceId = -1;
    velbrin::midiOutClose(MidiOutPort);
    const velbrin::MidiResult rc = m_openPort(MidiOutPort);
    if (rc != velbrin::kMidiOk) {
        showNotice(this, QStringLiteral("Couldn't open midi out, rc = %1").arg(rc));
    }
    // The control shows "nowhere" until the mapper, held until the first frame, has looked;
    // the receive path brings it up to date with every change (receive_ui.cpp).
    // A window that is never drawn (started hidden, or on a desktop out of view) still opens
    // its ports for the routing tools.
    QTimer::singleShot(kLatestMapperStartMs, this, &ZEMBRITA::releaseMapper);

    for (int i = 0; i < 8; ++i) {
        const QString caption = QStringLiteral("Bit %1").arg(i + 1);
        const std::size_t at = static_cast<std::size_t>(i);
        Label1[at]->setText(caption);
        Label2[at]->setText(caption);
        Label3[at]->setText(caption);
    }

    for (const velbrin::EventType &type : velbrin::EventTypeTable) {
        Status->addItem(qtText(type.name));
    }
    Status->setListIndex(kStartKind);
    DataByte1->setValue(kStartData1);
    DataByte2->setValue(kStartData2);

    for (std::size_t i = 0; i < SysTxt.size(); ++i) {
        SysTxt[i]->setText(qtText(velbrin::kSysExBoxDefaults[i]));
    }
}

void ZEMBRITA::Form_Unload()
{
    velbrin::midiOutClose(MidiOutPort);
}

void ZEMBRITA::Command6_Click()
{
    velbrin::midiOutClose(MidiOutPort);
    // The program ends here; closing the window on the way must not close the port again.
    m_ended = true;
    QCoreApplication::exit(0);
}
