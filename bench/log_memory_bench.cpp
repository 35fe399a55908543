// log_memory_bench [--soak SECONDS] [--import-lines N]: the window's resident memory around
// "Empty List", under the offscreen platform.
// First: resident memory before the log fills, once it holds N lines of an imported file (50
// million by default; the memory per line is printed) and 15 s after Empty List. Then a
// shortened soak like a day's use: for SECONDS (180 by default; 1800 for the half-hour soak),
// every 10 s 50,000 lines come in one by one as received messages do, every 30 s a file of 2
// million lines is imported, and every 50 s the log is emptied; resident memory after each
// Empty List and its growth, from the start and from the first Empty List on, extrapolated to
// an hour, are printed.
#include "window/zembrita.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// What the program's real output would do is irrelevant here: no output at all.
velbrin::MidiResult noOutput(velbrin::MidiOutPort &)
{
    return velbrin::kMidiOk;
}

// Resident set size now, in MiB.
double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// Runs the event loop for `ms`, so that the window paints and the log's memory is given back.
void runFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(5);
    }
}

// A format-0 file of `events` Program Changes in running status, one tick apart.
QByteArray programChanges(long events)
{
    QByteArray track = QByteArray::fromHex("00C005");
    track.reserve(static_cast<qsizetype>(2 * events + 8));
    for (long i = 1; i < events; ++i) {
        track.append('\x01').append('\x05');
    }
    track.append(QByteArray::fromHex("00FF2F00"));
    QByteArray length(4, '\0');
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<char>(track.size() >> (24 - 8 * i));
    }
    return QByteArray::fromHex("4D546864 00000006 0000 0001 01E0 4D54726B") + length + track;
}

// Imports `events` events through the window's own import.
void importLines(ZEMBRITA &window, const QString &folder, long events)
{
    const QString path = QDir(folder).filePath(QStringLiteral("bench.mid"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(programChanges(events)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    window.importFile(path);
    QFile::remove(path);
}

// Lines coming in one by one, as received messages are logged.
void receiveLines(ZEMBRITA &window, int lines)
{
    for (int i = 0; i < lines; ++i) {
        window.List1->addItem(QStringLiteral("Note ON:  \t144\t%1\t100\t1").arg(i % 128));
    }
}

} // namespace

int main(int argc, char **argv)
{
    long importLinesCount = 50'000'000;
    int soakSeconds = 180;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--soak") == 0) {
            soakSeconds = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--import-lines") == 0) {
            importLinesCount = std::atol(argv[i + 1]);
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    ZEMBRITA window(noOutput);
    window.Form_Load();
    window.show();
    runFor(500);

    const double before = residentMiB();
    importLines(window, folder.path(), importLinesCount);
    runFor(500);
    const double filled = residentMiB();
    QTest::mouseClick(window.Command5, Qt::LeftButton);
    runFor(15'000);
    const double emptied = residentMiB();
    std::printf("import of %ld lines: before %.1f MiB, filled %.1f MiB (%.1f bytes per line), "
                "15 s after Empty List %.1f MiB (%+.1f MiB against before)\n",
                importLinesCount, before, filled,
                (filled - before) * 1048576.0 / static_cast<double>(importLinesCount), emptied,
                emptied - before);

    // The shortened soak.
    const double soakStart = residentMiB();
    std::printf("soak of %d s: start %.1f MiB\n", soakSeconds, soakStart);
    double firstEmptied = -1; // after the first Empty List of the soak, once caches are warm
    int firstEmptiedAt = 0;
    QElapsedTimer clock;
    clock.start();
    for (int second = 10; second <= soakSeconds; second += 10) {
        receiveLines(window, 50'000);
        if (second % 30 == 0) {
            importLines(window, folder.path(), 2'000'000);
        }
        if (second % 50 == 0) {
            QTest::mouseClick(window.Command5, Qt::LeftButton);
            runFor(2'000);
            const double emptiedNow = residentMiB();
            if (firstEmptied < 0) {
                firstEmptied = emptiedNow;
                firstEmptiedAt = second;
            }
            std::printf("  %4d s: after Empty List %.1f MiB\n", second, emptiedNow);
        }
        const qint64 until = static_cast<qint64>(second) * 1000;
        if (clock.elapsed() < until) {
            runFor(static_cast<int>(until - clock.elapsed()));
        }
    }
    QTest::mouseClick(window.Command5, Qt::LeftButton);
    runFor(2'000);
    const double end = residentMiB();
    std::printf("soak end, after Empty List: %.1f MiB; growth %+.1f MiB in %d s, %+.1f MiB an "
                "hour extrapolated\n",
                end, end - soakStart, soakSeconds,
                (end - soakStart) * 3600.0 / static_cast<double>(soakSeconds));
    if (firstEmptied >= 0 && soakSeconds + 2 > firstEmptiedAt + 2) {
        // The window's own caches (fonts, styles, the view's) fill once in the first minute:
        // the growth after them is what a long run adds.
        const double seconds = soakSeconds - firstEmptiedAt;
        std::printf("growth after the first Empty List (%d s): %+.1f MiB in %.0f s, %+.1f MiB an "
                    "hour extrapolated\n",
                    firstEmptiedAt, end - firstEmptied, seconds,
                    (end - firstEmptied) * 3600.0 / seconds);
    }
    return 0;
}
