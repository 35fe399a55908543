// log_bench [--lines N[,N...]] [FILE.mid]: the message log with millions of lines, under the
// offscreen platform.
// Without a file: adds 2 million lines one by one as "Test" does; then, for each size (by
// default 2 million and 100 million lines), fills the log and times each action a user takes
// on it with real mouse and key events, the repaint included: Test, a click on an entry, the
// arrows, Home, End, Delete and Empty List. With a file: the whole import into the log.
#include "window/widgets/log_list_model.h"
#include "window/zembrita.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What the program's real output would do is irrelevant here: no output at all.
velbrin::MidiResult noOutput(velbrin::MidiOutPort &)
{
    return velbrin::kMidiOk;
}

double millis(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Lets the window paint what the last action changed.
void settle()
{
    QApplication::processEvents();
}

LogListModel &logModel(ZEMBRITA &window)
{
    return *static_cast<LogListModel *>(window.List1->model());
}

// The texts the log is filled with: Control Change lines, as Test writes them.
QString sampleLine(int value)
{
    return QStringLiteral("Control Change:  \t176\t%1\t100\t1").arg(value % 128);
}

void benchAddingOneByOne(ZEMBRITA &window)
{
    constexpr int kLines = 2'000'000;
    const long rssBefore = peakRssKiB();
    // The texts are made beforehand: what is timed is the log taking them.
    QStringList texts;
    for (int value = 0; value < 128; ++value) {
        texts.append(sampleLine(value));
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kLines; ++i) {
        window.List1->addItem(texts.at(i % 128));
    }
    settle();
    std::printf("add %d lines one by one: %.1f ms; peak RSS growth %.1f bytes per line\n", kLines,
                millis(timer), static_cast<double>(peakRssKiB() - rssBefore) * 1024.0 / kLines);
    QTest::mouseClick(window.Command5, Qt::LeftButton);
    settle();
}

// Fills the log with `lines` lines at once, as an import does.
void fillLog(ZEMBRITA &window, long lines)
{
    velbrin::LogLineStore store;
    store.reserve(static_cast<std::size_t>(lines));
    std::vector<std::string> texts;
    for (int value = 0; value < 128; ++value) {
        texts.push_back(sampleLine(value).toStdString());
    }
    for (long i = 0; i < lines; ++i) {
        store.append(texts[static_cast<std::size_t>(i % 128)]);
    }
    logModel(window).replaceAll(std::move(store), {});
    settle();
}

// Times `action` with the repaint it causes, `times` times; prints the median and the worst.
void timeAction(const char *name, long lines, int times, const std::function<void()> &prepare,
                const std::function<void()> &action)
{
    std::vector<double> costs;
    for (int i = 0; i < times; ++i) {
        prepare();
        settle();
        QElapsedTimer timer;
        timer.start();
        action();
        settle();
        costs.push_back(millis(timer));
    }
    std::sort(costs.begin(), costs.end());
    std::printf("%11ld lines  %-34s median %8.2f ms  worst %8.2f ms  (%d runs)\n", lines, name,
                costs[costs.size() / 2], costs.back(), times);
}

void benchActions(ZEMBRITA &window, long lines)
{
    QElapsedTimer fillTimer;
    fillTimer.start();
    fillLog(window, lines);
    std::printf("%11ld lines  filled in %.0f ms; the store holds %.1f bytes per line\n", lines,
                millis(fillTimer),
                static_cast<double>(logModel(window).lines().memoryBytes()) /
                    static_cast<double>(lines));

    ListBox *log = window.List1;
    QWidget *rows = log->viewport();
    const auto nothing = [] {};
    const auto toTheMiddle = [&] {
        log->verticalScrollBar()->setValue(log->count() / 2);
        QTest::mouseClick(rows, Qt::LeftButton, {}, log->entryRect(log->count() / 2 + 3).center());
    };
    constexpr int kRuns = 7;
    timeAction("Test (append, log not scrolled)", lines, kRuns, nothing,
               [&] { QTest::mouseClick(window.TestButton, Qt::LeftButton); });
    timeAction(
        "click on an entry mid-log", lines, kRuns,
        [&] { log->verticalScrollBar()->setValue(log->count() / 2); },
        [&] {
            QTest::mouseClick(rows, Qt::LeftButton, {},
                              log->entryRect(log->count() / 2 + 5).center());
        });
    timeAction("Down arrow", lines, kRuns, toTheMiddle,
               [&] { QTest::keyClick(log, Qt::Key_Down); });
    timeAction("Up arrow", lines, kRuns, toTheMiddle, [&] { QTest::keyClick(log, Qt::Key_Up); });
    timeAction("End", lines, kRuns, toTheMiddle, [&] { QTest::keyClick(log, Qt::Key_End); });
    timeAction("Home", lines, kRuns, toTheMiddle, [&] { QTest::keyClick(log, Qt::Key_Home); });
    timeAction("Delete mid-log", lines, kRuns, toTheMiddle,
               [&] { QTest::keyClick(log, Qt::Key_Delete); });
    timeAction(
        "Delete the last entry", lines, kRuns, [&] { QTest::keyClick(log, Qt::Key_End); },
        [&] { QTest::keyClick(log, Qt::Key_Delete); });
    timeAction("Empty List", lines, 1, nothing,
               [&] { QTest::mouseClick(window.Command5, Qt::LeftButton); });
}

int benchImport(ZEMBRITA &window, const char *path)
{
    const long rssBefore = peakRssKiB();
    QElapsedTimer timer;
    timer.start();
    window.importFile(QString::fromLocal8Bit(path));
    settle();
    const double importMs = millis(timer);
    const LogListModel &model = logModel(window);
    const std::size_t lines = model.lines().size();
    std::printf("import %s: %zu lines in %.1f ms\n", path, lines, importMs);
    timer.restart();
    QTest::keyClick(window.List1, Qt::Key_End);
    settle();
    std::printf("End (select and load the last line): %.1f ms\n", millis(timer));
    std::printf("lines held: %.1f bytes per line; peak RSS growth %.1f MiB\n",
                static_cast<double>(model.lines().memoryBytes()) / static_cast<double>(lines),
                static_cast<double>(peakRssKiB() - rssBefore) / 1024.0);
    return lines > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ZEMBRITA window(noOutput);
    window.Form_Load();
    window.show();
    settle();

    std::vector<long> sizes{2'000'000, 100'000'000};
    const char *file = nullptr;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--lines" && i + 1 < argc) {
            sizes.clear();
            for (const QByteArray &size : QByteArray(argv[++i]).split(',')) {
                sizes.push_back(size.toLong());
            }
        } else {
            file = argv[i];
        }
    }
    if (file) {
        return benchImport(window, file);
    }
    benchAddingOneByOne(window);
    for (long lines : sizes) {
        benchActions(window, lines);
    }
    return 0;
}
