/*
 * Carries one update of a station database at a time and passes cart requests on to
 * BelvoraCartItems. An update runs through StartUpdate, ValidateStationDatabase,
 * OpenStationDatabase, UpdateSVInformation and FinishUpdate, sharing the path, the progress window
 * and the connection as members. The version's class supplies the copying step itself. The cart
 * methods use none of that shared state, so they do not depend on an open update.
 */
#include "app/playout/BelvoraAdapter.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/CartEditorHooks.h"
#include "app/playout/db_Routines_v25.h"
#include "app/playout/frmPlayoutProgress.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

BelvoraAdapter::BelvoraAdapter(const BelvoraCartItems::InfoRules& cartInfo, const QString& humanName,
                               const QString& shortName)
    : m_CartInfo(cartInfo), m_HumanName(humanName), m_ShortName(shortName)
{
    SetAudioAdvancedSettings(DefaultAudioAdvancedSettings());
    SetLogSettings(DefaultLogSettings());
}

// An adapter destroyed in the middle of an update still rolls back and closes its connection. A
// virtual call made here runs this class's FinishUpdate, not an override in a derived class.
BelvoraAdapter::~BelvoraAdapter()
{
    FinishUpdate();
}

QString BelvoraAdapter::DefaultLogSettings()
{
    return QStringLiteral("AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=1 "
                          "PurgePlayoutLogsDays=5");
}

QString BelvoraAdapter::DefaultAudioAdvancedSettings()
{
    return QStringLiteral("SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1 LinkOtherInfo=2");
}

// ---- Identity ----------------------------------------------------------------------------------

QString BelvoraAdapter::HumanName() const
{
    return m_HumanName;
}

QString BelvoraAdapter::ShortName() const
{
    return m_ShortName;
}

QString BelvoraAdapter::ClockEntryShortCaption(int16_t index) const
{
    if (index == 2)
        return QStringLiteral("Cart");
    if (index == 12)
        return QStringLiteral("S.Cart");
    return QString();
}

QString BelvoraAdapter::ClockEntryLongCaption(int16_t index) const
{
    if (index == 2)
        return QStringLiteral("Cart");
    if (index == 12)
        return QStringLiteral("Split Cart");
    return QString();
}

// ---- The update --------------------------------------------------------------------------------

bool BelvoraAdapter::IsStationDatabasePresent(const QString& path)
{
    // The size test makes a file of 0 bytes count as absent, just like an empty path.
    return !path.isEmpty() && GeneralFunctions::GetFileSize(path) > 0;
}

QString BelvoraAdapter::StationDescription(const QString& path)
{
    if (!IsStationDatabasePresent(path))
        return QString();
    DAO_DatabaseFunctions::DatabaseInformation info;
    // Any result but 0 is a failure. The caller gets an empty description, and the error is
    // cleared so that later code does not take it for its own.
    if (DAO_DatabaseFunctions::GetDatabaseInformation(path, info, false) != 0) {
        vbrt::Err().Clear();
        return QString();
    }
    return info.Description;
}

bool BelvoraAdapter::StartUpdate(const QString& path)
{
    // Each update has a window and a connection of its own.
    FinishUpdate();
    // Tested after FinishUpdate, so a False answer also means that the earlier update is closed.
    // The new path is stored later still, because FinishUpdate clears the member.
    if (!IsStationDatabasePresent(path))
        return false;
    m_StationDatabasePath = path;
    m_Progress = std::make_unique<frmPlayoutProgress>();
    m_Progress->setWindowTitle(HumanName() + QStringLiteral(" interface for Sonavel"));
    m_Progress->lblCurrentTask->setText(QStringLiteral("Validating Database..."));
    m_Progress->Show();
    return true;
}

bool BelvoraAdapter::ValidateStationDatabase() const
{
    // Works from the path and not from m_Station, so it can run before the connection is opened. A
    // result of 0 means success.
    return db_Routines_v25::ValidateStationDatabase(m_StationDatabasePath) == 0;
}

