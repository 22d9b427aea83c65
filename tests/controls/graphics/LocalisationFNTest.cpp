/*
 * Checks how language files are found, parsed and turned into a table of texts per language, and
 * how the locale picks the country, code page and charset. Tests write small tab-separated files
 * into a test folder, call InitLocalisation and then read the shared State. Files are read once
 * until ResetLocalisation is called, so a test that changes its files must reset before loading
 * again. Language indexes count from 1, and 0 means that no language was found.
 */
#include "controls/graphics/LocalisationFN.h"

#include "tests/support/NoPermissionOverride.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace LocalisationFN;
using testsupport::TestPath;

namespace {

class LocalisationTest : public ::testing::Test {
protected:
    // Fixes the folder and the locale, so results do not depend on the machine's own language
    // files or regional settings.
    void SetUp() override
    {
        SetLibraryFolder(testsupport::TestFolder());
        SetSystemLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    // Creates missing parent folders, so a name such as Languages/lang-44.txt works. A failed open
    // is recorded as a failure but leaves just this helper, not the calling test.
    static void write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = TestPath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Takes an index counted from 1, as CurrentLanguageIndex is, and shifts it for the list that
    // counts from 0.
    static const tyLanguage& language(int index) { return State().Languages.at(index - 1); }
};

} // namespace

TEST(LocalisationFNTest, CodePagesAndNulls)
{
    // The code page must match exactly: an unknown or empty one, or one with a space around it,
    // gives charset 0.
    const struct {
        const char* codePage;
        int16_t charset;
    } cases[] = {
        {"932", 128}, {"936", 134},  {"949", 129},  {"950", 136},  {"1250", 238}, {"1251", 204},
        {"1252", 0},  {"1253", 161}, {"1254", 162}, {"1255", 177}, {"1256", 178}, {"1257", 186},
        {"437", 0},   {"", 0},       {" 1257", 0},  {"1257 ", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePageToCharset(c.codePage), c.charset) << c.codePage;
    EXPECT_EQ(StripNulls("abc"), "abc");
    // The text is cut at the first null, and what follows it is dropped.
    EXPECT_EQ(StripNulls(QString("abc") + QChar(0) + "def"), "abc");
    EXPECT_EQ(StripNulls(QString(QChar(0))), "");
}

TEST(LocalisationFNTest, LocaleValues)
{
    const LocaleValues uk = ReadLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(uk.CountryCode, "44");
    EXPECT_EQ(uk.CountryName, "United Kingdom");
    EXPECT_EQ(uk.AnsiCodePage, "1252");
    const LocaleValues ru = ReadLocale(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(ru.CountryCode, "7");
    EXPECT_EQ(ru.AnsiCodePage, "1251");
    EXPECT_FALSE(ru.NativeCountryName.isEmpty());
    EXPECT_EQ(ReadLocale(QLocale(QLocale::Japanese, QLocale::Japan)).AnsiCodePage, "932");
    EXPECT_EQ(ReadLocale(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan)).AnsiCodePage,
              "950");
    // The script matters as well as the country: Serbian in Latin script takes the Central
    // European code page.
    EXPECT_EQ(ReadLocale(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia)).AnsiCodePage, "1250");
    // The C locale belongs to no country, so its code stays empty.
    EXPECT_EQ(ReadLocale(QLocale::c()).CountryCode, "");
}

// Passing false reads the locale but no files. After the change to Greece the country and charset
// follow, while the current language id stays 44.
TEST_F(LocalisationTest, InitReadsTheLocaleEveryTime)
{
    InitLocalisation(false);
    EXPECT_EQ(State().CountryCode, 44);
    EXPECT_EQ(State().CountryName, "United Kingdom");
    EXPECT_EQ(State().AnsiCodePage, "1252");
    EXPECT_EQ(State().FontCharset, 0);
    EXPECT_FALSE(State().LanguagesLoaded);
    SetSystemLocale(QLocale(QLocale::Greek, QLocale::Greece));
    InitLocalisation(false);
    EXPECT_EQ(State().CountryCode, 30);
    EXPECT_EQ(State().FontCharset, 161);
    EXPECT_EQ(State().CurrentLanguageId, 44);
}

TEST_F(LocalisationTest, NoFilesLeaveAnEmptyTableAndLanguageOne)
{
    // Having no files still counts as loaded. The language id falls back from 44 to 1, and index 0
    // says that the table has no entry for it.
    InitLocalisation(true);
    EXPECT_TRUE(State().LanguagesLoaded);
    EXPECT_TRUE(State().Languages.isEmpty());
    EXPECT_EQ(State().CurrentLanguageId, 1);
    EXPECT_EQ(State().CurrentLanguageIndex, 0);
    EXPECT_EQ(FindLanguage(44), 0);
}

TEST_F(LocalisationTest, FilesOfTheLanguagesFolderInNameOrder)
{
    // The English file is written first but comes second in the table, because files are taken in
    // name order.
    write("Languages/lang-44.txt", "Id\tEnglish\r\n1\tYes\r\n2\tNo\r\n");
    write("Languages/lang-33.txt", "Id\tFrancais\r\n1\tOui\r\n");
    write("lang-49.txt", "Id\tDeutsch\r\n1\tJa\r\n"); // not read: the folder's files come first
    InitLocalisation(true);
    ASSERT_EQ(State().Languages.size(), 2);
    EXPECT_EQ(language(1).Id, 33);
    EXPECT_EQ(language(1).Name, "Francais");
    EXPECT_EQ(language(1).FilePath, TestPath("Languages/lang-33.txt"));
    EXPECT_EQ(language(2).Id, 44);
    EXPECT_EQ(State().CurrentLanguageId, 44);
    EXPECT_EQ(State().CurrentLanguageIndex, 2);
    EXPECT_EQ(language(2).Texts.at(2), "No");
    // Both lists run to the largest id of the files read.
    EXPECT_EQ(language(1).Texts.size(), 3);
    EXPECT_EQ(language(1).Texts.at(1), "Oui");

    SetLanguage(33);
    EXPECT_EQ(State().CurrentLanguageIndex, 1);
    // An unknown id is kept as the current one, and only the index falls back to an existing
    // language.
    SetLanguage(99);
    EXPECT_EQ(State().CurrentLanguageId, 99);
    EXPECT_EQ(State().CurrentLanguageIndex, 2); // falls back to 44
}

// Files beside the library are matched without regard to case, and language.txt is used when no
// such file exists. While LANG-44-English.TXT is there, the German text is therefore not read.
TEST_F(LocalisationTest, FilesBesideTheLibraryThenTheSingleFile)
{
    write("LANG-44-English.TXT", "Id\tEnglish\tCymraeg\r\n1\tYes\tIe\r\n");
    write("language.txt", "Id\t(=49)Deutsch\r\n1\tJa\r\n");
    InitLocalisation(true);
    ASSERT_EQ(State().Languages.size(), 2);
    EXPECT_EQ(language(1).Id, 44);
    EXPECT_EQ(language(2).Id, 44); // every column of the file takes the file's id
    EXPECT_EQ(language(2).Texts.at(1), "Ie");
    EXPECT_EQ(State().CurrentLanguageIndex, 1);

    // Without this reset the files would not be read again after the change.
    ResetLocalisation();
    QFile::remove(TestPath("LANG-44-English.TXT"));
    // In the single file a header can give its id as (=49). A header without one, or with 0, gets
    // id 1, and the mark stays part of the name.
    write("language.txt", "Id\t(=49)Deutsch\tEnglish\t(=0)Null\r\n1\tJa\tYes\tNix\r\n");
    InitLocalisation(true);
    ASSERT_EQ(State().Languages.size(), 3);
    EXPECT_EQ(language(1).Id, 49);
    EXPECT_EQ(language(1).Name, "(=49)Deutsch");
    EXPECT_EQ(language(2).Id, 1);
    EXPECT_EQ(language(3).Id, 1);
    EXPECT_EQ(State().CurrentLanguageId, 1);
    // Nothing has id 44 here, so id 1 is used; two columns have it and the first one wins.
    EXPECT_EQ(State().CurrentLanguageIndex, 2);
}

TEST_F(LocalisationTest, TextLines)
{
    // Ids 1, 2 and 7; an extra field; a lone LF kept in a text; a lone CR ending a line; lines
    // that are not text lines.
    write("lang-44.txt",
          "Id\tEnglish\r\n1\tOne\textra\r\n2\tTwo\nlines\r7\tSeven\r\n\r\n0\tZero\r\n-3\tMinus\r\nx\tNone\r\n");
    InitLocalisation(true);
    ASSERT_EQ(State().Languages.size(), 1);
    const tyLanguage& english = language(1);
    // The list is indexed directly by text id, so a largest id of 7 needs 8 entries, with unused
    // ones left empty.
    ASSERT_EQ(english.Texts.size(), 8);
    EXPECT_EQ(english.Texts.at(1), "One");
    EXPECT_EQ(english.Texts.at(2), "Two\nlines");
    EXPECT_EQ(english.Texts.at(7), "Seven");
    for (int id = 3; id <= 6; ++id)
        EXPECT_TRUE(english.Texts.at(id).isEmpty()) << id;
    EXPECT_TRUE(english.Texts.at(0).isEmpty());
}

TEST_F(LocalisationTest, DigitsAtTheStartOfATextContinueTheLineNumber)
{
    // When the largest id is sought, the number is read on across the tab, so 5 and 10 become 510
    // and the list gets 511 entries. The text itself is still stored under 5.
    write("lang-44.txt", "Id\tEnglish\r\n5\t10 items\r\n");
    InitLocalisation(true);
    const tyLanguage& english = language(1);
    EXPECT_EQ(english.Texts.size(), 511); // the line reads as 510
    EXPECT_EQ(english.Texts.at(5), "10 items");
}

// A file name with id 0 or no number gives id 1. The header of lang-2 has no tab and so no
// language column, which is why that file adds nothing to the table.
TEST_F(LocalisationTest, IdsFromNamesAndHeaders)
{
    write("lang-0.txt", "Id\tZero\r\n1\tz\r\n");
    write("lang-x.txt", "Id\tEx\r\n1\tx\r\n");
    write("lang-2.txt", "No tab in this header\r\n1\tlost\r\n");
    write("lang-3.txt", "2\tThree\r\n7\tt\r\n"); // a header that is also a text line
    InitLocalisation(true);
    ASSERT_EQ(State().Languages.size(), 3);
    EXPECT_EQ(language(1).Id, 1); // lang-0
    EXPECT_EQ(language(2).Id, 3);
    EXPECT_EQ(language(2).Texts.at(2), "Three");
    EXPECT_EQ(language(3).Id, 1); // lang-x
    EXPECT_EQ(State().CurrentLanguageId, 1);
    EXPECT_EQ(State().CurrentLanguageIndex, 1);
}

// French is loaded, but with neither 44 nor 1 available the index stays 0; the first language is
// not taken as a substitute.
TEST_F(LocalisationTest, NoLanguageFortyFourOrOne)
{
    write("lang-33.txt", "Id\tFrancais\r\n1\tOui\r\n");
    InitLocalisation(true);
    EXPECT_EQ(State().Languages.size(), 1);
    EXPECT_EQ(State().CurrentLanguageIndex, 0);
    EXPECT_EQ(State().CurrentLanguageId, 1);
}

TEST_F(LocalisationTest, FilesAreReadOncePerThread)
{
    write("lang-44.txt", "Id\tEnglish\r\n1\tYes\r\n");
    InitLocalisation(true);
    write("lang-33.txt", "Id\tFrancais\r\n1\tOui\r\n");
    // The French file was added after the first load, so neither this call nor the next may pick
    // it up.
    InitLocalisation(true);
    LoadLanguageFiles();
    EXPECT_EQ(State().Languages.size(), 1);
    EXPECT_EQ(State().CurrentLanguageIndex, 1);
    // LoadLanguageFiles on its own reads the locale first.
    ResetLocalisation();
    LoadLanguageFiles();
    EXPECT_EQ(State().CountryCode, 44);
    EXPECT_EQ(State().Languages.size(), 2);
    // After the reset both files are read. French sorts first, which moves English from index 1 to
    // 2.
    EXPECT_EQ(State().CurrentLanguageIndex, 2);
}

TEST_F(LocalisationTest, AFileThatCannotBeOpenedEndsTheLoading)
{
    const testsupport::NoPermissionOverride asOwner;
    write("lang-1.txt", "Id\tFirst\r\n1\ta\r\n");
    write("lang-2.txt", "Id\tLocked\r\n1\tb\r\n");
    write("lang-3.txt", "Id\tThird\r\n1\tc\r\n");
    // With its permissions removed the second file cannot be opened. The language read before it
    // stays, and the third file is not reached even though it is readable.
    QFile::setPermissions(TestPath("lang-2.txt"), QFileDevice::Permissions());
    InitLocalisation(true);
    ASSERT_EQ(State().Languages.size(), 1);
    EXPECT_EQ(language(1).Name, "First");
    EXPECT_EQ(State().CurrentLanguageId, 1);
    EXPECT_EQ(State().CurrentLanguageIndex, 1);
}

TEST_F(LocalisationTest, HostileFilesStayInsideTheLists)
{
    // A huge id, ids too large to read, a header number above the largest id, and a text id
    // larger than the line's own value all stay inside the lists.
    write("lang-1.txt", "Id\tA\r\n1e9\thuge\r\n1e999\ttoo large\r\n50\tfifty\r\n");
    // The header number 100 is the largest usable id and sets the list size of 101. The last line
    // reads as 5e-1, or 0.5, when ids are measured, yet its text belongs to id 5.
    write("lang-2.txt", "100\tB\r\n3\tthree\r\n5\te-1\r\n");
    // The 300 columns exceed what the table may hold, so loading must stop at kMaxLanguages.
    write("lang-3.txt", "Id" + QByteArray("\tX").repeated(300) + "\r\n2\tx\r\n");
    InitLocalisation(true);
    const auto& languages = State().Languages;
    ASSERT_EQ(languages.size(), kMaxLanguages);
    for (const tyLanguage& l : languages)
        EXPECT_EQ(l.Texts.size(), 101);
    // A later file with a smaller largest id does not cut what an earlier one gave.
    EXPECT_EQ(language(1).Texts.at(50), "fifty");
    EXPECT_EQ(language(2).Texts.at(100), "B");
    EXPECT_EQ(language(2).Texts.at(3), "three");
    EXPECT_EQ(language(2).Texts.at(5), "e-1");
    EXPECT_EQ(language(3).Texts.at(2), "x");
    EXPECT_EQ(language(3).Id, 3);
}

// Feeds random files to the loader and checks the limits that must hold for any content, not
// particular texts.
TEST_F(LocalisationTest, GarbageFilesNeverCrash)
{
    // The fixed seed gives the same files on each run, so a failure can be repeated.
    QRandomGenerator random(20240601);
    // The length is given explicitly because the alphabet contains a null byte, at which the text
    // would otherwise end.
    const QByteArray alphabet("0123456789\t\r\n.eE+-&Hh x\0\xff", 26);
    for (int round = 0; round < 60; ++round) {
        // Each round needs a reset, or the new file would be ignored and the first result checked
        // again.
        ResetLocalisation();
        QByteArray bytes;
        const int length = random.bounded(1, 400);
        for (int i = 0; i < length; ++i)
            bytes.append(alphabet.at(random.bounded(static_cast<int>(alphabet.size()))));
        write("lang-44.txt", bytes);
        InitLocalisation(true);
        for (const tyLanguage& l : State().Languages) {
            // Ids run from 0 to kMaxTextId, so a full list has one entry more than the largest id.
            EXPECT_LE(l.Texts.size(), kMaxTextId + 1);
            EXPECT_GE(l.Id, 1);
        }
    }
}
