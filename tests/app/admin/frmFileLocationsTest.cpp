// The playout file locations window: what OK trims, checks, creates and stores for the profile,
// the one-folder box, the cart count, and Escape storing nothing.

#include "AdminTestSupport.h"

#include "app/admin/frmFileLocations.h"
#include "app/common/Registry.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace admintest;
using namespace Belvora_Cart_Routines;
using Registry::HKEY_LOCAL_MACHINE;

namespace {

// Runs each test against the profile "Studio" and reads back what the window stored for it.
class FileLocationsTest : public AdminStationTest {
protected:
    void SetUp() override
    {
        AdminStationTest::SetUp();
        // Part and Data read the keys of this same profile name, so the three have to agree.
        State().ActiveProfile = "Studio";
        // A start value that is neither the default 9999 nor a count used by the cases, so a
        // changed count shows that OK really set it.
        WendralSettings().NoCarts = 500;
    }
    static QString Part(int n)
    {
        return Registry::GetRegString(HKEY_LOCAL_MACHINE, frmFileLocations::WendralKey("Studio"),
                                      QStringLiteral("AudioLocation%1").arg(n), "<none>");
    }
    static QString Data()
    {
        return Registry::GetRegString(HKEY_LOCAL_MACHINE, frmFileLocations::BelvoraKey("Studio"), "Data", "<none>");
    }
};

TEST_F(FileLocationsTest, FoldersAreStoredTrimmedWithoutTheirLastBackslash)
{
    // Blanks are trimmed and one last backslash is dropped, even from a drive root: "D:\" is
    // stored as "D:". An empty text stays empty.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"D:\\Audio\\", "D:\\Audio"}, {"D:\\", "D:"}, {"  D:\\Audio  ", "D:\\Audio"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(frmFileLocations::StoredFolder(c.typed), c.stored) << c.typed;
}

TEST_F(FileLocationsTest, OkChecksCreatesAndStoresTheParts)
{
    const QString shared = testsupport::TestPath("audio/shared");
    const QString own = testsupport::TestPath("audio/own");
    const QString data = testsupport::TestPath("belvora");
    // Only this folder exists beforehand; the shared one is left for OK to create, and both have
    // to end up connected.
    QDir().mkpath(own);
    frmFileLocations w;
    EXPECT_EQ(w.windowTitle(), "Belvora File Locations");
    // Eleven empty parts are one folder; the box is cleared to give each its own.
    ASSERT_TRUE(w.chkUseOneCartLocation->isChecked());
    w.chkUseOneCartLocation->click();
    w.txtDataLocation->setText(" " + data + " ");
    w.txtCartLocations[1]->setText(shared);
    w.txtCartLocations[2]->setText(own);
    // Parts 1 and 3 name the same folder, which is allowed. The trailing blanks are trimmed before
    // the folder is used, so both are stored alike.
    w.txtCartLocations[3]->setText(shared + "  ");
    w.cmdDone->click();
    auto& parts = WendralParts();
    EXPECT_TRUE(QDir(shared).exists());
    EXPECT_EQ(parts[1].State, wpsConnected);
    EXPECT_EQ(parts[2].State, wpsConnected);
    EXPECT_EQ(parts[3].State, wpsConnected);
    // A part left empty is marked as failed, and its registry value is absent rather than empty.
    for (int n = 4; n <= 11; ++n)
        EXPECT_EQ(parts[size_t(n)].State, wpsFailed) << n;
    EXPECT_EQ(Part(1), shared);
    EXPECT_EQ(Part(3), shared);
    EXPECT_EQ(Part(4), "<none>");
    EXPECT_EQ(Data(), data);
    // The data folder goes both to the registry and to the running program, and the folders the
    // program needs are created below it.
    EXPECT_EQ(State().PlayoutDataFolder, data);
    for (const char* folder : {"USERS", "SCHEDULE", "Logs", "Commands", "Scripts"})
        EXPECT_TRUE(QDir(data + "/" + folder).exists()) << folder;
    // No Wendrl.ini in part 1's folder: the default count.
    EXPECT_EQ(WendralSettings().NoCarts, 9999);
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(FileLocationsTest, TheCartCountComesFromPart1sSettingsFile)
{
    const QString audio = testsupport::TestPath("audio");
    QDir().mkpath(audio);
    struct Case {
        const char* contents;
        int32_t count;
    };
    // Counts outside the range are brought to its nearest limit: 999999999 becomes kHighestNoCarts
    // and -4 becomes kLowestNoCarts. A NoCarts under another section is not read, so 9999 applies.
    const Case cases[] = {
        {"[Wendral]\nNoCarts=2500\n", 2500},
        {"[Wendral]\nNoCarts=999999999\n", kHighestNoCarts},
        {"[Wendral]\nNoCarts=-4\n", kLowestNoCarts},
        {"[Other]\nNoCarts=12\n", 9999},
    };
    for (const Case& c : cases) {
        QFile ini(audio + "/Wendrl.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.contents);
        // Closing writes the buffered text out, so the window finds the whole file when OK reads
        // it. Truncate has already removed the previous case's contents.
        ini.close();
        frmFileLocations w;
        w.txtCartLocations[1]->setText(audio);
        w.cmdDone->click();
        EXPECT_EQ(WendralSettings().NoCarts, c.count) << c.contents;
    }
    // All parts empty: every part failed, every value removed, the root not read.
    frmFileLocations w;
    for (int n = 1; n <= 11; ++n)
        w.txtCartLocations[size_t(n)]->clear();
    w.cmdDone->click();
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(WendralParts()[size_t(n)].State, wpsFailed);
        EXPECT_EQ(Part(n), "<none>");
    }
    EXPECT_EQ(WendralSettings().NoCarts, 9999);
}

TEST_F(FileLocationsTest, OneFolderForAllKeepsThePartsInStep)
{
    for (int n = 1; n <= 11; ++n)
        WendralParts()[size_t(n)].Folder = n == 4 ? "C:\\AUDIO" : "c:\\audio";
    frmFileLocations w;
    // Letter case does not count for the check at load.
    EXPECT_TRUE(w.chkUseOneCartLocation->isChecked());
    EXPECT_FALSE(w.txtCartLocations[5]->isEnabled());
    // While the box is checked, part 1 is the one to edit and its text is copied at once to the
    // other ten.
    w.txtCartLocations[1]->setText("E:\\Carts");
    for (int n = 2; n <= 11; ++n)
        EXPECT_EQ(w.txtCartLocations[size_t(n)]->text(), "E:\\Carts") << n;
    // Clearing the box unlocks the other parts but leaves the copied text in them as a starting
    // point.
    w.chkUseOneCartLocation->click();
    EXPECT_TRUE(w.txtCartLocations[5]->isEnabled());
    EXPECT_EQ(w.txtCartLocations[5]->text(), "E:\\Carts");

    // One folder that differs is enough to leave the box unchecked. A second window is needed
    // because this is decided when the window loads.
    WendralParts()[7].Folder = "F:\\Other";
    frmFileLocations differs;
    EXPECT_FALSE(differs.chkUseOneCartLocation->isChecked());
}

TEST_F(FileLocationsTest, EscapeStoresNothing)
{
    frmFileLocations w;
    w.txtDataLocation->setText("D:\\Belvora");
    w.txtCartLocations[1]->setText("D:\\Audio");
    // Neither the registry nor the running program's settings may change, so both are checked
    // below.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(Data(), "<none>");
    EXPECT_EQ(Part(1), "<none>");
    EXPECT_EQ(State().PlayoutDataFolder, "");
    EXPECT_EQ(WendralParts()[1].Folder, "");
}

TEST_F(FileLocationsTest, ActivatingTheWindowBringsItToTheFrontWithTheNormalPointer)
{
    QWidget other;
    other.setWindowTitle("Another Program");
    other.show();
    other.activateWindow();
    // Activation arrives as an event, so the queue has to run before the active window can be
    // tested.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &other);

    frmFileLocations w;
    // The window system leaves the keyboard with the other window, as when the program is not
    // in front; the pointer was left busy.
    w.setAttribute(Qt::WA_ShowWithoutActivating);
    ui::SetMousePointer(ui::vbHourglass);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &w);
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    testsupport::SaveWindowShot(w, "frmFileLocations");

    // Coming back to it after another window sets the pointer back again.
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &other);
    ui::SetMousePointer(ui::vbHourglass);
    w.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &w);
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

