#pragma once
// The one contract between the scheduler and every playout (radio automation) system it feeds.
// Each playout adapter implements it; the program reaches adapters only through it and through
// the program-wide collection of registered prototypes (PlayoutSystemTypes).
//
// An object of the class itself is valid and does nothing: getters give 0, the empty text, False,
// no object or no array; setters and operations ignore their arguments (a setter does not keep its
// value). Only adapters are registered and called.
//
// Roles. A prototype (one per adapter class, in PlayoutSystemTypes) is asked only for HumanName,
// ShortName and EmptyCopy. A configured system is an EmptyCopy given the Reference and the six
// settings strings of one PlayoutSystems row; every other member runs on a configured system.
//
// Types: dates and times are days since 1899-12-30 (double). An item reference (HDRef) is a text;
// the empty text means "none" wherever a reference is returned. "No object" is a null pointer.
// A list of names ("array of text") is used from index 1; index 0 is not used; an empty list
// means that no array came back.

#include "classes/clsHardDiskItem.h"
#include "classes/iAudioCallback.h"
#include "classes/iEditHardDiskItem.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zipctl {
class ZipControl;
}

// What the audio catalogue offers.
enum enVTAudioFlags : int32_t {
    afReadableAudio = 1,
    afPlayableAudio = 2,
    afSaveableAudio = 4,
    afBrowseableAudio = 8,
    afNumericReference = 32,
    afExtraContent = 8192,
    afUsesConfigurationPath = 16384,
    afAdvancedSettings = 65536
};

// What the log target offers. lfStoresSVInfo is 0x8000 widened with its sign (0xFFFF8000): test it
// with StoresSVInfo, never for equality.
enum enVTLogFlags : int32_t {
    lfCanRemove = 1,
    lfAutoPurgeable = 16,
    lfAutoHookEvents = 128,
    lfFadeableDroppable = 256,
    lfAdvancedRunToTimeEvents = 1024,
    lfChainEvents = 2048,
    lfRotateEvents = 4096,
    lfCommandEvents = 8192,
    lfUsesFilenames = 16384,
    lfStoresSVInfo = -32768,
    lfAdvancedSettings = 65536
};

// What the play-log source offers.
enum enVTPlayLogFlags : int32_t {
    plfAutomaticOnAir = 2048,
    plfPlayLogs = 4096,
    plfInhibitExtensionChange = 8192,
    plfUsesFilenames = 16384,
    plfOptions = 65536
};

// True when a log flag word says the target can hold the scheduler's song, link and clock
// information: any bit of 0xFFFF8000 is set (the same as the word, unsigned, above 0x7FFF).
constexpr bool StoresSVInfo(int32_t logFlags)
{
    return (static_cast<uint32_t>(logFlags) & 0xFFFF8000u) != 0;
}

class iPlayoutSystem {
public:
    iPlayoutSystem() = default;
    iPlayoutSystem(const iPlayoutSystem&) = default;
    iPlayoutSystem& operator=(const iPlayoutSystem&) = default;
    virtual ~iPlayoutSystem();

    // Identity.
    // The ItemNumber of the system's PlayoutSystems row; 0 when it has no row yet.
    virtual int32_t Reference() const;
    virtual void SetReference(int32_t value);
    // A new object of the same adapter class in its initial state (Reference 0, the class's default
    // settings strings, nothing open), sharing nothing with this one.
    virtual std::shared_ptr<iPlayoutSystem> EmptyCopy() const;
    // The display name of the adapter class.
    virtual QString HumanName() const;
    // The adapter class's key: the prototype collection's key and the PlayoutSystem column's value.
    virtual QString ShortName() const;
    // This system's short and long name of a clock and log entry kind; empty keeps the program's.
    virtual QString ClockEntryShortCaption(int16_t index) const;
    virtual QString ClockEntryLongCaption(int16_t index) const;
    // The display name of this configured system's target; empty when it cannot be found.
    virtual QString Description() const;

    // The update bracket: a True BeginUpdate is followed by exactly one FinishUpdate. On False the
    // adapter has already closed whatever it opened.
    virtual bool BeginUpdate();
    virtual void FinishUpdate();

    // Audio catalogue set-up.
    virtual bool AudioInitialise();
    virtual QString AudioSettings() const;
    virtual void SetAudioSettings(const QString& value);
    virtual QString AudioAdvancedSettings() const;
    virtual void SetAudioAdvancedSettings(const QString& value);
    virtual enVTAudioFlags AudioFlags() const;
    virtual QString AudioConfigurationPathExplanation() const;
    virtual void AudioDisplayAdvancedSettings();

    // Copies the scheduler's songs, links and default clock grid into the target (only changes
    // since the last copy unless ForceUpdate).
    virtual bool UpdateSVInformation(bool ForceUpdate);

