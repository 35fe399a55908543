// The message log: loading entries back, re-sending, deleting and emptying.
#include "window/zembrita.h"

#include "window_support.h"

#include <QTest>

using namespace velbrin::test;

// Checks what happens when log entries are loaded back, sent again, deleted or cleared. Each case
// starts with a new window and an empty log, adds its own lines as text and acts through clicks
// and keys. A load passes from the line's tab-separated fields to the controls and on to the
// output record. The tests therefore compare three things: the controls, the fields kept from the
// last load, and the number and content of the writes.
class LogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void loadingBack_data();
    void loadingBack();
    void clickOnTheSelectedEntrySendsItAgain();
    void arrowKeysLoadTheNextEntry();
    void deleteRemovesTheSelectedEntry();
    void deleteWithNothingSelectedDoesNothing();
    void emptyListChangesNothingElse();

private:
    void clickEntry(int row);
    QByteArray lastWrite() const;

    std::shared_ptr<OutputLog> m_output;
    std::unique_ptr<ZEMBRITA> m_window;
};

void LogTest::init()
{
    m_output = std::make_shared<OutputLog>();
    m_window = std::make_unique<ZEMBRITA>(recordingOpener(m_output));
    QVERIFY(showStarted(*m_window));
}

void LogTest::cleanup()
{
    m_window.reset();
}

