// The open scheduler database: opening and closing, the table cursors, the fix-ups of older
// databases, the lookups of categories, types, genders, media and styles, the configured playout
// systems and the GUID pass.

#include "app/database/clsSVDatabase.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/common/ProgramVersionInfo.h"
#include "app/common/Registry.h"
#include "app/common/modGoodInputBox.h"
#include "app/common/progress.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/DatabaseFunctions.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/JetErrors.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/HolderResets.h"

#include <QFileInfo>

#include <unordered_map>

namespace {

using DAO_DatabaseFunctions::DatabaseInformation;

// Versions are compared as single-precision numbers. A stored 3.21 that arrives as a double has to
// be narrowed to float first, as CheckStructure does, or it would not compare equal to this
// constant.
constexpr float kCurrentVersion = 3.21f;
// From this version on a database is refused as newer. Versions from 3.21 up to, but not
// including, 3.3 open without validation or fix-ups, unless the registry asks for validation.
constexpr float kNewerVersion = 3.3f;
constexpr float kMediaFixVersion = 3.2f;

// The holder is a local static, built at the first call, so it does not depend on the order in
// which file-scope objects are initialised. It is returned by reference so that the setter can
// replace its content.
std::shared_ptr<iSVDatabaseFixups>& fixupServices()
{
    static std::shared_ptr<iSVDatabaseFixups> services;
    return services;
}

// Owns the program-wide database. Other code gets a plain pointer through ProgramDatabase(), which
// is only good until SetProgramDatabase replaces the object.
std::unique_ptr<clsSVDatabase>& programDatabase()
{
    static std::unique_ptr<clsSVDatabase> database;
    return database;
}

// The pointer is reset even when Close raises an error, so the caller can assign a new cursor
// afterwards in either case. A null cursor is accepted.
void closeCursor(jet::RecordsetPtr& cursor)
{
    if (cursor)
        vbrt::IgnoringErrors([&] { cursor->Close(); });
    cursor.reset();
}

// "title - major.minor.revision".
QString programTitleAndVersion()
{
    return ui::AppTitle() + QStringLiteral(" - ") + VersionNumbers(ProgramVersion());
}

// Makes a folder when no file or folder of that name exists (failures shown).
void makeFolderWhenMissing(const QString& folder)
{
    // A name that cannot be resolved to a local path counts as missing, so CreateFolderPath is
    // still tried and can show its failure.
    const std::optional<QString> local = paths::TryResolve(folder);
    if (local && QFileInfo::exists(*local))
        return;
    GeneralFunctions::CreateFolderPath(folder, false);
}

// The default colour of lookup entry i: index 14 - (i mod 14) of the palette.
int32_t defaultLookupColour(int i)
{
    static const int32_t palette[15] = {
        0,        0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF,
    };
    // Entry 1 takes index 13 (0xFF00FF), entry 13 index 1, entry 14 index 14 (0x00FFFF), and entry
    // 15 starts again at index 13. Index 0 is not reached for positive entry numbers, so black is
    // not handed out as a default.
    return palette[14 - (i % 14)];
}

// Null values and text that is no number give 0 instead of an error.
float toSingle(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? static_cast<float>(d) : 0.0f;
}

// Cuts the fraction off towards zero, so 3.9 gives 3. Null, non-numeric and infinite values set ok
// to false and return 0, so callers must test ok before trusting a 0. The ok pointer is
// dereferenced and must not be null.
int64_t toWhole(const QVariant& v, bool* ok)
{
    const double d = v.toDouble(ok);
    if (!*ok || !std::isfinite(d))
        *ok = false;
    return *ok ? static_cast<int64_t>(d) : 0;
}

// The lengths that an average takes from the items (Extro when above 0, else Length; invalid
// when neither is set), by item number, read in one pass of the cursor on its Main index; the
// first row of a number, as a seek finds it. Only when every stored number is a whole number
// that the cursor reads as it is stored (else False, and the caller seeks).
bool readItemLengths(jet::Database& db, jet::Recordset& items, std::unordered_map<int64_t, QVariant>& lengths)
{
    // SQLite columns can hold values of another type than declared, so the stored type of every
    // number is tested. One null, text, fractional or 32-bit-overflowing ItemNumber is enough to
    // give up the bulk read, because a map keyed by whole numbers could then match differently
    // from a seek.
    jet::Statement odd = db.Prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + jet::QuoteName(items.Name()) +
                                    QStringLiteral(" WHERE typeof(ItemNumber) <> 'integer' OR ItemNumber "
                                                   "NOT BETWEEN -2147483648 AND 2147483647)"));
    if (!odd.Step() || odd.ColumnInt64(0) != 0)
        return false;
    // The field positions are looked up once here, so that the loop over the whole table does not
    // search them by name for each row.
    const int numberField = items.FieldIndex(QStringLiteral("ItemNumber"));
    const int extroField = items.FieldIndex(QStringLiteral("Extro"));
    const int lengthField = items.FieldIndex(QStringLiteral("Length"));
    for (items.MoveFirst(); !items.IsEOF(); items.MoveNext()) {
        const QVariant extro = items.Value(extroField);
        // emplace leaves an existing key alone, which is what keeps the first row of a duplicated
        // number. Example: Extro 170 with Length 185 stores 170, while Extro 0 or null with Length
        // 185 stores 185.
        lengths.emplace(items.Value(numberField).toLongLong(),
                        extro.isValid() && extro.toDouble() > 0 ? extro : items.Value(lengthField));
    }
    return true;
}

// Whether the file (".mdb" added when the name has no extension, as the information reader
// does) is a Jet file of the old engine.
bool isOldEngineFile(const QString& name)
{
    // The name is tried as given before the extension is added. The first candidate that exists
    // decides: a file of another format ends the search with false, and only a missing one leads
    // on to the next candidate.
    for (const QString& candidate : {name, name + QStringLiteral(".mdb")}) {
        const std::optional<QString> local = paths::TryResolve(candidate);
        if (!local)
            continue;
        const jet::FileFormat format = jet::DetectFormat(*local);
        if (format == jet::FileFormat::Jet3 || format == jet::FileFormat::Jet4)
            return true;
        if (format != jet::FileFormat::Missing)
            return false;
    }
    return false;
}

} // namespace

// ---- The empty fix-up services ----------------------------------------------------------------

bool iSVDatabaseFixups::MoveOldLogFiles(clsSVDatabase&)
{
    // The base class's services only write a log line, so a database can be opened and fixed up
    // even when no real services have been set. False tells the caller that nothing was moved.
    GeneralFunctions::DebugLog(QStringLiteral("MoveOldLogFiles is not available: the old day logs were not moved"), -1);
    return false;
}

