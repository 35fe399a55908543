#include "window/open_dialog_ui.h"

#include "smf/open_filter.h"

#include <QFileDialog>

namespace {

// The dialog's type list: each description with its pattern in brackets, unless the
// description already ends with it ("MIDI File (*.mid)").
QStringList nameFilters(const std::string &rewritten)
{
    QStringList filters;
    for (const velbrin::OpenFilterEntry &entry : velbrin::openFilterEntries(rewritten)) {
        const QString description = QString::fromStdString(entry.description);
        const QString pattern = QString::fromStdString(entry.pattern);
        const QString bracketed = QStringLiteral("(%1)").arg(pattern);
        filters.append(description.endsWith(bracketed) ? description
                                                       : description + ' ' + bracketed);
    }
    return filters;
}

} // namespace

QString ShowOpenDialog(QWidget *owner, std::string &filter, const QString &title,
                       const QString &initialDir)
{
    velbrin::rewriteOpenFilter(filter);
    QFileDialog dialog(owner, title, initialDir);
    // Qt's own dialog behaves the same on every desktop, and has no read-only option.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(nameFilters(filter));
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles().value(0);
}
