#pragma once
// The Belvora v3 playout adapter: scheduled hours written into the Log table of a Belvora
// station database, the scheduler's songs, links and default clock grid copied into that
// database, the Belvora cart store reached as hard-disk items, and the playout system's day play
// logs read back into the scheduler's play logs.
//
// Settings. A new object (a registered prototype or an EmptyCopy) has Reference 0, nothing open,
//     AudioAdvancedSettings "SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1
//                            LinkOtherInfo=2"
//     LogSettings "AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=1
//                  PurgePlayoutLogsDays=5"
// and the other four settings strings empty. LogSettings' Database names the station database:
// a value holding a backslash is the full path, any other value a file in the folder SCHEDULE of
// the playout data folder. Without a Database key, or with a bare value that could name another
// folder ("/", ":" and the other characters no file name holds, "." and ".."), there is no station
// database.
//
// The update bracket (clsBelvorav3.cpp). BeginUpdate validates the station database (makes or
// completes its tables), opens it in a connection of the adapter's own, whose transactions are
// the adapter's, and shows a progress window; FinishUpdate closes both. UpdateSVInformation,
// LogSendToPlayout, LogRemoveFromPlayout and GetPlayLogs run between the two. Our database layer
// has no accounts, so no user name or password is stored or passed.
//
// Sending (clsBelvorav3Send.cpp): each selected hour of the range is written as one transaction
// of rows keyed 30 seconds apart from the hour's start; an hour already in the station log, one
// that is not in the day log, one whose rows could not be saved and one that would need more than
// 120 rows are not written and come back blanked in the mask. The hours are chosen from the mask
// as passed in. Information (clsBelvorav3Information.cpp): songs and links into the station
// table Database, the default clock grid into Schedule. Carts (clsBelvorav3Carts.cpp) and play
// logs (clsBelvorav3PlayLogs.cpp) work on the cart store and the playout data folder and need no
// open update.

#include "classes/iPlayoutSystem.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class frmPlayoutProgress;
namespace jet {
class Database;
}

class clsBelvorav3 : public iPlayoutSystem {
public:
    clsBelvorav3();
    ~clsBelvorav3() override;
    clsBelvorav3(const clsBelvorav3&) = delete;
    clsBelvorav3& operator=(const clsBelvorav3&) = delete;

    // ---- Identity (clsBelvorav3.cpp) ----
    int32_t Reference() const override;
    void SetReference(int32_t value) override;
    // A new clsBelvorav3 in its initial state; nothing is copied from this object.
    std::shared_ptr<iPlayoutSystem> EmptyCopy() const override;
    QString HumanName() const override; // "Belvora v3.0"
    QString ShortName() const override; // "Belvorav3"
    // Kind 2 "Cart"/"Cart", kind 12 "S.Cart"/"Split Cart"; empty for every other kind.
    QString ClockEntryShortCaption(int16_t index) const override;
    QString ClockEntryLongCaption(int16_t index) const override;
    // The description kept in the station database's information record; empty when the file is
    // missing, empty or cannot be read. Needs no open update.
    QString Description() const override;

    // ---- The update bracket (clsBelvorav3.cpp) ----
    // False without a message when the station database file is missing or empty; False after
    // the validation's own warning when it cannot be made ready. Otherwise True with the station
    // database open and the progress window shown.
    bool BeginUpdate() override;
    // Closes the progress window and the station database, if open, and forgets the path. A
    // second call finds nothing to close.
    void FinishUpdate() override;

    // ---- Audio settings (clsBelvorav3.cpp) ----
    // False; nothing is done.
    bool AudioInitialise() override;
    QString AudioSettings() const override;
    void SetAudioSettings(const QString& value) override;
    QString AudioAdvancedSettings() const override;
    void SetAudioAdvancedSettings(const QString& value) override;
    // afReadableAudio, afPlayableAudio, afSaveableAudio, afBrowseableAudio, afNumericReference,
    // afExtraContent, afAdvancedSettings (73775).
    enVTAudioFlags AudioFlags() const override;
    // Empty: no configuration path is asked for.
    QString AudioConfigurationPathExplanation() const override;
    // Edits AudioAdvancedSettings in the cart line mapping window (through its hook); a cancel,
    // or no window, leaves it unchanged.
    void AudioDisplayAdvancedSettings() override;

    // ---- Scheduler information (clsBelvorav3Information.cpp) ----
    // Copies songs and links into the station table Database and the default clock grid into
    // Schedule, each when the scheduler's stamps are newer than the station's or ForceUpdate.
    // False when the table Database is missing or lacks its indexes (after a warning).
    bool UpdateSVInformation(bool ForceUpdate) override;

