// log_bench [FILE.mid]: the message log with millions of lines, under the offscreen platform.
// Without a file: adds 2 million lines one by one as "Test" does, then scrolls to the end,
// selects the last line and deletes one. With a file: the whole import into the log, shown.
#include "window/widgets/log_list_model.h"
#include "window/zembrita.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <sys/resource.h>

#include <cstdio>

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

double millis(QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void showAndSettle(ZEMBRITA &window)
{
    window.List1->viewport()->repaint();
    QApplication::processEvents();
}

int benchAdding(ZEMBRITA &window)
{
    constexpr int kLines = 2'000'000;
    const long rssBefore = peakRssKiB();
    // The texts are made beforehand: what is timed is the log taking them.
    QStringList texts;
    for (int value = 0; value < 128; ++value) {
        texts.append(QStringLiteral("Control Change:  \t176\t%1\t100\t1").arg(value));
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kLines; ++i) {
        window.List1->addItem(texts.at(i % 128));
    }
    showAndSettle(window);
    std::printf("add %d lines one by one:   %8.1f ms\n", kLines, millis(timer));

    timer.restart();
    window.List1->scrollToBottom();
    showAndSettle(window);
    std::printf("scroll to the end:           %8.1f ms\n", millis(timer));

    timer.restart();
    window.List1->setListIndex(kLines - 1);
    showAndSettle(window);
    std::printf("select (load and send) last: %8.1f ms\n", millis(timer));

    window.List1->setListIndex(kLines / 2);
    showAndSettle(window);
    timer.restart();
    QKeyEvent deleteKey(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(window.List1, &deleteKey);
    showAndSettle(window);
    std::printf("delete one in the middle:    %8.1f ms\n", millis(timer));

    timer.restart();
    window.List1->clearItems();
    showAndSettle(window);
    std::printf("empty the list:              %8.1f ms\n", millis(timer));
    std::printf("peak RSS growth while adding: %.1f bytes per line\n",
                static_cast<double>(peakRssKiB() - rssBefore) * 1024.0 / kLines);
    return 0;
}

int benchImport(ZEMBRITA &window, const char *path)
{
    const long rssBefore = peakRssKiB();
    QElapsedTimer timer;
    timer.start();
    window.ImportFile(QString::fromLocal8Bit(path));
    showAndSettle(window);
    const double importMs = millis(timer);
    const auto *model = static_cast<const LogListModel *>(window.List1->model());
    const std::size_t lines = model->lines().size();
    std::printf("import %s: %zu lines in %.1f ms\n", path, lines, importMs);
    timer.restart();
    window.List1->scrollToBottom();
    showAndSettle(window);
    std::printf("scroll to the end: %.1f ms\n", millis(timer));
    std::printf("lines held: %.1f bytes per line; peak RSS growth %.1f MiB\n",
                static_cast<double>(model->lines().memoryBytes()) / static_cast<double>(lines),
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
    QApplication::processEvents();
    return argc > 1 ? benchImport(window, argv[1]) : benchAdding(window);
}
