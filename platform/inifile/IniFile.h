#pragma once
// Private-profile ini files as the program's callers expect of the platform's profile functions.
//
// The file is Windows-1252 text of lines. "[Name]" starts a section; inside a section a line is a
// key, an "=" and a value; blanks around the key and the value are not part of them. Section and
// key names match without regard to case. The first section of a name and the first key of a name
// in it win over later duplicates. A line whose first non-blank character is ';' is a comment. A
// line without "=" is a key without a value: it is listed among the keys and the section's lines
// but reads as missing.
//
// Writing or deleting one key changes only that key's line: comments, blank lines, order, spacing
// and the line ends of every other line stay byte for byte as they were. New lines end in CR LF;
// LF and CR LF are both read. Every change writes the whole file beside the old one and renames it
// over (the folder must exist: it is never created here). A missing file reads as empty.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace inifile {

class IniFile {
public:
    // Reads the file at `path` (a native path). A missing or unreadable file reads as empty; a
    // file that is there but cannot be read (a folder, no permission) is never written over.
    explicit IniFile(const QString& path);

    const QString& path() const { return m_path; }
    // Whether the file existed when it was last read.
    bool exists() const { return m_exists; }
    // Reads the file again (after another program may have changed it).
    void reload();
    // The file's bytes as last read or written.
    const QByteArray& bytes() const { return m_bytes; }

