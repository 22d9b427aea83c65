// The version 2.6 adapter's carts as hard-disk items on a generated cart store: reading and saving
// through its own cart line mapping (records checked by the second reader in Python, .INF files by
// Python's configparser, notes and DAB files byte for byte with cmp), what version 2.6 does apart
// (.INF values of 254 characters, the artist's web link escaped, "0" when no cart is empty), the
// walks, the operations, the cart chunk and the editor through its hook with a stand-in.

#include "app/playout/clsBelvorav2.h"

#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartEditorHooks.h"
#include "tests/app/playout/CartStoreTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

using namespace Belvora_Cart_Routines;
using cartstoretest::ReadRecordInPython;
using cartstoretest::RunPython;

const char* const kInfReader = R"PY(
import configparser, json, sys
parser = configparser.RawConfigParser(strict=False)
parser.optionxform = str
parser.read(sys.argv[1], encoding='cp1252')
print(json.dumps({s: dict(parser[s]) for s in parser.sections()}))
)PY";

class clsBelvorav2CartsTest : public cartstoretest::CartStoreTest {
protected:
    void SetUp() override
    {
        cartstoretest::CartStoreTest::SetUp();
        cartstore::StoreLayout layout;
        layout.NoCarts = 2500;
        store.Create(layout);
        ASSERT_TRUE(store.LoadAndConnect());
    }
    void TearDown() override
    {
        CartEditorHooks::CartEditors() = CartEditorHooks::Hooks();
        cartstoretest::CartStoreTest::TearDown();
    }
    void Cart(int32_t n, const QString& one, const QString& two = QString(), const QString& three = QString())
    {
        CartRecord cart = cartstore::SampleCart(n);
        cart.Description = {one.leftJustified(50), two.leftJustified(50), three.leftJustified(50)};
        cart.LoopWord = 0;
        cart.ExtraContentFlags = 0;
        ASSERT_EQ(WriteCartRecord(cart, n, true, false), 0);
    }
    CartRecord Stored(int32_t n)
    {
        CartRecord cart;
        EXPECT_EQ(ReadCartRecord(cart, n), 0);
        return cart;
    }
    QString Python(int32_t n, const QString& field)
    {
        for (const QString& line : ReadRecordInPython(store.ListPath(GetCartPart(n)), GetCartRecordNumber(n) - 1))
            if (line.startsWith(field + QLatin1Char('=')))
                return line.mid(field.size() + 1);
        return QStringLiteral("<none>");
    }
    // Description line k of the record as the second reader reads it (its two parts joined).
    QString PythonLine(int32_t n, int k)
    {
        const QString field = Python(n, QStringLiteral("Line%1").arg(k));
        const qsizetype bar = field.indexOf(QLatin1Char('|'), 20);
        return (bar == 20 ? field.left(20) + field.mid(21) : field).trimmed();
    }
    QString Stem(int32_t n) const { return store.StemPath(n); }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static bool Same(const QString& a, const QString& b)
    {
        return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b}) == 0;
    }
    std::shared_ptr<clsHardDiskItem> Item(int32_t n, enHDItemType type, bool full = false)
    {
        return adapter.GetHardDiskItem(QString::number(n), type, full);
    }
    int32_t Save(int32_t n, std::shared_ptr<clsHardDiskItem>& item, enHDItemType type, bool full)
    {
        bool chunk = false;
        return adapter.SaveHardDiskItem(QString::number(n), item, type, full, false, chunk);
    }

    cartstore::CartStoreFixture store{testsupport::TestPath(QStringLiteral("store"))};
    clsBelvorav2 adapter;
    testsupport::ScriptedAnswerer answerer;
};

TEST_F(clsBelvorav2CartsTest, ItemsFollowTheAdaptersOwnLineMapping)
{
    Cart(12, "Title line", "Artist line", "Third line");
    struct Case {
        const char* mapping;
        enHDItemType type;
        const char* title;
        const char* artist1;
        const char* other;
    };
    const Case cases[] = {
        {nullptr, hitSong, "Title line", "Artist line", ""},
        {nullptr, hitLink, "Title line", "", "Artist line"},
        {"SongTitles=3 ArtistName1=1", hitSong, "Third line", "Title line", ""},
        {"SongTitles=0 ArtistName1=4", hitSong, "", "", ""},
        {"LinkTitles=2 LinkOtherInfo=3", hitLink, "Artist line", "", "Third line"},
        {nullptr, hitNonSpecific, "Title line Artist line Third line", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapping ? c.mapping : "default");
        adapter.SetAudioAdvancedSettings(c.mapping ? QString::fromLatin1(c.mapping)
                                                   : clsBelvorav2::DefaultAudioAdvancedSettings());
        const auto item = Item(12, c.type);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Reference, "12");
        EXPECT_EQ(item->ItemTitle, c.title);
        EXPECT_EQ(item->ArtistName(1), c.artist1);
        EXPECT_EQ(item->OtherInformation, c.other);
    }

    // A save writes the lines of the mapping; the second reader sees them in the record.
    adapter.SetAudioAdvancedSettings("SongTitles=2 ArtistName1=3 ArtistName2=0 ArtistName3=0");
    auto song = Item(12, hitSong);
    song->ItemTitle = "New title";
    song->SetArtistName(1, "New artist");
    ASSERT_EQ(Save(12, song, hitSong, false), 0);
    EXPECT_EQ(PythonLine(12, 1), "Title line");
    EXPECT_EQ(PythonLine(12, 2), "New title");
    EXPECT_EQ(PythonLine(12, 3), "New artist");
}

