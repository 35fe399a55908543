#include "window/file_dialog_folder.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Kept for the run only, as Qt's own file dialogs keep the folder last visited.
QString &lastFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString fileDialogFolder()
{
    const QString &last = lastFolder();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

void rememberFileDialogChoice(const QString &chosenFile)
{
    if (!chosenFile.isEmpty()) {
        lastFolder() = QFileInfo(chosenFile).absolutePath();
    }
}
