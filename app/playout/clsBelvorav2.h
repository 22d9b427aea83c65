#pragma once
// The playout adapter for version 2.6 of the maker's playout system (ShortName "Belvorav2",
// HumanName "Belvora v2.6"). It works over three stores of that system:
// - the station database (db_Routines_v25, a file of our own format), into whose Log table the
//   scheduled hours are written as rows and from which they are removed, and into whose Songs,
//   Jingles, Schedule and Settings tables the scheduler's information is copied;
// - the cart store (Belvora_Cart_Routines), whose carts are the adapter's hard-disk items;
// - the day play logs (PlayLogRecord), imported into the scheduler's PLY day files.
//
// A new object (a registered prototype or an EmptyCopy) has Reference 0, nothing open, and empty
// settings strings but for
//     LogSettings           "AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=1
//                            PurgePlayoutLogsDays=5"
//     AudioAdvancedSettings "SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1
//                            LinkOtherInfo=2"
// Every settings string is kept as given and handed back unchanged.
//
// The station database is named by the Database key of LogSettings: a value holding a backslash
// is the path itself, any other a file in the SCHEDULE folder of the playout data folder. It
// counts as present only when the file holds more than 0 bytes.
//
// The update: BeginUpdate validates the station database (making or completing its tables),
// shows a progress window of its own and opens the database on a connection of the adapter's own,
// whose transactions the sending uses (one per hour). FinishUpdate closes whatever is open; a
// second call does nothing. The log members (LogSendToPlayout, UpdateSVInformation) run only
// inside an update; the cart members need none.
//
// The terminal list ("Terminal.Lst" in the playout data folder, 128-byte records whose first 30
// bytes hold a terminal's name) gives the play-log options; only whole records are read and no
// list is created. The command files ("*.MCD" in COMMANDS of the playout data folder) give the
// command references.

#include "classes/iPlayoutSystem.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class frmPlayoutProgress;
namespace jet {
class Database;
}

class clsBelvorav2 : public iPlayoutSystem {
public:
    clsBelvorav2();
    ~clsBelvorav2() override;
    clsBelvorav2(const clsBelvorav2&) = delete;
    clsBelvorav2& operator=(const clsBelvorav2&) = delete;

    // The default settings strings of a new object.
    static QString DefaultLogSettings();
    static QString DefaultAudioAdvancedSettings();

    // ---- Identity, settings and capabilities ---------------------------------------------------

    int32_t Reference() const override;
    void SetReference(int32_t value) override;
    std::shared_ptr<iPlayoutSystem> EmptyCopy() const override;
    QString HumanName() const override; // "Belvora v2.6"
    QString ShortName() const override; // "Belvorav2"
    // "Cart" for carts (kind 2), "S.Cart" and "Split Cart" for split carts (kind 12); empty else.
    QString ClockEntryShortCaption(int16_t index) const override;
    QString ClockEntryLongCaption(int16_t index) const override;
    // The station database's title (its description in the database information); empty when
    // the file is not present or its information cannot be read.
    QString Description() const override;

    // False at once when the station database is not present (nothing shown); False after
    // closing the progress window when the validation failed (it reported why). Otherwise the
    // database is open and True.
    bool BeginUpdate() override;
    void FinishUpdate() override;

    // Readable, playable, saveable, browseable, numeric references, extra content, advanced
    // settings (73775).
    enVTAudioFlags AudioFlags() const override;
    QString AudioSettings() const override;
    void SetAudioSettings(const QString& value) override;
    QString AudioAdvancedSettings() const override;
    void SetAudioAdvancedSettings(const QString& value) override;
    QString AudioConfigurationPathExplanation() const override; // empty
    // Edits the cart line mapping in the audio settings dialog; a cancelled dialog keeps it.
    void AudioDisplayAdvancedSettings() override;

    // Removal, auto purge, fade and drop, command events, the scheduler's information (-24303).
    enVTLogFlags LogFlags() const override;
    QString LogSettings() const override;
    void SetLogSettings(const QString& value) override;
    QString LogAdvancedSettings() const override;
    void SetLogAdvancedSettings(const QString& value) override;
    void LogDisplayAdvancedSettings() override; // does nothing

