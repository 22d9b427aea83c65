#pragma once
// The unzip control: reads zip archives. The caller sets the properties, then runs an action with
// SetAction(code); the control does the work at once, on the calling thread, and leaves the error
// code (0 for success, see ZipErrors.h), a readable reason and what it read in its read-back values.
// While it works it reports progress through UnZipMajorStatus and UnZipMinorStatus (when their
// switches are on); a handler that sets cancel stops the work.
//
// Extraction never writes outside the destination folder: when any chosen entry has an absolute
// name, a drive letter, a ".." component ("\" counts as a separator) or is a link, nothing is
// extracted and the code is zeUnsafeEntry. Each file is written beside its final name and renamed
// into place when complete, so a failing entry leaves no half file and replaces nothing.

#include "platform/zip/ZipErrors.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

namespace zipctl {

struct ArchiveListing;

class UnzipControl : public QObject {
    Q_OBJECT
public:
    enum Action : int16_t {
        uaCount = 1,     // read the archive's entries; EntryCount() is their number
        uaNextEntry = 2, // step to the next entry of the last listing; EntryName() names it
        uaList = 3,      // read the entries that match Filespec; EntryCount() is their number
        uaNextMatch = 4, // the same as uaNextEntry
        uaExtract = 8,   // extract the entries that match Filespec into Destination
    };

    explicit UnzipControl(QObject* parent = nullptr);
    ~UnzipControl() override;

    // Texts.
    QString ZIPFile;     // the archive's path
    QString Destination; // the folder to extract into (created when missing); empty: current folder
    QString Filespec;    // masks and names, blank-separated, names with blanks in double quotes;
                         // empty: every entry

    // Switches. After the program's reset, the first four are on and the rest off.
    bool QuietFlag = false;       // never ask anything (the control never asks; kept for callers)
    bool OverwriteFlag = false;   // replace files that exist; off: an existing file is kept, the entry skipped
    bool RecurseFlag = false;     // masks without a folder match entries in every folder; off: only at the top
    bool KeepFoldersFlag = false; // recreate the stored folders under Destination; off: all files go
                                  // straight into Destination
    bool TestFlag = false;        // uaCount and uaExtract read and check every entry's data and write nothing
    bool StrictFlag = false;      // with TestFlag: also check the directory against the entries' own headers
    bool MajorStatusFlag = false; // report UnZipMajorStatus
    bool MinorStatusFlag = false; // report UnZipMinorStatus

    // Runs the action (see Action); any other code gives zeInternal.
    void SetAction(int code);
    int ActionCode() const { return m_action; }

    // Read back after an action.
    int16_t ErrorCode() const { return m_errorCode; }
    QString ErrorText() const { return m_errorText; } // empty on success
    int32_t EntryCount() const { return m_entryCount; }
    QString EntryName() const { return m_entryName; }     // as stored in the archive; empty past the end
    int32_t EntryNumber() const { return m_entryNumber; } // 1-based position of EntryName in the listing
    qint64 EntrySize() const { return m_entrySize; }
    QString Comment() const { return m_comment; } // the archive's comment, after uaCount or uaList
    int32_t ExtractedCount() const { return m_extracted; }
    int32_t SkippedCount() const { return m_skipped; } // existing files kept (OverwriteFlag off)

Q_SIGNALS:
    // Major status: "Processing files" when a job starts, then "File <n> of <total>" for each
    // entry, with the overall percentage done.
    void UnZipMajorStatus(const QString& itemText, int percent, bool& cancel);
    // Minor status: the entry's name and the percentage of it done (0 to 100).
    void UnZipMinorStatus(const QString& itemText, int percent, bool& cancel);

private:
    void list(bool filtered);
    void next();
    void extract();
    void fail(int16_t code, const QString& text);

    int m_action = 0;
    int16_t m_errorCode = 0;
    QString m_errorText;
    int32_t m_entryCount = 0;
    QString m_entryName;
    int32_t m_entryNumber = 0;
    qint64 m_entrySize = 0;
    QString m_comment;
    int32_t m_extracted = 0;
    int32_t m_skipped = 0;
    std::shared_ptr<const ArchiveListing> m_listing;
    QList<int> m_selection; // indexes into m_listing->entries of the last listing
};

} // namespace zipctl