void BelvoraAdapter::OpenStationDatabase()
{
    // Needs a StartUpdate that returned True, since the progress window is used here without a
    // test.
    m_Progress->lblCurrentTask->setText(QStringLiteral("Opening Database..."));
    // If opening raises an error the assignment does not happen; m_Station stays empty and
    // UpdateSVInformation then answers False.
    m_Station = db_Routines_v25::OpenStationDatabase(m_StationDatabasePath);
}

bool BelvoraAdapter::UpdateSVInformation(bool ForceUpdate)
{
    // All three are needed: the open station connection, the program's database object and the
    // database inside it.
    clsSVDatabase* database = ProgramDatabase();
    if (!m_Station || !database || !database->SVDatabase)
        return false;
    // Must precede the copy, which expects the categories, types and styles to be loaded.
    database->ReadCatsTypesStyles();
    // Declared ahead of the hourglass and tied to this scope, so its clean-up runs after the copy
    // whether that returns or throws.
    DefaultPointerAtEnd pointer;
    ui::SetMousePointer(ui::vbHourglass);
    return CopySchedulerInformation(*database, *m_Station, ForceUpdate);
}

void BelvoraAdapter::FinishUpdate()
{
    // Window and connection are tested separately because an update can stop between the two:
    // after StartUpdate alone there is a window but no connection.
    if (m_Progress) {
        m_Progress->Unload();
        m_Progress.reset();
    }
    if (m_Station) {
        try {
            // An hour left open by an error is abandoned, not committed.
            while (m_Station->TransactionLevel() > 0)
                m_Station->Rollback();
            // Comes after the loop, so no transaction is open at the close. Transactions can be
            // nested, and two open levels take two rollbacks.
            m_Station->Close();
        } catch (const vbrt::VbError&) {
            // An error while rolling back or closing ends here, so the connection is still
            // released and the path still cleared below. The destructor relies on this too, as an
            // exception leaving it would end the program.
            vbrt::Err().Clear();
        }
        m_Station.reset();
    }
    m_StationDatabasePath.clear();
}

// ---- Settings and flags ------------------------------------------------------------------------

enVTAudioFlags BelvoraAdapter::AudioFlags() const
{
    // Combining the flags with | gives a plain number, which the cast turns back into the flag
    // type.
    return static_cast<enVTAudioFlags>(afReadableAudio | afPlayableAudio | afSaveableAudio | afBrowseableAudio |
                                       afNumericReference | afExtraContent | afAdvancedSettings);
}

void BelvoraAdapter::AudioDisplayAdvancedSettings()
{
    // The window gives back the mapping the user confirmed; empty when cancelled.
    const QString settings = CartEditorHooks::EditCartLineMapping(AudioAdvancedSettings());
    // The returned text replaces the whole settings string; it is not merged into the old one.
    if (!settings.isEmpty())
        SetAudioAdvancedSettings(settings);
}

QStringList BelvoraAdapter::GetChainReferences()
{
    // The inner QString() matters: it makes a list of one empty text, where empty braces would
    // make a list with no elements.
    return {QString()};
}

QStringList BelvoraAdapter::GetRotateReferences()
{
    return {QString()};
}

QStringList BelvoraAdapter::GetTimeDescriptions()
{
    return {QString()};
}

// ---- Carts as hard-disk items ------------------------------------------------------------------

std::shared_ptr<clsHardDiskItem> BelvoraAdapter::GetHardDiskItem(const QString& HDRef, enHDItemType ItemType,
                                                                 bool FullInfo)
{
    // The mapping is fetched at each call, so a change confirmed in AudioDisplayAdvancedSettings
    // applies from the next cart read or saved. m_CartInfo stays as the constructor set it.
    return BelvoraCartItems::GetHardDiskItem(AudioAdvancedSettings(), HDRef, ItemType, FullInfo, m_CartInfo);
}

