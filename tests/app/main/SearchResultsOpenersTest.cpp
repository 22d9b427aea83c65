// The searches of the Songs and Links menus, with the program's own windows: the search dialog's
// OK hands its search to a new results window in the main window's area, which lists its items.

#include "StartedMainSupport.h"

#include "app/common/Sonavel_FNOpeners.h"
#include "app/library/frmSearchForItem.h"
#include "app/library/frmSongLinkSearchResults.h"
#include "app/main/ProgramServices.h"
#include "app/main/frmMain.h"
#include "platform/jet/Database.h"
#include "tests/support/ModalDialogs.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace maintest;

namespace {

// Runs the song search and the link search through their modal dialog and compares the item
// numbers listed in the window that opens. Start fills a small station, Results gathers the open
// results windows, and Numbers reads one window's rows. Windows of earlier cases stay open, so the
// test expects one more after each search and examines the last.
class SearchResultsOpeners : public StartedMainFixture {
protected:
    void Start()
    {
        // Song 2 points to title 9, which has no row, while songs 1 and 3 share title 1; ordered
        // by title, that gives the expected "2,1,3".
        StartOnStation({"INSERT INTO SongCategories (ItemNumber, Description) VALUES (1, 'Gold')",
                        "INSERT INTO LinkCategories (ItemNumber, Description) VALUES (1, 'Jingles')",
                        "INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, 'Blue Sky')",
                        "INSERT INTO Songs (ItemNumber, TitleNumber, Category) VALUES (1, 1, 1), (2, 9, 1), (3, 1, 1)",
                        "INSERT INTO Links (ItemNumber, ItemTitle, Category) VALUES (7, 'Station ID', 1)"},
                       true);
    }
    std::vector<frmSongLinkSearchResults*> Results() const { return AreaWindows<frmSongLinkSearchResults>(); }
    static QStringList Numbers(const frmSongLinkSearchResults& window)
    {
        // Numbers are gathered in row order, so comparing the joined text checks the sorting as
        // well as the content.
        QStringList numbers;
        for (int row = 0; row < window.Model().rowCount(); ++row)
            numbers << QString::number(window.Model().ItemNumber(row));
        return numbers;
    }
};

TEST_F(SearchResultsOpeners, EachSearchOpensAResultsWindowOfItsOwn)
{
    Start();
    struct Case {
        void (*search)();
        bool links;
        const char* listed;
    };
    // Songs by title (the song without a title row first), links as they are.
    const Case cases[] = {{Sonavel_FN::SearchForSongs, false, "2,1,3"}, {Sonavel_FN::SearchForLinks, true, "7"}};
    size_t opened = 0;
    for (const Case& c : cases) {
        // The search call blocks while its dialog is open, so the second function works on the
        // dialog from inside that call.
        testsupport::WithModal([&] { c.search(); },
                               [](QWidget* dialog) {
                                   auto* search = qobject_cast<frmSearchForItem*>(dialog);
                                   ASSERT_NE(search, nullptr);
                                   // OK is pressed with nothing typed, so the search is not
                                   // narrowed and all three songs, or the one link, are listed.
                                   search->cmdOK->click();
                               });
        QApplication::processEvents();
        const std::vector<frmSongLinkSearchResults*> windows = Results();
        // The expected count is raised within the check: 1 after the songs, 2 after the links. A
        // search that reused the first window would fail here.
        ASSERT_EQ(windows.size(), ++opened);
        frmSongLinkSearchResults* window = windows.back();
        EXPECT_EQ(window->IsLink(), c.links);
        EXPECT_EQ(Numbers(*window).join(','), QString::fromLatin1(c.listed));
    }
}

} // namespace
