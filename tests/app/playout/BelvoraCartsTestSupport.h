#pragma once
// What the tests of the two Belvora adapters' carts share: a generated 2,500-cart store in the
// test's folder, an adapter of either version on it, carts stored by their three lines, the
// second reader of the record in Python, the side files by path, the editor hooks reset after
// each test and a stand-in editor window that records what the adapter asked of it.

#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartEditorHooks.h"
#include "tests/app/playout/CartStoreTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <memory>
#include <vector>

namespace bvcartstest {

// A stand-in cart editor window: records what the adapter asked of it.
class StandInEditor : public CartEditorHooks::iCartEditorWindow {
public:
    explicit StandInEditor(int32_t cart = 0) : cart(cart) {}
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

template <class Adapter> class CartsTest : public cartstoretest::CartStoreTest {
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
    // Stores a cart with these three lines (the other fields from the sample cart).
    void Cart(int32_t n, const QString& one, const QString& two = QString(), const QString& three = QString(),
              uint16_t loopWord = 0)
    {
        Belvora_Cart_Routines::CartRecord cart = cartstore::SampleCart(n);
        cart.Description = {one.leftJustified(50), two.leftJustified(50), three.leftJustified(50)};
        cart.LoopWord = loopWord;
        cart.LoopStart = loopWord ? 2.0f : 0.0f;
        cart.LoopEnd = loopWord ? 8.0f : 0.0f;
        cart.ExtraContentFlags = 0;
        ASSERT_EQ(Belvora_Cart_Routines::WriteCartRecord(cart, n, true, false), 0);
    }
    Belvora_Cart_Routines::CartRecord Stored(int32_t n)
    {
        Belvora_Cart_Routines::CartRecord cart;
        EXPECT_EQ(Belvora_Cart_Routines::ReadCartRecord(cart, n), 0);
        return cart;
    }
    QString Python(int32_t n, const QString& field)
    {
        for (const QString& line :
             cartstoretest::ReadRecordInPython(store.ListPath(Belvora_Cart_Routines::GetCartPart(n)),
                                               Belvora_Cart_Routines::GetCartRecordNumber(n) - 1))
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
    // The side fields of a full save: the composer over two lines, the duration, the store
    // reference, the notes and the DAB text; the web notes and artist link as given.
    static void SetSideFields(clsHardDiskItem& item, const QString& webNotes, const QString& artistUrl)
    {
        item.CopyrightComposer = QStringLiteral("  Composer\r\nSecond line  ");
        item.CopyrightTotalDuration = 185.25f;
        item.WebNotes = webNotes;
        item.ArtistURL = artistUrl;
        item.OnlineStoreReference = QStringLiteral("Store\nRef");
        item.NotesRTF = QStringLiteral("{\\rtf1\\ansi Presenter notes\\par}");
        item.DABNotes = QStringLiteral("Now playing");
    }
    // What both versions write of those fields: the .INF file's composer, duration and store
    // reference, the DAB file and the record's flags.
    void ExpectSideFieldsWritten(int32_t n, const QJsonObject& copyright, const QJsonObject& internet)
    {
        EXPECT_EQ(copyright["Composer"].toString(), "Composer  Second line") << "line breaks are lost unescaped";
        EXPECT_EQ(copyright["TotalDuration"].toString(), "185.25");
        EXPECT_EQ(internet["OnlineStoreRef"].toString(), "Store{0A}Ref");
        EXPECT_EQ(Read(Stem(n) + ".DAB"), "Now playing");
        EXPECT_EQ(Stored(n).ExtraContentFlags, Belvora_Cart_Routines::kExtraNotes |
                                                   Belvora_Cart_Routines::kExtraDabNotes |
                                                   Belvora_Cart_Routines::kExtraWebNotes);
    }
    // Cart n's .INF file as Python's configparser reads it: its sections by name.
    QJsonObject Inf(int32_t n) const
    {
        return QJsonDocument::fromJson(
                   cartstoretest::RunPython(cartstoretest::kInfReader, {Stem(n) + QStringLiteral(".INF")}).toUtf8())
            .object();
    }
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
    // Cart n's editor: none without the hooks; with them (HookEditors) a stand-in told the cart
    // and `callback`, its information loaded once.
    std::shared_ptr<StandInEditor>
    OpenFirstEditor(int32_t n, iAudioCallback& callback,
                    std::vector<std::shared_ptr<CartEditorHooks::iCartEditorWindow>>& open, int& made);
    // The editor hooks: the windows in `open`, a new one a stand-in added to them (and counted in
    // `made`).
    static void HookEditors(std::vector<std::shared_ptr<CartEditorHooks::iCartEditorWindow>>& open, int& made);

    cartstore::CartStoreFixture store{testsupport::TestPath(QStringLiteral("store"))};
    Adapter adapter;
    testsupport::ScriptedAnswerer answerer;
};

template <class Adapter>
void CartsTest<Adapter>::HookEditors(std::vector<std::shared_ptr<CartEditorHooks::iCartEditorWindow>>& open, int& made)
{
    CartEditorHooks::CartEditors().OpenCartEditors = [&] { return open; };
    CartEditorHooks::CartEditors().MakeCartEditor = [&]() -> std::shared_ptr<CartEditorHooks::iCartEditorWindow> {
        ++made;
        auto window = std::make_shared<StandInEditor>();
        open.push_back(window);
        return window;
    };
}

template <class Adapter>
std::shared_ptr<StandInEditor>
CartsTest<Adapter>::OpenFirstEditor(int32_t n, iAudioCallback& callback,
                                    std::vector<std::shared_ptr<CartEditorHooks::iCartEditorWindow>>& open, int& made)
{
    const QString reference = QString::number(n);
    EXPECT_EQ(adapter.EditHardDiskItem(reference, nullptr, false), nullptr) << "no hook, no window";
    HookEditors(open, made);
    auto first = std::dynamic_pointer_cast<StandInEditor>(adapter.EditHardDiskItem(reference, &callback, false));
    if (!first)
        return first;
    EXPECT_EQ(first->cart, n);
    EXPECT_EQ(first->callback, &callback);
    EXPECT_EQ(first->loads, 1);
    return first;
}

} // namespace bvcartstest
