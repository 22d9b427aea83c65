/*
 * Tests the Help menu: which items are hidden for want of a file, what is opened on the desktop,
 * and when the update notes are shown. Each test puts the files it needs into a program folder of
 * its own and passes that folder to the commands. The update notes work by comparing two times,
 * the file's modification time and the date text stored in the registry. Showing the notes stores
 * the file's time, which is what keeps the next start quiet.
 */
#include "app/main/frmMainHelp.h"

#include "MainTestSupport.h"
#include "app/common/Registry.h"
#include "platform/vbrt/Format.h"

#include <QFile>
#include <QFileInfo>

namespace {

using namespace frmMainHelp;

const QString kProgramKey = QStringLiteral("Software\\Veltrane\\Sonavel");

// Tests set the two sides of the comparison separately: writeUpdates sets the file's time,
// storeShown the remembered one.
class HelpTest : public maintest::AnsweredTest {
protected:
    void SetUp() override
    {
        maintest::AnsweredTest::SetUp();
        folder = testsupport::TestPath("program");
        QDir().mkpath(folder);
    }
    QString file(const QString& name) const { return folder + "/" + name; }
    // Writes the update notes with a last-modified time.
    void writeUpdates(const QDateTime& modified, const QByteArray& bytes = "{\\rtf1 New things}")
    {
        maintest::WriteFile(file("UPDATES.RTF"), bytes);
        // The time is set after the content, because writing would change it again, and QFile
        // needs the file open to set it.
        QFile f(file("UPDATES.RTF"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    void storeShown(const QDateTime& when)
    {
        // Stored as text in the same format the tests expect from the command. It keeps the
        // seconds, on which the case one second earlier depends.
        ASSERT_TRUE(Registry::SaveRegString(Registry::HKEY_CURRENT_USER, kProgramKey, "UpdateInformationFileDate",
                                            vbrt::Format(when, "General Date"), QString()));
    }
    QString stored() const
    {
        return Registry::GetRegString(Registry::HKEY_CURRENT_USER, kProgramKey, "UpdateInformationFileDate", QString());
    }
    QString folder;
};

TEST_F(HelpTest, ItemsWhoseFilesAreMissingOrEmptyAreHidden)
{
    // With an empty folder all seven items go, separators included, so no separator is left
    // without its group.
    EXPECT_EQ(HelpItemsToHide(folder), QStringList({"mnuHelpContents", "mnuHelpSearch", "mnuHelpBar2", "mnuHelpTip",
                                                    "mnuHelpTipSep", "mnuTutorials", "mnuTutorialsSep"}));
    // File names are matched without regard to case: these spellings differ from the lower-case
    // ones in the next test, yet both are found. The tip file exists but is empty, so its two
    // items stay hidden until it has text.
    maintest::WriteFile(file("Sonavel.CHM"), "help");
    maintest::WriteFile(file("tipofday.txt"), "");
    maintest::WriteFile(file("Tutorials/INDEX.HTM"), "<html/>");
    EXPECT_EQ(HelpItemsToHide(folder), QStringList({"mnuHelpTip", "mnuHelpTipSep"}));
    maintest::WriteFile(file("tipofday.txt"), "a tip");
    EXPECT_TRUE(HelpItemsToHide(folder).isEmpty());
}

TEST_F(HelpTest, HelpTutorialsAndWebPagesOpenWithTheDesktop)
{
    maintest::WriteFile(file("sonavel.chm"), "help");
    maintest::WriteFile(file("tutorials/index.htm"), "<html/>");
    mnuHelpContents_Click(folder);
    mnuHelpSearch_Click(folder);
    mnuTutorials_Click(folder);
    mnuForum_Click();
    mnuVeltraneSupportWebsite_Click();
    mnuVeltraneWebsite_Click();
    mnuSVHomepage_Click();
    ASSERT_EQ(opened.size(), 7);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(file("sonavel.chm")));
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(file("sonavel.chm")));
    EXPECT_EQ(opened[2], QUrl::fromLocalFile(file("tutorials/index.htm")));
    for (int i = 3; i < 7; ++i)
        EXPECT_EQ(opened[i].scheme(), "https") << i;
    EXPECT_EQ(SVHomepageCaption(), "&Sonavel v3 Homepage");
}

TEST_F(HelpTest, UpdateInformationShowsTheNotesAndStoresTheFilesTime)
{
    ui::SetUnattended(true); // the preview window answers at once
    const QDateTime modified(QDate(2024, 3, 5), QTime(14, 7, 9));
    mnuUpdateInfo_Click(nullptr, folder);
    // The stored date doubles as the sign that the notes were shown: it stays empty as long as the
    // command has nothing to show.
    EXPECT_TRUE(stored().isEmpty()); // no notes: nothing happens

    writeUpdates(modified, "");
    mnuUpdateInfo_Click(nullptr, folder);
    EXPECT_TRUE(stored().isEmpty()); // empty notes count as missing

    writeUpdates(modified);
    ui::TakeShownDialogs();
    mnuUpdateInfo_Click(nullptr, folder);
    EXPECT_EQ(stored(), vbrt::Format(modified, "General Date"));
    ASSERT_TRUE(StoredUpdateInformationDate().has_value());
    // The date survives the trip through text unchanged because `modified` has whole seconds.
    EXPECT_EQ(*StoredUpdateInformationDate(), modified);
}

TEST_F(HelpTest, StartupShowsNewerNotesOnceAndNeverWhenScheduling)
{
    ui::SetUnattended(true);
    const QDateTime modified(QDate(2024, 3, 5), QTime(14, 7, 9));
    writeUpdates(modified);

    struct Case {
        const char* what;
        const char* commandLine;
        std::optional<QDateTime> shown; // nothing: never shown; else the stored time
        const char* storedText;         // stored as it is when not null
        bool expectShown;
    };
    const Case cases[] = {
        {"never shown", "", std::nullopt, nullptr, true},
        {"shown at the file's time", "", modified, nullptr, false},
        {"shown one second earlier", "", modified.addSecs(-1), nullptr, true},
        {"shown later", "", modified.addDays(3), nullptr, false},
        {"damaged value", "", std::nullopt, "not a date", true},
        {"scheduling start", "/SCHEDULE /QUIT", std::nullopt, nullptr, false},
        {"scheduling in lower case", "station /schedule", modified.addSecs(-60), nullptr, false},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so a row with neither `shown` nor `storedText` really starts
        // without a value.
        Registry::DeleteRegValue(Registry::HKEY_CURRENT_USER, kProgramKey, "UpdateInformationFileDate");
        if (c.shown)
            storeShown(*c.shown);
        if (c.storedText)
            Registry::SaveRegString(Registry::HKEY_CURRENT_USER, kProgramKey, "UpdateInformationFileDate", c.storedText,
                                    QString());
        // Kept to prove that a start which shows nothing leaves the stored text untouched, also
        // when scheduling.
        const QString before = stored();
        // The notes are shown when the stored time is earlier than the file's, missing or
        // unreadable. Equal or later times show nothing, and /SCHEDULE in either case of letters
        // overrules all of that.
        EXPECT_EQ(CheckUpdateInformation(c.commandLine, nullptr, folder), c.expectShown) << c.what;
        if (c.expectShown)
            EXPECT_EQ(stored(), vbrt::Format(modified, "General Date")) << c.what;
        else
            EXPECT_EQ(stored(), before) << c.what;
    }

    // Once shown, the next start shows nothing; a newer file shows once more.
    EXPECT_TRUE(CheckUpdateInformation("", nullptr, folder)); // the last case stored an earlier time
    // The call before stored the file's time, so both times are now equal. Moving the file one day
    // ahead makes it newer again, for one more showing.
    EXPECT_FALSE(CheckUpdateInformation("", nullptr, folder));
    writeUpdates(modified.addDays(1));
    EXPECT_TRUE(CheckUpdateInformation("", nullptr, folder));
    EXPECT_FALSE(CheckUpdateInformation("", nullptr, folder));

    // Empty notes are never shown.
    writeUpdates(modified.addDays(10), "");
    // The file is nine days newer than the one shown last, so its emptiness alone keeps it from
    // being shown.
    EXPECT_FALSE(CheckUpdateInformation("", nullptr, folder));
}

} // namespace
