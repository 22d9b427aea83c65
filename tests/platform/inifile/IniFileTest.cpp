/*
 * Exercises the profile-style reads and writes of `inifile` against real files in the test folder
 * and compares the results byte by byte. Most tests seed a file through `writeFile`, call the free
 * functions with its path, then check either the value through `readString` or the raw bytes
 * through `readFile`. Inode numbers tell whether a write replaced the file or left it alone. The
 * write tests are sequences: each step works on what the one before left behind, so their order
 * matters. The last test swaps the process-wide file name resolver and must put it back.
 */
#include "platform/inifile/IniFile.h"
#include "tests/support/TestEnvironment.h"

#include "platform/paths/Folders.h"
#include "platform/paths/Paths.h"
#include "tests/support/QtPrinters.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace inifile;

namespace {

// The QFile is closed by its destructor on return, so the bytes are in the file before the caller
// uses the path. A failed open is reported with EXPECT because GoogleTest's ASSERT macros need a
// function that returns void.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    QString path = testsupport::TestPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A file that cannot be opened gives a marker text instead of empty bytes, so a test that expects
// "" also proves that the file still exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Checks on every read that the returned count is the length of the text delivered, which holds
// for NUL-separated lists and cut texts too. The default size of 255 has room for 254 characters;
// tests of longer values pass their own size.
QString readString(const IniText& section, const IniText& key, const IniText& def, const QString& path,
                   int32_t size = 255)
{
    QString value;
    const int32_t n = GetPrivateProfileString(section, key, def, value, size, path);
    EXPECT_EQ(n, value.size());
    return value;
}

// Puts a NUL after each item but not the second NUL that closes a list: {"a=1", "b=2"} gives 8
// characters. That is the form the section reads deliver, so its size can be compared directly
// with their return value.
QString nulList(std::initializer_list<const char*> items)
{
    QString out;
    for (const char* item : items) {
        out += QString::fromLatin1(item);
        out += QChar(0);
    }
    return out;
}

// Two equal numbers before and after a call mean that no new file was renamed over the old one.
// The struct is zeroed first, so a failed stat reports a failure and returns 0 rather than a stray
// value.
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_ino;
}

} // namespace

TEST(IniFileRead, ValuesAsTheProfileReadGivesThem)
{
    // Line ends are mixed on purpose, some CR LF and some bare LF, and the last line has none. The
    // escapes \xE9, \x80 and \xFF are single Windows-1252 bytes, which the "Ansi" case expects
    // back as é, € and ÿ.
    const QByteArray text = "; station settings\r\n"
                            "[Wendral]\r\n"
                            "NoCarts = 9000  \r\n"
                            "  PictureFileExtension=  bmp\r\n"
                            "Quoted=\"  padded  \"\r\n"
                            "Single='x'\r\n"
                            "Half=\"open\r\n"
                            "Inner=\"a\" \"b\"\r\n"
                            "Empty=\r\n"
                            "Bare key line\r\n"
                            ";Commented=1\r\n"
                            "Dup=first\r\n"
                            "dup=second\r\n"
                            "Ansi=caf\xE9 \x80 \xFF\r\n"
                            "Equals=a=b\r\n"
                            "[ Spaced Section ]\n"
                            "LfOnly=yes\n"
                            "[wendral]\r\n"
                            "OnlyInSecond=1\r\n"
                            "NoCarts=1\r\n"
                            "[Last]\r\n"
                            "NoNewline=end";
    const QString path = writeFile("Wendrl.ini", text);

    // The default "dflt" tells a key that reads as missing from one that is present but empty.
    // Only the outer pair of quotes goes: "a" "b" keeps its two inner quotes. The second [wendral]
    // section is never consulted, so its NoCarts=1 does not show and OnlyInSecond reads as
    // missing.
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    } const cases[] = {
        {"Wendral", "NoCarts", "9000"},
        {"WENDRAL", "nocarts", "9000"}, // case-blind, the first section wins
        {"Wendral", "PictureFileExtension", "bmp"},
        {"Wendral", "Quoted", "  padded  "}, // quotes removed, blanks inside kept
        {"Wendral", "Single", "x"},
        {"Wendral", "Half", "\"open"}, // unmatched quote kept
        {"Wendral", "Inner", "a\" \"b"},
        {"Wendral", "Empty", ""},             // present but empty: not the default
        {"Wendral", "Bare key line", "dflt"}, // no '=': reads as missing
        {"Wendral", "Commented", "dflt"},
        {"Wendral", ";Commented", "dflt"},
        {"Wendral", "DUP", "first"}, // the first key wins
        {"Wendral", "Ansi", QString::fromUtf8("café € ÿ")},
        {"Wendral", "Equals", "a=b"},
        {"Wendral", "OnlyInSecond", "dflt"}, // a later duplicate section is shadowed
        {"spaced section", "LfOnly", "yes"},
        {"Last", "NoNewline", "end"},
        {"Missing", "NoCarts", "dflt"},
        {"Wendral", "Missing", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readString(c.section, c.key, "dflt", path), c.expected) << c.section << "/" << c.key;

    // A default loses its trailing blanks just as a stored value does, and an absent default reads
    // as empty text.
    EXPECT_EQ(readString("Wendral", "Missing", "trailing   ", path), "trailing");
    EXPECT_EQ(readString("Wendral", "Missing", std::nullopt, path), "");
    EXPECT_EQ(readString("Wendral", "NoCarts", "dflt", testsupport::TestPath("none.ini")), "dflt");
}

