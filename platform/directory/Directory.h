#pragma once
// The directory service: users and contacts, their rights, per-user settings and the shared
// activity history, kept in one SQLite database per machine, "Directory.mdb".
//
// Where it lives: the directory's DatabaseFolder is $SONAVEL_DIRECTORY_DIR when set, otherwise
// the folder of the registry's machine part. Every user of the program writes that folder; the
// rights below are enforced by this layer at each operation, not by the file system.
//
// Accounts: there is no built-in account and no built-in password. When the database is first
// created, the operating-system account creating it becomes its first user, linked to that
// account and holding every right. Passwords are stored only as Argon2id hashes.
//
// Logging in: a user linked to the operating-system account running the program logs in without
// a password; any other user gives the password in the login dialog. In unattended mode a login
// that needs the dialog ends the run (ui::EndUnattendedRun).

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>
#include <optional>

class QComboBox;
class QWidget;

namespace jet {
class Database;
}

namespace VTDirectory {

class clsVTDirectoryLocal;
class uContact;

// The application codes of the history and of program rights.
enum DirectoryApplication : int32_t {
    appDirectory = 1,
    appWendral = 2,
    appBelvora3 = 4,
    appDrustane4 = 8,
    appTarvik3 = 16,
    appSonavel = 64,
};

// What a user may do in one program.
struct ProgramRights {
    bool CanUse = false;
    bool CanAdminister = false;
    bool CanSchedule = false;
    friend bool operator==(const ProgramRights&, const ProgramRights&) = default;
};

// What a user may do in the directory's menus of a program.
struct DirectoryRights {
    bool CanEditContacts = false;
    friend bool operator==(const DirectoryRights&, const DirectoryRights&) = default;
};

// What a user may do to the directory's own records.
struct Rights {
    bool CanSaveContacts = false;         // shared contacts
    bool CanSaveUsers = false;            // users: their login, link, password and rights
    bool CanSavePersonalContacts = false; // contacts owned by the user
    bool CanViewHistory = false;
    friend bool operator==(const Rights&, const Rights&) = default;
};

// A date and a time, as the history keeps them.
struct DateTimePair {
    QDate Date;
    QTime Time;
    DateTimePair() = default;
    DateTimePair(const QDate& date, const QTime& time) : Date(date), Time(time) {}
    explicit DateTimePair(const QDateTime& value) : Date(value.date()), Time(value.time()) {}
    QDateTime ToDateTime() const { return QDateTime(Date, Time.isValid() ? Time : QTime(0, 0)); }
};

class Contact;
using ContactPtr = std::shared_ptr<Contact>;

// One user's settings, stored in the directory by key.
class UserSettings {
public:
    UserSettings(clsVTDirectoryLocal* directory, int32_t reference) : m_directory(directory), m_reference(reference) {}
    // The stored value, or def when none is stored (or the contact is not saved yet).
    QString GetSetting(const QString& key, const QString& def = QString()) const;
    // Stores the value; a value equal to def removes the stored one. Only the logged-in user's
    // own settings (or any, with CanSaveUsers) may be saved. Returns whether it was stored.
    bool SaveSetting(const QString& key, const QString& value, const QString& def = QString());

private:
    clsVTDirectoryLocal* m_directory;
    int32_t m_reference;
};

// A contact; a contact with a login name is a user.
class Contact {
public:
    int32_t Reference = 0; // 0: not saved yet
    QString FullName, JobTitle, Company, Address, Phone1, Phone2, Fax, Mobile;
    QString EMail1, EMail2, EMail3, WebSite1, WebSite2;
    QString LoginName;    // empty: not a user
    int16_t Category = 0; // 0: none
    int32_t Owner = 0;    // the owning user's reference; 0: shared
    // The operating-system account this user is linked to (logs in without a password); empty: none.
    QString LinkedAccount;

    struct Rights Rights;
    struct DirectoryRights DirectoryRights;
    // The user's rights in the program the directory serves (its application code at login).
    struct ProgramRights ProgramRights;

    // A new password, hashed when the contact is saved (cleared then). Never stored in the clear.
    void SetPassword(const QString& password)
    {
        m_newPassword = password;
        m_passwordChanged = true;
    }
    bool HasPassword() const { return m_hasPassword; }

