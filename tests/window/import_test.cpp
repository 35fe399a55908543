// "Import SMF" driven as a user would: the open dialog, the log, the captions, the pointer.
#include "window/zembrita.h"

#include "modal_watcher.h"
#include "smf_import_support.h"
#include "window_support.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <QDir>
#include <QElapsedTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace velbrin::test;

class ImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void importFillsTheLogAndCaptions();
    void sysExIsListedOnlyWhenTheLogMenuAsks();
    void cancelChangesNothing();
    void notAMidiFileLeavesEverything_data();
    void notAMidiFileLeavesEverything();
    void damagedFileKeepsWhatWasReadAndSaysSo_data();
    void damagedFileKeepsWhatWasReadAndSaysSo();
    void importedEntryLoadsBackAndSends();
    void longImportShowsProgressAndCancelChangesNothing();
    void fileTooLargeForTheMemoryIsRefused();
    void specialFileIsRefusedAtOnce_data();
    void specialFileIsRefusedAtOnce();
    void cancelInEitherPassChangesNothing_data();
    void cancelInEitherPassChangesNothing();
    void fileCutShortWhileReadIsRefused();
    void fileWhoseNameIsNotTextIsListedAndImported();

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

// A format-0 file as song files begin: a GM reset, a track name "Song", a tempo, then a Note
// ON and its end in running status.
const QByteArray kSongStart = QByteArray::fromHex("4D546864 00000006 0000 0001 0060"
                                                  "4D54726B 00000022 00F0057E7F0901F7"
                                                  "00FF0304536F6E67 00FF510307A120"
                                                  "00903C64 603C00 00FF2F00");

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

// The import lists a file's channel events, and its System Exclusive events only once the
// log's menu entry is checked; unchecked again, they are read past again.
void ImportTest::sysExIsListedOnlyWhenTheLogMenuAsks()
{
    ZEMBRITA &w = *m_window;
    const QString path = writeFile("song.mid", kSongStart);
    const QStringList notes{QStringLiteral("Note ON:  \t144\t60\t100\t1"),
                            QStringLiteral("Note ON:  \t144\t60\t0\t1")};
    const QString gmReset = QStringLiteral("System Exclusive:  \t240\t6\t\t");
    const auto logLines = [&w] {
        QStringList lines;
        for (int i = 0; i < w.List1->count(); ++i) {
            lines.append(w.List1->itemText(i));
        }
        return lines;
    };
    const auto import = [&] {
        chooseInDialog(path);
        QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
        QTRY_VERIFY(QApplication::overrideCursor() == nullptr);
    };

    import();
    QCOMPARE(logLines(), notes);
    chooseInLogMenu(w, QStringLiteral("import System Exclusive"));
    import();
    QCOMPARE(logLines(), QStringList{gmReset} + notes);
    chooseInLogMenu(w, QStringLiteral("import System Exclusive"));
    import();
    QCOMPARE(logLines(), notes);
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
    QTest::addColumn<QString>("message");
    const QString notBeginning =
        QStringLiteral("This file is not a Standard MIDI File: it does not begin with \"MThd\".");
    const QString tooShort =
        QStringLiteral("This file is not a Standard MIDI File: it is too short to hold a header.");
    QTest::newRow("text file named .mid")
        << QByteArray("Hello, this is not MIDI at all.\n") << notBeginning;
    QTest::newRow("empty file") << QByteArray() << tooShort;
    QTest::newRow("header cut short") << QByteArray::fromHex("4D546864 00000006 0001") << tooShort;
}

