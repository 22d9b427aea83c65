/*
 * Exercises file access by number on real files under TestPath: opening in each mode, reading and
 * writing lines, blocks and records, and the errors raised on misuse. The open files are state
 * shared by all calls, so a number opened in one statement is used by those after it until Close
 * or CloseAll. Positions start at 1 and count bytes, or records in Random mode. Results are
 * checked twice where it matters, through the numbered calls and by reading the file directly with
 * QFile.
 */
#include "platform/vbrt/FileNumbers.h"
#include "platform/vbrt/Err.h"
#include "tests/support/NoPermissionOverride.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace vbrt;
using testsupport::ErrorOf;
using testsupport::TestPath;

namespace {

// The QFile closes when it goes out of scope, so the bytes are written out before the caller opens
// the path by number. A failed ASSERT leaves only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array for a file that can't be opened, so a missing file and an empty one look
// alike to the caller.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FileNumbers : public ::testing::Test {};

} // namespace

TEST_F(FileNumbers, FreeFileGivesTheFirstFreeNumberOfItsRange)
{
    writeFile(TestPath("a.txt"), "x");
    // Asking reserves nothing: 1 stays the answer until an Open takes it. The argument picks the
    // range, with 1 to 255 by default and numbers from 256 for an argument of 1.
    EXPECT_EQ(FreeFile(), 1);
    Open(TestPath("a.txt"), OpenMode::Input, FreeFile());
    EXPECT_EQ(FreeFile(), 2);
    EXPECT_EQ(FreeFile(1), 256);
    Close(1);
    EXPECT_EQ(FreeFile(), 1);
    // One file can fill the whole lower range because opening for Input again is allowed. The
    // upper range isn't touched by this and still starts at 256.
    for (int n = 1; n <= 255; ++n)
        Open(TestPath("a.txt"), OpenMode::Input, n);
    EXPECT_EQ(ErrorOf([] { FreeFile(); }), errTooManyFiles);
    EXPECT_EQ(FreeFile(1), 256);
    EXPECT_EQ(ErrorOf([] { FreeFile(2); }), errInvalidProcedureCall);
}

TEST_F(FileNumbers, PrintedLinesAreWindows1252WithCrLfAndReadBack)
{
    const QString path = TestPath("out.txt");
    Open(path, OpenMode::Output, 1);
    Print(1, "first");
    Print(1, QString::fromUtf8("caf\u00e9 \u20ac"));
    Print(1, "no end", false);
    Close(1);
    EXPECT_EQ(readFile(path), QByteArray("first\r\ncaf\xe9 \x80\r\nno end"));

    Open(path, OpenMode::Append, 1);
    // The first line takes 7 bytes with its CR LF, the second 8 and "no end" 6, which makes 21, so
    // appending starts at position 22. "+more" and its line end add 7, hence the length of 28
    // below.
    EXPECT_EQ(Seek(1), 22);
    Print(1, "+more");
    Close(1);
    EXPECT_EQ(readFile(path), QByteArray("first\r\ncaf\xe9 \x80\r\nno end+more\r\n"));

    Open(path, OpenMode::Input, 2);
    EXPECT_EQ(LOF(2), 28);
    EXPECT_FALSE(Eof(2));
    EXPECT_EQ(LineInput(2), "first");
    EXPECT_EQ(LineInput(2), QString::fromUtf8("caf\u00e9 \u20ac"));
    EXPECT_EQ(LineInput(2), "no end+more");
    EXPECT_TRUE(Eof(2));
    EXPECT_EQ(ErrorOf([] { LineInput(2); }), errInputPastEndOfFile);

    Close(2);
    Open(path, OpenMode::Output, 3); // Output empties the file
    EXPECT_EQ(LOF(3), 0);
}

