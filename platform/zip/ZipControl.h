#pragma once
// The zip control: adds files to zip archives. The caller sets the properties, then runs an action
// with SetAction(code); the control does the work at once, on the calling thread, and leaves the
// error code (0 for success, see ZipErrors.h) and a readable reason. While it works it reports
// progress through ZipMajorStatus and ZipMinorStatus (when their switches are on); a handler that
// sets cancel stops the work.
//
// A changed archive is written as a new file beside the old one and renamed over it only when it
// is complete: a failure or a stop leaves the old archive as it was (and no new one when there was
// none). An archive's missing folder is created.

#include "platform/zip/ZipErrors.h"

#include <QObject>
#include <QString>
#include <cstdint>

namespace zipctl {

class ZipControl : public QObject {
    Q_OBJECT
public:
    enum Action : int16_t {
        zaAdd = 4, // add the files of ItemList to ZIPFile (with TestFlag: test ZIPFile instead)
    };

    // Bits of OptionBits.
    enum OptionBit : int32_t {
        zoRelativePaths = 1,   // store paths relative to each item's own folder: a file item is
                               // stored under its bare name, "folder\*.*" under names below folder
        zoNoFolderEntries = 2, // store no entries for folders, only files
    };

    explicit ZipControl(QObject* parent = nullptr);

    // Texts.
    QString ZIPFile;  // the archive's path; created when missing
    QString ItemList; // file names and wild-card masks, each in double quotes, separated by blanks;
                      // "\" and "/" both separate folders; a folder's contents are "folder\*.*"
                      // (a bare folder name means the same)
    QString Comment;  // the archive's comment; empty: the archive's comment stays as it is

    // Numbers. After the program's reset, CompressionFactor is 5 and the rest 0.
    int CompressionFactor = 5; // 0 stores, 1 (fastest) to 9 (smallest) deflates
    int32_t OptionBits = 0;    // OptionBit values

    // Switches; all off after the program's reset.
    bool RecurseFlag = false;          // masks also take the files of every subfolder
    bool NoDirectoryNamesFlag = false; // store every file under its bare name
    bool QuietFlag = false;            // never ask anything (the control never asks; kept for callers)
    bool TestFlag = false;             // zaAdd tests ZIPFile (read only) instead of adding
    bool MajorStatusFlag = false;      // report ZipMajorStatus
    bool MinorStatusFlag = false;      // report ZipMinorStatus

    // Runs the action (see Action); any other code gives zeInternal.
    void SetAction(int code);
    int ActionCode() const { return m_action; }

    // Read back after an action.
    int16_t ErrorCode() const { return m_errorCode; }
    QString ErrorText() const { return m_errorText; } // empty on success
    int32_t FilesAdded() const { return m_added; }    // files added or replaced by the last zaAdd

    // How a file found through an item is stored (the rules of OptionBits, NoDirectoryNamesFlag):
    // the item's folder and the file's path below it give the stored name.
    QString StoredName(const QString& itemFolder, const QString& filePath) const;

Q_SIGNALS:
    // Major status: "Processing files" when a job starts, then "File <n> of <total>" for each file
    // as it is compressed, with the overall percentage done.
    void ZipMajorStatus(const QString& itemText, int percent, bool& cancel);
    // Minor status: the stored name of the file being compressed and its percentage done (0 to 100).
    void ZipMinorStatus(const QString& itemText, int percent, bool& cancel);

private:
    void add();
    void fail(int16_t code, const QString& text);

    int m_action = 0;
    int16_t m_errorCode = 0;
    QString m_errorText;
    int32_t m_added = 0;
};

} // namespace zipctl
