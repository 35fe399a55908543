/*
 * Each timer tick fetches the messages the face has kept for the window, merges both directions by
 * time into the feed and lets the model bring the table up to date. The table, the packet views,
 * the line of counts and the exports draw on that feed, directly or through the model, so the feed
 * is changed first and the model told afterwards. The timer stops after a run of empty ticks, and
 * wakeWhenWaiting() then has to be called from outside to start it again. A new filter may finish
 * later than the call that set it, so scrolling and the packet views wait for the model's signal.
 */
#include "window/monitor/monitor_window.h"

#include "face/midi_face.h"
#include "model/decimal_text.h"
#include "monitor_core/row_export.h"
#include "ump/midi1_packets.h"
#include "ump/midi2_translation.h"
#include "window/captions.h"
#include "window/middle_c_choice.h"
#include "window/monitor/monitor_model.h"
#include "window/monitor/packet_view.h"
#include "window/notice.h"
#include "window/wall_clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Once a frame of a 60 Hz display: the table grows at most once a frame.
constexpr int kTakeIntervalMs = 16;
// Frames that take nothing before the timer stops until something comes: half a second.
constexpr int kQuietTicksBeforeSleep = 30;
// Wide enough that a drop-down's list shows its entries whole.
constexpr int kDropDownWidth = 120;
// The order is that of the drop-down's entries: chooseMiddleC() uses the entry's index to look up
// the choice here.
const std::array kMiddleCChoices{velbrin::MiddleC::C3, velbrin::MiddleC::C4, velbrin::MiddleC::C5};

} // namespace

// The order of the steps matters. The model must exist before buildControls() gives it to the
// table, and the widgets and the timer must exist before connectHandlers() names them.
MonitorWindow::MonitorWindow(velbrin::MidiFace &face, QWidget *parent)
    : QWidget(parent, Qt::Window), m_face(face),
      m_feed(velbrin::RowStore::kDefaultCapacity, middleCChoice()), m_openedMicros(steadyNow())
{
    setObjectName(QStringLiteral("Monitor"));
    setWindowTitle(QStringLiteral("Monitor"));
    setAccessibleName(QStringLiteral("Monitor"));
    m_model = new MonitorModel(m_feed, m_openedMicros, this);
    buildControls();
    connectHandlers();
    // The controls got their defaults before any handler was connected, so no signal has carried
    // them to the model yet.
    applyFilter();
    showSelected();
    showKept();
    clockLine->setText(qtText(velbrin::clockLine(m_feed.clock())));
    // As large as the table wants, on a screen that has room for it.
    const QSize room = screen()->availableGeometry().size();
    resize(std::min(1000, room.width()), std::min(720, room.height()));
}

MonitorWindow::~MonitorWindow()
{
    // Switches off what showEvent() switched on, for a window destroyed while it still records,
    // minimised for instance.
    if (m_monitoring) {
        m_face.setMonitoring(false);
    }
}

void MonitorWindow::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    clockLine = new QLabel(this);
    clockLine->setObjectName(QStringLiteral("ClockLine"));
    clockLine->setAccessibleName(QStringLiteral("Clock"));
    layout->addWidget(clockLine);

    buildFilters(*layout);
    buildButtons(*layout);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    buildTable(*splitter);
    buildPacketForms(*splitter);
    // The numbers are the panes' places in the splitter: 0 is the table and 1 the packets, because
    // buildTable() runs first. Extra height is shared by these weights, three to two.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    m_timer = new QTimer(this);
    // The timer is only set up here; showEvent() starts it.
    m_timer->setInterval(kTakeIntervalMs);
}