TEST_F(FileNumbers, LineInputTakesEveryLineEnd)
{
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    // CR, LF and CR LF each end one line, so "\r\r\n" is two empty lines: a lone CR, then a pair.
    // A line end at the very end of the file starts no further line, and a zero byte is part of
    // the text.
    const Case cases[] = {
        {"one\r\ntwo\nthree\rfour", {"one", "two", "three", "four"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\n", {""}},
        {"\r\r\n", {"", ""}},
        {"last", {"last"}},
        {"", {}},
        {QByteArray("x\0y\n", 4), {QString::fromLatin1("x\0y", 3)}},
    };
    for (const Case& c : cases) {
        writeFile(TestPath("lines.txt"), c.bytes);
        Open(TestPath("lines.txt"), OpenMode::Input, 1);
        QStringList lines;
        while (!Eof(1))
            lines.append(LineInput(1));
        Close(1);
        EXPECT_EQ(lines, c.lines) << c.bytes.toStdString();
    }
}

TEST_F(FileNumbers, LongLinesAndACrLfAcrossTheReadAhead)
{
    // The CR falls on the last byte of the first 64 KiB read, its LF on the first of the next.
    const QByteArray first(65535, 'x');
    const QByteArray second(200000, 'y');
    writeFile(TestPath("long.txt"), first + "\r\n" + second + "\nend");
    Open(TestPath("long.txt"), OpenMode::Input, 1);
    EXPECT_EQ(LineInput(1), QString::fromLatin1(first));
    EXPECT_EQ(LineInput(1), QString::fromLatin1(second));
    // The position must follow the lines handed out and not how far the file has been read ahead:
    // the next byte to be taken is the "e" of "end".
    EXPECT_EQ(Seek(1), 65535 + 2 + 200000 + 1 + 1);
    EXPECT_EQ(LineInput(1), "end");
    EXPECT_TRUE(Eof(1));
    // 65538 is the first byte of the second line, after 65535 bytes and the CR LF. Going back must
    // work although the end was reached.
    Seek(1, 65538);
    EXPECT_EQ(LineInput(1).size(), 200000);
}

TEST_F(FileNumbers, BinaryBlocksAtBytePositions)
{
    const QString path = TestPath("data.bin");
    Open(path, OpenMode::Binary, 1); // created when missing
    EXPECT_EQ(LOF(1), 0);
    // In Binary mode Eof tells whether the last Get ran past the end, not whether the position is
    // there, so an empty file that hasn't been read gives false.
    EXPECT_FALSE(Eof(1));
    // Writing at 5 in an empty file fills bytes 5 to 7 and leaves a gap in front, which the next
    // Put fills with "hell".
    Put(1, 5, "abc");
    EXPECT_EQ(LOF(1), 7);
    EXPECT_EQ(Seek(1), 8);
    Put(1, 1, "hell");
    EXPECT_EQ(Get(1, 3, 3), QByteArray("lla"));
    EXPECT_EQ(Seek(1), 6);
    // Position 0 means the current one. These two bytes are exactly the last ones, 6 and 7, so Eof
    // stays false.
    EXPECT_EQ(Get(1, 0, 2), QByteArray("bc"));
    EXPECT_FALSE(Eof(1));
    EXPECT_EQ(Get(1, 6, 4), QByteArray("bc\0\0", 4)); // past the end: zeros, and Eof
    EXPECT_TRUE(Eof(1));
    // A Get that is filled completely clears the Eof left by the short one.
    Seek(1, 1);
    EXPECT_EQ(Get(1, 0, 4), QByteArray("hell"));
    EXPECT_FALSE(Eof(1));
    Close(1);
    EXPECT_EQ(readFile(path), QByteArray("hellabc"));

    Open(path, OpenMode::Binary, 1, OpenAccess::Read);
    EXPECT_EQ(ErrorOf([] { Put(1, 1, "x"); }), errBadFileMode);
}

TEST_F(FileNumbers, RandomRecords)
{
    const QString path = TestPath("records.dat");
    Open(path, OpenMode::Random, 1, OpenAccess::Default, 4);
    Put(1, 3, "ABCD");
    // With records of 4 bytes, record 3 covers bytes 9 to 12, so writing it alone makes the file
    // 12 long. Seek then gives 4, the next record and not a byte.
    EXPECT_EQ(LOF(1), 12);
    EXPECT_EQ(Seek(1), 4);
    Put(1, 1, "wx"); // a short record: the rest of the record is left as it is
    EXPECT_EQ(Seek(1), 2);
    EXPECT_EQ(Get(1, 3), QByteArray("ABCD"));
    EXPECT_EQ(Get(1, 1, 2), QByteArray("wx"));
    EXPECT_EQ(Seek(1), 2);
    EXPECT_EQ(ErrorOf([] { Put(1, 1, "12345"); }), errBadRecordLength);
    EXPECT_EQ(ErrorOf([] { Get(1, 1, 5); }), errBadRecordLength);
    // Record 4 would start at byte 13, past the end, so it comes back as zeros and sets Eof
    // instead of raising an error.
    EXPECT_EQ(Get(1, 4), QByteArray(4, '\0'));
    EXPECT_TRUE(Eof(1));
    Close(1);
    Open(path, OpenMode::Random, 1); // 128-byte records
    // The file has only 12 bytes, yet a full record is returned.
    EXPECT_EQ(Get(1, 1).size(), 128);
    EXPECT_EQ(ErrorOf([] { Open(TestPath("r2"), OpenMode::Random, 2, OpenAccess::Default, -1); }), errBadRecordLength);
}

TEST_F(FileNumbers, ErrorsAsTheRuntimeRaisesThem)
{
    const QString existing = TestPath("exists.txt");
    writeFile(existing, "line\r\n");
    QDir().mkpath(TestPath("folder"));
    struct Case {
        const char* what;
        std::function<void()> call;
        int32_t expected;
    };
    const Case cases[] = {
        {"input of a missing file", [] { Open(TestPath("missing.txt"), OpenMode::Input, 1); }, errFileNotFound},
        {"read-only binary of a missing file",
         [] { Open(TestPath("missing.bin"), OpenMode::Binary, 1, OpenAccess::Read); }, errFileNotFound},
        {"a missing folder", [] { Open(TestPath("nowhere/x.txt"), OpenMode::Output, 1); }, errPathNotFound},
        {"a file as a folder", [existing] { Open(existing + "/x.txt", OpenMode::Output, 1); }, errPathNotFound},
        {"a folder", [] { Open(TestPath("folder"), OpenMode::Binary, 1); }, errPathFileAccess},
        {"an empty name", [] { Open("", OpenMode::Output, 1); }, errPathFileAccess},
        {"number 0", [existing] { Open(existing, OpenMode::Input, 0); }, errBadFileNameOrNumber},
        {"number 512", [existing] { Open(existing, OpenMode::Input, 512); }, errBadFileNameOrNumber},
        {"a closed number", [] { LOF(7); }, errBadFileNameOrNumber},
        {"Eof of a closed number", [] { Eof(7); }, errBadFileNameOrNumber},
        {"input opened for writing", [existing] { Open(existing, OpenMode::Input, 1, OpenAccess::Write); },
         errBadFileMode},
        {"output opened for reading", [existing] { Open(existing, OpenMode::Output, 1, OpenAccess::Read); },
         errBadFileMode},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.call), c.expected) << c.what;
        // Should an Open succeed against expectation, its number would stay taken and spoil the
        // cases after it.
        CloseAll();
    }
    // An Output that is refused for its access must be refused before the file is emptied.
    EXPECT_EQ(readFile(existing), QByteArray("line\r\n")); // nothing above emptied it
}

