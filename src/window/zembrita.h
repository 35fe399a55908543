#pragma once

#include "face/midi_face.h"
#include "log/log_line_extras.h"
#include "log/log_line_store.h"
#include "midi_out/midi_out.h"
#include "model/channel_message.h"
#include "smf/log_save.h"
#include "window/widgets/list_box.h"
#include "window/widgets/picture_box.h"
#include "window/widgets/scroll_bar.h"
#include "window/widgets/shape_figure.h"
#include "window/widgets/state_combo_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class LogListModel;
class SysExWindow;
class MonitorWindow;
class RoundTripWindow;
class QSocketNotifier;
namespace velbrin {
struct SmfImport;
}

// Opens the MIDI output at start-up; a test hands in its own.
using PortOpener = std::function<velbrin::MidiResult(velbrin::MidiOutPort &)>;

// The program's one window: every control, the composer's state, and the handlers of its
// events. The handlers read their controls, call the Qt-free core and write the results back.
class ZEMBRITA : public QWidget
{
    Q_OBJECT
public:
    explicit ZEMBRITA(PortOpener openPort = {}, QWidget *parent = nullptr);
    ~ZEMBRITA() override;

    // Start-up: runs once, before the window is first shown.
    void Form_Load();

    // --- Controls, by their names; arrays keep their indexes. ---
    std::array<QLabel *, 34> Label1{};
    std::array<QLabel *, 8> Label2{};
    std::array<QLabel *, 8> Label3{};
    std::array<QLabel *, 11> ValLab{};
    std::array<QLabel *, 8> ValLab2{};
    std::array<QLabel *, 8> ValLab3{};
    std::array<QLabel *, 2> LabEx{};
    std::array<QLabel *, 2> LabEx2{};
    std::array<QLabel *, 2> LabEx3{};
    std::array<QLabel *, 2> LabTotal{};
    std::array<QLineEdit *, 11> SysTxt{};
    PictureBox *Picture1 = nullptr;
    PictureBox *Picture2 = nullptr;
    PictureBox *Picture3 = nullptr;
    PictureBox *Picture4 = nullptr;
    ListBox *Status = nullptr;
    ListBox *List1 = nullptr;
    ListBox *Controller = nullptr;
    ListBox *Instrument = nullptr;
    ScrollBar *MIDICH = nullptr;
    ScrollBar *DataByte1 = nullptr;
    ScrollBar *DataByte2 = nullptr;
    QLabel *LabCh = nullptr;
    QLabel *TxtDecimal1 = nullptr;
    QLabel *TxtDecimal2 = nullptr;
    QLabel *TxtDecimal3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *LabBinary = nullptr;
    QLabel *SmfFormat = nullptr;
    QLabel *TPQNLab = nullptr;
    QLabel *TraxLab = nullptr;
    QLabel *TextTotal = nullptr;
    QPushButton *TestButton = nullptr;
    QPushButton *Command5 = nullptr; // "Empty List"
    QPushButton *Panic = nullptr;    // "Sysex"
    QPushButton *OpenSMF = nullptr;  // "Import SMF"
    QPushButton *Command6 = nullptr; // "Exit"
    // Hidden; their click handlers are the byte panels' redraw routines.
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QLineEdit *txtEdit = nullptr;
    QTimer *Timer1 = nullptr;
    // Where the messages go: the destinations of the MIDI mapper, the current one with its
    // state. Not one of the designed controls; it sits in the blank space under "Test".
    StateComboBox *destinationBox = nullptr;
    // Where received messages come from: the sources of the MIDI mapper. Not one of the
    // designed controls; it sits in the blank strip under "Test". Its tooltip counts the
    // messages left out of the log, and those lost, since the last "Empty List".
    StateComboBox *sourceBox = nullptr;
    // Takes the received messages into the log, once a frame while they come; with them, both
    // lists follow the MIDI side.
    QTimer *receiveTimer = nullptr;
    ShapeFigure Shape1, Shape2, Shape3, Shape4, Shape5, Shape6, Shape7;
    ShapeFigure MIDILED;

