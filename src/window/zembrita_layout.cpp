// The window and its controls as they stand before start-up fills them, one area at a time.
#include "window/widgets/control_factory.h"
#include "window/widgets/log_list_model.h"
#include "window/zembrita.h"

#include <QIcon>
#include <QPixmap>

// velbrin_icon, the XPM that is also installed as the desktop's icon for the program.
#include "velbrin.xpm"

namespace {

// Green fills the value boxes of the status byte, yellow those of both data bytes.
const QColor kGreen(192, 255, 192);
const QColor kYellow(255, 255, 192);

// Page Up and Page Down on a data byte's bar: an eighth of its 128 values, where an arrow
// or a click in the trough moves it by one.
constexpr int kDataBytePageKeys = 16;

// Each cell is 495 twips wide and the steps are 495 too, so neighbours touch. Only the step from
// 1755 to 2265 is 510, which leaves a gap of 15 between the two nibbles.
constexpr std::array<int, 8> kBitLefts{270, 765, 1260, 1755, 2265, 2760, 3255, 3750};
// The status cells keep the same outer lefts, 270 and 3750, but are spread evenly at steps of 497
// (the last is 498), with no wider gap between the nibbles.
constexpr std::array<int, 8> kStatusCellLefts{270, 767, 1264, 1761, 2258, 2755, 3252, 3750};

// A panel title: large, left, in window text.
const LabelLook kTitle{std::nullopt, std::nullopt, Border::None, Qt::AlignLeft, FontChoice::Sans18};

// The fill stays at its default: paintEvent draws the seven frames with no brush and reads a fill
// colour from MIDILED alone.
ShapeFigure frame(QRect box)
{
    return {box, {}};
}

// The ends of the range are passed on in the order given, and `first` may be the larger: MIDICH
// runs from 15 to 0, the data bars from 0 to 127.
ScrollBar *makeScrollBar(QWidget *parent, const QString &name, Qt::Orientation orientation,
                         int first, int last, QRect box)
{
    auto *bar = new ScrollBar(orientation, first, last, parent);
    bar->setObjectName(name);
    bar->setGeometry(box);
    return bar;
}

} // namespace

// The constructor calls this before nameControls and connectHandlers, which use the control
// pointers set here. Each area is placed by absolute twips with no layout manager, so a control
// that moves or grows pushes nothing aside: its neighbours and its frame in buildFrames have to be
// adjusted by hand.
void ZEMBRITA::buildControls()
{
    setWindowTitle(QStringLiteral("Velbrin"));
    // Read straight from the compiled-in XPM: an icon read from a file makes Qt load every
    // image format plugin to find its reader, which held up the first frame.
    setWindowIcon(QIcon(QPixmap(velbrin_icon)));
    // Fixed because the positions are. At 15 twips to the pixel the frames end at 11235 by 7785
    // twips, that is 749 by 519 pixels, so they fit with a margin of 7 and 8 pixels.
    setFixedSize(756, 527);
    // Set before any control is made, so every control takes it from the window.
    setPalette(lightWindowPalette());
    applyBackground(this, kWindowGrey);
    setFont(controlFont(FontChoice::Default));

    buildFrames();
    buildBitRows();
    buildStatusPanel();
    buildData1Panel();
    buildData2Panel();
    buildLogArea();
    buildComposerLists();
    buildDestinationControl();
    buildSourceControl();
    buildSysExStrip();
    buildFileStrip();
    // The exit box holds one button.
    Command6 = makeButton(this, "Command6", "Exit", twipsBox(10410, 7110, 705, 585));
    buildHiddenControls();
    // Last, because it links the controls made by the steps above, among them the destination and
    // source boxes, and gives Status the focus.
    orderFocusByScreen();
}