    // The value of a key: blanks around it removed, quotes kept; nothing when the section or the
    // key is missing or the key's line has no "=".
    std::optional<QString> rawValue(const QString& section, const QString& key) const;
    // The value as the profile-string read gives it: one pair of matching surrounding quotes
    // (' or ") removed; `defaultValue` without its trailing blanks when the key is missing.
    QString string(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    // The value as a number: optional sign, decimal digits or "0x" and hex digits, read up to the
    // first other character (wrapping at 32 bits); 0 when it holds no number; `defaultValue` when
    // the key is missing or its value empty.
    int32_t integer(const QString& section, const QString& key, int32_t defaultValue) const;

    bool hasSection(const QString& section) const;
    // Section names in file order, each once (the first spelling).
    QStringList sectionNames() const;
    // Key names of the section in file order, each once (the first spelling).
    QStringList keyNames(const QString& section) const;
    // The section's lines as the whole-section read gives them: "key=value" (quotes kept) or the
    // bare key of a line without "="; comments and blank lines left out.
    QStringList sectionLines(const QString& section) const;

    // Writes one key: changes the value of its line in place, or adds "key=value" after the
    // section's last key (or a new section at the end of the file). Line breaks in the value
    // become blanks; a text is cut at its first NUL. Refuses (false) a key that is empty, holds
    // "=" or a line break, or begins with '[' or ';', and a section name that holds a line break
    // or is empty. Returns whether the file now holds the value.
    bool setString(const QString& section, const QString& key, const QString& value);
    // Removes every line of the key from the section. True also when there was nothing to remove.
    bool deleteKey(const QString& section, const QString& key);
    // Removes every section of the name with its lines. True also when there was none.
    bool deleteSection(const QString& section);
    // Replaces the lines of the section (its header line stays as it was) with `lines`, each
    // "key=value" or a bare key; empty lines and lines that would start a section are left out.
    // A missing section is added at the end of the file.
    bool replaceSection(const QString& section, const QStringList& lines);

    // While saves are held, every change above is made to the bytes the object holds (and reads
    // back) but not written; Flush writes them once, as the last of those changes would have.
    // Changes that the file would refuse (it is there but cannot be read) still return false.
    void HoldSaves() { m_holding = true; }
    // Writes the held changes (nothing when there are none) and stops holding; false when the
    // file could not be written.
    bool Flush();
    // Stops holding and hands the held changes to the caller, which writes them itself (a batch
    // of files synced together): true with `bytes` set when changes are held, false when there are
    // none. The object then reads as if they were written.
    bool TakeHeldSaves(QByteArray& bytes);

private:
    enum class Kind { Blank, Comment, Section, Entry };
    struct Line {
        qsizetype begin = 0; // first byte of the line
        qsizetype end = 0;   // end of its text (before CR LF / LF)
        qsizetype next = 0;  // first byte of the next line
        Kind kind = Kind::Blank;
        QString name;             // section or key name
        bool hasValue = false;    // an entry with "="
        qsizetype valueBegin = 0; // the value's bytes, blanks around it excluded
        qsizetype valueEnd = 0;
    };
    struct Section {
        QString name;
        int header = 0; // index of the header line
        int end = 0;    // index one past its last line (the next header or the end)
    };

    void parse();
    const Section* findSection(const QString& name) const;
    int findEntry(const Section& section, const QString& key) const;
    QString valueText(const Line& line) const;
    bool save(const QByteArray& bytes);
    QByteArray appendedSection(const QString& section, const QList<QByteArray>& lines) const;

    QString m_path;
    bool m_exists = false;
    bool m_unreadable = false;
    bool m_holding = false;
    bool m_held = false; // changes held and not yet written
    QByteArray m_bytes;
    QList<Line> m_lines;
    QList<Section> m_sections;
};

// ---- The platform's argument shapes ----------------------------------------------------------
// An argument the platform lets callers leave out (a null pointer there) is std::nullopt here.
using IniText = std::optional<QString>;

// Maps the file name a caller gives (a Windows path, or a bare name that the platform keeps in
// its Windows folder) to a native path. The default turns '\' into '/' and leaves the rest; the
// program points it at the path layer's mapping.
using FileNameResolver = std::function<QString(const QString& fileName)>;
void SetFileNameResolver(FileNameResolver resolver);
QString ResolveFileName(const QString& fileName);

// Reads a value into `returned` as a caller's buffer of `size` characters holds it, and returns
// the number of characters copied (without the closing NUL); `returned` is set to exactly those.
// - section and key given: the value (quotes removed) or the default (trailing blanks removed);
//   a longer text is cut to size - 1 characters and size - 1 is returned.
// - key left out: the section's key names, each followed by a NUL; section left out: the
//   section names likewise. When they do not all fit, the text is cut to size - 2 characters
//   (a last name cut short) and size - 2 is returned.
int32_t GetPrivateProfileString(const IniText& section, const IniText& key, const IniText& defaultValue,
                                QString& returned, int32_t size, const QString& fileName);
// The section names, each followed by a NUL, with the same limits.
int32_t GetPrivateProfileSectionNames(QString& returned, int32_t size, const QString& fileName);
// The section's lines ("key=value", quotes kept), each followed by a NUL, with the same limits.
int32_t GetPrivateProfileSection(const QString& section, QString& returned, int32_t size, const QString& fileName);
// The key's value as a number (see IniFile::integer).
int32_t GetPrivateProfileInt(const QString& section, const QString& key, int32_t defaultValue, const QString& fileName);
// Writes a key; a left-out value deletes the key; a left-out key deletes the section. False when
// the section is left out, the file cannot be written, or a name is refused.
bool WritePrivateProfileString(const IniText& section, const IniText& key, const IniText& value,
                               const QString& fileName);
// Replaces a whole section with the lines of `data` (NUL-separated "key=value" texts, ending in
// a NUL or two); left out, deletes the section.
bool WritePrivateProfileSection(const QString& section, const IniText& data, const QString& fileName);

// The buffer limits of the reads, for callers that hold the texts themselves: `text` cut to what
// a buffer of `size` characters holds, the copied count returned.
int32_t LimitToBuffer(const QString& text, int32_t size, QString& returned);
// Texts each followed by a NUL, as a buffer of `size` characters holds them.
int32_t LimitListToBuffer(const QStringList& texts, int32_t size, QString& returned);

} // namespace inifile
