// The log taken out of the program: copied as text, saved as text or as a MIDI file; and
// which received system messages it takes.
#include "window/zembrita.h"

#include "log/log_text.h"
#include "midi_out/midi_mapper.h"
#include "window/captions.h"
#include "window/notice.h"
#include "window/progress_dialog.h"
#include "window/widgets/event_hook.h"
#include "window/widgets/log_list_model.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>

#include <optional>

void ZEMBRITA::buildLogMenu()
{
    m_logSystem = new QAction(QStringLiteral("log system messages"), this);
    m_logSystem->setCheckable(true);
    m_logClock = new QAction(QStringLiteral("log clock and active sensing"), this);
    m_logClock->setCheckable(true);
    for (QAction *action : {m_logSystem, m_logClock}) {
        connect(action, &QAction::toggled, this, &ZEMBRITA::SystemLogging_Change);
    }
    List1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(List1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ShowLogMenu(List1->mapToGlobal(at)); });
    new EventHook(List1, [this](QEvent *event) {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers =
            key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        if (key->key() != Qt::Key_C || !(modifiers & Qt::ControlModifier) ||
            (modifiers & Qt::AltModifier)) {
            return false;
        }
        CopyLog(modifiers & Qt::ShiftModifier);
        return true;
    });
}

void ZEMBRITA::ShowLogMenu(const QPoint &globalPos)
{
    // The right click that opened the in-place editor is the editor's.
    if (EditorOpen) {
        return;
    }
    QMenu menu(this);
    QAction *copy = menu.addAction(QStringLiteral("Copy"), this, [this] { CopyLog(false); });
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copy->setEnabled(List1->listIndex() >= 0);
    QAction *copyAll = menu.addAction(QStringLiteral("Copy all"), this, [this] { CopyLog(true); });
    copyAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Save log as text…"), this, &ZEMBRITA::SaveLogAsText);
    menu.addAction(QStringLiteral("Save as MIDI file…"), this, &ZEMBRITA::SaveLogAsMidiFile);
    menu.addSeparator();
    menu.addAction(m_logSystem);
    menu.addAction(m_logClock);
    menu.exec(globalPos);
}

void ZEMBRITA::CopyLog(bool all)
{
    const LogListModel &log = *m_logModel;
    std::string text;
    if (all) {
        text = velbrin::logText(log.lines(), log.extras());
    } else if (const int selected = List1->listIndex(); selected >= 0) {
        const auto index = static_cast<std::size_t>(selected);
        velbrin::appendLogLineText(text, log.lines().at(index), log.extras().bytes(index));
    } else {
        return;
    }
    QApplication::clipboard()->setText(qtText(text));
}

QString ZEMBRITA::AskSavePath(const QString &title, const QString &filter, const QString &suffix)
{
    QFileDialog dialog(this, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

velbrin::LogSaved ZEMBRITA::SaveLogFile(const QString &path, velbrin::LogSaver save)
{
    const QString name = QFileInfo(path).fileName();
    const LogListModel &log = *m_logModel;
    bool waited = false;
    m_savingLog = true;
    // The save reads the log only until it hears a Cancel.
    std::optional<velbrin::LogSaved> saved = runWithProgress<velbrin::LogSaved>(
        this, QObject::tr("Saving %1").arg(name), LateCancel::Leaves,
        [&log, save,
         file = QFile::encodeName(path).toStdString()](const velbrin::WorkProgress &progress) {
            return save(file, log.lines(), log.extras(), progress);
        },
        &waited);
    m_savingLog = false;
    takeReceived();
    if (!saved || saved->file.cancelled) {
        return velbrin::LogSaved{{true, {}}, 0};
    }
    if (!saved->file.failure.empty()) {
        showNotice(this, QStringLiteral("Could not save \"%1\": %2.\nNothing was written; the "
                                        "log is as it was.")
                             .arg(name, qtText(saved->file.failure)));
    } else if (waited && saved->linesLeftOut == 0) {
        showNotice(this, QStringLiteral("Saved \"%1\": the file is complete.").arg(name));
    }
    return *saved;
}

void ZEMBRITA::SaveLogAsText()
{
    const QString path = AskSavePath(QStringLiteral("Save log as text"),
                                     QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"));
    if (path.isEmpty()) {
        return;
    }
    SaveLogFile(path, velbrin::saveLogAsText);
}

void ZEMBRITA::SaveLogAsMidiFile()
{
    const QString path = AskSavePath(QStringLiteral("Save as MIDI file"),
                                     QStringLiteral("MIDI files (*.mid)"), QStringLiteral("mid"));
    if (path.isEmpty()) {
        return;
    }
    const velbrin::LogSaved saved = SaveLogFile(path, velbrin::saveLogAsSmf);
    if (saved.file.done() && saved.linesLeftOut != 0) {
        showNotice(this, QStringLiteral("Saved. %1 lines are not in the file: a MIDI file holds "
                                        "channel and whole System Exclusive messages only.")
                             .arg(saved.linesLeftOut));
    }
}

void ZEMBRITA::SystemLogging_Change()
{
    if (velbrin::MidiMapper *mapper = velbrin::midiMapperOf(MidiOutPort)) {
        mapper->setSystemLogging({m_logSystem->isChecked(), m_logClock->isChecked()});
    }
}
