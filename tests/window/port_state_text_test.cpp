// The destination and source drop-downs, closed: the state of the port always reads whole,
// and the tooltip tells the full name, the state and what it means.
#include "window/zembrita.h"

#include "window_support.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

using namespace velbrin::test;

// Puts made-up port texts into the window's drop-downs and checks what the closed control paints
// and what its tooltip says. No real port is needed, because the state is just the end of the
// item's text, such as " — gone". Each test adds its text as a new last item, selects it and then
// asks the control for the result. The first test measures the shown text against the room the
// style leaves for it, and the second sends the tooltip event itself and reads the text back.
class PortStateTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closedControlShowsTheStateWhole_data();
    void closedControlShowsTheStateWhole();
    void tooltipTellsNameStateAndReason_data();
    void tooltipTellsNameStateAndReason();
};

namespace {

constexpr QChar kEllipsis(0x2026);

// The room the closed control gives its text: the control less its arrow and frame.
int textRoom(const QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    // The style works out the text field from these flags, so they must describe the control as it
    // is drawn: not editable, with a frame.
    option.editable = false;
    option.frame = true;
    return box->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
        .width();
}

} // namespace

void PortStateTextTest::closedControlShowsTheStateWhole_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    // The state includes the space before its dash, so cutting it off leaves the bare name.
    QTest::addColumn<QString>("state"); // the end that must stay whole; empty: none
    QTest::addColumn<bool>("shortened");

    QTest::newRow("a short name stays as it is") << "Destination"
                                                 << "nowhere"
                                                 << "" << false;
    QTest::newRow("monitor gone") << "Destination"
                                  << "midi-monitor:input — gone"
                                  << " — gone" << true;
    QTest::newRow("built-in synthesizer that cannot open") << "Destination"
                                                           << "FLUID synth (built-in) — cannot open"
                                                           << " — cannot open" << true;
    QTest::newRow("a long port that cannot connect")
        << "Destination"
        << "a-very-long-client-name-of-a-program:midi_capture_1 — cannot connect"
        << " — cannot connect" << true;
    QTest::newRow("a source that cannot connect")
        << "Source"
        << "USB Keys with a long device name MIDI 1 — cannot connect"
        << " — cannot connect" << true;
    QTest::newRow("a long name without a state")
        << "Source"
        << "USB Keys with a long device name MIDI 1 and more"
        << "" << true;
}

void PortStateTextTest::closedControlShowsTheStateWhole()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, state);
    QFETCH(bool, shortened);

    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(window));
    // The control column holds the object name of the drop-down, which lets one test body serve
    // both of them.
    StateComboBox *box = window.findChild<StateComboBox *>(control);
    QVERIFY(box);
    // Kept to show that a long item neither widens nor moves the control; the text has to give way
    // instead.
    const QRect place = box->geometry();
    box->addItem(text);
    box->setCurrentIndex(box->count() - 1);

    const QString shown = box->shownText();
    // Measured in the font the control reports for its shown text, as widths taken in another font
    // could differ.
    QVERIFY2(QFontMetrics(box->shownFont()).horizontalAdvance(shown) <= textRoom(box),
             qPrintable(shown));
    QCOMPARE(box->geometry(), place);
    // A text that fits must come back untouched, and the checks below would fail on it for want of
    // an ellipsis.
    if (!shortened) {
        QCOMPARE(shown, text);
        return;
    }
    QVERIFY2(shown.contains(kEllipsis), qPrintable(shown));
    // With an empty state this holds for any text, so the row without a state relies on the name
    // checks below.
    QVERIFY2(shown.endsWith(state), qPrintable(shown));
    // Both ends of the name stay: the start of it, and its end before the state.
    const QString name = text.left(text.size() - state.size());
    QCOMPARE(shown.front(), name.front());
    // The ellipsis must fall inside the name. For "midi-monitor:input — gone" the seven characters
    // of the state are cut off, and what remains must still start with "m" and end with "t".
    QCOMPARE(shown.chopped(state.size()).back(), name.back());
}

void PortStateTextTest::tooltipTellsNameStateAndReason_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");

    QTest::newRow("gone") << "midi-monitor:input — gone"
                          << "The port went away; messages go nowhere until it comes back.";
    QTest::newRow("cannot connect") << "midi-monitor:input — cannot connect"
                                    << "The port refused the connection; messages go nowhere.";
    QTest::newRow("cannot open") << "FLUID synth (built-in) — cannot open"
                                 << "It could not be opened; messages go nowhere.";
    // A text without a state gets no reason, so its tooltip has two lines instead of three.
    QTest::newRow("connected") << "midi-monitor:input"
                               << "";
}

void PortStateTextTest::tooltipTellsNameStateAndReason()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);

    ZEMBRITA window(recordingOpener(std::make_shared<OutputLog>()));
    QVERIFY(showStarted(window));
    StateComboBox *box = window.destinationBox;
    box->addItem(text);
    box->setCurrentIndex(box->count() - 1);

    // The pointer rests on the control.
    const QPoint at = box->rect().center();
    // Sending the event directly skips the hover delay, and the tooltip is handled before
    // sendEvent returns, so its text can be read at once.
    QHelpEvent rest(QEvent::ToolTip, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &rest);
    // The tooltip carries the full item text, even where the closed control shortens it.
    QStringList expected{QStringLiteral("Where Test sends its messages"), text};
    if (!reason.isEmpty()) {
        expected.append(reason);
    }
    QCOMPARE(QToolTip::text(), expected.join('\n'));
    // The tooltip belongs to the whole application, not to this window, so it is taken down before
    // the next row runs.
    QToolTip::hideText();
}

QTEST_MAIN(PortStateTextTest)
#include "port_state_text_test.moc"
