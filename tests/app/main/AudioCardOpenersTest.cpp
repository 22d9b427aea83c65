// The cards of audio items: which card an item already has, which kind a new item gets (smart edit
// by its length, else the side menu's tab), and how a new song or link card is filled from the
// playout system and saved, on a fresh station with the real cards, read back with sqlite3.

#include "app/main/AudioCardOpeners.h"

#include "app/audio/frmAudioBrowser.h"

#include "app/common/ItemDrag.h"
#include "app/common/MainServices.h"
#include "app/common/WindowInterfaces.h"
#include "app/library/frmLink.h"
#include "app/library/frmSong.h"
#include "app/main/frmMain.h"
#include "tests/app/library/CardDialogsTestSupport.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

class AudioCardOpenersTest : public carddialogstest::StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        Exec("INSERT INTO SongCategories (ItemNumber, Description) VALUES (1, 'Gold'), (2, 'Current')");
        Exec("INSERT INTO LinkCategories (ItemNumber, Description) VALUES (1, 'Jingles'), (3, 'Promos')");
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, 'Blue Sky')");
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (1, 'The Band')");
        Exec("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, Category, HDReference, Throw) VALUES "
             "(120, 1, 1, 1, '7', 100)");
        Db().ReadCatsTypesStyles();
        Db().UseSmartEdit = 1;

        adapter = std::make_shared<TestPlayoutSystemClass>();
        adapter->HighestReference = 999;
        Add(7, 200.0F);  // the song's cart
        Add(10, 100.0F); // exactly the song length
        Add(11, 99.9F);  // just a link
        Add(12, 0.0F);   // no audio
        Add(13, 180.0F); // music
        adapter->Items[13].ContentTypeNumber = 1;
        State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(adapter);
        State().PrimaryAudioFlags = adapter->AudioFlags;

        MainWindow::MainServices& services = MainWindow::Services();
        services.WindowMakers[QStringLiteral("frmSong")] = [this] { return Keep(frmSong::MakeNew(), "frmSong"); };
        services.WindowMakers[QStringLiteral("frmLink")] = [this] { return Keep(frmLink::MakeNew(), "frmLink"); };
        AudioCards::SetSideMenuTab([this] { return tab; });
        answerer.defaultAnswer = ui::vbNo;
    }
    void TearDown() override
    {
        for (const QPointer<QWidget>& card : cards)
            delete card.data();
        AudioCards::SetSideMenuTab(nullptr);
        MainWindow::Services().OpenCardForAudio = nullptr;
        MainWindow::Services().OpenOrCreateCardForAudio = nullptr;
        MainWindow::Services().OpenOrCreateSongCardForAudio = nullptr;
        MainWindow::Services().OpenOrCreateLinkCardForAudio = nullptr;
        MainWindow::Services().WindowMakers.erase(QStringLiteral("frmSong"));
        MainWindow::Services().WindowMakers.erase(QStringLiteral("frmLink"));
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        StationTest::TearDown();
    }

    void Add(int32_t number, float length)
    {
        clsHardDiskItem item;
        item.ItemTitle = QStringLiteral("Cart %1").arg(number);
        item.SetArtistName(1, QStringLiteral("Cart Artist"));
        item.AudioStart = 0;
        item.AudioEnd = length;
        item.TotalLength = length;
        adapter->Items[number] = item;
    }
    QWidget* Keep(QWidget* card, const char* name)
    {
        cards.emplace_back(card);
        made << QString::fromLatin1(name);
        return card;
    }
    // The cards still open, each as its kind and the reference it shows.
    QStringList OpenCards() const
    {
        QApplication::processEvents();
        QStringList open;
        for (const QPointer<QWidget>& card : cards) {
            if (!card || card->isHidden())
                continue;
            const auto* reference = card->findChild<QLineEdit*>(QStringLiteral("txtHDRef"));
            open << card->objectName() + QLatin1Char(' ') + (reference ? reference->text() : QString());
        }
        return open;
    }

    std::shared_ptr<TestPlayoutSystemClass> adapter;
    std::vector<QPointer<QWidget>> cards;
    QStringList made;
    int16_t tab = 1;
};

} // namespace

