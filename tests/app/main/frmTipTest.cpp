/*
 * Opens the tip window on a test folder whose TIPOFDAY.TXT each test writes, removes or locks, and
 * checks the tip it shows. The file is read when the window is built, so a test must prepare it
 * before creating frmTip. Tip numbers start at 1 and index TipList one lower. A file that cannot
 * be read shows a help text, whereas an empty one shows nothing.
 */
#include "app/main/frmTip.h"

#include "platform/vbrt/Rnd.h"
#include "tests/support/NoPermissionOverride.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

namespace {

// Writes the bytes unchanged, with no line end translation, and replaces what the file held. The
// ASSERT leaves only this helper on failure, not the calling test.
void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(testsupport::TestPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(TipOfTheDay, MissingFileShowsHowToMakeOne)
{
    frmTip tip(nullptr, testsupport::TestFolder());
    EXPECT_TRUE(tip.TipList().isEmpty());
    EXPECT_EQ(tip.lblTipText->text(),
              "That the TIPOFDAY.TXT file was not found? \r\n\r\nCreate a text file named TIPOFDAY.TXT using NotePad "
              "with 1 tip per line. Then place it in the same directory as the application. ");
    // With no tips to choose from, the button must leave the help text standing.
    tip.cmdNextTip->click();
    EXPECT_EQ(tip.lblTipText->text(), frmTip::MissingFileText());
    EXPECT_FALSE(tip.LoadTips(QString()));
}

TEST(TipOfTheDay, EveryLineIsATipInFileOrderAndInTheSystemCodePage)
{
    // Mixes CR LF, LF and CR line ends. The blank line counts as a tip, but the final line end
    // adds none, which makes five. The lower case name must be found too.
    writeFile("tipofday.txt", "First\r\n\r\nThird caf\xe9\nFourth\rFifth\r\n");
    frmTip tip(nullptr, testsupport::TestFolder());
    EXPECT_EQ(tip.TipList(), QStringList({"First", "", QString::fromUtf8("Third caf\u00e9"), "Fourth", "Fifth"}));
    EXPECT_EQ(tip.lblTipText->text(), tip.TipList().at(tip.TipNumber() - 1));
}

TEST(TipOfTheDay, EveryTipCanBePickedAndNoOther)
{
    writeFile("TIPOFDAY.TXT", "a\nb\nc\nd");
    frmTip tip(nullptr, testsupport::TestFolder());
    ASSERT_EQ(tip.TipList().size(), 4);
    // A fixed seed makes the 200 picks the same in every run. Comparing whole sets catches both a
    // tip never picked and a number outside 1 to 4.
    vbrt::SetRndSeed(0x50000);
    std::set<int32_t> picked;
    for (int i = 0; i < 200; ++i) {
        tip.cmdNextTip->click();
        picked.insert(tip.TipNumber());
        EXPECT_EQ(tip.lblTipText->text(), tip.TipList().at(tip.TipNumber() - 1));
    }
    EXPECT_EQ(picked, (std::set<int32_t>{1, 2, 3, 4}));
}

TEST(TipOfTheDay, OneLineAlwaysShowsThatLineAndAnEmptyFileShowsNothing)
{
    writeFile("TIPOFDAY.TXT", "Only tip\r\n");
    {
        frmTip tip(nullptr, testsupport::TestFolder());
        for (int i = 0; i < 5; ++i) {
            tip.cmdNextTip->click();
            EXPECT_EQ(tip.lblTipText->text(), "Only tip");
        }
    }
    // The file now exists with no lines, so neither the old tip nor the help text may appear.
    writeFile("TIPOFDAY.TXT", "");
    frmTip empty(nullptr, testsupport::TestFolder());
    EXPECT_TRUE(empty.TipList().isEmpty());
    EXPECT_TRUE(empty.lblTipText->text().isEmpty());
    empty.cmdNextTip->click();
    EXPECT_TRUE(empty.lblTipText->text().isEmpty());
}

TEST(TipOfTheDay, TheFileIsReadAgainAtEachOpening)
{
    writeFile("TIPOFDAY.TXT", "tip");
    {
        frmTip first(nullptr, testsupport::TestFolder());
        EXPECT_EQ(first.lblTipText->text(), "tip");
    }
    QFile::remove(testsupport::TestPath("TIPOFDAY.TXT"));
    frmTip gone(nullptr, testsupport::TestFolder());
    EXPECT_EQ(gone.lblTipText->text(), frmTip::MissingFileText());
}

TEST(TipOfTheDay, AnUnreadableFileCountsAsMissing)
{
    writeFile("TIPOFDAY.TXT", "tip");
    QFile::setPermissions(testsupport::TestPath("TIPOFDAY.TXT"), QFileDevice::WriteOwner);
    // Permission bits alone do not stop a process with root rights, so this object must stay alive
    // while the window opens.
    const testsupport::NoPermissionOverride asOwner;
    frmTip locked(nullptr, testsupport::TestFolder());
    EXPECT_EQ(locked.lblTipText->text(), frmTip::MissingFileText());
}

TEST(TipOfTheDay, OkAndEscapeCloseTheWindow)
{
    frmTip tip(nullptr, testsupport::TestFolder());
    tip.show();
    tip.cmdOK->click();
    EXPECT_FALSE(tip.isVisible());
    tip.show();
    // Shown again first, as the OK button has already closed it.
    QTest::keyClick(&tip, Qt::Key_Escape);
    EXPECT_FALSE(tip.isVisible());
    EXPECT_TRUE(tip.cmdOK->isDefault());
}

} // namespace
