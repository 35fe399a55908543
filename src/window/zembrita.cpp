#include "window/zembrita.h"

#include "window/monitor/monitor_window.h"
#include "window/widgets/key_codes.h"
#include "window/widgets/log_list_model.h"
#include "window/widgets/shown_controls_accessible.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

ZEMBRITA::ZEMBRITA(PortOpener openPort, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_openPort(std::move(openPort))
{
    if (!m_openPort) {
        m_openPort = &ZEMBRITA::openDefaultOutput;
    }
    installShownControlsAccessibility("ZEMBRITA");
    buildControls();
    nameControls();
    List1->setEntryPainter(std::make_unique<LogLineDelegate>());
    connectHandlers();
}

ZEMBRITA::~ZEMBRITA()
{
    // Before the face it reads from goes.
    delete m_monitor;
    velbrin::midiOutClose(MidiOutPort);
}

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
    connect(List1, &ListBox::Click, this, &ZEMBRITA::List1_Click);
    connect(List1, &ListBox::KeyDown, this, &ZEMBRITA::List1_KeyDown);
    connect(List1, &ListBox::MouseDown, this, &ZEMBRITA::List1_MouseDown);
    connect(Command5, &QPushButton::clicked, this, &ZEMBRITA::Command5_Click);
    connect(txtEdit, &QLineEdit::textChanged, this, &ZEMBRITA::txtEdit_Change);
    txtEdit->installEventFilter(this);
    // The box has no menu of its own: a right click in it leaves it open, as it is.
    txtEdit->setContextMenuPolicy(Qt::NoContextMenu);
    // The box stands over one entry: scrolling the log (the wheel, its scroll bar) cancels the
    // edit before the entry moves away from under it.
    connect(List1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (editorOpen()) {
            txtEdit_LostFocus();
        }
    });
    connect(OpenSMF, &QPushButton::clicked, this, &ZEMBRITA::OpenSMF_Click);
    connect(Panic, &QPushButton::clicked, this, &ZEMBRITA::Panic_Click);
    buildPanicMenu();
    buildReceivedLog();
    buildLogMenu();
    buildSysExWindowAction();
    buildMonitorAction();
}

// The edit box's key presses and focus loss, as character codes and a lost-focus event.
bool ZEMBRITA::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != txtEdit) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut) {
        txtEdit_LostFocus();
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    int code = 0;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        code = key->modifiers() & Qt::ControlModifier ? CharCodes::LineFeed : CharCodes::Enter;
    } else if (key->key() == Qt::Key_Escape) {
        code = CharCodes::Escape;
    } else if (!key->text().isEmpty()) {
        code = key->text().at(0).unicode();
    } else {
        return false; // arrows, Home, End and the like edit the box as usual
    }
    txtEdit_KeyPress(code);
    return code == 0;
}

void ZEMBRITA::paintEvent(QPaintEvent *)
{
    if (!m_firstFramePainted) {
        m_firstFramePainted = true;
        // Queued behind this paint, the controls' and the flush that puts the frame out.
        QTimer::singleShot(0, this, &ZEMBRITA::releaseMapper);
    }
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(Qt::NoBrush);
    for (const ShapeFigure *shape :
         {&Shape1, &Shape2, &Shape3, &Shape4, &Shape5, &Shape6, &Shape7}) {
        painter.drawRect(shape->box.adjusted(0, 0, -1, -1));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(MIDILED.fillColor);
    // A circle as wide as the LED's box is narrow, centred in it.
    const QRectF box(MIDILED.box);
    const qreal diameter = std::min(box.width(), box.height()) - 1.0;
    painter.drawEllipse(QRectF(0, 0, diameter, diameter)
                            .translated(box.center() - QPointF(diameter, diameter) / 2));
}

void ZEMBRITA::closeEvent(QCloseEvent *event)
{
    // The program's window closes the program's other windows with it.
    if (m_monitor != nullptr) {
        m_monitor->close();
    }
    if (!m_ended) {
        Form_Unload();
    }
    event->accept();
}
