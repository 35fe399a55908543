// empty_window: an empty Qt 6 window of the program's size, in a program that links Qt Widgets
// and nothing else; prints the time from exec to its first frame. run_startup_bench.sh sets it
// beside first_frame.
#include "first_frame_probe.h"

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    return bench::showUntilFirstFrame(window);
}
