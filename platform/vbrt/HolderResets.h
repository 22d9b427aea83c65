#pragma once
// The resets of the program-wide holders (the pending error, the clock, the dialog seam, the
// program-wide state, the open database, the installed services ...), kept in one list so that a
// test starts from a clean run. Each library registers the resets of its own holders from the
// file that defines them, with a HolderReset object there, so a reset is listed exactly when its
// holder is linked in.

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace vbrt {

// When a reset runs: the stages in this order, the resets of one stage by name.
enum class ResetStage : int {
    // Holders that own live objects (the open database, the directory, the main window's
    // services), released first while everything they read is still in place.
    Objects = 10,
    // Installed services, links and makers.
    Services = 20,
    // Plain program-wide values.
    State = 30,
    // The platform layers' seams (dialogs, drive table, open file numbers).
    Platform = 40,
    // The pending error and the clock, last: an earlier reset may set the pending error.
    Runtime = 50,
};

// Adds a reset to the list under a name; a name given again replaces the earlier reset.
void RegisterHolderReset(const QString& name, std::function<void()> reset, ResetStage stage = ResetStage::State);

// Runs every registered reset, in stage order and by name within a stage.
void ResetProgramHolders();

// The registered names, in the order ResetProgramHolders runs them.
QStringList HolderResetNames();

// Registers a reset when it is made; one static object in the file that defines the holder.
struct HolderReset {
    HolderReset(const QString& name, std::function<void()> reset, ResetStage stage = ResetStage::State)
    {
        RegisterHolderReset(name, std::move(reset), stage);
    }
};

} // namespace vbrt
