// The whole window under a long run of seeded random mouse and key input, with every dialog
// answered or cancelled, while what must always be true is checked after each action. The
// output goes to a real JACK client.
//
// VELBRIN_RANDOM_SECONDS sets how long it runs and VELBRIN_RANDOM_SEED the seed; the seed is
// printed, so a failing run can be replayed (scripts/random-input.sh).
#include "window/zembrita.h"

#include "bytes.h"
#include "jack_midi_receiver.h"
#include "jack_test_server.h"
#include "log/log_line.h"
#include "model/channel_message.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <random>

using namespace velbrin::test;
using namespace std::chrono_literals;

class RandomInputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holdsItsTruthsUnderRandomInput();
};

namespace {

unsigned environmentNumber(const char *name, unsigned fallback)
{
    const QByteArray value = qgetenv(name);
    bool ok = false;
    const unsigned number = value.toUInt(&ok);
    return ok ? number : fallback;
}

// A complete MIDI message as the wire carries it: a status, then the data bytes MIDI gives
// it; a System Exclusive message framed by F0 and F7 with data bytes between.
bool isWellFormed(const Bytes &message)
{
    if (message.empty() || message.front() < 0x80) {
        return false;
    }
    const std::uint8_t status = message.front();
    const auto dataOnly = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (message[i] >= 0x80) {
                return false;
            }
        }
        return true;
    };
    if (status == 0xF0) {
        return message.size() >= 2 && message.back() == 0xF7 && dataOnly(1, message.size() - 1);
    }
    std::size_t dataBytes = 0;
    if (status < 0xF0) {
        const int kind = status & 0xF0;
        dataBytes = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
    } else if (status == 0xF1 || status == 0xF3) {
        dataBytes = 1;
    } else if (status == 0xF2) {
        dataBytes = 2;
    } else if (status == 0xF4 || status == 0xF5 || status == 0xF7 || status == 0xF9 ||
               status == 0xFD) {
        return false;
    }
    return message.size() == dataBytes + 1 && dataOnly(1, message.size());
}

// A line that Test, the import, the editor or the MIDI input wrote: five fields, a label
// that one of them writes for its status, whole data bytes, and the status's channel.
bool isWrittenLine(const QString &text)
{
    const auto fields = velbrin::splitLogLine(text.toStdString());
    const auto message = velbrin::parseLogFields(fields);
    if (!message || fields.size() != 5) {
        return false;
    }
    const int kind = *velbrin::kindIndexFromStatus(message->status);
    const std::string sendLabel =
        velbrin::sendLabel(velbrin::EventTypeTable[static_cast<std::size_t>(kind)].name);
    const std::string importLabel(velbrin::importLabel(static_cast<unsigned>(message->status)));
    return (fields[0] == sendLabel || fields[0] == importLabel) &&
           fields[4] == std::to_string(velbrin::displayChannel(message->status));
}

// Answers whatever modal dialog is open: a message box is confirmed, the open dialog gets one
// of the files or is cancelled.
class DialogAnswerer : public QObject
{
public:
    DialogAnswerer(std::mt19937 &random, QStringList files) : m_random(random), m_files(files)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { answer(); });
        m_timer.start();
    }

    int answered() const { return m_answered; }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            ++m_answered;
            QTest::keyClick(box, Qt::Key_Return);
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            ++m_answered;
            auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            const auto choice = static_cast<qsizetype>(m_random() % (m_files.size() + 1));
            if (choice == m_files.size() || fileName == nullptr) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            fileName->setText(m_files.at(choice));
            QTest::keyClick(fileName, Qt::Key_Return);
        }
    }

    std::mt19937 &m_random;
    QStringList m_files;
    QTimer m_timer;
    int m_answered = 0;
};

// Drives the window with one random user action at a time.
class RandomUser
{
public:
    RandomUser(ZEMBRITA &window, std::mt19937 &random) : m_window(window), m_random(random)
    {
        // The log takes the most input, as it holds the most state.
        m_targets = {window.Status,     window.List1,      window.List1,  window.List1,
                     window.Controller, window.Instrument, window.MIDICH, window.DataByte1,
                     window.DataByte2,  window.TestButton, window.Panic,  window.Picture1,
                     window.LabBinary,  window.TxtDecimal1};
        for (QLineEdit *box : window.SysTxt) {
            m_targets.push_back(box);
        }
    }

    void act()
    {
        // Emptying and importing replace the whole log: rare, so that the log fills up.
        if (pick(200) == 0) {
            click(Qt::LeftButton, m_window.Command5);
            return;
        }
        if (pick(100) == 0) {
            click(Qt::LeftButton, m_window.OpenSMF);
            return;
        }
        switch (pick(10)) {
        case 0:
        case 1:
            click(Qt::LeftButton, pickTarget());
            break;
        case 2:
            click(Qt::RightButton, m_window.List1);
            break;
        case 3:
            drag(pickTarget());
            break;
        case 4:
            wheel(pickTarget());
            break;
        case 5:
        case 6:
        case 7:
            key();
            break;
        case 8:
            typeHex();
            break;
        default:
            // A new message, so that entries differ and a wrong one shows.
            click(Qt::LeftButton, m_window.DataByte1);
            QTest::mouseClick(m_window.TestButton, Qt::LeftButton);
            break;
        }
    }

private:
    int pick(int count) { return static_cast<int>(m_random() % static_cast<unsigned>(count)); }

    QWidget *pickTarget() { return m_targets[static_cast<std::size_t>(pick(m_targets.size()))]; }

