#pragma once

#include "work/background_work.h"

#include <QString>
#include <QWidget>

// Runs `work` on a thread of its own while the window's events go on: it repaints, takes in
// received messages and blinks the LED. Once the work has taken a moment, Qt's modal progress
// dialog, labelled `label`, shows how far it has come and offers Cancel, which the work hears
// at its next report; being modal, it keeps the user from acting on the log meanwhile. The
// wait pointer shows throughout. Returns once the work has ended, with everything it wrote
// readable; true when the dialog was shown.
bool runWithProgress(QWidget *owner, const QString &label, velbrin::BackgroundWork::Work work);
