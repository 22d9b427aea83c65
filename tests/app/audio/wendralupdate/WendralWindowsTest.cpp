// The Wendral update window and the cart line mapping dialog, driven as their users drive them,
// and the program's callers that open them.

#include "tests/app/audio/wendralupdate/WendralUpdateTestSupport.h"

#include "app/audio/dialogs/frmAudioSettings.h"
#include "app/audio/wendralupdate/CartFileBatch.h"
#include "app/audio/wendralupdate/frmWendralUpdate.h"
#include "app/common/MainServices.h"
#include "app/main/ProgramServices.h"
#include "app/playout/CartEditorHooks.h"
#include "app/playout/clsBelvorav3.h"
#include "tests/app/scheduling/DayLogFaultsTestSupport.h"
#include "tests/support/ChildWriter.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/WindowShots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::ScriptedAnswerer;
using wendraltest::WendralUpdateTest;

// Each text of the window's buttons, boxes and labels fits the room its control gives it.
void ExpectTextsFit(QWidget& window)
{
    // Widths are settled once the window is shown and its layout events are handled; measured
    // earlier, they would be default sizes.
    window.show();
    QCoreApplication::processEvents();
    // QAbstractButton takes in push buttons, check boxes and radio buttons. Each must be at least
    // as wide as its size hint and at most four times that, so a hint of 80 pixels allows 80 to
    // 320: too narrow cuts the text, too wide looks stretched.
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        EXPECT_LE(needed, button->width()) << button->objectName().toStdString();
        EXPECT_GE(button->sizeHint().width(), needed) << button->objectName().toStdString();
        EXPECT_LE(button->width(), button->sizeHint().width() * 4) << button->objectName().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
    }
    for (QGroupBox* box : window.findChildren<QGroupBox*>())
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->title()), box->width()) << box->objectName().toStdString();
    // The size hint is used instead of the text's length, as a label may wrap or hold several
    // lines.
    for (QLabel* label : window.findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class WendralWindowTest : public WendralUpdateTest {};

TEST_F(WendralWindowTest, ANewWindowStartsFromItsDesignAndLooksFinished)
{
    frmWendralUpdate window(nullptr, db.get());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Belvora Wendral Update Utility"));
    EXPECT_TRUE(window.optUpdateSonavelFromWendral->isChecked());
    EXPECT_TRUE(window.optOverwriteAllInformation->isChecked());
    for (QCheckBox* box : {window.chkSongs, window.chkLinks, window.chkTiming, window.chkCopyrightInformation,
                           window.chkNotes, window.chkEndingType})
        EXPECT_TRUE(box->isChecked() && box->isEnabled()) << box->objectName().toStdString();
    // Each of these two boxes waits on another choice: item category opens when Links is unticked,
    // and descriptions opens when the direction is into the carts. The condition fails if a box is
    // either ticked or enabled.
    for (QCheckBox* box : {window.chkItemCategory, window.chkDescriptions})
        EXPECT_FALSE(box->isChecked() || box->isEnabled()) << box->objectName().toStdString();
    EXPECT_EQ(window.optOnlyFillInTheBlanks->text(),
              QStringLiteral("Only \"fill in the blanks\" in the Destination with the Source Info."));
    EXPECT_TRUE(window.cmdOK->isDefault());
    ExpectTextsFit(window);
    testsupport::SaveWindowShot(window, QStringLiteral("frmWendralUpdate"));
}

TEST_F(WendralWindowTest, TheBoxesEnableByItemsAndDirectionAndKeepTheirTicks)
{
    frmWendralUpdate window(nullptr, db.get());
    window.show();
    // The click is aimed at the left edge, on the tick mark. A check box reacts on its mark and
    // text alone, so a click at the centre of a wide one could miss.
    QTest::mouseClick(window.chkLinks, Qt::LeftButton, {}, QPoint(4, window.chkLinks->height() / 2));
    EXPECT_TRUE(window.chkItemCategory->isEnabled());
    window.chkItemCategory->setChecked(true);
    // This second click ticks Links again, which closes the item category box but must leave its
    // tick alone.
    QTest::mouseClick(window.chkLinks, Qt::LeftButton, {}, QPoint(4, window.chkLinks->height() / 2));
    EXPECT_FALSE(window.chkItemCategory->isEnabled());
    EXPECT_TRUE(window.chkItemCategory->isChecked());
    EXPECT_TRUE(window.CurrentChoices().ItemCategory); // a disabled tick still counts

    // The direction swaps which boxes are open: timing goes from carts to database, descriptions
    // from database to carts. Going back must restore both.
    window.optUpdateWendralFromSonavel->click();
    EXPECT_FALSE(window.chkTiming->isEnabled());
    EXPECT_TRUE(window.chkDescriptions->isEnabled());
    EXPECT_TRUE(window.chkTiming->isChecked());
    window.optUpdateSonavelFromWendral->click();
    EXPECT_TRUE(window.chkTiming->isEnabled());
    EXPECT_FALSE(window.chkDescriptions->isEnabled());
}

TEST_F(WendralWindowTest, OkRunsTheChosenDirectionAndAsksTheClosingQuestion)
{
    // One cart serves both tables: the song and the link name it by the same text, "5".
    Cart(5);
    Song(1, QStringLiteral("5"));
    Link(1, QStringLiteral("5"));
    frmWendralUpdate window(nullptr, db.get());
    ScriptedAnswerer answers;
    // Yes starts the update; No declines the recalculation of the averages offered at the end.
    answers.answers = {ui::vbYes, ui::vbNo};
    window.cmdOK->click();
    // Fatal on purpose, since reading past the end of the list below would abort the whole run.
    ASSERT_EQ(answers.BoxTexts().size(), 2);
    EXPECT_EQ(answers.BoxTexts().at(0).toStdString(),
              "Are you sure you want to copy the information from the carts on the Wendral into Sonavel?");
    EXPECT_EQ(answers.BoxTexts().at(1).toStdString(),
              "The information has been successfully updated.\n\nDo you want Sonavel to automatically "
              "re-calculate the average lengths of songs and Links in each category?\n\n(This is used in "
              "estimating the lengths of hours when editing Clocks)");
    // Compared as float with a small tolerance, since the value has been through a database
    // column.
    EXPECT_FLOAT_EQ(SongField(1, QStringLiteral("Length")).toFloat(), Stored(5).AudioLength);
    EXPECT_TRUE(LinkField(1, QStringLiteral("Length")).isValid());
    EXPECT_TRUE(window.isEnabled());

    // No at the first question changes nothing.
    SetSong(1, QStringLiteral("Length"), QVariant());
    // The two boxes of the first run are forgotten, or they would be counted again below.
    answers.Forget();
    answers.answers = {ui::vbNo};
    window.cmdOK->click();
    EXPECT_EQ(answers.BoxTexts().size(), 1);
    EXPECT_FALSE(SongField(1, QStringLiteral("Length")).isValid());
}

TEST_F(WendralWindowTest, WithNothingTickedTheUpdateStillEndsWithItsQuestion)
{
    frmWendralUpdate window(nullptr, db.get());
    window.chkSongs->setChecked(false);
    window.chkLinks->setChecked(false);
    ScriptedAnswerer answers;
    answers.answers = {ui::vbYes, ui::vbNo};
    window.cmdOK->click();
    EXPECT_EQ(answers.BoxTexts().size(), 2);
    // Neither table is ticked, so no pass adds rows, yet the first question and the closing one
    // both come up.
    EXPECT_EQ(window.LastLinks().Rows + window.LastSongs().Rows, 0);
}

TEST_F(WendralWindowTest, DescriptionsIntoTheCartsAskTwiceMoreAndOfferTheBackup)
{
    // The cases share this cart and link, and the order matters: the case that writes comes last,
    // so the earlier ones can still see an unchanged description.
    Cart(8);
    Link(1, QStringLiteral("8"), QStringLiteral("New Title"));
    struct Case {
        QList<int> answers;
        int boxes;
        bool written;
    };
    // The questions come in this order: copy, continue, backup, and a last confirmation. Refusing
    // the backup doesn't end the update, so the second case still reaches the fourth box. In the
    // third case the fifth box is the closing message, for which no answer is scripted.
    const Case cases[] = {
        {{ui::vbYes, ui::vbNo}, 2, false},                       // No at "continue?"
        {{ui::vbYes, ui::vbYes, ui::vbNo, ui::vbNo}, 4, false},  // no backup, No at the last
        {{ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes}, 5, true}, // backup, then the update
    };
    for (const Case& c : cases) {
        // A new window for each case puts the ticks and the direction back to their starting
        // state.
        frmWendralUpdate window(nullptr, db.get());
        window.optUpdateWendralFromSonavel->click();
        window.chkDescriptions->setChecked(true);
        ScriptedAnswerer answers;
        answers.answers = c.answers;
        window.cmdOK->click();
        EXPECT_EQ(answers.BoxTexts().size(), c.boxes);
        // The description is trimmed, so padding in the stored field doesn't count. Comparing the
        // outcome with c.written checks both the cases that must write and those that must not.
        EXPECT_EQ(Stored(8).Description[0].trimmed() == QLatin1String("New Title"), c.written);
        if (c.written) {
            EXPECT_EQ(answers.BoxTexts().constLast(), QStringLiteral("The information has been updated"));
        }
    }
    // Cart 8 lies in part 1, and the third case is the one that accepted the backup.
    EXPECT_TRUE(QDir(store.PartFolder(1) + QStringLiteral("/Backups")).exists());
}

// An update into the carts killed while its batch was staged leaves the batch's temporaries beside
// the carts, and a killed cart save leaves its own; the next update into the carts removes them
// from every part folder before its passes, leaves the temporary of a writer that still runs, and
// writes every cart whole.
TEST_F(WendralWindowTest, TheNextUpdateIntoTheCartsRemovesWhatKilledWritersLeft)
{
    if (!DayLogFaults::Built())
        GTEST_SKIP() << "the fault seam is not in this build";
    // The fast style forks this process as it stands, so the child sees the store and carts made
    // below. The threadsafe style would run the test again from its start in a new process.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString inf = QStringLiteral(".INF");
    // Two carts in part 1 and one in part 3, so the cleaning has to reach more than the first
    // folder. Each song has its cart's number, which ties "New 81" to cart 81.
    for (const int32_t n : {81, 82, 2001}) {
        Cart(n);
        Side(n, inf, "[Copyright]\r\nComposer=Old\r\n");
        Song(n, QString::number(n));
        SetSong(n, QStringLiteral("Composer"), QStringLiteral("New %1").arg(n));
    }
    // The names start with a dot, which makes them hidden on Unix, so the listing needs the Hidden
    // filter. Each name gets its part number in front, as in "1/.~name".
    const auto temporaries = [this] {
        QStringList all;
        for (int part = 1; part <= 3; ++part) {
            for (const QString& name :
                 QDir(store.PartFolder(part)).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden))
                all << QStringLiteral("%1/%2").arg(part).arg(name);
        }
        return all.join(QLatin1Char(' ')).toStdString();
    };
    // The child is killed inside Commit, after staging both files. It reaches _Exit(0) just when
    // the kill didn't happen, and a normal exit then fails the expectation. The message on
    // standard error shows that the kill came from the fault and not from elsewhere.
    EXPECT_EXIT(
        {
            const faulttest::FaultSet fault("kill-carts");
            WendralUpdate::CartFileBatch batch;
            batch.Replace(0, SidePath(81, inf), "[Copyright]\r\nComposer=Killed\r\n");
            batch.Replace(1, SidePath(2001, inf), "[Copyright]\r\nComposer=Killed\r\n");
            batch.Commit();
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "kill-carts 1 reached");
    testsupport::ChildWriter killed(SidePath(82, QStringLiteral(".RTF")));
    killed.Kill();
    // This writer stays alive until Finish below. No song names cart 90, so the update has no
    // reason of its own to touch that file.
    testsupport::ChildWriter live(SidePath(90, QStringLiteral(".RTF")));
    // Four are two from the batch, one from the killed writer and one from the live writer.
    // Without them in place, their absence later would prove nothing.
    ASSERT_EQ(QString::fromStdString(temporaries()).count(QStringLiteral(".~")), 4) << temporaries();
    // The batch died before putting its files in place, so the cart still has its old text.
    EXPECT_EQ(InfValue(81, "Copyright", "Composer"), QStringLiteral("Old"));

    frmWendralUpdate window(nullptr, db.get());
    window.optUpdateWendralFromSonavel->click();
    ScriptedAnswerer answers;
    // Descriptions is not ticked, so there is one question and the closing message, without the
    // backup questions.
    answers.answers = {ui::vbYes, ui::vbOK};
    window.cmdOK->click();
    EXPECT_EQ(answers.BoxTexts().constLast(), QStringLiteral("The information has been updated"));
    // What remains must be exactly the live writer's temporary in part 1; part 3 must be empty of
    // them.
    EXPECT_EQ(temporaries(), "1/" + QFileInfo(live.Temporary()).fileName().toStdString());
    for (const int32_t n : {81, 82, 2001})
        EXPECT_EQ(InfValue(n, "Copyright", "Composer"), QStringLiteral("New %1").arg(n)) << n;
    // The running writer can finish only because its temporary was left alone, and finishing uses
    // it up.
    EXPECT_TRUE(live.Finish());
    EXPECT_EQ(temporaries(), "");
}

// A batch staged by an update that still runs (another program's, stopped at that moment) keeps
// its temporaries from the cleaning of a second update, and then goes in whole.
TEST_F(WendralWindowTest, ABatchStagedByARunningUpdateKeepsItsTemporaries)
{
    if (!DayLogFaults::Built())
        GTEST_SKIP() << "the fault seam is not in this build";
    const QString inf = QStringLiteral(".INF");
    const QByteArray bytes = "[Copyright]\r\nComposer=Batch\r\n";
    // Output still in the stdio buffers is written out first, so the child doesn't inherit a copy
    // of it.
    std::fflush(nullptr);
    const pid_t writer = ::fork();
    // The child stops itself inside Commit with both files staged, and goes on from there when
    // continued. It leaves by _Exit, so it doesn't run the fixture's teardown on the files it
    // shares with the parent. An empty result from Commit means success and becomes exit code 0.
    if (writer == 0) {
        const faulttest::FaultSet fault("stop-carts");
        WendralUpdate::CartFileBatch batch;
        batch.Replace(0, SidePath(81, inf), bytes);
        batch.Replace(1, SidePath(2001, inf), bytes);
        std::_Exit(batch.Commit().empty() ? 0 : 1);
    }
    ASSERT_GT(writer, 0);
    int status = 0;
    // WUNTRACED makes the wait return when the child stops. Without it the parent would wait
    // forever, as the child goes on only when the parent says so.
    ASSERT_EQ(::waitpid(writer, &status, WUNTRACED), writer);
    // Kept now because the second waitpid overwrites status. From here to SIGCONT, no other fatal
    // check may return, or the child would be left stopped.
    const bool stopped = WIFSTOPPED(status);
    QStringList staged;
    for (const int part : {1, 3})
        staged << QDir(store.PartFolder(part)).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden);
    WendralUpdate::RemoveDeadTemporaries();
    QStringList kept;
    for (const int part : {1, 3})
        kept << QDir(store.PartFolder(part)).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden);
    // Checked before the signal: a child that had already ended has been reaped, and its process
    // number could belong to another process.
    ASSERT_TRUE(stopped) << "the writer ended before its batch was staged";
    ::kill(writer, SIGCONT);
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    // These checks wait until the child is done. The two lists are compared by name, so a
    // temporary removed and made anew under another name would be noticed.
    EXPECT_EQ(staged.size(), 2);
    EXPECT_EQ(kept.join(QLatin1Char(' ')).toStdString(), staged.join(QLatin1Char(' ')).toStdString());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(SideBytes(81, inf), bytes);
    EXPECT_EQ(SideBytes(2001, inf), bytes);
}

