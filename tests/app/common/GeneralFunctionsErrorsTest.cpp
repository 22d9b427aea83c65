/*
 * Checks the sentence ReportError builds from a step and an error, and the debug trace that
 * DebugLog and DebugLogIndent write. The report tests put an error into vbrt::Err() first, because
 * the number form of ReportError takes part of its text from there, while the form given a caught
 * error does not. The trace tests fix the clock and the trace folder, let State().DebugLevel
 * choose the lines, and compare the bytes of the day's file. Boxes are answered by a
 * ScriptedAnswerer and collected through ui::TakeShownDialogs.
 */
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/vbrt/Err.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <iterator>
#include <optional>

using testsupport::ScriptedAnswerer;
using testsupport::TestPath;

namespace {

// Answers every box with OK and notes the pointer showing while it was open.
class ErrorReport : public ::testing::Test {
protected:
    ScriptedAnswerer answerer;
};

// Raise both throws and records the error; catching the exception leaves the record in
// vbrt::Err(), which is the pending state the reports need.
void raiseAndCatch(int32_t number, const QString& description = QString())
{
    try {
        vbrt::Raise(number, description);
    } catch (const vbrt::VbError&) {
    }
}

} // namespace

TEST_F(ErrorReport, TheSentenceForEachKindOfError)
{
    const QString lead = "There was a problem opening the log and the error's description was reported as : \n\n";
    struct Case {
        const char* name;
        int32_t pending;     // 0: no pending error
        QString pendingText; // empty: the standard text
        int32_t reported;
        QString expected;
    };
    // The quoted text belongs to the reported number, but the number in brackets is the pending
    // one: 3265 reported while 5 is pending gives an empty text and "(5)", and 53 after a clear
    // gives "(0)". The pending description is used only if the reported number has no standard
    // text and is itself the pending one. Number 0 ends the sentence after the step, whatever is
    // pending.
    const QList<Case> cases = {
        {"number 0", 53, "", 0, "There was a problem opening the log"},
        {"standard text", 53, "", 53, lead + "\"File not found\" (53)"},
        {"standard text wins over the pending one", 53, "Cannot find x.log", 53, lead + "\"File not found\" (53)"},
        {"no standard text: the pending description", 3265, "Item not found in this collection.", 3265,
         lead + "\"Item not found in this collection.\" (3265)"},
        {"no standard text, another error pending", 5, "", 3265, lead + "\"\" (5)"},
        {"a stored number after the error was cleared", 0, "", 53, lead + "\"File not found\" (0)"},
    };
    for (const Case& t : cases) {
        vbrt::Err().Clear();
        if (t.pending != 0)
            raiseAndCatch(t.pending, t.pendingText);
        // The blanks around the step are trimmed before it goes into the sentence; the last
        // argument, true, keeps the report from showing a box.
        EXPECT_EQ(GeneralFunctions::ReportError("  opening the log  ", t.reported, true), t.expected) << t.name;
        EXPECT_EQ(vbrt::Err().Number, t.pending) << t.name << ": the pending error is left as it was";
    }
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
}

// The form taking a VbError reads description and number from the error itself, so both are right
// even when vbrt::Err() has been cleared or holds number 5.
TEST_F(ErrorReport, ACaughtErrorIsReportedWithItsOwnDescriptionWhateverIsPendingByThen)
{
    const QString lead = "There was a problem writing the day and the error's description was reported as : \n\n";
    struct Case {
        const char* name;
        int32_t pending; // what is pending when the report is made (0: cleared)
    };
    const Case cases[] = {{"cleared", 0}, {"another error pending", 5}};
    for (const Case& c : cases) {
        // The copy has to outlive the catch block, since the report is made after the pending
        // error has been changed.
        std::optional<vbrt::VbError> caught;
        try {
            vbrt::Raise(3026, "Not enough space on disk.");
        } catch (const vbrt::VbError& e) {
            caught = e;
        }
        vbrt::Err().Clear();
        if (c.pending != 0)
            raiseAndCatch(c.pending);
        EXPECT_EQ(GeneralFunctions::ReportError("writing the day", *caught, true),
                  lead + "\"Not enough space on disk.\" (3026)")
            << c.name;
        EXPECT_EQ(vbrt::Err().Number, c.pending) << c.name << ": the pending error is left as it was";
    }
}

