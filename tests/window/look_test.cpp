// The window keeps its own light look on any desktop, and every text in it stands out from
// what is behind it; the menus and dialogs it opens keep the desktop's colours. Runs on the
// machine's desktop and again on the dark ones of desktop_look.h.
#include "window/zembrita.h"

#include "desktop_look.h"
#include "window_support.h"

#include <QFileDialog>
#include <QHash>
#include <QMenu>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <functional>

#include <cmath>
#include <memory>

using namespace velbrin::test;

class LookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowLooksTheSameOnADarkDesktop();
    void everyTextStandsOutFromItsBackground();
    void menusAndDialogsKeepTheDesktopsColours();
};

namespace {

// Runs `step` every 10 ms from the event loop (a menu's or a dialog's own, too) until it
// returns true.
void untilDone(QObject *owner, std::function<bool()> step)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, step = std::move(step)] {
        // Stopped while the step runs: what it starts may spin an event loop of its own.
        timer->stop();
        if (step()) {
            timer->deleteLater();
        } else {
            timer->start();
        }
    });
    timer->start();
}

// Relative luminance of an sRGB colour, as WCAG 2 defines it.
double luminance(const QColor &colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

// WCAG 2's contrast ratio, from 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a text looks like on screen: the colour most of its box shows, and the pixel that
// stands out from it the most, the core of a glyph's stroke.
struct Reading
{
    QColor background;
    QColor ink;
    double ratio = 1.0;
};

Reading readText(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    Reading reading{QColor(background), QColor(background), 1.0};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrast(QColor(it.key()), reading.background);
        if (ratio > reading.ratio) {
            reading.ink = QColor(it.key());
            reading.ratio = ratio;
        }
    }
    return reading;
}

// WCAG 2's level AA for text: 4.5 to 1.
constexpr double kReadable = 4.5;

QString describe(const QString &what, const Reading &reading)
{
    return QStringLiteral("%1: ink %2 on %3, contrast %4")
        .arg(what, reading.ink.name(), reading.background.name())
        .arg(reading.ratio, 0, 'f', 2);
}

// A started window on screen with two log lines, the second selected.
std::unique_ptr<ZEMBRITA> startedWindow()
{
    auto window = std::make_unique<ZEMBRITA>(recordingOpener(std::make_shared<OutputLog>()));
    if (!showStarted(*window)) {
        return nullptr;
    }
    window->List1->addItem(QStringLiteral("Note ON:  \t144\t60\t100\t1"));
    window->List1->addItem(QStringLiteral("Pitch Bend:  \t229\t10\t20\t6"));
    window->List1->setListIndex(1);
    window->Status->setFocus();
    QApplication::processEvents();
    return window;
}

} // namespace

void LookTest::windowLooksTheSameOnADarkDesktop()
{
    if (qEnvironmentVariableIsSet("VELBRIN_TEST_DESKTOP")) {
        QSKIP("compares with the machine's own light desktop; run without VELBRIN_TEST_DESKTOP");
    }
    QVERIFY2(!isDark(QApplication::palette()), "the machine's own desktop is not light");
    QImage light;
    {
        const std::unique_ptr<ZEMBRITA> window = startedWindow();
        QVERIFY(window);
        light = window->grab().toImage();
    }

    const QPalette desktop = QApplication::palette();
    const QString style = QApplication::style()->name();
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(darkDesktopPalette());
    QImage dark;
    {
        const std::unique_ptr<ZEMBRITA> window = startedWindow();
        QVERIFY(window);
        dark = window->grab().toImage();
    }
    QApplication::setStyle(style);
    QApplication::setPalette(desktop);

    QCOMPARE(dark.size(), light.size());
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < light.height(); ++y) {
        for (int x = 0; x < light.width(); ++x) {
            if (light.pixel(x, y) != dark.pixel(x, y)) {
                if (differing++ == 0) {
                    first = {x, y};
                }
            }
        }
    }
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at %2,%3")
                                            .arg(differing)
                                            .arg(first.x())
                                            .arg(first.y())));
}