void iSVDatabaseFixups::SettleRunJournals(clsSVDatabase&)
{
    GeneralFunctions::DebugLog(
        QStringLiteral("SettleRunJournals is not available: the day-log journals were not settled"), -1);
}

void iSVDatabaseFixups::RebuildLinkDecks(clsSVDatabase&, bool&)
{
    GeneralFunctions::DebugLog(QStringLiteral("RebuildLinkDecks is not available: the link decks were not rebuilt"),
                               -1);
}

void iSVDatabaseFixups::RebuildSongDecks(clsSVDatabase&, bool&)
{
    GeneralFunctions::DebugLog(QStringLiteral("RebuildSongDecks is not available: the song decks were not rebuilt"),
                               -1);
}

// Passing null drops the services and puts the logging-only ones back in use.
void clsSVDatabase::SetFixupServices(std::shared_ptr<iSVDatabaseFixups> services)
{
    fixupServices() = std::move(services);
}

iSVDatabaseFixups& clsSVDatabase::FixupServices()
{
    // The fallback object is static because a reference to it is returned. A reference to set
    // services stays good only while the holder, or another owner, keeps them, so callers should
    // fetch it for each use and not store it.
    static iSVDatabaseFixups empty;
    return fixupServices() ? *fixupServices() : empty;
}

// ---- Program-wide objects ---------------------------------------------------------------------

CharacteristicNameTable& CharacteristicNames()
{
    static CharacteristicNameTable table;
    return table;
}

// Null when no database is set. The caller does not own the object and must not delete it.
clsSVDatabase* ProgramDatabase()
{
    return programDatabase().get();
}

// The given database wins over the program-wide one. The check covers both, so the returned
// reference has an open engine database behind it at that moment; otherwise the call raises the
// object-not-set error.
clsSVDatabase& OpenDatabaseOf(clsSVDatabase* given)
{
    clsSVDatabase* db = given ? given : ProgramDatabase();
    if (!db || !db->SVDatabase || !db->SVDatabase->IsOpen())
        vbrt::Raise(vbrt::errObjectNotSet);
    return *db;
}

void SetProgramDatabase(std::unique_ptr<clsSVDatabase> database)
{
    // The old object is taken out and the new one put in before the old one is destroyed. The old
    // one's destructor closes its database and writes the last-access stamp, and whatever asks for
    // the program database meanwhile gets the new one, not an object that is half gone.
    std::unique_ptr<clsSVDatabase> old = std::move(programDatabase());
    programDatabase() = std::move(database);
    old.reset();
    // The day files are named after the program-wide database's file.
    Sonavel_LogFiles::SetOpenDatabaseFileSource([] {
        // The database is looked up again on each call, so the day-file names follow later changes
        // of the program database or of its Filename. Without a database the name is empty.
        const clsSVDatabase* db = ProgramDatabase();
        return db ? db->Filename : QString();
    });
}

// ---- Opening and closing ----------------------------------------------------------------------

clsSVDatabase::clsSVDatabase()
{
    // Moves inside a deck redraw the open deck windows of that kind.
    DeckWindowsRefresher = Sonavel_FN::RefreshDeckWindows;
}

clsSVDatabase::~clsSVDatabase()
{
    // CloseSVDatabase does nothing while Filename is empty, which is also the case after an open
    // that failed half way. The engine database is therefore closed separately below, with errors
    // ignored because a destructor must not let them out.
    CloseSVDatabase();
    if (SVDatabase)
        vbrt::IgnoringErrors([&] { SVDatabase->Close(); });
}

// Each cursor starts on the index "Main", the one Seek then uses. Code that switches a shared
// cursor to another index has to switch it back, as UpdateAverageLengths does. A closed or absent
// database raises the object-not-set error, and a table that cannot be opened raises the engine's
// own error.
jet::RecordsetPtr clsSVDatabase::OpenCursor(const QString& table)
{
    if (!SVDatabase || !SVDatabase->IsOpen())
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::RecordsetPtr cursor = SVDatabase->OpenTable(table);
    cursor->SetIndex(QStringLiteral("Main"));
    return cursor;
}

// Builds the sentence from the name shown, the kind of refusal and the fault. It ends without a
// full stop because the caller appends its own continuation.
QString clsSVDatabase::StructureRefusal::Text(const QString& shown) const
{
    return shown +
           (Older ? QStringLiteral(" is a station database of an older version that cannot be brought up to date: ")
                  : QStringLiteral(" is a damaged station database: ")) +
           Fault;
}

// Looks at the file through a read-only connection of its own, before the working connection
// exists. An empty refusal means that this check has no objection, not that the file can be
// opened: files that are missing, not SQLite, not a station, newer or unreadable all pass through
// and are left to the later steps of the open.
clsSVDatabase::StructureRefusal clsSVDatabase::CheckStructure(const QString& fileName)
{
    StructureRefusal refusal;
    std::optional<QString> local = paths::TryResolve(fileName);
    // The open makes a folder named after the database without its extension. A name given without
    // ".mdb" can therefore resolve to that folder, so anything that is not a plain file sends the
    // search on to the name with the extension.
    if (local && !QFileInfo(*local).isFile())
        local = paths::TryResolve(fileName + QStringLiteral(".mdb"));
    if (!local || jet::DetectFormat(*local) != jet::FileFormat::SQLite)
        return refusal;
    try {
        const jet::DatabasePtr db = jet::OpenDatabase(*local, {.ReadOnly = true});
        const QVector<jet::StoredTable> stored = db->StoredStructure();
        if (!HoldsStationTables(stored)) {
            db->Close();
            return refusal;
        }
        // A version that cannot be read is taken as this one's.
        float version = kCurrentVersion;
        // The default set above survives when the Description table or its Version column cannot
        // be read, or when the value is null. The structure is then judged as that of a current
        // database.
        vbrt::IgnoringErrors([&] {
            jet::Statement read = db->Prepare(QStringLiteral("SELECT Version FROM Description"));
            if (read.Step() && !read.ColumnIsNull(0))
                version = static_cast<float>(read.ColumnDouble(0));
        });
        // A newer station's tables are the newer program's: its opening refuses it as such.
        if (version >= kNewerVersion) {
            db->Close();
            return refusal;
        }
        // The flag only picks the wording of the refusal, older or damaged. Whether there is a
        // refusal at all depends on the fault found below.
        refusal.Older = version < kCurrentVersion;
        // Mirrors the condition under which OpenSVDatabase runs ValidateSVDatabase: an older
        // version, or the registry switch set. The structure check is told whether a validation
        // will follow, so the two conditions must be changed together.
        const bool validated =
            refusal.Older || Registry::GetRegLong(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Veltrane"),
                                                  QStringLiteral("AlwaysValidateDatabases"), 0) != 0;
        refusal.Fault = StructureFault(stored, validated);
        db->Close();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        // An error while checking gives an empty refusal, even if Older was already set, so that
        // the open goes on and reports the real failure at its own step.
        return StructureRefusal{};
    }
    return refusal;
}

