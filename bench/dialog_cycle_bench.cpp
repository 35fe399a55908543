// dialog_cycle_bench [TIMES]: what the program's JACK process thread goes through while the
// "Import SMF" file dialog opens and closes TIMES times (50 by default), on a real-time JACK2
// server of its own in JACK's default asynchronous mode (jackd -R, dummy driver, 256 frames at
// 48 kHz), with a source connected. Prints, for the dialogs and for as long a quiet stretch
// before them: the cycles the program missed, the process thread's page faults (minor and
// major) and its involuntary context switches, so that a late cycle can be told from a page
// fault, a lock or a wake-up. Under -offscreen; run it alone among JACK tests: it opens
// "Velbrin".
#include "window/zembrita.h"

#include "jack_midi_sender.h"
#include "jack_test_server.h"
#include "mapper/midi_mapper.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <dirent.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The process's threads that run under SCHED_FIFO: JACK's process thread of each client.
std::vector<int> realtimeThreads()
{
    std::vector<int> threads;
    DIR *tasks = opendir("/proc/self/task");
    while (dirent *entry = tasks != nullptr ? readdir(tasks) : nullptr) {
        const int tid = std::atoi(entry->d_name);
        if (tid > 0 && sched_getscheduler(tid) == SCHED_FIFO) {
            threads.push_back(tid);
        }
    }
    if (tasks != nullptr) {
        closedir(tasks);
    }
    return threads;
}

struct ThreadCounts
{
    long minorFaults = 0;
    long majorFaults = 0;
    long involuntarySwitches = 0;
};

ThreadCounts countsOf(int tid)
{
    ThreadCounts counts;
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // After the command's closing parenthesis: state is field 3, minflt 10, majflt 12.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int index = 3; fields >> field; ++index) {
        if (index == 10) {
            counts.minorFaults = std::atol(field.c_str());
        } else if (index == 12) {
            counts.majorFaults = std::atol(field.c_str());
            break;
        }
    }
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    while (std::getline(status, line)) {
        if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
            counts.involuntarySwitches = std::atol(line.c_str() + line.find(':') + 1);
        }
    }
    return counts;
}

ThreadCounts sum(const std::vector<int> &threads)
{
    ThreadCounts total;
    for (const int tid : threads) {
        const ThreadCounts counts = countsOf(tid);
        total.minorFaults += counts.minorFaults;
        total.majorFaults += counts.majorFaults;
        total.involuntarySwitches += counts.involuntarySwitches;
    }
    return total;
}

void runFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(2);
    }
}

void print(const char *what, const velbrin::MissedInput &missed, const ThreadCounts &counts)
{
    std::printf("%-26s cycles missed %3llu (%6llu frames); process threads: %4ld minor, %ld "
                "major page faults, %4ld involuntary switches\n",
                what, static_cast<unsigned long long>(missed.jackCycles),
                static_cast<unsigned long long>(missed.jackFrames), counts.minorFaults,
                counts.majorFaults, counts.involuntarySwitches);
}

} // namespace

int main(int argc, char **argv)
{
    const int times = argc > 1 ? std::atoi(argv[1]) : 50;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    velbrin::test::JackTestServer server(true, velbrin::test::JackTestServer::Cycles::Asynchronous);
    if (!server.start()) {
        std::fprintf(stderr, "no JACK server: %s\n", server.error().c_str());
        return 1;
    }
    QApplication app(argc, argv);
    velbrin::test::JackMidiSender keyboard;
    if (!keyboard.open({}, true)) {
        std::fputs("the source did not open\n", stderr);
        return 1;
    }
    ZEMBRITA window;
    window.Form_Load();
    window.show();
    runFor(2000);
    const velbrin::MidiMapper *mapper = velbrin::midiMapperOf(window.midiOutPort());
    const std::vector<int> threads = realtimeThreads();
    if (mapper == nullptr || threads.empty() || keyboard.connectionCount() != 1) {
        std::fprintf(stderr,
                     "not set up: mapper %d, real-time threads %zu, source connections %d\n",
                     mapper != nullptr, threads.size(), keyboard.connectionCount());
        return 1;
    }
    std::printf("real-time threads in the process: %zu\n", threads.size());

    QElapsedTimer dialogs;
    dialogs.start();
    // Each dialog is closed once it shows, as a user's Escape would.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            if (dialog->isVisible()) {
                dialog->reject();
            }
        }
    });
    const velbrin::MissedInput quietMissed = mapper->missed();
    const ThreadCounts quietStart = sum(threads);
    // The quiet stretch: measured first, as long as the dialogs take below (about 0.2 s each).
    runFor(times * 200);
    const velbrin::MissedInput dialogMissed = mapper->missed();
    const ThreadCounts dialogStart = sum(threads);
    closer.start();
    dialogs.restart();
    for (int i = 0; i < times; ++i) {
        QTest::mouseClick(window.OpenSMF, Qt::LeftButton);
        runFor(50);
    }
    const qint64 dialogMs = dialogs.elapsed();
    const ThreadCounts end = sum(threads);
    print("quiet", dialogMissed - quietMissed,
          {dialogStart.minorFaults - quietStart.minorFaults,
           dialogStart.majorFaults - quietStart.majorFaults,
           dialogStart.involuntarySwitches - quietStart.involuntarySwitches});
    print(
        ("dialogs (" + std::to_string(times) + " in " + std::to_string(dialogMs) + " ms)").c_str(),
        mapper->missed() - dialogMissed,
        {end.minorFaults - dialogStart.minorFaults, end.majorFaults - dialogStart.majorFaults,
         end.involuntarySwitches - dialogStart.involuntarySwitches});
    return 0;
}
