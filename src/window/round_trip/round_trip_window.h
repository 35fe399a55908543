#pragma once

#include "round_trip/round_trip_session.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class QComboBox;
class QFormLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class LatencyHistogramView;

namespace velbrin {
class MidiFace;
}

// "Round trip…": sends numbered test messages to the current destination and times their
// return at the current source on the client's own clock, with the figures, a histogram and
// the rows as CSV. Its own window, beside the main one, which keeps running.
class RoundTripWindow : public QWidget
{
    Q_OBJECT

public:
    // The figures shown, each a label of that accessible name.
    static constexpr const char *kFigureNames[] = {"Sent",
                                                   "Returned",
                                                   "Lost",
                                                   "Out of order",
                                                   "Median",
                                                   "99th percentile",
                                                   "Worst",
                                                   "Best",
                                                   "Jitter (standard deviation)",
                                                   "Jitter (p99 - p1)"};

    // Its destructor leaves `face` alone: as a child of the main window it goes after the
    // main window's face has.
    explicit RoundTripWindow(velbrin::MidiFace &face, QWidget *parent = nullptr);

    // The session of the last run; null before the first.
    const velbrin::RoundTripSession *session() const { return m_session.get(); }

    // Writes the last run as CSV to `path`; false, with the reason shown, when it cannot.
    bool saveCsvTo(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QFormLayout *buildPlanControls();
    QGridLayout *buildFigures();
    QHBoxLayout *buildButtons();
    void start();
    void cancel();
    void saveCsv();
    // One look while a run goes: sends what is due, takes the stamps, judges the run.
    void tick();
    // While no run goes: says at once whether the ends can be timed.
    void showEnds();
    void finish();
    void showFigures();
    // Why the current ends cannot be timed; empty when they can.
    std::string endsProblem() const;
    velbrin::TestMessageForm form() const;

    velbrin::MidiFace &m_face;
    QSpinBox *m_rate = nullptr;
    QSpinBox *m_seconds = nullptr;
    QComboBox *m_kind = nullptr;
    QSpinBox *m_channel = nullptr;
    QLabel *m_guard = nullptr; // why a loop must run through something else
    QLabel *m_status = nullptr;
    std::map<std::string, QLabel *> m_figures;
    LatencyHistogramView *m_histogram = nullptr;
    QLabel *m_scale = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::unique_ptr<velbrin::RoundTripSession> m_session;
    QElapsedTimer m_lastShown;
};