TEST_F(clsBelvorav2CartsTest, InvalidReferencesGiveNothing)
{
    Cart(12, "Twelve");
    for (const char* reference : {"", "0", "abc", "2501", "-1"}) {
        SCOPED_TRACE(reference);
        EXPECT_FALSE(adapter.IsHardDiskReferenceValid(reference));
        EXPECT_EQ(adapter.GetHardDiskItem(reference, hitSong, true), nullptr);
        auto item = std::make_shared<clsHardDiskItem>();
        bool chunk = false;
        EXPECT_EQ(adapter.SaveHardDiskItem(reference, item, hitSong, true, false, chunk), -1);
        EXPECT_FALSE(adapter.UpdateHardDiskItemCartChunk(reference));
        EXPECT_FALSE(adapter.DeleteHardDiskItem(reference, false));
    }
    EXPECT_TRUE(adapter.IsHardDiskReferenceValid("12abc"));
    EXPECT_EQ(adapter.GetHardDiskItem("12.5", hitSong, false)->Reference, "12");
    // An empty cart reads as the blank record.
    EXPECT_EQ(adapter.GetHardDiskItem("13", hitSong, false)->TotalLength, -1.0f);
    // No audio: nothing to rebuild, and done.
    EXPECT_TRUE(adapter.UpdateHardDiskItemCartChunk("12"));
    EXPECT_FALSE(adapter.AudioInitialise());
}

TEST_F(clsBelvorav2CartsTest, TheInfFileOfVersion26)
{
    Cart(70, "Full");
    auto item = Item(70, hitNonSpecific, true);
    ASSERT_NE(item, nullptr);
    item->CopyrightComposer = QStringLiteral("  Composer\r\nSecond line  ");
    item->CopyrightTotalDuration = 185.25f;
    item->WebNotes = QStringLiteral("Web \"notes\"\r\nline two");
    item->ArtistURL = QStringLiteral("http://example.org/\"a\"\tb");
    item->OnlineStoreReference = QStringLiteral("Store\nRef");
    item->NotesRTF = QStringLiteral("{\\rtf1\\ansi Presenter notes\\par}");
    item->DABNotes = QStringLiteral("Now playing");
    ASSERT_EQ(Save(70, item, hitNonSpecific, true), 0);

    const QJsonObject inf =
        QJsonDocument::fromJson(RunPython(kInfReader, {Stem(70) + QStringLiteral(".INF")}).toUtf8()).object();
    const QJsonObject copyright = inf["Copyright"].toObject();
    const QJsonObject internet = inf["Internet"].toObject();
    EXPECT_EQ(copyright["Composer"].toString(), "Composer  Second line") << "line breaks are lost unescaped";
    EXPECT_EQ(copyright["TotalDuration"].toString(), "185.25");
    EXPECT_EQ(internet["WebNotes"].toString(), "Web {22}notes{22}{0D}{0A}line two");
    EXPECT_EQ(internet["ArtistWebLink"].toString(), "http://example.org/{22}a{22}{09}b");
    EXPECT_EQ(internet["OnlineStoreRef"].toString(), "Store{0A}Ref");
    Write(Stem(1) + ".RTF", "{\\rtf1\\ansi Presenter notes\\par}");
    EXPECT_TRUE(Same(Stem(70) + ".RTF", Stem(1) + ".RTF"));
    EXPECT_EQ(Read(Stem(70) + ".DAB"), "Now playing");
    EXPECT_EQ(Stored(70).ExtraContentFlags, kExtraNotes | kExtraDabNotes | kExtraWebNotes);

    const auto back = Item(70, hitNonSpecific, true);
    EXPECT_EQ(back->ArtistURL, item->ArtistURL);
    EXPECT_EQ(back->WebNotes, item->WebNotes);
    EXPECT_EQ(back->OnlineStoreReference, item->OnlineStoreReference);
    EXPECT_EQ(back->Notes.trimmed(), "Presenter notes");
    EXPECT_EQ(back->DABNotes, "Now playing");

    // Each value is read with room for 254 characters.
    Write(Stem(71) + ".INF", "[Copyright]\r\nProductTitle=" + QByteArray(400, 'P') +
                                 "\r\n[Internet]\r\nWebNotes=" + QByteArray(300, 'W') + "\r\n");
    Cart(71, "Long");
    const auto cut = Item(71, hitNonSpecific, true);
    EXPECT_EQ(cut->CopyrightProductTitle.size(), 254);
    EXPECT_EQ(cut->WebNotes.size(), 254);
}

