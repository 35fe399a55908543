// Every caption, button text, event type and name fits its control in the fonts the program
// really uses, measured with the real font metrics; nothing is cut.
#include "window/widgets/text_fit.h"
#include "window/zembrita.h"

#include "desktop_look.h"
#include "modal_watcher.h"
#include "window_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>

using namespace velbrin::test;

class TextFitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyLabelCaptionFits();
    void everyButtonTextFits();
    void everyListEntryFits();
    void narrowedTextTakesTheWidestStretchThatFits_data();
    void narrowedTextTakesTheWidestStretchThatFits();

private:
    QTemporaryDir m_dir;
};

void TextFitTest::everyLabelCaptionFits()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(window));
    // The widest captions an import can show: a file of format 65535 with 65535 tracks and
    // a time code division of 128 frames of 255 ticks, as a user would import it.
    const QString path = QDir(m_dir.path()).filePath("widest.mid");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("4D546864 00000006 FFFF FFFF 80FF"));
    file.close();
    {
        ModalWatcher watcher;
        window.importFile(path);
    }
    QCOMPARE(window.TPQNLab->text(), QStringLiteral("128/255"));
    QStringList tooWide;
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (label->isHidden() || label->text().isEmpty()) {
            continue;
        }
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        if (needed > captionRoom(label)) {
            tooWide << QStringLiteral("%1 \"%2\": %3 px in %4")
                           .arg(label->objectName(), label->text())
                           .arg(needed)
                           .arg(captionRoom(label));
        }
    }
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join("; ")));
}

void TextFitTest::everyButtonTextFits()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(window));
    QStringList tooWide;
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->isHidden()) {
            continue;
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const int room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        if (needed > room) {
            tooWide << QStringLiteral("%1: %2 px in %3").arg(button->text()).arg(needed).arg(room);
        }
    }
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join("; ")));
}

// Each entry of the event types and the two name lists is drawn, one at a time, and the last
// two pixel columns of its row must show only the list's background: a cut text reaches them.
void TextFitTest::everyListEntryFits()
{
    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(window));
    // No list shows its focus frame, which would reach the row's edge too.
    window.TestButton->setFocus();
    QStringList cut;
    for (ListBox *list : {window.Status, window.Controller, window.Instrument}) {
        list->setListIndex(-1);
        const QColor background = list->viewport()->palette().color(QPalette::Base);
        for (int index = 0; index < list->count(); ++index) {
            list->scrollToEntry(index);
            const QRect row = list->entryRect(index);
            const QImage image = list->viewport()->grab().toImage();
            bool inked = false;
            for (int x = row.right() - 1; x <= row.right(); ++x) {
                for (int y = row.top(); y <= row.bottom(); ++y) {
                    inked = inked || image.pixelColor(x, y) != background;
                }
            }
            if (inked) {
                cut << QStringLiteral("%1 \"%2\"").arg(list->objectName(), list->itemText(index));
            }
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

void TextFitTest::narrowedTextTakesTheWidestStretchThatFits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("percent"); // of the text's own width
    for (const QString &text : {QStringLiteral("Program Change"), QStringLiteral("128/255"),
                                QStringLiteral("99 Non-Registered Parameter Number MSB")}) {
        for (const int percent : {100, 99, 97, 93, 85, 75}) {
            QTest::addRow("%s at %d%%", qPrintable(text), percent) << text << percent;
        }
    }
}

// The same answer as trying every stretch from the normal width down: the widest that fits, or
// the narrowest allowed, 70, when none does.
void TextFitTest::narrowedTextTakesTheWidestStretchThatFits()
{
    QFETCH(QString, text);
    QFETCH(int, percent);
    const QFont font = QApplication::font();
    const int room = QFontMetrics(font).horizontalAdvance(text) * percent / 100;
    const auto widthAt = [&](int stretch) {
        QFont stretched = font;
        stretched.setStretch(stretch);
        return QFontMetrics(stretched).horizontalAdvance(text);
    };
    int widest = QFont::Unstretched;
    while (widest > 70 && widthAt(widest) > room) {
        --widest;
    }
    const QFont fitted = fittedFont(font, text, room);
    QCOMPARE(fitted.stretch() == QFont::AnyStretch ? int(QFont::Unstretched) : fitted.stretch(),
             widest);
    if (percent == 100) {
        QCOMPARE(fitted, font); // untouched: no stretched copy to load
    }
}

VELBRIN_WINDOW_TEST_MAIN(TextFitTest)
#include "text_fit_test.moc"