// The kinds to show, the channel, clock and active sensing, and the search.
void MonitorWindow::buildFilters(QVBoxLayout &layout)
{
    auto *kinds = new QHBoxLayout;
    for (std::size_t i = 0; i < velbrin::kFilteredKinds.size(); ++i) {
        // Box i stands for kind i of kFilteredKinds, and applyFilter() pairs them by the same
        // index.
        kindBoxes[i] = new QCheckBox(qtText(velbrin::kindWords(velbrin::kFilteredKinds[i])), this);
        kindBoxes[i]->setChecked(true);
        kinds->addWidget(kindBoxes[i]);
    }
    kinds->addStretch();
    layout.addLayout(kinds);

    auto *choices = new QHBoxLayout;
    // A drop-down is named by the label beside it, as assistive technology reads it.
    const auto labelled = [this, choices](const QString &words, QComboBox *box) {
        box->setMinimumWidth(kDropDownWidth);
        auto *label = new QLabel(words, this);
        label->setBuddy(box);
        box->setAccessibleName(words);
        choices->addWidget(label);
        choices->addWidget(box);
    };
    channelBox = new QComboBox(this);
    // The filter reads the number stored with the entry, not its words: -1 for all channels,
    // otherwise the channel counted from 0. The entry "10" carries 9.
    channelBox->addItem(QStringLiteral("All"), -1);
    for (int channel = 0; channel < 16; ++channel) {
        channelBox->addItem(QString::number(channel + 1), channel);
    }
    labelled(QStringLiteral("Channel"), channelBox);
    hideClockBox = new QCheckBox(QStringLiteral("Hide clock and active sensing"), this);
    hideClockBox->setChecked(true);
    choices->addWidget(hideClockBox);
    searchBox = new QLineEdit(this);
    searchBox->setAccessibleName(QStringLiteral("Search"));
    searchBox->setPlaceholderText(QStringLiteral("Search"));
    searchBox->setClearButtonEnabled(true);
    choices->addWidget(searchBox, 1);
    layout.addLayout(choices);
}

// Pause, Clear, Export, the time column's choice and middle C, and what the store keeps.
void MonitorWindow::buildButtons(QVBoxLayout &layout)
{
    auto *buttons = new QHBoxLayout;
    timeBox = new QComboBox(this);
    // The handler in connectHandlers() goes by position: index 1 is the time of day, and any other
    // index is the time since opening.
    timeBox->addItem(QStringLiteral("since open"));
    timeBox->addItem(QStringLiteral("of day"));
    middleCBox = new QComboBox(this);
    for (const velbrin::MiddleC choice : kMiddleCChoices) {
        middleCBox->addItem(middleCText(choice));
    }
    // Chosen before the handlers are connected, so showing the present choice does not run
    // chooseMiddleC().
    middleCBox->setCurrentText(middleCText(middleCChoice()));
    middleCBox->setToolTip(QStringLiteral("The octave number of note 60: makers differ"));
    pauseButton = new QPushButton(QStringLiteral("Pause"), this);
    pauseButton->setCheckable(true);
    pauseButton->setToolTip(QStringLiteral("Holds the table still; messages are still recorded"));
    clearButton = new QPushButton(QStringLiteral("Clear"), this);
    exportTextButton = new QPushButton(QStringLiteral("Export text…"), this);
    exportCsvButton = new QPushButton(QStringLiteral("Export CSV…"), this);
    for (QWidget *widget : std::initializer_list<QWidget *>{pauseButton, clearButton,
                                                            exportTextButton, exportCsvButton}) {
        buttons->addWidget(widget);
    }
    buttons->addStretch();
    for (const auto &[words, box] : {std::pair{QStringLiteral("Time"), timeBox},
                                     std::pair{QStringLiteral("Middle C"), middleCBox}}) {
        box->setMinimumWidth(kDropDownWidth);
        auto *label = new QLabel(words, this);
        label->setBuddy(box);
        box->setAccessibleName(words);
        buttons->addWidget(label);
        buttons->addWidget(box);
    }
    layout.addLayout(buttons);
    keptLine = new QLabel(this);
    keptLine->setObjectName(QStringLiteral("KeptLine"));
    keptLine->setAccessibleName(QStringLiteral("Messages kept"));
    layout.addWidget(keptLine);
}