TEST_F(WendralWindowTest, TheProgramMakesTheWindowForTheMainWindowsMenu)
{
    InstallProgramServices();
    std::unique_ptr<QWidget> window(MainWindow::MakeWindow(QStringLiteral("frmWendralUpdate")));
    ASSERT_TRUE(window);
    EXPECT_NE(qobject_cast<frmWendralUpdate*>(window.get()), nullptr);
    // The window goes before the services it was made with are reset.
    window.reset();
    MainWindow::ResetServices();
}

// ---- The cart line mapping dialog --------------------------------------------------------------

std::vector<int> Selected(const frmAudioSettings& dialog)
{
    // The rows are listed in the order of the mapping's array. Row 0 is "n/a" and row n is cart
    // line n, so an index can be compared with a line number directly.
    std::vector<int> rows;
    for (QComboBox* list : {dialog.comboSongTitles, dialog.comboArtistName[1], dialog.comboArtistName[2],
                            dialog.comboArtistName[3], dialog.comboLinkTitles, dialog.comboLinkOtherInfo})
        rows.push_back(list->currentIndex());
    return rows;
}

TEST(AudioSettingsDialogTest, TheDefaultTextShowsItsLinesAndOkGivesThePairsBack)
{
    frmAudioSettings dialog;
    // The starting text has no leading blank, unlike the text OK writes below; reading accepts
    // both forms.
    EXPECT_EQ(dialog.Settings, QStringLiteral("SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1 "
                                              "LinkOtherInfo=2"));
    // Called by hand, as the dialog isn't shown yet and its lists must be filled before they are
    // read.
    dialog.Form_Load();
    EXPECT_EQ(Selected(dialog), (std::vector<int>{1, 2, 3, 0, 1, 2}));
    ASSERT_EQ(dialog.comboSongTitles->count(), 4);
    EXPECT_EQ(dialog.comboSongTitles->itemText(0), QStringLiteral("n/a"));
    EXPECT_EQ(dialog.comboSongTitles->itemText(3), QStringLiteral("Cart Line 3"));
    EXPECT_EQ(dialog.comboSongTitles->itemData(2).toInt(), 2);
    ExpectTextsFit(dialog);
    testsupport::SaveWindowShot(dialog, QStringLiteral("frmAudioSettings"));
    // One list is changed; the other five must come back with the lines they were loaded with.
    dialog.comboLinkOtherInfo->setCurrentIndex(3);
    dialog.cmdOK->click();
    EXPECT_EQ(dialog.Settings,
              QStringLiteral(" SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1 LinkOtherInfo=3"));
}