int32_t BelvoraAdapter::SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem,
                                         enHDItemType ItemType, bool FullInfo, bool bOverrideSecurity,
                                         bool& bWriteCartChunk)
{
    // The item and bWriteCartChunk go on by reference, so whatever the store changes in them
    // reaches the caller.
    return BelvoraCartItems::SaveHardDiskItem(AudioAdvancedSettings(), HDRef, cHDItem, ItemType, FullInfo,
                                              bOverrideSecurity, bWriteCartChunk, m_CartInfo);
}

bool BelvoraAdapter::IsHardDiskReferenceValid(const QString& HDRef)
{
    return BelvoraCartItems::IsValidReference(HDRef);
}

bool BelvoraAdapter::UpdateHardDiskItemCartChunk(const QString& HDRef)
{
    // Unlike reading and saving, this passes neither the line mapping nor the version's .INF
    // rules.
    return BelvoraCartItems::UpdateHardDiskItemCartChunk(HDRef);
}

bool BelvoraAdapter::IsHardDiskReferenceInRange(const QString& HDRef, const QString& RangeStart,
                                                const QString& RangeEnd)
{
    return BelvoraCartItems::IsHardDiskReferenceInRange(HDRef, RangeStart, RangeEnd);
}

QString BelvoraAdapter::GetFirstHardDiskReference(const QString& StartHDRef)
{
    return BelvoraCartItems::GetFirstHardDiskReference(StartHDRef);
}

QString BelvoraAdapter::GetLastHardDiskReference(const QString& EndHDRef)
{
    return BelvoraCartItems::GetLastHardDiskReference(EndHDRef);
}

QString BelvoraAdapter::GetFirstEmptyHardDiskReference(const QString& StartHDRef)
{
    return BelvoraCartItems::GetFirstEmptyHardDiskReference(StartHDRef);
}

QString BelvoraAdapter::GetFirstUsedHardDiskReference(const QString& StartHDRef)
{
    return BelvoraCartItems::GetFirstUsedHardDiskReference(StartHDRef);
}

QString BelvoraAdapter::GetPreviousHardDiskReference(const QString& StartHDRef)
{
    return BelvoraCartItems::GetPreviousHardDiskReference(StartHDRef);
}

QString BelvoraAdapter::GetNextHardDiskReference(const QString& StartHDRef)
{
    return BelvoraCartItems::GetNextHardDiskReference(StartHDRef);
}

bool BelvoraAdapter::CopyHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool bWriteHistory)
{
    // The history choice is passed on unchanged here and in the move and delete below; the adapter
    // records nothing itself.
    return BelvoraCartItems::CopyHardDiskItem(SourceHDRef, DestHDRef, bWriteHistory);
}

bool BelvoraAdapter::MoveHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool bWriteHistory)
{
    return BelvoraCartItems::MoveHardDiskItem(SourceHDRef, DestHDRef, bWriteHistory);
}

bool BelvoraAdapter::DeleteHardDiskItem(const QString& HDRef, bool bWriteHistory)
{
    return BelvoraCartItems::DeleteHardDiskItem(HDRef, bWriteHistory);
}

std::shared_ptr<iEditHardDiskItem> BelvoraAdapter::EditHardDiskItem(const QString& HDRef, iAudioCallback* CallbackForm,
                                                                    bool bWriteHistory)
{
    // The adapter keeps neither the returned editor nor the callback pointer, so the caller looks
    // after the lifetime of both.
    return BelvoraCartItems::EditHardDiskItem(HDRef, CallbackForm, bWriteHistory);
}

bool BelvoraAdapter::CreateHardDiskItemTransportFile(const QString& HDRef, const QString& DestFileName,
                                                     std::shared_ptr<zipctl::ZipControl>& dzip,
                                                     const QString& ExtraFiles, bool SilentMode, QString& strError,
                                                     bool bWriteHistory)
{
    // dzip and strError are the caller's own objects, passed by reference, so a zip control or an
    // error text set during the call is visible to the caller afterwards.
    return BelvoraCartItems::CreateHardDiskItemTransportFile(HDRef, DestFileName, dzip, ExtraFiles, SilentMode,
                                                             strError, bWriteHistory);
}