    UserSettings GetUserSettings() const { return UserSettings(m_directory, Reference); }
    // Drops unsaved edits: reads the stored contact again. Returns false when it is not stored.
    bool Reload(int flags = 0);
    // The change-password dialog for this contact. Returns whether a new password was stored.
    bool ChangePassword(QWidget* owner = nullptr);

    bool IsUser() const { return !LoginName.trimmed().isEmpty(); }
    clsVTDirectoryLocal* Directory() const { return m_directory; }

private:
    friend class clsVTDirectoryLocal;
    friend class uContact;
    clsVTDirectoryLocal* m_directory = nullptr;
    QString m_newPassword;
    bool m_passwordChanged = false;
    bool m_hasPassword = false;
    // The contact as read from the directory: a save writes only what differs from it, and is
    // refused where another user changed that since.
    std::shared_ptr<const Contact> m_asRead;
};

struct Category {
    int16_t Number = 0;
    QString Name;
};

// The contact categories.
class Categories {
public:
    explicit Categories(QVector<Category> items) : m_items(std::move(items)) {}
    int Count() const { return static_cast<int>(m_items.size()); }
    // The category of that number, or nothing.
    std::optional<Category> Item(int number) const;
    const QVector<Category>& Items() const { return m_items; }

private:
    QVector<Category> m_items;
};

// One activity-history entry.
struct HistoryEntry {
    int32_t Application = 0;
    int32_t ActionCode = 0;
    QString Action;
    QString Notes;
    int32_t Success = 0; // 1: the action succeeded
    QString CurrentUserLogin;
    QString ComputerName;
    QString WindowsLogin;
    bool SystemEvent = false;
    int32_t EntryNumber = 0;
    DateTimePair Time;
};

// The actions recorded for one application.
class ActionList {
public:
    struct Action {
        int32_t Code = 0;
        QString Text;
    };
    explicit ActionList(QVector<Action> actions) : m_actions(std::move(actions)) {}
    const QVector<Action>& Actions() const { return m_actions; }
    // Adds a row per action to the combo box (item data = code); returns the count added.
    int FillComboBox(QComboBox* combo) const;

private:
    QVector<Action> m_actions;
};

// The shared activity history.
class clsHistory {
public:
    explicit clsHistory(clsVTDirectoryLocal* directory) : m_directory(directory) {}
    // Stores an entry for the logged-in user; returns its entry number, 0 when not stored (no
    // directory open, or nobody logged in).
    int32_t AddEntry(int32_t application, int32_t actionCode, const QString& action, const QString& notes,
                     int32_t success, int32_t flags = 0);
    // Stores the entries (their Application, ActionCode, Action, Notes and Success) for the
    // logged-in user in one transaction, all or none; returns how many were stored (0 when no
    // directory is open, nobody is logged in or the transaction failed).
    int32_t AddEntries(const QVector<HistoryEntry>& entries);
    // The entries from start to end (both included), oldest first; application 0: all. Needs a
    // logged-in user with CanViewHistory; returns false (entries emptied) otherwise.
    bool Search(const DateTimePair& start, const DateTimePair& end, QVector<HistoryEntry>& entries,
                int32_t application = 0);
    // The actions recorded for the application (0: all), or nothing when there are none.
    std::optional<ActionList> GetActions(int32_t application) const;
    void ApplicationStarted(int32_t application, QObject* app = nullptr);
    void ApplicationClosed(int32_t application, QObject* app = nullptr);

private:
    friend class clsVTDirectoryLocal;
    int32_t addEntry(int32_t application, int32_t actionCode, const QString& action, const QString& notes,
                     int32_t success, bool systemEvent);
    clsVTDirectoryLocal* m_directory;
};

// The operating-system account running the program.
QString RunningAccount();
// The computer's name.
QString ComputerName();

// The shortest password the directory's dialogs accept when a user is given one.
constexpr int kMinimumPasswordLength = 8;

// The directory's own history actions (application appDirectory).
enum DirectoryHistoryAction : int32_t {
    dhaLogin = 1,         // system event
    dhaLogout = 2,        // system event
    dhaRightsChanged = 3, // notes: the user's login name and each right turned on or off
    dhaPasswordSet = 4,   // notes: the user's login name (never the password)
};

// A login name's fault ("" when it may be stored): blank, or holding control characters.
QString LoginNameProblem(const QString& login);

// Argon2id hashes (libsodium's text form). Empty on failure.
QString HashPassword(const QString& password);
bool VerifyPassword(const QString& hash, const QString& password);

// The directory: one for the whole run.
class clsVTDirectoryLocal : public QObject {
    Q_OBJECT
public:
    explicit clsVTDirectoryLocal(QObject* parent = nullptr);
    ~clsVTDirectoryLocal() override;