void ImportTest::notAMidiFileLeavesEverything()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    ZEMBRITA &w = *m_window;
    chooseInDialog(writeFile("two.mid", kTwoTracks));
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
    QCOMPARE(w.List1->count(), 3);

    ModalWatcher watcher;
    chooseInDialog(writeFile("notes.mid", bytes));
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
    QCOMPARE(watcher.seen().size(), 1);
    QCOMPARE(watcher.seen().at(0).text, message);
    QCOMPARE(w.List1->count(), 3);
    QCOMPARE(w.List1->itemText(2), QStringLiteral("Program Change:  \t201\t5\t0\t10"));
    QCOMPARE(w.TraxLab->text(), QStringLiteral("2"));
    QCOMPARE(w.TPQNLab->text(), QStringLiteral("480"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void ImportTest::damagedFileKeepsWhatWasReadAndSaysSo_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");
    const QString noteOn = QStringLiteral("Note ON:  \t144\t60\t100\t1");
    const QString noteOff = QStringLiteral("Note OFF:  \t128\t60\t64\t1");
    // The second track announces more bytes than the file holds and breaks off mid-event.
    QTest::newRow("file ends inside a track")
        << QByteArray::fromHex("4D546864 00000006 0001 0002 0060"
                               "4D54726B 00000008 00903C64 00FF2F00"
                               "4D54726B 00000040 00B007")
        << QStringList{noteOn}
        << QStringLiteral("Not all of this file could be listed: the file ends early, inside "
                          "track 2. 1 of 2 tracks were read in full.");
    // A header of length 10 without the four bytes of padding it announces.
    QTest::newRow("header length without padding")
        << QByteArray::fromHex("4D546864 0000000A 0000 0001 0060"
                               "4D54726B 00000008 00903C64 00FF2F00")
        << QStringList{noteOn}
        << QStringLiteral("Every event of this file is listed. The header's chunk length (10) "
                          "does not match the data, so the tracks were read from the chunk "
                          "after its fields.");
    // A track chunk of length 0 followed by a whole track's events.
    QTest::newRow("track of length 0 with its events after it")
        << QByteArray::fromHex("4D546864 00000006 0000 0001 0060"
                               "4D54726B 00000000 00903C64 60803C40 00FF2F00")
        << QStringList{noteOn, noteOff}
        << QStringLiteral("Every event of this file is listed. The chunk length of track 1 (0) "
                          "does not match the data, so the track was read up to its "
                          "end-of-track event.");
    // The first of two tracks claims 4 of its 8 bytes.
    QTest::newRow("track length too short")
        << QByteArray::fromHex("4D546864 00000006 0001 0002 0060"
                               "4D54726B 00000004 00903C64 00FF2F00"
                               "4D54726B 00000008 00803C40 00FF2F00")
        << QStringList{noteOn, noteOff}
        << QStringLiteral("Every event of this file is listed. The chunk length of track 1 (4) "
                          "does not match the data, so the track was read up to its "
                          "end-of-track event.");
}

void ImportTest::damagedFileKeepsWhatWasReadAndSaysSo()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    ModalWatcher watcher;
    chooseInDialog(writeFile("damaged.mid", bytes));
    QTest::mouseClick(m_window->OpenSMF, Qt::LeftButton);
    QStringList listed;
    for (int i = 0; i < m_window->List1->count(); ++i) {
        listed.append(m_window->List1->itemText(i));
    }
    QCOMPARE(listed, lines);
    QCOMPARE(watcher.seen().size(), 1);
    QCOMPARE(watcher.seen().at(0).text, message);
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

namespace {

// The address space this process uses now, in bytes.
rlim_t addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:")) {
            return line.mid(7).trimmed().split(' ').at(0).toULongLong() * 1024;
        }
    }
    return 0;
}

} // namespace

// A file of 15 million events takes seconds: the progress dialog appears, the window goes
// on repainting under it, and Cancel leaves the log, the captions and the output as they
// were.
void ImportTest::longImportShowsProgressAndCancelChangesNothing()
{
    ZEMBRITA &w = *m_window;
    w.List1->addItem("kept");
    w.SmfFormat->setText("0");
    w.TraxLab->setText("7");
    w.TPQNLab->setText("480");
    const QString path = writeFile("long.mid", programChangesSmf(15'000'000));
    QVERIFY(!path.isEmpty());

    int progressSeen = 0;
    int windowPaints = 0;
    bool cancelled = false;
    struct PaintCounter : QObject
    {
        int *count;
        bool eventFilter(QObject *, QEvent *event) override
        {
            *count += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } paintCounter;
    paintCounter.count = &windowPaints;

    QTimer watcher;
    watcher.setInterval(20);
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr || cancelled) {
            return;
        }
        // Asks the window to repaint and waits until it has, with the import still running.
        if (++progressSeen == 1) {
            w.installEventFilter(&paintCounter);
            w.update();
            return;
        }
        if (windowPaints == 0 || dialog->value() == 0) {
            return;
        }
        auto *cancel = dialog->findChild<QPushButton *>();
        QVERIFY(cancel != nullptr);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        cancelled = true;
    });
    watcher.start();
    ModalWatcher messages;
    chooseInDialog(path);
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
    watcher.stop();
    w.removeEventFilter(&paintCounter);

    QVERIFY(cancelled);
    QVERIFY(windowPaints > 0);
    QCOMPARE(messages.seen().size(), 0);
    QCOMPARE(w.List1->count(), 1);
    QCOMPARE(w.List1->itemText(0), QStringLiteral("kept"));
    QCOMPARE(w.SmfFormat->text(), QStringLiteral("0"));
    QCOMPARE(w.TraxLab->text(), QStringLiteral("7"));
    QCOMPARE(w.TPQNLab->text(), QStringLiteral("480"));
    QVERIFY(m_output->writes.empty());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// Under an address-space limit that leaves 128 MiB, six million events (27 characters, an