void MonitorWindow::buildTable(QSplitter &splitter)
{
    table = new QTableView(&splitter);
    table->setObjectName(QStringLiteral("MonitorTable"));
    table->setAccessibleName(QStringLiteral("Messages"));
    // Setting the model gives the table a new selection model, which connectHandlers() then
    // listens to. The columns also have to exist before their widths can be set below.
    table->setModel(m_model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setWordWrap(false);
    // One fixed height for all rows spares the view from measuring them as the table grows.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    // The rows need no numbers of their own: the time says where each stands.
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    const std::array widths{110, 90, 150, 170, 110, 60};
    for (std::size_t column = 0; column < widths.size(); ++column) {
        table->setColumnWidth(static_cast<int>(column), widths[column]);
    }
}

// The selected message's packets, drawn bit by bit.
void MonitorWindow::buildPacketForms(QSplitter &splitter)
{
    // Made without a parent: the scroll area takes ownership in setWidget() below.
    auto *forms = new QWidget;
    auto *formsLayout = new QVBoxLayout(forms);
    auto *midi1Title = new QLabel(QStringLiteral("As MIDI 1.0 in Universal MIDI Packets"), forms);
    midi1View = new PacketView(forms);
    midi1View->setObjectName(QStringLiteral("Midi1Packets"));
    midi1View->setAccessibleName(QStringLiteral("MIDI 1.0 packets"));
    auto *midi2Title = new QLabel(QStringLiteral("As a MIDI 2.0 channel voice message"), forms);
    midi2View = new PacketView(forms);
    midi2View->setObjectName(QStringLiteral("Midi2Packet"));
    midi2View->setAccessibleName(QStringLiteral("MIDI 2.0 packet"));
    midi2Note = new QLabel(forms);
    midi2Note->setWordWrap(true);
    for (QWidget *widget : std::initializer_list<QWidget *>{midi1Title, midi1View, midi2Title,
                                                            midi2View, midi2Note}) {
        formsLayout->addWidget(widget);
    }
    formsLayout->addStretch();
    auto *scroll = new QScrollArea(&splitter);
    scroll->setAccessibleName(QStringLiteral("Packets of the selected message"));
    scroll->setWidget(forms);
    scroll->setWidgetResizable(true);
}

void MonitorWindow::connectHandlers()
{
    for (QCheckBox *box : kindBoxes) {
        connect(box, &QCheckBox::toggled, this, &MonitorWindow::applyFilter);
    }
    connect(hideClockBox, &QCheckBox::toggled, this, &MonitorWindow::applyFilter);
    connect(channelBox, &QComboBox::currentIndexChanged, this, &MonitorWindow::applyFilter);
    // Runs at each change of the text, so a search of five typed letters sets five filters in
    // turn.
    connect(searchBox, &QLineEdit::textChanged, this, &MonitorWindow::applyFilter);
    connect(timeBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_model->setTimeBase(index == 1 ? velbrin::TimeBase::TimeOfDay
                                        : velbrin::TimeBase::SinceOpen);
    });
    connect(middleCBox, &QComboBox::currentIndexChanged, this, &MonitorWindow::chooseMiddleC);
    connect(pauseButton, &QPushButton::toggled, this, &MonitorWindow::pauseToggled);
    connect(clearButton, &QPushButton::clicked, this, &MonitorWindow::clearRows);
    connect(exportTextButton, &QPushButton::clicked, this, [this] { askExport(false); });
    connect(exportCsvButton, &QPushButton::clicked, this, [this] { askExport(true); });
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MonitorWindow::showSelected);
    connect(m_timer, &QTimer::timeout, this, &MonitorWindow::takeMessages);
    connect(m_model, &MonitorModel::filterApplied, this, &MonitorWindow::filterApplied);
}

void MonitorWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window restored after being minimised is still recording, so it skips this. Only a first
    // show, or one after a real hide, starts the face and the timer.
    if (!m_monitoring) {
        m_monitoring = true;
        m_face.setMonitoring(true);
        m_quietTicks = 0;
        m_timer->start();
    }
}

void MonitorWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A window minimised stays hidden only to the eye: it goes on recording.
    if (isMinimized()) {
        return;
    }
    // Takes the last waiting messages while the face still keeps them for the window. They are in
    // the feed when the window is shown again.
    takeMessages();
    m_timer->stop();
    m_monitoring = false;
    m_face.setMonitoring(false);
}

// Builds the whole filter afresh from the controls at each change, so no control needs to know
// what the others say. The model may run it over several frames; the table is scrolled and the
// packets redrawn in filterApplied(), not here.
void MonitorWindow::applyFilter()
{
    velbrin::RowFilter filter;
    for (std::size_t i = 0; i < kindBoxes.size(); ++i) {
        filter.showKind(velbrin::kFilteredKinds[i], kindBoxes[i]->isChecked());
    }
    filter.channel = channelBox->currentData().toInt();
    filter.hideClockAndSensing = hideClockBox->isChecked();
    filter.setText(searchBox->text().toStdString());
    m_model->setFilter(std::move(filter));
}

void MonitorWindow::filterApplied()
{
    table->scrollToBottom();
    // The row that was selected may have moved or no longer pass the filter. The packet views are
    // refreshed directly, so they are right even if the selection model reports no change.
    showSelected();
}

