#pragma once

#include <QSettings>

// The program's settings, ~/.config/Velbrin/Velbrin.conf: the choices the user made that the
// next start takes again (the destination, the source, the SoundFont).
QSettings programSettings();

// What a control's tooltip adds once a choice could not be saved.
QString unwritableSettingsNote();
