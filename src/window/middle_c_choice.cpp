/*
 * Keeps the user's octave for middle C in the program settings as a short text, and reads it back
 * by comparing that text with the one for each choice.
 */
#include "window/middle_c_choice.h"

#include "window/program_settings.h"

#include <array>

namespace {

const QString kMiddleCKey = QStringLiteral("middleC");
constexpr std::array kChoices{velbrin::MiddleC::C3, velbrin::MiddleC::C4, velbrin::MiddleC::C5};

} // namespace

QString middleCText(velbrin::MiddleC middleC)
{
    switch (middleC) {
    case velbrin::MiddleC::C3:
        return QStringLiteral("C3");
    case velbrin::MiddleC::C5:
        return QStringLiteral("C5");
    case velbrin::MiddleC::C4:
        break;
    }
    return QStringLiteral("C4");
}

velbrin::MiddleC middleCChoice()
{
    const QString stored = programSettings().value(kMiddleCKey).toString();
    for (const velbrin::MiddleC choice : kChoices) {
        if (middleCText(choice) == stored) {
            return choice;
        }
    }
    // Reached when nothing is stored, or a text that matches no choice, such as "C6".
    return velbrin::MiddleC::C4;
}

void rememberMiddleC(velbrin::MiddleC middleC)
{
    QSettings settings = programSettings();
    settings.setValue(kMiddleCKey, middleCText(middleC));
    settings.sync();
}