// Merges two lists, each expected to be in order of arrival already, by taking the earlier head
// each time. On equal times the incoming message goes first, as a reply sent within the same
// microsecond should follow what caused it. With arrivals in at 10 and 30 and out at 10 and 20,
// the feed gets in 10, out 10, out 20, in 30.
void MonitorWindow::feedMessages(std::vector<velbrin::ReceivedMessage> &in,
                                 std::vector<velbrin::ReceivedMessage> &out)
{
    // What came in names its port when the client could tell it, else the source chosen.
    const WallClock wall;
    // Both names are read once and hold for the whole batch.
    const std::string source = m_face.sourceText();
    const std::string destination = m_face.destinationText();
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < in.size() || o < out.size()) {
        // Once `out` is used up the loop's own condition guarantees that `in` has a message left,
        // so neither index runs past its end.
        const bool takeIn =
            o == out.size() || (i < in.size() && in[i].arrivalMicros <= out[o].arrivalMicros);
        const velbrin::ReceivedMessage &message = takeIn ? in[i++] : out[o++];
        m_feed.take({takeIn ? velbrin::Direction::In : velbrin::Direction::Out, message.bytes,
                     message.length, message.arrivalMicros, wall.at(message.arrivalMicros),
                     message.damaged, message.realTimeInside},
                    !takeIn        ? destination
                    : message.port ? *message.port
                                   : source);
    }
}

// One tick. A tick without messages returns early, leaving the labels and the table as they are.
// At 16 ms a tick, thirty of them in a row stop the timer after about 480 ms.
void MonitorWindow::takeMessages()
{
    std::vector<velbrin::ReceivedMessage> in;
    std::vector<velbrin::ReceivedMessage> out;
    if (!m_face.takeMonitored(in, out)) {
        if (++m_quietTicks >= kQuietTicksBeforeSleep) {
            m_timer->stop();
        }
        return;
    }
    m_quietTicks = 0;
    feedMessages(in, out);
    clockLine->setText(qtText(velbrin::clockLine(m_feed.clock())));
    if (pauseButton->isChecked()) {
        // Recording goes on while paused, and a full store drops old rows to make room. The table
        // has to let go of those even though it takes no new ones.
        m_model->dropGone();
    } else {
        const QScrollBar *bar = table->verticalScrollBar();
        // Asked before catchUp(), since new rows push the maximum further down. A user who has
        // scrolled up to read keeps the place; one at the end follows the new rows.
        const bool atEnd = bar->value() == bar->maximum();
        m_model->catchUp();
        if (atEnd) {
            table->scrollToBottom();
        }
    }
    showKept();
}

// Does nothing while the timer runs, as the next tick takes what waits, or while the window is
// hidden and not recording. The count of quiet ticks starts again at 0, otherwise the first empty
// tick would stop the timer at once. The messages are taken right away rather than one interval
// later.
void MonitorWindow::wakeWhenWaiting()
{
    if (m_monitoring && !m_timer->isActive() && m_face.monitoredWaiting()) {
        m_quietTicks = 0;
        m_timer->start();
        takeMessages();
    }
}

bool MonitorWindow::awake() const
{
    return m_timer->isActive();
}

void MonitorWindow::showKept()
{
    const velbrin::RowStore &rows = m_feed.rows();
    QString text = QStringLiteral("%1 shown of %2 kept (the last %3 are kept)")
                       .arg(m_model->rowCount())
                       .arg(rows.size())
                       .arg(rows.capacity());
    if (rows.dropped() != 0) {
        text += QStringLiteral("; %1 older dropped").arg(rows.dropped());
    }
    if (const std::uint64_t notKept = m_face.sentNotKept(); notKept != 0) {
        text += QStringLiteral("; %1 sent while the monitor was held up not recorded").arg(notKept);
    }
    if (pauseButton->isChecked()) {
        // Counted by row numbers and not by the store's size, which stands still once the store is
        // full. If the mark was 500 and the store now starts at 100 with 1000 rows, the next
        // number is 1100 and 600 were recorded. The subtraction is unsigned, so the mark must
        // never lie beyond the next number.
        const std::uint64_t next = rows.firstNumber() + rows.size();
        text += QStringLiteral(" · Paused: %1 recorded since").arg(next - m_rowsAtPause);
    }
    keptLine->setText(text);
}