    // Logs. The selected hours run from dStart's hour to dEnd's hour whose character in the
    // ScheduleMask (a week-hour mask) is not blank; on return the mask holds exactly the hours
    // handled.
    virtual enVTLogFlags LogFlags() const;
    virtual bool LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask);
    // After LogSendToPlayout: the selected hours of its range that the target held already and
    // so were not written again (a target that never re-sends an hour blanks them in the mask it
    // hands back), as a week-hour mask; the empty text when there were none or the target cannot
    // tell.
    virtual QString LogHoursAlreadyHeld() const;
    // After a LogSendToPlayout that returned False: the days of its range (day numbers, in order)
    // it lost, each reported (a day log that could not be read, a write of the day that failed or
    // was rolled back) while the send went on with the other days; the mask it handed back then
    // blanks the hours it did not write, and every hour it selects of the days not lost was
    // written. Nothing when what the failed send wrote cannot be told.
    virtual std::optional<std::vector<int32_t>> LogDaysLost() const;
    virtual bool LogRemoveFromPlayout(double dStart, double dEnd, QString& ScheduleMask);
    virtual void LogDisplayAdvancedSettings();
    virtual QString LogSettings() const;
    virtual void SetLogSettings(const QString& value);
    virtual QString LogAdvancedSettings() const;
    virtual void SetLogAdvancedSettings(const QString& value);

    // Play logs (primary system only).
    virtual bool GetPlayLogs(double dStart, double dEnd, QString& ScheduleMask);
    virtual enVTPlayLogFlags PlayLogFlags() const;
    virtual QString PlayLogSettings() const;
    virtual void SetPlayLogSettings(const QString& value);
    virtual QString PlayLogAdvancedSettings() const;
    virtual void SetPlayLogAdvancedSettings(const QString& value);

    // Audio items (primary system only).
    // A new item filled from the reference, or no object when it is invalid or cannot be read; an
    // unused reference gives an item whose TotalLength is below 0.
    virtual std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& HDRef, enHDItemType ItemType,
                                                             bool FullInfo);
    // 0 when saved, else an error number (-1: invalid reference or the item cannot be read first).
    // The adapter may update the item it is given.
    virtual int32_t SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem,
                                     enHDItemType ItemType, bool FullInfo, bool bOverrideSecurity,
                                     bool& bWriteCartChunk);
    virtual bool IsHardDiskReferenceValid(const QString& HDRef);
    virtual bool IsHardDiskReferenceInRange(const QString& HDRef, const QString& RangeStart, const QString& RangeEnd);
    // The walks: each returns the empty text when there is no such reference.
    virtual QString GetFirstHardDiskReference(const QString& StartHDRef);
    virtual QString GetLastHardDiskReference(const QString& EndHDRef);
    virtual QString GetFirstEmptyHardDiskReference(const QString& StartHDRef);
    virtual QString GetFirstUsedHardDiskReference(const QString& StartHDRef);
    virtual QString GetPreviousHardDiskReference(const QString& StartHDRef);
    virtual QString GetNextHardDiskReference(const QString& StartHDRef);
    virtual bool CopyHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool bWriteHistory);
    virtual bool MoveHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool bWriteHistory);
    virtual bool DeleteHardDiskItem(const QString& HDRef, bool bWriteHistory);
    // Opens (or brings to the front) the item editor on the reference; CallbackForm, when given, is
    // told of saves and cancels and must outlive the editor. No object when none can be opened.
    virtual std::shared_ptr<iEditHardDiskItem> EditHardDiskItem(const QString& HDRef, iAudioCallback* CallbackForm,
                                                                bool bWriteHistory);
    // Packs the item's files and ExtraFiles into the zip file DestFileName with dzip (created and
    // handed back when none is given); on failure strError holds the reason.
    virtual bool CreateHardDiskItemTransportFile(const QString& HDRef, const QString& DestFileName,
                                                 std::shared_ptr<zipctl::ZipControl>& dzip, const QString& ExtraFiles,
                                                 bool SilentMode, QString& strError, bool bWriteHistory);
    virtual bool UpdateHardDiskItemCartChunk(const QString& HDRef);

    // Play-log sources.
    virtual QString PlayLogOptionsDescription() const;
    virtual int16_t PlayLogOptionsCount() const;
    virtual QString PlayLogOptionItem(int16_t index) const;

    // Names offered for chain, rotate and command entries and for the timing modes of
    // absolute-time entries.
    virtual QStringList GetChainReferences();
    virtual QStringList GetRotateReferences();
    virtual QStringList GetCommandReferences();
    virtual QStringList GetTimeDescriptions();

    // Why the settings strings this system was given cannot be read as settings (a damaged or
    // foreign value in its row), so that nothing may be sent with them; the empty text when they
    // can. The interface takes any text.
    virtual QString UnreadableSettings() const;
};
