#pragma once
// What the adapters of the maker's playout system (versions 2.6 and 3, clsBelvorav2 and
// clsBelvorav3) have in common: the reference and the six settings strings kept as given, the
// captions of the cart kinds, the audio flags and the cart line mapping window, the cart store's
// carts as hard-disk items (BelvoraCartItems, with the version's .INF rules), the one-element
// reference lists, and the open update: its station database path, its progress window and the
// station database on a connection of the adapter's own.
//
// A new object has Reference 0, nothing open, and empty settings strings but for
//     LogSettings           "AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=1
//                            PurgePlayoutLogsDays=5"
//     AudioAdvancedSettings "SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1
//                            LinkOtherInfo=2"
// Each version works out its station database path from LogSettings and begins its update with
// the steps below; FinishUpdate, the same for both, closes what is open (a second call does
// nothing).

#include "app/playout/BelvoraCartItems.h"
#include "classes/PlayoutAdapterFrame.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class clsSVDatabase;
class frmPlayoutProgress;
namespace jet {
class Database;
}

class BelvoraAdapter : public PlayoutAdapterFrame {
public:
    ~BelvoraAdapter() override;
    BelvoraAdapter(const BelvoraAdapter&) = delete;
    BelvoraAdapter& operator=(const BelvoraAdapter&) = delete;

    // The Reference and the settings strings are kept by the frame. AudioInitialise (False),
    // AudioConfigurationPathExplanation (empty: no path is asked for) and LogDisplayAdvancedSettings
    // (nothing) give the contract's fixed answers.

    // The default settings strings of a new object.
    static QString DefaultLogSettings();
    static QString DefaultAudioAdvancedSettings();

    // The version's names ("Belvora v2.6" and "Belvorav2", "Belvora v3.0" and "Belvorav3").
    QString HumanName() const override;
    QString ShortName() const override;
    // Kind 2 "Cart"/"Cart", kind 12 "S.Cart"/"Split Cart"; empty for every other kind.
    QString ClockEntryShortCaption(int16_t index) const override;
    QString ClockEntryLongCaption(int16_t index) const override;

    // Copies the scheduler's information into the open station database (CopySchedulerInformation,
    // the mouse pointer an hourglass meanwhile); False without an open update or program database.
    bool UpdateSVInformation(bool ForceUpdate) override;

    // Closes the progress window and the station database (an hour left open by an error is
    // abandoned, not committed), if open, and forgets the path. A second call finds nothing.
    void FinishUpdate() override;

    // afReadableAudio, afPlayableAudio, afSaveableAudio, afBrowseableAudio, afNumericReference,
    // afExtraContent, afAdvancedSettings (73775).
    enVTAudioFlags AudioFlags() const override;
    // Edits AudioAdvancedSettings in the cart line mapping window (through its hook); a cancel,
    // or no window, leaves it unchanged.
    void AudioDisplayAdvancedSettings() override;

    // One empty element each.
    QStringList GetChainReferences() override;
    QStringList GetRotateReferences() override;
    QStringList GetTimeDescriptions() override;

    // ---- Carts as hard-disk items (BelvoraCartItems) ----
    std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& HDRef, enHDItemType ItemType,
                                                     bool FullInfo) override;
    int32_t SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem, enHDItemType ItemType,
                             bool FullInfo, bool bOverrideSecurity, bool& bWriteCartChunk) override;
    bool IsHardDiskReferenceValid(const QString& HDRef) override;
    bool UpdateHardDiskItemCartChunk(const QString& HDRef) override;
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

    // After a send: the selected hours of its range that the station Log held already, which are
    // not written again (and come back blanked in the mask), as a week-hour mask.
    QString LogHoursAlreadyHeld() const override { return m_HoursAlreadyHeld; }

    // ---- The open update, for the members that work inside it ----
    // The path of the open update; empty while idle.
    const QString& StationDatabasePath() const { return m_StationDatabasePath; }
    // The station database connection of the open update; none otherwise.
    jet::Database* StationDatabase() const { return m_Station.get(); }
    // The progress window of the open update; none otherwise.
    frmPlayoutProgress* ProgressWindow() const { return m_Progress.get(); }

protected:
    // `cartInfo` says how the version reads and writes a cart's .INF; the names are the version's.
    BelvoraAdapter(const BelvoraCartItems::InfoRules& cartInfo, const QString& humanName, const QString& shortName);

    // Whether a station database path names a file of more than 0 bytes.
    static bool IsStationDatabasePresent(const QString& path);
    // The description kept in the information of the station database at `path`; empty when the
    // file is missing or empty or its information cannot be read (no error is left pending).
    static QString StationDescription(const QString& path);

    // The first step of an update over the station database at `path`: whatever update is still
    // open is finished; then, when the database is present, the path is kept and the progress
    // window captioned HumanName + " interface for Sonavel" shown with the task "Validating
    // Database...". False (nothing shown) when it is not present.
    bool StartUpdate(const QString& path);
    // Whether the station database of the update validates (its tables made or completed).
    bool ValidateStationDatabase() const;
    // The version's copy of the scheduler's information from `database` (its categories, types
    // and styles read) into the open `station`.
    virtual bool CopySchedulerInformation(clsSVDatabase& database, jet::Database& station, bool ForceUpdate) = 0;

    // Shows "Opening Database..." and opens the station database of the update on the adapter's
    // own connection; a failure to open is raised, nothing kept.
    void OpenStationDatabase();

    // What LogHoursAlreadyHeld answers: the sends set it from the hours they found in the Log.
    void SetHoursAlreadyHeld(const QString& mask) { m_HoursAlreadyHeld = mask; }

private:
    BelvoraCartItems::InfoRules m_CartInfo;
    QString m_HumanName;
    QString m_ShortName;

    QString m_StationDatabasePath;
    // The connection of the update; its transactions are the adapter's.
    std::shared_ptr<jet::Database> m_Station;
    std::unique_ptr<frmPlayoutProgress> m_Progress;
    QString m_HoursAlreadyHeld;
};
