// Start-up and shutdown of the window.
#include "window/zembrita.h"

#include "model/channel_message.h"
#include "model/names.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

void ZEMBRITA::CaricaStrumenti()
{
    for (std::string_view name : velbrin::InstrumentNames) {
        Instrument->addItem(fromView(name));
    }
    Instrument->setListIndex(0);
}

void ZEMBRITA::CaricaController()
{
    for (std::string_view name : velbrin::ControllerNames) {
        Controller->addItem(fromView(name));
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
        QMessageBox box(QMessageBox::NoIcon, windowTitle(),
                        QStringLiteral("Couldn't open midi out, rc = %1").arg(rc), QMessageBox::Ok,
                        this);
        box.exec();
    }

    for (int i = 0; i < 8; ++i) {
        const QString caption = QStringLiteral("Bit %1").arg(i + 1);
        const std::size_t at = static_cast<std::size_t>(i);
        Label1[at]->setText(caption);
        Label2[at]->setText(caption);
        Label3[at]->setText(caption);
    }

    for (const velbrin::EventType &type : velbrin::EventTypeTable) {
        Status->addItem(fromView(type.name));
    }
    Status->setListIndex(1);
    DataByte1->setValue(60);
    DataByte2->setValue(100);

    const std::array<const char *, 11> sysExDefaults{"F0", "41", "10", "42", "12", "40",
                                                     "00", "7F", "00", "41", "F7"};
    for (std::size_t i = 0; i < SysTxt.size(); ++i) {
        SysTxt[i]->setText(QString::fromLatin1(sysExDefaults[i]));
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
