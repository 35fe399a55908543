#include "window/notice.h"

#include <QEvent>
#include <QMessageBox>
#include <QScreen>

namespace {

// Keeps a box centred on its screen while it takes its final size, which a message box
// settles only as it is shown.
class ScreenCentring : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
            auto *box = static_cast<QWidget *>(watched);
            // move() places the frame, title bar included, so the frame is what is centred.
            const QRect screen = box->screen()->availableGeometry();
            const QRect frame = box->frameGeometry();
            box->move(screen.center() - (frame.center() - frame.topLeft()));
        }
        return false;
    }
};

} // namespace

void showNotice(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, owner->windowTitle(), text, QMessageBox::Ok, owner);
    ScreenCentring centring;
    if (!owner->isVisible()) {
        box.installEventFilter(&centring);
    }
    box.exec();
}