TEST(AudioSettingsDialogTest, AnEmptyTextShowsNoLinesAndEachWayOutSetsTheText)
{
    struct Case {
        const char* way;
        QString expected;
    };
    // OK turns the empty text into six explicit zeros, while the other three ways end with an
    // empty text. QString treats null and empty as equal, so either passes.
    const Case cases[] = {
        {"ok", QStringLiteral(" SongTitles=0 ArtistName1=0 ArtistName2=0 ArtistName3=0 LinkTitles=0 LinkOtherInfo=0")},
        {"cancel", QString()},
        {"escape", QString()},
        {"close", QString()},
    };
    for (const Case& c : cases) {
        frmAudioSettings dialog;
        dialog.Settings.clear();
        dialog.Form_Load();
        EXPECT_EQ(Selected(dialog), (std::vector<int>{0, 0, 0, 0, 0, 0}));
        dialog.show();
        const QString way = QString::fromLatin1(c.way);
        if (way == QLatin1String("ok"))
            dialog.cmdOK->click();
        else if (way == QLatin1String("cancel"))
            dialog.cmdCancel->click();
        else if (way == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        EXPECT_EQ(dialog.Settings, c.expected) << c.way;
        EXPECT_FALSE(dialog.isVisible()) << c.way;
    }
}

TEST(AudioSettingsDialogTest, TheAdaptersAdvancedSettingsOpenTheDialogAndKeepTheirTextOnCancel)
{
    InstallProgramServices();
    clsBelvorav3 adapter;
    const QString before = adapter.AudioAdvancedSettings();
    // The call blocks while its dialog is open, so the second function works on the dialog from
    // inside that wait and must close it for the call to return.
    testsupport::WithModal([&] { adapter.AudioDisplayAdvancedSettings(); },
                           [](QWidget* modal) {
                               auto* dialog = qobject_cast<frmAudioSettings*>(modal);
                               ASSERT_NE(dialog, nullptr);
                               EXPECT_EQ(Selected(*dialog), (std::vector<int>{1, 2, 3, 0, 1, 2}));
                               dialog->cmdCancel->click();
                           });
    // Equal to the last character: cancelling must not even rewrite the text in the form with the
    // leading blank.
    EXPECT_EQ(adapter.AudioAdvancedSettings(), before);
    testsupport::WithModal([&] { adapter.AudioDisplayAdvancedSettings(); },
                           [](QWidget* modal) {
                               auto* dialog = qobject_cast<frmAudioSettings*>(modal);
                               ASSERT_NE(dialog, nullptr);
                               dialog->comboSongTitles->setCurrentIndex(2);
                               dialog->cmdOK->click();
                           });
    EXPECT_EQ(adapter.AudioAdvancedSettings(),
              QStringLiteral(" SongTitles=2 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1 LinkOtherInfo=2"));
    // The hooks are reached by reference and outlive this test, so they are put back to empty for
    // the tests that follow.
    CartEditorHooks::CartEditors() = CartEditorHooks::Hooks();
    MainWindow::ResetServices();
}

} // namespace