void MonitorWindow::pauseToggled(bool paused)
{
    pauseButton->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    if (paused) {
        m_rowsAtPause = m_feed.rows().firstNumber() + m_feed.rows().size();
    } else {
        // Brings in everything recorded during the pause in one step, then goes to the newest row
        // wherever the table stood before.
        m_model->catchUp();
        table->scrollToBottom();
    }
    showKept();
}

// The feed is emptied before the model is reset, so the model starts again from the empty feed.
// The pause mark moves as well: when Clear is pressed during a pause, the count of messages
// recorded since starts again from here.
void MonitorWindow::clearRows()
{
    m_feed.clear();
    m_model->reset();
    m_rowsAtPause = m_feed.rows().firstNumber();
    clockLine->setText(qtText(velbrin::clockLine(m_feed.clock())));
    showSelected();
    showKept();
}

void MonitorWindow::chooseMiddleC(int index)
{
    // A combo box reports -1 when nothing is selected.
    if (index < 0 || static_cast<std::size_t>(index) >= kMiddleCChoices.size()) {
        return;
    }
    const velbrin::MiddleC choice = kMiddleCChoices[static_cast<std::size_t>(index)];
    m_feed.setMiddleC(choice);
    rememberMiddleC(choice);
}

// Fills both packet views and the note from the current row. Without a selection the row is -1,
// for which the model returns null, and the views are emptied.
void MonitorWindow::showSelected()
{
    const velbrin::MonitorRow *row = m_model->rowAt(table->currentIndex().row());
    if (row == nullptr) {
        midi1View->showPackets({}, QStringLiteral("Select a message to see its packets."));
        midi2View->showPackets({}, QString());
        midi2Note->clear();
        return;
    }
    // The words are shown only when there are no packets. A length greater than the bytes held
    // means that the message was cut short when it was stored, which is told apart from one that
    // is not whole in itself.
    midi1View->showPackets(velbrin::midi1Packets(row->bytes),
                           row->length > row->bytes.size()
                               ? QStringLiteral("Only the start of this message was kept.")
                               : QStringLiteral("No packet: this is no whole MIDI 1.0 message."));
    // An RPN, a bank and a program become one message: the translator hears the stream of the
    // same direction up to the row.
    velbrin::Midi2Translator translator;
    velbrin::Midi2Translation translation;
    const velbrin::RowStore &rows = m_feed.rows();
    // Starts at the oldest row kept and includes the selected one. That row has the wanted
    // direction, so it is the last the translator hears and the translation left over is its own.
    // The work grows with the number of rows before it.
    for (std::size_t i = 0; i < rows.size() && rows.at(i).number <= row->number; ++i) {
        if (rows.at(i).direction == row->direction) {
            translation = translator.take(rows.at(i).bytes);
        }
    }
    std::vector<velbrin::Packet> midi2;
    if (translation.packet) {
        midi2.push_back(*translation.packet);
    }
    midi2View->showPackets(std::move(midi2), QStringLiteral("No MIDI 2.0 channel voice message."));
    midi2Note->setText(qtText(translation.note));
}

// Exports the rows the filter lets through, not all that are kept. QSaveFile writes to a temporary
// file and replaces the target in commit(), so a failure leaves an existing file as it was.
bool MonitorWindow::exportTo(const QString &path, bool csv)
{
    const std::vector<velbrin::RowTexts> texts = m_model->shownTexts();
    const std::string content = csv ? velbrin::exportCsv(texts) : velbrin::exportText(texts);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The result is not looked at here: after a failed write commit() returns false.
    file.write(content.data(), static_cast<qint64>(content.size()));
    return file.commit();
}

void MonitorWindow::askExport(bool csv)
{
    QFileDialog dialog(this, csv ? QStringLiteral("Export CSV") : QStringLiteral("Export text"));
    // Set before the other properties, as Qt asks for this option.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(csv ? QStringLiteral("CSV files (*.csv)")
                             : QStringLiteral("Text files (*.txt)"));
    // Added when the name typed has no suffix: "take" becomes "take.csv" or "take.txt".
    dialog.setDefaultSuffix(csv ? QStringLiteral("csv") : QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = dialog.selectedFiles().constFirst();
    // The rows are gathered only now. The timer goes on while the dialog is open, so messages that
    // came meanwhile are exported too if the table shows them.
    if (!exportTo(path, csv)) {
        showNotice(this, QStringLiteral("The messages could not be written to %1.").arg(path));
    }
}