TEST(IniFileRead, MissingFileGivesTheDefault)
{
    EXPECT_EQ(readString("A", "B", "dflt", testsupport::TestPath("none.ini")), "dflt");
    // The integer read hands back its numeric default unchanged, while the section read has no
    // default to give and answers 0 with empty text.
    EXPECT_EQ(GetPrivateProfileInt("A", "B", 17, testsupport::TestPath("none.ini")), 17);
    QString section;
    EXPECT_EQ(GetPrivateProfileSection("A", section, 100, testsupport::TestPath("none.ini")), 0);
    EXPECT_EQ(section, "");
}

TEST(IniFileRead, BufferSizeLimitsTheText)
{
    const QString path = writeFile("b.ini", "[S]\r\nk=abcdef\r\n");
    // The size counts the closing NUL, so size 6 holds five characters, "abcde", and 7 is the
    // first that fits all of "abcdef". Sizes 0 and 1 leave no room for text.
    struct Case {
        int32_t size;
        QString expected;
    } const cases[] = {{0, ""}, {1, ""}, {2, "a"}, {6, "abcde"}, {7, "abcdef"}, {255, "abcdef"}};
    for (const Case& c : cases) {
        // Starts with other text so that sizes 0 and 1 prove the output is emptied and not merely
        // left as it was.
        QString value = "untouched";
        EXPECT_EQ(GetPrivateProfileString(QString("S"), QString("k"), QString(), value, c.size, path),
                  c.expected.size())
            << c.size;
        EXPECT_EQ(value, c.expected) << c.size;
    }
    // The default is cut the same way.
    EXPECT_EQ(readString("S", "missing", "defaults", path, 4), "def");
}

TEST(IniFileRead, WholeSectionAndNameListsWithTheirTruncation)
{
    const QString path = writeFile("s.ini", "[CategoryInfo7]\r\n"
                                            "Category(1)=Rock|Loud\r\n"
                                            "; a comment\r\n"
                                            "\r\n"
                                            "  Category(2) =  \"Pop\"  \r\n"
                                            "Bare\r\n"
                                            "[Other]\r\n"
                                            "x=1\r\n");
    QString text;
    // A section read drops comments and blank lines and trims the blanks around the name, the '='
    // and the value, but unlike a single value read it keeps the quotes. A line without '=' is
    // listed as well. The three texts take 22, 18 and 5 characters with their NULs, 45 in all.
    const QString all = nulList({"Category(1)=Rock|Loud", "Category(2)=\"Pop\"", "Bare"});
    EXPECT_EQ(GetPrivateProfileSection("categoryinfo7", text, 30000, path), all.size());
    EXPECT_EQ(text, all);

    // Exactly enough room: every text, its NUL and the closing NUL.
    EXPECT_EQ(GetPrivateProfileSection("CategoryInfo7", text, int32_t(all.size()) + 1, path), all.size());
    EXPECT_EQ(text, all);
    // One short: cut to size - 2, the last text cut short.
    const int32_t small = int32_t(all.size());
    // With 45 places, two are kept for the NULs that close a cut list, so 43 characters remain and
    // the last text ends as "Bar". In the same way size 10 gives the 8 characters of "Category".
    // Size 1 has no room even for the two NULs and answers 0, not a negative count.
    EXPECT_EQ(GetPrivateProfileSection("CategoryInfo7", text, small, path), small - 2);
    EXPECT_EQ(text, all.left(small - 2));
    EXPECT_EQ(GetPrivateProfileSection("CategoryInfo7", text, 10, path), 8);
    EXPECT_EQ(text, "Category");
    EXPECT_EQ(GetPrivateProfileSection("CategoryInfo7", text, 1, path), 0);
    EXPECT_EQ(GetPrivateProfileSection("Missing", text, 100, path), 0);
    EXPECT_EQ(text, "");

    // Without a key the read lists the key names, and without a section the section names. Both
    // follow the list rule for cutting: size 8 leaves 6 characters, "Catego".
    EXPECT_EQ(readString("CategoryInfo7", std::nullopt, "", path, 1000),
              nulList({"Category(1)", "Category(2)", "Bare"}));
    EXPECT_EQ(readString(std::nullopt, std::nullopt, "", path, 1000), nulList({"CategoryInfo7", "Other"}));
    EXPECT_EQ(readString(std::nullopt, std::nullopt, "", path, 8), QString("Catego"));
    // "CategoryInfo7" and "Other" take 14 and 6 characters with their NULs, which makes 20; the
    // closing NUL is not counted.
    EXPECT_EQ(GetPrivateProfileSectionNames(text, 1000, path), 20);
}