TEST_F(FileNumbers, ModesAndOpenFilesAreChecked)
{
    const QString path = TestPath("f.txt");
    writeFile(path, "line\r\n");
    Open(path, OpenMode::Input, 1);
    // The number itself is in use here. The same error is given further down for a free number
    // when the file is already open and one of the two openings would write.
    EXPECT_EQ(ErrorOf([path] { Open(path, OpenMode::Input, 1); }), errFileAlreadyOpen);
    Open(path, OpenMode::Input, 2); // reading twice is allowed
    EXPECT_EQ(ErrorOf([path] { Open(path, OpenMode::Output, 3); }), errFileAlreadyOpen);
    EXPECT_EQ(readFile(path), QByteArray("line\r\n")); // and the refused Output did not empty it
    EXPECT_EQ(ErrorOf([] { Get(1, 1, 1); }), errBadFileMode);
    EXPECT_EQ(ErrorOf([] { Print(1, "x"); }), errBadFileMode);
    EXPECT_EQ(ErrorOf([] { Seek(1, 0); }), errBadRecordNumber);
    CloseAll();

    Open(path, OpenMode::Append, 1);
    EXPECT_EQ(ErrorOf([path] { Open(path, OpenMode::Binary, 2); }), errFileAlreadyOpen);
    EXPECT_EQ(ErrorOf([] { LineInput(1); }), errBadFileMode);
    EXPECT_EQ(ErrorOf([] { Get(1, 1, 1); }), errBadFileMode);
    CloseAll();

    Open(TestPath("b.bin"), OpenMode::Binary, 1);
    EXPECT_EQ(ErrorOf([] { LineInput(1); }), errBadFileMode);
    EXPECT_EQ(ErrorOf([] { Print(1, "x"); }), errBadFileMode);
    EXPECT_EQ(ErrorOf([] { Get(1, 1, -1); }), errInvalidProcedureCall);
    // 1 << 40 bytes is one TiB; the request must end as a runtime error that callers can handle.
    EXPECT_EQ(ErrorOf([] { Get(1, 1, qsizetype(1) << 40); }), errOutOfMemory);
    Close(1);
    Close(1);   // closing a closed number is passed over
    Close(999); // and so is a number out of range
    EXPECT_FALSE(IsOpen(1));
}

TEST_F(FileNumbers, AReadOnlyFileIsOpenedForReadingOnly)
{
    // Root passes over permission bits, so the refusals below depend on this object staying in
    // scope to the end of the test.
    const testsupport::NoPermissionOverride asOwner;
    const QString path = TestPath("ro.bin");
    writeFile(path, "data");
    QFile::setPermissions(path, QFile::ReadOwner);
    EXPECT_EQ(ErrorOf([path] { Open(path, OpenMode::Output, 1); }), errPathFileAccess);
    EXPECT_EQ(ErrorOf([path] { Open(path, OpenMode::Binary, 1, OpenAccess::ReadWrite); }), errPathFileAccess);
    // With the access left open, Binary falls back to reading when writing is denied, while the
    // explicit ReadWrite above fails. The Put is then refused by the mode of the opening.
    Open(path, OpenMode::Binary, 1);
    EXPECT_EQ(Get(1, 1, 4), QByteArray("data"));
    EXPECT_EQ(ErrorOf([] { Put(1, 1, "x"); }), errBadFileMode);
}