    // Play logs with options (69632).
    enVTPlayLogFlags PlayLogFlags() const override;
    QString PlayLogSettings() const override;
    void SetPlayLogSettings(const QString& value) override;
    QString PlayLogAdvancedSettings() const override;
    void SetPlayLogAdvancedSettings(const QString& value) override;
    QString PlayLogOptionsDescription() const override; // "On-Air Workstation"
    // The number of the last terminal of the terminal list with a name; 0 without a list.
    int16_t PlayLogOptionsCount() const override;
    // index + " : " + the terminal's trimmed name ("(Not in Use)" when blank); index + " : "
    // alone past the list's end; empty when there is no list.
    QString PlayLogOptionItem(int16_t index) const override;

    // One empty element each.
    QStringList GetChainReferences() override;
    QStringList GetRotateReferences() override;
    QStringList GetTimeDescriptions() override;
    // An empty element 0, then the name of every command file in listing order.
    QStringList GetCommandReferences() override;

    // ---- Sending and removing hours (clsBelvorav2Send.cpp) ---------------------------------------

    // Writes every selected hour of the range that the day logs hold and the station database
    // does not, one transaction per hour; see clsBelvorav2Send.cpp. The mask comes back with every
    // selected hour of the range that was not written blanked. False when a day log failed to
    // open, or for a range ending before it starts.
    bool LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask) override;
    // Removes the selected hours of the range from the station database (its own connection);
    // the mask is unchanged.
    bool LogRemoveFromPlayout(double dStart, double dEnd, QString& ScheduleMask) override;

    // ---- The scheduler's information (clsBelvorav2Information.cpp) ------------------------------

    bool UpdateSVInformation(bool ForceUpdate) override;

    // ---- Carts as hard-disk items (clsBelvorav2Carts.cpp) -----------------------------------------

    bool AudioInitialise() override;
    std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& HDRef, enHDItemType ItemType,
                                                     bool FullInfo) override;
    int32_t SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem, enHDItemType ItemType,
                             bool FullInfo, bool bOverrideSecurity, bool& bWriteCartChunk) override;
    bool IsHardDiskReferenceValid(const QString& HDRef) override;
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
    bool UpdateHardDiskItemCartChunk(const QString& HDRef) override;

    // ---- Play logs (clsBelvorav2PlayLogs.cpp) -----------------------------------------------------

    bool GetPlayLogs(double dStart, double dEnd, QString& ScheduleMask) override;

    // ---- The open update ----------------------------------------------------------------------------

    // The station database path of the settings (resolved as told above); empty without a
    // Database key.
    QString ResolveStationDatabasePath() const;
    // The path, the progress window and the open station database of the update; empty and none
    // while idle.
    const QString& StationDatabasePath() const { return m_StationDatabasePath; }
    frmPlayoutProgress* ProgressWindow() const { return m_Progress.get(); }
    jet::Database* StationDatabase() const { return m_Station.get(); }

private:
    int32_t m_Reference = 0;
    QString m_LogSettings;
    QString m_LogAdvancedSettings;
    QString m_PlayLogSettings;
    QString m_PlayLogAdvancedSettings;
    QString m_AudioSettings;
    QString m_AudioAdvancedSettings;

    std::unique_ptr<frmPlayoutProgress> m_Progress;
    QString m_StationDatabasePath;
    // The connection of the update; its transactions are the hours of a send.
    std::shared_ptr<jet::Database> m_Station;
};

// The problems of a long operation of the adapter (one line each, ended by a line feed), shown
// once at its end under the heading in the text preview window, the progress window hidden
// meanwhile; in a start with the scheduling switch each line goes to the debug trace instead
// (and, in an unattended run, the text is printed as boxes are). Nothing when there are none.
void ShowBelvoraProblems(const QString& heading, const QString& problems, frmPlayoutProgress* progress);