TEST(IniFileRead, IntegersAsTheProfileIntegerReadGivesThem)
{
    const QString path = writeFile("i.ini", "[N]\r\n"
                                            "plain=42\r\n"
                                            "negative= -7\r\n"
                                            "hex=0x1F\r\n"
                                            "trailing=12abc\r\n"
                                            "text=abc\r\n"
                                            "empty=\r\n"
                                            "quoted=\"5\"\r\n"
                                            "wraps=4294967295\r\n"
                                            "plus=+3\r\n"
                                            "bare\r\n");
    // Text that is present but not a number gives 0, while an empty value, a line without '=' and
    // a missing key give the default of 99. Digits are read up to the first other character, so
    // 12abc is 12. Results wrap at 32 bits: 4294967295 is 2^32 - 1 and reads as -1.
    struct Case {
        const char* key;
        int32_t expected;
    } const cases[] = {
        {"plain", 42}, {"negative", -7}, {"hex", 31}, {"trailing", 12}, {"text", 0},     {"empty", 99},
        {"quoted", 5}, {"wraps", -1},    {"plus", 3}, {"bare", 99},     {"missing", 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileInt("n", c.key, 99, path), c.expected) << c.key;
}

TEST(IniFileWrite, ChangingOneKeyKeepsEveryOtherByte)
{
    // The uneven blanks, mixed line ends and missing final line end are the point of this seed:
    // any normalising by the writer would show in the byte comparison. From here on `expected` is
    // edited along with the file, so each check also covers all earlier steps.
    const QByteArray before = "; leading comment\n"
                              "\n"
                              "[Carts]\r\n"
                              "   First   =   one   \r\n"
                              "Second=two\n"
                              "\r\n"
                              "; about the next section\r\n"
                              "[Audio]\n"
                              "Volume=5";
    const QString path = writeFile("keep.ini", before);

    // The key is found without regard to case, yet its spelling and the blanks around the '=' and
    // the value stay as they were; just "one" is exchanged for "uno".
    ASSERT_TRUE(WritePrivateProfileString(QString("carts"), QString("FIRST"), QString("uno"), path));
    QByteArray expected = before;
    expected.replace("   First   =   one   \r\n", "   First   =   uno   \r\n");
    EXPECT_EQ(readFile(path), expected);

    // A new key goes after the section's last key; new lines end in CR LF.
    ASSERT_TRUE(WritePrivateProfileString(QString("Carts"), QString("Third"), QString("three"), path));
    // The new line goes directly after "Second=two", ahead of the blank line and the comment, so
    // the comment still stands right above [Audio].
    expected.replace("Second=two\n", "Second=two\nThird=three\r\n");
    EXPECT_EQ(readFile(path), expected);

    // A new key after a last line without a line end gets one first.
    ASSERT_TRUE(WritePrivateProfileString(QString("Audio"), QString("Duck"), QString("1"), path));
    expected += "\r\nDuck=1\r\n";
    EXPECT_EQ(readFile(path), expected);

    // A new section is added at the end, after a blank line.
    ASSERT_TRUE(WritePrivateProfileString(QString("New"), QString("k"), QString("v"), path));
    expected += "\r\n[New]\r\nk=v\r\n";
    EXPECT_EQ(readFile(path), expected);

    // Writing a value the file already holds changes nothing.
    const ino_t inode = inodeOf(path);
    // The key is given as "K" while the file holds "k". A different spelling with the same value
    // is no change, so no new file is made and the inode stays.
    ASSERT_TRUE(WritePrivateProfileString(QString("New"), QString("K"), QString("v"), path));
    EXPECT_EQ(inodeOf(path), inode);

    // Deleting a key removes its line only; deleting a section removes it with its lines.
    ASSERT_TRUE(WritePrivateProfileString(QString("carts"), QString("second"), std::nullopt, path));
    expected.replace("Second=two\n", "");
    EXPECT_EQ(readFile(path), expected);
    ASSERT_TRUE(WritePrivateProfileString(QString("CARTS"), std::nullopt, std::nullopt, path));
    // A section reaches up to the next header, so the comment written above [Audio] goes with
    // [Carts]. The leading comment and the blank line stand before the [Carts] header and stay.
    expected.replace("[Carts]\r\n   First   =   uno   \r\nThird=three\r\n\r\n; about the next section\r\n", "");
    EXPECT_EQ(readFile(path), expected);

    // Deleting what is not there leaves the file alone.
    const ino_t inode2 = inodeOf(path);
    EXPECT_TRUE(WritePrivateProfileString(QString("Audio"), QString("missing"), std::nullopt, path));
    EXPECT_TRUE(WritePrivateProfileString(QString("Missing"), std::nullopt, std::nullopt, path));
    EXPECT_EQ(inodeOf(path), inode2);
    EXPECT_EQ(readFile(path), expected);
}

TEST(IniFileWrite, KeyWithoutEqualsGetsItsValue)
{
    const QString path = writeFile("bare.ini", "[S]\r\n  Bare  \r\nnext=1\r\n");
    // The '=' and the value are put straight after the name, so the blanks that trailed the name
    // now trail the value: "  Bare  " becomes "  Bare=v  ". Reading trims them again and gives
    // "v".
    ASSERT_TRUE(WritePrivateProfileString(QString("S"), QString("bare"), QString("v"), path));
    EXPECT_EQ(readFile(path), "[S]\r\n  Bare=v  \r\nnext=1\r\n");
    EXPECT_EQ(readString("S", "Bare", "d", path), "v");
}

TEST(IniFileWrite, DeletingADuplicateKeyRemovesEveryLineOfIt)
{
    const QString path = writeFile("dup.ini", "[S]\r\na=1\r\nb=2\r\nA=3\r\n[s]\r\na=4\r\n");
    // Deleting a key takes both a=1 and A=3 out of the first [S] but leaves a=4 in the second [s],
    // which was shadowed before. Deleting the section, in contrast, removes both sections of that
    // name, and an empty file is left.
    ASSERT_TRUE(WritePrivateProfileString(QString("S"), QString("a"), std::nullopt, path));
    EXPECT_EQ(readFile(path), "[S]\r\nb=2\r\n[s]\r\na=4\r\n");
    ASSERT_TRUE(WritePrivateProfileString(QString("s"), std::nullopt, std::nullopt, path));
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(readString("S", "a", "gone", path), "gone");
}

TEST(IniFileWrite, FileIsWrittenBesideAndRenamedOver)
{
    const QString path = writeFile("rename.ini", "[S]\r\nk=old\r\n");
    // This open handle keeps the old file alive after the rename, so its bytes can still be read
    // below and its inode number cannot be given to the new file, which the comparison of inodes
    // relies on.
    QFile held(path);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    const ino_t before = inodeOf(path);
    ASSERT_TRUE(WritePrivateProfileString(QString("S"), QString("k"), QString("new"), path));
    EXPECT_NE(inodeOf(path), before);
    EXPECT_EQ(held.readAll(), "[S]\r\nk=old\r\n"); // the old file was not truncated in place
    EXPECT_EQ(readFile(path), "[S]\r\nk=new\r\n");
    // The only file listed is the target itself, so the file written beside it was renamed away
    // and not copied.
    EXPECT_EQ(QDir(testsupport::TestFolder()).entryList(QDir::Files).size(), 1);
}

TEST(IniFileWrite, MissingFileIsCreatedButNotItsFolder)
{
    const QString path = testsupport::TestPath("fresh.ini");
    ASSERT_TRUE(WritePrivateProfileString(QString("Details"), QString("Created"), QString("1"), path));
    // The first section of a new file gets no blank line before it, unlike one added after
    // existing text.
    EXPECT_EQ(readFile(path), "[Details]\r\nCreated=1\r\n");

    const QString nested = testsupport::TestPath("no/such/folder/x.ini");
    EXPECT_FALSE(WritePrivateProfileString(QString("S"), QString("k"), QString("v"), nested));
    // The refused write did not create even the first of the missing folders.
    EXPECT_FALSE(QDir(testsupport::TestPath("no")).exists());
    // A path that is a folder is never written over.
    QDir().mkpath(testsupport::TestPath("folder.ini"));
    EXPECT_FALSE(
        WritePrivateProfileString(QString("S"), QString("k"), QString("v"), testsupport::TestPath("folder.ini")));
    EXPECT_TRUE(QFileInfo(testsupport::TestPath("folder.ini")).isDir());
    // Deleting from a missing file creates nothing.
    EXPECT_TRUE(
        WritePrivateProfileString(QString("S"), QString("k"), std::nullopt, testsupport::TestPath("other.ini")));
    EXPECT_FALSE(QFile::exists(testsupport::TestPath("other.ini")));
}

TEST(IniFileWrite, Windows1252BothWays)
{
    const QString path = testsupport::TestPath("ansi.ini");
    const QString text = QString::fromUtf8("Zoë – 5 € ÿ");
    ASSERT_TRUE(WritePrivateProfileString(QString::fromUtf8("Séction"), QString::fromUtf8("Clé"), text, path));
    // The literal is split after \xE9 because a hex escape takes in every hex digit that follows;
    // joined with "ction" it would swallow the 'c'.
    EXPECT_EQ(readFile(path), "[S\xE9"
                              "ction]\r\nCl\xE9=Zo\xEB \x96 5 \x80 \xFF\r\n");
    // Case-blind lookup covers accented letters too: É finds é in both the section and the key.
    EXPECT_EQ(readString(QString::fromUtf8("SÉCTION"), QString::fromUtf8("clé"), "", path), text);
    // A character the code page lacks becomes '?'.
    ASSERT_TRUE(WritePrivateProfileString(QString("S"), QString("k"), QString::fromUtf8("日"), path));
    EXPECT_EQ(readString("S", "k", "", path), "?");
}

TEST(IniFileWrite, HostileNamesAndValuesCannotChangeTheFilesShape)
{
    const QString path = writeFile("hostile.ini", "[S]\r\nk=1\r\n");
    // Each of these names would read back as something else: "a=b" as key a, "[T]" as a header,
    // ";c" as a comment, and a line break would start a new line. The write refuses them and
    // leaves the file as it was.
    struct Refused {
        QString section;
        QString key;
    } const refused[] = {
        {"S", ""}, {"S", "   "}, {"S", "a=b"}, {"S", "[T]"}, {"S", ";c"}, {"S", "a\r\nb"}, {"", "k"}, {"a\nb", "k"},
    };
    for (const Refused& r : refused)
        EXPECT_FALSE(WritePrivateProfileString(r.section, r.key, QString("v"), path)) << qPrintable(r.key);
    EXPECT_EQ(readFile(path), "[S]\r\nk=1\r\n");

    // A value, unlike a name, is accepted and altered. Each CR and each LF becomes one blank, so
    // "[Evil]" stays within the line with two blanks on either side.
    ASSERT_TRUE(WritePrivateProfileString(QString("S"), QString("k"), QString("one\r\n[Evil]\r\nx=1"), path));
    EXPECT_EQ(readFile(path), "[S]\r\nk=one  [Evil]  x=1\r\n");
    // The text ends at the NUL, as a C string would, so "off" is not read back.
    const QString withNul = QString("cut") + QChar(0) + QString("off");
    ASSERT_TRUE(WritePrivateProfileString(QString("S"), QString("k"), withNul, path));
    EXPECT_EQ(readString("S", "k", "", path), "cut");
    EXPECT_FALSE(WritePrivateProfileString(std::nullopt, QString("k"), QString("v"), path));
}

TEST(IniFileWrite, VeryLongLines)
{
    const QByteArray longValue(200000, 'x');
    const QString path = writeFile("long.ini", "[S]\r\nlong=" + longValue + "\r\nafter=1");
    // A size of 65536 leaves 65535 characters of the 200000, one place being kept for the NUL. The
    // key on the next line is still found, so the long line is read past in full.
    EXPECT_EQ(readString("S", "long", "", path, 65536).size(), 65535);
    EXPECT_EQ(readString("S", "after", "", path), "1");
    ASSERT_TRUE(WritePrivateProfileString(QString("S"), QString("after"), QString("2"), path));
    EXPECT_EQ(readFile(path), "[S]\r\nlong=" + longValue + "\r\nafter=2");
    const QString longKey(5000, QLatin1Char('k'));
    ASSERT_TRUE(WritePrivateProfileString(QString("S"), longKey, QString(longValue), path));
    // `IniFile::string` takes no size, so the whole value comes back, here through a
    // 5000-character key given in the other case.
    EXPECT_EQ(IniFile(path).string("s", longKey.toUpper()).size(), longValue.size());
}

TEST(IniFileWrite, WholeSectionReplacement)
{
    const QString path = writeFile("cat.ini", "[Wendral]\r\nNoCarts=10\r\n\r\n"
                                              "[CategoryInfo7]\r\n; old\r\nCategory(1)=Old\r\nCategory(2)=Gone\r\n\r\n"
                                              "[CDDB]\r\nAllowCDDB=0\r\n");
    // `nulList` already ends in a NUL, so the added one makes the double NUL that closes the list,
    // and the text after it must not reach the file.
    const QString data =
        nulList({"Category(1)=Rock|Loud", "Category(2)=Pop"}) + QChar(0) + QString("Ignored=after the end");
    ASSERT_TRUE(WritePrivateProfileSection("categoryinfo7", data, path));
    // The old comment and both old keys are replaced, but the blank line before [CDDB] is kept, so
    // the sections stay apart.
    EXPECT_EQ(readFile(path), "[Wendral]\r\nNoCarts=10\r\n\r\n"
                              "[CategoryInfo7]\r\nCategory(1)=Rock|Loud\r\nCategory(2)=Pop\r\n\r\n"
                              "[CDDB]\r\nAllowCDDB=0\r\n");

    // An entry that looks like a header is left out, since written as it stands it would begin a
    // section of its own; the entries around it are kept.
    ASSERT_TRUE(WritePrivateProfileSection("New", nulList({"a=1", "[Evil]", "b=2"}), path));
    EXPECT_TRUE(readFile(path).endsWith("AllowCDDB=0\r\n\r\n[New]\r\na=1\r\nb=2\r\n"));
    EXPECT_FALSE(IniFile(path).hasSection("Evil"));

    // No data at all deletes the section with its header. An empty list, a lone NUL, removes the
    // keys but keeps the header and the blank line after it.
    ASSERT_TRUE(WritePrivateProfileSection("CDDB", std::nullopt, path));
    EXPECT_FALSE(IniFile(path).hasSection("CDDB"));
    ASSERT_TRUE(WritePrivateProfileSection("Wendral", QString(QChar(0)), path));
    EXPECT_TRUE(readFile(path).startsWith("[Wendral]\r\n\r\n[CategoryInfo7]"));
}

TEST(IniFileResolver, FileNamesGoThroughTheResolver)
{
    const QString folder = testsupport::TestPath("windows");
    QDir().mkpath(folder);
    // The resolver holds `folder` by reference and outlives this statement, so it has to be taken
    // out before the test returns. The checks in between are EXPECTs for that reason too: an
    // ASSERT would leave the test with the resolver still in place.
    SetFileNameResolver([&](const QString& name) {
        return name.contains(QLatin1Char('\\')) ? QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))
                                                : folder + QLatin1Char('/') + name;
    });
    EXPECT_TRUE(WritePrivateProfileString(QString("FileLocations"), QString("Data"), QString("d"), "Belvora.ini"));
    EXPECT_TRUE(QFile::exists(folder + "/Belvora.ini"));
    EXPECT_EQ(readString("FileLocations", "Data", "", "Belvora.ini"), "d");
    SetFileNameResolver(nullptr);
    // Passing nullptr brings back the default rules, under which a relative path just has its
    // backslashes turned into slashes.
    EXPECT_EQ(ResolveFileName("a\\b.ini"), "a/b.ini");
    // Without a resolver a bare name lives in the Windows folder, an unmapped drive names no file.
    EXPECT_EQ(ResolveFileName("Belvora.ini"), paths::WindowsFolder() + "/Belvora.ini");
    qunsetenv("SONAVEL_DRIVE_MAP");
    paths::ClearDriveFolders();
    EXPECT_EQ(ResolveFileName("Q:\\Profiles\\Belvora.ini"), QString());
}
