// The artist information file: reading what older files and other writers hold, writing it back
// with everything it does not own kept, and never losing a file it cannot read.

#include "tests/app/admin/infobrowser/InfoBrowserTestSupport.h"

#include "app/admin/infobrowser/ArtistInfoXml.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace ArtistInfoXml;
using ibtest::ReadFile;
using ibtest::WriteFile;
using ibtest::XmlLint;

namespace {

// Gives the same path on every call within a test, so writing, reading and checking all meet the
// same file.
QString file(const QString& name = QStringLiteral("12.XML"))
{
    return testsupport::TestPath(name);
}

// Fills the first-line field from the raw text with FirstLine, so that an entry built here can be
// compared as a whole with one that Read returns.
NoteEntry note(const QString& type, const QString& start, const QString& end, const QString& raw)
{
    return {type, start, FirstLine(raw), end, raw};
}

// The number is left empty because a picture gets it from its place in the list when the file is
// written.
PictureEntry picture(const QString& title, const QString& start = kNoDate, const QString& end = kNoDate)
{
    return {QString(), start, title, end};
}

} // namespace

TEST(ArtistInfoPaths, PictureFilesAndTheInformationFileFollowTheArtistNumber)
{
    const QString c = QStringLiteral("C:\\Data\\station\\Content");
    EXPECT_EQ(InfoFile(c, 12), "C:\\Data\\station\\Content\\Artists\\12.XML");
    const struct {
        int16_t index;
        const char* expected;
    } cases[] = {{1, "12.JPG"}, {2, "12-2.JPG"}, {3, "12-3.JPG"}, {0, "12-*.JPG"}, {-4, "12-*.JPG"}};
    // Index 1 has no suffix and higher ones add "-2", "-3" and so on. Zero and negative indexes
    // give a "*" pattern instead of the name of one file.
    for (const auto& k : cases)
        EXPECT_EQ(PictureFile(c, 12, k.index), c + "\\Artists\\Pics\\" + k.expected) << k.index;
}