// Returns 0 when the database is open, -1 for an empty name or a database that is too new, and
// otherwise an error number from the step that refused. Engine errors after the connection has
// been made are raised instead of returned, so callers must handle both.
int16_t clsSVDatabase::OpenSVDatabase(const QString& fName, bool LoadInformation)
{
    // The previous database is closed before any check of the new one, so a refused open leaves no
    // working database rather than the old one.
    CloseSVDatabase();
    if (fName.isEmpty())
        return -1;

    // A file of the old engine can be read but is never worked on.
    {
        if (isOldEngineFile(fName)) {
            ui::MsgBox(QStringLiteral("Sonavel cannot work on this Database because it is in the format of the old "
                                      "database engine:\n\n") +
                           fName +
                           QStringLiteral("\n\nIts information can be read (to upgrade or copy it), but it cannot "
                                          "be opened as the working database here."),
                       ui::vbExclamation | ui::vbOKOnly, ui::AppTitle());
            return static_cast<int16_t>(jet::errReadOnly);
        }
    }

    // A station whose tables or columns are not the program's is refused before anything reads or
    // writes it: each of the program's cursors and statements would fail on it.
    if (const StructureRefusal refusal = CheckStructure(fName); refusal.Refused()) {
        ui::MsgBox(refusal.Text(QStringLiteral("The station database ") + fName) +
                       QStringLiteral(".\n\nIt was not opened, and nothing in it was changed. Open another station "
                                      "database, or put this one back from a backup."),
                   ui::vbCritical | ui::vbOKOnly, ui::AppTitle());
        return static_cast<int16_t>(jet::errCantOpenFile);
    }

    // Fills m_information, from which the version and the station name are taken below. On a
    // failure its number goes back to the caller before any connection is made.
    const int16_t infoResult = DAO_DatabaseFunctions::GetDatabaseInformation(fName, m_information, true, QString());
    if (infoResult != 0)
        return infoResult;
    // Kept in a local because the validation here and the fix-ups at the end must both be decided
    // by the version the file came with. SetDescriptionVersion later overwrites the one in
    // m_information.
    const float version = m_information.Version;

    if (version >= kNewerVersion) {
        ui::MsgBox(QStringLiteral(
                       "Sonavel cannot open this Database because it contains data from a newer version of Sonavel"),
                   ui::vbExclamation | ui::vbOKOnly, ui::AppTitle());
        return -1;
    }

    // A value other than 0 forces validation of databases that are already current. The value is 0
    // by default, so normally only older versions are validated.
    const int32_t alwaysValidate =
        Registry::GetRegLong(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Veltrane"),
                             QStringLiteral("AlwaysValidateDatabases"), 0);
    if (alwaysValidate != 0 || version < kCurrentVersion) {
        // Runs before the working connection is opened, so that the cursors below find the tables
        // and indexes in place.
        const int16_t validated = ValidateSVDatabase(fName);
        if (validated != 0)
            return validated;
    }

    // Failures of the engine are ignored while the file is opened and the title asked for.
    vbrt::IgnoringErrors([&] {
        GeneralFunctions::DebugLog(QStringLiteral("Opening database (DAO)"), -1);
        // Releases a connection left by an earlier open that stopped before Filename was set,
        // which CloseSVDatabase does not touch.
        if (SVDatabase)
            SVDatabase->Close();
        SVDatabase.reset();
        // If this fails the pointer stays null and the error is swallowed here. The first
        // OpenCursor below then raises the object-not-set error, and that is what the caller sees.
        SVDatabase = jet::OpenDatabase(paths::Resolve(fName));
        // Comes directly after opening, so the functions are registered on this connection before
        // any later statement can use them.
        Sonavel_FN::RegisterDatabaseFunctions(*SVDatabase);
        if (m_information.Description.isEmpty())
            AskStationName();
    });

    // From here on failures end the open and reach the caller.
    closeCursor(tbSVSettings);
    // Opened ahead of the other cursors. It is also the first step that lets an error out, so it
    // shows whether the silent opening above has worked.
    tbSVSettings = OpenCursor(QStringLiteral("Settings"));

    if (LoadInformation) {
        // The caches fall back on the estimated durations, which must be this database's.
        LoadEstimatedDurations();
        ReadCatsTypesStyles();
        LoadCharacteristicNames();
    }
    StampMissingBookkeeping();

    const QString base = GeneralFunctions::RemoveExtensionText(fName);
    // Parent folders are made before the folders inside them. Nothing is created for a name that
    // already exists, even as a file.
    makeFolderWhenMissing(base);
    makeFolderWhenMissing(base + QStringLiteral("\\LOGS"));

    LoadFirstSettings();

    ContentPath = base + QStringLiteral("\\Content");
    makeFolderWhenMissing(ContentPath);
    makeFolderWhenMissing(ContentPath + QStringLiteral("\\Artists"));
    makeFolderWhenMissing(ContentPath + QStringLiteral("\\Artists\\Pics"));

    LoadSettings();

    struct CursorOfTable {
        jet::RecordsetPtr* cursor;
        const char* table;
    };
    // Holds the addresses of the member cursors, so that one loop can replace them all. A new
    // permanent cursor needs only a row here, provided its table has an index called "Main".
    const CursorOfTable cursors[] = {
        {&tbSongs, "Songs"},         {&tbSongTitles, "SongTitles"},
        {&tbSongDeck, "SongDeck"},   {&tbSongCollections, "SongCollections"},
        {&tbArtists, "Artists"},     {&tbLinks, "Links"},
        {&tbLinkDeck, "LinkDeck"},   {&tbLinkCollections, "LinkCollections"},
        {&tbShowRules, "ShowRules"}, {&tbStationRules, "StationRules"},
        {&tbHardware, "Hardware"},   {&tbClocks, "Clocks"},
    };
    for (const CursorOfTable& c : cursors) {
        // A cursor of the previous database may still be held here, because closing a database
        // does not reset the members. It is dropped before the new one is assigned.
        closeCursor(*c.cursor);
        *c.cursor = OpenCursor(QString::fromLatin1(c.table));
    }
    // Leaves the song and link cursors on their last rows. The end test keeps an empty table from
    // being moved in.
    if (!tbSongs->IsEOF())
        tbSongs->MoveLast();
    if (!tbLinks->IsEOF())
        tbLinks->MoveLast();
    // What a run that stopped half way left is settled before anything reads the day logs.
    FixupServices().SettleRunJournals(*this);

    // Must stay behind the opening of the cursors: the fix-ups work through tbSongs, tbLinks, both
    // decks and tbShowRules. An error that gets out of them leaves Filename empty, so the open
    // does not count as complete.
    if (version < kCurrentVersion)
        RunVersionFixups(version);

    // Set last on purpose. A filled Filename is what marks the database as open for
    // CloseSVDatabase, which stamps the last access and closes only then.
    Filename = fName;
    return 0;
}

