#include "window/widgets/state_combo_box.h"

#include "window/widgets/text_fit.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

namespace {

const QString kStateSeparator = QStringLiteral(" — ");
constexpr QChar kEllipsis(0x2026);
constexpr int kLabelInset = 1;

// What each state means for the messages, in a sentence for the tooltip.
QString stateMeaning(const QString &state)
{
    if (state == QLatin1String("gone")) {
        return QStringLiteral("The port went away; messages go nowhere until it comes back.");
    }
    if (state == QLatin1String("cannot open")) {
        return QStringLiteral("It could not be opened; messages go nowhere.");
    }
    if (state == QLatin1String("cannot connect")) {
        return QStringLiteral("The port refused the connection; messages go nowhere.");
    }
    if (state == QLatin1String("no audio")) {
        return QStringLiteral("The synthesizer found no sound output; messages go nowhere.");
    }
    return {};
}

// What assistive technology sees of the control: its own name (a plain combo box on this
// desktop gives its current entry as its name), the current entry in full as its value, and
// the list as its child while it is open.
class StateComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit StateComboBoxAccessible(StateComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            return box()->currentText();
        }
        if (kind == QAccessible::Description) {
            return box()->fullToolTip();
        }
        return QAccessibleWidget::text(kind);
    }
    // The list is a child only while it is open: closed, its entries are nowhere on the
    // screen, and would still say they are showing.
    int childCount() const override { return listOpen() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && listOpen() ? QAccessible::queryAccessibleInterface(box()->view())
                                        : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return listOpen() && child != nullptr && child->object() == box()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            box()->showPopup();
        }
    }

private:
    StateComboBox *box() const { return static_cast<StateComboBox *>(widget()); }
    bool listOpen() const { return box()->view()->isVisible(); }
};

// Returning null lets Qt go on to its other factories, so other widgets keep their usual
// interface.
QAccessibleInterface *stateComboBoxFactory(const QString &className, QObject *object)
{
    auto *box = qobject_cast<StateComboBox *>(object);
    return className == QLatin1String("StateComboBox") && box != nullptr
               ? new StateComboBoxAccessible(box)
               : nullptr;
}

} // namespace

StateComboBox::StateComboBox(QWidget *parent) : QComboBox(parent)
{
    // A static's initialiser runs once, so however many boxes are built the factory is installed
    // by the first. The comma expression only supplies a value to store.
    static const bool accessible = (QAccessible::installFactory(&stateComboBoxFactory), true);
    Q_UNUSED(accessible);
}

QString elideKeepingState(const QString &text, const QFontMetrics &metrics, int room)
{
    if (metrics.horizontalAdvance(text) <= room) {
        return text;
    }
    // The last separator counts: "Synth — A — gone" splits into the name "Synth — A" and the state
    // " — gone". With no separator the whole text is the name.
    const qsizetype split = text.lastIndexOf(kStateSeparator);
    const QString state = split < 0 ? QString() : text.mid(split);
    const QString name = split < 0 ? text : text.left(split);
    // Negative when the state alone is wider than the room; the loop then ends at its shortest
    // form.
    const int nameRoom = room - metrics.horizontalAdvance(state);
    // As many letters from each end of the name as fit around an ellipsis; at the least its
    // first and last, which still tell the port apart (the control then draws it all a
    // little narrower).
    qsizetype kept = name.size() / 2;
    QString shortName;
    // For a ten-letter name this tries five letters from each end, then four, and stops at one.
    do {
        shortName = name.left(kept) + kEllipsis + name.right(kept);
        --kept;
    } while (kept > 0 && metrics.horizontalAdvance(shortName) > nameRoom);
    return shortName + state;
}

StateComboBox::Shown StateComboBox::shown() const
{
    const int room = textRoom();
    const auto fitting = [&](const QString &text) {
        const QFont font = fittedFont(this->font(), text, room);
        return Shown{text, font};
    };
    const auto fits = [&](const Shown &shown) {
        return QFontMetrics(shown.font).horizontalAdvance(shown.text) <= room;
    };
    // A name and state a narrower face can hold stay whole ("Built-in synth — no SoundFont"):
    // letters drawn narrower still read, cut ones do not.
    const QString text = currentText();
    if (Shown whole = fitting(text); fits(whole)) {
        return whole;
    }
    Shown cut = fitting(elideKeepingState(text, fontMetrics(), room));
    if (!fits(cut)) {
        // Only a state longer than the control: its end gives way too, never the arrow.
        cut.text = QFontMetrics(cut.font).elidedText(cut.text, Qt::ElideRight, room);
    }
    return cut;
}

QString StateComboBox::shownText() const
{
    return shown().text;
}

QFont StateComboBox::shownFont() const
{
    return shown().font;
}

QString StateComboBox::fullToolTip() const
{
    const QString text = currentText();
    QString tip = toolTip();
    if (text.isEmpty()) {
        return tip;
    }
    if (!tip.isEmpty()) {
        tip += QLatin1Char('\n');
    }
    tip += text;
    const qsizetype split = text.lastIndexOf(kStateSeparator);
    if (split >= 0) {
        // Skips the separator itself, so stateMeaning gets "gone" and not " — gone".
        const QString meaning = stateMeaning(text.mid(split + kStateSeparator.size()));
        if (!meaning.isEmpty()) {
            tip += QLatin1Char('\n') + meaning;
        }
    }
    return tip;
}

bool StateComboBox::event(QEvent *event)
{
    // The tip is composed when it is asked for, so it follows the current entry without a
    // setToolTip call. Returning true keeps the base class from showing the owner's tooltip alone.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), fullToolTip(), this);
        return true;
    }
    return QComboBox::event(event);
}

int StateComboBox::textRoom() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the label a pixel inside the edit field at each side.
    return style()
               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
               .width() -
           2 * kLabelInset;
}

void StateComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const Shown text = shown();
    option.currentText = text.text;
    painter.setFont(text.font);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
