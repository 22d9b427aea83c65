// The link search dialog driven through its controls and OK: its order rules, its one check, its
// lists and what differs from the song dialog; and the main window's searches handing the
// dialogs' search to a results window (the criteria of both kinds are in frmSearchForItemTest.cpp).

#include "SearchDialogTestSupport.h"

#include "app/common/MainServices.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/library/frmSearchForLink.h"
#include "app/library/frmSearchForSong.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace searchtest;

namespace {

using LinkSearchTest = SearchDialogTest<frmSearchForLink>;

// The order follows from what was asked: by number once a criterion is set, by title when nothing
// is, and none for a typed number, which finds at most the one link.
TEST_F(LinkSearchTest, OrderByNumberForCriteriaNoneForANumberAndTheOneCheck)
{
    std::optional<SearchQuery> query = Search([](frmSearchForLink& d) { Choose(d.comboCategory, "Jingles"); });
    ASSERT_TRUE(query);
    EXPECT_EQ(query->GetOrder(), SearchQuery::Order::Number);
    EXPECT_EQ(Search([](frmSearchForLink&) {})->GetOrder(), SearchQuery::Order::Title);

    // Made by hand and not through Search(), because the check box is looked at after OK.
    frmSearchForLink number;
    number.txtNumber->setText("7");
    number.chkAudioMissing->setChecked(true);
    number.cmdOK_Click();
    ASSERT_TRUE(number.Result());
    EXPECT_EQ(number.Result()->GetOrder(), SearchQuery::Order::None);
    EXPECT_FALSE(number.Result()->MissingAudio());
    // OK also clears the tick in the dialog itself, so the controls agree with the search that was
    // made.
    EXPECT_FALSE(number.chkAudioMissing->isChecked());

    query = Search([](frmSearchForLink& d) { d.chkAudioMissing->setChecked(true); });
    ASSERT_TRUE(query);
    EXPECT_TRUE(query->MissingAudio());
    EXPECT_FALSE(query->FiltersStyles());

    // Shown first so that isVisible() below can tell a dialog that stayed open after the refusal
    // from one that was never on screen.
    frmSearchForLink both;
    both.show();
    both.txtNumber->setText("7");
    both.chkRestrictions->setChecked(true);
    both.chkNoRestrictions->setChecked(true);
    both.cmdOK_Click();
    EXPECT_FALSE(both.Result());
    EXPECT_TRUE(both.isVisible());
    EXPECT_EQ(Boxes(), QStringList{"You cannot Search for both Links with and without Hour Restrictions"});
    // The mask keeps the icon part of the box's flags, so the choice of buttons doesn't matter
    // here.
    EXPECT_EQ(answerer.Boxes().constLast().buttons & 0x70, ui::vbExclamation);
}

TEST_F(LinkSearchTest, TheDialogOpensWithTheLinksListsAndItsOwnRows)
{
    frmSearchForLink d;
    QStringList titles;
    for (int i = 0; i < d.comboTitle->count(); ++i)
        titles << d.comboTitle->itemText(i);
    EXPECT_EQ(titles, (QStringList{"50% off Sale", "Drive Promo", "Station ID"})) << "filled as the dialog opens";
    // The list is filled but nothing is selected; a title left in the edit field would count as a
    // criterion.
    EXPECT_TRUE(d.comboTitle->currentText().isEmpty());
    EXPECT_EQ(d.comboDateType->itemText(0), "Links Edited");
    EXPECT_EQ(d.comboDateType->itemText(1), "Links Added");
    EXPECT_EQ(d.copyright.size(), 8u);
    EXPECT_EQ(d.copyright[0].combo->objectName(), "comboProductTitle");
    EXPECT_EQ(d.chkRestrictions->toolTip(),
              "Sonavel will only show Links that are restricted from playing in one or more hours in the week.");
    // Controls that belong to songs alone stay null in the shared base class, so base code has to
    // test them before use.
    EXPECT_EQ(d.comboArtists, nullptr);
    EXPECT_EQ(d.listStyles, nullptr);
    EXPECT_EQ(d.chkSeparationOverride, nullptr);
    EXPECT_FALSE(d.fraAudioOptions->isHidden());
    d.show();
    // Takes one picture per tab, numbered from 0, as in frmSearchForLink-0.
    for (int tab = 0; tab < d.tbsSearchInfo->count(); ++tab) {
        d.tbsSearchInfo->setCurrentIndex(tab);
        testsupport::SaveWindowShot(d, QStringLiteral("frmSearchForLink-%1").arg(tab));
    }

    // Only hard-disk items: no media row and none of its conditions.
    database->DBOnlyAllowHardDiskItems = 1;
    // A second dialog is needed because the setting is expected to take effect when a dialog is
    // built.
    frmSearchForLink hardDisk;
    EXPECT_TRUE(hardDisk.comboMedia->isHidden());
    EXPECT_TRUE(hardDisk.txtTrackNumber->isHidden());
    // Item number 9 would normally list link 9 alone. All three links come back, so text in a
    // hidden field adds no condition.
    hardDisk.txtItemNumber->setText("9");
    hardDisk.cmdOK_Click();
    ASSERT_TRUE(hardDisk.Result());
    EXPECT_EQ(SortedRows(*hardDisk.Result()), (Numbers{7, 8, 9}));
}

TEST_F(LinkSearchTest, EscapeInTheTypeListCancelsAndInTheCategoryListClosesIt)
{
    frmSearchForLink d;
    // The dialog has to be on screen, since the test tells the two Escapes apart by what is still
    // visible afterwards.
    d.show();
    Choose(d.comboCategory, "<Some Categories>");
    // Opens the category list. Escape there closes just the list, and the dialog stays up.
    d.chkChooseCategories->setChecked(true);
    QTest::keyClick(d.listCategories, Qt::Key_Escape);
    EXPECT_TRUE(d.listCategories->isHidden());
    EXPECT_TRUE(d.isVisible());
    Choose(d.ComboType, "<Some Types>");
    d.chkChooseTypes->setChecked(true);
    // Makes sure the list is open, so that the Escape below is pressed inside it and not in the
    // bare dialog.
    EXPECT_TRUE(d.listTypes->isVisible());
    QTest::keyClick(d.listTypes, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.Result());
}

// A results window standing in for the one to come: what it was handed.
class ResultsStandIn : public QWidget, public iSearchResults {
public:
    bool link = false;
    // Empty until LoadResults is called, which tells a window that was only created from one that
    // got a search.
    std::optional<SearchQuery> query;
    bool additional = false;
    void SetIsLink(bool on) override { link = on; }
    void LoadResults(const SearchQuery& q, const SearchCondition& a) override
    {
        // Keeps a copy, because the reference need not stay valid after the call and the test
        // reads the query later.
        query = q;
        additional = !a.IsEmpty();
    }
};

TEST_F(LinkSearchTest, TheMainWindowsSearchesHandTheDialogsSearchToAResultsWindow)
{
    auto& makers = MainWindow::Services().WindowMakers;
    makers[QStringLiteral("frmSearchForSong")] = [] { return static_cast<QWidget*>(new frmSearchForSong()); };
    makers[QStringLiteral("frmSearchForLink")] = [] { return static_cast<QWidget*>(new frmSearchForLink()); };
    // Turns null when the window is deleted, so a later check on it shows whether a new window has
    // been made.
    QPointer<ResultsStandIn> results;
    makers[QStringLiteral("frmSongLinkSearchResults")] = [&results] {
        results = new ResultsStandIn;
        return static_cast<QWidget*>(results.data());
    };
    // Works the dialog that comes up as its user would, once the event loop runs.
    const auto whenUp = [](const std::function<void(frmSearchForItem&)>& work) {
        // Queued and not called at once: the search function blocks while its dialog is open, so
        // the work has to be posted beforehand and is run by the dialog's own event loop. The work
        // is captured by copy because whenUp has returned by then.
        QMetaObject::invokeMethod(
            qApp,
            [work] {
                auto* dialog = qobject_cast<frmSearchForItem*>(QApplication::activeModalWidget());
                // Leaves just this lambda when no search dialog is up; the test itself goes on.
                ASSERT_NE(dialog, nullptr);
                work(*dialog);
            },
            Qt::QueuedConnection);
    };

    whenUp([](frmSearchForItem& d) {
        d.comboArtists->setEditText("band");
        d.chkAudioMissing->setChecked(true);
        d.cmdOK->click();
    });
    Sonavel_FN::SearchForSongs();
    ASSERT_TRUE(results);
    ASSERT_TRUE(results->query);
    EXPECT_FALSE(results->link);
    EXPECT_FALSE(results->additional);
    EXPECT_FALSE(results->query->IsLink());
    EXPECT_TRUE(results->query->MissingAudio());
    // The same four songs as for "band" without the tick: missing audio travels as a flag of the
    // query and doesn't narrow these rows.
    EXPECT_EQ(SortedRows(*results->query), (Numbers{1, 2, 4, 5}));
    // Also resets `results` to null, so the next check can't be met by this window.
    delete results.data();

    whenUp([](frmSearchForItem& d) {
        d.chkSweeper->setChecked(true);
        d.cmdOK->click();
    });
    Sonavel_FN::SearchForLinks();
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->link);
    ASSERT_TRUE(results->query);
    EXPECT_TRUE(results->query->IsLink());
    EXPECT_EQ(Rows(*results->query), (Numbers{7}));
    delete results.data();

    // Cancel, and a refused OK followed by Cancel: no results window.
    whenUp([](frmSearchForItem& d) { d.cmdCancel->click(); });
    Sonavel_FN::SearchForLinks();
    EXPECT_FALSE(results);
    whenUp([](frmSearchForItem& d) {
        // The song dialog refuses a title that no song has, while the link dialog accepts one and
        // lists nothing. The dialog must still be open after the refusal, and Cancel then ends the
        // call.
        d.comboTitle->setEditText("no such song");
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        d.cmdCancel->click();
    });
    Sonavel_FN::SearchForSongs();
    EXPECT_FALSE(results);
    // One box for the whole test: the two accepted searches and the plain Cancel raised none.
    EXPECT_EQ(Boxes(), QStringList{"There are no songs containing the title you have specified in this database"});
}

} // namespace