// 8-byte record and a 4-byte tick a line: 234 MB, and up to 2 MiB of block room) are
// refused before anything is read: the window says so and keeps its log.
void ImportTest::fileTooLargeForTheMemoryIsRefused()
{
    ZEMBRITA &w = *m_window;
    w.List1->addItem("kept");
    const QString path = writeFile("big.mid", programChangesSmf(6'000'000));
    QVERIFY(!path.isEmpty());
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_AS, &before), 0);
    const rlim_t cap = addressSpaceInUse() + (rlim_t{128} << 20);
    QVERIFY(cap > (rlim_t{128} << 20));
    if (before.rlim_max != RLIM_INFINITY && before.rlim_max < cap) {
        QSKIP("the hard address-space limit is already lower");
    }
    ModalWatcher watcher;
    chooseInDialog(path);
    const rlimit limited{cap, before.rlim_max};
    QCOMPARE(setrlimit(RLIMIT_AS, &limited), 0);
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
    QCOMPARE(setrlimit(RLIMIT_AS, &before), 0);

    QCOMPARE(watcher.seen().size(), 1);
    const QString text = watcher.seen().at(0).text;
    static const QRegularExpression refusal(QStringLiteral(
        "^This file is too large to list: it is 12\\.0 MB and holds 6000000 events, whose lines "
        "need 23[4-6]\\.[0-9] MB of memory, and only [0-9]+\\.[0-9] MB are available\\. Nothing "
        "was "
        "read\\.$"));
    QVERIFY2(refusal.match(text).hasMatch(), qPrintable(text));
    QCOMPARE(w.List1->count(), 1);
    QCOMPARE(w.List1->itemText(0), QStringLiteral("kept"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void ImportTest::specialFileIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe nobody writes to") << QStringLiteral("pipe");
    QTest::newRow("socket") << QStringLiteral("socket");
}

// A named pipe, a socket: the refusal comes at once, and the log stays. Should the open wait
// for a writer on the pipe, the test writes to it after half a second and fails.
void ImportTest::specialFileIsRefusedAtOnce()
{
    QFETCH(QString, kind);
    ZEMBRITA &w = *m_window;
    w.List1->addItem("kept");
    const QString path = m_dir.filePath(kind + QStringLiteral(".mid"));
    int socketFd = -1;
    if (kind == QStringLiteral("pipe")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(static_cast<std::size_t>(name.size()) < sizeof address.sun_path);
        std::copy(name.begin(), name.end(), address.sun_path);
        QCOMPARE(bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }
    const auto closeSocket = qScopeGuard([socketFd] {
        if (socketFd >= 0) {
            close(socketFd);
        }
    });
    // Half a second after the file dialog has gone, a writer that opens the pipe and closes
    // it at once releases a reader still waiting in open().
    bool rescued = false;
    bool dialogSeen = false;
    QElapsedTimer sinceChosen;
    QTimer rescue;
    rescue.setInterval(10);
    connect(&rescue, &QTimer::timeout, this, [&] {
        if (qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) != nullptr) {
            dialogSeen = true;
        } else if (dialogSeen && !sinceChosen.isValid()) {
            sinceChosen.start();
        } else if (sinceChosen.isValid() && sinceChosen.elapsed() > 500 && !rescued) {
            const int writer = open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            rescued = writer >= 0;
            if (writer >= 0) {
                close(writer);
            }
        }
    });
    rescue.start();
    ModalWatcher watcher;
    typeIntoNextOpenDialog(this, path);
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);

    QVERIFY(!rescued);
    QCOMPARE(watcher.seen().size(), 1);
    QCOMPARE(watcher.seen().at(0).text,
             QStringLiteral("The file could not be read: it is not a regular file."));
    QCOMPARE(w.List1->count(), 1);
    QCOMPARE(w.List1->itemText(0), QStringLiteral("kept"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void ImportTest::cancelInEitherPassChangesNothing_data()
{
    QTest::addColumn<int>("cancelFrom");
    QTest::addColumn<int>("cancelBefore");
    // The bar counts in thousandths; the dialog shows only after a fifth of a second, so the
    // early press comes at the first step from 10 % on that it shows.
    QTest::newRow("early, from 10 %") << 100 << 500;
    QTest::newRow("late, at 90 %") << 900 << 1000;
}

// A press on Cancel at 10 % and at 90 % of a file of 15 million events: the log, the
// captions and the output stay as they were, and nothing of the file is kept.
void ImportTest::cancelInEitherPassChangesNothing()
{
    QFETCH(int, cancelFrom);
    QFETCH(int, cancelBefore);
    ZEMBRITA &w = *m_window;
    w.List1->addItem("kept");
    w.SmfFormat->setText("1");
    w.TraxLab->setText("7");
    w.TPQNLab->setText("480");
    const QString path = writeFile("long.mid", programChangesSmf(15'000'000));
    QVERIFY(!path.isEmpty());

    int cancelledAt = -1;
    QTimer watcher;
    watcher.setInterval(5);
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr || cancelledAt >= 0 || dialog->value() < cancelFrom) {
            return;
        }
        cancelledAt = dialog->value();
        QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
    });
    watcher.start();
    ModalWatcher messages;
    chooseInDialog(path);
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
    watcher.stop();

    QVERIFY2(cancelledAt >= cancelFrom && cancelledAt < cancelBefore,
             qPrintable(QString::number(cancelledAt)));
    QCOMPARE(messages.seen().size(), 0);
    QCOMPARE(w.List1->count(), 1);
    QCOMPARE(w.List1->itemText(0), QStringLiteral("kept"));
    QCOMPARE(w.SmfFormat->text(), QStringLiteral("1"));
    QCOMPARE(w.TraxLab->text(), QStringLiteral("7"));
    QCOMPARE(w.TPQNLab->text(), QStringLiteral("480"));
    QVERIFY(m_output->writes.empty());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// Another program cuts the file short while the import's thread reads it: the window says
// so, keeps its log and goes on.
void ImportTest::fileCutShortWhileReadIsRefused()
{
    ZEMBRITA &w = *m_window;
    w.List1->addItem("kept");
    const QString path = writeFile("long.mid", programChangesSmf(15'000'000));
    QVERIFY(!path.isEmpty());
    bool cut = false;
    QTimer watcher;
    watcher.setInterval(5);
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (!cut && qobject_cast<QProgressDialog *>(QApplication::activeModalWidget())) {
            cut = QFile::resize(path, 4096);
        }
    });
    watcher.start();
    ModalWatcher messages;
    chooseInDialog(path);
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
    watcher.stop();

    QVERIFY(cut);
    QCOMPARE(messages.seen().size(), 1);
    QCOMPARE(messages.seen().at(0).text,
             QStringLiteral("The file could not be read: it was cut short while it was read."));
    QCOMPARE(w.List1->count(), 1);
    QCOMPARE(w.List1->itemText(0), QStringLiteral("kept"));
    // The window goes on: "Test" still sends.
    QTest::mouseClick(w.TestButton, Qt::LeftButton);
    QCOMPARE(m_output->writes.size(), std::size_t(1));
}

