// Saving a long log as a user does: the log's menu, the save dialog, the progress dialog
// while the file is written on a thread of its own, and word once it is complete; Cancel in
// the progress dialog leaves the file that was there as it was.
#include "window/zembrita.h"

#include "modal_watcher.h"
#include "smf_import_support.h"
#include "window_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace velbrin::test;

namespace {

// Enough lines that writing them takes well over the moment after which progress shows.
constexpr int kLines = 6'000'000;
const QByteArray kLine("Program Change:  \t192\t5\t0\t1\n");

// The log of kLines Program Changes saved as a MIDI file: a format-0 file at 480 ticks a
// quarter, the tempo of 120 beats a minute (500,000 microseconds a quarter), then each event
// at the time of the one before, as in the file imported (every delta 0), with its own status
// byte, and the end of the track.
QByteArray savedProgramChanges()
{
    QByteArray track = QByteArray::fromHex("00FF510307A120") + QByteArray::fromHex("00C005");
    track.reserve(3 * kLines + 16);
    for (int i = 1; i < kLines; ++i) {
        track.append('\0').append('\xC0').append('\x05');
    }
    track.append(QByteArray::fromHex("00FF2F00"));
    QByteArray length(4, '\0');
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<char>(track.size() >> (24 - 8 * i));
    }
    return QByteArray::fromHex("4D546864 00000006 0000 0001 01E0 4D54726B") + length + track;
}

// Whether `path` holds `unit` `count` times and nothing else.
bool holdsRepeated(const QString &path, const QByteArray &unit, qsizetype count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != unit.size() * count) {
        return false;
    }
    const QByteArray block = unit.repeated(1 << 14);
    for (qsizetype left = count; left > 0;) {
        const qsizetype units = std::min<qsizetype>(left, 1 << 14);
        if (file.read(unit.size() * units) != block.left(unit.size() * units)) {
            return false;
        }
        left -= units;
    }
    return true;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class LogSaveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void longSaveShowsProgressAndSaysTheFileIsComplete_data();
    void longSaveShowsProgressAndSaysTheFileIsComplete();
    void cancelLeavesTheOldFile_data();
    void cancelLeavesTheOldFile();

private:
    void saveThroughTheMenu(ModalWatcher &watcher, const QString &entry, const QString &path);

    std::shared_ptr<OutputLog> m_output = std::make_shared<OutputLog>();
    std::unique_ptr<ZEMBRITA> m_window;
    QTemporaryDir m_folder;
};

void LogSaveTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_window = std::make_unique<ZEMBRITA>(recordingOpener(m_output));
    QVERIFY(showStarted(*m_window));
    const QString source = m_folder.filePath(QStringLiteral("source.mid"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(programChangesSmf(kLines));
    file.close();
    m_window->importFile(source);
    QCOMPARE(m_window->List1->count(), kLines);
    QVERIFY(QFile::remove(source));
}

void LogSaveTest::saveThroughTheMenu(ModalWatcher &watcher, const QString &entry,
                                     const QString &path)
{
    watcher.chooseInNextFileDialog(path);
    chooseInLogMenu(*m_window, entry);
    // The save has ended once no dialog of it is up and the default pointer is back.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr &&
                                 QApplication::overrideCursor() == nullptr,
                             60000);
}

void LogSaveTest::longSaveShowsProgressAndSaysTheFileIsComplete_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::newRow("text") << QStringLiteral("Save log as text…") << QStringLiteral("log.txt");
    QTest::newRow("MIDI file") << QStringLiteral("Save as MIDI file…") << QStringLiteral("log.mid");
}

// The progress dialog shows while the file is written, and a word says once it is whole.
void LogSaveTest::longSaveShowsProgressAndSaysTheFileIsComplete()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);
    const QString path = m_folder.filePath(name);
    ModalWatcher watcher;
    saveThroughTheMenu(watcher, entry, path);
    QTRY_COMPARE(watcher.seen().size(), 1);

    QCOMPARE(watcher.progressSeen().size(), 1);
    QCOMPARE(watcher.progressSeen()[0].label, QStringLiteral("Saving ") + name);
    QCOMPARE(watcher.progressSeen()[0].button, QStringLiteral("Cancel"));
    QCOMPARE(watcher.seen()[0].text,
             QStringLiteral("Saved \"%1\": the file is complete.").arg(name));
    if (name.endsWith(QStringLiteral(".txt"))) {
        QVERIFY(holdsRepeated(path, kLine, kLines));
    } else {
        QVERIFY(contentOf(path) == savedProgramChanges());
    }
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files), QStringList{name});
    QCOMPARE(m_window->List1->count(), kLines);
    QVERIFY(QFile::remove(path));
}

void LogSaveTest::cancelLeavesTheOldFile_data()
{
    longSaveShowsProgressAndSaysTheFileIsComplete_data();
}

// Cancel while the file is made or written: the file saved before is as it was, nothing is
// left beside it, and nothing more is said.
void LogSaveTest::cancelLeavesTheOldFile()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);
    const QString path = m_folder.filePath(name);
    const QByteArray old("saved before\n");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    ModalWatcher watcher;
    watcher.cancelNextProgress();
    saveThroughTheMenu(watcher, entry, path);

    QCOMPARE(watcher.progressSeen().size(), 1);
    QCOMPARE(watcher.seen().size(), 0);
    QCOMPARE(contentOf(path), old);
    // The window is back as soon as the save has stopped; the new file goes right after.
    QTRY_COMPARE(QDir(m_folder.path()).entryList(QDir::Files), QStringList{name});
    QCOMPARE(contentOf(path), old);
    QCOMPARE(m_window->List1->count(), kLines);
    QVERIFY(QFile::remove(path));
}

QTEST_MAIN(LogSaveTest)
#include "log_save_test.moc"
