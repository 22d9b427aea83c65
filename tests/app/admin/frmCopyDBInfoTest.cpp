// The copy window: its tree's ticking rules, the targets it offers, and whole runs into stations
// of the test's folder, read back with sqlite3.

#include "CopyTestSupport.h"

#include "app/admin/frmCopyDBInfo.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

class frmCopyDBInfoTest : public copytest::ProgramStationTest {
protected:
    void SetUp() override
    {
        ProgramStationTest::SetUp();
        second = copytest::MakeStation(QStringLiteral("second.mdb"), QStringLiteral("Second FM"));
        third = copytest::MakeStation(QStringLiteral("third.mdb"), QStringLiteral("Third FM"));
        Exec("INSERT INTO Gender (ItemNumber, Description) VALUES (2, 'Female')");
    }
    static void Tick(QTreeWidgetItem* item, bool on = true)
    {
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    static bool Ticked(const QTreeWidgetItem* item) { return item->checkState(0) == Qt::Checked; }
    QString second, third;
};

TEST_F(frmCopyDBInfoTest, TickingRules)
{
    frmCopyDBInfo w;
    EXPECT_FALSE(w.cmdOK->isEnabled());
    Tick(w.Node("SONGS"));
    for (const char* key : {"Albums", "SongCategories", "SongTypes", "SongTitles", "Artists", "SongCollections"})
        EXPECT_TRUE(Ticked(w.Node(key))) << key;
    EXPECT_TRUE(w.cmdOK->isEnabled());
    // Unticking a child unticks its parent; its siblings keep their ticks.
    Tick(w.Node("Artists"), false);
    EXPECT_FALSE(Ticked(w.Node("SONGS")));
    EXPECT_TRUE(Ticked(w.Node("SongTitles")));
    // Ticking every child one by one does not tick the parent.
    Tick(w.Node("Artists"));
    EXPECT_FALSE(Ticked(w.Node("SONGS")));
    Tick(w.Node("Other Information"));
    for (const char* key : {"Gender", "Hardware", "Media", "Styles", "Characteristics"})
        EXPECT_TRUE(Ticked(w.Node(key))) << key;
    // A typed blank changes nothing.
    w.treeItems->setCurrentItem(w.Node("Clocks"));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(w.treeItems, &space);
    EXPECT_FALSE(Ticked(w.Node("Clocks")));
    // Unticking the last ticked node disables OK.
    Tick(w.Node("Other Information"), false);
    for (const char* key : {"Albums", "SongCategories", "SongTypes", "SongTitles", "Artists", "SongCollections"})
        Tick(w.Node(key), false);
    EXPECT_FALSE(w.cmdOK->isEnabled());
}

TEST_F(frmCopyDBInfoTest, TargetsAndTheNoTargetMessage)
{
    frmCopyDBInfo w;
    w.show();
    Tick(w.Node("SONGS"));
    testsupport::SaveWindowShot(w, QStringLiteral("frmCopyDBInfo"));
    Tick(w.Node("SONGS"), false);
    ASSERT_EQ(w.lvwDatabases->topLevelItemCount(), 2);
    EXPECT_EQ(w.lvwDatabases->topLevelItem(0)->text(0), QStringLiteral("Second FM"));
    EXPECT_EQ(w.Target(path), nullptr);
    Tick(w.Node("Gender"));
    w.cmdOK_Click();
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"You must select at least 1 Database"});
}

TEST_F(frmCopyDBInfoTest, ARunCopiesIntoEveryTickedTarget)
{
    frmCopyDBInfo w;
    w.show();
    Tick(w.Node("Gender"));
    Tick(w.Target(second));
    Tick(w.Target(third));
    w.cmdOK_Click();
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"2 item(s) were copied"});
    for (const QString& target : {second, third})
        EXPECT_EQ(copytest::Sqlite(target, "SELECT ItemNumber, Description FROM Gender"), QStringList{"2|Female"});
    EXPECT_FALSE(w.isVisible());
}

TEST_F(frmCopyDBInfoTest, AnUnreadableTargetEndsTheRunAfterTheOnesBefore)
{
    frmCopyDBInfo w;
    w.show();
    Tick(w.Node("Gender"));
    Tick(w.Target(second));
    Tick(w.Target(third));
    QFile::remove(third);
    QFile broken(third);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no longer a database");
    broken.close();
    w.cmdOK_Click();
    EXPECT_EQ(copytest::Sqlite(second, "SELECT Description FROM Gender"), QStringList{"Female"});
    ASSERT_FALSE(answerer.BoxTexts().isEmpty());
    EXPECT_TRUE(answerer.BoxTexts().constLast().startsWith(
        QStringLiteral("There was a problem opening the destination database")))
        << answerer.BoxTexts().join("\n").toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Running());
}

TEST_F(frmCopyDBInfoTest, RefusedDuringASchedulingRun)
{
    frmCopyDBInfo w;
    Tick(w.Node("Gender"));
    Tick(w.Target(second));
    State().SchedulingRunActive = true;
    w.cmdOK_Click();
    State().SchedulingRunActive = false;
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"You must wait until the current action has finished"});
    EXPECT_EQ(copytest::Sqlite(second, "SELECT COUNT(*) FROM Gender"), QStringList{"0"});
}

} // namespace