void LogTest::clickEntry(int row)
{
    ListBox *list = m_window->List1;
    // Takes the row's position from the list itself, so the click does not depend on row height.
    // The row must already exist and be in view.
    const QRect rect = list->entryRect(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

QByteArray LogTest::lastWrite() const
{
    if (m_output->writes.empty()) {
        return {};
    }
    const auto &bytes = m_output->writes.back();
    return QByteArray(reinterpret_cast<const char *>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

void LogTest::loadingBack_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("data1");
    QTest::addColumn<int>("data2");
    // This number is status + 256 * data 1 + 65536 * data 2. For the first row that is 229 + 2560
    // + 1310720 = 1313509.
    QTest::addColumn<QString>("packed");
    QTest::addColumn<QByteArray>("wire");

    QTest::newRow("pitch bend on channel 6")
        << "Pitch Bend:  \t229\t10\t20\t6" << true << 6 << 5 << 10 << 20 << "1313509"
        << QByteArray("\xE5\x0A\x14", 3);
    // A program change has one data byte, so only two bytes are sent even though the line has a
    // data 2 field. The status 201 splits into 128 + 16 * 4 + 9, giving kind 4 and channel 9
    // counted from 0.
    QTest::newRow("imported program change") << "Program Change:  \t201\t5\t0\t10" << true << 4 << 9
                                             << 5 << 0 << "1481" << QByteArray("\xC9\x05", 2);
    QTest::newRow("the composer's own message")
        << "Note ON:  \t144\t60\t100\t1" << true << 1 << 0 << 60 << 100 << "6569104"
        << QByteArray("\x90\x3C\x64", 3);
    QTest::newRow("key after, imported label")
        << "Key After:  \t163\t60\t64\t4" << true << 2 << 3 << 60 << 64 << "4209827"
        << QByteArray("\xA3\x3C\x40", 3);
    // Lines that are not channel messages with whole data bytes stay where they are.
    for (const char *bad :
         {"Note ON:  \t144\t60", "Note ON:  \t144\t200\t1\t1", "Note ON:  \t120\t60\t1\t1",
          "Note ON:  \t240\t60\t1\t1", "Note ON:  \t144\tabc\t1\t1", "Note ON:  \t144\t1.5\t1\t1",
          "just text"}) {
        // The expected values are the start-up settings, with no packed number and nothing sent.
        // The lines fail for different reasons: a missing field, a data byte above 127, a status
        // below 128 or above 239, or a value that is not a whole number.
        QTest::newRow(bad) << bad << false << 1 << 0 << 60 << 100 << "" << QByteArray();
    }
}

void LogTest::loadingBack()
{
    QFETCH(QString, line);
    QFETCH(bool, loads);
    QFETCH(int, kind);
    QFETCH(int, channel);
    QFETCH(int, data1);
    QFETCH(int, data2);
    QFETCH(QString, packed);
    QFETCH(QByteArray, wire);

    ZEMBRITA &w = *m_window;
    w.List1->addItem(line);
    // Emptying both panels first makes a redraw visible: they have segments again only if the
    // click loaded the line, even when it repeats the values already set.
    w.Picture2->Cls();
    w.Picture3->Cls();
    clickEntry(0);

    QCOMPARE(w.Status->listIndex(), kind);
    QCOMPARE(w.MIDICH->value(), channel);
    QCOMPARE(w.LabCh->text(), QString::number(channel + 1));
    const int status = 128 + 16 * kind + channel;
    QCOMPARE(w.statusByte(), qint16(status));
    QCOMPARE(w.TxtDecimal1->text(), QString::number(status));
    QCOMPARE(w.DataByte1->value(), data1);
    QCOMPARE(w.TxtDecimal2->text(), QString::number(data1));
    QCOMPARE(w.DataByte2->value(), data2);
    QCOMPARE(w.TextTotal->text(), packed);
    QCOMPARE(w.LabTotal[0]->text(), packed);
    QCOMPARE(lastWrite(), wire);
    QCOMPARE(m_output->writes.size(), std::size_t(loads ? 1 : 0));
    // Loading redraws the data panels even when the values did not change; it never logs
    // or lights the LED.
    QCOMPARE(w.Picture2->segments().empty(), !loads);
    QCOMPARE(w.Picture3->segments().empty(), !loads);
    QCOMPARE(w.List1->count(), 1);
    QCOMPARE(w.MIDILED.fillColor, QColor(128, 128, 128));
    if (kind == 4 && loads) {
        QCOMPARE(w.Instrument->listIndex(), data1);
    }
}

void LogTest::clickOnTheSelectedEntrySendsItAgain()
{
    m_window->List1->addItem("Control Change:  \t176\t7\t100\t1");
    clickEntry(0);
    // The highlight does not move on this second click, so sending must depend on the click and
    // not on a change of selection.
    clickEntry(0);
    QCOMPARE(m_output->writes.size(), std::size_t(2));
    QCOMPARE(lastWrite(), QByteArray("\xB0\x07\x64", 3));
    QCOMPARE(m_window->Controller->listIndex(), 7);
}

void LogTest::arrowKeysLoadTheNextEntry()
{
    m_window->List1->addItem("Note ON:  \t144\t60\t100\t1");
    m_window->List1->addItem("Note OFF:  \t130\t61\t0\t3");
    clickEntry(0);
    QTest::keyClick(m_window->List1, Qt::Key_Down);
    QCOMPARE(m_window->List1->listIndex(), 1);
    // Status 130 is 128 + 2, a Note OFF on channel 3, and its zero data byte is still sent. The
    // explicit length 3 keeps that zero in the expected array.
    QCOMPARE(lastWrite(), QByteArray("\x82\x3D\x00", 3));
    QCOMPARE(m_window->LabCh->text(), QStringLiteral("3"));
    QTest::keyClick(m_window->List1, Qt::Key_Up);
    QCOMPARE(lastWrite(), QByteArray("\x90\x3C\x64", 3));
}

void LogTest::deleteRemovesTheSelectedEntry()
{
    for (int i = 0; i < 5; ++i) {
        m_window->List1->addItem(QStringLiteral("Note ON:  \t144\t%1\t100\t1").arg(i));
    }
    clickEntry(2);
    const std::size_t sent = m_output->writes.size();
    QTest::keyClick(m_window->List1, Qt::Key_Delete);
    QCOMPARE(m_window->List1->count(), 4);
    QCOMPARE(m_window->List1->listIndex(), -1);
    const QStringList expected{"0", "1", "3", "4"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(m_window->List1->itemText(i).section('\t', 2, 2), expected.at(i));
    }
    QCOMPARE(m_output->writes.size(), sent);
    // The deleted entry's fields stay loaded: entry 2 has left the list, but its data 1 value is
    // still held.
    QCOMPARE(m_window->logFields().at(2), std::string("2"));
}

void LogTest::deleteWithNothingSelectedDoesNothing()
{
    m_window->List1->addItem("Note ON:  \t144\t60\t100\t1");
    // Gives the list the focus without selecting an entry, which a click on the row would do.
    m_window->List1->setFocus();
    QTest::keyClick(m_window->List1, Qt::Key_Delete);
    QCOMPARE(m_window->List1->count(), 1);
    QVERIFY(m_output->writes.empty());
}

void LogTest::emptyListChangesNothingElse()
{
    m_window->List1->addItem("Pitch Bend:  \t229\t10\t20\t6");
    m_window->List1->addItem("Note ON:  \t144\t60\t100\t1");
    clickEntry(0);
    const auto fields = m_window->logFields();
    // The second round presses the button on a log that is already empty and expects the same
    // outcome. The single write counted in both rounds is the one made by clickEntry(0).
    for (int round = 0; round < 2; ++round) { // a full list, then an empty one
        QTest::mouseClick(m_window->Command5, Qt::LeftButton);
        QCOMPARE(m_window->List1->count(), 0);
        QCOMPARE(m_window->logFields(), fields);
        QCOMPARE(m_window->TxtDecimal1->text(), QStringLiteral("229"));
        QCOMPARE(m_window->TextTotal->text(), QStringLiteral("1313509"));
        QCOMPARE(m_output->writes.size(), std::size_t(1));
    }
}

QTEST_MAIN(LogTest)
#include "log_test.moc"
