/*
 * Creates the window's labels, buttons, text boxes, pictures and lists, each with an object name
 * and a fixed pixel rectangle. A label's appearance comes in as a LabelLook, which legend,
 * framedLegend and valueBox prepare for the common cases and makeLabel applies. Controls belong to
 * the parent passed in, so the returned pointers are for use, not for deletion. Colours are
 * changed on a copy of the widget's palette, which keeps its other roles.
 */
#include "window/widgets/control_factory.h"

#include "window/widgets/text_fit.h"

namespace {
// Every text box of the window, the SysEx bytes and the edit box, is light cyan.
const QColor kTextBoxCyan(192, 255, 255);
} // namespace

// Sets both roles because a label paints its background with Window and a text box with Base.
// Without the auto-fill a plain child widget would let its parent show through.
void applyBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &caption, QRect box,
                  const LabelLook &look)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(box);
    label->setAlignment(look.alignment | Qt::AlignVCenter);
    label->setWordWrap(false);
    // Markup characters in a caption are shown as typed, not read as rich text.
    label->setTextFormat(Qt::PlainText);
    if (look.background) {
        applyBackground(label, *look.background);
    }
    if (look.text) {
        // Read afresh after applyBackground, so the text colour joins the background colour
        // instead of undoing it.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *look.text);
        label->setPalette(palette);
    }
    switch (look.border) {
    case Border::Sunken:
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
        break;
    case Border::Flat:
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
        break;
    case Border::None:
        break;
    }
    // Default keeps the font the label already has; controlFont is not asked, though it has an
    // answer for Default.
    if (look.font != FontChoice::Default) {
        label->setFont(controlFont(look.font));
    }
    // Comes last, when the box, frame and font are settled.
    fitCaption(label);
    return label;
}

LabelLook legend(Qt::Alignment alignment)
{
    return {std::nullopt, kBlack, Border::None, alignment};
}

LabelLook framedLegend()
{
    return {std::nullopt, std::nullopt, Border::Flat, Qt::AlignHCenter};
}

LabelLook valueBox(const QColor &background, FontChoice font)
{
    return {background, std::nullopt, Border::Sunken, Qt::AlignHCenter, font};
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, QRect box)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(box);
    // Enter presses the focused button, as Space does; in a window that is no dialog this
    // makes no button the default one.
    button->setAutoDefault(true);
    return button;
}

QLineEdit *makeTextBox(QWidget *parent, const QString &name, QRect box, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(box);
    edit->setMaxLength(maxLength);
    edit->setAlignment(Qt::AlignCenter);
    edit->setTextMargins(0, 0, 0, 0);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, kTextBoxCyan);
    edit->setPalette(palette);
    return edit;
}

PictureBox *makePicture(QWidget *parent, const QString &name, QRect box)
{
    auto *picture = new PictureBox(parent);
    picture->setObjectName(name);
    picture->setGeometry(box);
    return picture;
}

// The list makes the model its child, so the model must be created with new and belong to one list
// only.
ListBox *makeList(QWidget *parent, ListBoxModel *model, const QString &name, QRect box)
{
    auto *list = new ListBox(model, parent);
    list->setObjectName(name);
    list->setGeometry(box);
    return list;
}

QString indexed(const char *name, int index)
{
    // The first arg turns the pattern into "Label1(%2)", the second into "Label1(8)".
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}
