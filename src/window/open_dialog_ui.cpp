#include "window/open_dialog_ui.h"

#include "window/file_dialog_folder.h"

#include "smf/odd_file_names.h"
#include "smf/open_filter.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>

#include <string_view>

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

// The first lone surrogate that stands for a byte; see pathBytes().
constexpr char16_t kByteEscape = 0xDC00;

// A path's bytes as text that pathBytes() turns back into the same bytes.
QString escapedPath(std::string_view bytes)
{
    QString text;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = velbrin::utf8SequenceLength(bytes, at);
        if (length == 0) {
            text.append(
                QChar(static_cast<char16_t>(kByteEscape + static_cast<unsigned char>(bytes[at]))));
            ++at;
        } else {
            text.append(QString::fromUtf8(bytes.data() + at, static_cast<qsizetype>(length)));
            at += length;
        }
    }
    return text;
}

// The patterns of a filter entry: "*.mid" or "*.mid;*.midi".
std::vector<std::string> patternsOf(const std::string &pattern)
{
    std::vector<std::string> patterns;
    for (const QString &one : QString::fromStdString(pattern).split(
             QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts)) {
        patterns.push_back(one.toStdString());
    }
    return patterns;
}

// Beneath Qt's dialog, which leaves out names that are not valid UTF-8: those of the shown
// folder that match the chosen filter, shown with U+FFFD for each byte that is no text.
// Activating one (a double click, or Enter) chooses it.
class UndecodableFiles
{
public:
    UndecodableFiles(QFileDialog &dialog, const std::vector<velbrin::OpenFilterEntry> &entries)
        : m_dialog(dialog), m_entries(entries),
          m_label(new QLabel(QObject::tr("Files whose names are not valid text:"), &dialog)),
          m_list(new QListWidget(&dialog))
    {
        m_list->setObjectName(QStringLiteral("undecodableFiles"));
        m_label->setBuddy(m_list);
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            const int row = grid->rowCount();
            grid->addWidget(m_label, row, 0, 1, grid->columnCount());
            grid->addWidget(m_list, row + 1, 0, 1, grid->columnCount());
        }
        // A folder opened by typing its path changes the model's root without a
        // directoryEntered signal.
        QObject::connect(&dialog, &QFileDialog::directoryEntered, m_list,
                         [this](const QString &folder) { refresh(folder); });
        if (auto *model = dialog.findChild<QFileSystemModel *>()) {
            QObject::connect(model, &QFileSystemModel::rootPathChanged, m_list,
                             [this](const QString &folder) { refresh(folder); });
        }
        QObject::connect(&dialog, &QFileDialog::filterSelected, m_list,
                         [this] { refresh(m_dialog.directory().absolutePath()); });
        QObject::connect(m_list, &QListWidget::itemActivated, &dialog,
                         [this](QListWidgetItem *item) {
                             m_chosen = item->data(Qt::UserRole).toString();
                             static_cast<QDialog &>(m_dialog).done(QDialog::Accepted);
                         });
        refresh(dialog.directory().absolutePath());
    }

    // The path chosen from this list; empty when the choice came from the dialog's own.
    const QString &chosen() const { return m_chosen; }

private:
    void refresh(const QString &shownFolder)
    {
        m_list->clear();
        const auto filter = m_dialog.nameFilters().indexOf(m_dialog.selectedNameFilter());
        const std::vector<std::string> patterns =
            filter >= 0 && static_cast<std::size_t>(filter) < m_entries.size()
                ? patternsOf(m_entries[static_cast<std::size_t>(filter)].pattern)
                : std::vector<std::string>{"*"};
        const std::string folder = pathBytes(shownFolder);
        for (const std::string &name : velbrin::undecodableFileNames(folder, patterns)) {
            auto *item = new QListWidgetItem(QString::fromUtf8(name), m_list);
            item->setData(Qt::UserRole, escapedPath(folder + '/' + name));
        }
        m_label->setVisible(m_list->count() > 0);
        m_list->setVisible(m_list->count() > 0);
    }

    QFileDialog &m_dialog;
    const std::vector<velbrin::OpenFilterEntry> &m_entries;
    QLabel *m_label;
    QListWidget *m_list;
    QString m_chosen;
};

} // namespace

std::string pathBytes(const QString &path)
{
    std::string bytes;
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        bytes += path.mid(runStart, end - runStart).toStdString();
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        const bool escapedByte = unit >= kByteEscape + 0x80 && unit <= kByteEscape + 0xFF &&
                                 (i == 0 || !path.at(i - 1).isHighSurrogate());
        if (escapedByte) {
            flushRun(i);
            bytes.push_back(static_cast<char>(unit - kByteEscape));
            runStart = i + 1;
        }
    }
    flushRun(path.size());
    return bytes;
}

QString ShowOpenDialog(QWidget *owner, std::string &filter, const QString &title,
                       const QString &initialDir)
{
    velbrin::rewriteOpenFilter(filter);
    QFileDialog dialog(owner, title, initialDir.isEmpty() ? fileDialogFolder() : initialDir);
    // Qt's own dialog behaves the same on every desktop, and has no read-only option.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const std::vector<velbrin::OpenFilterEntry> entries = velbrin::openFilterEntries(filter);
    dialog.setNameFilters(nameFilters(filter));
    const UndecodableFiles undecodable(dialog, entries);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    const QString chosen =
        undecodable.chosen().isEmpty() ? dialog.selectedFiles().value(0) : undecodable.chosen();
    rememberFileDialogChoice(chosen);
    return chosen;
}