void ZEMBRITA::orderFocusByScreen()
{
    // Focus starts on the event types, with "Test" next. From there it follows the screen:
    // down the log's frame, row by row, through the SysEx and file strips to "Exit", then the
    // byte panels' scroll bars from the top, and the log.
    std::vector<QWidget *> tabOrder{TestButton, Command5,   destinationBox, sourceBox,
                                    Controller, Instrument, Panic};
    // The eleven System Exclusive boxes come between their button and "Import SMF", in index
    // order, which is also left to right on the screen.
    tabOrder.insert(tabOrder.end(), SysTxt.begin(), SysTxt.end());
    tabOrder.insert(tabOrder.end(), {OpenSMF, Command6, MIDICH, DataByte1, DataByte2, List1});
    QWidget *previous = Status;
    for (QWidget *next : tabOrder) {
        // Each call puts `next` right behind `previous`, so the chain has to be linked from its
        // front: Status to TestButton, then TestButton to Command5, and so on. Linking the pairs
        // in another order can pull apart those already joined.
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
    // The window is not shown yet; Qt remembers Status as its focus widget and gives it the
    // keyboard once the window becomes active.
    Status->setFocus();
}

// Fills in plain records, not widgets: paintEvent draws them on the window's own surface, beneath
// the child controls. The left column is 6435 wide with gaps of 105 between frames. In the right
// column the bottom two share one row: 3585, a gap of 75 and 945 add up to the 4605 of the frames
// above.
void ZEMBRITA::buildFrames()
{
    Shape7 = frame(twipsBox(120, 120, 6435, 2505));
    Shape2 = frame(twipsBox(120, 2730, 6435, 2445));
    Shape3 = frame(twipsBox(120, 5280, 6435, 2505));
    Shape4 = frame(twipsBox(6630, 120, 4605, 6075));
    Shape5 = frame(twipsBox(6630, 6270, 4605, 675));
    Shape1 = frame(twipsBox(6630, 7020, 3585, 765));
    Shape6 = frame(twipsBox(10290, 7020, 945, 765));
    // Stands in the gap between "Test", which ends at 8685, and "Empty List", which starts at
    // 9240. paintEvent draws a circle from the shorter side less one pixel: 135 by 165 twips is 9
    // by 11 pixels, so the circle is 8 wide.
    MIDILED = {twipsBox(8910, 4890, 135, 165), kLedOut};
}

// Bit labels and bit cells of the three byte panels, white for the high nibble and grey for
// the low.
void ZEMBRITA::buildBitRows()
{
    // Indexes 0 to 7 of each array; Label1 and ValLab hold other controls behind them.
    const std::array<QLabel **, 3> labelRows{Label1.data(), Label2.data(), Label3.data()};
    // Pointers to the first slot, because arrays of 11 and 8 labels are different types and could
    // not share one table.
    const std::array<QLabel **, 3> cellRows{ValLab.data(), ValLab2.data(), ValLab3.data()};
    const std::array<const char *, 3> labelNames{"Label1", "Label2", "Label3"};
    const std::array<const char *, 3> cellNames{"ValLab", "ValLab2", "ValLab3"};
    // In each panel the cells start 330 twips below the labels, as with 1170 and 1500, but the
    // panels themselves are not evenly spaced: 2610 lies between the first two and 2580 between
    // the last two.
    const std::array<int, 3> labelTops{1170, 3780, 6360};
    const std::array<int, 3> cellTops{1500, 4110, 6690};
    for (std::size_t panel = 0; panel < 3; ++panel) {
        // Eight is the full length of Label2, Label3, ValLab2 and ValLab3, and in Label1 and
        // ValLab the slots from 8 on belong to legends and titles, so this bound must not grow.
        for (std::size_t i = 0; i < 8; ++i) {
            const QColor back = i < 4 ? kWhite : kWindowGrey;
            const LabelLook labelLook{back, std::nullopt, Border::Sunken, Qt::AlignHCenter};
            const LabelLook cellLook{back, std::nullopt, Border::Sunken, Qt::AlignHCenter,
                                     FontChoice::Sans13_5};
            // At i = 4 a status cell starts at 2258 under a label at 2265; in the two data panels
            // both start at 2265.
            const int cellLeft = panel == 0 ? kStatusCellLefts[i] : kBitLefts[i];
            const int index = static_cast<int>(i);
            // All 24 labels start with the same caption; until it is replaced, only the object
            // name, made from the array's name and the index, tells them apart.
            labelRows[panel][i] =
                makeLabel(this, indexed(labelNames[panel], index), "Bit 1",
                          twipsBox(kBitLefts[i], labelTops[panel], 495, 225), labelLook);
            cellRows[panel][i] = makeLabel(this, indexed(cellNames[panel], index), "",
                                           twipsBox(cellLeft, cellTops[panel], 495, 375), cellLook);
        }
    }
}

void ZEMBRITA::buildStatusPanel()
{
    Picture1 = makePicture(this, "Picture1", twipsBox(270, 270, 3965, 885));
    // The picture reaches to 4235 and this legend starts at 4170. Made after the picture, the
    // legend stacks above it and stays readable where they overlap.
    Label1[8] = makeLabel(this, "Label1(8)", "+5V", twipsBox(4170, 600, 495, 225),
                          legend(Qt::AlignHCenter));
    Label1[9] =
        makeLabel(this, "Label1(9)", "0V", twipsBox(4170, 990, 495, 225), legend(Qt::AlignHCenter));
    Status = makeList(this, new StringListBoxModel, "Status", twipsBox(4710, 510, 1335, 1425));
    Status->setTypeAhead(true);
    // With the bar off, nothing shows that entries lie beyond the box's height; the keyboard still
    // reaches them.
    Status->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Label1[32] =
        makeLabel(this, "Label1(32)", "Ch.", twipsBox(6120, 510, 345, 225), legend(Qt::AlignLeft));
    // Sixteen values, the range of the four channel bits in a MIDI status byte, with the larger
    // end given first.
    MIDICH = makeScrollBar(this, "MIDICH", Qt::Vertical, 15, 0, twipsBox(6120, 795, 255, 1155));
    LabCh = makeLabel(this, "LabCh", "", twipsBox(6090, 1980, 315, 285), valueBox(kWhite));
    // The status panel's value boxes start blank, where those of the data panels start at "0".
    TxtDecimal1 = makeLabel(this, "TxtDecimal1", "", twipsBox(5040, 2010, 705, 450),
                            valueBox(kGreen, FontChoice::Sans18));
    LabEx[0] = makeLabel(this, "LabEx(0)", "", twipsBox(1470, 2070, 705, 450),
                         valueBox(kGreen, FontChoice::Sans18));
    LabEx[1] = makeLabel(this, "LabEx(1)", "", twipsBox(2250, 2070, 705, 450),
                         valueBox(kGreen, FontChoice::Sans18));
    // A title, although the first eight entries of ValLab are bit cells; 9 and 10 are the titles
    // of the data panels. A loop over the bits must stop before it.
    ValLab[8] = makeLabel(this, "ValLab(8)", "Status", twipsBox(240, 2100, 1185, 435), kTitle);
    Label1[19] =
        makeLabel(this, "Label1(19)", "Byte 1", twipsBox(3270, 2250, 975, 225), framedLegend());
}

void ZEMBRITA::buildData1Panel()
{
    Picture2 = makePicture(this, "Picture2", twipsBox(270, 2880, 3965, 885));
    // The indexes do not follow the position: "+5V" is 8, 11 and 21 from the top panel down, and
    // "0V" is 9, 10 and 20.
    Label1[11] = makeLabel(this, "Label1(11)", "+5V", twipsBox(4170, 3240, 495, 225),
                           legend(Qt::AlignHCenter));
    Label1[10] = makeLabel(this, "Label1(10)", "0V", twipsBox(4170, 3600, 495, 225),
                           legend(Qt::AlignHCenter));
    // A MIDI data byte has seven bits, hence 0 to 127. The legends at both ends of the bar are
    // fixed text, so a change of range has to be made there too.
    DataByte1 =
        makeScrollBar(this, "DataByte1", Qt::Horizontal, 0, 127, twipsBox(4740, 4170, 1440, 255));
    DataByte1->setKeyPageStep(kDataBytePageKeys);
    Label1[13] = makeLabel(this, "Label1(13)", "0", twipsBox(4620, 4500, 315, 225),
                           legend(Qt::AlignHCenter));
    Label1[16] = makeLabel(this, "Label1(16)", "127", twipsBox(5970, 4500, 315, 225),
                           legend(Qt::AlignHCenter));
    TxtDecimal2 = makeLabel(this, "TxtDecimal2", "0", twipsBox(5160, 4590, 705, 450),
                            valueBox(kYellow, FontChoice::Sans18));
    LabEx2[0] = makeLabel(this, "LabEx2(0)", "0", twipsBox(1500, 4620, 705, 450),
                          valueBox(kYellow, FontChoice::Sans18));
    LabEx2[1] = makeLabel(this, "LabEx2(1)", "0", twipsBox(2280, 4620, 705, 450),
                          valueBox(kYellow, FontChoice::Sans18));
    ValLab[9] = makeLabel(this, "ValLab(9)", "Data 1", twipsBox(240, 4680, 1185, 435), kTitle);
    Label1[22] =
        makeLabel(this, "Label1(22)", "Byte 2", twipsBox(3270, 4830, 975, 225), framedLegend());
}

// Repeats the first data panel lower down, but not by one constant shift: the picture and the bar
// move by 2550 twips, the decimal box by 2610 and the two boxes beside the title by 2595.
void ZEMBRITA::buildData2Panel()
{
    Picture3 = makePicture(this, "Picture3", twipsBox(270, 5430, 3965, 885));
    Label1[21] = makeLabel(this, "Label1(21)", "+5V", twipsBox(4170, 5760, 495, 225),
                           legend(Qt::AlignHCenter));
    Label1[20] = makeLabel(this, "Label1(20)", "0V", twipsBox(4170, 6120, 495, 225),
                           legend(Qt::AlignHCenter));
    DataByte2 =
        makeScrollBar(this, "DataByte2", Qt::Horizontal, 0, 127, twipsBox(4740, 6720, 1440, 255));
    DataByte2->setKeyPageStep(kDataBytePageKeys);
    Label1[12] = makeLabel(this, "Label1(12)", "0", twipsBox(4650, 7050, 255, 225),
                           legend(Qt::AlignHCenter));
    Label1[17] = makeLabel(this, "Label1(17)", "127", twipsBox(6090, 7050, 315, 225),
                           legend(Qt::AlignHCenter));
    TxtDecimal3 = makeLabel(this, "TxtDecimal3", "0", twipsBox(5160, 7200, 705, 450),
                            valueBox(kYellow, FontChoice::Sans18));
    LabEx3[0] = makeLabel(this, "LabEx3(0)", "0", twipsBox(1500, 7215, 705, 450),
                          valueBox(kYellow, FontChoice::Sans18));
    LabEx3[1] = makeLabel(this, "LabEx3(1)", "0", twipsBox(2280, 7215, 705, 450),
                          valueBox(kYellow, FontChoice::Sans18));
    ValLab[10] = makeLabel(this, "ValLab(10)", "Data 2", twipsBox(240, 7290, 1185, 435), kTitle);
    Label1[23] =
        makeLabel(this, "Label1(23)", "Byte 3", twipsBox(3270, 7440, 975, 225), framedLegend());
}

// The log with its column headings, the whole-message panel, Test, the LED's row and
// "Empty List".
void ZEMBRITA::buildLogArea()
{
    // The headings are labels of their own, not part of List1, so nothing keeps them above the
    // log's columns if either is moved.
    Label5 = makeLabel(this, "Label5", "Event Type", twipsBox(6810, 180, 945, 255),
                       legend(Qt::AlignLeft));
    Label8 =
        makeLabel(this, "Label8", "Status", twipsBox(8280, 180, 645, 255), legend(Qt::AlignLeft));
    Label1[30] = makeLabel(this, "Label1(30)", "Data 1", twipsBox(8970, 180, 495, 225),
                           legend(Qt::AlignHCenter));
    Label1[31] = makeLabel(this, "Label1(31)", "Data 2", twipsBox(9690, 180, 495, 225),
                           legend(Qt::AlignHCenter));
    Label1[33] = makeLabel(this, "Label1(33)", "Channel", twipsBox(10230, 180, 645, 225),
                           legend(Qt::AlignHCenter));
    // Kept in a member as well as handed to List1, so that the window can reach the log's lines
    // through the model's own type.
    m_logModel = new LogListModel;
    List1 = makeList(this, m_logModel, "List1", twipsBox(6810, 420, 4305, 2955));
    List1->setToolTip(QStringLiteral("Right Click Edit Data"));
    Picture4 = makePicture(this, "Picture4", twipsBox(6810, 3420, 2970, 615));
    Label1[29] = makeLabel(this, "Label1(29)", "hex", twipsBox(9840, 3810, 315, 225),
                           legend(Qt::AlignHCenter));
    // Index 1 is the hexadecimal total and index 0 the decimal one, as the legends beside them
    // say.
    LabTotal[1] =
        makeLabel(this, "LabTotal(1)", "", twipsBox(10200, 3780, 885, 255), valueBox(kWhite));
    // A fixed-pitch face gives every digit the same width, so the digits keep their places above
    // the byte legends whatever the value.
    LabBinary =
        makeLabel(this, "LabBinary", "", twipsBox(6810, 4080, 2985, 255),
                  {kWhite, std::nullopt, Border::Sunken, Qt::AlignLeft, FontChoice::Mono9_75});
    Label1[28] = makeLabel(this, "Label1(28)", "dec", twipsBox(9870, 4110, 315, 225),
                           legend(Qt::AlignHCenter));
    LabTotal[0] =
        makeLabel(this, "LabTotal(0)", "", twipsBox(10200, 4080, 885, 255), valueBox(kWhite));
    // The legends run from Byte 3 on the left to Byte 1, the status, on the right, the reverse of
    // the order in which a MIDI message is sent.
    Label1[14] =
        makeLabel(this, "Label1(14)", "Byte 3", twipsBox(6810, 4380, 975, 225), framedLegend());
    Label1[15] =
        makeLabel(this, "Label1(15)", "Byte 2", twipsBox(7800, 4380, 975, 225), framedLegend());
    Label1[18] =
        makeLabel(this, "Label1(18)", "Byte 1", twipsBox(8790, 4380, 975, 225), framedLegend());
    Label1[24] =
        makeLabel(this, "Label1(24)", "Long", twipsBox(10200, 4410, 885, 225), framedLegend());
    // This row ends at 5145 and the controller list starts at 5490; the 345 twips between them are
    // the strip that the destination and source boxes share.
    TestButton = makeButton(this, "TestButton", "Test", twipsBox(6840, 4770, 1845, 375));
    Command5 = makeButton(this, "Command5", "Empty List", twipsBox(9240, 4770, 1875, 375));
}

// The two one-row name lists with their legends.
void ZEMBRITA::buildComposerLists()
{
    Label4 = makeLabel(this, "Label4", "Controller Type", twipsBox(6720, 5490, 1095, 255),
                       legend(Qt::AlignLeft));
    Controller =
        makeList(this, new StringListBoxModel, "Controller", twipsBox(7830, 5490, 3315, 255));
    Label6 = makeLabel(this, "Label6", "Instrument", twipsBox(6720, 5850, 1095, 255),
                       legend(Qt::AlignLeft));
    Instrument =
        makeList(this, new StringListBoxModel, "Instrument", twipsBox(7830, 5850, 3315, 255));
    // Each list is 255 twips high and shows one entry at a time, so the bar stays on and typing
    // can jump to a name.
    for (ListBox *oneRow : {Controller, Instrument}) {
        oneRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        oneRow->setTypeAhead(true);
    }
}

void ZEMBRITA::buildSysExStrip()
{
    Panic = makeButton(this, "Panic", "Sysex", twipsBox(6720, 6360, 675, 495));
    for (int i = 0; i < 11; ++i) {
        // Boxes 330 wide at steps of 339 leave 9 between them. The last, at i = 10, starts at
        // 10830 and ends at 11160, just inside the frame's right edge at 11235; a twelfth would
        // not fit.
        SysTxt[static_cast<std::size_t>(i)] =
            makeTextBox(this, indexed("SysTxt", i), twipsBox(7440 + 339 * i, 6450, 330, 330), 2);
    }
}

void ZEMBRITA::buildFileStrip()
{
    OpenSMF = makeButton(this, "OpenSMF", "Import SMF", twipsBox(6720, 7110, 1065, 585));
    Label1[25] = makeLabel(this, "Label1(25)", "Format:", twipsBox(7860, 7170, 555, 225),
                           legend(Qt::AlignLeft));
    // Format, TPQN and track count stay empty until an import fills them.
    SmfFormat = makeLabel(this, "SmfFormat", "", twipsBox(8520, 7140, 495, 285), valueBox(kWhite));
    Label1[26] = makeLabel(this, "Label1(26)", "TPQN:", twipsBox(7860, 7470, 555, 225),
                           legend(Qt::AlignLeft));
    TPQNLab = makeLabel(this, "TPQNLab", "", twipsBox(8520, 7440, 495, 285), valueBox(kWhite));
    Label1[27] = makeLabel(this, "Label1(27)", "Tracks", twipsBox(9060, 7170, 555, 225),
                           legend(Qt::AlignLeft));
    TraxLab = makeLabel(this, "TraxLab", "", twipsBox(9630, 7140, 495, 285), valueBox(kWhite));
}

// Controls that exist but never show, and the LED's timer.
void ZEMBRITA::buildHiddenControls()
{
    // These three lie at 11430, beyond the frames' right edge at 11235, and their captions are
    // never seen. They still have to exist, since connectHandlers connects their clicks.
    Command1 = makeButton(this, "Command1", "Command1", twipsBox(11430, 2190, 1215, 555));
    Command2 = makeButton(this, "Command2", "Command1", twipsBox(11430, 2760, 1215, 555));
    Command3 = makeButton(this, "Command3", "Command1", twipsBox(11430, 3300, 1215, 555));
    // This place in the file strip is only where the editor waits while hidden; in use it stands
    // over a log entry. Made after List1, it stacks above the list as a later sibling.
    txtEdit = makeTextBox(this, "txtEdit", twipsBox(9630, 7470, 405, 285), 3);
    txtEdit->setFont(controlFont(FontChoice::Sans8_25));
    TextTotal = makeLabel(this, "TextTotal", "", twipsBox(6690, 7830, 1905, 345),
                          {kWhite, std::nullopt, Border::Sunken, Qt::AlignRight});
    // Children not hidden explicitly would appear together with the window. The list's type is
    // spelled out because buttons, a line edit and a label have no common type to deduce.
    for (QWidget *hidden :
         std::initializer_list<QWidget *>{Command1, Command2, Command3, txtEdit, TextTotal}) {
        hidden->hide();
    }
    // Only prepared here, not started. It is not single-shot, so once started for the LED it fires
    // every 500 milliseconds until it is stopped.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(500);
}