void clsSVDatabase::AskStationName()
{
    // Runs inside the error-ignoring part of the open, so a failure here does not stop the
    // opening. It needs the Description table's row to exist, since it only edits that row and
    // never adds one.
    jet::RecordsetPtr description = SVDatabase->OpenTable(DAO_DatabaseFunctions::kDescriptionTable);
    if (description->RecordCount() == 0 || description->IsEOF()) {
        description->Close();
        return;
    }
    description->MoveFirst();
    int32_t maxLength = 0;
    const int field = description->FieldIndex(QStringLiteral("Description"));
    // The column's own size limits what can be typed, so the answer fits when it is stored.
    maxLength = description->Fields()[field].Size;
    QString answer;
    const bool cancelled = modGoodInputBox::GoodInputBox(
        QStringLiteral("What is the name of your Station?\n\n(Your database will be given this name as well)"),
        QStringLiteral("Open Sonavel Database"), QStringLiteral("My Radio Station Name"), maxLength, answer, nullptr,
        QString(), true, modGoodInputBox::kButtonFace);
    // Cancelling leaves both the row and m_information unchanged, so the name stays empty and an
    // open that finds it empty asks again. The memory copy is set only after the row has been
    // stored.
    if (!cancelled) {
        description->Edit();
        description->SetValue(field, answer);
        description->Update();
        m_information.Description = answer;
    }
    description->Close();
}

// Runs once for an older database, with the version it had before the open. The version is stamped
// as the last step, so an error raised by an earlier one leaves the old number in place and the
// next open repeats the whole sequence.
void clsSVDatabase::RunVersionFixups(float version)
{
    ValidateGuids();
    // The averages come from the songs, links and decks as stored at this point. The quiet form
    // leaves out the closing message box.
    UpdateAverageCategoryLengths(true);
    FixupServices().MoveOldLogFiles(*this);
    bool silent = true;
    FixupServices().RebuildLinkDecks(*this, silent);
    // The flag is passed by reference and the link rebuild may have changed it, so it is set again
    // for the songs.
    silent = true;
    FixupServices().RebuildSongDecks(*this, silent);
    if (version < kMediaFixVersion)
        FixShowRulesMedia();
    SetDescriptionVersion();
}

void clsSVDatabase::FixShowRulesMedia()
{
    // Leaves early on an empty table, because the MoveFirst calls here and at the end need a row
    // to stand on.
    if (tbShowRules->RecordCount() == 0)
        return;
    tbShowRules->MoveFirst();
    while (!tbShowRules->IsEOF()) {
        const QVariant stored = tbShowRules->Value(QStringLiteral("EntryInformation"));
        // Rows without stored entry data are skipped, as there is no rule set to read from them
        // and none should be created.
        if (stored.isValid() && !stored.toByteArray().isEmpty()) {
            ShowRulesSet set = ReadShowRulesSet(*tbShowRules);
            // Each media entry starts with three 16-bit values, and these are set to 0. Entry 1,
            // for example, has its values at MediaEntriesOffset + MediaEntrySize + 0, + 2 and + 4.
            // The rest of the entry and of the rule set is written back as it was read.
            for (int m = 0; m < ShowRulesSet::MediaEntryCount; ++m)
                for (int part = 0; part < 3; ++part)
                    set.SetInt16At(ShowRulesSet::MediaEntriesOffset + m * ShowRulesSet::MediaEntrySize + part * 2, 0);
            try {
                tbShowRules->Edit();
                WriteShowRulesSet(*tbShowRules, set);
                tbShowRules->Update();
            } catch (const vbrt::VbError& e) {
                QString name;
                vbrt::IgnoringErrors([&] { name = tbShowRules->Value(QStringLiteral("Description")).toString(); });
                // An edit that failed half way would still be pending when the loop moves on, so
                // it is cancelled first. The failure is reported with the rule set's name and the
                // remaining rows are still worked on.
                vbrt::IgnoringErrors([&] {
                    if (tbShowRules->GetEditMode() != jet::EditMode::None)
                        tbShowRules->CancelUpdate();
                });
                GeneralFunctions::ReportError(QStringLiteral("updating the Media information in Show Rules ") + name,
                                              e.number(), false);
                vbrt::Err().Clear();
            }
        }
        tbShowRules->MoveNext();
    }
    tbShowRules->MoveFirst();
}

// Records that the fix-ups have been done. Without a row in the Description table neither the file
// nor m_information changes.
void clsSVDatabase::SetDescriptionVersion()
{
    jet::RecordsetPtr description = SVDatabase->OpenTable(DAO_DatabaseFunctions::kDescriptionTable);
    if (description->RecordCount() > 0) {
        description->MoveFirst();
        description->Edit();
        description->SetValue(QStringLiteral("Version"), kCurrentVersion);
        description->Update();
        m_information.Version = kCurrentVersion;
    }
    description->Close();
}

int16_t clsSVDatabase::CloseSVDatabase()
{
    // An empty Filename means that nothing is open or that the close has already run, so repeated
    // calls do no harm. That matters because both OpenSVDatabase and the destructor call this.
    if (Filename.isEmpty())
        return 0;
    // The access stamp has to be written while the connection is still open. It is in an
    // error-ignoring block of its own, so a database that cannot be written is still closed by the
    // next one.
    vbrt::IgnoringErrors([&] {
        jet::RecordsetPtr description = SVDatabase->OpenTable(DAO_DatabaseFunctions::kDescriptionTable);
        if (description->RecordCount() > 0) {
            description->MoveFirst();
            description->Edit();
            description->SetValue(QStringLiteral("LastAccessed"), StampText(QDateTime::currentDateTime()));
            description->SetValue(QStringLiteral("LastAccessedSoftware"), programTitleAndVersion());
            description->Update();
        }
        description->Close();
    });
    // Closing the database closes its cursors; a caller that still uses one gets the engine's
    // error for a closed database.
    vbrt::IgnoringErrors([&] {
        if (SVDatabase)
            SVDatabase->Close();
    });
    // Cleared even if closing raised an error, so the object counts as closed from here on. Of
    // m_information only the names and the description are emptied; the other values stay until
    // the next open refills them.
    Filename.clear();
    m_information.FullName.clear();
    m_information.FileName.clear();
    m_information.Description.clear();
    return 0;
}

// Returns a copy, so changes a caller makes to it have no effect until they are handed to the
// overload below.
DAO_DatabaseFunctions::DatabaseInformation clsSVDatabase::DatabaseInformation() const
{
    return m_information;
}

