#pragma once
// Program-wide state that the start-up sets and every subsystem reads. One holder, so that a test
// can fill it and reset it between cases.

#include "app/common/OpenWindows.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class iPlayoutSystem;
class ActivityHistory;
class QMdiArea;

// The short and long caption of one entry type code.
struct EntryTypeName {
    QString ShortCaption;
    QString LongCaption;
};

// Entry type codes run from 0 to 100.
constexpr int32_t kLastEntryType = 100;
using EntryTypeNameTable = std::array<EntryTypeName, kLastEntryType + 1>;

// One registered adapter class: its prototype and the ShortName it is kept under.
struct PlayoutSystemType {
    QString ShortName;
    std::shared_ptr<iPlayoutSystem> Prototype;
};

// Creates a new prototype of one adapter class and reads its ShortName (see
// classes/PlayoutAdapterClass.h, which makes one for any adapter class).
using PlayoutAdapterClass = std::function<PlayoutSystemType()>;

// The program-wide collection of playout prototypes: one per adapter class, in the order added,
// keyed by ShortName. Keys are matched ignoring letter case, as the stored PlayoutSystem column is.
// The collection owns its objects; they are released when it is emptied or replaced.
class PlayoutSystemCollection {
public:
    int32_t Count() const { return static_cast<int32_t>(m_Types.size()); }
    // The prototypes in the order they were added.
    const std::vector<PlayoutSystemType>& Types() const { return m_Types; }
    // The prototype kept under key; no object when there is none.
    std::shared_ptr<iPlayoutSystem> Item(const QString& key) const;
    bool Exists(const QString& key) const;
    // Adds the prototype under key; False (and nothing added) when the key is empty, already
    // taken, or there is no object.
    bool Add(const QString& key, std::shared_ptr<iPlayoutSystem> prototype);
    void Clear() { m_Types.clear(); }

private:
    std::vector<PlayoutSystemType> m_Types;
};

struct ProgramState {
    // Level of the debug trace: 0 off, -1 every line, N the lines of level N and below.
    int32_t DebugLevel = 0;
    // The program's command line, trimmed and upper-cased at start-up.
    QString CommandLine;
    // The folder that holds the station databases.
    QString DataFolder;
    // File name of the active configuration profile's ini file.
    QString ProfileIniFile;
    // Data folder of the playout system of the active profile; may be blank.
    QString PlayoutDataFolder;
    // The configuration profile in use.
    QString ActiveProfile;
    // Whether the program's grids draw their grid lines.
    bool DisplayGridLines = true;
    // True during a start with the scheduling switch, until its scheduling pass is done.
    bool ScheduledStart = false;
    // The program's one run flag: True while a scheduling run holds its SchedulingRunScope. Every
    // writer of the station database or the day logs checks it and refuses; no window keeps a
    // flag of its own for this.
    bool SchedulingRunActive = false;
    // The main window's bForceUnload: True while the main window closes the program and unloads
    // its child windows, set before it closes them and cleared when one refuses. A child window's
    // save question reads it (AskToSaveChanges) to offer Yes and No only.
    bool bForceUnload = false;

    // The short and long names of the entry type codes 0 to 100 (empty at start; see
    // Sonavel_FN::InitEntryTypeNames). Readers check the code against 0..kLastEntryType first.
    EntryTypeNameTable EntryTypeNames;

    // The adapter classes that Sonavel_FN::RegisterPlayoutSystems creates, in their fixed order.
    std::vector<PlayoutAdapterClass> PlayoutAdapterClasses;
    // The registered prototypes (filled by Sonavel_FN::RegisterPlayoutSystems).
    PlayoutSystemCollection PlayoutSystemTypes;

    // The primary playout system (none until one is set up) and its capability flag words, read
    // once when it became primary (enVTAudioFlags, enVTLogFlags, enVTPlayLogFlags).
    std::shared_ptr<iPlayoutSystem> PrimaryPlayoutSystem;
    int32_t PrimaryAudioFlags = 0;
    int32_t PrimaryLogFlags = 0;
    int32_t PrimaryPlayLogFlags = 0;
    // The program's word for an audio item: the primary system's long name of entry kind 2.
    QString HardDiskItemWord = QStringLiteral("H/Disk");

    // Whether retimed day logs take the lengths of entries with an audio reference from the
    // primary playout system.
    bool UsePlayoutTiming = true;

    // The directory service's activity history; none when no directory is open (see
    // Sonavel_FN::AddDirectoryHistory).
    std::shared_ptr<ActivityHistory> DirectoryHistory;

    // The main window's child-window area, set by the main window while it exists. Windows that
    // are children of the main window open in it; with none (tests, start-up) they open as plain
    // tool windows of their own. The holder does not own it.
    QMdiArea* MainMdiArea = nullptr;

    // The open windows that openers and refreshers reach, and the makers of new ones.
    OpenWindowRegistry Windows;
};

// The one holder.
ProgramState& State();

// Puts every member back to its start value (tests).
void ResetProgramState();
