/*
 * Keeps System Exclusive messages in `m_list` and mirrors them as rows of a tree, where row i
 * stands for message i. The edit buttons change the list first and hand the resulting row to
 * select(), which makes the rows again; showSelected() then fills the hex text and sets which
 * buttons are enabled. Typing goes the other way, through hexEdited() into the list and its one
 * row. Sending a list and waiting for an answer both run on timers: `m_sending` and `m_answer` say
 * that one is under way, and the send buttons depend on them.
 */
#include "window/sysex_window/sysex_window.h"

#include "face/midi_face.h"
#include "model/midi_status.h"
#include "monitor_core/row_columns.h"
#include "sysex_bench/opened_messages.h"
#include "sysex_bench/paced_send.h"
#include "sysex_bench/sending_end.h"
#include "syx/syx_file.h"
#include "window/notice.h"
#include "window/open_dialog_ui.h"
#include "window/program_settings.h"
#include "window/progress_dialog.h"
#include "window/wall_clock.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// The values are the tree's column indices, so their order has to match the header labels in
// buildListAndText() and the strings in rowItem(). kColumnCount stays last: with the columns
// numbered 0 to 4 it is 5.
enum Column
{
    kNumberColumn,
    kLengthColumn,
    kManufacturerColumn,
    kWhatColumn,
    kArrivedColumn,
    kColumnCount,
};

// Where the two pauses are kept in the program's settings. Under a changed key, a value stored
// before would no longer be found.
const QString kPauseKey = QStringLiteral("sysexWindow/pauseMs");
const QString kQuietPauseKey = QStringLiteral("sysexWindow/quietPauseMs");
// How often a wait for an answer looks whether it is over.
constexpr int kAnswerLookMs = 20;
// The sending's progress bar counts in thousandths.
constexpr int kProgressSteps = 1000;
// How often the window looks how the list going out stands.
constexpr int kSendingLookMs = 20;
// One minute, the upper end of both pause boxes.
constexpr int kLongestPauseMs = 60'000;
// Problems of an opened file listed in the window; the rest are counted.
constexpr std::size_t kListedProblems = 20;

// The accessible name is the caption without its ellipsis: "Save all…" is named "Save all".
// `parent` owns the button.
QPushButton *namedButton(const QString &words, QWidget *parent)
{
    auto *button = new QPushButton(words, parent);
    QString name = words;
    name.remove(QChar(u'…'));
    button->setAccessibleName(name);
    return button;
}

// Sends one whole message through the long-message calls.
velbrin::MidiResult writeWhole(velbrin::MidiOutPort &port, std::span<const std::uint8_t> message)
{
    // The header is a local, so it has to be unprepared again before this function returns.
    velbrin::MidiHeader header{};
    // The calls take a writable buffer; the bytes are only read.
    header.lpData = const_cast<std::uint8_t *>(message.data());
    header.dwBufferLength = static_cast<std::uint32_t>(message.size());
    header.dwBytesRecorded = header.dwBufferLength;
    // Without a prepared header there is nothing to send or to unprepare, so the error goes
    // straight back.
    if (const velbrin::MidiResult prepared =
            velbrin::midiOutPrepareHeader(port, &header, velbrin::kMidiHeaderSize);
        prepared != velbrin::kMidiOk) {
        return prepared;
    }
    const velbrin::MidiResult sent =
        velbrin::midiOutLongMsg(port, &header, velbrin::kMidiHeaderSize);
    // Done whether or not the send worked; the caller gets the result of the send.
    velbrin::midiOutUnprepareHeader(port, &header, velbrin::kMidiHeaderSize);
    return sent;
}

} // namespace

// The port and the face are held by reference, so both must outlive the window. The closing
// showSelected() sets the buttons for an empty list: New and Open can be used, while Duplicate,
// Save all and Send all are off.
SysExWindow::SysExWindow(velbrin::MidiOutPort &port, velbrin::MidiFace &face, QWidget *parent)
    : QWidget(parent, Qt::Window), m_port(port), m_face(face)
{
    setWindowTitle(QStringLiteral("System Exclusive"));
    setAccessibleName(QStringLiteral("System Exclusive"));
    buildControls();
    showSelected();
}

