/*
 * Keeps what a value is as a dynamic property on the label itself, so that each later setValueText
 * can rebuild the accessible name as "what: text" beside the caption.
 */
#include "window/widgets/value_label.h"

namespace {

// The property that holds what a label's value is.
constexpr const char *kValueNameProperty = "velbrinValueName";

} // namespace

void nameByValue(QLabel *label, const QString &what)
{
    label->setProperty(kValueNameProperty, what);
    setValueText(label, label->text());
}

void setValueText(QLabel *label, const QString &text)
{
    label->setText(text);
    const QVariant what = label->property(kValueNameProperty);
    if (what.isValid()) {
        label->setAccessibleName(what.toString() + QStringLiteral(": ") + text);
    }
}