void clsSVDatabase::DatabaseInformation(const DAO_DatabaseFunctions::DatabaseInformation& information)
{
    // Replaces the copy in memory only; nothing is written to the database here.
    m_information = information;
}

int32_t clsSVDatabase::DatabaseLockingMode() const
{
    if (!SVDatabase || !SVDatabase->IsOpen())
        return -1;
    // Writers lock the whole file, one at a time; there is no locking of single rows.
    return 0;
}

// ---- Lookups ----------------------------------------------------------------------------------

void clsSVDatabase::ReadCatsTypesStyles()
{
    struct Source {
        const char* table;
        int kind; // LookupKind, or -1 for the styles
    };
    // The kind is also the index of the cache in m_lookups. The styles have a cache of their own,
    // with names only, and are marked by -1.
    const Source sources[] = {
        {"SongCategories", SongCategories},
        {"SongTypes", SongTypes},
        {"LinkCategories", LinkCategories},
        {"LinkTypes", LinkTypes},
        {"Gender", Genders},
        {"Styles", -1},
        {"Media", Media},
    };
    for (const Source& source : sources) {
        jet::RecordsetPtr rows = OpenCursor(QString::fromLatin1(source.table));
        const bool category = source.kind == SongCategories || source.kind == LinkCategories;
        // Means something only for the two category tables, where it fills in for averages that
        // are not stored. The link estimate that the other tables pick up here is never used.
        const float estimate = source.kind == SongCategories ? EstimatedSongDuration : EstimatedLinkDuration;
        if (source.kind < 0) {
            m_styles.fill(QString());
        } else {
            auto& cache = m_lookups[static_cast<size_t>(source.kind)];
            for (int i = 1; i <= 32; ++i) {
                // Every entry is reset before the rows are read, so an item deleted from the table
                // does not keep its old name, colour or length. Entries count from 1 and element 0
                // is left alone.
                cache[static_cast<size_t>(i)] = Lookup{QString(), defaultLookupColour(i), category ? estimate : 0.0f};
            }
        }
        if (rows->RecordCount() > 0)
            rows->MoveFirst();
        // The styles hold 64 entries and the other lookups 32. The range test below uses this
        // limit to stay inside the arrays.
        const int limit = source.kind < 0 ? 64 : 32;
        while (!rows->IsEOF()) {
            bool ok = false;
            const int64_t n = toWhole(rows->Value(QStringLiteral("ItemNumber")), &ok);
            // Rows outside the cache's range are skipped; a Null name reads as an empty one.
            if (ok && n >= 1 && n <= limit) {
                const QString name = rows->Value(QStringLiteral("Description")).toString();
                if (source.kind < 0) {
                    m_styles[static_cast<size_t>(n)] = name;
                } else {
                    Lookup& entry = m_lookups[static_cast<size_t>(source.kind)][static_cast<size_t>(n)];
                    entry.Description = name;
                    if (category) {
                        const QVariant length = rows->Value(QStringLiteral("AverageLength"));
                        // A null length keeps the estimate set above, whereas a stored 0 replaces
                        // it.
                        if (length.isValid())
                            entry.AverageLength = toSingle(length);
                    }
                    const QVariant colour = rows->Value(QStringLiteral("BackColour"));
                    bool colourOk = false;
                    const int64_t c = colour.isValid() ? toWhole(colour, &colourOk) : 0;
                    // A colour that is null, unreadable or 0 keeps the palette's default for that
                    // entry.
                    if (colourOk && c != 0)
                        entry.BackColour = static_cast<int32_t>(c);
                }
            }
            rows->MoveNext();
        }
        rows->Close();
    }
}

LookupInfo clsSVDatabase::lookup(LookupKind kind, int16_t n) const
{
    // Numbers outside 1 to 32 give an empty result instead of an error, so callers can pass a
    // stored number, including 0 for none, without checking it.
    if (n < 1 || n > 32)
        return LookupInfo();
    const Lookup& entry = m_lookups[static_cast<size_t>(kind)][static_cast<size_t>(n)];
    const bool category = kind == SongCategories || kind == LinkCategories;
    // Only the two category kinds carry a length; for types, media and genders it is 0.
    return LookupInfo{entry.Description, entry.BackColour, category ? entry.AverageLength : 0.0f};
}

LookupInfo clsSVDatabase::SongCategory(int16_t n) const
{
    return lookup(SongCategories, n);
}
LookupInfo clsSVDatabase::SongType(int16_t n) const
{
    return lookup(SongTypes, n);
}
LookupInfo clsSVDatabase::LinkCategory(int16_t n) const
{
    return lookup(LinkCategories, n);
}
LookupInfo clsSVDatabase::LinkType(int16_t n) const
{
    return lookup(LinkTypes, n);
}
LookupInfo clsSVDatabase::MediaInfo(int16_t n) const
{
    return lookup(Media, n);
}
LookupInfo clsSVDatabase::GenderInfo(int16_t n) const
{
    return lookup(Genders, n);
}

// Styles run to 64, unlike the other lookups; any number outside 1 to 64 gives an empty name.
QString clsSVDatabase::StyleName(int16_t n) const
{
    if (n < 1 || n > 64)
        return QString();
    return m_styles[static_cast<size_t>(n)];
}

