// The byte panels and the whole-message panel, read back from the screen.
#include "window/zembrita.h"

#include "desktop_look.h"
#include "window_support.h"

#include <QTest>

using namespace velbrin::test;

// Feeds values into the window and reads the result back from its labels and from grabbed pixels
// of its pictures. The byte test drives one of three panels through its own button, while the
// whole-message test calls the window's method directly on a packed number. Both hand the expected
// bit string to one pixel check, which the covering test reuses after hiding and showing the
// window. Each test run builds its own window, so no state passes between data rows.
class PanelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytePanel_data();
    void bytePanel();
    void wholeMessage_data();
    void wholeMessage();
    void picturesSurviveBeingCovered();
};

namespace {

const QColor kTeal(0, 128, 128);
const QColor kWhite(255, 255, 255);

// The coordinates count from origin, the top left of the picture's contents, so a frame around
// them does not shift the expected positions. They index image pixels directly, which matches the
// widget's coordinates only at a device pixel ratio of 1.
QColor pixelAt(const QImage &image, const QPoint &origin, int x, int y)
{
    return image.pixelColor(origin.x() + x, origin.y() + y);
}

// Checks that dash k of `bits` covers x0 + pitch * k up to length pixels at its level, that
// the other level stays empty there, and that the pixels either side of the dash are empty.
void verifyDashes(PictureBox *picture, const QString &bits, int x0, int pitch, int length,
                  int highY, int lowY)
{
    const QImage image = picture->grab().toImage();
    const QPoint origin = picture->contentsRect().topLeft();
    for (int k = 0; k < bits.size(); ++k) {
        const int x = x0 + pitch * k;
        const bool high = bits.at(k) == QLatin1Char('1');
        const int on = high ? highY : lowY;
        const int off = high ? lowY : highY;
        for (int dx = 0; dx < length; ++dx) {
            QCOMPARE(pixelAt(image, origin, x + dx, on), kWhite);
            QCOMPARE(pixelAt(image, origin, x + dx, off), kTeal);
            // The rows directly above and below must be empty, so a dash is exactly one pixel
            // thick.
            QCOMPARE(pixelAt(image, origin, x + dx, on - 1), kTeal);
            QCOMPARE(pixelAt(image, origin, x + dx, on + 1), kTeal);
        }
        QCOMPARE(pixelAt(image, origin, x - 1, on), kTeal);
        // The pixel after the last dash may lie outside the picture. With x0 2, pitch 8 and length
        // 5, dash 23 covers 186 to 190, so column 191 is read only if the contents are wider than
        // 191.
        if (x + length < picture->contentsRect().width()) {
            QCOMPARE(pixelAt(image, origin, x + length, on), kTeal);
        }
    }
    QCOMPARE(pixelAt(image, origin, 0, highY), kTeal);
}

} // namespace

void PanelsTest::bytePanel_data()
{
    // Panel 1 takes status bytes, 128 and up; panels 2 and 3 take data bytes, at most 127.
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("hex");

    QTest::newRow("status 144") << 1 << 144 << "10010000"
                                << "90";
    QTest::newRow("status 239") << 1 << 239 << "11101111"
                                << "EF";
    QTest::newRow("data 60") << 2 << 60 << "00111100"
                             << "3C";
    QTest::newRow("data 5") << 2 << 5 << "00000101"
                            << "05";
    QTest::newRow("data 0") << 3 << 0 << "00000000"
                            << "00";
    QTest::newRow("data 127") << 3 << 127 << "01111111"
                              << "7F";
}

void PanelsTest::bytePanel()
{
    QFETCH(int, panel);
    QFETCH(int, value);
    QFETCH(QString, bits);
    QFETCH(QString, hex);

    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel *decimal = panel == 1   ? window.TxtDecimal1
                      : panel == 2 ? window.TxtDecimal2
                                   : window.TxtDecimal3;
    PictureBox *picture = panel == 1   ? window.Picture1
                          : panel == 2 ? window.Picture2
                                       : window.Picture3;
    const auto &digits = panel == 1 ? window.LabEx : panel == 2 ? window.LabEx2 : window.LabEx3;
    QLabel *const *cells = panel == 1   ? window.ValLab.data()
                           : panel == 2 ? window.ValLab2.data()
                                        : window.ValLab3.data();
    const auto redraw = [&] {
        if (panel == 1) {
            window.Command1->click();
        } else if (panel == 2) {
            window.Command2->click();
        } else {
            window.Command3->click();
        }
    };

    // A value with two digits first, so the high digit must really be rewritten.
    decimal->setText(panel == 1 ? "255" : "127");
    // For panels 2 and 3 this leaves 7F on show, so the row with 5 passes only if the second
    // redraw turns the 7 into a 0.
    redraw();
    decimal->setText(QString::number(value));
    redraw();

    QCOMPARE(digits[0]->text() + digits[1]->text(), hex);
    // Cell 0 holds the most significant bit, as the bit string reads from left to right.
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(cells[k]->text(), QString(bits.at(k)));
    }
    verifyDashes(picture, bits, 6, 33, 25, 25, 50);
    // After two redraws there are still eight segments, so a redraw must replace the old dashes
    // and not add to them.
    QCOMPARE(picture->segments().size(), std::size_t(8));
}

void PanelsTest::wholeMessage_data()
{
    QTest::addColumn<QString>("packed");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("bits");

    // The status is the lowest byte and data 2 the highest: 100 * 65536 + 60 * 256 + 144 =
    // 6569104.
    QTest::newRow("note on 60 100") << "6569104"
                                    << "643C90"
                                    << "011001000011110010010000";
    // Leading zeros are dropped from the hex text but kept in the bits, which always number 24
    // here.
    QTest::newRow("note off 0 0") << "128"
                                  << "80"
                                  << "000000000000000010000000";
    QTest::newRow("pitch bend 127 127") << "8355823"
                                        << "7F7FEF"
                                        << "011111110111111111101111";
    QTest::newRow("data 2 of 0") << "15504"
                                 << "3C90"
                                 << "000000000011110010010000";
}

void PanelsTest::wholeMessage()
{
    QFETCH(QString, packed);
    QFETCH(QString, hex);
    QFETCH(QString, bits);

    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.TextTotal->setText(packed);
    window.VisualizzaTotale();
    QCOMPARE(window.LabTotal[0]->text(), packed);
    QCOMPARE(window.LabTotal[1]->text(), hex);
    QCOMPARE(window.LabBinary->text(), bits);
    verifyDashes(window.Picture4, bits, 2, 8, 5, 15, 20);
    // The last dash starts at 2 + 8 * 23 = 186 and is 5 long; x2 is the column just past its last
    // pixel, 190.
    QCOMPARE(window.Picture4->segments().back().x2, 191);
}

void PanelsTest::picturesSurviveBeingCovered()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(window));
    const QImage before = window.Picture2->grab().toImage();
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Picture2->repaint();
    QCOMPARE(window.Picture2->grab().toImage(), before);
    // Equal images alone would also pass if both were blank, so the dashes of 60, the value panel
    // 2 shows after the start, are checked too.
    verifyDashes(window.Picture2, "00111100", 6, 33, 25, 25, 50);
}

VELBRIN_WINDOW_TEST_MAIN(PanelsTest)
#include "panels_test.moc"
