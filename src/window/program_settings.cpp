/*
 * Opens the settings afresh on each call, and words the tooltip note that names their file.
 */
#include "window/program_settings.h"

QSettings programSettings()
{
    return QSettings(QStringLiteral("Velbrin"), QStringLiteral("Velbrin"));
}

QString unwritableSettingsNote()
{
    // Starts with a newline because it is appended to a tooltip's existing text.
    return QStringLiteral("\nThis choice cannot be remembered for the next start: %1 cannot be "
                          "written.")
        .arg(programSettings().fileName());
}