// "café.mid" written in Latin-1, as an old system might have named it: the byte E9 is no
// UTF-8, so Qt's own list leaves the file out. It is listed beneath, shown with U+FFFD, and a
// double click on it imports it.
void ImportTest::fileWhoseNameIsNotTextIsListedAndImported()
{
    ZEMBRITA &w = *m_window;
    const QString folder = m_dir.filePath(QStringLiteral("latin1"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray name = QFile::encodeName(folder) + "/caf\xE9.mid";
    const int fd = open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(write(fd, kTwoTracks.constData(), static_cast<std::size_t>(kTwoTracks.size())),
             static_cast<ssize_t>(kTwoTracks.size()));
    close(fd);
    // Qt cannot see the name, so the temporary folder's own clean-up would leave it behind.
    const auto removeFile = qScopeGuard([&name] { unlink(name.constData()); });
    writeFile("latin1/other.txt", "not listed: no .mid");

    bool folderTyped = false;
    QStringList listed;
    QTimer user;
    user.setInterval(10);
    connect(&user, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        if (!folderTyped) {
            // Typing a folder and Return goes there, as in any open dialog.
            auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            fileName->setText(folder);
            QTest::keyClick(fileName, Qt::Key_Return);
            folderTyped = true;
            return;
        }
        auto *odd = dialog->findChild<QListWidget *>(QStringLiteral("undecodableFiles"));
        if (odd == nullptr || odd->count() == 0 || !odd->isVisible()) {
            return;
        }
        for (int i = 0; i < odd->count(); ++i) {
            listed.append(odd->item(i)->text());
        }
        user.stop();
        const QPoint at = odd->visualItemRect(odd->item(0)).center();
        QTest::mouseClick(odd->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(odd->viewport(), Qt::LeftButton, {}, at);
    });
    user.start();
    QTest::mouseClick(w.OpenSMF, Qt::LeftButton);
    user.stop();

    QCOMPARE(listed, QStringList{QStringLiteral("caf\uFFFD.mid")});
    QCOMPARE(w.List1->count(), 3);
    QCOMPARE(w.List1->itemText(2), QStringLiteral("Program Change:  \t201\t5\t0\t10"));
    QCOMPARE(w.TraxLab->text(), QStringLiteral("2"));
}

QTEST_MAIN(ImportTest)
#include "import_test.moc"