    // --- Window fields, read-only from outside. ---
    qint16 statusByte() const { return StatusByte; }
    qint32 packedMessage() const { return PackedMessage; }
    const velbrin::MidiOutPort &midiOutPort() const { return MidiOutPort; }
    const std::vector<std::string> &logFields() const { return LogFields; }
    bool editorOpen() const { return m_editor.EditorOpen; }
    qint32 editIndex() const { return m_editor.EditIndex; }
    qint16 editField() const { return m_editor.EditField; }

    // --- Routines the handlers call directly. ---
    void CaricaStrumenti();
    void CaricaController();
    // The redraw routines of the three byte panels and of the whole-message panel.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void VisualizzaTotale();
    // Replaces the log and the three captions with what the file holds, or says why not.
    void importFile(const QString &path);
    // Shows the monitor, made the first time.
    void openMonitor();
    MonitorWindow *monitorWindow() const { return m_monitor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // --- Composer. ---
    // What the first data byte names for the status shown (a note, a controller, a program), in
    // its caption's tooltip.
    void showDataOneMeaning();
    void Status_Click();
    void MIDICH_Change();
    void MIDICH_Scroll();
    void DataByte1_Change();
    void DataByte1_Scroll();
    void DataByte2_Change();
    void DataByte2_Scroll();
    void Controller_Click();
    void Instrument_Click();

    // --- Sending and the LED. ---
    void TestButton_Click();
    void Timer1_Timer();
    // Packs the message into PackedMessage, sends it and shows it in the whole-message
    // panel; "Test" and loading a log entry both end here. False when a round trip running
    // kept it back, as the user has been told.
    bool sendAndShow(int status, int data1, int data2);
    // Tells the user that nothing went out when `result` says a round trip is running, and
    // says so; false for any other result.
    bool saidRefused(velbrin::MidiResult result);
    // Shows `packed` in TextTotal and the whole-message panel.
    void showTotal(qint32 packed);
    // Lights the LED for half a second: a message went out.
    void lightLed(const QColor &color);
    void setLedColor(const QColor &color);
    // The LED's fill when it is out, as the window opens; lit for a message sent, and for
    // one received.
    static const QColor kLedOut;
    static const QColor kLedLit;
    static const QColor kLedReceived;

    // --- All notes off. ---
    void buildPanicMenu();
    // The menu of "Test" and of the LED, at `globalPos`; the Test button's also offers the
    // round trip.
    void showPanicMenu(const QPoint &globalPos, bool withRoundTrip = false);
    // Silences every channel of the destination, logging nothing.
    void allNotesOff();
    // "Round trip…": opens the round trip's window, or raises it.
    void openRoundTrip();

    // --- Message log. ---
    void List1_Click();
    void List1_KeyDown(int KeyCode, int Shift);
    void Command5_Click(); // "Empty List"
    // Copies the selected line, or all, as text; with Ctrl+C and Ctrl+Shift+C.
    void copyLog(bool all);
    // The log's menu: copying, saving, and which system messages it takes.
    void buildLogMenu();
    void showLogMenu(const QPoint &globalPos);
    void saveLogAsText();
    void saveLogAsMidiFile();
    // Asks where to save, under `title`, for files of `filter` ending in `suffix`; empty when
    // the user cancels.
    QString askSavePath(const QString &title, const QString &filter, const QString &suffix);
    // Saves the log to `path` with `save` on a thread of its own, showing its progress; tells
    // the user why it could not, or that the file is complete once they have waited for it.
    velbrin::LogSaved saveLogFile(const QString &path, velbrin::LogSaver save);
    // Tells the MIDI side which system messages the log takes, as the menu's two choices say.
    void applySystemLogging();
    // Replaces every entry of the log by `lines` in one step, `bytes` going with some of them.
    void replaceLog(velbrin::LogLineStore lines, std::vector<velbrin::IndexedBytes> bytes);
    // Brings the composer and the byte panels to `message`, as loading an entry back does.
    void loadComposer(const velbrin::ChannelMessage &message);

    // --- Receiving. ---
    void buildSourceControl();
    // The user chose the source at `index` of the control.
    void chooseSource(int index);
    // Appends what arrived since the last tick to the log in one step, shows the latest
    // message and blinks the LED green; keeps the destination and source lists up to date.
    void takeReceived();
    // After a quiet while, stops the receive timer until the face's descriptor says that
    // something came or changed: a window with nothing arriving costs nothing.
    void sleepWhenQuiet(bool arrived);
    // Watches a copy of the face's arrival descriptor; false when there is none.
    bool watchArrivals();
    // Shows a received message in the composer and the panels; nothing is sent.
    void showReceived(const velbrin::ChannelMessage &message);
    // Appends the lines of `arrivals` to the log, each with its arrival time and the bytes of
    // a system message, blinks the LED green and shows the last channel message.
    void logReceived(std::vector<velbrin::ReceivedMessage> &arrivals);
    // The per-line tooltips of received system messages.
    // The tooltip of log line `row`: what its message means, and the bytes kept with it; empty
    // for a line that holds no message.
    QString logLineTip(int row) const;
    void buildReceivedLog();
    // Sends the bytes kept with log line `index` again and shows a short System Exclusive
    // message in the Sysex boxes; false when the line has none.
    bool sendLineBytes(int index);
    bool selectedLineHasBytes() const;
    // What the last `count` lines of the log keep beside their text, to be given back to the
    // same lines appended again after an import.
    struct ReceivedExtra
    {
        std::optional<std::int64_t> arrival;
        velbrin::LineBytes bytes;
    };
    std::vector<ReceivedExtra> extrasOfLastLines(qsizetype count) const;
    void restoreExtrasOfLastLines(std::vector<ReceivedExtra> extras);
    void refreshSourceList();
    // The source's tooltip: what it is for, the source that went, what the log left out.
    void showSourceToolTip();
    // Says in the tooltips how many received messages the log left out, and how many were
    // lost, since the last "Empty List".
    void showLeftOut();
    // A channel message received while the in-place editor is open waits for it to close,
    // and is then shown; false when the editor is closed and the caller shows it.
    bool holdForEditor(const velbrin::ChannelMessage &message);

    // --- Editing a data value in place. ---
    void List1_MouseDown(int Button, int Shift, float X, float Y);
    void ShowCellEditor(bool show);
    bool openCellEditor();
    void closeCellEditor();
    void txtEdit_Change();
    void txtEdit_KeyPress(int &KeyAscii);
    void txtEdit_LostFocus();

    // --- MIDI file import. ---
    void OpenSMF_Click(); // "Import SMF"
    // Puts the file's lines into the log and its header into the captions; the lines
    // `received` while it was read follow them.
    void showImport(velbrin::SmfImport &import, QStringList received);

    // --- System Exclusive. ---
    void Panic_Click(); // "Sysex"
    void SendSysEx();

    // --- Where the messages go. ---
    // Opens the MIDI side with the destination the user chose last time, held until the
    // window's first frame is out (or, for a window never drawn, a few seconds); the start-up
    // choice follows on the mapper's own thread.
    static velbrin::MidiResult openDefaultOutput(velbrin::MidiOutPort &port);
    // Lets the MIDI side begin: loading the synthesizer and scanning the ports while the first
    // frame is drawn would hold it up on a machine with few cores.
    void releaseMapper();
    // The user chose the destination at `index` of the control.
    void chooseDestination(int index);
    // Asks for a SoundFont file and gives it to the built-in synthesizer, remembered for the
    // next start.
    void chooseSoundFont();
    // Brings the control up to date with the MIDI side when something changed; reports a
    // start-up that found no destination at all, once, over the state it leaves.
    void refreshDestinationList();
    // The destinations, choice and state in the control, unless nothing changed or the user
    // has the list open.
    void showDestinationList();
    void buildDestinationControl();

    // --- Shutdown. ---
    void Form_Unload();
    void Command6_Click(); // "Exit"

    // --- Building the window, one area at a time. ---
    void buildControls();
    void buildFrames();
    void buildBitRows();
    void buildStatusPanel();
    void buildData1Panel();
    void buildData2Panel();
    void buildLogArea();
    void buildComposerLists();
    void buildSysExStrip();
    void buildFileStrip();
    void buildHiddenControls();
    // Tab moves through the controls as they stand on the screen; the focus starts on Status.
    void orderFocusByScreen();
    // Names every control for assistive technology.
    void nameControls();
    // The controls the user sets, and those that show the message and the file.
    void nameInputs();
    void nameReadouts();
    void connectHandlers();
    // The log menu's entry and the shortcut that open the monitor.
    void buildMonitorAction();

    qint16 StatusByte = 0;
    qint32 PackedMessage = 0;
    velbrin::MidiOutPort MidiOutPort;
    std::vector<std::string> LogFields;

    // --- State by concern: each struct is written by the files its comment names. ---
    // The in-place editor of a data value (editor_ui.cpp); the others ask editorOpen().
    struct CellEditor
    {
        bool EditorOpen = false;
        qint32 EditIndex = -1;
        qint16 EditField = 0;
        // The latest channel message received while the editor is open, shown once it closes.
        std::optional<velbrin::ChannelMessage> receivedMeanwhile;
    };
    // A file being chosen or imported (import_ui.cpp, and received_log_ui.cpp keeps the lines
    // received meanwhile), the log being saved (log_export_ui.cpp): what arrives waits for it.
    struct FileWork
    {
        bool importing = false;
        QStringList receivedDuringImport; // the log lines received meanwhile, in arrival order
        bool savingLog = false;           // a save reads the log on its own thread: arrivals wait
    };
    // What arrives, and the receive timer's sleep (receive_ui.cpp).
    struct Arrivals
    {
        std::vector<velbrin::ReceivedMessage> waiting; // arrivals not yet logged
        // The counts since "Empty List" the tooltips tell; none until they were first looked at.
        std::optional<velbrin::ReceiveCounts> countsShown;
        int quietTicks = 0;                  // receive ticks in a row that took nothing
        QSocketNotifier *notifier = nullptr; // on a copy of the face's descriptor
        int descriptor = -1;                 // that copy, the window's own
    };
    // What the destination control has told of the MIDI side (destination_ui.cpp).
    struct DestinationWatch
    {
        bool startupReported = false;
    };
    CellEditor m_editor;
    FileWork m_fileWork;
    Arrivals m_arrivals;
    DestinationWatch m_destinationWatch;

    // The window's one face onto the MIDI side; after MidiOutPort, which it answers on.
    velbrin::MidiFace m_face{MidiOutPort};
    PortOpener m_openPort;
    QAction *m_allNotesOff = nullptr;
    QAction *m_roundTrip = nullptr;
    RoundTripWindow *m_roundTripWindow = nullptr;
    QAction *m_logSystem = nullptr;   // "log system messages"
    QAction *m_logClock = nullptr;    // "log clock and active sensing"
    QAction *m_importSysEx = nullptr; // "import System Exclusive": Import SMF lists a file's SysEx
    bool m_firstFramePainted = false;
    bool m_settingsUnwritable = false; // the tooltips say the choices are not remembered
    LogListModel *m_logModel = nullptr;
    bool m_ended = false;

public:
    // --- The System Exclusive window (sysex_window/sysex_window_ui.cpp). ---
    // The window, made on first use and shown, raised and active.
    SysExWindow &showSysExWindow();
    // Opens `path` in the System Exclusive window once the event loop runs.
    void openInSysExWindow(const QString &path);
    // The menu of the "Sysex" button, at `globalPos`.
    void showSysExMenu(const QPoint &globalPos);

private:
    void buildSysExWindowAction();
    // Whether log line `row` holds a whole System Exclusive message.
    bool lineHasWholeSysEx(int row) const;
    void openLineInSysExWindow(int row);
    SysExWindow *m_sysexWindow = nullptr;
    QAction *m_openSysExWindow = nullptr; // "System Exclusive window", with its shortcut
    QAction *m_openMonitor = nullptr;
    MonitorWindow *m_monitor = nullptr; // made when first opened; a window of its own
};