TEST_F(FileLocationsTest, LoadFromRegistryShowsTheStoredFolders)
{
    Registry::SaveRegString(HKEY_LOCAL_MACHINE, frmFileLocations::BelvoraKey("Studio"), "Data", " D:\\Belvora ", "");
    Registry::SaveRegString(HKEY_LOCAL_MACHINE, frmFileLocations::WendralKey("Studio"), "AudioLocation2", "D:\\Two",
                            "");
    // Part 3 has no registry value, so it keeps the folder the program already holds, while part 2
    // takes its stored one. The data folder is trimmed on loading.
    WendralParts()[3].Folder = "D:\\Three";
    frmFileLocations w;
    w.LoadFromRegistry();
    EXPECT_EQ(w.txtDataLocation->text(), "D:\\Belvora");
    EXPECT_EQ(w.txtCartLocations[2]->text(), "D:\\Two");
    EXPECT_EQ(w.txtCartLocations[3]->text(), "D:\\Three");
}

TEST_F(FileLocationsTest, AWriteTheMachinePartRefusesIsShown)
{
    // Has to exist before OK is clicked and stays in scope to the end, so the write to the
    // registry is refused.
    ReadOnlyMachinePart readOnly;
    frmFileLocations w;
    w.txtDataLocation->setText("D:\\Belvora");
    w.cmdDone->click();
    EXPECT_EQ(answerer.Boxes().constLast().prompt,
              "The Belvora File Locations could not all be stored, so they will only be used until Sonavel is closed.");
    // A refused write does not undo the change: the folder is in use for this run and the window
    // closes as accepted.
    EXPECT_EQ(State().PlayoutDataFolder, "D:\\Belvora");
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(FileLocationsTest, ALoggedInUserNeedsTheRight)
{
    // The right is missing for the user who is logged in, so OK stops before storing and the
    // window is not accepted.
    directory.CurrentUser()->ProgramRights.CanAdminister = false;
    frmFileLocations w;
    w.txtDataLocation->setText("D:\\Belvora");
    w.cmdDone->click();
    EXPECT_EQ(answerer.Boxes().constLast().prompt,
              "You do not have the correct Access Rights to change the Belvora File Locations");
    EXPECT_EQ(Data(), "<none>");
    EXPECT_NE(w.result(), QDialog::Accepted);
}

} // namespace