TEST_F(ErrorReport, ShowsAWarningUnderTheDefaultPointerAndPutsThePointerBack)
{
    ui::SetMousePointer(ui::vbHourglass);
    const QString text = GeneralFunctions::ReportError("deleting the picture", 0, false);
    EXPECT_EQ(text, "There was a problem deleting the picture");
    // Taking the list also empties it, so the later check sees only boxes shown after this point.
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, text);
    EXPECT_EQ(shown[0].buttons, ui::vbExclamation | ui::vbOKOnly);
    EXPECT_EQ(shown[0].title, ui::AppTitle());
    // The pointer is noted while the box is open: the hourglass must give way for the box and
    // return afterwards.
    EXPECT_EQ(answerer.BoxPointers(), QList<int>{ui::vbDefault});
    EXPECT_EQ(ui::MousePointer(), ui::vbHourglass);

    // Quiet: the same text, no box, the pointer as it was.
    EXPECT_EQ(GeneralFunctions::ReportError("deleting the picture", 0, true), text);
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
    EXPECT_EQ(ui::MousePointer(), ui::vbHourglass);
}

// The blanks on both sides of the empty step stay, hence the two blanks after "problem".
TEST_F(ErrorReport, AnEmptyContextLeavesTheSentenceWithoutAStep)
{
    raiseAndCatch(6);
    EXPECT_EQ(GeneralFunctions::ReportError("", 6, true),
              "There was a problem  and the error's description was reported as : \n\n\"Overflow\" (6)");
}

