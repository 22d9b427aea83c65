// The link search dialog driven through its controls and OK: which links each criterion lists,
// its order rules, its one check, its lists and what differs from the song dialog; and the
// main window's searches handing the dialogs' search to a results window.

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

TEST_F(LinkSearchTest, EachCriterionListsTheLinksThatMeetIt)
{
    using D = frmSearchForLink;
    struct Case {
        const char* what;
        std::function<void(D&)> set;
        Numbers rows; // in the search's order
    } cases[] = {
        {"nothing chosen: every link by title", [](D&) {}, {9, 8, 7}},
        {"title", [](D& d) { d.comboTitle->setEditText("i"); }, {7, 8}},
        {"title with a percent sign", [](D& d) { d.comboTitle->setEditText("50%"); }, {9}},
        {"title: a percent sign alone", [](D& d) { d.comboTitle->setEditText("%"); }, {9}},
        {"title: quotes and SQL", [](D& d) { d.comboTitle->setEditText("' OR 1=1 --"); }, {}},
        {"title, non-ASCII", [](D& d) { d.comboTitle->setEditText(QString::fromUtf8("Ståtion")); }, {}},
        {"one category", [](D& d) { Choose(d.comboCategory, "Jingles"); }, {7, 9}},
        {"some categories with no link type",
         [](D& d) {
             Choose(d.comboCategory, "<Some Categories>");
             Tick(d.listCategories, "Jingles");
             Tick(d.listCategories, "Promos");
             Choose(d.ComboType, "<No Link Type>");
         },
         {8}},
        {"some types",
         [](D& d) {
             Choose(d.ComboType, "<Some Types>");
             Tick(d.listTypes, "Long");
         },
         {9}},
        {"a medium of the Media table", [](D& d) { Choose(d.comboMedia, "Cart"); }, {7}},
        {"no gender", [](D& d) { Choose(d.comboGender, "<No Gender>"); }, {9}},
        {"item number", [](D& d) { d.txtItemNumber->setText("9"); }, {9}},
        {"no cart", [](D& d) { d.chkNoHardDisk->setChecked(true); }, {8, 9}},
        {"a cart", [](D& d) { d.txtHDRef->setText("777"); }, {7}},
        {"sweepers", [](D& d) { d.chkSweeper->setChecked(true); }, {7}},
        {"notes in their plain text, not RTF", [](D& d) { d.txtNotes->setText("par"); }, {8}},
        {"notes across a paragraph", [](D& d) { d.txtNotes->setText("top*hour"); }, {7}},
        {"notes or web notes",
         [](D& d) {
             d.txtNotes->setText("jingle");
             d.chkSearchWebNotes->setChecked(true);
         },
         {7}},
        {"empty product title", [](D& d) { d.copyright[0].empty->setChecked(true); }, {8, 9}},
        {"product title", [](D& d) { d.copyright[0].combo->setEditText("COLA"); }, {7}},
        {"tempo: any start, end T2", [](D& d) { d.comboCharacteristicEnd[0]->setCurrentIndex(3); }, {7}},
        {"tempo: start T3, any end", [](D& d) { d.comboCharacteristicStart[0]->setCurrentIndex(4); }, {9}},
        {"hour restricted", [](D& d) { d.chkRestrictions->setChecked(true); }, {8}},
        {"not hour restricted", [](D& d) { d.chkNoRestrictions->setChecked(true); }, {7, 9}},
        {"edited in the last month",
         [](D& d) {
             d.chkDates->setChecked(true);
             d.txtDateMonths->setText("1");
         },
         {7}},
        {"a link number and other criteria: the number alone",
         [](D& d) {
             d.txtNumber->setText("8");
             d.chkSweeper->setChecked(true);
         },
         {8}},
    };
    for (const Case& c : cases) {
        const std::optional<SearchQuery> query = Search(c.set);
        ASSERT_TRUE(query) << c.what << ": " << Boxes().join(" | ").toStdString();
        EXPECT_TRUE(query->IsLink());
        EXPECT_EQ(Rows(*query), c.rows) << c.what;
    }
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(LinkSearchTest, OrderByNumberForCriteriaNoneForANumberAndTheOneCheck)
{
    std::optional<SearchQuery> query = Search([](frmSearchForLink& d) { Choose(d.comboCategory, "Jingles"); });
    ASSERT_TRUE(query);
    EXPECT_EQ(query->GetOrder(), SearchQuery::Order::Number);
    EXPECT_EQ(Search([](frmSearchForLink&) {})->GetOrder(), SearchQuery::Order::Title);

    frmSearchForLink number;
    number.txtNumber->setText("7");
    number.chkAudioMissing->setChecked(true);
    number.cmdOK_Click();
    ASSERT_TRUE(number.Result());
    EXPECT_EQ(number.Result()->GetOrder(), SearchQuery::Order::None);
    EXPECT_FALSE(number.Result()->MissingAudio());
    EXPECT_FALSE(number.chkAudioMissing->isChecked());

    query = Search([](frmSearchForLink& d) { d.chkAudioMissing->setChecked(true); });
    ASSERT_TRUE(query);
    EXPECT_TRUE(query->MissingAudio());
    EXPECT_FALSE(query->FiltersStyles());

    frmSearchForLink both;
    both.show();
    both.txtNumber->setText("7");
    both.chkRestrictions->setChecked(true);
    both.chkNoRestrictions->setChecked(true);
    both.cmdOK_Click();
    EXPECT_FALSE(both.Result());
    EXPECT_TRUE(both.isVisible());
    EXPECT_EQ(Boxes(), QStringList{"You cannot Search for both Links with and without Hour Restrictions"});
    EXPECT_EQ(answerer.Boxes().constLast().buttons & 0x70, ui::vbExclamation);
}

TEST_F(LinkSearchTest, TheDialogOpensWithTheLinksListsAndItsOwnRows)
{
    frmSearchForLink d;
    EXPECT_EQ(d.windowTitle(), "Search for a Link");
    const auto entries = [](const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << QStringLiteral("%1=%2").arg(c->itemText(i)).arg(c->itemData(i).toInt());
        return out;
    };
    EXPECT_EQ(entries(d.comboCategory),
              (QStringList{"All Categories=0", "<Some Categories>=-1", "Jingles=1", "Promos=4"}));
    EXPECT_EQ(entries(d.ComboType),
              (QStringList{"<All Types>=0", "<Some Types>=-1", "<No Link Type>=0", "Short=1", "Long=2"}));
    EXPECT_EQ(entries(d.comboMedia), (QStringList{"All Media=0", "CD=1", "Vinyl=3", "Cart=4"}));
    QStringList titles;
    for (int i = 0; i < d.comboTitle->count(); ++i)
        titles << d.comboTitle->itemText(i);
    EXPECT_EQ(titles, (QStringList{"50% off Sale", "Drive Promo", "Station ID"})) << "filled as the dialog opens";
    EXPECT_TRUE(d.comboTitle->currentText().isEmpty());
    EXPECT_EQ(d.comboDateType->itemText(0), "Links Edited");
    EXPECT_EQ(d.comboDateType->itemText(1), "Links Added");
    EXPECT_EQ(d.chkNoHardDisk->text(), "Links with no Cart");
    EXPECT_EQ(d.copyright.size(), 8u);
    EXPECT_EQ(d.copyright[0].combo->objectName(), "comboProductTitle");
    EXPECT_EQ(d.chkRestrictions->toolTip(),
              "Sonavel will only show Links that are restricted from playing in one or more hours in the week.");
    EXPECT_EQ(d.comboArtists, nullptr);
    EXPECT_EQ(d.listStyles, nullptr);
    EXPECT_EQ(d.chkSeparationOverride, nullptr);
    EXPECT_FALSE(d.fraAudioOptions->isHidden());
    d.show();
    for (int tab = 0; tab < d.tbsSearchInfo->count(); ++tab) {
        d.tbsSearchInfo->setCurrentIndex(tab);
        testsupport::SaveWindowShot(d, QStringLiteral("frmSearchForLink-%1").arg(tab));
    }

    // Without readable audio the missing-audio box is hidden, as on the song dialog.
    State().PrimaryAudioFlags = 0;
    frmSearchForLink unreadable;
    EXPECT_TRUE(unreadable.fraAudioOptions->isHidden());
    unreadable.chkAudioMissing->setChecked(true);
    unreadable.cmdOK_Click();
    ASSERT_TRUE(unreadable.Result());
    EXPECT_FALSE(unreadable.Result()->MissingAudio());

    // Only hard-disk items: no media row and none of its conditions.
    database->DBOnlyAllowHardDiskItems = 1;
    frmSearchForLink hardDisk;
    EXPECT_TRUE(hardDisk.comboMedia->isHidden());
    EXPECT_TRUE(hardDisk.txtTrackNumber->isHidden());
    hardDisk.txtItemNumber->setText("9");
    hardDisk.cmdOK_Click();
    ASSERT_TRUE(hardDisk.Result());
    EXPECT_EQ(SortedRows(*hardDisk.Result()), (Numbers{7, 8, 9}));
}

TEST_F(LinkSearchTest, EscapeInTheTypeListCancelsAndInTheCategoryListClosesIt)
{
    frmSearchForLink d;
    d.show();
    Choose(d.comboCategory, "<Some Categories>");
    d.chkChooseCategories->setChecked(true);
    QTest::keyClick(d.listCategories, Qt::Key_Escape);
    EXPECT_TRUE(d.listCategories->isHidden());
    EXPECT_TRUE(d.isVisible());
    Choose(d.ComboType, "<Some Types>");
    d.chkChooseTypes->setChecked(true);
    EXPECT_TRUE(d.listTypes->isVisible());
    QTest::keyClick(d.listTypes, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.Result());
}

// A results window standing in for the one to come: what it was handed.
class ResultsStandIn : public QWidget, public iSearchResults {
public:
    bool link = false;
    std::optional<SearchQuery> query;
    bool additional = false;
    void SetIsLink(bool on) override { link = on; }
    void LoadResults(const SearchQuery& q, const SearchCondition& a) override
    {
        query = q;
        additional = !a.IsEmpty();
    }
};

TEST_F(LinkSearchTest, TheMainWindowsSearchesHandTheDialogsSearchToAResultsWindow)
{
    auto& makers = MainWindow::Services().WindowMakers;
    makers[QStringLiteral("frmSearchForSong")] = [] { return static_cast<QWidget*>(new frmSearchForSong()); };
    makers[QStringLiteral("frmSearchForLink")] = [] { return static_cast<QWidget*>(new frmSearchForLink()); };
    QPointer<ResultsStandIn> results;
    makers[QStringLiteral("frmSongLinkSearchResults")] = [&results] {
        results = new ResultsStandIn;
        return static_cast<QWidget*>(results.data());
    };
    // Works the dialog that comes up as its user would, once the event loop runs.
    const auto whenUp = [](const std::function<void(frmSearchForItem&)>& work) {
        QMetaObject::invokeMethod(
            qApp,
            [work] {
                auto* dialog = qobject_cast<frmSearchForItem*>(QApplication::activeModalWidget());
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
    EXPECT_EQ(SortedRows(*results->query), (Numbers{1, 2, 4, 5}));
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
        d.comboTitle->setEditText("no such song");
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        d.cmdCancel->click();
    });
    Sonavel_FN::SearchForSongs();
    EXPECT_FALSE(results);
    EXPECT_EQ(Boxes(), QStringList{"There are no songs containing the title you have specified in this database"});
}

} // namespace