// Works out the average length of the items in each category's deck and stores it in the category
// table and the cache. The caller passes the same saveAttempted to the song and the link pass, so
// once the songs have attempted a save, errors inside the links' category loop are skipped too.
// Errors from the set-up before that loop are always raised.
void clsSVDatabase::UpdateAverageLengths(bool links, bool& saveAttempted)
{
    const QString categoryTable = links ? QStringLiteral("LinkCategories") : QStringLiteral("SongCategories");
    jet::RecordsetPtr& items = links ? tbLinks : tbSongs;
    jet::RecordsetPtr& deck = links ? tbLinkDeck : tbSongDeck;
    const float estimate = links ? EstimatedLinkDuration : EstimatedSongDuration;
    const QString context = links ? QStringLiteral("updating the average length of Links in category '")
                                  : QStringLiteral("updating the average length of songs in category '");
    const size_t kind = links ? LinkCategories : SongCategories;

    jet::RecordsetPtr categories;
    std::unique_ptr<jet::Recordset> itemsClone;
    try {
        categories = OpenCursor(categoryTable);
        // A clone has a position of its own, so looking up items does not move the shared song or
        // link cursor off its row.
        itemsClone = items->Clone();
        itemsClone->SetIndex(QStringLiteral("Main"));
        // The items' lengths read once, in place of a seek for every deck row when they can be.
        std::unordered_map<int64_t, QVariant> lengths;
        bool byNumber = false;
        try {
            // If the bulk read fails or declines, byNumber stays false, and the map, which may be
            // half filled, is not used. The pass then seeks each item and comes to the same
            // averages, only more slowly.
            byNumber = readItemLengths(*SVDatabase, *itemsClone, lengths);
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
        // Puts the shared deck cursor in category order, which the loop below relies on to read
        // one category as a single run of rows. Both ways out of the method set it back to "Main".
        deck->SetIndex(QStringLiteral("Position"));
        for (int c = 1; c <= 32; ++c) {
            try {
                Lookup& cached = m_lookups[kind][static_cast<size_t>(c)];
                // Starts from the estimate, so a category whose deck is empty or names no existing
                // item ends up with the estimate rather than 0.
                cached.AverageLength = estimate;
                int64_t count = 0;
                double total = 0;
                // Goes to the first row of category c at position 1 or later. If the category has
                // no rows, this may land on a later category, which the test at the top of the
                // loop catches.
                deck->Seek(QStringLiteral(">="), {c, 1});
                if (!deck->NoMatch()) {
                    while (!deck->IsEOF()) {
                        bool ok = false;
                        if (toWhole(deck->Value(QStringLiteral("Category")), &ok) != c || !ok)
                            break;
                        const QVariant number = deck->Value(QStringLiteral("ItemNumber"));
                        // The map is used only for deck numbers stored as whole numbers. A value
                        // of another type goes through the seek, so that the engine's own
                        // comparison decides the match.
                        if (byNumber && (number.typeId() == QMetaType::Int || number.typeId() == QMetaType::LongLong)) {
                            const auto found = lengths.find(number.toLongLong());
                            // A deck row whose item no longer exists is left out of both count and
                            // total. An item that exists but has no length counts with 0 and
                            // lowers the average.
                            if (found != lengths.end()) {
                                ++count;
                                if (found->second.isValid())
                                    total += found->second.toDouble();
                            }
                            deck->MoveNext();
                            continue;
                        }
                        itemsClone->Seek(QStringLiteral("="), {number});
                        if (!itemsClone->NoMatch()) {
                            ++count;
                            const QVariant extro = itemsClone->Value(QStringLiteral("Extro"));
                            QVariant value = extro.isValid() && extro.toDouble() > 0
                                                 ? extro
                                                 : itemsClone->Value(QStringLiteral("Length"));
                            if (value.isValid())
                                total += value.toDouble();
                        }
                        deck->MoveNext();
                    }
                }
                if (count > 0)
                    cached.AverageLength = static_cast<float>(total / static_cast<double>(count));

                categories->Seek(QStringLiteral("="), {c});
                const bool exists = !categories->NoMatch();
                // A category row is not created just to hold the estimate. A missing row is added
                // only when the deck has items for it, while an existing row is always updated.
                if (!exists && count == 0)
                    continue;
                QString name;
                try {
                    // Set before the attempt, so a save that fails counts as well. From then on
                    // the handler of the category loop skips errors instead of passing them on.
                    saveAttempted = true;
                    if (exists) {
                        name = categories->Value(QStringLiteral("Description")).toString();
                        categories->Edit();
                    } else {
                        // A new row needs a name, so category 7 becomes "Category 7". The same
                        // name appears in the error report if the save fails.
                        name = QStringLiteral("Category ") + QString::number(c);
                        categories->AddNew();
                        categories->SetValue(QStringLiteral("ItemNumber"), c);
                        categories->SetValue(QStringLiteral("Description"), name);
                    }
                    categories->SetValue(QStringLiteral("AverageLength"), cached.AverageLength);
                    categories->Update();
                } catch (const vbrt::VbError& e) {
                    // Without the cancel, the half-finished edit would still be open when the next
                    // category seeks and edits on the same cursor.
                    vbrt::IgnoringErrors([&] {
                        if (categories->GetEditMode() != jet::EditMode::None)
                            categories->CancelUpdate();
                    });
                    GeneralFunctions::ReportError(context + name + QStringLiteral("'"), e.number(), false);
                    vbrt::Err().Clear();
                }
            } catch (const vbrt::VbError&) {
                // Once a save was attempted, other failures of the pass are skipped.
                vbrt::Err().Clear();
                if (!saveAttempted)
                    throw;
            }
        }
    } catch (const vbrt::VbError& e) {
        // A failure before the first save (a missing table, a cursor that cannot be opened)
        // reaches the caller, once the deck is back on its index.
        const vbrt::VbError& failure = e;
        if (categories)
            vbrt::IgnoringErrors([&] { categories->Close(); });
        if (itemsClone)
            vbrt::IgnoringErrors([&] { itemsClone->Close(); });
        vbrt::IgnoringErrors([&] { deck->SetIndex(QStringLiteral("Main")); });
        // The clean-up calls above may have changed the pending error, so the original one is put
        // back before it is thrown on to the caller.
        vbrt::Err().Set(failure);
        throw failure;
    }
    if (categories)
        vbrt::IgnoringErrors([&] { categories->Close(); });
    if (itemsClone)
        vbrt::IgnoringErrors([&] { itemsClone->Close(); });
    vbrt::IgnoringErrors([&] { deck->SetIndex(QStringLiteral("Main")); });
}

// Does the songs first, then the links. An error that reaches this method restores the mouse
// pointer and is raised again, in which case the lookups are not read again and no message
// appears.
void clsSVDatabase::UpdateAverageCategoryLengths(bool quiet)
{
    ui::SetMousePointer(ui::vbHourglass);
    bool saveAttempted = false;
    try {
        UpdateAverageLengths(false, saveAttempted);
        UpdateAverageLengths(true, saveAttempted);
    } catch (const vbrt::VbError&) {
        ui::SetMousePointer(ui::vbDefault);
        throw;
    }
    // Reads the stored rows back into the caches, so that the names of newly added categories
    // appear as well as the lengths.
    ReadCatsTypesStyles();
    ui::SetMousePointer(ui::vbDefault);
    if (!quiet)
        ui::MsgBox(QStringLiteral("The Song and Link Categories' average audio lengths have been updated.\n\n"
                                  "You can check these in the Song and Link Categories windows."),
                   ui::vbInformation | ui::vbOKOnly, ui::AppTitle());
}

// ---- Configured playout systems ---------------------------------------------------------------

bool clsSVDatabase::AddPlayoutSystem(const std::shared_ptr<iPlayoutSystem>& cPlayout)
{
    // Returns true only when the row has been stored. A failed Update is reported here and gives
    // false, whereas errors from opening the table or filling the fields reach the caller.
    if (!cPlayout)
        return false;
    jet::RecordsetPtr rows = OpenCursor(QStringLiteral("PlayoutSystems"));
    const int32_t reference = cPlayout->Reference();
    bool existing = false;
    if (reference > 0) {
        rows->Seek(QStringLiteral("="), {reference});
        existing = !rows->NoMatch();
        // The object refers to a row that no longer exists. Its reference is cleared and the
        // system is added as a new row, so after a failed save it does not keep pointing at the
        // old number.
        if (!existing)
            cPlayout->SetReference(0);
    }
    if (existing) {
        rows->Edit();
    } else {
        rows->AddNew();
    }
    // Read while the row is still being added or edited. After Update the cursor need not stand on
    // the new row, so the number could not be relied on then.
    const QVariant number = rows->Value(QStringLiteral("ItemNumber"));
    rows->SetValue(QStringLiteral("PlayoutSystem"), cPlayout->ShortName());
    rows->SetValue(QStringLiteral("LogSettings"), cPlayout->LogSettings());
    rows->SetValue(QStringLiteral("LogAdvancedSettings"), cPlayout->LogAdvancedSettings());
    rows->SetValue(QStringLiteral("PlayLogSettings"), cPlayout->PlayLogSettings());
    rows->SetValue(QStringLiteral("PlayLogAdvancedSettings"), cPlayout->PlayLogAdvancedSettings());
    rows->SetValue(QStringLiteral("AudioSettings"), cPlayout->AudioSettings());
    rows->SetValue(QStringLiteral("AudioAdvancedSettings"), cPlayout->AudioAdvancedSettings());
    bool result = false;
    try {
        rows->Update();
        result = true;
        // The new row's number is given only once the row is stored.
        if (!existing)
            cPlayout->SetReference(number.toInt());
    } catch (const vbrt::VbError& e) {
        vbrt::IgnoringErrors([&] {
            if (rows->GetEditMode() != jet::EditMode::None)
                rows->CancelUpdate();
        });
        GeneralFunctions::ReportError(QStringLiteral("adding the Playout System to the Database"), e.number(), false);
        vbrt::Err().Clear();
    }
    rows->Close();
    return result;
}

// Builds a configured system from the cursor's current row by copying the prototype registered for
// its type. Null means that the type could not be read or is not registered. A settings text that
// fails to read does not prevent a result: it keeps the copy's own default, and the first such
// failure is described in unreadable, if that pointer is given.
std::shared_ptr<iPlayoutSystem> clsSVDatabase::makePlayoutSystem(jet::Recordset& rows, QString* unreadable)
{
    auto readFailed = [unreadable](const char* field, const vbrt::VbError& failure) {
        // Only the first failure is kept, because the text serves as a single reason and later
        // failures must not replace it.
        if (unreadable && unreadable->isEmpty())
            *unreadable = QStringLiteral("its %1 could not be read (%2, error %3)")
                              .arg(QString::fromLatin1(field), failure.description())
                              .arg(failure.number());
    };
    std::shared_ptr<iPlayoutSystem> copy;
    vbrt::IgnoringErrors([&] {
        const QString type = rows.Value(QStringLiteral("PlayoutSystem")).toString();
        const std::shared_ptr<iPlayoutSystem> prototype = State().PlayoutSystemTypes.Item(type);
        // The prototype itself is shared by the whole program, so the row's settings go into an
        // empty copy and never into the prototype.
        if (prototype)
            copy = prototype->EmptyCopy();
    });
    if (!copy)
        return nullptr;
    vbrt::IgnoringErrors([&] { copy->SetReference(rows.Value(QStringLiteral("ItemNumber")).toInt()); });
    using Setter = void (iPlayoutSystem::*)(const QString&);
    using Getter = QString (iPlayoutSystem::*)() const;
    struct Text {
        const char* field;
        Getter get;
        Setter set;
    };
    // Pairs each column with its getter and setter. AddPlayoutSystem writes the same six columns,
    // so a new setting has to be added in both places.
    const Text texts[] = {
        {"LogSettings", &iPlayoutSystem::LogSettings, &iPlayoutSystem::SetLogSettings},
        {"LogAdvancedSettings", &iPlayoutSystem::LogAdvancedSettings, &iPlayoutSystem::SetLogAdvancedSettings},
        {"PlayLogSettings", &iPlayoutSystem::PlayLogSettings, &iPlayoutSystem::SetPlayLogSettings},
        {"PlayLogAdvancedSettings", &iPlayoutSystem::PlayLogAdvancedSettings,
         &iPlayoutSystem::SetPlayLogAdvancedSettings},
        {"AudioSettings", &iPlayoutSystem::AudioSettings, &iPlayoutSystem::SetAudioSettings},
        {"AudioAdvancedSettings", &iPlayoutSystem::AudioAdvancedSettings, &iPlayoutSystem::SetAudioAdvancedSettings},
    };
    for (const Text& t : texts) {
        try {
            // A null column hands the copy's own current value back to its setter, so the type's
            // default stays in force instead of an empty text.
            const QVariant value = rows.Value(QString::fromLatin1(t.field));
            ((*copy).*t.set)(value.isValid() ? value.toString() : ((*copy).*t.get)());
        } catch (const vbrt::VbError& failure) {
            readFailed(t.field, failure);
        }
        vbrt::Err().Clear();
    }
    return copy;
}

// Null both when no row has this number and when the row's type is not registered; the caller
// cannot tell the two apart. Settings that cannot be read are silently left at their defaults.
std::shared_ptr<iPlayoutSystem> clsSVDatabase::PlayoutSystem(int32_t Reference)
{
    jet::RecordsetPtr rows = OpenCursor(QStringLiteral("PlayoutSystems"));
    rows->Seek(QStringLiteral("="), {Reference});
    if (rows->NoMatch()) {
        rows->Close();
        return nullptr;
    }
    std::shared_ptr<iPlayoutSystem> copy = makePlayoutSystem(*rows, nullptr);
    vbrt::IgnoringErrors([&] { rows->Close(); });
    return copy;
}

// Rows of an unregistered type are dropped without notice, while systems with unreadable settings
// are included with defaults in their place. ReadPlayoutSystems is the variant that says what was
// left out and why.
std::vector<std::shared_ptr<iPlayoutSystem>> clsSVDatabase::PlayoutSystems()
{
    std::vector<std::shared_ptr<iPlayoutSystem>> systems;
    jet::RecordsetPtr rows = OpenCursor(QStringLiteral("PlayoutSystems"));
    if (rows->RecordCount() > 0)
        rows->MoveFirst();
    while (!rows->IsEOF()) {
        std::shared_ptr<iPlayoutSystem> system;
        vbrt::IgnoringErrors([&] { system = makePlayoutSystem(*rows, nullptr); });
        if (system)
            systems.push_back(std::move(system));
        rows->MoveNext();
    }
    rows->Close();
    return systems;
}

// Puts each row on exactly one of two lists. A system is accepted only if its type is known, its
// settings texts could be read and the system itself names no unreadable settings; otherwise the
// row goes to LeftOut with the first reason found.
clsSVDatabase::ConfiguredPlayoutSystems clsSVDatabase::ReadPlayoutSystems()
{
    ConfiguredPlayoutSystems configured;
    jet::RecordsetPtr rows = OpenCursor(QStringLiteral("PlayoutSystems"));
    if (rows->RecordCount() > 0)
        rows->MoveFirst();
    while (!rows->IsEOF()) {
        PlayoutSystemLeftOut row;
        // The number and the type are read separately, so that one unreadable column does not lose
        // the other. Together they identify the row when it is reported as left out.
        vbrt::IgnoringErrors([&] { row.Reference = rows->Value(QStringLiteral("ItemNumber")).toInt(); });
        vbrt::IgnoringErrors([&] { row.Type = rows->Value(QStringLiteral("PlayoutSystem")).toString(); });
        QString unreadable;
        std::shared_ptr<iPlayoutSystem> system = makePlayoutSystem(*rows, &unreadable);
        if (!system)
            row.Reason = QStringLiteral("the program has no playout system of that kind");
        else if (!unreadable.isEmpty())
            row.Reason = unreadable;
        else
            vbrt::IgnoringErrors([&] { row.Reason = system->UnreadableSettings(); });
        // A null system always has a reason by now, so no null pointer gets into Systems.
        if (row.Reason.isEmpty())
            configured.Systems.push_back(std::move(system));
        else
            configured.LeftOut.push_back(std::move(row));
        rows->MoveNext();
    }
    rows->Close();
    return configured;
}

// ---- GUIDs and characteristics ----------------------------------------------------------------

bool clsSVDatabase::ValidateGuids()
{
    // Gives a GUID to each link and song without one and, when single characteristics are in use,
    // evens out the characteristic fields. Everything happens in one transaction: either both
    // tables are done and committed, giving true, or nothing is kept and the result is false.
    progress window;
    window.Min->setText(QStringLiteral("0"));
    window.Max->setText(QStringLiteral("3"));
    window.Display->setText(QStringLiteral("0"));
    window.lblCaption->setText(QStringLiteral("Validating Globally Unique IDentifiers (GUIDs)..."));
    // True means carry on. The value is read again after each table, and false at that point ends
    // the pass and rolls it back, so a cancel takes effect only between tables.
    window.CancelOption = true;
    window.Show();
    ui::SetMousePointer(ui::vbHourglass);

    bool result = false;
    try {
        jet::Transaction transaction(*SVDatabase);
        struct Pass {
            const char* table;
            const char* caption;
            const char* context;
        };
        const Pass passes[] = {
            {"Links", "Validating GUIDs...(Links)", "updating Link "},
            {"Songs", "Validating GUIDs...(Songs)", "updating Song "},
        };
        bool ok = true;
        int step = 0;
        for (const Pass& pass : passes) {
            jet::RecordsetPtr rows = OpenCursor(QString::fromLatin1(pass.table));
            window.lblCaption->setText(QString::fromLatin1(pass.caption));
            if (rows->RecordCount() > 0)
                rows->MoveFirst();
            while (ok && !rows->IsEOF()) {
                try {
                    rows->Edit();
                    const QVariant guid = rows->Value(QStringLiteral("GUID"));
                    // Existing GUIDs are never replaced, so running the pass again leaves rows
                    // that already have one with the same identity.
                    if (!guid.isValid() || guid.toString().isEmpty())
                        rows->SetValue(QStringLiteral("GUID"), GeneralFunctions::NewGuidText(true));
                    if (UseSingleCharacteristics != 0) {
                        for (int i = 1; i <= 5; ++i) {
                            const QString field = QStringLiteral("Characteristic") + QString::number(i);
                            const QVariant value = rows->Value(field);
                            if (!value.isValid())
                                continue;
                            const int v = value.toInt();
                            if (v <= 0)
                                continue;
                            // A characteristic is kept as two digits, and here the second is made
                            // equal to the first: 23 gives 2 * 11 = 22, while 44 already matches
                            // and is not written. Null, 0 and negative values have been skipped
                            // above.
                            if (v / 10 != v % 10)
                                rows->SetValue(field, (v / 10) * 11);
                        }
                    }
                    rows->Update();
                } catch (const vbrt::VbError& e) {
                    QString number;
                    vbrt::IgnoringErrors([&] { number = rows->Value(QStringLiteral("ItemNumber")).toString(); });
                    vbrt::IgnoringErrors([&] {
                        if (rows->GetEditMode() != jet::EditMode::None)
                            rows->CancelUpdate();
                    });
                    GeneralFunctions::ReportError(QString::fromLatin1(pass.context) + number, e.number(), false);
                    vbrt::Err().Clear();
                    // One failed row ends the whole pass. The cursor does not move on, the
                    // remaining table is not started, and the rows already changed are rolled back
                    // below.
                    ok = false;
                }
                if (ok)
                    rows->MoveNext();
            }
            rows->Close();
            if (!ok || !window.CancelOption)
                break;
            // The display shows 1 after the links and 2 after the songs; the 3 that completes the
            // bar is set only after the commit.
            window.Display->setNum(++step);
        }
        if (!ok || !window.CancelOption) {
            // The window is hidden before the rollback, so it does not stand there as if work were
            // still going on. The second hide at the end serves the successful and the
            // failed-commit paths.
            window.hide();
            transaction.Rollback();
        } else {
            // A commit that fails is rolled back.
            transaction.Commit();
            window.Display->setText(QStringLiteral("3"));
            const bool never = false;
            GeneralFunctions::WaitSeconds(0.25, never);
            result = true;
        }
    } catch (const vbrt::VbError& e) {
        // A cursor that could not be opened or a failed commit: nothing of the pass is kept.
        result = false;
        GeneralFunctions::ReportError(QStringLiteral("saving the new GUID's"), e.number(), false);
        vbrt::Err().Clear();
    }
    window.hide();
    ui::SetMousePointer(ui::vbDefault);
    return result;
}

namespace {

// The open database is released first, while the state and services it reads are in place.
const vbrt::HolderReset resetProgramDatabase(
    QStringLiteral("ProgramDatabase"), [] { SetProgramDatabase(nullptr); }, vbrt::ResetStage::Objects);
// Passing null makes FixupServices() fall back on the logging-only services, so code that still
// asks for them after the reset gets a valid object.
const vbrt::HolderReset resetFixupServices(
    QStringLiteral("clsSVDatabase::FixupServices"), [] { clsSVDatabase::SetFixupServices(nullptr); },
    vbrt::ResetStage::Services);
// Assigns an empty table to the existing object instead of replacing it, so references obtained
// earlier from CharacteristicNames() stay valid.
const vbrt::HolderReset resetCharacteristicNames(QStringLiteral("CharacteristicNames"),
                                                 [] { CharacteristicNames() = CharacteristicNameTable(); });

} // namespace
