/*
 * Keeps a shared directory of contacts, users, settings and history in one SQLite file and decides
 * who may log in and who may change or read what. OpenDefault must succeed first; it opens or
 * makes the file and brings the tables into being. Login and LoginContact both end in
 * completeLogin, which sets m_current, and the permission checks for saving, deleting and
 * searching read that user's row again. Rows become Contact objects through readContact, which
 * attaches a snapshot (m_asRead) that SaveContact later uses to tell edited fields from untouched
 * ones. Refusals leave their text in m_lastError through refuse and come back as false, null or a
 * nonzero code.
 */
#include "platform/directory/Directory.h"

#include "platform/directory/DirectoryDialogs.h"
#include "platform/jet/ChangedSinceRead.h"
#include "platform/jet/Database.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VTDirectory {

namespace {

// The order is a contract with readContact, which takes the values by a running index: a column
// put in the middle here shifts the meaning of those after it. PasswordHash is part of the list
// just to learn whether a password is set.
const char* const kContactColumns =
    "Reference, FullName, JobTitle, Company, Address, Phone1, Phone2, Fax, Mobile, EMail1, EMail2, EMail3, "
    "WebSite1, WebSite2, LoginName, Category, Owner, LinkedAccount, PasswordHash, CanSaveContacts, "
    "CanSaveUsers, CanSavePersonalContacts, CanViewHistory, CanEditContacts";

// The applications for which createSchema gives the first user program rights. Rights are stored
// per application, so a user without a row for one has no stored rights there.
const int32_t kApplications[] = {appDirectory, appWendral, appBelvora3, appDrustane4, appTarvik3, appSonavel};

bool sodiumReady()
{
    // The static runs sodium_init once and keeps the answer, so a failure lasts for the life of
    // the process. The call gives 0 at first success, 1 when already initialised and -1 on
    // failure, hence the test for >= 0.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString timeText(const QDateTime& value)
{
    // Fixed-width fields from year down to millisecond make the texts sort in time order, as in
    // 2024-03-05T09:07:02.045. The range test and the ordering in clsHistory::Search compare these
    // texts, so a changed format would break both for rows already stored. No zone or offset is
    // written.
    return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

bool same(const QString& a, const QString& b)
{
    // Login names are compared this way wherever they are matched, so "Desk" and "desk" count as
    // one user. No locale takes part, so the answer does not depend on the machine's language.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool sameRights(const Contact& a, const Contact& b)
{
    // ProgramRights holds the rights for the directory's current application only, so a difference
    // in another application's rights is not seen here.
    return a.Rights == b.Rights && a.DirectoryRights == b.DirectoryRights && a.ProgramRights == b.ProgramRights;
}

// The rights that differ, each by its name with " on" or " off": "CanUse on, CanAdminister off".
QString rightsChanges(const Contact& before, const Contact& after)
{
    // Each entry pairs a right's name with its value before and after. A right that sameRights
    // compares but this table lacks would lead to a history entry that does not name it.
    const std::pair<const char*, std::pair<bool, bool>> rights[] = {
        {"CanUse", {before.ProgramRights.CanUse, after.ProgramRights.CanUse}},
        {"CanAdminister", {before.ProgramRights.CanAdminister, after.ProgramRights.CanAdminister}},
        {"CanSchedule", {before.ProgramRights.CanSchedule, after.ProgramRights.CanSchedule}},
        {"CanEditContacts", {before.DirectoryRights.CanEditContacts, after.DirectoryRights.CanEditContacts}},
        {"CanSaveContacts", {before.Rights.CanSaveContacts, after.Rights.CanSaveContacts}},
        {"CanSaveUsers", {before.Rights.CanSaveUsers, after.Rights.CanSaveUsers}},
        {"CanSavePersonalContacts", {before.Rights.CanSavePersonalContacts, after.Rights.CanSavePersonalContacts}},
        {"CanViewHistory", {before.Rights.CanViewHistory, after.Rights.CanViewHistory}},
    };
    // Stays empty when nothing differs, so the joined result is then an empty text.
    QStringList changes;
    for (const auto& [name, values] : rights)
        if (values.first != values.second)
            changes.append(QLatin1String(name) + (values.second ? QStringLiteral(" on") : QStringLiteral(" off")));
    return changes.join(QStringLiteral(", "));
}

} // namespace

// Gives the name that automatic login compares with a user's linked account or login name.
QString RunningAccount()
{
    // The account of the process itself, never an environment variable a caller can set.
    const uid_t uid = geteuid();
    // getpwuid returns storage that later calls may overwrite, so the name is turned into a
    // QString at once instead of keeping the pointer.
    if (const passwd* entry = getpwuid(uid); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    // An account without an entry in the user database still gets a distinct name: uid 1001
    // becomes "uid1001".
    return QStringLiteral("uid%1").arg(uid);
}

QString ComputerName()
{
    // The buffer starts as zeros and the call is given one byte less than its size, because
    // gethostname need not end a cut name with a NUL. The last byte thus ends the text in any
    // case. A failure gives an empty name.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}

// Returns the reason for a refusal, or an empty text when the name can be used. SaveContact calls
// it only for a name that is not empty, since a contact without one is simply not a user.
QString LoginNameProblem(const QString& login)
{
    if (login.trimmed().isEmpty())
        return QStringLiteral("A login name cannot be blank");
    // Format characters such as the zero-width joiner are invisible, so two different names could
    // look the same. The line and paragraph separators have Unicode categories of their own, which
    // is why they are tested by value.
    for (const QChar c : login)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return QStringLiteral("A login name cannot contain control characters");
    return QString();
}

// The result is one text that holds the salt and the cost settings next to the hash. The salt is
// random, so hashing one password twice gives two different texts; compare through VerifyPassword,
// not with ==. An empty result means failure, and SaveContact refuses to save on it.
QString HashPassword(const QString& password)
{
    if (!sodiumReady())
        return QString();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // This can fail even with a good password, because the memory the hash needs may not be
    // available.
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(out);
}

// An empty stored hash fails before any comparison, so a user without a password cannot log in by
// typing an empty one.
bool VerifyPassword(const QString& hash, const QString& password)
{
    if (!sodiumReady() || hash.isEmpty())
        return false;
    const QByteArray stored = hash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    // Salt and cost are read from the stored text itself, so hashes made with other limits keep
    // verifying after the limits in HashPassword change.
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

// ---- small collections --------------------------------------------------------------------

std::optional<Category> Categories::Item(int number) const
{
    for (const Category& category : m_items)
        if (category.Number == number)
            return category;
    return std::nullopt;
}

// Each action's code travels as the item's data, so the selected code can be read from the combo
// without parsing its text. Items already in the combo stay, and the returned count covers only
// the ones added here.
int ActionList::FillComboBox(QComboBox* combo) const
{
    if (!combo)
        return 0;
    for (const Action& action : m_actions)
        combo->addItem(action.Text, action.Code);
    return static_cast<int>(m_actions.size());
}

// ---- settings and contacts ----------------------------------------------------------------

QString UserSettings::GetSetting(const QString& key, const QString& def) const
{
    // The default answers for every case without a readable value: directory closed, contact not
    // yet saved, nobody logged in, no right to see another user's settings, or no such row. The
    // caller cannot tell these apart.
    if (!m_directory || !m_directory->database() || m_reference == 0)
        return def;
    const ContactPtr user = m_directory->CurrentUser();
    if (!user || (user->Reference != m_reference && !user->Rights.CanSaveUsers))
        return def;
    jet::Statement statement =
        m_directory->database()->Prepare(QStringLiteral("SELECT Value FROM Settings WHERE Contact = ? AND Key = ?"));
    // SaveSetting lowers the key in the same way, so "Width" and "width" reach one row. Both sides
    // must keep doing so, because the SQL comparison is exact.
    statement.Bind(1, m_reference).Bind(2, key.toLower());
    return statement.Step() ? statement.ColumnText(0) : def;
}

bool UserSettings::SaveSetting(const QString& key, const QString& value, const QString& def)
{
    if (!m_directory || !m_directory->database() || m_reference == 0)
        return false;
    const ContactPtr user = m_directory->CurrentUser();
    if (!user)
        return m_directory->refuse(QStringLiteral("Nobody is logged in to the directory"));
    if (user->Reference != m_reference && !user->Rights.CanSaveUsers)
        return m_directory->refuse(QStringLiteral("You may not change the settings of another user"));
    // A value equal to the default is not stored; its row is removed instead. With default "10",
    // saving "12" writes a row and saving "10" deletes it, after which GetSetting returns whatever
    // default its caller passes then. The replace in the other branch relies on the primary key
    // (Contact, Key) to keep one row per setting.
    if (value == def)
        m_directory->database()->Execute(QStringLiteral("DELETE FROM Settings WHERE Contact = ? AND Key = ?"),
                                         {m_reference, key.toLower()});
    else
        m_directory->database()->Execute(
            QStringLiteral("INSERT OR REPLACE INTO Settings (Contact, Key, Value) VALUES (?, ?, ?)"),
            {m_reference, key.toLower(), value});
    return true;
}

bool Contact::Reload(int)
{
    if (!m_directory || Reference == 0)
        return false;
    // Takes the stored row over the whole object, so edits not yet saved are lost. If the row is
    // gone, the object keeps its values and the result is false.
    const ContactPtr stored = m_directory->readContact(Reference);
    if (!stored)
        return false;
    *this = *stored;
    return true;
}

bool Contact::ChangePassword(QWidget* owner)
{
    if (!m_directory || Reference == 0)
        return false;
    const ContactPtr user = m_directory->CurrentUser();
    if (!user)
        return m_directory->refuse(QStringLiteral("Nobody is logged in to the directory"));
    // Users changing their own password must first give the old one if they have one. A user with
    // CanSaveUsers may set another's password without knowing the old one.
    const bool own = user->Reference == Reference;
    if (!own && !user->Rights.CanSaveUsers)
        return m_directory->refuse(QStringLiteral("You may not change the password of another user"));
    // No dialog can be answered in an unattended run, so the request is reported and treated as a
    // cancel, before the dialog exists.
    if (m_directory->IsUnattended()) {
        ui::ReportUnattended(QStringLiteral("ChangePassword"), QStringLiteral("Change Password"), LoginName,
                             QStringLiteral("Cancel"));
        return false;
    }
    // The password is saved through a fresh copy from the database. Saving this object instead
    // would also store whatever other edits it holds at that moment.
    const ContactPtr stored = m_directory->readContact(Reference);
    if (!stored)
        return m_directory->refuse(QStringLiteral("This contact could not be found in the directory"));
    frmChangePassword dialog(owner);
    dialog.setLoginName(LoginName);
    dialog.setAskOldPassword(own && stored->HasPassword());
    // Each failed check shows a message and continues, which opens the same dialog object again.
    // The loop ends with a save, whether it succeeds or not, or with a cancel.
    while (dialog.exec() == QDialog::Accepted) {
        if (own && stored->HasPassword()) {
            const ContactPtr checked = m_directory->CheckPassword(LoginName, dialog.OldPassword());
            if (!checked) {
                ui::MsgBox(QStringLiteral("The old password is not correct"), ui::vbExclamation);
                continue;
            }
        }
        if (dialog.NewPassword().isEmpty()) {
            ui::MsgBox(QStringLiteral("The new password cannot be empty"), ui::vbExclamation);
            continue;
        }
        if (dialog.NewPassword() != dialog.ConfirmPassword()) {
            ui::MsgBox(QStringLiteral("The new password and its confirmation are not the same"), ui::vbExclamation);
            continue;
        }
        // Nothing is stored yet: SaveContact checks the permission again, hashes the text and
        // writes it.
        stored->SetPassword(dialog.NewPassword());
        if (!m_directory->SaveContact(Reference, stored))
            return false;
        // The save updated the copy, so this object's own flag has to be raised by hand.
        m_hasPassword = true;
        return true;
    }
    return false;
}

// ---- history ------------------------------------------------------------------------------

int32_t clsHistory::addEntry(int32_t application, int32_t actionCode, const QString& action, const QString& notes,
                             int32_t success, bool systemEvent)
{
    jet::Database* db = m_directory->database();
    if (!db)
        return 0;
    const ContactPtr user = m_directory->CurrentUser();
    // System events, such as a program start, are recorded even when nobody is logged in and then
    // carry an empty login. Any other entry needs a user.
    if (!user && !systemEvent)
        return 0;
    // A failed write gives 0 instead of raising, so the action being recorded goes on without its
    // entry.
    try {
        db->Execute(QStringLiteral("INSERT INTO History (Application, ActionCode, Action, Notes, Success, "
                                   "CurrentUserLogin, ComputerName, WindowsLogin, SystemEvent, Time) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {application, actionCode, action, notes, success, user ? user->LoginName : QString(),
                     ComputerName(), RunningAccount(), systemEvent ? 1 : 0, timeText(QDateTime::currentDateTime())});
        // The row id belongs to the connection's latest insert, so no other insert may come
        // between the two statements. Because EntryNumber is the integer primary key, the row id
        // is the entry's number.
        jet::Statement last = db->Prepare(QStringLiteral("SELECT last_insert_rowid()"));
        return last.Step() ? static_cast<int32_t>(last.ColumnInt64(0)) : 0;
    } catch (const vbrt::VbError&) {
        return 0;
    }
}

int32_t clsHistory::AddEntry(int32_t application, int32_t actionCode, const QString& action, const QString& notes,
                             int32_t success, int32_t)
{
    // Entries from callers are marked as not being system events. They therefore need a logged-in
    // user, and their action codes appear in GetActions.
    return addEntry(application, actionCode, action, notes, success, false);
}

// Writes the entries in one transaction and returns either their full number or 0. Login,
// computer, account and time are filled in here; what the given entries hold in those fields is
// ignored.
int32_t clsHistory::AddEntries(const QVector<HistoryEntry>& entries)
{
    jet::Database* db = m_directory->database();
    if (!db || entries.isEmpty())
        return 0;
    const ContactPtr user = m_directory->CurrentUser();
    if (!user)
        return 0;
    try {
        jet::Transaction transaction(*db);
        jet::Statement insert = db->Prepare(QStringLiteral(
            "INSERT INTO History (Application, ActionCode, Action, Notes, Success, CurrentUserLogin, ComputerName, "
            "WindowsLogin, SystemEvent, Time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"));
        // Read once before the loop, so the whole batch carries the same time. Search still
        // returns the batch in its given order, since it sorts equal times by EntryNumber.
        const QString computer = ComputerName();
        const QString account = RunningAccount();
        const QString time = timeText(QDateTime::currentDateTime());
        for (const HistoryEntry& e : entries) {
            // One prepared statement serves all entries. SQLite takes new bindings on a statement
            // that has run only after a reset, so this has to come before the binds.
            insert.Reset();
            insert.Bind(1, e.Application).Bind(2, e.ActionCode).Bind(3, e.Action).Bind(4, e.Notes).Bind(5, e.Success);
            insert.Bind(6, user->LoginName).Bind(7, computer).Bind(8, account).Bind(9, time);
            insert.Execute();
        }
        transaction.Commit();
        return static_cast<int32_t>(entries.size());
    } catch (const vbrt::VbError&) {
        return 0;
    }
}

void clsHistory::ApplicationStarted(int32_t application, QObject*)
{
    // Marked as a system event with code 0, so it is recorded before any login and stays out of
    // the list that GetActions builds.
    addEntry(application, 0, QStringLiteral("Application Started"), ComputerName(), 1, true);
}

void clsHistory::ApplicationClosed(int32_t application, QObject*)
{
    // As with the start entry, no user is needed, so a program can still record its end after a
    // logout.
    addEntry(application, 0, QStringLiteral("Application Closed"), ComputerName(), 1, true);
}

bool clsHistory::Search(const DateTimePair& start, const DateTimePair& end, QVector<HistoryEntry>& entries,
                        int32_t application)
{
    // Cleared first, so a refused search does not leave the caller with results of an earlier one.
    entries.clear();
    jet::Database* db = m_directory->database();
    if (!db)
        return false;
    const ContactPtr user = m_directory->CurrentUser();
    if (!user)
        return m_directory->refuse(QStringLiteral("Nobody is logged in to the directory"));
    // The right is read from the database and not from the session's user, so a right withdrawn
    // since login counts at once.
    const ContactPtr fresh = m_directory->readContact(user->Reference);
    if (!fresh || !fresh->Rights.CanViewHistory)
        return m_directory->refuse(QStringLiteral("You do not have the right to view the directory history"));
    // Without a time, the end is moved to the last millisecond of its day: 5 March 00:00 plus one
    // day less 1 ms is 5 March 23:59:59.999. Without this step, a search from 5 March to 5 March
    // would find only entries made at midnight.
    QDateTime to = end.ToDateTime();
    if (!end.Time.isValid())
        to = to.addDays(1).addMSecs(-1); // a date alone: the whole day
    // Both bounds are included. The application is bound twice, because 0 switches the filter off
    // and any other value must match the column.
    jet::Statement statement = db->Prepare(QStringLiteral(
        "SELECT EntryNumber, Application, ActionCode, Action, Notes, Success, CurrentUserLogin, ComputerName, "
        "WindowsLogin, SystemEvent, Time FROM History WHERE Time >= ? AND Time <= ? AND (? = 0 OR Application = ?) "
        "ORDER BY Time, EntryNumber"));
    // The bounds go through timeText like the stored times, which makes the comparison of texts a
    // comparison of times.
    statement.Bind(1, timeText(start.ToDateTime())).Bind(2, timeText(to)).Bind(3, application).Bind(4, application);
    while (statement.Step()) {
        HistoryEntry entry;
        entry.EntryNumber = static_cast<int32_t>(statement.ColumnInt64(0));
        entry.Application = static_cast<int32_t>(statement.ColumnInt64(1));
        entry.ActionCode = static_cast<int32_t>(statement.ColumnInt64(2));
        entry.Action = statement.ColumnText(3);
        entry.Notes = statement.ColumnText(4);
        entry.Success = static_cast<int32_t>(statement.ColumnInt64(5));
        entry.CurrentUserLogin = statement.ColumnText(6);
        entry.ComputerName = statement.ColumnText(7);
        entry.WindowsLogin = statement.ColumnText(8);
        entry.SystemEvent = statement.ColumnInt64(9) != 0;
        entry.Time = DateTimePair(QDateTime::fromString(statement.ColumnText(10), Qt::ISODateWithMs));
        entries.append(entry);
    }
    // Finding no entries is still a success; false is kept for a closed database or a refusal.
    return true;
}

std::optional<ActionList> clsHistory::GetActions(int32_t application) const
{
    jet::Database* db = m_directory->database();
    if (!db)
        return std::nullopt;
    // One row comes back per code. If a code was logged with different texts, MIN picks the first
    // in sort order: "Print" and "Preview" under one code give "Preview". With application 0,
    // equal codes of different applications fall together in the same way.
    jet::Statement statement = db->Prepare(QStringLiteral(
        "SELECT ActionCode, MIN(Action) FROM History WHERE SystemEvent = 0 AND (? = 0 OR Application = ?) "
        "GROUP BY ActionCode ORDER BY ActionCode"));
    statement.Bind(1, application).Bind(2, application);
    QVector<ActionList::Action> actions;
    while (statement.Step())
        actions.append({static_cast<int32_t>(statement.ColumnInt64(0)), statement.ColumnText(1)});
    // No recorded action gives the same answer as a closed database, so a caller receives a list
    // only when it has something in it.
    if (actions.isEmpty())
        return std::nullopt;
    return ActionList(actions);
}

// ---- the directory ------------------------------------------------------------------------

clsVTDirectoryLocal::clsVTDirectoryLocal(QObject* parent) : QObject(parent), m_history(this)
{
}

clsVTDirectoryLocal::~clsVTDirectoryLocal()
{
    CloseDirectoryDatabase();
}

bool clsVTDirectoryLocal::IsUnattended() const
{
    // Either the flag on this object or the program-wide one is enough.
    return Unattended || ui::Unattended();
}

QString clsVTDirectoryLocal::DatabaseFolder()
{
    // The environment variable overrides the location for the database and the Files folder alike.
    // cleanPath drops a trailing slash, so "/srv/dir/" leads to "/srv/dir/Directory.mdb" without a
    // doubled separator.
    const QString folder = qEnvironmentVariable("SONAVEL_DIRECTORY_DIR");
    if (!folder.isEmpty())
        return QDir::cleanPath(folder);
    // Without the variable, the directory lies in the same folder as the registry file of the
    // machine part.
    return QFileInfo(registry::PartFile(registry::Part::Machine)).absolutePath();
}

QString clsVTDirectoryLocal::FilesFolder()
{
    return DatabaseFolder() + QStringLiteral("/Files");
}

QString clsVTDirectoryLocal::DatabasePath()
{
    // The extension says nothing about the format: OpenDefault accepts the file only if it is an
    // SQLite database.
    return DatabaseFolder() + QStringLiteral("/Directory.mdb");
}

// Returning false lets a check store its reason and leave in one statement. It is const so that
// const checks such as mayWrite can use it. Successful calls here do not clear the text, so it has
// a meaning only right after a failure.
bool clsVTDirectoryLocal::refuse(const QString& text) const
{
    m_lastError = text;
    return false;
}

bool clsVTDirectoryLocal::IsOpen() const
{
    return m_db && m_db->IsOpen();
}

void clsVTDirectoryLocal::createSchema(bool firstUse)
{
    // Tables and first user are committed together, so no other program finds a finished schema
    // with nobody in it who could log in.
    jet::Transaction transaction(*m_db);
    // Must be asked before the CREATE statements, as afterwards the table exists in every case.
    const bool hasContacts = m_db->TableExists(QStringLiteral("Contacts"));
    // IF NOT EXISTS lets this run at every opening. It leaves a present table as it is, so a
    // column added to the text here would not reach files that already exist.
    m_db->Execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS Contacts (Reference INTEGER PRIMARY KEY AUTOINCREMENT, FullName TEXT, "
        "JobTitle TEXT, Company TEXT, Address TEXT, Phone1 TEXT, Phone2 TEXT, Fax TEXT, Mobile TEXT, EMail1 TEXT, "
        "EMail2 TEXT, EMail3 TEXT, WebSite1 TEXT, WebSite2 TEXT, LoginName TEXT, Category INTEGER, Owner INTEGER, "
        "LinkedAccount TEXT, PasswordHash TEXT, CanSaveContacts INTEGER, CanSaveUsers INTEGER, "
        "CanSavePersonalContacts INTEGER, CanViewHistory INTEGER, CanEditContacts INTEGER)"));
    m_db->Execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS ProgramRights (Contact INTEGER, Application INTEGER, CanUse INTEGER, "
        "CanAdminister INTEGER, CanSchedule INTEGER, PRIMARY KEY (Contact, Application))"));
    m_db->Execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS Settings (Contact INTEGER, Key TEXT, Value TEXT, PRIMARY KEY (Contact, Key))"));
    m_db->Execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS History (EntryNumber INTEGER PRIMARY KEY AUTOINCREMENT, Application INTEGER, "
        "ActionCode INTEGER, Action TEXT, Notes TEXT, Success INTEGER, CurrentUserLogin TEXT, ComputerName TEXT, "
        "WindowsLogin TEXT, SystemEvent INTEGER, Time TEXT)"));
    m_db->Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS HistoryTime ON History (Time)"));
    m_db->Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS Categories (Number INTEGER PRIMARY KEY, Name TEXT)"));
    // Both conditions matter: a file that this call did not make but which lacks the table gets an
    // empty table, and the account opening it gains no rights.
    if (!hasContacts && firstUse) {
        // The account that creates the directory becomes its first user, with every right.
        const QString account = RunningAccount();
        QString fullName = account;
        // The full name is the part of the account's comment field before the first comma: "Front
        // Desk,Room 4" gives "Front Desk". When that part is blank, the account name stays.
        if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_gecos && *entry->pw_gecos) {
            const QString gecos = QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
            if (!gecos.isEmpty())
                fullName = gecos;
        }
        // The first user has no password. Since LinkedAccount is set to the running account,
        // logsInAsRunningAccount lets it in without one.
        m_db->Execute(QStringLiteral("INSERT INTO Contacts (FullName, LoginName, Category, Owner, LinkedAccount, "
                                     "PasswordHash, CanSaveContacts, CanSaveUsers, CanSavePersonalContacts, "
                                     "CanViewHistory, CanEditContacts) VALUES (?, ?, 0, 0, ?, NULL, 1, 1, 1, 1, 1)"),
                      {fullName, account, account});
        jet::Statement last = m_db->Prepare(QStringLiteral("SELECT last_insert_rowid()"));
        // The new contact's number is the key for its rows in ProgramRights, one for each
        // application listed above, with all three rights on.
        const qint64 reference = last.Step() ? last.ColumnInt64(0) : 0;
        for (int32_t application : kApplications)
            m_db->Execute(QStringLiteral("INSERT INTO ProgramRights VALUES (?, ?, 1, 1, 1)"), {reference, application});
    }
    transaction.Commit();
}

void clsVTDirectoryLocal::OpenDefault(bool create, bool& failed)
{
    // Set at the start so that each early return and each error reports failure; only the end of
    // the successful path clears it.
    failed = true;
    // Reopening also ends the current login, so the user has to log in again afterwards.
    CloseDirectoryDatabase();
    const QString path = DatabasePath();
    try {
        // Stays false unless this call itself makes the file. createSchema adds a first user on no
        // other ground.
        bool made = false;
        if (!QFileInfo::exists(path)) {
            if (!create)
                return void(refuse(QStringLiteral("The directory database does not exist: ") + path));
            QDir().mkpath(DatabaseFolder());
            // Another program may create the file between the test for it and this call. That
            // error is swallowed and the file is opened below; if creation failed for a different
            // reason, the opening raises and the outer handler reports it.
            try {
                m_db = jet::CreateDatabase(path);
                made = true;
                // Every user of the program shares the file; the program enforces the rights.
                ::chmod(QFile::encodeName(path).constData(), 0660);
            } catch (const vbrt::VbError&) {
                m_db.reset(); // another program made it first: open theirs
            }
        }
        // Still null when the file existed already or when creating it failed.
        if (!m_db)
            m_db = jet::OpenDatabase(path);
        // Saves, settings and history all need to write, and the SQL in this code is written for
        // SQLite, so another kind of file or a read-only one is refused at opening.
        if (m_db->ReadOnly() || m_db->Kind() != jet::DatabaseKind::SQLite) {
            m_db.reset();
            return void(refuse(QStringLiteral("The directory database cannot be written: ") + path));
        }
        createSchema(made);
        failed = false;
    } catch (const vbrt::VbError& error) {
        m_db.reset();
        refuse(QStringLiteral("The directory database could not be opened: ") + QString::fromUtf8(error.what()));
    }
}

void clsVTDirectoryLocal::CloseDirectoryDatabase()
{
    // Ends the login without a history entry; a caller who wants one calls Logout before closing.
    m_current.reset();
    if (m_db) {
        m_db->Close();
        m_db.reset();
    }
}

ContactPtr clsVTDirectoryLocal::readContact(int32_t reference) const
{
    // Number 0 stands for a contact that was not stored yet, so it is answered without a query.
    if (!IsOpen() || reference == 0)
        return nullptr;
    jet::Statement statement = m_db->Prepare(
        QStringLiteral("SELECT %1 FROM Contacts WHERE Reference = ?").arg(QLatin1String(kContactColumns)));
    statement.Bind(1, reference);
    if (!statement.Step())
        return nullptr;
    auto contact = std::make_shared<Contact>();
    // A contact read through a const directory still needs a pointer it can save and check
    // passwords through, hence the cast.
    contact->m_directory = const_cast<clsVTDirectoryLocal*>(this);
    // The index runs on through all reads below, so their order must follow kContactColumns
    // exactly; the list of text fields covers FullName to LoginName.
    int c = 0;
    contact->Reference = static_cast<int32_t>(statement.ColumnInt64(c++));
    for (QString* text :
         {&contact->FullName, &contact->JobTitle, &contact->Company, &contact->Address, &contact->Phone1,
          &contact->Phone2, &contact->Fax, &contact->Mobile, &contact->EMail1, &contact->EMail2, &contact->EMail3,
          &contact->WebSite1, &contact->WebSite2, &contact->LoginName})
        *text = statement.ColumnText(c++);
    contact->Category = static_cast<int16_t>(statement.ColumnInt64(c++));
    contact->Owner = static_cast<int32_t>(statement.ColumnInt64(c++));
    contact->LinkedAccount = statement.ColumnText(c++);
    // Only the fact that a hash exists is kept. Code that needs the hash itself, such as
    // CheckPassword, reads it separately.
    contact->m_hasPassword = !statement.ColumnText(c++).isEmpty();
    contact->Rights.CanSaveContacts = statement.ColumnInt64(c++) != 0;
    contact->Rights.CanSaveUsers = statement.ColumnInt64(c++) != 0;
    contact->Rights.CanSavePersonalContacts = statement.ColumnInt64(c++) != 0;
    contact->Rights.CanViewHistory = statement.ColumnInt64(c++) != 0;
    contact->DirectoryRights.CanEditContacts = statement.ColumnInt64(c++) != 0;
    // Loads the rights for m_application alone, so that member must be set before contacts are
    // read for a program. Without a row, the contact keeps the values a new Contact starts with.
    jet::Statement rights = m_db->Prepare(QStringLiteral(
        "SELECT CanUse, CanAdminister, CanSchedule FROM ProgramRights WHERE Contact = ? AND Application = ?"));
    rights.Bind(1, reference).Bind(2, m_application);
    if (rights.Step()) {
        contact->ProgramRights.CanUse = rights.ColumnInt64(0) != 0;
        contact->ProgramRights.CanAdminister = rights.ColumnInt64(1) != 0;
        contact->ProgramRights.CanSchedule = rights.ColumnInt64(2) != 0;
    }
    // The snapshot is copied while m_asRead is still null, so it does not point to a further
    // snapshot. SaveContact compares against it to see what the editor changed.
    contact->m_asRead = std::make_shared<const Contact>(*contact);
    return contact;
}

ContactPtr clsVTDirectoryLocal::NewContact(int32_t)
{
    // Nothing is stored until SaveContact runs. There is no snapshot either, so that save writes
    // every field as given.
    auto contact = std::make_shared<Contact>();
    contact->m_directory = this;
    if (m_current)
        contact->Owner = 0;
    // Given a login name, a new user may use the program at once (once it has a password).
    contact->ProgramRights.CanUse = true;
    return contact;
}

ContactPtr clsVTDirectoryLocal::FindContactByLoginName(const QString& login) const
{
    if (!IsOpen() || login.trimmed().isEmpty())
        return nullptr;
    // Names are compared here and not in SQL, because SQLite's own case folding covers only ASCII
    // letters, while this comparison also matches "É" with "é". Contacts without a login name,
    // empty or null, are left out by the condition.
    jet::Statement statement =
        m_db->Prepare(QStringLiteral("SELECT Reference, LoginName FROM Contacts WHERE LoginName <> ''"));
    while (statement.Step())
        if (same(statement.ColumnText(1), login.trimmed()))
            return readContact(static_cast<int32_t>(statement.ColumnInt64(0)));
    return nullptr;
}

ContactPtr clsVTDirectoryLocal::FindContactByReference(int32_t reference) const
{
    return readContact(reference);
}

QVector<ContactPtr> clsVTDirectoryLocal::GetContacts() const
{
    QVector<ContactPtr> contacts;
    if (!IsOpen())
        return contacts;
    jet::Statement statement = m_db->Prepare(
        QStringLiteral("SELECT Reference FROM Contacts WHERE Owner = 0 OR Owner = ? ORDER BY FullName, Reference"));
    // With nobody logged in, -1 matches no owner, since contact numbers are positive, and only
    // shared contacts (owner 0) are listed. Personal contacts appear for their owner alone.
    statement.Bind(1, m_current ? m_current->Reference : -1);
    QVector<int32_t> references;
    while (statement.Step())
        references.append(static_cast<int32_t>(statement.ColumnInt64(0)));
    // A contact deleted between the two queries reads as null and is left out.
    for (int32_t reference : references)
        if (ContactPtr contact = readContact(reference))
            contacts.append(contact);
    return contacts;
}

bool clsVTDirectoryLocal::GetUsers(QVector<ContactPtr>& users) const
{
    users.clear();
    if (!IsOpen())
        return false;
    jet::Statement statement = m_db->Prepare(QStringLiteral(
        "SELECT Reference FROM Contacts WHERE LoginName IS NOT NULL AND LoginName <> '' ORDER BY Reference"));
    QVector<int32_t> references;
    while (statement.Step())
        references.append(static_cast<int32_t>(statement.ColumnInt64(0)));
    // A user deleted between the two queries leaves a null in the list, so whoever walks through
    // it must test each entry, as Login does.
    for (int32_t reference : references)
        users.append(readContact(reference));
    // False means either a closed directory or no users at all.
    return !users.isEmpty();
}

ContactPtr clsVTDirectoryLocal::CheckPassword(const QString& login, const QString& password) const
{
    // An unknown login and a wrong password both give null, so the login dialog cannot say which
    // of the two was wrong.
    ContactPtr contact = FindContactByLoginName(login);
    if (!contact)
        return nullptr;
    // The hash is fetched separately because a Contact carries only the fact that one exists.
    jet::Statement statement = m_db->Prepare(QStringLiteral("SELECT PasswordHash FROM Contacts WHERE Reference = ?"));
    statement.Bind(1, contact->Reference);
    if (!statement.Step() || !VerifyPassword(statement.ColumnText(0), password))
        return nullptr;
    return contact;
}

// Decides whether the logged-in user may turn the stored record into the changed one. For a new
// record, stored is just an empty Contact and isNew keeps its values out of the comparisons.
bool clsVTDirectoryLocal::mayWrite(const Contact& stored, const Contact& changed, bool isNew) const
{
    if (!m_current)
        return refuse(QStringLiteral("Nobody is logged in to the directory"));
    // The writer's own rights come fresh from the database, so a right taken away during the
    // session no longer helps.
    const ContactPtr me = readContact(m_current->Reference);
    if (!me)
        return refuse(QStringLiteral("The logged-in user could not be found in the directory"));
    const Rights& rights = me->Rights;
    // A record counts as a user if it was one or becomes one. Clearing a user's login name thus
    // still falls under the stricter rules for users, and so does giving one to a plain contact.
    const bool userRecord = changed.IsUser() || (!isNew && stored.IsUser());
    if (userRecord) {
        const bool own = !isNew && stored.Reference == me->Reference;
        // The login name is compared without regard to case, so users may change the case of their
        // own login name without CanSaveUsers. The linked account must match exactly.
        const bool accountChanged =
            isNew || !same(stored.LoginName, changed.LoginName) || stored.LinkedAccount != changed.LinkedAccount ||
            !(stored.Rights == changed.Rights) || !(stored.DirectoryRights == changed.DirectoryRights) ||
            !(stored.ProgramRights == changed.ProgramRights) || stored.Owner != changed.Owner;
        // Holds even with CanSaveUsers, for granting as well as for giving up: another user has to
        // make the change.
        if (own && !sameRights(stored, changed))
            return refuse(QStringLiteral("You cannot change your own rights"));
        if (!rights.CanSaveUsers) {
            // A user keeps their own details and password; their login and rights need CanSaveUsers.
            if (own && !accountChanged)
                return true;
            return refuse(QStringLiteral("You do not have the right to save users"));
        }
        // Refuses a change that would leave the current application without a user holding both
        // rights. Taking away the login name counts too, as keepsWayIn asks for a user: clearing
        // it on the only such user is refused.
        if (!isNew && keepsWayIn(stored) && !keepsWayIn(changed) && !anotherKeepsWayIn(stored.Reference))
            return refuse(QStringLiteral("The last user who may save users and administer the program keeps "
                                         "both rights"));
        return true;
    }
    // A shared contact (owner 0) needs CanSaveContacts and one's own personal contact needs
    // CanSavePersonalContacts. A contact owned by somebody else cannot be written with either
    // right.
    auto mayTouch = [&](int32_t owner) {
        if (owner == 0)
            return rights.CanSaveContacts;
        return owner == me->Reference && rights.CanSavePersonalContacts;
    };
    // Both the old and the new owner are tested. Turning a shared contact into a personal one,
    // owner 0 to owner 7, takes both rights and works only for user 7.
    if (!mayTouch(changed.Owner) || (!isNew && !mayTouch(stored.Owner)))
        return refuse(QStringLiteral("You do not have the right to save this contact"));
    return true;
}

bool clsVTDirectoryLocal::keepsWayIn(const Contact& contact)
{
    // The same condition is written as SQL in anotherKeepsWayIn; the two must be changed together.
    // CanAdminister refers to the current application.
    return contact.IsUser() && contact.Rights.CanSaveUsers && contact.ProgramRights.CanAdminister;
}

bool clsVTDirectoryLocal::anotherKeepsWayIn(int32_t reference) const
{
    // The join drops users who have no rights row for the application, and the contact in question
    // is left out of the count.
    jet::Statement statement = m_db->Prepare(QStringLiteral(
        "SELECT COUNT(*) FROM Contacts c JOIN ProgramRights p ON p.Contact = c.Reference AND p.Application = ? "
        "WHERE c.Reference <> ? AND TRIM(COALESCE(c.LoginName, '')) <> '' AND c.CanSaveUsers <> 0 "
        "AND p.CanAdminister <> 0"));
    statement.Bind(1, m_application).Bind(2, reference);
    return statement.Step() && statement.ColumnInt64(0) > 0;
}

namespace {

// The columns a contact's save writes, and its values for them in that order.
const QString kSavedColumns = QStringLiteral(
    "FullName, JobTitle, Company, Address, Phone1, Phone2, Fax, Mobile, EMail1, EMail2, EMail3, WebSite1, "
    "WebSite2, LoginName, Category, Owner, LinkedAccount, CanSaveContacts, CanSaveUsers, "
    "CanSavePersonalContacts, CanViewHistory, CanEditContacts");
// SaveContact matches these values by position with kSavedColumns, the question marks of its
// INSERT and the SET list of its UPDATE, so a new field has to go to the same place in all four.
// Rights become 1 or 0, as the table stores them. The password hash is missing because it is
// written by a statement of its own.
QVariantList savedValues(const Contact& c)
{
    return QVariantList{c.FullName,
                        c.JobTitle,
                        c.Company,
                        c.Address,
                        c.Phone1,
                        c.Phone2,
                        c.Fax,
                        c.Mobile,
                        c.EMail1,
                        c.EMail2,
                        c.EMail3,
                        c.WebSite1,
                        c.WebSite2,
                        c.LoginName,
                        c.Category,
                        c.Owner,
                        c.LinkedAccount,
                        c.Rights.CanSaveContacts ? 1 : 0,
                        c.Rights.CanSaveUsers ? 1 : 0,
                        c.Rights.CanSavePersonalContacts ? 1 : 0,
                        c.Rights.CanViewHistory ? 1 : 0,
                        c.DirectoryRights.CanEditContacts ? 1 : 0};
}

} // namespace

bool clsVTDirectoryLocal::SaveContact(int32_t reference, const ContactPtr& contact, bool saveRights, bool)
{
    if (!IsOpen() || !contact)
        return refuse(QStringLiteral("The directory is not open"));
    // A reference of 0 falls back to the contact's own number; if that is 0 as well, the contact
    // is inserted as new.
    if (reference == 0)
        reference = contact->Reference;
    const bool isNew = reference == 0;
    const ContactPtr stored = isNew ? nullptr : readContact(reference);
    if (!isNew && !stored)
        return refuse(QStringLiteral("This contact could not be found in the directory"));
    // Checks and adjustments work on a copy, so a refused save leaves the caller's contact as it
    // was.
    Contact changed = *contact;
    // Rights the caller did not mean to save are replaced by the stored ones, so they also pass
    // mayWrite as unchanged. A new contact has nothing stored and keeps the rights it came with.
    if (!saveRights && stored) {
        changed.Rights = stored->Rights;
        changed.DirectoryRights = stored->DirectoryRights;
        changed.ProgramRights = stored->ProgramRights;
    }
    if (!changed.LoginName.isEmpty()) {
        if (const QString problem = LoginNameProblem(changed.LoginName); !problem.isEmpty())
            return refuse(problem);
    }
    // Trimmed only after the check above. A name of blanks is thus refused there instead of
    // quietly becoming empty, which would save the record as a plain contact.
    changed.LoginName = changed.LoginName.trimmed();
    if (!mayWrite(stored ? *stored : Contact(), changed, isNew))
        return false;
    if (changed.FullName.trimmed().isEmpty())
        return refuse(QStringLiteral("A contact needs a name"));
    if (changed.IsUser()) {
        // Finding the record itself is no conflict; without the comparison of numbers, no existing
        // user could be saved again.
        if (const ContactPtr other = FindContactByLoginName(changed.LoginName); other && other->Reference != reference)
            return refuse(QStringLiteral("The login name is already in use"));
    }
    QString hash;
    // Hashing is slow by design and is done before the transaction begins, so the transaction is
    // not held open for it.
    if (contact->m_passwordChanged) {
        if (contact->m_newPassword.isEmpty())
            return refuse(QStringLiteral("The new password cannot be empty"));
        hash = HashPassword(contact->m_newPassword);
        if (hash.isEmpty())
            return refuse(QStringLiteral("The password could not be hashed"));
    }
    try {
        jet::Transaction transaction(*m_db);
        const QString columns = kSavedColumns;
        QVariantList values = savedValues(changed);
        // Only what the user changed since reading the contact is written; a change another user
        // stored since to one of those fields refuses the save.
        if (stored && contact->m_asRead) {
            // Three versions meet here: read is what the editor started from, now is what the
            // database holds, and values is what the editor wants. Say a phone was read as "1" and
            // is now "2": if the editor left it at "1", "2" is kept; if the editor made it "3",
            // the save is refused.
            const QVariantList read = savedValues(*contact->m_asRead);
            const QVariantList now = savedValues(*stored);
            // The split depends on kSavedColumns having exactly a comma and one space between
            // names; otherwise names and values would no longer line up.
            const QStringList names = columns.split(QStringLiteral(", "));
            std::vector<jet::EditedField> edited;
            for (int i = 0; i < values.size(); ++i) {
                if (jet::SameStoredValue(values[i], read[i]))
                    values[i] = now[i];
                else
                    edited.push_back({names[i], read[i], values[i]});
            }
            // The callback finds a field's stored value by the position of its name in the column
            // list.
            const auto other = jet::FirstChangedSinceRead(
                edited, [&](const QString& name) { return now.value(int(names.indexOf(name))); });
            if (other)
                return refuse(jet::ChangedSinceReadText(QStringLiteral("contact"), *other));
        }
        if (isNew) {
            m_db->Execute(
                QStringLiteral("INSERT INTO Contacts (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?)")
                    .arg(columns),
                values);
            jet::Statement last = m_db->Prepare(QStringLiteral("SELECT last_insert_rowid()"));
            // The new number is needed from here on as the key for the password and the program
            // rights.
            reference = last.Step() ? static_cast<int32_t>(last.ColumnInt64(0)) : 0;
        } else {
            QVariantList withKey = values;
            withKey.append(reference);
            m_db->Execute(QStringLiteral("UPDATE Contacts SET FullName = ?, JobTitle = ?, Company = ?, Address = ?, "
                                         "Phone1 = ?, Phone2 = ?, Fax = ?, Mobile = ?, EMail1 = ?, EMail2 = ?, "
                                         "EMail3 = ?, WebSite1 = ?, WebSite2 = ?, LoginName = ?, Category = ?, "
                                         "Owner = ?, LinkedAccount = ?, CanSaveContacts = ?, CanSaveUsers = ?, "
                                         "CanSavePersonalContacts = ?, CanViewHistory = ?, CanEditContacts = ? "
                                         "WHERE Reference = ?"),
                          withKey);
        }
        // Without a new password the hash is left alone, so an ordinary save keeps the old one.
        if (!hash.isEmpty())
            m_db->Execute(QStringLiteral("UPDATE Contacts SET PasswordHash = ? WHERE Reference = ?"),
                          {hash, reference});
        // Replaces the row for the current application only; the contact's rights in other
        // applications stay as they are.
        m_db->Execute(QStringLiteral("INSERT OR REPLACE INTO ProgramRights VALUES (?, ?, ?, ?, ?)"),
                      {reference, m_application, changed.ProgramRights.CanUse ? 1 : 0,
                       changed.ProgramRights.CanAdminister ? 1 : 0, changed.ProgramRights.CanSchedule ? 1 : 0});
        // The history notes who changed whose rights, and who set whose password (never the password).
        const Contact before = stored ? *stored : Contact();
        if ((changed.IsUser() || before.IsUser()) && !sameRights(before, changed))
            m_history.addEntry(appDirectory, dhaRightsChanged, QStringLiteral("User Rights Changed"),
                               changed.LoginName + QStringLiteral(": ") + rightsChanges(before, changed), 1, false);
        // These entries go through the same connection inside the open transaction, so they are
        // undone with it if the check below fails.
        if (!hash.isEmpty())
            m_history.addEntry(appDirectory, dhaPasswordSet, QStringLiteral("User Password Set"),
                               changed.LoginName.isEmpty() ? changed.FullName : changed.LoginName, 1, false);
        // Nobody may take away the last right to administer users.
        jet::Statement admins =
            m_db->Prepare(QStringLiteral("SELECT COUNT(*) FROM Contacts WHERE CanSaveUsers <> 0 AND LoginName <> ''"));
        // Counted after the writes, so the test sees the state this save would leave behind. It
        // looks at CanSaveUsers alone, whatever the application, and so adds to the rule in
        // mayWrite.
        if (!admins.Step() || admins.ColumnInt64(0) == 0) {
            transaction.Rollback();
            return refuse(QStringLiteral("The directory must keep at least one user who may save users"));
        }
        transaction.Commit();
    } catch (const vbrt::VbError& error) {
        return refuse(QString::fromUtf8(error.what()));
    }
    // The caller's object is changed only once the commit has succeeded.
    contact->Reference = reference;
    // If the flag stayed set, the next save of this object would hash and write the same password
    // again.
    if (contact->m_passwordChanged) {
        contact->m_newPassword.fill(QLatin1Char('\0'));
        contact->m_newPassword.clear();
        contact->m_passwordChanged = false;
        contact->m_hasPassword = true;
    }
    contact->m_directory = this;
    // Its next save goes on from the contact as this editor saved it.
    auto saved = std::make_shared<Contact>(*contact);
    // Dropping the older snapshot keeps each save from adding another link to a growing chain of
    // contacts.
    saved->m_asRead.reset();
    contact->m_asRead = saved;
    // Users who save their own record would otherwise go on with the old values in the session
    // until the next login.
    if (m_current && m_current->Reference == reference)
        m_current = readContact(reference);
    return true;
}

bool clsVTDirectoryLocal::DeleteContact(int32_t reference)
{
    if (!IsOpen())
        return refuse(QStringLiteral("The directory is not open"));
    const ContactPtr stored = readContact(reference);
    if (!stored)
        return refuse(QStringLiteral("This contact could not be found in the directory"));
    if (m_current && m_current->Reference == reference)
        return refuse(QStringLiteral("You cannot delete yourself"));
    // Users are checked here and not by mayWrite, because passing the same record as old and new
    // would never trip its last-user rule: the "changed" record still holds both rights.
    if (stored->IsUser()) {
        if (!m_current)
            return refuse(QStringLiteral("Nobody is logged in to the directory"));
        const ContactPtr me = readContact(m_current->Reference);
        if (!me || !me->Rights.CanSaveUsers)
            return refuse(QStringLiteral("You do not have the right to save users"));
        if (keepsWayIn(*stored) && !anotherKeepsWayIn(reference))
            return refuse(QStringLiteral("The last user who may save users and administer the program cannot be "
                                         "deleted"));
    } else if (!mayWrite(*stored, *stored, false)) {
        return false;
    }
    try {
        // The steps belong together: the tables declare no foreign keys, so rights and settings
        // left behind would have no contact. History rows stay, as they hold the login name as
        // text and not the contact's number.
        jet::Transaction transaction(*m_db);
        m_db->Execute(QStringLiteral("DELETE FROM Contacts WHERE Reference = ?"), {reference});
        m_db->Execute(QStringLiteral("DELETE FROM ProgramRights WHERE Contact = ?"), {reference});
        m_db->Execute(QStringLiteral("DELETE FROM Settings WHERE Contact = ?"), {reference});
        // Personal contacts of a removed user become shared, so that they are not lost.
        m_db->Execute(QStringLiteral("UPDATE Contacts SET Owner = 0 WHERE Owner = ?"), {reference});
        transaction.Commit();
    } catch (const vbrt::VbError& error) {
        return refuse(QString::fromUtf8(error.what()));
    }
    return true;
}

Categories clsVTDirectoryLocal::GetCategories() const
{
    // A closed directory gives an empty list, not an error.
    QVector<Category> items;
    if (IsOpen()) {
        jet::Statement statement = m_db->Prepare(QStringLiteral("SELECT Number, Name FROM Categories ORDER BY Number"));
        while (statement.Step())
            items.append({static_cast<int16_t>(statement.ColumnInt64(0)), statement.ColumnText(1)});
    }
    return Categories(items);
}

bool clsVTDirectoryLocal::SaveCategory(int16_t number, const QString& name)
{
    // Numbers start at 1, and the same refusal answers for a closed directory.
    if (!IsOpen() || number <= 0)
        return refuse(QStringLiteral("A category needs a number above 0"));
    const ContactPtr me = m_current ? readContact(m_current->Reference) : nullptr;
    if (!me || !me->Rights.CanSaveContacts)
        return refuse(QStringLiteral("You do not have the right to save this contact"));
    // Saving under a number already in use renames that category; contacts refer to it by number,
    // so they follow.
    m_db->Execute(QStringLiteral("INSERT OR REPLACE INTO Categories VALUES (?, ?)"), {number, name});
    return true;
}

// ---- login --------------------------------------------------------------------------------

bool clsVTDirectoryLocal::completeLogin(const ContactPtr& contact)
{
    // The contact is read again, so one that was deleted or lost its login name since the caller
    // got it is refused. The reread also loads its rights for the current application.
    const ContactPtr fresh = contact ? readContact(contact->Reference) : nullptr;
    if (!fresh || !fresh->IsUser())
        return refuse(QStringLiteral("This contact could not be found in the directory"));
    bool cancel = false;
    // A listener refuses the login by setting the flag through the pointer. It must be connected
    // directly, since a queued call would run after the flag has been tested.
    Q_EMIT ContactLoginRequest(fresh, &cancel);
    if (cancel)
        return refuse(QStringLiteral("The login was refused"));
    // Set before the entry and the second signal, so that both find the new user already logged
    // in.
    m_current = fresh;
    m_history.addEntry(appDirectory, dhaLogin, QStringLiteral("Login"), fresh->LoginName, 1, true);
    Q_EMIT ContactLogin();
    return true;
}

namespace {

// Whether the user logs in as the running account without a password: the account it is linked
// to, or, for a user linked to none, the account whose name is its login name (ignoring case, as
// login names are unique).
bool logsInAsRunningAccount(const Contact& user, const QString& running)
{
    if (!user.IsUser())
        return false;
    // A link overrides the name: a user "desk" linked to account "kiosk" is not let in when "desk"
    // is running. The link must match exactly, while the login name is compared without case.
    return user.LinkedAccount.isEmpty() ? same(user.LoginName, running) : user.LinkedAccount == running;
}

// Asks for a login name and password until a user is checked or the dialog is cancelled.
ContactPtr askLogin(clsVTDirectoryLocal& directory, const QString& presetLogin, const QString& productName)
{
    if (directory.IsUnattended()) {
        // The reason goes to the error stream first, so that whoever reads the output of the run
        // learns why it ended at the login dialog.
        const QByteArray line =
            QStringLiteral("The login to the directory needs a password, which an unattended run cannot give.\n")
                .toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        ui::EndUnattendedRun(QStringLiteral("the login dialog"));
    }
    frmLogin dialog;
    dialog.setProductName(productName);
    dialog.setLoginName(presetLogin);
    const QString running = RunningAccount();
    while (dialog.exec() == QDialog::Accepted) {
        ContactPtr contact;
        // The typed name is looked up before the password is checked, because a user who belongs
        // to the running account needs none; what was typed as password is then not looked at.
        const ContactPtr named = directory.FindContactByLoginName(dialog.LoginName());
        if (named && logsInAsRunningAccount(*named, running))
            contact = named; // the running account's own user: no password
        else
            contact = directory.CheckPassword(dialog.LoginName(), dialog.Password());
        // Cleared after each attempt, so the dialog comes back with an empty password field.
        dialog.clearPassword();
        if (contact)
            return contact;
        ui::MsgBox(QStringLiteral("The login name or password is not correct"), ui::vbExclamation);
    }
    return nullptr;
}

} // namespace

// Returns 0 when a user is logged in, 1 when the login was refused or cancelled and 2 when the
// directory is not open.
int32_t clsVTDirectoryLocal::Login(int32_t application, const QString& productName, bool autoLogin, int32_t)
{
    if (!IsOpen())
        return 2;
    // Has to come before the users are read, because readContact loads the program rights for this
    // application.
    if (application != 0)
        m_application = application;
    if (autoLogin) {
        // The list is walked twice: the first round considers only users with a linked account,
        // the second only those without. The first match decides: if completeLogin refuses that
        // user, the result is 1 and no dialog follows.
        const QString running = RunningAccount();
        QVector<ContactPtr> users;
        GetUsers(users);
        // A user linked to the account comes before one that only bears its name.
        for (const bool linked : {true, false})
            for (const ContactPtr& user : users)
                if (user && user->LinkedAccount.isEmpty() != linked && logsInAsRunningAccount(*user, running))
                    return completeLogin(user) ? 0 : 1;
    }
    const ContactPtr contact = askLogin(*this, QString(), productName);
    // The comma stores the reason and then yields 1 as the result.
    if (!contact)
        return refuse(QStringLiteral("The login was cancelled")), 1;
    return completeLogin(contact) ? 0 : 1;
}

// Logs in a user the caller has already chosen, with the same result codes as Login.
int32_t clsVTDirectoryLocal::LoginContact(const ContactPtr& contact, int32_t code, const QString& productName)
{
    if (!IsOpen())
        return 2;
    // A code of 0 or that of the directory itself keeps the application set earlier, and with it
    // the program rights that readContact loads.
    if (code != 0 && code != appDirectory)
        m_application = code;
    const ContactPtr fresh = contact ? readContact(contact->Reference) : nullptr;
    if (!fresh || !fresh->IsUser())
        return refuse(QStringLiteral("This contact could not be found in the directory")), 1;
    if (logsInAsRunningAccount(*fresh, RunningAccount()))
        return completeLogin(fresh) ? 0 : 1;
    // Any other user proves who they are with the password.
    const ContactPtr checked = askLogin(*this, fresh->LoginName, productName);
    if (!checked)
        return refuse(QStringLiteral("The login was cancelled")), 1;
    return completeLogin(checked) ? 0 : 1;
}

void clsVTDirectoryLocal::Logout()
{
    // Written before the user is dropped, as the entry takes its login name from the current user.
    // Calling this with nobody logged in records nothing.
    if (m_current)
        m_history.addEntry(appDirectory, dhaLogout, QStringLiteral("Logout"), m_current->LoginName, 1, true);
    m_current.reset();
}

void clsVTDirectoryLocal::ShowSettings(QWidget* owner)
{
    // In an unattended run the database path is reported in place of the dialog, which would
    // otherwise wait for an answer.
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("Dialog"), QStringLiteral("Directory Settings"), DatabasePath(),
                             QStringLiteral("Close"));
        return;
    }
    frmDirectorySettings dialog(this, owner);
    dialog.exec();
}

} // namespace VTDirectory
