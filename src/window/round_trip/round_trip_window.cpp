#include "window/round_trip/round_trip_window.h"

#include "face/midi_face.h"
#include "round_trip/round_trip_csv.h"
#include "round_trip/round_trip_ends.h"
#include "round_trip/round_trip_figures.h"
#include "window/round_trip/latency_histogram_view.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using velbrin::RoundTripNanos;

// How often a run looks: often enough for 5000 messages a second to leave close to their
// time, the stamps themselves being the client's.
constexpr int kRunLookMs = 1;
// How often the window says whether the ends can be timed while no run goes.
constexpr int kIdleLookMs = 250;
// How often the figures are redrawn while a run goes.
constexpr qint64 kShowEveryMs = 100;
constexpr std::size_t kHistogramBins = 50;

QString millis(double nanos)
{
    return QStringLiteral("%1 ms").arg(nanos / 1e6, 0, 'f', 3);
}

} // namespace

RoundTripWindow::RoundTripWindow(velbrin::MidiFace &face, QWidget *parent)
    : QWidget(parent, Qt::Window), m_face(face)
{
    setWindowTitle(QStringLiteral("Round trip"));
    setAccessibleName(QStringLiteral("Round trip"));
    QFormLayout *settings = buildPlanControls();
    QGridLayout *figures = buildFigures();
    QHBoxLayout *buttons = buildButtons();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(settings);
    layout->addWidget(m_guard);
    layout->addWidget(m_status);
    layout->addLayout(figures);
    layout->addWidget(m_histogram, 1);
    layout->addWidget(m_scale);
    layout->addLayout(buttons);

    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_session && m_session->end() == velbrin::RoundTripEnd::Running) {
            tick();
        } else {
            showEnds();
        }
    });
    m_timer.start(kIdleLookMs);
    showEnds();
}

// What the run sends and for how long, as the user sets it.
QFormLayout *RoundTripWindow::buildPlanControls()
{
    m_rate = new QSpinBox(this);
    m_rate->setRange(1, velbrin::kMostPerSecond);
    m_rate->setValue(velbrin::RoundTripPlan{}.perSecond);
    m_rate->setAccessibleName(QStringLiteral("Messages a second"));
    m_seconds = new QSpinBox(this);
    m_seconds->setRange(1, velbrin::kMostSeconds);
    m_seconds->setValue(velbrin::RoundTripPlan{}.seconds);
    m_seconds->setAccessibleName(QStringLiteral("Seconds"));
    m_kind = new QComboBox(this);
    m_kind->addItem(QStringLiteral("System Exclusive, non-commercial (7D)"));
    m_kind->addItem(QStringLiteral("Note OFF, velocity 0"));
    m_kind->setAccessibleName(QStringLiteral("Test message"));
    m_channel = new QSpinBox(this);
    m_channel->setRange(1, velbrin::kChannelCount);
    m_channel->setAccessibleName(QStringLiteral("Channel"));
    m_channel->setEnabled(false);
    connect(m_kind, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_channel->setEnabled(index == 1); });

    auto *settings = new QFormLayout;
    settings->addRow(QStringLiteral("Messages a second"), m_rate);
    settings->addRow(QStringLiteral("Seconds"), m_seconds);
    settings->addRow(QStringLiteral("Test message"), m_kind);
    settings->addRow(QStringLiteral("Channel"), m_channel);

    return settings;
}