// The order matters: layOutControls() and connectControls() use the pointers that the four build
// steps fill. Connecting last also means that values set while building, such as the stored
// pauses, are not written back to the settings.
void SysExWindow::buildControls()
{
    buildListAndText();
    buildEditButtons();
    buildSendControls();
    buildAskControls();
    layOutControls();
    connectControls();
}

// The list of messages, the selected one's hex text, and the lines that say what went wrong.
void SysExWindow::buildListAndText()
{
    m_rows = new QTreeWidget(this);
    m_rows->setAccessibleName(QStringLiteral("Messages"));
    m_rows->setColumnCount(kColumnCount);
    m_rows->setHeaderLabels({QStringLiteral("#"), QStringLiteral("Length"),
                             QStringLiteral("Manufacturer"), QStringLiteral("What it is"),
                             QStringLiteral("Arrived")});
    m_rows->setRootIsDecorated(false);
    m_rows->setUniformRowHeights(true);
    // Several rows can be selected for saving and sending, while the edit buttons and the hex text
    // work on the one that current() gives.
    m_rows->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // What it is takes the room; the time of arrival, a fixed width, stays at the right.
    m_rows->header()->setStretchLastSection(false);
    m_rows->header()->setSectionResizeMode(kWhatColumn, QHeaderView::Stretch);
    m_rows->header()->setSectionResizeMode(kArrivedColumn, QHeaderView::ResizeToContents);

    m_hex = new QPlainTextEdit(this);
    m_hex->setAccessibleName(QStringLiteral("Hexadecimal"));
    m_hex->setPlaceholderText(QStringLiteral("F0 … F7"));
    m_fault = new QLabel(this);
    m_fault->setAccessibleName(QStringLiteral("Fault"));
    m_fault->setWordWrap(true);
    m_status = new QLabel(this);
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

// The buttons that edit the list and open or save files.
void SysExWindow::buildEditButtons()
{
    m_new = namedButton(QStringLiteral("New"), this);
    m_duplicate = namedButton(QStringLiteral("Duplicate"), this);
    m_delete = namedButton(QStringLiteral("Delete"), this);
    m_moveUp = namedButton(QStringLiteral("Move up"), this);
    m_moveDown = namedButton(QStringLiteral("Move down"), this);
    m_open = namedButton(QStringLiteral("Open…"), this);
    m_saveAll = namedButton(QStringLiteral("Save all…"), this);
    m_saveSelected = namedButton(QStringLiteral("Save selected…"), this);
    m_sendSelected = namedButton(QStringLiteral("Send selected"), this);
    m_sendAll = namedButton(QStringLiteral("Send all"), this);
}

// Recording, and the pace of sending with its progress.
void SysExWindow::buildSendControls()
{
    m_record = new QCheckBox(QStringLiteral("Record"), this);
    m_record->setAccessibleName(QStringLiteral("Record"));
    m_cablePace = new QCheckBox(QStringLiteral("No faster than a MIDI cable"), this);
    m_cablePace->setAccessibleName(m_cablePace->text());
    // A first setting only: send() asks again for the destination of that moment, as long as the
    // user has not clicked the box.
    m_cablePace->setChecked(velbrin::cablePaceByDefault(m_face.currentDestination()));
    m_pause = new QSpinBox(this);
    m_pause->setAccessibleName(QStringLiteral("Pause between messages"));
    // The range comes before the value: a new spin box ends at 99 and would cut a stored 250 down
    // to that.
    m_pause->setRange(0, kLongestPauseMs);
    m_pause->setSuffix(QStringLiteral(" ms"));
    m_pause->setValue(programSettings().value(kPauseKey, 0).toInt());
    m_pauseLabel = new QLabel(QStringLiteral("Pause between messages:"), this);
    m_pauseLabel->setBuddy(m_pause);
    // Runs from send() to endSending().
    m_sendTimer = new QTimer(this);
    m_sendTimer->setInterval(kSendingLookMs);
    m_progress = new QProgressBar(this);
    m_progress->setAccessibleName(QStringLiteral("Sending"));
    m_progress->hide();
    m_cancel = namedButton(QStringLiteral("Cancel"), this);
    m_cancel->hide();
}

// Asking a device and waiting for its answer.
void SysExWindow::buildAskControls()
{
    m_sendAndWait = namedButton(QStringLiteral("Send and wait for the answer"), this);
    m_quietPause = new QSpinBox(this);
    m_quietPause->setAccessibleName(QStringLiteral("Quiet pause"));
    m_quietPause->setToolTip(
        QStringLiteral(
            "The answer is over once nothing arrived for this long (or after %1 s in all).")
            .arg(velbrin::AnswerWait::kLongestWait.count()));
    // Starts at 1, so that a quiet time of zero cannot be chosen; a stored 0 would become 1 when
    // the value is set below.
    m_quietPause->setRange(1, kLongestPauseMs);
    m_quietPause->setSuffix(QStringLiteral(" ms"));
    m_quietPause->setValue(
        programSettings()
            .value(kQuietPauseKey,
                   static_cast<int>(velbrin::AnswerWait::kDefaultQuietPause.count()))
            .toInt());
    m_quietLabel = new QLabel(QStringLiteral("until quiet for:"), this);
    m_quietLabel->setBuddy(m_quietPause);
    // Started by sendAndWait() and stopped by lookAtAnswer() once the answer is over.
    m_answerTimer = new QTimer(this);
    m_answerTimer->setInterval(kAnswerLookMs);
}

// A stretch pushes what precedes it to the left; in the file row "Record" comes after it and so
// stands at the right. The progress bar and Cancel have their places in the send row but take up
// no room while they are hidden.
void SysExWindow::layOutControls()
{
    auto *editRow = new QHBoxLayout;
    for (QPushButton *button : {m_new, m_duplicate, m_delete, m_moveUp, m_moveDown}) {
        editRow->addWidget(button);
    }
    editRow->addStretch();
    auto *fileRow = new QHBoxLayout;
    for (QPushButton *button : {m_open, m_saveAll, m_saveSelected}) {
        fileRow->addWidget(button);
    }
    fileRow->addStretch();
    fileRow->addWidget(m_record);
    auto *sendRow = new QHBoxLayout;
    for (QPushButton *button : {m_sendSelected, m_sendAll}) {
        sendRow->addWidget(button);
    }
    sendRow->addWidget(m_cablePace);
    sendRow->addWidget(m_pauseLabel);
    sendRow->addWidget(m_pause);
    sendRow->addWidget(m_progress);
    sendRow->addWidget(m_cancel);
    sendRow->addStretch();
    auto *askRow = new QHBoxLayout;
    askRow->addWidget(m_sendAndWait);
    askRow->addWidget(m_quietLabel);
    askRow->addWidget(m_quietPause);
    askRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    // The list and the hex text share the height 3 to 2: of 500 pixels for the two, the list gets
    // about 300.
    layout->addWidget(m_rows, 3);
    layout->addLayout(editRow);
    layout->addWidget(m_hex, 2);
    layout->addWidget(m_fault);
    layout->addLayout(sendRow);
    layout->addLayout(askRow);
    layout->addWidget(m_status);
    resize(720, 520);
}

// The edit buttons follow one path: current() is read while the old rows still stand, the list
// makes the change and returns the row to show, and select() makes the rows again.
void SysExWindow::connectControls()
{
    connect(m_rows, &QTreeWidget::itemSelectionChanged, this, &SysExWindow::showSelected);
    connect(m_hex, &QPlainTextEdit::textChanged, this, &SysExWindow::hexEdited);
    connect(m_new, &QPushButton::clicked, this, [this] { select(m_list.addNew(current())); });
    connect(m_duplicate, &QPushButton::clicked, this,
            [this] { select(m_list.duplicate(current())); });
    connect(m_delete, &QPushButton::clicked, this, [this] { select(m_list.remove(current())); });
    connect(m_moveUp, &QPushButton::clicked, this, [this] { select(m_list.moveUp(current())); });
    connect(m_moveDown, &QPushButton::clicked, this,
            [this] { select(m_list.moveDown(current())); });
    connect(m_open, &QPushButton::clicked, this, &SysExWindow::askOpen);
    connect(m_saveAll, &QPushButton::clicked, this, [this] { askSave(false); });
    connect(m_saveSelected, &QPushButton::clicked, this, [this] { askSave(true); });
    connect(m_sendSelected, &QPushButton::clicked, this, [this] { send(true); });
    connect(m_sendAll, &QPushButton::clicked, this, [this] { send(false); });
    // valueChanged also comes while a number is being typed: entering 250 stores 2, then 25, then
    // 250, and the last one stays.
    connect(m_pause, &QSpinBox::valueChanged, this, &SysExWindow::rememberPacing);
    connect(m_quietPause, &QSpinBox::valueChanged, this,
            [this] { programSettings().setValue(kQuietPauseKey, m_quietPause->value()); });
    connect(m_sendAndWait, &QPushButton::clicked, this, &SysExWindow::sendAndWait);
    connect(m_sendTimer, &QTimer::timeout, this, &SysExWindow::lookAtSending);
    connect(m_cancel, &QPushButton::clicked, this, &SysExWindow::cancelSending);
    // Once the user chose, the choice stands; until then it follows the destination.
    connect(m_cablePace, &QCheckBox::clicked, this, [this] { m_cablePaceChosen = true; });
    connect(m_answerTimer, &QTimer::timeout, this, &SysExWindow::lookAtAnswer);
    connect(m_record, &QCheckBox::toggled, this, &SysExWindow::askWholeMessages);
}

namespace {

// When `message` arrived, as the local time of day; empty for one typed or opened.
QString arrivedText(const velbrin::BenchMessage &message, const WallClock &wall)
{
    return message.arrivalMicros
               ? QString::fromStdString(velbrin::timeOfDayText(wall.at(*message.arrivalMicros)))
               : QString();
}

// The strings stand in the order of Column. The item has no parent yet: the caller has to add it
// to the tree, which then owns it.
QTreeWidgetItem *rowItem(std::size_t index, const velbrin::BenchMessage &message,
                         const WallClock &wall)
{
    const velbrin::BenchRow row = velbrin::benchRow(index, message.bytes);
    return new QTreeWidgetItem({QString::fromStdString(row.number),
                                QString::fromStdString(row.length),
                                QString::fromStdString(row.manufacturer),
                                QString::fromStdString(row.what), arrivedText(message, wall)});
}

} // namespace

// The tree's signals are blocked meanwhile, so showSelected() does not run against rows that are
// half gone. The selection is lost with the old items; select(), the caller, sets it again.
void SysExWindow::showList()
{
    // The rows are made again from the list: a few thousand of them take a moment at most.
    const QSignalBlocker blocker(m_rows);
    m_rows->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(static_cast<qsizetype>(m_list.size()));
    const WallClock wall;
    for (std::size_t i = 0; i < m_list.size(); ++i) {
        items.push_back(rowItem(i, m_list.at(i), wall));
    }
    m_rows->addTopLevelItems(items);
}

// Renews the columns that follow from the bytes; number and time of arrival stay. The item itself
// is kept, so the selection holds and the hex text is not refilled under the user's cursor, as it
// would be through select().
void SysExWindow::showRow(std::size_t index)
{
    QTreeWidgetItem *item = m_rows->topLevelItem(static_cast<int>(index));
    if (item == nullptr) {
        return;
    }
    const velbrin::BenchRow row = velbrin::benchRow(index, m_list.at(index).bytes);
    item->setText(kLengthColumn, QString::fromStdString(row.length));
    item->setText(kManufacturerColumn, QString::fromStdString(row.manufacturer));
    item->setText(kWhatColumn, QString::fromStdString(row.what));
}

// Brings the window up to date after the list gained, lost or moved messages. `row` counts from 0
// and must lie inside the list. Without a row nothing is selected and so no selection signal
// comes; the showSelected() at the end is what empties the hex text then.
void SysExWindow::select(std::optional<std::size_t> row)
{
    showList();
    if (row) {
        QTreeWidgetItem *item = m_rows->topLevelItem(static_cast<int>(*row));
        m_rows->setCurrentItem(item);
        m_rows->scrollToItem(item);
    }
    showSelected();
}

// A row counts when it is both current and selected: a Ctrl+click can deselect a row that the tree
// still holds as its current one. The callers then get no row instead of one that the user sees
// unmarked.
std::optional<std::size_t> SysExWindow::current() const
{
    QTreeWidgetItem *item = m_rows->currentItem();
    if (item == nullptr || !item->isSelected()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(m_rows->indexOfTopLevelItem(item));
}

// selectedItems() promises no order, so the indices are sorted: rows 5 and 2 come back as 2 and 5,
// and are saved and sent in that order.
std::vector<std::size_t> SysExWindow::selectedRows() const
{
    std::vector<std::size_t> rows;
    for (QTreeWidgetItem *item : m_rows->selectedItems()) {
        rows.push_back(static_cast<std::size_t>(m_rows->indexOfTopLevelItem(item)));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Works out the text and the buttons from the current row, the list, `m_sending` and `m_answer`,
// so it has to run again after these change. sendAndWait() makes do with disabling its own button,
// the one that depends on `m_answer`.
void SysExWindow::showSelected()
{
    const std::optional<std::size_t> row = current();
    // setPlainText() emits textChanged, and hexEdited() returns at once while this flag is set.
    // Without it, showing a message would count as editing it.
    m_showing = true;
    m_hex->setPlainText(row ? QString::fromStdString(velbrin::hexText(m_list.at(*row).bytes))
                            : QString());
    m_showing = false;
    m_hex->setEnabled(row.has_value());
    m_fault->clear();
    for (QPushButton *button : {m_duplicate, m_delete, m_moveUp, m_moveDown}) {
        button->setEnabled(row.has_value());
    }
    m_saveSelected->setEnabled(row.has_value());
    m_sendSelected->setEnabled(row.has_value() && !m_sending);
    m_sendAndWait->setEnabled(row.has_value() && !m_answer && !m_sending);
    m_saveAll->setEnabled(!m_list.empty());
    m_sendAll->setEnabled(!m_list.empty() && !m_sending);
}

// Runs on each change of the text, so half-typed bytes pass through here too. edit() returns the
// fault in words, or an empty string once the text was taken, which also clears the fault line.
void SysExWindow::hexEdited()
{
    const std::optional<std::size_t> row = current();
    if (m_showing || !row) {
        return;
    }
    // A fault leaves the message as it last was right; the row shows what would be sent.
    const std::string fault = m_list.edit(*row, m_hex->toPlainText().toStdString());
    m_fault->setText(QString::fromStdString(fault));
    if (fault.empty()) {
        showRow(*row);
    }
}

void SysExWindow::addMessage(std::vector<std::uint8_t> message)
{
    // Built without a time of arrival, so its "Arrived" column stays empty.
    select(m_list.append(velbrin::BenchMessage{std::move(message)}));
}

// Serves recording and a running wait alike. The wait is told before the length is checked, so a
// message that was cut still counts as an arrival although it does not enter the list.
void SysExWindow::received(std::span<const std::uint8_t> kept, std::size_t length,
                           std::int64_t arrivalMicros)
{
    if (!m_record->isChecked() && !m_answer) {
        return;
    }
    if (m_answer) {
        // When it arrived, not when the window took it: a window busy for a moment does not
        // end the wait while the answer's messages wait to be taken.
        m_answer->arrived(velbrin::AnswerWait::Clock::time_point(
            std::chrono::duration_cast<velbrin::AnswerWait::Clock::duration>(
                std::chrono::microseconds(arrivalMicros))));
    }
    // With 1000 of 1500 bytes kept, for example, the status line says so and the list stays as it
    // was.
    if (kept.size() < length) {
        m_status->setText(cutMessageText(kept.size(), length));
        return;
    }
    // The list and the tree grow by one together, which keeps row i and message i the same.
    const std::size_t index =
        m_list.append(velbrin::BenchMessage{{kept.begin(), kept.end()}, arrivalMicros});
    // One row more: a dump of thousands of messages does not make the list again each time.
    m_rows->addTopLevelItem(rowItem(index, m_list.at(index), WallClock()));
    // A selected row stays selected, since the user may be editing it. With none, the new message
    // is selected, and that also enables Save all and Send all after the first arrival.
    if (!current()) {
        select(index);
    }
}

// The full length alone tells the two causes apart. The bound is given in whole MiB of 1,048,576
// bytes: 2,097,152 bytes would read as 2 MiB.
QString SysExWindow::cutMessageText(std::size_t kept, std::size_t length)
{
    constexpr std::size_t kBytesPerMiB = std::size_t{1} << 20;
    if (length > velbrin::kRecordedSysExBytes) {
        return QStringLiteral("A message of %1 bytes arrived, longer than the %2 MiB that a "
                              "recorded message may have: it was cut after %3 bytes and is not "
                              "recorded.")
            .arg(length)
            .arg(velbrin::kRecordedSysExBytes / kBytesPerMiB)
            .arg(kept);
    }
    return QStringLiteral("A message of %1 bytes arrived of which only the first %2 bytes came "
                          "whole, so it is not recorded.")
        .arg(length)
        .arg(kept);
}

// Looks at both wishes each time, so that ending one does not end the other: with "Record"
// switched off during a wait the result is still true. It has to be called after `m_answer` was
// set or reset, not before.
void SysExWindow::askWholeMessages()
{
    m_face.setWholeSysEx(m_record->isChecked() || m_answer.has_value());
}

void SysExWindow::askOpen()
{
    std::string filter = "System Exclusive and MIDI files|*.syx;*.mid;*.midi;*.smf|All files|*";
    const QString path =
        ShowOpenDialog(this, filter, QStringLiteral("Open System Exclusive"), QString());
    if (!path.isEmpty()) {
        openFile(path);
    }
}

void SysExWindow::openFile(const QString &path)
{
    const std::string file = pathBytes(path);
    std::optional<velbrin::OpenedMessages> opened = runWithProgress<velbrin::OpenedMessages>(
        this, QStringLiteral("Opening %1…").arg(path), LateCancel::Drops,
        [file](const velbrin::WorkProgress &progress) {
            return velbrin::openMessages(file, progress);
        });
    // Without a result the list and the status line stay as they were.
    if (!opened) {
        return;
    }
    if (!opened->failure.empty()) {
        m_status->setText(QString::fromStdString(opened->failure));
        showNotice(this, QString::fromStdString(opened->failure));
        return;
    }
    // What lies from this index on is new. With 3 messages in the list and 2 in the file, `before`
    // is 3, the status says 2 opened, and select(3) goes to the first of them.
    const std::size_t before = m_list.size();
    for (velbrin::BenchMessage &message : opened->messages) {
        m_list.append(std::move(message));
    }
    QString status =
        QStringLiteral("%1: %2 messages opened.").arg(path).arg(m_list.size() - before);
    for (std::size_t i = 0; i < opened->problems.size() && i < kListedProblems; ++i) {
        status += QLatin1Char('\n') + QString::fromStdString(opened->problems[i]);
    }
    // Of 25 problems, 20 are listed and the last line says "… and 5 more problems."
    if (opened->problems.size() > kListedProblems) {
        status += QStringLiteral("\n… and %1 more problems.")
                      .arg(opened->problems.size() - kListedProblems);
    }
    m_status->setText(status);
    // A file without messages leaves the selection where it was. Otherwise select() is also what
    // makes rows for the messages appended above.
    select(m_list.size() > before ? std::optional<std::size_t>(before) : current());
}

// The messages are gathered after the dialog has closed, from the list as it is then. The spans
// point into `m_list`, which must not change before saveSyxFile() has returned.
void SysExWindow::askSave(bool selectedOnly)
{
    QFileDialog dialog(this, QStringLiteral("Save System Exclusive"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("System Exclusive (*.syx)"));
    // A name typed without a suffix gets this one: "dump" becomes "dump.syx".
    dialog.setDefaultSuffix(QStringLiteral("syx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = dialog.selectedFiles().constFirst();
    std::vector<std::span<const std::uint8_t>> messages;
    if (selectedOnly) {
        for (const std::size_t row : selectedRows()) {
            messages.emplace_back(m_list.at(row).bytes);
        }
    } else {
        for (const velbrin::BenchMessage &message : m_list.messages()) {
            messages.emplace_back(message.bytes);
        }
    }
    const std::string failure =
        velbrin::saveSyxFile(QFile::encodeName(path).toStdString(), messages);
    const QString said =
        failure.empty()
            ? QStringLiteral("%1 messages saved to %2.").arg(messages.size()).arg(path)
            : QStringLiteral("%1 was not saved: %2").arg(path, QString::fromStdString(failure));
    m_status->setText(said);
    // Success is told in the status line alone; a failure also gets a notice.
    if (!failure.empty()) {
        showNotice(this, said);
    }
}

// Copies the bytes, where askSave() only points into the list, since the sending goes on after
// send() has returned.
std::vector<std::vector<std::uint8_t>> SysExWindow::listToSend(bool selectedOnly) const
{
    std::vector<std::vector<std::uint8_t>> bytes;
    if (selectedOnly) {
        for (const std::size_t row : selectedRows()) {
            bytes.push_back(m_list.at(row).bytes);
        }
    } else {
        for (const velbrin::BenchMessage &message : m_list.messages()) {
            bytes.push_back(message.bytes);
        }
    }
    return bytes;
}

// Starts the sending and returns; lookAtSending() then follows it by timer until endSending(). The
// window enters its sending state only after startSending() agreed, so a refusal leaves nothing to
// undo.
void SysExWindow::send(bool selectedOnly)
{
    if (m_sending) {
        return;
    }
    // The bytes go as they are now: the list may change while they go out.
    std::vector<std::vector<std::uint8_t>> bytes = listToSend(selectedOnly);
    // A single message that is too long stops the whole list before anything goes out.
    if (bytes.empty() || refusedAsTooLong({bytes.begin(), bytes.end()})) {
        return;
    }
    // setChecked() does not emit clicked, so following the destination here does not count as the
    // user's choice.
    if (!m_cablePaceChosen) {
        m_cablePace->setChecked(velbrin::cablePaceByDefault(m_face.currentDestination()));
    }
    const velbrin::Pacing pacing{m_cablePace->isChecked(),
                                 std::chrono::milliseconds(m_pause->value())};
    // Counted before the move below takes the contents of `bytes`.
    const std::size_t count = bytes.size();
    if (!m_face.startSending(std::move(bytes), pacing)) {
        m_status->setText(QStringLiteral("Nothing was sent: the output sends no lists."));
        return;
    }
    m_sending = true;
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(0);
    m_progress->show();
    m_cancel->show();
    m_cancel->setEnabled(true);
    m_status->setText(QStringLiteral("Sending %1 messages…").arg(count));
    showSelected();
    m_sendTimer->start();
}

// Looks at the sending on each tick of the timer. When the face has no progress to give, the
// window leaves its sending state instead of waiting for an end.
void SysExWindow::lookAtSending()
{
    const std::optional<velbrin::SendingProgress> progress = m_face.sendingProgress();
    if (!progress) {
        endSending(QStringLiteral("The output closed while the list went out."));
        return;
    }
    // Multiplied before dividing, because whole-number division would otherwise give 0 until the
    // very end: 500 of 2000 bytes is 500 * 1000 / 2000 = 250. A byte count of 0 is replaced by 1
    // as the divisor.
    m_progress->setValue(static_cast<int>(progress->bytesSent * kProgressSteps /
                                          std::max<std::uint64_t>(progress->byteCount, 1)));
    if (const std::optional<std::string> end = velbrin::sendingEnd(*progress)) {
        endSending(QString::fromStdString(*end));
    }
}

// Only asks for the stop: `m_sending` stays true and the timer runs on until the end is seen, so
// no second list can start meanwhile. Cancel is disabled after one click, and the next send()
// enables it again.
void SysExWindow::cancelSending()
{
    if (!m_sending) {
        return;
    }
    // The sender stops before its next message; lookAtSending() tells how far it came.
    m_face.cancelSending();
    m_cancel->setEnabled(false);
    m_status->setText(QStringLiteral("Cancelling…"));
}

// The one way out of the sending state, whether the list was finished, cancelled or lost its
// output. `m_sending` must be false before showSelected(), which enables the send buttons by it.
void SysExWindow::endSending(const QString &said)
{
    m_sendTimer->stop();
    m_sending = false;
    m_progress->hide();
    m_cancel->hide();
    m_status->setText(said);
    showSelected();
}

// Stores the pause alone; the cable pace starts from the destination again in each new window.
void SysExWindow::rememberPacing()
{
    programSettings().setValue(kPauseKey, m_pause->value());
}

// True means that the caller must stop. Where the face names no largest size, nothing is refused.
bool SysExWindow::refusedAsTooLong(const std::vector<std::span<const std::uint8_t>> &messages)
{
    const std::optional<std::size_t> largest = m_face.largestMessage();
    if (!largest) {
        return false;
    }
    const std::optional<std::string> refusal = velbrin::tooLongToSend(
        messages, *largest, velbrin::tooLongRemedy(m_face.currentDestination().kind));
    if (!refusal) {
        return false;
    }
    const QString said = QString::fromStdString(*refusal);
    m_status->setText(said);
    showNotice(this, said);
    return true;
}

// Sends the current message and opens a wait that lookAtAnswer() ends. The wait is opened only
// once the send worked, so a refused message leaves none behind.
void SysExWindow::sendAndWait()
{
    const std::optional<std::size_t> row = current();
    if (!row || m_answer) {
        return;
    }
    if (refusedAsTooLong({std::span<const std::uint8_t>(m_list.at(*row).bytes)})) {
        return;
    }
    // One message: it is queued for the destination at once, as the Sysex button's is.
    if (const velbrin::MidiResult sent = writeWhole(m_port, m_list.at(*row).bytes);
        sent != velbrin::kMidiOk) {
        m_status->setText(sent == velbrin::kMidiNotReady
                              ? QString::fromUtf8(velbrin::kRoundTripRunningText)
                              : QStringLiteral("The destination refused the message."));
        return;
    }
    // Set before askWholeMessages(), which reads it to ask for whole messages even with "Record"
    // off.
    m_answer.emplace(velbrin::AnswerWait::Clock::now(),
                     std::chrono::milliseconds(m_quietPause->value()));
    askWholeMessages();
    m_sendAndWait->setEnabled(false);
    m_status->setText(QStringLiteral("Sent; waiting for the answer…"));
    m_answerTimer->start();
}

void SysExWindow::lookAtAnswer()
{
    if (!m_answer) {
        return;
    }
    // Read before the arrivals are taken, so the time spent on taking them does not count as
    // quiet. over() and atLimit() are asked about this same moment.
    const auto now = velbrin::AnswerWait::Clock::now();
    // Leads back into received(), which reports to `m_answer`, so over() judges with those
    // messages included.
    if (m_takeArrivals) {
        m_takeArrivals();
    }
    if (!m_answer->over(now)) {
        return;
    }
    m_answerTimer->stop();
    // Read while the wait still exists, since reset() below removes it. For 0, 1 and 3 arrivals
    // the text begins "No answer came", "1 message came" and "3 messages came".
    const std::uint64_t arrivals = m_answer->arrivals();
    QString said = arrivals == 0
                       ? QStringLiteral("No answer came within %1 ms.").arg(m_quietPause->value())
                   : arrivals == 1 ? QStringLiteral("1 message came in answer.")
                                   : QStringLiteral("%1 messages came in answer.").arg(arrivals);
    if (m_answer->atLimit(now)) {
        said += QStringLiteral(" The wait stopped at its limit of %1 s while messages still came.")
                    .arg(velbrin::AnswerWait::kLongestWait.count());
    }
    // The wait has to go first, because both calls look at `m_answer`: askWholeMessages() then
    // asks for whole messages only if "Record" is on, and showSelected() can enable the button for
    // the next question.
    m_answer.reset();
    askWholeMessages();
    m_status->setText(said);
    showSelected();
}
