#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

// Answers the message boxes that appear while it lives, as a user pressing OK would, and
// keeps what they said. Asked to, it also answers the next file dialog with a path, typed and
// confirmed with Return (and Yes to the dialog's own question whether to replace the file
// there), and presses Cancel in the next progress dialog it sees.
class ModalWatcher : public QObject
{
public:
    struct Seen
    {
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QRect geometry;
        QString behind; // what `readBehind` gave while the box was up
    };
    // A progress dialog as it first showed.
    struct SeenProgress
    {
        QString label;
        QString button;
    };

    // `readBehind`, when given, reads the window under each box while the box is still up.
    explicit ModalWatcher(std::function<QString()> readBehind = {})
        : m_readBehind(std::move(readBehind))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { answer(); });
        m_timer.start();
    }

    const QList<Seen> &seen() const { return m_seen; }
    const QList<SeenProgress> &progressSeen() const { return m_progressSeen; }

    // The next file dialog gets `path` in its file name box, and Return.
    void chooseInNextFileDialog(const QString &path) { m_path = path; }
    // The next progress dialog gets a click on Cancel as soon as it shows.
    void cancelNextProgress() { m_cancel = true; }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box != nullptr && qobject_cast<QFileDialog *>(box->parent()) != nullptr &&
            box->button(QMessageBox::Yes) != nullptr) {
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        } else if (box != nullptr) {
            m_seen.append({box->windowTitle(), box->text(), box->standardButtons(),
                           box->frameGeometry(), m_readBehind ? m_readBehind() : QString()});
            box->accept();
        } else if (auto *files = qobject_cast<QFileDialog *>(modal); files && !m_path.isEmpty()) {
            auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            name->setText(std::exchange(m_path, {}));
            // From a timer of its own: what the Return opens (the question whether to replace
            // a file, the work the choice starts) runs inside it, and this timer must go on.
            QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
        } else if (auto *progress = qobject_cast<QProgressDialog *>(modal);
                   progress && progress->isVisible() && progress != m_lastProgress) {
            m_lastProgress = progress;
            auto *button = progress->findChild<QPushButton *>();
            m_progressSeen.append({progress->labelText(), button ? button->text() : QString()});
            if (std::exchange(m_cancel, false) && button != nullptr) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    }

    std::function<QString()> m_readBehind;
    QTimer m_timer;
    QList<Seen> m_seen;
    QList<SeenProgress> m_progressSeen;
    QString m_path;
    bool m_cancel = false;
    QPointer<QProgressDialog> m_lastProgress;
};