// Smart edit chooses by the item's length (the tab plays no part); without it, or for an item the
// playout system cannot answer for, the side menu's tab decides.
TEST_F(AudioCardOpenersTest, ANewItemGetsTheCardItsLengthOrTheSideMenusTabChooses)
{
    adapter->FailingReads = {20};
    struct Case {
        const char* what;
        bool smartEdit;
        int16_t tab;
        const char* reference;
        bool made;
        const char* card; // the card left open (empty: none)
    } cases[] = {
        {"100 seconds", true, 2, "10", true, "frmSong 10"},
        {"99.9 seconds", true, 1, "11", true, "frmLink 11"},
        {"no audio", true, 1, "12", false, ""},
        {"songs tab", false, 1, "11", true, "frmSong 11"},
        {"links tab", false, 2, "10", true, "frmLink 10"},
        {"clocks tab", false, 3, "10", false, ""},
        // The tab decides, and the link card fails to read the item too.
        {"unreadable item, links tab", true, 2, "20", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Db().UseSmartEdit = c.smartEdit ? 1 : 0;
        tab = c.tab;
        EXPECT_EQ(AudioCards::OpenOrCreateCardForAudio(QString::fromLatin1(c.reference)), c.made);
        EXPECT_EQ(OpenCards(), *c.card ? QStringList{QString::fromLatin1(c.card)} : QStringList());
        for (const QPointer<QWidget>& card : cards)
            delete card.data();
        cards.clear();
    }
    // Review was asked for: nothing was saved.
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Songs"), QStringList{"1"});
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Links"), QStringList{"0"});
}

// With a category and without review the new card saves itself and closes.
TEST_F(AudioCardOpenersTest, WithoutReviewANewCardInACategoryIsSavedAndCloses)
{
    EXPECT_TRUE(AudioCards::OpenOrCreateSongCardForAudio("10", 2, false));
    EXPECT_TRUE(AudioCards::OpenOrCreateLinkCardForAudio("11", 3, false));
    EXPECT_EQ(OpenCards(), QStringList());
    EXPECT_EQ(Sqlite("SELECT Category FROM Songs WHERE HDReference || '' = '10'"), QStringList{"2"});
    EXPECT_EQ(Sqlite("SELECT Category FROM Links WHERE HDReference || '' = '11'"), QStringList{"3"});
}

// The cart's own category: a music cart's song is saved, any other cart's card stays open unsaved.
TEST_F(AudioCardOpenersTest, TheCartsOwnCategorySavesOnlyMusic)
{
    EXPECT_TRUE(AudioCards::OpenOrCreateSongCardForAudio("13", -1, false));
    EXPECT_TRUE(AudioCards::OpenOrCreateSongCardForAudio("10", -1, false));
    EXPECT_EQ(OpenCards(), QStringList{"frmSong 10"});
    EXPECT_EQ(Sqlite("SELECT HDReference FROM Songs WHERE HDReference || '' IN ('10', '13')"), QStringList{"13"});
}

// An item that has a song opens that song's card (no new card); a link may still be made for it.
TEST_F(AudioCardOpenersTest, AnExistingCardIsOpenedAndASongsCartCanGetALinkToo)
{
    EXPECT_FALSE(AudioCards::OpenOrCreateSongCardForAudio("7", 1, false));
    EXPECT_EQ(made, QStringList{"frmSong"});
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Songs WHERE HDReference || '' = '7'"), QStringList{"1"});
    EXPECT_TRUE(AudioCards::OpenOrCreateLinkCardForAudio("7", 1, false));
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Links WHERE HDReference || '' = '7'"), QStringList{"1"});
}

// Blank references, unknown ones and items without audio make nothing.
TEST_F(AudioCardOpenersTest, NoCardWithoutAReferenceOrAudio)
{
    for (const char* reference : {"", "   ", "12", "500", "x"}) {
        SCOPED_TRACE(reference);
        EXPECT_FALSE(AudioCards::OpenOrCreateSongCardForAudio(QString::fromLatin1(reference), 1, false));
        EXPECT_FALSE(AudioCards::OpenOrCreateLinkCardForAudio(QString::fromLatin1(reference), 1, false));
    }
    EXPECT_TRUE(made.isEmpty()) << made.join(u',').toStdString();
}

// The card that uses a reference, else the playout system's item editor when it saves audio.
TEST_F(AudioCardOpenersTest, OpenCardForAudioOpensTheCardOrTheItemEditor)
{
    bool isSong = false;
    EXPECT_TRUE(AudioCards::OpenCardForAudio("7", isSong));
    EXPECT_TRUE(isSong);
    EXPECT_EQ(OpenCards(), QStringList{"frmSong 7"});
    // No card: the editor is asked for (the test system has none to show).
    EXPECT_FALSE(AudioCards::OpenCardForAudio("10", isSong));
    EXPECT_EQ(adapter->Calls.filter("EditHardDiskItem"), QStringList{"EditHardDiskItem(10)"});
    State().PrimaryAudioFlags = afReadableAudio;
    EXPECT_FALSE(AudioCards::OpenCardForAudio("11", isSong));
    EXPECT_EQ(adapter->Calls.filter("EditHardDiskItem").size(), 1);
}

// The services holder carries the routines once installed.
TEST_F(AudioCardOpenersTest, InstalledTheServicesReachThem)
{
    AudioCards::Install();
    bool isSong = false;
    EXPECT_TRUE(MainWindow::OpenCardForAudio("7", isSong));
    EXPECT_TRUE(MainWindow::OpenOrCreateLinkCardForAudio("11", 1, false));
    EXPECT_EQ(Sqlite("SELECT count(*) FROM Links WHERE HDReference || '' = '11'"), QStringList{"1"});
}

namespace {

// The collections window as the drop handler opens it: the tab and entry it was told.
class CollectionsStandIn : public QWidget, public iCollectionsTabs {
public:
    explicit CollectionsStandIn(QStringList& told) : m_told(told) {}
    void SetDisplayTab(int32_t) override {}
    void SelectEntry(int32_t tab, int32_t number) override
    {
        m_told << QStringLiteral("collection %1 %2").arg(tab).arg(number);
    }

private:
    QStringList& m_told;
};

ItemDrag::Item Dragged(const char* source, const char* key, const char* tag = "")
{
    ItemDrag::Item item;
    item.Source = QString::fromLatin1(source);
    item.Key = QString::fromLatin1(key);
    item.Tag = QString::fromLatin1(tag);
    return item;
}

ItemDrag::Item LogEntry(const char* type, const char* info)
{
    ItemDrag::Item item = Dragged("lvwlog", "");
    item.ItemTypeNo = QString::fromLatin1(type);
    item.Info = QString::fromLatin1(info);
    return item;
}

} // namespace

// Each kind of source the main window knows opens its window; the others open nothing.
TEST_F(AudioCardOpenersTest, ADropOnTheMainWindowOpensTheWindowOfWhatWasDropped)
{
    Exec("INSERT INTO Links (ItemNumber, Category, HDReference) VALUES (200, 1, '30')");
    QStringList told;
    MainWindow::Services().WindowMakers[QStringLiteral("frmCollections")] = [&told] {
        auto* window = new CollectionsStandIn(told);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return static_cast<QWidget*>(window);
    };
    AudioCards::Install();
    frmMain main;
    struct Case {
        const char* what;
        ItemDrag::Item item;
        QStringList opened; // cards left open, then what the collections window was told
    } cases[] = {
        {"a song's cart", Dragged("lvwHDItems", "", "7"), {"frmSong 7"}},
        {"a link's cart", Dragged("lblcartnumber", "", "30"), {"frmLink 30"}},
        {"a cart without a card", Dragged("hditem", "", "10"), {"frmSong 10"}},
        {"a short cart without a card", Dragged("pnlcart", "", "11"), {"frmLink 11"}},
        {"a cart without audio", Dragged("lvwcarts", "", "12"), {}},
        {"a song entry", Dragged("lvwitems", "s120"), {"frmSong 7"}},
        {"a link entry", Dragged("treeitems", "L200"), {"frmLink 30"}},
        {"a song collection", Dragged("treeitems", "t12"), {"collection 0 12"}},
        {"a link collection", Dragged("lvwitems", "M3"), {"collection 1 3"}},
        {"another letter", Dragged("treeitems", "x5"), {}},
        {"no entry", Dragged("lvwitems", ""), {}},
        {"a song of the log", LogEntry("7", "120"), {"frmSong 7"}},
        {"a link of the log", LogEntry("3", "200"), {"frmLink 30"}},
        {"a cart of the log", LogEntry("2", "120"), {}},
        {"a log entry without a number", LogEntry("7", "0"), {}},
        {"an unknown source", Dragged("lstother", "s120", "7"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        main.DropItem(c.item);
        EXPECT_EQ(OpenCards() + told, c.opened);
        for (const QPointer<QWidget>& card : cards)
            delete card.data();
        cards.clear();
    }
    MainWindow::Services().WindowMakers.erase(QStringLiteral("frmCollections"));
}

// The client area takes the program's item drags: a drop there reaches the handler.
TEST_F(AudioCardOpenersTest, TheClientAreaTakesTheProgramsDrags)
{
    frmMain main;
    QWidget* viewport = main.MdiArea()->viewport();
    std::unique_ptr<QMimeData> data(ItemDrag::ToMimeData(Dragged("lvwitems", "s120")));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(OpenCards(), QStringList{"frmSong 7"});
    // Plain text is not the program's drag.
    QMimeData text;
    text.setText(QStringLiteral("s120"));
    QDragEnterEvent other(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
    other.ignore();
    QApplication::sendEvent(viewport, &other);
    EXPECT_FALSE(other.isAccepted());
}

// The pick of an audio reference in the picker browser: the caller is disabled while the user
// works in it, enabled again afterwards, and gets the chosen reference or, after Escape, nothing.
TEST_F(AudioCardOpenersTest, APickAnswersTheChosenReferenceAndReenablesTheCaller)
{
    frmMain main;
    EXPECT_TRUE(main.PickAudioItem(nullptr, "7").isEmpty()); // no picker: empty at once
    auto picker = std::make_unique<frmAudioBrowser>();
    picker->SetMiniBrowserMode(true);
    main.PickerAudioBrowser = picker.get();
    QWidget caller;
    caller.show();
    // Acts once the picker is up (the jump may run events before it shows).
    QTimer poll;
    std::function<void()> action;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (action && picker->isVisible()) {
            auto act = std::move(action);
            action = nullptr;
            act();
        }
    });
    poll.start();

    bool disabledMeanwhile = false;
    action = [&] {
        disabledMeanwhile = !caller.isEnabled() && picker->isVisible();
        picker->PickReference("10");
    };
    EXPECT_EQ(MainWindow::PickAudioItem(&caller, "7"), "10");
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(caller.isEnabled());

    action = [&] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(picker.get(), &escape);
    };
    EXPECT_TRUE(MainWindow::PickAudioItem(&caller, QString()).isEmpty());
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_FALSE(picker->isVisible());

    // The main window unloading ends the wait with nothing, the caller left as it is.
    action = [&] { main.bUnloading = true; };
    EXPECT_TRUE(main.PickAudioItem(&caller, QString()).isEmpty());
    EXPECT_FALSE(caller.isEnabled());
    main.bUnloading = false;
    picker->hide();
    main.PickerAudioBrowser = nullptr;
}
