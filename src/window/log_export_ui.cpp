// The log taken out of the program: copied as text, saved as text or as a MIDI file; which
// received system messages it takes, and whether an import takes a file's System Exclusive.
#include "window/zembrita.h"

#include "log/log_text.h"
#include "window/captions.h"
#include "window/file_dialog_folder.h"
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

// The three checkable actions are made once and belong to the window, so their ticks outlast the
// menu that showLogMenu builds anew each time. The first two pass their state on when toggled; the
// third is read by importFile when an import starts.
void ZEMBRITA::buildLogMenu()
{
    m_logSystem = new QAction(QStringLiteral("log system messages"), this);
    m_logSystem->setCheckable(true);
    m_logClock = new QAction(QStringLiteral("log clock and active sensing"), this);
    m_logClock->setCheckable(true);
    // Off at start: a file is listed by its channel events, as a saved log is read back.
    m_importSysEx = new QAction(QStringLiteral("import System Exclusive"), this);
    m_importSysEx->setCheckable(true);
    for (QAction *action : {m_logSystem, m_logClock}) {
        connect(action, &QAction::toggled, this, &ZEMBRITA::applySystemLogging);
    }
    List1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(List1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showLogMenu(List1->mapToGlobal(at)); });
    new EventHook(List1, [this](QEvent *event) {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers =
            key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        // Ctrl+C copies the selected line and Ctrl+Shift+C the whole log. With Alt held, as in
        // Ctrl+Alt+C, the key is not taken here.
        if (key->key() != Qt::Key_C || !(modifiers & Qt::ControlModifier) ||
            (modifiers & Qt::AltModifier)) {
            return false;
        }
        copyLog(modifiers & Qt::ShiftModifier);
        return true;
    });
}

void ZEMBRITA::showLogMenu(const QPoint &globalPos)
{
    // The right click that opened the in-place editor is the editor's.
    if (editorOpen()) {
        return;
    }
    QMenu menu(this);
    QAction *copy = menu.addAction(QStringLiteral("Copy"), this, [this] { copyLog(false); });
    // This action lives only as long as the menu, so its shortcut cannot serve the list at other
    // times; the key hook set up in buildLogMenu does that.
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copy->setEnabled(List1->listIndex() >= 0);
    QAction *copyAll = menu.addAction(QStringLiteral("Copy all"), this, [this] { copyLog(true); });
    copyAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Save log as text…"), this, &ZEMBRITA::saveLogAsText);
    menu.addAction(QStringLiteral("Save as MIDI file…"), this, &ZEMBRITA::saveLogAsMidiFile);
    menu.addSeparator();
    // Adding an existing action does not hand it to the menu, so these outlive the local QMenu.
    menu.addAction(m_logSystem);
    menu.addAction(m_logClock);
    menu.addAction(m_importSysEx);
    menu.addSeparator();
    // The row is captured by value, as selected when the menu is built.
    if (const int row = List1->listIndex(); lineHasWholeSysEx(row)) {
        menu.addAction(QStringLiteral("Open in System Exclusive window"), this,
                       [this, row] { openLineInSysExWindow(row); });
    }
    menu.addAction(m_openSysExWindow);
    menu.addAction(m_openMonitor);
    // exec returns only once the menu has closed, which lets the menu be a local object.
    menu.exec(globalPos);
}

// With `all` the whole log is copied whatever is selected, otherwise the selected line alone.
// Ctrl+C gets here without a selection too, since the greyed menu entry does not hold back the key
// hook; the clipboard then keeps what it had.
void ZEMBRITA::copyLog(bool all)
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

// Returns an empty path when the user cancels, which both callers take as the end of the save. The
// suffix is given without its dot and completes a name typed without one: "take" with "mid" comes
// back as "take.mid". The folder is remembered only after a choice was accepted.
QString ZEMBRITA::askSavePath(const QString &title, const QString &filter, const QString &suffix)
{
    QFileDialog dialog(this, title, fileDialogFolder());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    rememberFileDialogChoice(dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

// Runs `save` through runWithProgress and tells the user of a failure. The text and the MIDI save
// share it and differ only in the function they pass. The saver gets the log's lines and extras by
// reference, not as a copy, so the log has to stay unchanged while they are being read.
velbrin::LogSaved ZEMBRITA::saveLogFile(const QString &path, velbrin::LogSaver save)
{
    const QString name = QFileInfo(path).fileName();
    const LogListModel &log = *m_logModel;
    bool waited = false;
    m_fileWork.savingLog = true;
    // The save reads the log only until it hears a Cancel.
    std::optional<velbrin::LogSaved> saved = runWithProgress<velbrin::LogSaved>(
        this, QObject::tr("Saving %1").arg(name), LateCancel::Leaves,
        [&log, save,
         file = QFile::encodeName(path).toStdString()](const velbrin::WorkProgress &progress) {
            return save(file, log.lines(), log.extras(), progress);
        },
        &waited);
    // Lowered before takeReceived is called, and on every outcome, since the returns for cancel
    // and failure come after it.
    m_fileWork.savingLog = false;
    takeReceived();
    // No result at all and a result marked as cancelled are treated alike: no notice, and the same
    // value for the caller.
    if (!saved || saved->file.cancelled) {
        return velbrin::LogSaved{{true, {}}, 0};
    }
    if (!saved->file.failure.empty()) {
        showNotice(this, QStringLiteral("Could not save \"%1\": %2.\nNothing was written; the "
                                        "log is as it was.")
                             .arg(name, qtText(saved->file.failure)));
    } else if (waited && saved->linesLeftOut == 0) {
        // A save that needed no waiting ends silently. When lines were left out this notice is
        // held back too, as saveLogAsMidiFile then shows its own and the user would get two.
        showNotice(this, QStringLiteral("Saved \"%1\": the file is complete.").arg(name));
    }
    return *saved;
}

void ZEMBRITA::saveLogAsText()
{
    const QString path = askSavePath(QStringLiteral("Save log as text"),
                                     QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"));
    if (path.isEmpty()) {
        return;
    }
    saveLogFile(path, velbrin::saveLogAsText);
}

void ZEMBRITA::saveLogAsMidiFile()
{
    const QString path = askSavePath(QStringLiteral("Save as MIDI file"),
                                     QStringLiteral("MIDI files (*.mid)"), QStringLiteral("mid"));
    if (path.isEmpty()) {
        return;
    }
    const velbrin::LogSaved saved = saveLogFile(path, velbrin::saveLogAsSmf);
    // The count alone is not enough: the notice begins with "Saved", so the file must be done as
    // well. With 3 lines left out it reads "Saved. 3 lines are not in the file".
    if (saved.file.done() && saved.linesLeftOut != 0) {
        showNotice(this, QStringLiteral("Saved. %1 lines are not in the file: a MIDI file holds "
                                        "channel and whole System Exclusive messages only.")
                             .arg(saved.linesLeftOut));
    }
}

// Either toggle sends both states, so it does not matter which of the two actions changed.
void ZEMBRITA::applySystemLogging()
{
    m_face.setSystemLogging(m_logSystem->isChecked(), m_logClock->isChecked());
}