void LookTest::everyTextStandsOutFromItsBackground()
{
    const std::unique_ptr<ZEMBRITA> window = startedWindow();
    QVERIFY(window);
    ZEMBRITA &w = *window;
    int read = 0;
    const auto check = [&read](const QString &what, const QImage &image) {
        const Reading reading = readText(image);
        ++read;
        QVERIFY2(reading.ratio >= kReadable, qPrintable(describe(what, reading)));
    };

    for (QLabel *label : w.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&w) && !label->text().isEmpty()) {
            check(label->objectName(), label->grab(label->contentsRect()).toImage());
        }
    }
    // Inside a button's or a box's edge and shading.
    for (QPushButton *button : w.findChildren<QPushButton *>()) {
        if (button->isVisibleTo(&w)) {
            check(button->objectName(),
                  button->grab(button->rect().adjusted(4, 4, -4, -4)).toImage());
        }
    }
    for (QLineEdit *box : w.findChildren<QLineEdit *>()) {
        if (box->isVisibleTo(&w) && !box->text().isEmpty()) {
            check(box->objectName(), box->grab(box->rect().adjusted(3, 3, -3, -3)).toImage());
        }
    }
    // Every entry on screen, selected or not.
    for (ListBox *list : w.findChildren<ListBox *>()) {
        QWidget *rows = list->viewport();
        for (int index = 0; index < list->count(); ++index) {
            const QRect row = list->entryRect(index) & rows->rect();
            if (row.height() == ListBox::kRowHeight) {
                check(QStringLiteral("%1 entry %2").arg(list->objectName()).arg(index),
                      rows->grab(row).toImage());
            }
        }
    }
    // The drop-downs' text, left of their arrow.
    for (QComboBox *box : w.findChildren<QComboBox *>()) {
        if (box->isVisibleTo(&w) && !box->currentText().isEmpty()) {
            check(box->objectName(), box->grab(box->rect().adjusted(4, 3, -24, -3)).toImage());
        }
    }
    // The three panel titles, the bit labels and cells, the value boxes, the buttons, the
    // SysEx boxes and the lists' rows were all read.
    QVERIFY2(read > 100, qPrintable(QString::number(read)));
}

void LookTest::menusAndDialogsKeepTheDesktopsColours()
{
    const std::unique_ptr<ZEMBRITA> window = startedWindow();
    QVERIFY(window);
    ZEMBRITA &w = *window;
    const QPalette desktop = QApplication::palette();

    QColor menuWindow;
    Reading menuText;
    untilDone(&w, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            return false;
        }
        menuWindow = menu->palette().color(QPalette::Active, QPalette::Window);
        const QImage image = menu->grab().toImage();
        for (QAction *action : menu->actions()) {
            if (action->text() == "Copy all") {
                menuText = readText(image.copy(menu->actionGeometry(action)));
            }
        }
        QTest::keyClick(menu, Qt::Key_Escape);
        return true;
    });
    w.List1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.List1, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(menuWindow.isValid());
    QCOMPARE(menuWindow, desktop.color(QPalette::Active, QPalette::Window));
    QVERIFY2(menuText.ratio >= kReadable, qPrintable(describe("Copy all", menuText)));

    QColor dialogWindow;
    QColor dialogText;
    untilDone(&w, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return false;
        }
        // The same colour group on both sides: the dialog may not be the active window yet.
        dialogWindow = dialog->palette().color(QPalette::Active, QPalette::Window);
        dialogText = dialog->palette().color(QPalette::Active, QPalette::WindowText);
        QTest::keyClick(dialog, Qt::Key_Escape);
        return true;
    });
    w.OpenSMF->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.OpenSMF, Qt::Key_Space);
    QTRY_VERIFY(dialogWindow.isValid());
    QCOMPARE(dialogWindow, desktop.color(QPalette::Active, QPalette::Window));
    QCOMPARE(dialogText, desktop.color(QPalette::Active, QPalette::WindowText));
}

VELBRIN_WINDOW_TEST_MAIN(LookTest)
#include "look_test.moc"
