// caption_window: the empty window of empty_window with one caption, "Test", in the program's
// own font, started the way the program starts (the font configuration read on a thread while
// Qt comes up); prints the time from exec to its first frame. It is the least that any window
// showing text costs: run_startup_bench.sh sets it beside empty_window and first_frame.
#include "first_frame_probe.h"
#include "window/font_warmup.h"
#include "window/widgets/control_look.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QWidget>

namespace {

class CaptionWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(controlFont(FontChoice::Default));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Test"));
    }
};

} // namespace

int main(int argc, char *argv[])
{
    FontWarmup fonts;
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    fonts.wait();
    CaptionWindow window;
    return bench::showUntilFirstFrame(window);
}
