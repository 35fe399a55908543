// What a screen reader says for each control: a short name, and what it does where its name
// does not tell.
#include "window/zembrita.h"

namespace {

// Names one control. The pointer is used at once, so the control must already exist.
void name(QWidget *control, const QString &name, const QString &description = {})
{
    control->setAccessibleName(name);
    // Without a description of its own, a widget offers its tooltip to the screen reader. Setting
    // one here would hide that tooltip, which destinationBox relies on to report its state.
    if (!description.isEmpty()) {
        control->setAccessibleDescription(description);
    }
}

} // namespace

// Must run after the controls are built, among them destinationBox, which
// buildDestinationControl() creates.
void ZEMBRITA::nameControls()
{
    name(Status, QStringLiteral("Event type"));
    // The spoken range is one above the control's own value: MIDICH_Change() shows value() + 1, so
    // value 0 is channel 1.
    name(MIDICH, QStringLiteral("MIDI channel"),
         QStringLiteral("Up raises the channel, from 1 to 16"));
    name(DataByte1, QStringLiteral("Data byte 1"), QStringLiteral("0 to 127"));
    name(DataByte2, QStringLiteral("Data byte 2"), QStringLiteral("0 to 127"));
    name(List1, QStringLiteral("Log"),
         QStringLiteral("Selecting an entry loads it and sends it again; Delete removes it"));
    name(Controller, QStringLiteral("Controller"));
    name(Instrument, QStringLiteral("Instrument"));
    name(TestButton, QStringLiteral("Test"),
         QStringLiteral("Sends the message and adds it to the log"));
    name(Command5, QStringLiteral("Empty List"), QStringLiteral("Removes every entry of the log"));
    name(Panic, QStringLiteral("Sysex"),
         QStringLiteral("Sends the eleven SysEx bytes as one System Exclusive message"));
    for (std::size_t i = 0; i < SysTxt.size(); ++i) {
        // Spoken numbers start at 1 while the index starts at 0: SysTxt[0] is "SysEx byte 1".
        name(SysTxt[i], QStringLiteral("SysEx byte %1").arg(i + 1),
             QStringLiteral("Two hexadecimal digits"));
    }
    name(OpenSMF, QStringLiteral("Import SMF"),
         QStringLiteral("Replaces the log with the events of a MIDI file"));
    name(Command6, QStringLiteral("Exit"));
    // Their descriptions are their tooltips, which follow the port's state.
    name(destinationBox, QStringLiteral("Destination"));
    name(sourceBox, QStringLiteral("Source"));
    // Moving the focus away cancels as well, because txtEdit_LostFocus() passes an Escape to
    // txtEdit_KeyPress().
    name(txtEdit, QStringLiteral("Edited value"),
         QStringLiteral("Enter writes it into the log entry and sends it; Escape cancels"));
    name(Picture1, QStringLiteral("Status bits"));
    name(Picture2, QStringLiteral("Data byte 1 bits"));
    name(Picture3, QStringLiteral("Data byte 2 bits"));
    name(Picture4, QStringLiteral("Whole message"));
    // The composer's handlers write bare numbers into this caption and the three decimal ones
    // below, so the name has to tell what is counted.
    name(LabCh, QStringLiteral("Channel"));
    name(TxtDecimal1, QStringLiteral("Status, decimal"));
    name(TxtDecimal2, QStringLiteral("Data byte 1, decimal"));
    name(TxtDecimal3, QStringLiteral("Data byte 2, decimal"));
    name(LabBinary, QStringLiteral("Whole message, binary"));
    // The two captions show the same message in different bases: index 0 is decimal, index 1
    // hexadecimal.
    name(LabTotal[0], QStringLiteral("Whole message, decimal"));
    name(LabTotal[1], QStringLiteral("Whole message, hexadecimal"));
    name(SmfFormat, QStringLiteral("File format"));
    name(TPQNLab, QStringLiteral("Ticks per quarter note"));
    name(TraxLab, QStringLiteral("Tracks"));
}