    // Set before opening.
    int32_t DebugMode = 0;
    QString DirectoryProfile;
    // The two numeric settings the program gives before opening (kept; they change nothing here).
    int32_t ClientSetting1 = 0;
    int32_t ClientSetting2 = 0;
    // Unattended: set by the program; the ui seam's unattended mode counts as well.
    bool Unattended = false;
    bool IsUnattended() const;

    // The folder of "Directory.mdb", and the folder of the directory's own files.
    static QString DatabaseFolder();
    static QString FilesFolder();
    static QString DatabasePath();

    // Opens (creating on first use) the directory database. failed is set when it cannot be opened.
    void OpenDefault(bool create, bool& failed);
    bool IsOpen() const;
    void CloseDirectoryDatabase();

    // Logs a user in for an application: with autoLogin, the user linked to the running account
    // without a dialog; otherwise (or when there is none) through the login dialog. Returns 0
    // when a user is logged in, 1 when cancelled or refused, 2 when the directory is not open.
    int32_t Login(int32_t application, const QString& productName, bool autoLogin, int32_t flags = 0);
    // Logs this contact in: without a dialog when linked to the running account, otherwise the
    // login dialog asks for the contact's password. Returns 0 when logged in.
    int32_t LoginContact(const ContactPtr& contact, int32_t code, const QString& productName);
    void Logout();
    bool IsLoggedIn() const { return m_current != nullptr; }
    ContactPtr CurrentUser() const { return m_current; }
    int32_t Application() const { return m_application; }

    // A new, empty, unsaved contact; given a login name it is a user who may use the program
    // (CanUse) and nothing more.
    ContactPtr NewContact(int32_t flags = 0);
    // The user with that login name (case-blind), or nothing.
    ContactPtr FindContactByLoginName(const QString& login) const;
    ContactPtr FindContactByReference(int32_t reference) const;
    // Every contact the logged-in user may see (shared ones and their own), by full name.
    QVector<ContactPtr> GetContacts() const;
    // Every user; returns false (users emptied) when there is none.
    bool GetUsers(QVector<ContactPtr>& users) const;

    // Saves a contact (reference 0 or the contact's own: a new one gets its reference). Checked
    // against the logged-in user's rights: a user's login, link, password and rights need
    // CanSaveUsers, nobody changes their own rights, and the last user who holds both CanSaveUsers
    // and CanAdminister keeps them. Each change of a user's rights and each password set is noted
    // in the history. Returns true when done (false: nothing stored, LastError says why).
    bool SaveContact(int32_t reference, const ContactPtr& contact, bool saveRights = true, bool saveSettings = true);
    bool DeleteContact(int32_t reference);

    // Checks a login name and password against the stored hash (the login dialog uses it).
    ContactPtr CheckPassword(const QString& login, const QString& password) const;

    Categories GetCategories() const;
    bool SaveCategory(int16_t number, const QString& name);
    clsHistory& History() { return m_history; }

    // The directory's settings dialog (where its database is, who is logged in, and the contact
    // categories to add and rename).
    void ShowSettings(QWidget* owner = nullptr);

    // The last refusal's text (rights, missing contact, wrong password...).
    const QString& LastError() const { return m_lastError; }

    // Internal: the open database.
    jet::Database* database() const { return m_db.get(); }
    bool refuse(const QString& text) const;
    ContactPtr readContact(int32_t reference) const;

Q_SIGNALS:
    // Raised while a contact is logged in; setting *cancel refuses the login.
    void ContactLoginRequest(VTDirectory::ContactPtr contact, bool* cancel);
    // Raised once a contact is logged in.
    void ContactLogin();

private:
    bool completeLogin(const ContactPtr& contact);
    bool mayWrite(const Contact& stored, const Contact& changed, bool isNew) const;
    // A user who holds both CanSaveUsers and CanAdminister, and whether another user does.
    static bool keepsWayIn(const Contact& contact);
    bool anotherKeepsWayIn(int32_t reference) const;
    void createSchema(bool firstUse);

    std::shared_ptr<jet::Database> m_db;
    ContactPtr m_current;
    int32_t m_application = appSonavel;
    clsHistory m_history;
    mutable QString m_lastError;
};

} // namespace VTDirectory