TEST_F(clsBelvorav2CartsTest, WalksAndTheEmptyCartSearch)
{
    Cart(5, "Used five");
    Cart(6, "Used six");
    const struct {
        const char* label;
        QString got;
        const char* expected;
    } cases[] = {
        {"first of empty", adapter.GetFirstHardDiskReference(""), "1"},
        {"first above the store", adapter.GetFirstHardDiskReference("20000"), "20000"},
        {"last of empty", adapter.GetLastHardDiskReference(""), "2500"},
        {"last of 50", adapter.GetLastHardDiskReference("50"), "50"},
        {"next of the highest", adapter.GetNextHardDiskReference("2500"), ""},
        {"next keeps the fraction", adapter.GetNextHardDiskReference("12.5"), "13.5"},
        {"previous of 1", adapter.GetPreviousHardDiskReference("1"), ""},
        {"previous of 7", adapter.GetPreviousHardDiskReference("7"), "6"},
        {"first empty from 5", adapter.GetFirstEmptyHardDiskReference("5"), "7"},
        {"first used from empty", adapter.GetFirstUsedHardDiskReference(""), "5"},
        {"first used from 7", adapter.GetFirstUsedHardDiskReference("7"), "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, QString::fromLatin1(c.expected)) << c.label;
    EXPECT_TRUE(adapter.IsHardDiskReferenceInRange("5", "5", "10"));
    EXPECT_FALSE(adapter.IsHardDiskReferenceInRange("7", "10", "5"));

    // A store without an empty cart from the start up answers "0".
    for (int32_t n = 2490; n <= 2500; ++n)
        Cart(n, "Full to the end");
    EXPECT_EQ(adapter.GetFirstEmptyHardDiskReference("2490"), "0");
}

TEST_F(clsBelvorav2CartsTest, CopyMoveAndDelete)
{
    Cart(5, "Source");
    EXPECT_FALSE(adapter.CopyHardDiskItem("5", "2501", true));
    EXPECT_TRUE(adapter.CopyHardDiskItem("5", "7", false));
    EXPECT_EQ(Stored(7).Description[0].trimmed(), "Source");
    EXPECT_TRUE(adapter.MoveHardDiskItem("7", "8", false));
    EXPECT_TRUE(Stored(7).IsEmpty());
    EXPECT_EQ(PythonLine(8, 1), "Source");
    EXPECT_TRUE(adapter.DeleteHardDiskItem("8", false));
    EXPECT_TRUE(Stored(8).IsEmpty());
    std::shared_ptr<zipctl::ZipControl> zip;
    QString error;
    EXPECT_FALSE(adapter.CreateHardDiskItemTransportFile("5", "", zip, "", true, error, false));
}

// A stand-in cart editor window: records what the adapter asked of it.
class StandInEditor : public CartEditorHooks::iCartEditorWindow {
public:
    int32_t EditCartNumber() const override { return cart; }
    void SetEditCartNumber(int32_t value) override { cart = value; }
    void SetCallbackForm(iAudioCallback* value) override { callback = value; }
    void LoadCartInformation() override { ++loads; }
    void ShowInFront() override { ++shows; }
    int32_t cart = 0;
    iAudioCallback* callback = nullptr;
    int loads = 0;
    int shows = 0;
};

TEST_F(clsBelvorav2CartsTest, TheEditorOpensThroughItsHook)
{
    Cart(5, "Wave");
    EXPECT_EQ(adapter.EditHardDiskItem("5", nullptr, false), nullptr) << "no hook, no window";
    std::vector<std::shared_ptr<CartEditorHooks::iCartEditorWindow>> open;
    CartEditorHooks::CartEditors().OpenCartEditors = [&] { return open; };
    CartEditorHooks::CartEditors().MakeCartEditor = [&]() -> std::shared_ptr<CartEditorHooks::iCartEditorWindow> {
        auto window = std::make_shared<StandInEditor>();
        open.push_back(window);
        return window;
    };
    iAudioCallback callback;
    const auto first = std::dynamic_pointer_cast<StandInEditor>(adapter.EditHardDiskItem("5", &callback, false));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->cart, 5);
    EXPECT_EQ(first->callback, &callback);
    EXPECT_EQ(first->loads, 1);
    EXPECT_EQ(adapter.EditHardDiskItem("5", nullptr, false), first);
    EXPECT_EQ(open.size(), 1u);
    for (int32_t n = 100; open.size() < 10; ++n)
        ASSERT_NE(adapter.EditHardDiskItem(QString::number(n), nullptr, false), nullptr);
    EXPECT_EQ(adapter.EditHardDiskItem("200", nullptr, false), nullptr);
    EXPECT_EQ(answerer.BoxTexts().constLast(), "You cannot have more than 10 Edit windows open simultaneously");
}

} // namespace
