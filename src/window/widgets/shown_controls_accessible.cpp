/*
 * Narrows the accessible children of one window class to its direct child widgets that are neither
 * hidden nor marked as legends. Once installed, the factory gives Qt the interface for a matching
 * window. Count, lookup and index each rebuild the same filtered list, so their numbering agrees
 * until a control is shown, hidden or marked.
 */
#include "window/widgets/shown_controls_accessible.h"

#include <QWidget>

namespace {

// The one class of window the factory answers for.
const char *g_windowClass = nullptr;
// The property that marks a legend.
constexpr const char *kLegendProperty = "velbrinLegend";

QAccessibleInterface *shownControlsFactory(const QString &className, QObject *object)
{
    if (g_windowClass == nullptr || className != QLatin1String(g_windowClass) ||
        !object->isWidgetType()) {
        return nullptr;
    }
    return new ShownControlsAccessible(static_cast<QWidget *>(object));
}

} // namespace

ShownControlsAccessible::ShownControlsAccessible(QWidget *window)
    : QAccessibleWidget(window, QAccessible::Window)
{
}

QList<QWidget *> ShownControlsAccessible::shownControls() const
{
    QList<QWidget *> shown;
    for (QObject *child : widget()->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        // isHidden() rather than !isVisible(): controls still count while the window itself has
        // not been shown.
        if (control != nullptr && !control->isWindow() && !control->isHidden() &&
            !control->property(kLegendProperty).toBool()) {
            shown.append(control);
        }
    }
    return shown;
}

int ShownControlsAccessible::childCount() const
{
    return static_cast<int>(shownControls().size());
}

QAccessibleInterface *ShownControlsAccessible::child(int index) const
{
    const QList<QWidget *> shown = shownControls();
    return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index])
                                              : nullptr;
}

int ShownControlsAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (child == nullptr) {
        return -1;
    }
    // An object that is no widget casts to null, which the list never holds, so the result is -1.
    return static_cast<int>(shownControls().indexOf(qobject_cast<QWidget *>(child->object())));
}

void markAsLegend(QWidget *caption)
{
    caption->setProperty(kLegendProperty, true);
}

void installShownControlsAccessibility(const char *className)
{
    if (g_windowClass == nullptr) {
        // Keeps the pointer, not a copy: the name must outlive the factory. Later calls change
        // nothing, even with another name.
        g_windowClass = className;
        QAccessible::installFactory(&shownControlsFactory);
    }
}
