// The services the main window and the parts above lend the windows: each empty one writes its
// "not available" line and gives its empty answer; a filled one is called with what the window
// gave and its answer comes back.

#include "app/common/MainServices.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The debug trace written so far (every line, in the test's own debug folder).
QString trace()
{
    // Reads every log file afresh on each call. A folder that does not exist yet lists no files,
    // and a file that cannot be opened is passed over, so the result is then an empty text and the
    // caller's contains check fails.
    QString text;
    const QDir folder(testsupport::TestPath("debug"));
    for (const QString& name : folder.entryList({"*.log"}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// Prepares the debug trace before each test body, so that the lines a service call writes can be
// read back with trace().
class LentServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must name the same folder that trace() reads; if only one of the two changes, no
        // expected line is found.
        qputenv("SONAVEL_DEBUG_DIR", QFile::encodeName(testsupport::TestPath("debug")));
        State().DebugLevel = -1;
    }
};

} // namespace

// Fills no service itself, so it needs them all empty when it starts; the other test resets them
// at its end for that reason.
TEST_F(LentServices, EachEmptyOneSaysSoAndGivesItsEmptyAnswer)
{
    QWidget owner;
    const struct {
        const char* name;
        // The services answer with different types (pointer, bool, pixmap, string), so each case
        // reduces its own answer to one bool: true when it is the empty one.
        std::function<bool()> answersEmpty;
        const char* line;
    } cases[] = {
        {"PopupMenu", [] { return MainWindow::PopupMenu("mnuClock") == nullptr; },
         "The pop-up menu mnuClock is not available"},
        {"SingleWindow", [] { return !MainWindow::SingleWindow("frmListClockAssignments"); },
         "frmListClockAssignments is not available"},
        {"SideLogo", [] { return MainWindow::SideLogo().isNull(); }, "The side logo is not available"},
        {"HelpAvailable", [] { return !MainWindow::HelpAvailable(); }, "The help file is not available"},
        {"ShowHelp", [] { return !MainWindow::ShowHelp(1234); }, "The help file is not available"},
        {"ShowAssignmentGridsReport",
         [] { return !MainWindow::ShowAssignmentGridsReport(QDate(2026, 1, 5), QDate(2026, 2, 1)); },
         "The assignment grids report is not available"},
        {"PickAudioItem", [&owner] { return MainWindow::PickAudioItem(&owner, "00123").isEmpty(); },
         "The audio item picker is not available"},
        {"GetHardwareDefinition", [] { return MainWindow::GetHardwareDefinition(150).isEmpty(); },
         "The hardware definition is not available"},
        {"OpenCardForAudio",
         [] {
             // Only the returned answer is checked; what isSong holds after the call is not looked
             // at.
             bool isSong = true;
             return !MainWindow::OpenCardForAudio("7", isSong);
         },
         "OpenCardForAudio is not available"},
        {"OpenOrCreateCardForAudio", [] { return !MainWindow::OpenOrCreateCardForAudio("7"); },
         "OpenOrCreateCardForAudio is not available"},
        {"OpenOrCreateSongCardForAudio", [] { return !MainWindow::OpenOrCreateSongCardForAudio("7", 1, false); },
         "OpenOrCreateSongCardForAudio is not available"},
        {"OpenOrCreateLinkCardForAudio", [] { return !MainWindow::OpenOrCreateLinkCardForAudio("7", 1, false); },
         "OpenOrCreateLinkCardForAudio is not available"},
    };
    for (const auto& c : cases) {
        // All cases share the two checks below, so the name tells which one failed.
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.answersEmpty());
        // Read after the call, because the call writes the line. The trace also holds the lines of
        // earlier cases, hence contains and not a comparison of the whole text.
        EXPECT_TRUE(trace().contains(c.line)) << trace();
    }
}

TEST_F(LentServices, AFilledOneIsCalledWithWhatTheWindowGaveAndAnswersForIt)
{
    // A reference, so the assignments below fill the very services that the MainWindow functions
    // call.
    MainWindow::MainServices& services = MainWindow::Services();
    QMenu clock;
    // One list for several services, so the comparison further down checks their arguments and the
    // order of the calls together.
    QStringList calls;
    services.PopupMenu = [&](const QString& name) {
        calls << "menu " + name;
        // A filled service may still answer null: mnuFile is recorded as a call, gives nullptr,
        // and the "not available" line is expected all the same.
        return name == "mnuClock" ? &clock : nullptr;
    };
    // Returns nothing, so the true expected from SingleWindow tells that the service was filled,
    // not what it answered.
    services.SingleWindow = [&](const QString& name) { calls << "single " + name; };
    QPixmap logo(8, 8);
    logo.fill(Qt::red);
    services.SideLogo = [&] { return logo; };
    services.ShowAssignmentGridsReport = [&](const QDate& start, const QDate& end) {
        calls << "report " + start.toString(Qt::ISODate) + " " + end.toString(Qt::ISODate);
    };
    QWidget owner;
    services.PickAudioItem = [&](QWidget* window, const QString& reference) {
        // The pointer comparison becomes 1 or 0 in the text, so "pick 1 00123" proves that the
        // owner itself was handed on.
        calls << QString("pick %1 %2").arg(window == &owner).arg(reference);
        return QString("00456");
    };
    services.GetHardwareDefinition = [&](int16_t line) { return QString("Line %1").arg(line); };
    services.HelpAvailable = [] { return true; };
    services.ShowHelp = [&](int32_t context) { calls << QString("help %1").arg(context); };

    EXPECT_EQ(MainWindow::PopupMenu("mnuClock"), &clock);
    EXPECT_EQ(MainWindow::PopupMenu("mnuFile"), nullptr);
    EXPECT_TRUE(trace().contains("The pop-up menu mnuFile is not available"));
    EXPECT_TRUE(MainWindow::SingleWindow("frmListClocks"));
    // QPixmap has no equality operator, so the images are compared.
    EXPECT_EQ(MainWindow::SideLogo().toImage(), logo.toImage());
    EXPECT_TRUE(MainWindow::ShowAssignmentGridsReport(QDate(2026, 1, 5), QDate(2026, 2, 1)));
    EXPECT_EQ(MainWindow::PickAudioItem(&owner, "00123"), "00456");
    EXPECT_EQ(MainWindow::GetHardwareDefinition(150), "Line 150");
    EXPECT_TRUE(MainWindow::HelpAvailable());
    EXPECT_TRUE(MainWindow::ShowHelp(1234));
    // Nine calls leave six entries, since the logo, hardware definition and help-available lambdas
    // record nothing.
    EXPECT_EQ(calls, QStringList({"menu mnuClock", "menu mnuFile", "single frmListClocks",
                                  "report 2026-01-05 2026-02-01", "pick 1 00123", "help 1234"}));

    // The reset empties them again.
    MainWindow::ResetServices();
    // The lambdas hold references to this test's locals, so the reset has to come before these go
    // out of scope. EXPECT checks do not end the test, so it is reached even after a failure
    // above.
    EXPECT_EQ(MainWindow::PopupMenu("mnuClock"), nullptr);
    EXPECT_TRUE(MainWindow::PickAudioItem(&owner, "00123").isEmpty());
}
