#include "window/zembrita.h"

#include "log/log_list_model.h"

#include <QCloseEvent>
#include <QPainter>

ZEMBRITA::ZEMBRITA(PortOpener openPort, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_openPort(std::move(openPort))
{
    // The icon lives in the window library's resources, which a static library must load.
    Q_INIT_RESOURCE(velbrin);
    if (!m_openPort) {
        m_openPort = [](velbrin::MidiOutPort &port) {
            return velbrin::midiOutOpen(port, port.deviceId, 0, 0, 0);
        };
    }
    buildControls();
    List1->setItemDelegate(new LogLineDelegate(List1));
    connectHandlers();
}

ZEMBRITA::~ZEMBRITA() { velbrin::midiOutClose(MidiOutPort); }

void ZEMBRITA::connectHandlers()
{
    connect(Status, &ListBox::Click, this, &ZEMBRITA::Status_Click);
    connect(Controller, &ListBox::Click, this, &ZEMBRITA::Controller_Click);
    connect(Instrument, &ListBox::Click, this, &ZEMBRITA::Instrument_Click);
    connect(MIDICH, &ScrollBar::Change, this, &ZEMBRITA::MIDICH_Change);
    connect(MIDICH, &ScrollBar::Scroll, this, &ZEMBRITA::MIDICH_Scroll);
    connect(DataByte1, &ScrollBar::Change, this, &ZEMBRITA::DataByte1_Change);
    connect(DataByte1, &ScrollBar::Scroll, this, &ZEMBRITA::DataByte1_Scroll);
    connect(DataByte2, &ScrollBar::Change, this, &ZEMBRITA::DataByte2_Change);
    connect(DataByte2, &ScrollBar::Scroll, this, &ZEMBRITA::DataByte2_Scroll);
    connect(TestButton, &QPushButton::clicked, this, &ZEMBRITA::TestButton_Click);
    connect(Timer1, &QTimer::timeout, this, &ZEMBRITA::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &ZEMBRITA::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &ZEMBRITA::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &ZEMBRITA::Command3_Click);
    connect(Command6, &QPushButton::clicked, this, &ZEMBRITA::Command6_Click);
}

void ZEMBRITA::setLedColor(const QColor &color)
{
    MIDILED.fillColor = color;
    update(MIDILED.box);
}

void ZEMBRITA::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(Qt::NoBrush);
    for (const ShapeFigure *shape : {&Shape1, &Shape2, &Shape3, &Shape4, &Shape5, &Shape6, &Shape7}) {
        painter.drawRect(shape->box.adjusted(0, 0, -1, -1));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(MIDILED.fillColor);
    painter.drawEllipse(QRectF(MIDILED.box).adjusted(0.5, 0.5, -0.5, -0.5));
}

void ZEMBRITA::closeEvent(QCloseEvent *event)
{
    if (!m_ended) {
        Form_Unload();
    }
    event->accept();
}