// The loop guard's note, the status, the figures by label and the histogram.
QGridLayout *RoundTripWindow::buildFigures()
{
    m_guard = new QLabel(QString::fromUtf8(velbrin::kLoopGuardNote), this);
    m_guard->setWordWrap(true);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setAccessibleName(QStringLiteral("Status"));

    auto *figures = new QGridLayout;
    int row = 0;
    for (const char *name : kFigureNames) {
        auto *label = new QLabel(QString::fromUtf8(name), this);
        auto *value = new QLabel(QStringLiteral("-"), this);
        value->setAccessibleName(QString::fromUtf8(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        figures->addWidget(label, row / 2, (row % 2) * 2);
        figures->addWidget(value, row / 2, (row % 2) * 2 + 1);
        m_figures[name] = value;
        ++row;
    }

    m_histogram = new LatencyHistogramView(this);
    m_scale = new QLabel(this);
    m_scale->setAccessibleName(QStringLiteral("Histogram scale"));

    return figures;
}

QHBoxLayout *RoundTripWindow::buildButtons()
{
    m_start = new QPushButton(QStringLiteral("Start"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_save = new QPushButton(QStringLiteral("Save CSV…"), this);
    m_save->setAccessibleName(QStringLiteral("Save CSV"));
    m_cancel->setEnabled(false);
    m_save->setEnabled(false);
    connect(m_start, &QPushButton::clicked, this, &RoundTripWindow::start);
    connect(m_cancel, &QPushButton::clicked, this, &RoundTripWindow::cancel);
    connect(m_save, &QPushButton::clicked, this, &RoundTripWindow::saveCsv);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    buttons->addWidget(m_save);

    return buttons;
}

void RoundTripWindow::closeEvent(QCloseEvent *event)
{
    // A run goes on only while its window is open.
    cancel();
    QWidget::closeEvent(event);
}

velbrin::TestMessageForm RoundTripWindow::form() const
{
    return {m_kind->currentIndex() == 1 ? velbrin::TestMessageKind::NoteOff
                                        : velbrin::TestMessageKind::SysEx,
            m_channel->value() - 1};
}

std::string RoundTripWindow::endsProblem() const
{
    std::string problem = velbrin::roundTripEndsProblem(
        m_face.currentDestination().kind, m_face.destinationState(), m_face.currentSource().kind);
    if (problem.empty() && !m_face.sourceListed()) {
        problem = "The source has gone away.";
    }
    return problem;
}

void RoundTripWindow::showEnds()
{
    const std::string problem = endsProblem();
    m_start->setEnabled(problem.empty());
    if (!m_session) {
        m_status->setText(problem.empty() ? QStringLiteral("Ready.")
                                          : QString::fromStdString(problem));
    }
}

void RoundTripWindow::start()
{
    const velbrin::RoundTripPlan plan{m_rate->value(), m_seconds->value()};
    const velbrin::TestMessageForm shape = form();
    std::string problem = velbrin::planProblem(plan, shape);
    if (problem.empty()) {
        problem = endsProblem();
    }
    if (!problem.empty()) {
        m_status->setText(QString::fromStdString(problem));
        return;
    }
    // What the client stamped before this run is no part of it.
    velbrin::ClientTimings stale;
    m_face.takeTimings(stale);
    m_session = std::make_unique<velbrin::RoundTripSession>(plan, shape);
    m_face.timeArrivals(true);
    // The test messages are the run's, not the log's; everything else is logged as usual.
    m_face.leaveOutOfLog([shape](std::span<const std::uint8_t> bytes) {
        return velbrin::carriedNumber(shape, bytes).has_value();
    });
    QString note;
    if (plan.perSecond > velbrin::cableMessagesPerSecond(shape)) {
        note = QStringLiteral(" A 5-pin MIDI cable carries at most %1 of these a second.")
                   .arg(static_cast<int>(velbrin::cableMessagesPerSecond(shape)));
    }
    m_status->setText(QStringLiteral("Running…") + note);
    m_start->setEnabled(false);
    m_cancel->setEnabled(true);
    m_save->setEnabled(false);
    m_clock.start();
    m_lastShown.start();
    m_timer.start(kRunLookMs);
    tick();
}

void RoundTripWindow::tick()
{
    const RoundTripNanos elapsed = m_clock.nsecsElapsed();
    if (const std::string problem = endsProblem(); !problem.empty()) {
        m_session->stop(velbrin::RoundTripEnd::EndGone);
        m_status->setText(QString::fromStdString(
            velbrin::roundTripEndText(velbrin::RoundTripEnd::EndGone, problem)));
        finish();
        return;
    }
    for (std::uint32_t due = m_session->dueNow(elapsed); due > 0; --due) {
        const std::uint32_t number = m_session->nextNumber();
        if (m_face.writeTimed(velbrin::testMessage(m_session->run().form(), number)) !=
            velbrin::kMidiOk) {
            m_session->stop(velbrin::RoundTripEnd::SendFailed);
            break;
        }
    }
    velbrin::ClientTimings timings;
    m_face.takeTimings(timings);
    m_session->take(timings, elapsed);
    m_session->look(elapsed);
    if (m_session->end() != velbrin::RoundTripEnd::Running) {
        m_status->setText(QString::fromStdString(velbrin::roundTripEndText(m_session->end())));
        finish();
    } else if (m_lastShown.elapsed() >= kShowEveryMs) {
        m_lastShown.restart();
        showFigures();
    }
}

void RoundTripWindow::cancel()
{
    if (!m_session || m_session->end() != velbrin::RoundTripEnd::Running) {
        return;
    }
    m_session->stop(velbrin::RoundTripEnd::Cancelled);
    m_status->setText(
        QString::fromStdString(velbrin::roundTripEndText(velbrin::RoundTripEnd::Cancelled)));
    finish();
}

void RoundTripWindow::finish()
{
    // What came back up to now still counts.
    velbrin::ClientTimings timings;
    m_face.takeTimings(timings);
    m_session->take(timings, m_clock.nsecsElapsed());
    m_face.timeArrivals(false);
    m_timer.start(kIdleLookMs);
    // Stragglers of the run stay out of the log a little longer than the run.
    QTimer::singleShot(std::chrono::milliseconds(velbrin::kReturnWait / 1'000'000), this, [this] {
        if (!m_session || m_session->end() != velbrin::RoundTripEnd::Running) {
            m_face.leaveOutOfLog({});
        }
    });
    m_cancel->setEnabled(false);
    m_save->setEnabled(true);
    m_start->setEnabled(endsProblem().empty());
    showFigures();
}

void RoundTripWindow::showFigures()
{
    const velbrin::RoundTripRun &run = m_session->run();
    const bool running = m_session->end() == velbrin::RoundTripEnd::Running;
    const std::optional<RoundTripNanos> now =
        running ? std::optional(m_session->clockAt(m_clock.nsecsElapsed())) : std::nullopt;
    const std::size_t lost = run.lost(now);
    const double lostShare = run.sentCount() == 0 ? 0.0
                                                  : 100.0 * static_cast<double>(lost) /
                                                        static_cast<double>(run.sentCount());
    m_figures["Sent"]->setText(QString::number(run.sentCount()));
    m_figures["Returned"]->setText(QString::number(run.returnedCount()));
    m_figures["Lost"]->setText(QStringLiteral("%1 (%2 %)").arg(lost).arg(lostShare, 0, 'f', 1));
    m_figures["Out of order"]->setText(QString::number(run.outOfOrder()));
    const std::vector<RoundTripNanos> latencies = run.latencies();
    const auto figures = velbrin::latencyFigures(latencies);
    if (figures) {
        m_figures["Median"]->setText(millis(figures->median));
        m_figures["99th percentile"]->setText(millis(static_cast<double>(figures->p99)));
        m_figures["Worst"]->setText(millis(static_cast<double>(figures->worst)));
        m_figures["Best"]->setText(millis(static_cast<double>(figures->best)));
        m_figures["Jitter (standard deviation)"]->setText(millis(figures->standardDeviation));
        m_figures["Jitter (p99 - p1)"]->setText(millis(static_cast<double>(figures->spread)));
    }
    const velbrin::LatencyHistogram histogram =
        velbrin::latencyHistogram(latencies, kHistogramBins);
    m_histogram->setHistogram(histogram);
    m_scale->setText(histogram.counts.empty()
                         ? QString()
                         : QStringLiteral("From %1, bins of %2")
                               .arg(millis(static_cast<double>(histogram.lower)),
                                    millis(static_cast<double>(histogram.width))));
}

void RoundTripWindow::saveCsv()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save CSV"), {},
                                                      QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty()) {
        saveCsvTo(path);
    }
}

bool RoundTripWindow::saveCsvTo(const QString &path)
{
    if (!m_session) {
        return false;
    }
    QFile file(path);
    const std::string text = velbrin::roundTripCsv(m_session->run());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
        m_status->setText(QStringLiteral("Could not save %1: %2").arg(path, file.errorString()));
        return false;
    }
    m_status->setText(QStringLiteral("Saved %1.").arg(path));
    return true;
}
