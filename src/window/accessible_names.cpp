// What a screen reader says for each control: a short name, and what it does where its name
// does not tell.
#include "window/zembrita.h"

#include "window/widgets/shown_controls_accessible.h"
#include "window/widgets/value_label.h"

namespace {

// The control must already exist, as the pointer is used without a test.
void name(QWidget *control, const QString &name, const QString &description = {})
{
    control->setAccessibleName(name);
    // Without a description the control's own one is left alone, not cleared. Qt then offers the
    // tooltip as the description, which the port boxes in nameInputs() rely on.
    if (!description.isEmpty()) {
        control->setAccessibleDescription(description);
    }
}

// The bit cells and hexadecimal digits of one byte panel, by the panel's title; the bit
// labels over the cells only say what the cells' names say.
void nameBytePanel(const QString &panel, QLabel *const *bitLabels, QLabel *const *cells,
                   const std::array<QLabel *, 2> &hexDigits)
{
    // Both arrays come as bare pointers and must hold at least eight labels. The spoken number
    // counts from 1, so cells[2] of the panel "Data 1" is "Data 1 bit 3".
    for (int i = 0; i < 8; ++i) {
        nameByValue(cells[i], QStringLiteral("%1 bit %2").arg(panel).arg(i + 1));
        markAsLegend(bitLabels[i]);
    }
    nameByValue(hexDigits[0], panel + QStringLiteral(", high hex digit"));
    nameByValue(hexDigits[1], panel + QStringLiteral(", low hex digit"));
}

} // namespace

// Call it once the widgets are built, since the names are set straight on them. It does the byte
// panels and most legends itself and leaves the rest to nameInputs() and nameReadouts().
void ZEMBRITA::nameControls()
{
    // Only the first eight entries of Label1 and ValLab belong to the Status panel here; higher
    // indexes of the same arrays are other labels, handled below and in nameReadouts().
    nameBytePanel(QStringLiteral("Status"), Label1.data(), ValLab.data(), LabEx);
    nameBytePanel(QStringLiteral("Data 1"), Label2.data(), ValLab2.data(), LabEx2);
    nameBytePanel(QStringLiteral("Data 2"), Label3.data(), ValLab3.data(), LabEx3);
    // Legends of the controls beside them, whose names say what they say.
    for (QLabel *legend :
         {Label1[32], Label1[25], Label1[26], Label1[27], Label1[28], Label1[29], Label1[24],
          Label4,     Label6,     Label1[13], Label1[16], Label1[12], Label1[17], Label1[8],
          Label1[9],  Label1[11], Label1[10], Label1[21], Label1[20], Label1[14], Label1[15],
          Label1[18], Label5,     Label8,     Label1[30], Label1[31], Label1[33]}) {
        // With the eight bit labels above and the three legends in nameReadouts(), this covers
        // Label1 from index 0 to 33, each once. A label added to the array needs a place in one of
        // these lists.
        markAsLegend(legend);
    }
    nameInputs();
    nameReadouts();
}

void ZEMBRITA::nameInputs()
{
    name(Status, QStringLiteral("Event type"));
    // The range is the one people count in, 1 to 16, while the status byte holds the channel as 0
    // to 15.
    name(MIDICH, QStringLiteral("MIDI channel"),
         QStringLiteral("Up raises the channel, from 1 to 16"));
    name(DataByte1, QStringLiteral("Data byte 1"), QStringLiteral("0 to 127"));
    name(DataByte2, QStringLiteral("Data byte 2"), QStringLiteral("0 to 127"));
    // The columns are spelled out in the text, so a change to the log's columns has to be made
    // here as well.
    name(List1, QStringLiteral("Log"),
         QStringLiteral("Columns: Event Type, Status, Data 1, Data 2, Channel. Selecting an "
                        "entry loads it and sends it again; Delete removes it"));
    name(Controller, QStringLiteral("Controller"));
    name(Instrument, QStringLiteral("Instrument"));
    name(TestButton, QStringLiteral("Test"),
         QStringLiteral("Sends the message and adds it to the log"));
    name(Command5, QStringLiteral("Empty List"), QStringLiteral("Removes every entry of the log"));
    // The number eleven is fixed text, while the loop below follows the size of SysTxt; if that
    // size changes, this sentence must change with it.
    name(Panic, QStringLiteral("Sysex"),
         QStringLiteral("Sends the eleven SysEx bytes as one System Exclusive message"));
    // The index is raised by one for speech: SysTxt[0] is "SysEx byte 1".
    for (std::size_t i = 0; i < SysTxt.size(); ++i) {
        name(SysTxt[i], QStringLiteral("SysEx byte %1").arg(i + 1),
             QStringLiteral("Two hexadecimal digits"));
    }
    name(OpenSMF, QStringLiteral("Import SMF"),
         QStringLiteral("Replaces the log with the events of a MIDI file"));
    name(Command6, QStringLiteral("Exit"));
    // Their descriptions are their tooltips, which follow the port's state.
    name(destinationBox, QStringLiteral("Destination"));
    name(sourceBox, QStringLiteral("Source"));
    name(txtEdit, QStringLiteral("Edited value"),
         QStringLiteral("Enter writes it into the log entry and sends it; Escape cancels"));
}

void ZEMBRITA::nameReadouts()
{
    // One text for all three pictures, so that they are described in the same words.
    const QString levels = QStringLiteral("Logic levels from +5V for 1 to 0V for 0");
    name(Picture1, QStringLiteral("Status bits"), levels);
    name(Picture2, QStringLiteral("Data byte 1 bits"), levels);
    name(Picture3, QStringLiteral("Data byte 2 bits"), levels);
    // The byte legends of the panels.
    name(ValLab[8], QStringLiteral("Status, byte 1"));
    name(ValLab[9], QStringLiteral("Data 1, byte 2"));
    name(ValLab[10], QStringLiteral("Data 2, byte 3"));
    for (QLabel *legend : {Label1[19], Label1[22], Label1[23]}) {
        markAsLegend(legend);
    }
    name(Picture4, QStringLiteral("Whole message"));
    name(LabCh, QStringLiteral("Channel"));
    name(TxtDecimal1, QStringLiteral("Status, decimal"));
    name(TxtDecimal2, QStringLiteral("Data byte 1, decimal"));
    name(TxtDecimal3, QStringLiteral("Data byte 2, decimal"));
    // The order is spoken because it runs against the order of sending: the status, called byte 1
    // above, stands at the right end.
    name(LabBinary, QStringLiteral("Whole message, binary"),
         QStringLiteral("Byte 3, byte 2, byte 1 from left to right"));
    // The two totals differ only in their base, so each name has to say which one it is.
    name(LabTotal[0], QStringLiteral("Whole message, decimal"), QStringLiteral("Long"));
    name(LabTotal[1], QStringLiteral("Whole message, hexadecimal"));
    name(SmfFormat, QStringLiteral("File format"));
    name(TPQNLab, QStringLiteral("Ticks per quarter note"));
    name(TraxLab, QStringLiteral("Tracks"));
}