    // ---- Logs (clsBelvorav3Send.cpp) ----
    // lfCanRemove, lfAutoPurgeable, lfAutoHookEvents, lfFadeableDroppable, lfCommandEvents,
    // lfStoresSVInfo (-24175; lfAdvancedSettings reads as set).
    enVTLogFlags LogFlags() const override;
    // Writes the selected hours of the range into the station Log table (see the header comment).
    // False when no update is open, when the range ends before it starts, when a day log exists
    // but cannot be opened, or when the station database cannot be written to (another writer
    // holds it); the hours not written then come back blanked.
    bool LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask) override;
    // Removes the selected hours of the range from the station log; the mask is not changed.
    bool LogRemoveFromPlayout(double dStart, double dEnd, QString& ScheduleMask) override;
    // Does nothing.
    void LogDisplayAdvancedSettings() override;
    QString LogSettings() const override;
    void SetLogSettings(const QString& value) override;
    QString LogAdvancedSettings() const override;
    void SetLogAdvancedSettings(const QString& value) override;

    // ---- Play logs (clsBelvorav3PlayLogs.cpp) ----
    // Imports the day play logs of the range into the scheduler's play logs.
    bool GetPlayLogs(double dStart, double dEnd, QString& ScheduleMask) override;
    // plfAutomaticOnAir, plfPlayLogs, plfOptions (71680).
    enVTPlayLogFlags PlayLogFlags() const override;
    QString PlayLogSettings() const override;
    void SetPlayLogSettings(const QString& value) override;
    QString PlayLogAdvancedSettings() const override;
    void SetPlayLogAdvancedSettings(const QString& value) override;
    // "On-Air Computer"; the number of computer records; an option's display text.
    QString PlayLogOptionsDescription() const override;
    int16_t PlayLogOptionsCount() const override;
    QString PlayLogOptionItem(int16_t index) const override;

    // ---- Carts as hard-disk items (clsBelvorav3Carts.cpp) ----
    std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& HDRef, enHDItemType ItemType,
                                                     bool FullInfo) override;
    int32_t SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem, enHDItemType ItemType,
                             bool FullInfo, bool bOverrideSecurity, bool& bWriteCartChunk) override;
    bool IsHardDiskReferenceValid(const QString& HDRef) override;
    bool UpdateHardDiskItemCartChunk(const QString& HDRef) override;

    // ---- Cart references and operations (clsBelvorav3Carts.cpp) ----
    bool IsHardDiskReferenceInRange(const QString& HDRef, const QString& RangeStart, const QString& RangeEnd) override;
    QString GetFirstHardDiskReference(const QString& StartHDRef) override;
    QString GetLastHardDiskReference(const QString& EndHDRef) override;
    QString GetFirstEmptyHardDiskReference(const QString& StartHDRef) override;
    QString GetFirstUsedHardDiskReference(const QString& StartHDRef) override;
    QString GetPreviousHardDiskReference(const QString& StartHDRef) override;
    QString GetNextHardDiskReference(const QString& StartHDRef) override;
    bool CopyHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool bWriteHistory) override;
    bool MoveHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool bWriteHistory) override;
    bool DeleteHardDiskItem(const QString& HDRef, bool bWriteHistory) override;
    std::shared_ptr<iEditHardDiskItem> EditHardDiskItem(const QString& HDRef, iAudioCallback* CallbackForm,
                                                        bool bWriteHistory) override;
    bool CreateHardDiskItemTransportFile(const QString& HDRef, const QString& DestFileName,
                                         std::shared_ptr<zipctl::ZipControl>& dzip, const QString& ExtraFiles,
                                         bool SilentMode, QString& strError, bool bWriteHistory) override;

    // ---- Reference lists (clsBelvorav3.cpp) ----
    // Element 0 only.
    QStringList GetChainReferences() override;
    QStringList GetRotateReferences() override;
    QStringList GetTimeDescriptions() override;
    // Element 0 empty, then the name without extension of each file matching *.cm3 in the folder
    // Commands of the playout data folder, in listing order.
    QStringList GetCommandReferences() override;

    // ---- The open update, for the members that work inside it ----
    // The station database's full path worked out from LogSettings (see the header comment);
    // empty without a Database key.
    QString ConfiguredStationDatabasePath() const;
    // Set by a True BeginUpdate, emptied by FinishUpdate.
    QString StationDatabasePath() const { return m_StationDatabasePath; }
    // The station database connection of the open update; none otherwise.
    jet::Database* StationDatabase() const { return m_StationDatabase.get(); }
    // The progress window of the open update; none otherwise.
    frmPlayoutProgress* ProgressWindow() const { return m_ProgressWindow.get(); }

    // Most rows one hour of the station log can hold: keys are 30 seconds apart.
    static constexpr int kRowsPerHour = 120;

private:
    int32_t m_Reference = 0;
    QString m_AudioSettings;
    QString m_AudioAdvancedSettings;
    QString m_LogSettings;
    QString m_LogAdvancedSettings;
    QString m_PlayLogSettings;
    QString m_PlayLogAdvancedSettings;

    QString m_StationDatabasePath;
    std::shared_ptr<jet::Database> m_StationDatabase; // the adapter's own connection
    std::unique_ptr<frmPlayoutProgress> m_ProgressWindow;
};