    // A random point of the control, and the innermost widget there, which the pointer really
    // reaches (a list's rows, say, rather than the list's frame).
    std::pair<QWidget *, QPoint> spotIn(QWidget *control)
    {
        const QPoint at(pick(std::max(1, control->width())), pick(std::max(1, control->height())));
        QWidget *inner = control->childAt(at);
        if (inner == nullptr) {
            return {control, at};
        }
        return {inner, inner->mapFrom(control, at)};
    }

    void click(Qt::MouseButton button, QWidget *control)
    {
        const Qt::KeyboardModifiers modifiers = pick(8) == 0 ? Qt::ControlModifier : Qt::NoModifier;
        const auto [widget, at] = spotIn(control);
        QTest::mouseClick(widget, button, modifiers, at);
    }

    // A press, a few moves and a release, which may land outside the control; the widget
    // that took the press gets the rest, as the pointer's grab gives it.
    void drag(QWidget *control)
    {
        auto [widget, at] = spotIn(control);
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
        for (int step = 0; step < 3; ++step) {
            at += QPoint(pick(31) - 15, pick(31) - 15);
            QTest::mouseMove(widget, at);
        }
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
    }

    void wheel(QWidget *control)
    {
        const auto [widget, at] = spotIn(control);
        const QPoint delta(0, pick(2) == 0 ? 120 : -120);
        QWheelEvent event(at, widget->mapToGlobal(at), {}, delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }

    void key()
    {
        static const std::vector<int> keys{
            Qt::Key_Up,       Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right, Qt::Key_PageUp,
            Qt::Key_PageDown, Qt::Key_Home,   Qt::Key_End,    Qt::Key_Tab,   Qt::Key_Backtab,
            Qt::Key_Return,   Qt::Key_Escape, Qt::Key_Delete, Qt::Key_Space, Qt::Key_Backspace,
            Qt::Key_0,        Qt::Key_5,      Qt::Key_9,      Qt::Key_A,     Qt::Key_F,
            Qt::Key_G,        Qt::Key_Minus};
        QWidget *focus = QApplication::focusWidget();
        if (focus == nullptr) {
            focus = &m_window;
        }
        const int chosen = keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))];
        // Exit ends the program, which is not what this test is about.
        if (focus == m_window.Command6 && (chosen == Qt::Key_Return || chosen == Qt::Key_Space)) {
            return;
        }
        QTest::keyClick(focus, static_cast<Qt::Key>(chosen));
    }

    void typeHex()
    {
        QLineEdit *box = m_window.SysTxt[static_cast<std::size_t>(pick(11))];
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        static const char digits[] = "0123456789ABCDEFx";
        QString text;
        for (int i = 0, count = 1 + pick(2); i < count; ++i) {
            text += QLatin1Char(digits[pick(17)]);
        }
        QTest::keyClicks(box, text);
    }

    ZEMBRITA &m_window;
    std::mt19937 &m_random;
    std::vector<QWidget *> m_targets;
};

} // namespace

void RandomInputTest::holdsItsTruthsUnderRandomInput()
{
    const unsigned seconds = environmentNumber("VELBRIN_RANDOM_SECONDS", 15);
    const unsigned seed = environmentNumber("VELBRIN_RANDOM_SEED", 20261216);
    qInfo("random input: seed %u, %u s", seed, seconds);
    std::mt19937 random(seed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto writeFile = [&dir](const char *name, const QByteArray &hex) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromHex(hex));
        return file.fileName();
    };
    const QStringList files{
        writeFile("two_tracks.mid", "4D546864000000060001000201E04D54726B0000000B00903C64603C0000"
                                    "FF2F004D54726B0000000700C90500FF2F00"),
        writeFile("damaged.mid", "4D546864000000060000000100604D54726B0000000800903C90"),
        writeFile("not_midi.mid", "52494646")};

    JackTestServer server;
    QVERIFY2(server.start(), server.error().c_str());
    JackMidiReceiver receiver;
    // Shaped as a synthesizer, so that start-up takes it.
    QVERIFY(receiver.open({}, true));
    ZEMBRITA window;
    window.Form_Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.midiOutPort().handle != nullptr);

    DialogAnswerer answerer(random, files);
    RandomUser user(window, random);
    std::size_t messagesChecked = 0;
    int actions = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(seconds) * 1000) {
        user.act();
        ++actions;
        QVERIFY2(window.isVisible(), "the window closed");
        QVERIFY2(window.midiOutPort().handle != nullptr, "the program ended");
        QVERIFY2(window.Status->listIndex() >= 0, "Status lost its selection");
        const int highlighted = window.List1->listIndex();
        if (highlighted >= 0) {
            const QString line = window.List1->itemText(highlighted);
            QVERIFY2(window.logFields() == velbrin::splitLogLine(line.toStdString()),
                     qPrintable("the highlighted entry is not the loaded one: " + line));
        }
        if (actions % 50 == 0 || clock.elapsed() >= qint64(seconds) * 1000) {
            for (int row = 0; row < window.List1->count(); ++row) {
                QVERIFY2(isWrittenLine(window.List1->itemText(row)),
                         qPrintable(window.List1->itemText(row)));
            }
            const auto received = receiver.waitForMessages(0, 0ms);
            for (; messagesChecked < received.size(); ++messagesChecked) {
                QVERIFY2(
                    isWellFormed(received[messagesChecked]),
                    qPrintable(
                        QByteArray(reinterpret_cast<const char *>(received[messagesChecked].data()),
                                   static_cast<qsizetype>(received[messagesChecked].size()))
                            .toHex(' ')));
            }
        }
    }
    qInfo("random input: seed %u, %d actions, %d dialogs answered, %zu messages received, "
          "%d log lines",
          seed, actions, answerer.answered(), messagesChecked, window.List1->count());
    QVERIFY(messagesChecked > 0);
    window.close();
    receiver.close();
    server.stop();
}

QTEST_MAIN(RandomInputTest)
#include "random_input_test.moc"
