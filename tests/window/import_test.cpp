// "Import SMF" driven as a user would: the open dialog, the log, the captions, the pointer.
#include "window/zembrita.h"

#include "modal_watcher.h"
#include "window_support.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace velbrin::test;

class ImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void importFillsTheLogAndCaptions();
    void cancelChangesNothing();
    void notAMidiFileLeavesEverything_data();
    void notAMidiFileLeavesEverything();
    void damagedFileKeepsWhatWasReadAndSaysSo();
    void importedEntryLoadsBackAndSends();

private:
    QString writeFile(const char *name, const QByteArray &bytes);
    // Answers the open dialog with `path` typed into its file name box, or cancels it.
    void chooseInDialog(const QString &path);

    QTemporaryDir m_dir;
    std::shared_ptr<OutputLog> m_output;
    std::unique_ptr<ZEMBRITA> m_window;
    QList<QString> m_dialogTitles;
    QStringList m_dialogFilters;
};

namespace {

// A format-1 file, division 480, two tracks: a Note ON and Note OFF in running status on
// channel 1, then a Program Change to 5 on channel 10.
const QByteArray kTwoTracks = QByteArray::fromHex("4D546864 00000006 0001 0002 01E0"
                                                  "4D54726B 0000000B 00903C64 60 3C00 00FF2F00"
                                                  "4D54726B 00000007 00C905 00FF2F00");

} // namespace

void ImportTest::init()
{
    QVERIFY(m_dir.isValid());
    m_output = std::make_shared<OutputLog>();
    m_window = std::make_unique<ZEMBRITA>(recordingOpener(m_output));
    QVERIFY(showStarted(*m_window));
    m_dialogTitles.clear();
    m_dialogFilters.clear();
}

void ImportTest::cleanup()
{
    m_window.reset();
}

QString ImportTest::writeFile(const char *name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    return path;
}

void ImportTest::chooseInDialog(const QString &path)
{
    auto *timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, [this, timer, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        m_dialogTitles.append(dialog->windowTitle());
        m_dialogFilters = dialog->nameFilters();
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (path.isEmpty() || fileName == nullptr) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        fileName->setText(path);
        QTest::keyClick(fileName, Qt::Key_Return);
    });
    timer->start();
}

void ImportTest::importFillsTheLogAndCaptions()
{
    ZEMBRITA &w = *m_window;
    w.List1->addItem("an old line");
    chooseInDialog(writeFile("two.mid", kTwoTracks));
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);

    QCOMPARE(m_dialogTitles, QList<QString>{QStringLiteral("Open SMF")});
    QCOMPARE(m_dialogFilters, QStringList{QStringLiteral("MIDI File (*.mid)")});
    QCOMPARE(w.List1->count(), 3);
    QCOMPARE(w.List1->itemText(0), QStringLiteral("Note ON:  \t144\t60\t100\t1"));
    QCOMPARE(w.List1->itemText(1), QStringLiteral("Note ON:  \t144\t60\t0\t1"));
    QCOMPARE(w.List1->itemText(2), QStringLiteral("Program Change:  \t201\t5\t0\t10"));
    QCOMPARE(w.SmfFormat->text(), QStringLiteral("1"));
    QCOMPARE(w.TraxLab->text(), QStringLiteral("2"));
    QCOMPARE(w.TPQNLab->text(), QStringLiteral("480"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(m_output->writes.empty());
}

void ImportTest::cancelChangesNothing()
{
    ZEMBRITA &w = *m_window;
    w.List1->addItem("kept");
    w.SmfFormat->setText("0");
    chooseInDialog(QString());
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
    QCOMPARE(m_dialogTitles.size(), 1);
    QCOMPARE(w.List1->count(), 1);
    QCOMPARE(w.List1->itemText(0), QStringLiteral("kept"));
    QCOMPARE(w.SmfFormat->text(), QStringLiteral("0"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void ImportTest::notAMidiFileLeavesEverything_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text file named .mid") << QByteArray("Hello, this is not MIDI at all.\n");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("header cut short") << QByteArray::fromHex("4D546864 00000006 0001");
}

void ImportTest::notAMidiFileLeavesEverything()
{
    QFETCH(QByteArray, bytes);
    ZEMBRITA &w = *m_window;
    chooseInDialog(writeFile("two.mid", kTwoTracks));
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
    QCOMPARE(w.List1->count(), 3);

    ModalWatcher watcher;
    chooseInDialog(writeFile("notes.mid", bytes));
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
    QCOMPARE(watcher.seen().size(), 1);
    QVERIFY(!watcher.seen().at(0).text.isEmpty());
    QCOMPARE(w.List1->count(), 3);
    QCOMPARE(w.List1->itemText(2), QStringLiteral("Program Change:  \t201\t5\t0\t10"));
    QCOMPARE(w.TraxLab->text(), QStringLiteral("2"));
    QCOMPARE(w.TPQNLab->text(), QStringLiteral("480"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void ImportTest::damagedFileKeepsWhatWasReadAndSaysSo()
{
    // The second track announces more bytes than the file holds and breaks off mid-event.
    const QByteArray damaged = QByteArray::fromHex("4D546864 00000006 0001 0002 0060"
                                                   "4D54726B 00000008 00903C64 00FF2F00"
                                                   "4D54726B 00000040 00B007");
    ModalWatcher watcher;
    chooseInDialog(writeFile("damaged.mid", damaged));
    QTest::mouseClick(m_window->OpenSMF, Qt::LeftButton);
    QCOMPARE(m_window->List1->count(), 1);
    QCOMPARE(m_window->List1->itemText(0), QStringLiteral("Note ON:  \t144\t60\t100\t1"));
    QCOMPARE(watcher.seen().size(), 1);
    QVERIFY2(watcher.seen().at(0).text.contains('2'), qPrintable(watcher.seen().at(0).text));
    QCOMPARE(m_window->TPQNLab->text(), QStringLiteral("96"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void ImportTest::importedEntryLoadsBackAndSends()
{
    ZEMBRITA &w = *m_window;
    chooseInDialog(writeFile("two.mid", kTwoTracks));
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
    w.List1->setListIndex(2);
    QCOMPARE(w.Status->listIndex(), 4);
    QCOMPARE(w.LabCh->text(), QStringLiteral("10"));
    QCOMPARE(w.Instrument->listIndex(), 5);
    QCOMPARE(w.TextTotal->text(), QStringLiteral("1481"));
    QCOMPARE(m_output->writes.size(), std::size_t(1));
    QCOMPARE(m_output->writes[0], (std::vector<std::uint8_t>{0xC9, 0x05}));
}

QTEST_MAIN(ImportTest)
#include "import_test.moc"
