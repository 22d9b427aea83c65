#pragma once
// The locale part of the graphical controls: the system locale's country values and code page,
// the font character set every font of the library takes, and the language table read from the
// library's language files. Everything here is kept once per thread.
//
// Language files are Windows-1252 text, one record a line (a line ends at CR LF or a lone CR; a
// lone LF stays in the line), fields separated by one TAB. Line 1 is the header: field 0 is
// ignored, fields 1..n name the file's languages. Every later line whose leading number is above 0
// is a text line: field 0 (rounded, halves to even) is the text id, field k the text of language
// column k. The files are looked for in the library's folder: "Languages/lang-*.txt", else
// "lang-*.txt" (every match, in name order, without regard to case), else the one file
// "language.txt". A lang-*.txt file's languages take the id in its name ("lang-44-English.txt"
// is 44); a language.txt column takes the id of its header field written "(=44)English"; an id
// below 1 is 1.
//
// Bounds: text ids above kMaxTextId are ignored (a stray "1e9" allocates nothing), the table holds
// at most kMaxLanguages languages, the text lists only ever grow (a later file with a smaller
// largest id never cuts what earlier files gave) and every stored id lies inside them; files
// larger than kMaxFileBytes are skipped like empty ones.

#include <QList>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

namespace LocalisationFN {

constexpr int32_t kMaxTextId = 32767;
constexpr int kMaxLanguages = 64;
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

struct tyLanguage {
    QString Name;         // the column heading of the language in its file
    int16_t Id = 1;       // at least 1
    QString FilePath;     // the file it was read from
    QList<QString> Texts; // text by text id, 0..the largest id read
};

struct tyLocalisationState {
    int16_t FontCharset = 0;
    QString AnsiCodePage;
    int32_t CountryCode = 0;
    QString CountryName;
    QString NativeCountryName;
    QList<tyLanguage> Languages; // Languages[i - 1] is language index i
    int32_t CurrentLanguageId = 44;
    int16_t CurrentLanguageIndex = 0;
    bool LanguagesLoaded = false;
    bool LanguageIdSet = false; // InitLocalisation has run on this thread
};

// The thread's values.
tyLocalisationState& State();
// Forgets everything of the thread (for tests: the next InitLocalisation reads the files again).
void ResetLocalisation();

// Reads the locale (country values, AnsiCodePage, FontCharset); with LoadLanguages, loads the
// language files once per thread and selects language 44, else 1.
void InitLocalisation(bool LoadLanguages);
// Fills the language table from the language files; only the first call on a thread reads.
void LoadLanguageFiles();
// Selects a language by id: the id itself, else 44, else 1 (when the id was 44).
void SetLanguage(int32_t LanguageId);
// The first index (from 1) whose Id is the id; 0 when none or nothing is loaded.
int16_t FindLanguage(int32_t LanguageId);
// The font character set of a Windows code page ("1251" gives 204); 0 for any other text.
int16_t CodePageToCharset(const QString& CodePage);
// The text up to its first NUL.
QString StripNulls(const QString& Text);

// The four values the platform gives for a locale: the country's telephone code (as the
// platform's country code), its name in English, its name in its own language, and the Windows
// ANSI code page of the locale's language.
struct LocaleValues {
    QString CountryCode;
    QString CountryName;
    QString NativeCountryName;
    QString AnsiCodePage;
};
LocaleValues ReadLocale(const QLocale& locale);

// The locale InitLocalisation reads: QLocale::system() unless one is set here (for tests).
void SetSystemLocale(const std::optional<QLocale>& locale);

// The folder searched for language files: the folder of the library's own file unless another
// is set here (an empty text puts the library's folder back).
void SetLibraryFolder(const QString& folder);
QString LibraryFolder();

} // namespace LocalisationFN