namespace {

class DebugTrace : public ::testing::Test {
protected:
    // The clock function reads the member at each call, so a test moves time by assigning to
    // clock. The folder is only named here; it comes into being with the first line written.
    void SetUp() override
    {
        clock = QDateTime(QDate(2024, 3, 9), QTime(12, 34, 56));
        GeneralFunctions::SetDebugClock([this] { return clock; });
        folder = TestPath("trace");
        qputenv("SONAVEL_DEBUG_DIR", QFile::encodeName(folder));
    }
    // A day without a trace file gives an empty array, just as an empty file would.
    QByteArray traceOf(const QDate& day) const
    {
        QFile f(folder + "/test_common." + day.toString("yyyyMMdd") + ".log");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray trace() const { return traceOf(clock.date()); }

    ScriptedAnswerer answerer;
    QDateTime clock;
    QString folder;
};

} // namespace

// With tracing off, even the code that opens a level leaves the indent at 0, so switching the
// trace on later does not start with a stray indent.
TEST_F(DebugTrace, OffWritesNothingAndKeepsTheIndent)
{
    GeneralFunctions::DebugLogIndent("A", 5, 1);
    GeneralFunctions::DebugLog("B", 64);
    EXPECT_EQ(GeneralFunctions::DebugIndentCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(DebugTrace, TheDebugLevelChoosesTheLines)
{
    // Level -1 lets through both 5 and 64.
    State().DebugLevel = -1;
    GeneralFunctions::DebugLog("five", 5);
    GeneralFunctions::DebugLog("sixty-four", 64);
    EXPECT_EQ(trace(), "12:34:56 five\r\n12:34:56 sixty-four\r\n");
    EXPECT_EQ(GeneralFunctions::DebugTraceFile(clock), folder + "/test_common.20240309.log");

    // Lines are appended, so the first part's file must go before the second part is compared.
    QFile::remove(GeneralFunctions::DebugTraceFile(clock));
    // At level 5 the lines marked -1 and 5 are written and the one marked 64 is held back.
    State().DebugLevel = 5;
    GeneralFunctions::DebugLog("normal", -1);
    GeneralFunctions::DebugLog("sixty-four", 64);
    GeneralFunctions::DebugLogIndent("five", 5, 0);
    EXPECT_EQ(trace(), "12:34:56 normal\r\n12:34:56 five\r\n");
}

// Code 1 writes the line and then goes one level in; code 2 goes one level out before writing. So
// A stands at 0 and B at 1, A2 at 1 and B2 at 2, and C is back at 1. Code 3 brings D from 1 to 0.
// Each level is four blanks.
TEST_F(DebugTrace, IndentChangesNestTheLines)
{
    State().DebugLevel = -1;
    GeneralFunctions::DebugLogIndent("C0", -1, 2); // at 0 it stays 0
    GeneralFunctions::DebugLogIndent("A", -1, 1);
    GeneralFunctions::DebugLogIndent("B", -1, 0);
    GeneralFunctions::DebugLogIndent("A2", -1, 1);
    GeneralFunctions::DebugLogIndent("B2", -1, 7); // an unknown code changes nothing
    GeneralFunctions::DebugLogIndent("C", -1, 2);
    GeneralFunctions::DebugLogIndent("D", -1, 3);
    GeneralFunctions::DebugLogIndent("E", -1, 0);
    EXPECT_EQ(trace(), "12:34:56 C0\r\n"
                       "12:34:56 A\r\n"
                       "12:34:56     B\r\n"
                       "12:34:56     A2\r\n"
                       "12:34:56         B2\r\n"
                       "12:34:56     C\r\n"
                       "12:34:56 D\r\n"
                       "12:34:56 E\r\n");
    EXPECT_EQ(GeneralFunctions::DebugIndentCount(), 0);
}

TEST_F(DebugTrace, EachDayHasItsFileAndLinesAreAppended)
{
    State().DebugLevel = -1;
    clock = QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59));
    ui::SetMousePointer(ui::vbHourglass);
    GeneralFunctions::DebugLog("before midnight", -1); // makes the folder
    EXPECT_EQ(ui::MousePointer(), ui::vbHourglass) << "a trace line leaves the caller's pointer";
    ui::SetMousePointer(ui::vbDefault);
    // Two seconds later the date has changed, and the next line must open the new day's file
    // instead of continuing the old one.
    clock = QDateTime(QDate(2024, 3, 10), QTime(0, 0, 1));
    GeneralFunctions::DebugLog("after midnight", -1);
    GeneralFunctions::DebugLog("Grüße", -1);
    EXPECT_EQ(traceOf(QDate(2024, 3, 9)), "23:59:59 before midnight\r\n");
    // The file is UTF-8. The literal is split before the "e" because "e" is a hexadecimal digit
    // and would otherwise be taken into the escape \x9f.
    EXPECT_EQ(traceOf(QDate(2024, 3, 10)), "00:00:01 after midnight\r\n00:00:01 Gr\xc3\xbc\xc3\x9f"
                                           "e\r\n");
}

TEST_F(DebugTrace, ControlCharactersAreWrittenAsTheirCodes)
{
    State().DebugLevel = -1;
    // A line break let through would make "12:00:00 forged" look like an entry of its own, and the
    // escape character could drive a terminal that shows the file.
    const char16_t message[] = u"opening de\0mo\r\n12:00:00 forged\x1b[2J\ttab\u2028end";
    // The length is given because the text holds a zero character, at which a search for the end
    // would stop; one is taken off for the literal's terminator.
    GeneralFunctions::DebugLog(QString::fromUtf16(message, std::size(message) - 1), -1);
    EXPECT_EQ(trace(), "12:34:56 opening de\\x00mo\\x0d\\x0a12:00:00 forged\\x1b[2J\ttab\\u2028end\r\n");
}

TEST_F(DebugTrace, AFolderThatCannotBeMadeIsReportedTwiceAndTheLineIsLost)
{
    State().DebugLevel = -1;
    // A plain file where a parent folder is needed makes creating the trace folder fail whoever
    // runs the test.
    QFile blocker(TestPath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    folder = TestPath("blocker/trace");
    qputenv("SONAVEL_DEBUG_DIR", QFile::encodeName(folder));

    // The first box comes from the attempt to make the folder, the second from the trace itself,
    // which names the folder in its Windows form.
    GeneralFunctions::DebugLogIndent("A", -1, 1);
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].text.startsWith(
        "There was a problem While Attempting to Create Directories on Destination Drive. and the error's "
        "description was reported as : \n\n\"Path not found\" (76)"))
        << shown[0].text.toStdString();
    EXPECT_EQ(shown[1].text, "Could not create Debug Files folder in 'C:\\DebugFiles'");
    EXPECT_EQ(shown[1].buttons, ui::vbExclamation);
    EXPECT_EQ(GeneralFunctions::DebugIndentCount(), 0); // the change of 1 is not applied
}

TEST_F(DebugTrace, TheWindowsNameOfTheTraceFileReachesTheSameFile)
{
    State().DebugLevel = -1;
    GeneralFunctions::DebugLog("x", -1);
    // The drive letter is given in lower case, and C:\DebugFiles leads to the folder set in the
    // environment, not to one below the mapped drive C.
    EXPECT_EQ(paths::Resolve("c:\\DebugFiles\\test_common.20240309.log"), GeneralFunctions::DebugTraceFile(clock));
}

// The line is written once per key, not per size: the second request differs only in its size and
// adds nothing. A key that has a picture leaves no line.
TEST_F(DebugTrace, APictureKeyWithoutAPictureIsTracedOnce)
{
    State().DebugLevel = -1;
    ui::Picture("nosuchpicture", QSize(16, 16));
    ui::Picture("nosuchpicture", QSize(32, 32));
    ui::Picture("logo", QSize(16, 16));
    EXPECT_EQ(trace(), "12:34:56 Pictures: there is no picture \"nosuchpicture\"; a placeholder is shown\r\n");
}
