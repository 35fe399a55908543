#pragma once

#include "monitor_core/monitor_feed.h"
#include "monitor_core/row_filter.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class MonitorModel;
class PacketView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QVBoxLayout;
class QTimer;
namespace velbrin {
class MidiFace;
struct ReceivedMessage;
} // namespace velbrin

// The monitor: a window of its own, not modal, with one row for every message that comes in
// from the source and that the program sends, what each means, the filters, the clock's tempo
// and the selected message's Universal MIDI Packets. It records while it is open, also while
// paused.
class MonitorWindow : public QWidget
{
    Q_OBJECT
public:
    // Reads what comes and goes through `face`, which outlives the window.
    explicit MonitorWindow(velbrin::MidiFace &face, QWidget *parent = nullptr);
    ~MonitorWindow() override;

    // --- Controls, for the handlers and the tests. ---
    QLabel *clockLine = nullptr;
    std::array<QCheckBox *, 8> kindBoxes{}; // in the order of velbrin::kFilteredKinds
    QComboBox *channelBox = nullptr;
    QCheckBox *hideClockBox = nullptr;
    QLineEdit *searchBox = nullptr;
    QComboBox *timeBox = nullptr;
    QComboBox *middleCBox = nullptr;
    QPushButton *pauseButton = nullptr;
    QPushButton *clearButton = nullptr;
    QPushButton *exportTextButton = nullptr;
    QPushButton *exportCsvButton = nullptr;
    QLabel *keptLine = nullptr;
    QTableView *table = nullptr;
    PacketView *midi1View = nullptr;
    PacketView *midi2View = nullptr;
    QLabel *midi2Note = nullptr;

    const velbrin::MonitorFeed &feed() const { return m_feed; }
    MonitorModel *model() const { return m_model; }
    // Takes what came and went since the last look: once a frame while the window is shown
    // and messages come.
    void takeMessages();
    // Looks again, once a frame, when the window sleeps and something came or went: for the
    // main window, which takes what arrives.
    void wakeWhenWaiting();
    // Whether the frame timer runs: it stops while nothing comes.
    bool awake() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildControls();
    void buildFilters(QVBoxLayout &layout);
    void buildButtons(QVBoxLayout &layout);
    void buildTable(QSplitter &splitter);
    void buildPacketForms(QSplitter &splitter);
    void connectHandlers();
    void applyFilter();
    // The table shows the rows of the filter chosen last.
    void filterApplied();
    void pauseToggled(bool paused);
    void clearRows();
    void chooseMiddleC(int index);
    void askExport(bool csv);
    // Writes the rows shown, as text or as CSV, to `path`; false when it could not.
    bool exportTo(const QString &path, bool csv);
    void showSelected();
    void showKept();
    // Adds `in` and `out` to the feed in the order they happened.
    void feedMessages(std::vector<velbrin::ReceivedMessage> &in,
                      std::vector<velbrin::ReceivedMessage> &out);

    velbrin::MidiFace &m_face;
    velbrin::MonitorFeed m_feed;
    MonitorModel *m_model = nullptr;
    QTimer *m_timer = nullptr;
    std::int64_t m_openedMicros;
    std::uint64_t m_rowsAtPause = 0; // the feed's next row number when Pause was pressed
    bool m_monitoring = false;       // the face keeps what comes and goes for the window
    int m_quietTicks = 0;            // frames in a row that took nothing
};
