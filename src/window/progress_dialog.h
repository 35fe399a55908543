#pragma once

#include "work/background_work.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// How work run with runWithProgress() ended.
struct WorkOutcome
{
    bool done = false;          // it ended; otherwise it heard the user's Cancel
    bool dialogShown = false;   // the user saw its progress, and waited for it
    bool cancelPressed = false; // also when it came too late for the work to hear it
};

// What a Cancel that came as the work ended, too late for it to hear, does to its result.
enum class LateCancel
{
    Drops,  // the result is let go, as the user asked: nothing was done with it yet
    Leaves, // the result stands: what the work did cannot be undone (a file written)
};

// Runs `work` on a thread of its own while the window's events go on: it repaints, takes in
// received messages and blinks the LED. Once the work has taken a moment, Qt's modal progress
// dialog, labelled `label`, shows how far it has come and offers Cancel, which the work hears
// at its next report; being modal, it keeps the user from acting on the log meanwhile. The
// wait pointer shows throughout. Returns once the work has ended, everything it wrote
// readable, or as soon as it has heard a Cancel: it then finishes letting go of its own on
// its thread, and `work` (with what it holds) lives until it has.
WorkOutcome runWorkWithProgress(QWidget *owner, const QString &label,
                                velbrin::BackgroundWork::Work work);

// The same for work that gives a result: the result once the work has ended, or nothing
// when it stopped for a Cancel (or, as `late` says, was cancelled as it ended).
template <class Result>
std::optional<Result> runWithProgress(QWidget *owner, const QString &label, LateCancel late,
                                      std::function<Result(const velbrin::WorkProgress &)> work,
                                      bool *dialogShown = nullptr)
{
    // Shared with the work, which may outlive this call after a Cancel.
    auto result = std::make_shared<std::optional<Result>>();
    const WorkOutcome outcome = runWorkWithProgress(
        owner, label, [result, work = std::move(work)](const velbrin::WorkProgress &progress) {
            *result = work(progress);
        });
    if (dialogShown != nullptr) {
        *dialogShown = outcome.dialogShown;
    }
    if (!outcome.done || (outcome.cancelPressed && late == LateCancel::Drops)) {
        return std::nullopt;
    }
    return std::move(*result);
}
