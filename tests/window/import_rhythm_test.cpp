// An imported file saved again keeps its rhythm, as a user finds out: "Import SMF" and its
// file dialog, a line added with Test, "Save as MIDI file…" in the log's menu, and the saved
// file played back in thought by Debian's midicsv, an independent reader.
#include "window/zembrita.h"

#include "modal_watcher.h"
#include "smf_import_support.h"
#include "window_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace velbrin::test;

namespace {

// Format 0 at 480 ticks a quarter (01E0): a tempo of 120 beats a minute (07A120, 500,000 µs a
// quarter), a Note ON at tick 0, its Note OFF at tick 960 (VLQ 87 40) where the tempo becomes
// 150 (061A80, 400,000 µs), a Note ON 480 ticks later (83 60), its Note OFF 960 after that.
const QByteArray kSong = QByteArray::fromHex("4D546864 00000006 0000 0001 01E0"
                                             "4D54726B 00000025"
                                             "00FF510307A120 00903C64 874080 3C40"
                                             "00FF5103061A80 8360903E64 8740803E40"
                                             "00FF2F00");
// By hand: two quarters at 0.5 s are 1.0 s; a quarter at 0.4 s more is 1.4 s, two more 2.2 s.
const double kSongSeconds[] = {0.0, 1.0, 1.4, 2.2};

// A saved event as midicsv lists it: its tick and its record, "Note_on_c, 0, 60, 100".
struct CsvEvent
{
    qint64 tick;
    QString record;
};

// The channel events of a format-0 file midicsv lists, and the seconds of each tick by the
// file's own division and tempo events.
struct SavedFile
{
    int division = 0;
    QList<QPair<qint64, qint64>> tempi; // tick, microseconds a quarter
    QList<CsvEvent> events;

    double seconds(qint64 tick) const
    {
        double micros = 0;
        qint64 at = 0;
        qint64 tempo = 500000; // a file's tempo before its first tempo event
        for (const auto &[changeTick, changeTempo] : tempi) {
            if (changeTick > tick) {
                break;
            }
            micros += double(changeTick - at) * double(tempo) / division;
            at = changeTick;
            tempo = changeTempo;
        }
        return (micros + double(tick - at) * double(tempo) / division) / 1e6;
    }
};

SavedFile readWithMidicsv(const QString &path)
{
    QProcess midicsv;
    midicsv.start(QStringLiteral("midicsv"), {path});
    SavedFile file;
    if (!midicsv.waitForFinished(10000) || midicsv.exitCode() != 0) {
        return file;
    }
    const QStringList rows = QString::fromLatin1(midicsv.readAllStandardOutput())
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &row : rows) {
        const QStringList fields = row.split(QStringLiteral(", "));
        const QString type = fields.value(2);
        if (type == QStringLiteral("Header")) {
            file.division = fields.value(5).toInt();
        } else if (type == QStringLiteral("Tempo")) {
            file.tempi.append({fields.value(1).toLongLong(), fields.value(3).toLongLong()});
        } else if (type.endsWith(QStringLiteral("_c"))) {
            file.events.append({fields.value(1).toLongLong(), fields.mid(2).join(", ")});
        }
    }
    return file;
}

} // namespace

class ImportRhythmTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void savedImportPlaysAsTheFileDid();
};

void ImportRhythmTest::savedImportPlaysAsTheFileDid()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString song = folder.filePath(QStringLiteral("song.mid"));
    QFile source(song);
    QVERIFY(source.open(QIODevice::WriteOnly));
    QCOMPARE(source.write(kSong), kSong.size());
    source.close();

    auto output = std::make_shared<OutputLog>();
    ZEMBRITA window(recordingOpener(output));
    QVERIFY(showStarted(window));
    typeIntoNextOpenDialog(&window, song);
    QTest::mouseClick(window.OpenSMF, Qt::LeftButton);
    QTRY_COMPARE(window.List1->count(), 4);
    // A line of Test's own after the imported ones.
    QTest::mouseClick(window.TestButton, Qt::LeftButton);
    QCOMPARE(window.List1->count(), 5);

    const QString saved = folder.filePath(QStringLiteral("saved.mid"));
    ModalWatcher watcher;
    watcher.chooseInNextFileDialog(saved);
    chooseInLogMenu(window, QStringLiteral("Save as MIDI file…"));
    // A short save says nothing: it has ended once the file is there and no dialog is up.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved) && QApplication::activeModalWidget() == nullptr,
                             10000);
    QCOMPARE(watcher.seen().size(), 0);

    const SavedFile file = readWithMidicsv(saved);
    QVERIFY2(file.division > 0, "midicsv read no header");
    const QStringList records = {
        QStringLiteral("Note_on_c, 0, 60, 100"), QStringLiteral("Note_off_c, 0, 60, 64"),
        QStringLiteral("Note_on_c, 0, 62, 100"), QStringLiteral("Note_off_c, 0, 62, 64"),
        QStringLiteral("Note_on_c, 0, 60, 100")};
    QCOMPARE(file.events.size(), records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        QCOMPARE(file.events[i].record, records[i]);
    }
    // Within a millisecond, the resolution the saved file has.
    for (qsizetype i = 0; i < 4; ++i) {
        const double seconds = file.seconds(file.events[i].tick);
        QVERIFY2(qAbs(seconds - kSongSeconds[i]) < 0.001,
                 qPrintable(QStringLiteral("event %1 at %2 s").arg(i).arg(seconds)));
    }
    // The line of Test comes one tick after the last imported one.
    QCOMPARE(file.events[4].tick, file.events[3].tick + 1);
}

QTEST_MAIN(ImportRhythmTest)
#include "import_rhythm_test.moc"
