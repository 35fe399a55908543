// The program ended from outside (a desktop's logout sends SIGTERM, a terminal's Ctrl+C
// SIGINT) while it saves a long log: it ends as "Exit" does, the save is cancelled, the file
// that was there is as it was and nothing is left beside it.
#include "app/end_on_signal.h"
#include "app/start_window.h"
#include "window/zembrita.h"

#include "case_name.h"
#include "modal_watcher.h"
#include "signal_case.h"
#include "smf_import_support.h"
#include "window_support.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

using namespace velbrin::test;

namespace {

// Enough lines that writing them takes well over the moment after which progress shows.
constexpr int kLines = 6'000'000;
const QByteArray kOldContent("saved before\n");

// The child: the window as the program runs it, a long log, "Save log as text…" to `target`
// through the log's menu and the save dialog; a byte on `saving` once the progress shows.
[[noreturn]] void saveInChild(const QString &folder, const QString &target, int saving)
{
    int argc = 1;
    char name[] = "end_on_signal_test";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    if (!showStarted(window)) {
        std::_Exit(2);
    }
    const QString source = QDir(folder).filePath(QStringLiteral("source.mid"));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(programChangesSmf(kLines)) < 0) {
            std::_Exit(3);
        }
    }
    window.importFile(source);
    QFile::remove(source);
    if (window.List1->count() != kLines) {
        std::_Exit(4);
    }
    endOnSignal(window);
    ModalWatcher watcher;
    watcher.chooseInNextFileDialog(target);
    QTimer progressShown;
    progressShown.setInterval(5);
    QObject::connect(&progressShown, &QTimer::timeout, [&progressShown, saving] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (progress != nullptr && progress->isVisible()) {
            progressShown.stop();
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = write(saving, &byte, 1);
        }
    });
    progressShown.start();
    QTimer::singleShot(0, &window,
                       [&window] { chooseInLogMenu(window, QStringLiteral("Save log as text…")); });
    endProgram(QApplication::exec());
}

// Waits up to `limit` for `pid` to end; its wait status, or -1 when it still runs.
int waitForEnd(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

using EndOnSignalTest = testing::TestWithParam<SignalCase>;

TEST_P(EndOnSignalTest, SaveInProgressIsCancelledAndTheOldFileStays)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("log.txt"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(kOldContent), kOldContent.size());
    }
    int saving[2];
    ASSERT_EQ(pipe(saving), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(saving[0]);
        saveInChild(folder.path(), target, saving[1]);
    }
    close(saving[1]);
    pollfd ready{saving[0], POLLIN, 0};
    const bool savingNow = poll(&ready, 1, 120'000) == 1 && (ready.revents & POLLIN) != 0;
    char byte = 0;
    const bool saidSaving = savingNow && read(saving[0], &byte, 1) == 1;
    close(saving[0]);
    if (!saidSaving) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "the save's progress never showed";
    }
    ASSERT_EQ(kill(child, GetParam().signal), 0);
    const int status = waitForEnd(child, std::chrono::seconds(30));
    if (status == -1) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "the program did not end";
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("log.txt")});
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kOldContent);
    // As "Exit" ends it: by itself, with status 0, not killed by the signal.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndOnSignalTest,
                         testing::Values(SignalCase{"Terminate", SIGTERM},
                                         SignalCase{"Interrupt", SIGINT}),
                         CaseName());

} // namespace
