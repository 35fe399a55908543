// "Sysex": the eleven boxes as one System Exclusive message.
#include "window/zembrita.h"

#include "window_support.h"

#include <QTest>

using namespace velbrin::test;

class SysExTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsTheTypedBytes_data();
    void sendsTheTypedBytes();
    void aBoxThatIsNoByteSendsNothingAndTakesTheFocus();
};

using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(Bytes)

void SysExTest::sendsTheTypedBytes_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Bytes>("wire");

    // GS reset: F0 41 10 42 12 40 00 7F 00 41 F7.
    QTest::newRow("start-up texts")
        << -1 << "" << Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
    QTest::newRow("an empty box sends 0")
        << 7 << "" << Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x00, 0x00, 0x41, 0xF7};
    QTest::newRow("one digit") << 6 << "7" << Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40,
                                                    0x07, 0x7F, 0x00, 0x41, 0xF7};
    QTest::newRow("lower-case digits")
        << 9 << "4a" << Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x4A, 0xF7};
}

void SysExTest::sendsTheTypedBytes()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(Bytes, wire);

    auto output = std::make_shared<OutputLog>();
    ZEMBRITA window(recordingOpener(output));
    QVERIFY(showStarted(window));
    if (box >= 0) {
        window.SysTxt[static_cast<std::size_t>(box)]->setText(text);
    }
    QTest::mouseClick(window.Panic, Qt::LeftButton);
    QCOMPARE(output->writes.size(), std::size_t(1));
    QCOMPARE(output->writes[0], wire);
}

void SysExTest::aBoxThatIsNoByteSendsNothingAndTakesTheFocus()
{
    auto output = std::make_shared<OutputLog>();
    ZEMBRITA window(recordingOpener(output));
    QVERIFY(showStarted(window));
    window.SysTxt[4]->setText("G1");
    QTest::mouseClick(window.Panic, Qt::LeftButton);
    QVERIFY(output->writes.empty());
    QVERIFY(window.SysTxt[4]->hasFocus());
    QCOMPARE(window.SysTxt[4]->selectedText(), QStringLiteral("G1"));
}

QTEST_MAIN(SysExTest)
#include "sysex_test.moc"