TEST(ArtistInfoText, FirstLineOfANote)
{
    const struct {
        const char* note;
        const char* first;
    } cases[] = {
        {"Line one\r\nLine two", "Line one"},
        {"   Starts late  \nnext", "Starts late"},
        {"  No line feed at all  ", "No line feed at all"},
        {"", ""},
        {"\nSecond", ""},
        {"Tab\tkept\r", "Tab\tkept"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstLine(QString::fromUtf8(c.note)), QString::fromUtf8(c.first)) << c.note;
}

TEST(ArtistInfoText, DatesAreStoredAsIsoAndOlderShortDatesStillRead)
{
    EXPECT_EQ(StoredDate(QDate(2026, 3, 7)), "2026-03-07");
    EXPECT_EQ(StoredDate(QDate()), kNoDate);
    EXPECT_EQ(ReadDate("2026-03-07"), QDate(2026, 3, 7));
    EXPECT_EQ(ReadDate(" 2026-03-07 "), QDate(2026, 3, 7));
    EXPECT_EQ(ReadDate("07/03/2026"), QDate(2026, 3, 7)); // the tests' regional form (English, UK)
    // A two-digit year has to land in this century: 26 is 2026, not 1926.
    EXPECT_EQ(ReadDate("07/03/26"), QDate(2026, 3, 7));
    EXPECT_FALSE(ReadDate("next spring").isValid());
    EXPECT_FALSE(ReadDate(kNoDate).isValid());
    // Under another regional form the stored dates keep their meaning.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ReadDate("2026-03-07"), QDate(2026, 3, 7));
    EXPECT_EQ(ReadDate("07.03.26"), QDate(2026, 3, 7));
    // The expected text is built from the current locale, so the check does not depend on how its
    // short format is spelled.
    EXPECT_EQ(ShownDate("2026-03-07"), QLocale().toString(QDate(2026, 3, 7), QLocale::ShortFormat));
    QLocale::setDefault(saved);
    // Text that is not a date is shown as it stands, so the user still sees what the file holds.
    EXPECT_EQ(ShownDate("not a date"), "not a date");
    EXPECT_EQ(ShownDate(kNoDate), kNoDate);
}

TEST(ArtistInfoFile, WritesWhatReadsBackAndXmllintAccepts)
{
    Content c;
    // The third note has a type beginning with "<", which is not written, so it comes back as
    // kAllTypes. The other texts carry what XML could damage: "&", "<", quotes, leading spaces,
    // and a "\r\n" that a parser would reduce to "\n" if the carriage return were written bare.
    c.Notes = {note(kAllTypes, kNoDate, kNoDate, "For everyone\r\nsecond line"),
               note("Jock", "2026-12-01", "2026-12-31", "  Say hello"), note("<Other>", kNoDate, kNoDate, "x"),
               note("DAB", "2026-01-02", kNoDate, "Bits & <pieces> \"quoted\"")};
    c.Pictures = {picture("Live"), picture("Studio", "2026-05-01"), picture("Tour", kNoDate, "2027-01-01")};
    const WriteResult r = Write(file(), 12, QStringLiteral("Band & Co"), c);
    ASSERT_EQ(r.Status, WriteStatus::Written) << r.Error.toStdString();
    EXPECT_EQ(XmlLint(file()), "");
    const QByteArray bytes = ReadFile(file());
    EXPECT_FALSE(bytes.startsWith("<?xml")) << "a new file carries no declaration";
    EXPECT_FALSE(bytes.contains("type=\"&lt;")) << "types beginning with < are never written";
    // File names follow the position in the list: the first picture has no suffix, the second gets
    // "-2" and the third "-3".
    EXPECT_TRUE(bytes.contains("filename=\"pics/12.JPG\""));
    EXPECT_TRUE(bytes.contains("filename=\"pics/12-2.JPG\""));
    EXPECT_TRUE(bytes.contains("filename=\"pics/12-3.JPG\""));
    EXPECT_TRUE(bytes.contains("<name>Band &amp; Co</name>"));

    Content back;
    ASSERT_EQ(Read(file(), 12, back), ReadStatus::Read);
    ASSERT_EQ(back.Notes.size(), 4);
    EXPECT_EQ(back.Notes[0], c.Notes[0]);
    EXPECT_EQ(back.Notes[1], c.Notes[1]);
    EXPECT_EQ(back.Notes[2].Type, kAllTypes);
    EXPECT_EQ(back.Notes[3], c.Notes[3]);
    ASSERT_EQ(back.Pictures.size(), 3);
    // The entries went in without a number; reading gives them one, counted from 1.
    EXPECT_EQ(back.Pictures[0].Number, "1");
    EXPECT_EQ(back.Pictures[2].Number, "3");
    EXPECT_EQ(back.Pictures[1].Start, "2026-05-01");
    EXPECT_EQ(back.Pictures[2].End, "2027-01-01");
    EXPECT_EQ(back.Pictures[2].Title, "Tour");
}

TEST(ArtistInfoFile, ReadsFilesOfOtherWritersAsFarAsTheyGo)
{
    // The bytes are Latin-1, as the declaration says: \xe9 is é there but would not be valid
    // UTF-8, so the reader has to follow the declared encoding. The types, dates and file names
    // are blank, padded or absent on purpose.
    WriteFile(file(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<sonavel>\r\n"
                      "<artist id=\"7\"><note type=\"Web\">Other artist</note></artist>\r\n"
                      "<artist id=\"12\"><name>Old</name><extra keep=\"1\">x</extra>"
                      "<note type=\"  \" startdate=\"  01/02/2025  \" enddate=\" 03/02/2025 \">Caf\xe9</note>"
                      "<note>plain</note>"
                      "<picture filename=\"pics/whatever.JPG\">One</picture><picture>Two</picture>"
                      "<picture startdate=\"\">Three</picture></artist>\r\n</sonavel>\r\n");
    Content c;
    ASSERT_EQ(Read(file(), 12, c), ReadStatus::Read);
    ASSERT_EQ(c.Notes.size(), 2);
    // A type made up of spaces counts as no type.
    EXPECT_EQ(c.Notes[0].Type, kAllTypes);
    EXPECT_EQ(c.Notes[0].Start, "01/02/2025") << "start dates are trimmed";
    EXPECT_EQ(c.Notes[0].End, " 03/02/2025 ") << "end dates are kept as they stand";
    EXPECT_EQ(c.Notes[0].RawNotes, QStringLiteral("Caf\u00e9"));
    ASSERT_EQ(c.Pictures.size(), 3);
    // An empty startdate reads the same as a missing one.
    EXPECT_EQ(c.Pictures[2].Start, kNoDate);

    // Saving keeps the other artist, the declaration and the foreign element, ahead of the notes.
    c.Notes.removeFirst();
    ASSERT_EQ(Write(file(), 12, QStringLiteral("New name"), c).Status, WriteStatus::Written);
    EXPECT_EQ(XmlLint(file()), "");
    const QByteArray bytes = ReadFile(file());
    // The declaration stays, but its encoding changes to match the UTF-8 bytes now written.
    // Leaving ISO-8859-1 there would garble accented letters at the next reading.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << bytes.left(60).toStdString();
    EXPECT_TRUE(bytes.contains("Other artist"));
    EXPECT_TRUE(bytes.contains("<name>New name</name>"));
    EXPECT_FALSE(bytes.contains("Old"));
    EXPECT_LT(bytes.indexOf("<extra keep=\"1\">x</extra>"), bytes.indexOf("<note>plain</note>"));
    // Picture names are made afresh from the positions, so the third gets "-3" and the foreign
    // name "whatever" is gone.
    EXPECT_TRUE(bytes.contains("filename=\"pics/12-3.JPG\""));
    EXPECT_FALSE(bytes.contains("whatever"));
    Content other;
    ASSERT_EQ(Read(file(), 7, other), ReadStatus::Read);
    ASSERT_EQ(other.Notes.size(), 1);
    EXPECT_EQ(other.Notes[0].Type, "Web");
}

// Separates two kinds of file without usable data for artist 12. One that does not parse or has
// another root is NotReadable and must stay as it is, while a well-formed sonavel file lacking
// that artist reads as empty and may be written.
TEST(ArtistInfoFile, AFileThatCannotBeReadIsNeverReplacedOrDeleted)
{
    const struct {
        const char* what;
        QByteArray bytes;
        ReadStatus status;
    } cases[] = {
        {"not XML", "just some words", ReadStatus::NotReadable},
        {"cut short", "<sonavel><artist id=\"12\"><note>Half", ReadStatus::NotReadable},
        {"another root", "<other><artist id=\"12\"><note>x</note></artist></other>", ReadStatus::NotReadable},
        {"duplicate attribute", "<sonavel><artist id=\"12\" id=\"13\"/></sonavel>", ReadStatus::NotReadable},
        {"binary", QByteArray("\x00\x01\x02<sonavel/>", 13), ReadStatus::NotReadable},
        {"empty root", "<sonavel/>", ReadStatus::Read},
        {"artist of another number", "<sonavel><artist id=\"13\"><note>x</note></artist></sonavel>", ReadStatus::Read},
        {"no id", "<sonavel><artist><note>x</note></artist></sonavel>", ReadStatus::Read},
    };
    for (const auto& c : cases) {
        WriteFile(file(), c.bytes);
        Content content;
        // Filled beforehand to show that Read clears the caller's content even when it fails;
        // otherwise notes of one artist could be left over for the next.
        content.Notes = {note("Jock", kNoDate, kNoDate, "left over")};
        EXPECT_EQ(Read(file(), 12, content), c.status) << c.what;
        EXPECT_TRUE(content.Notes.isEmpty()) << c.what;
        Content edit;
        edit.Notes = {note("Jock", kNoDate, kNoDate, "new")};
        // The order matters: the edit is written first, then the empty lists, which must remove
        // the file the edit has just produced. For an unreadable file both attempts are refused
        // and the bytes stay identical.
        for (const Content& written : {edit, Content()}) {
            const WriteResult r = Write(file(), 12, QStringLiteral("A"), written);
            if (c.status == ReadStatus::NotReadable) {
                EXPECT_EQ(r.Status, WriteStatus::NotReadable) << c.what;
                EXPECT_FALSE(r.Ok());
                EXPECT_EQ(ReadFile(file()), c.bytes) << c.what;
            } else {
                EXPECT_TRUE(r.Ok()) << c.what;
                if (written.Notes.isEmpty())
                    EXPECT_FALSE(QFile::exists(file())) << c.what;
                else
                    EXPECT_EQ(XmlLint(file()), "") << c.what;
            }
        }
    }
    // A file too large to read is left alone as well.
    QFile big(file());
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit is enough for a refusal. The file is closed before Read and Write
    // open it by name.
    ASSERT_TRUE(big.resize(kMaxFileBytes + 1));
    big.close();
    Content content;
    EXPECT_EQ(Read(file(), 12, content), ReadStatus::NotReadable);
    EXPECT_EQ(Write(file(), 12, "A", content).Status, WriteStatus::NotReadable);
    EXPECT_EQ(QFileInfo(file()).size(), kMaxFileBytes + 1);
}

TEST(ArtistInfoFile, EmptyListsDeleteTheFileAndAFolderInTheWayIsReported)
{
    Content c;
    c.Pictures = {picture("One")};
    ASSERT_EQ(Write(file(), 12, "A", c).Status, WriteStatus::Written);
    // Empty lists remove an existing file and report Deleted; a second time there is nothing to
    // remove, so the result is Unchanged. Reading then gives NoFile, which is kept apart from
    // NotReadable.
    EXPECT_EQ(Write(file(), 12, "A", Content()).Status, WriteStatus::Deleted);
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(Write(file(), 12, "A", Content()).Status, WriteStatus::Unchanged);
    Content none;
    EXPECT_EQ(Read(file(), 12, none), ReadStatus::NoFile);

    // Creates a folder under the file's own name, so the write cannot succeed. It must report
    // Failed with a text and leave the folder in place.
    ASSERT_TRUE(QDir().mkpath(file()));
    const WriteResult r = Write(file(), 12, "A", c);
    EXPECT_EQ(r.Status, WriteStatus::Failed);
    EXPECT_FALSE(r.Error.isEmpty());
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

TEST(ArtistInfoFile, CharactersXmlForbidsAreLeftOutSoEveryFileParses)
{
    // Mixes characters XML 1.0 forbids (U+0007, U+0000, a lone surrogate, U+FFFE) with U+1F3B5,
    // which a QString holds as a valid surrogate pair. Removing every surrogate would lose it, so
    // only unpaired ones may go: the result is "bell nul", the note sign and "end".
    QString awkward = QStringLiteral("bell\x07 nul");
    awkward += QChar(0);
    awkward += QChar(0xD800); // a lone surrogate
    awkward += QStringLiteral(" \U0001F3B5 end\uFFFE");
    Content c;
    // The same string goes into the type, both dates, the note, the title and the artist name, so
    // attributes and element text are both covered.
    c.Notes = {note(awkward, awkward, awkward, awkward)};
    c.Pictures = {picture(awkward)};
    ASSERT_EQ(Write(file(), 12, awkward, c).Status, WriteStatus::Written);
    EXPECT_EQ(XmlLint(file()), "");
    Content back;
    ASSERT_EQ(Read(file(), 12, back), ReadStatus::Read);
    ASSERT_EQ(back.Notes.size(), 1);
    EXPECT_EQ(back.Notes[0].RawNotes, QStringLiteral("bell nul \U0001F3B5 end"));
    // Tab, carriage return and line feed are the control characters below U+0020 that XML 1.0
    // allows, so they pass unchanged.
    EXPECT_EQ(XmlSafe(QStringLiteral("ok\t\r\n")), QStringLiteral("ok\t\r\n"));

    // Long names and notes go through whole.
    const QString longText(200000, QLatin1Char('z'));
    // 200000 characters in both the note and the artist name; the size read back shows that the
    // note is not cut short.
    c.Notes = {note("Jock", kNoDate, kNoDate, longText)};
    ASSERT_EQ(Write(file(), 12, longText, c).Status, WriteStatus::Written);
    ASSERT_EQ(Read(file(), 12, back), ReadStatus::Read);
    EXPECT_EQ(back.Notes[0].RawNotes.size(), longText.size());
}
