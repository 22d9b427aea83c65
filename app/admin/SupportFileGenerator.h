#pragma once
// The support file: one zip archive that describes this installation for the maker's technical
// support. The caller names what goes in (registry trees and files or patterns); Generate builds
// the archive in a private temporary folder: "Support.txt" (the title, the support ID, the reason
// and the sender), "Registry.txt" (a text export of each registry tree: keys, then their values;
// connection texts without their passwords), and "Files/" with each file added. Upload posts the
// built file over HTTPS (certificates checked) to the address given by UploadInfo; Save copies it
// where the user chooses. Cleanup removes the temporary folder.
//
// Result codes of Generate: 0 built, 1 the sender's name or e-mail address is missing, 2 not
// built (a CreateError said why), 3 stopped. Of Upload: 0 sent, 1 no connection, 2 failed
// otherwise (an UploadError said why), 5 stopped or declined, 6 no upload address (or not
// HTTPS), 9 the sender's e-mail address is not an address.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QTemporaryDir;

namespace SupportFile {

// The sender of a support file, kept in the logged-in user's directory settings.
struct PersonalDetails {
    QString Name;
    QString Email;
    bool Complete() const { return !Name.trimmed().isEmpty() && !Email.trimmed().isEmpty(); }
};
PersonalDetails LoadPersonalDetails();
bool SavePersonalDetails(const PersonalDetails& details);

// Whether a text is an e-mail address (one "@", a name before it, a dotted domain after it, no
// blanks or line breaks).
bool IsEmailAddress(const QString& text);

// The machine settings under the program's key (empty by default).
QString UploadUrlSetting();    // "SupportFile.UploadURL"
QString SupportEmailSetting(); // "SupportFile.Email"
QString OwnerSetting();        // "SupportFile.Owner"

// The query code of a file above the large size, and that size.
constexpr int32_t kQueryLargeFile = static_cast<int32_t>(0x80040001u);
constexpr qint64 kLargeFileBytes = 20LL * 1024 * 1024;

class SupportFileGenerator : public QObject {
    Q_OBJECT

public:
    explicit SupportFileGenerator(QObject* parent = nullptr);
    ~SupportFileGenerator() override;

    QString LineBreak = QStringLiteral("\r\n");
    QString SupportID;
    QString Title;
    QString Reason;
    PersonalDetails Details;
    // The upload address; empty: UploadUrlSetting() is used.
    QString UploadInfo;
    // Certificate authorities trusted besides the system's, as PEM text (tests give their own).
    QByteArray ExtraCaCertificates;

    void ClearFiles();
    void ClearRegistryKeys();
    // A registry tree: the root (HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER) and the key path.
    void AddRegistryKey(int32_t root, const QString& key);
    // A file, or every file matching a pattern with wildcards in its name.
    void AddFile(const QString& path);
    // What was added (as given).
    const QStringList& Files() const { return m_files; }

    int32_t Generate(bool quiet);
    int32_t Upload(const QString& uploadInfo, QString& databaseTitle);
    void Save();
    void Cleanup();

    // The built archive; empty before Generate succeeded or after Cleanup.
    QString BuiltFile() const { return m_built; }

Q_SIGNALS:
    void CreateStarted();
    void CreateProgress(float value, bool& cancel);
    void CreateFinished(int32_t unused);
    void CreateError(int32_t number, const QString& description);
    void UploadStarted();
    void UploadProgress(float value, bool& cancel);
    void UploadFinished();
    void UploadError(int32_t number, const QString& description);
    void Query(int32_t code, bool& cancel);
    void Saved(const QString& path);
    void SaveError(const QString& path, const QString& description);

private:
    QString registryText() const;
    QStringList m_files;
    QList<QPair<int32_t, QString>> m_keys;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_built;
};

// What goes into a support file besides its texts.
struct ContentOptions {
    QString DatabaseFile; // the open database; empty: none
    bool LogFiles = true;
    QDate StartDate;
    QDate EndDate;
    bool Wendral = false;
    bool Directory = true;
    bool DebugFiles = true;
    QString DebugFolder; // where "*.log" and "*.dbg" are looked for
};

// Adds, in order: the program's registry tree, a snapshot of the database, the day-log pattern
// of each day of the range that has files, the program's and the playout system's ini files that
// are not empty, the Belvora and Wendral files, a copy of the directory (its password hashes
// blanked) with the directory's own files, and the debug files. Snapshots are made in
// `scratch`, a private folder the caller removes. False when the directory could not be copied
// (the rest is added all the same).
bool AddContents(SupportFileGenerator& generator, const ContentOptions& options, const QString& scratch);

// A copy of the directory database in `scratch` with every contact's password hash blanked,
// made through the engine's backup interface; empty when it cannot be made.
QString DirectorySnapshot(const QString& scratch);

} // namespace SupportFile
