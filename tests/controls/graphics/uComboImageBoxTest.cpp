#include "controls/graphics/uComboImageBox.h"

#include "platform/ui/Colours.h"
#include "platform/ui/PropertyBag.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWindowBackground = 0x80000005u;
constexpr uint32_t kButtonFace = 0x8000000Fu;

// A control on a form, with the events it raised in order.
struct Fixture {
    QWidget form;
    uComboImageBox* box;
    std::vector<std::string> events;

    Fixture() : box(new uComboImageBox(&form))
    {
        QObject::connect(box, &uComboImageBox::Change, box, [this] { events.push_back("Change"); });
        QObject::connect(box, &uComboImageBox::Click, box, [this] { events.push_back("Click"); });
        QObject::connect(box, &uComboImageBox::DropDown, box, [this] { events.push_back("DropDown"); });
        QObject::connect(box, &uComboImageBox::KeyDown, box,
                         [this](int16_t& code, int16_t&) { events.push_back("KeyDown " + std::to_string(code)); });
        QObject::connect(box, &uComboImageBox::KeyUp, box,
                         [this](int16_t& code, int16_t&) { events.push_back("KeyUp " + std::to_string(code)); });
        QObject::connect(box, &uComboImageBox::KeyPress, box,
                         [this](int16_t& ascii) { events.push_back("KeyPress " + std::to_string(ascii)); });
    }

    void add(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts)
            box->AddItem(QString::fromUtf8(text), QString::fromUtf8(text));
    }

    QLineEdit* edit() const { return box->cboItems->lineEdit(); }
    QString highlighted() const { return edit()->selectedText(); }
    void type(char character) { QTest::keyClick(edit(), character); }
};

} // namespace

TEST(uComboImageBox, ANewControlIsEmpty)
{
    Fixture f;
    EXPECT_EQ(f.box->ListCount(), 0);
    EXPECT_EQ(f.box->ListIndex(), 0);
    EXPECT_EQ(f.box->NewIndex(), 0);
    EXPECT_FALSE(f.box->KeySearching());
    EXPECT_TRUE(f.edit()->isReadOnly());
    EXPECT_EQ(f.box->Text(), "cboItems");
}

TEST(uComboImageBox, AddingAndRemovingItems)
{
    Fixture f;
    f.add({"a", "b", "c"});
    EXPECT_EQ(f.box->NewIndex(), 3);
    for (int16_t outside : {int16_t(0), int16_t(4), int16_t(-1)}) {
        f.box->RemoveItem(outside);
        EXPECT_EQ(f.box->ListCount(), 3);
    }
    f.box->RemoveItem(3);
    EXPECT_EQ(f.box->ListCount(), 2);
    EXPECT_EQ(f.box->NewIndex(), 0);

    f.box->AddItem(QStringLiteral("first"), QVariant(), QVariant(), QVariant(), 1);
    EXPECT_EQ(f.box->NewIndex(), 1);
    EXPECT_EQ(f.box->ItemText(1), "first");
    EXPECT_EQ(f.box->ItemText(2), "a");
    EXPECT_EQ(f.box->ItemText(3), "b");
    f.box->RemoveItem(1);
    f.box->AddItem(QStringLiteral("x"), 5, QVariant(), QVariant(), 2);
    EXPECT_EQ(f.box->NewIndex(), 2);
    f.box->RemoveItem(1);
    EXPECT_EQ(f.box->NewIndex(), 1); // the last added item moved down
    EXPECT_TRUE(f.events.empty());

    EXPECT_EQ(f.box->ItemText(9), "");
    EXPECT_FALSE(f.box->ItemTag(0).isValid());
    f.box->SetItemText(9, QStringLiteral("no"));
    f.box->SetItemTag(9, 1);
    EXPECT_EQ(f.box->ListCount(), 2);
    f.box->Clear();
    EXPECT_EQ(f.box->ListCount(), 0);
    EXPECT_EQ(f.box->NewIndex(), 0);
}

TEST(uComboImageBox, ListsStopAtTheLargestIndex)
{
    Fixture f;
    for (int i = 0; i < uComboImageBox::kMaxItems; ++i)
        f.box->AddItem(QString());
    f.box->AddItem(QStringLiteral("one too many"));
    EXPECT_EQ(f.box->ListCount(), uComboImageBox::kMaxItems);
    EXPECT_EQ(f.box->NewIndex(), uComboImageBox::kMaxItems);
}

TEST(uComboImageBox, ListIndex)
{
    Fixture f;
    f.add({"a", "b", "c"});
    f.box->SetListIndex(2);
    EXPECT_EQ(f.box->ListIndex(), 2);
    EXPECT_EQ(f.box->Text(), "b");
    f.box->SetListIndex(4);
    EXPECT_EQ(f.box->ListIndex(), 2);
    EXPECT_EQ(f.box->Text(), "b");
    f.box->SetListIndex(0);
    EXPECT_EQ(f.box->ListIndex(), 0);
    EXPECT_EQ(f.box->Text(), "");
    EXPECT_EQ(f.events, (std::vector<std::string>{"Change", "Change", "Change"}));
}

TEST(uComboImageBox, SetByItemTag)
{
    QObject object;
    struct Case {
        const char* name;
        QVariant data;
        bool found;
        int16_t selected;
    };
    const Case cases[] = {
        {"text", QStringLiteral("b"), true, 3},
        {"text of another case", QStringLiteral("B"), false, 0},
        {"number of another type", 2.0, true, 4},
        {"number as a long", qlonglong(2), true, 4},
        {"object", QVariant::fromValue(&object), true, 5},
        {"no object", QVariant::fromValue(static_cast<QObject*>(nullptr)), false, 0},
        {"empty value, which no item without a tag matches", QVariant(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.box->AddItem(QStringLiteral("untagged"));
        f.box->AddItem(QStringLiteral("a"), QStringLiteral("a"));
        f.box->AddItem(QStringLiteral("b"), QStringLiteral("b"));
        f.box->AddItem(QStringLiteral("two"), 2);
        f.box->AddItem(QStringLiteral("object"), QVariant::fromValue(&object));
        EXPECT_EQ(f.box->SetByItemTag(c.data), c.found);
        EXPECT_EQ(f.box->ListIndex(), c.selected);
        EXPECT_EQ(f.events.size(), c.found ? 1u : 0u);
        if (c.found) {
            EXPECT_EQ(f.box->Text(), f.box->ItemText(c.selected));
        }
    }
}

TEST(uComboImageBox, FirstLetterSearch)
{
    Fixture f;
    f.add({"Apple", "Banana", "apricot", "Avocado"});
    f.box->SetListIndex(1);
    const struct {
        char key;
        int16_t selected;
        const char* text;
    } steps[] = {{'a', 3, "apricot"}, {'a', 4, "Avocado"}, {'a', 1, "Apple"}, {'z', 1, "Apple"}, {'b', 2, "Banana"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        f.type(step.key);
        EXPECT_EQ(f.box->ListIndex(), step.selected);
        EXPECT_EQ(f.box->Text(), step.text);
        if (step.key != 'z') {
            EXPECT_EQ(f.highlighted(), QString::fromUtf8(step.text).mid(1));
        }
    }
    // A character outside letters, digits and the space goes to the combo, whose text is locked.
    f.type('-');
    EXPECT_EQ(f.box->Text(), "Banana");
}

TEST(uComboImageBox, PrefixSearchCompletesTheTypedText)
{
    Fixture f;
    f.add({"Jazz", "Jingle", "Joke"});
    f.box->SetKeySearching(true);
    EXPECT_FALSE(f.edit()->isReadOnly());
    f.box->SetText(QString());
    const struct {
        int key;
        const char* text;
        const char* highlighted;
    } steps[] = {
        {'j', "Jazz", "azz"},
        {'i', "Jingle", "ngle"},
        {'x', "Jingle", "ngle"},
        {Qt::Key_Backspace, "Jazz", "azz"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        if (step.key == Qt::Key_Backspace)
            QTest::keyClick(f.edit(), Qt::Key_Backspace);
        else
            f.type(static_cast<char>(step.key));
        EXPECT_EQ(f.box->Text(), step.text);
        EXPECT_EQ(f.highlighted(), step.highlighted);
    }
}

TEST(uComboImageBox, PrefixSearchRefusesWhatNoItemBeginsWith)
{
    Fixture f;
    f.add({"Jazz", "Jingle"});
    f.box->SetKeySearching(true);
    f.box->SetText(QStringLiteral("Blues"));
    f.edit()->setCursorPosition(5);
    for (char key : {'j', 'a', ' ', '1'}) {
        f.type(key);
        EXPECT_EQ(f.box->Text(), "Blues");
    }
    EXPECT_EQ(f.box->ListIndex(), 0);
    // A character past 127 is not searched: the unlocked text takes it.
    f.form.show();
    f.edit()->setFocus();
    f.edit()->setCursorPosition(5);
    QTest::sendKeyEvent(QTest::Press, f.edit(), Qt::Key_unknown, QString(QChar(0xE9)), Qt::NoModifier);
    EXPECT_EQ(f.box->Text(), QString::fromUtf8("Blues\u00e9"));
}

TEST(uComboImageBox, BackspaceAtTheStartSelectsTheFirstItem)
{
    Fixture f;
    f.add({"Jazz", "Jingle"});
    f.box->SetKeySearching(true);
    f.box->SetListIndex(2);
    f.edit()->setCursorPosition(0);
    QTest::keyClick(f.edit(), Qt::Key_Backspace);
    EXPECT_EQ(f.box->ListIndex(), 1);
    EXPECT_EQ(f.highlighted(), "azz");

    Fixture empty;
    empty.box->SetKeySearching(true);
    empty.box->SetText(QStringLiteral("x"));
    empty.edit()->setCursorPosition(1);
    QTest::keyClick(empty.edit(), Qt::Key_Backspace);
    EXPECT_EQ(empty.box->Text(), "");
}

TEST(uComboImageBox, KeyEventsInOrder)
{
    Fixture f;
    f.add({"a", "b"});
    f.box->SetListIndex(1);
    f.events.clear();
    QTest::keyPress(f.edit(), Qt::Key_Delete);
    EXPECT_TRUE(f.events.empty());
    QTest::keyRelease(f.edit(), Qt::Key_Down);
    EXPECT_EQ(f.events, (std::vector<std::string>{"Click", "Change", "KeyUp 40"}));
    f.events.clear();
    QTest::keyRelease(f.edit(), Qt::Key_A);
    EXPECT_EQ(f.events, (std::vector<std::string>{"KeyUp 65"}));
}

TEST(uComboImageBox, TheHostCanDiscardAKey)
{
    Fixture f;
    f.add({"Apple", "Banana"});
    f.box->SetListIndex(1);
    QObject::connect(f.box, &uComboImageBox::KeyPress, [](int16_t& ascii) { ascii = 0; });
    f.type('b');
    EXPECT_EQ(f.box->ListIndex(), 1);

    Fixture down;
    down.add({"Apple", "Banana"});
    down.box->SetListIndex(1);
    QObject::connect(down.box, &uComboImageBox::KeyDown, [](int16_t& code, int16_t&) { code = 0; });
    down.type('b');
    EXPECT_EQ(down.box->ListIndex(), 1);
}

TEST(uComboImageBox, ClicksAndDropDown)
{
    Fixture f;
    f.add({"a", "b"});
    Q_EMIT f.box->cboItems->activated(1);
    f.box->cboItems->showPopup();
    f.box->cboItems->hidePopup();
    EXPECT_EQ(f.events, (std::vector<std::string>{"Click", "Change", "DropDown"}));
}

TEST(uComboImageBox, EnabledDecidesTheBackground)
{
    struct Case {
        const char* name;
        QVariant enabled;
        QVariant backColour;
        bool expectEnabled;
        uint32_t expectBack;
    };
    const Case cases[] = {
        {"enabled with a stored colour", true, qint32(0xFF), true, kWindowBackground},
        {"disabled", false, qint32(0xFF), false, kButtonFace},
        {"wrong kinds read as defaults", QStringLiteral("no"), QStringLiteral("red"), true, kWindowBackground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::PropertyBag bag;
        bag.WriteProperty(QStringLiteral("Enabled"), c.enabled);
        bag.WriteProperty(QStringLiteral("BackColor"), c.backColour);
        Fixture f;
        f.box->ReadProperties(bag);
        EXPECT_EQ(f.box->Enabled(), c.expectEnabled);
        EXPECT_EQ(f.box->cboItems->isEnabled(), c.expectEnabled);
        EXPECT_EQ(f.box->BackColor(), c.expectBack);
        EXPECT_EQ(f.box->cboItems->palette().color(QPalette::Base), ui::ColourFromNumber(c.expectBack));
    }
    Fixture f;
    f.box->SetBackColor(0xFF);
    EXPECT_EQ(f.box->BackColor(), 0xFFu);
    f.box->SetEnabled(false);
    EXPECT_EQ(f.box->BackColor(), kButtonFace);
}

TEST(uComboImageBox, InTheDesignerTheInnerComboStaysDisabled)
{
    Fixture f;
    f.box->UserMode = false;
    f.box->InitProperties();
    EXPECT_FALSE(f.box->cboItems->isEnabled());
    ui::PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Enabled"), true);
    f.box->ReadProperties(bag);
    EXPECT_TRUE(f.box->Enabled());
    EXPECT_FALSE(f.box->cboItems->isEnabled());
    EXPECT_EQ(f.box->BackColor(), kWindowBackground);
    f.box->SetEnabled(true);
    EXPECT_FALSE(f.box->cboItems->isEnabled());
    f.box->UserMode = true;
    f.box->SetEnabled(true);
    EXPECT_TRUE(f.box->cboItems->isEnabled());
}

TEST(uComboImageBox, PropertiesRoundTripAndChangeNotices)
{
    Fixture f;
    QStringList changed;
    QObject::connect(f.box, &uComboImageBox::PropertyChanged, [&](const QString& name) { changed << name; });
    auto* list = new GraImageList(f.box);
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    list->Add(GraPicture::FromImage(red), QStringLiteral("red"));
    f.box->SetKeySearching(true);
    f.box->SetForeColor(0x00FF00);
    f.box->SetImageList(list);
    f.box->SetText(QStringLiteral("typed"));
    f.box->SetListIndex(0);
    EXPECT_EQ(changed, (QStringList{"KeySearching", "ForeColor", "ImageList", "Text", "ListIndex"}));

    ui::PropertyBag bag;
    f.box->WriteProperties(bag);
    Fixture g;
    g.box->ReadProperties(bag);
    EXPECT_TRUE(g.box->KeySearching());
    EXPECT_EQ(g.box->ForeColor(), 0x00FF00u);
    ASSERT_NE(g.box->ImageList(), nullptr);
    EXPECT_EQ(g.box->ImageList()->Picture(QStringLiteral("red")), list->Picture(1));

    ui::PropertyBag defaults;
    Fixture h;
    h.box->WriteProperties(defaults);
    EXPECT_EQ(defaults.Names(), QStringList{"BackColor"}); // the enabled background differs from the default
    ui::PropertyBag damaged;
    damaged.WriteProperty(QStringLiteral("ImageList"), QByteArray("GILST\x01garbage"));
    damaged.WriteProperty(QStringLiteral("Text"), 5);
    damaged.WriteProperty(QStringLiteral("KeySearching"), QStringLiteral("yes"));
    h.box->ReadProperties(damaged);
    EXPECT_EQ(h.box->ImageList(), nullptr);
    EXPECT_EQ(h.box->Text(), "cboItems");
    EXPECT_FALSE(h.box->KeySearching());
}

TEST(uComboImageBox, ItemsShowTheirImages)
{
    Fixture f;
    GraImageList list;
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue = red;
    blue.fill(Qt::blue);
    list.Add(GraPicture::FromImage(red), QStringLiteral("red"));
    list.Add(GraPicture::FromImage(blue), QStringLiteral("blue"));
    f.box->SetImageList(&list);
    f.box->AddItem(QStringLiteral("plain"));
    f.box->AddItem(QStringLiteral("by key"), QVariant(), QStringLiteral("red"), 2);
    f.box->AddItem(QStringLiteral("by index"), QVariant(), 2);
    const auto colourOf = [&](int index) {
        const QIcon icon = f.box->cboItems->itemIcon(index);
        return icon.isNull() ? QColor() : icon.pixmap(8, 8).toImage().pixelColor(4, 4);
    };
    EXPECT_FALSE(colourOf(0).isValid());
    EXPECT_EQ(colourOf(1), QColor(Qt::red));
    EXPECT_EQ(colourOf(2), QColor(Qt::blue));
    f.box->SetListIndex(2); // the selected item shows its selected-state image
    EXPECT_EQ(colourOf(1), QColor(Qt::blue));
}

TEST(uComboImageBox, ResizeKeepsTheInnerComboHeightAndAMinimumWidth)
{
    Fixture f;
    f.form.show();
    f.box->resize(100 / 15, 200);
    EXPECT_EQ(f.box->width(), 20);
    EXPECT_EQ(f.box->height(), f.box->cboItems->sizeHint().height());
    EXPECT_EQ(f.box->cboItems->geometry(), QRect(QPoint(0, 0), f.box->size()));
}

TEST(GraImageList, StoredFormAndLookUps)
{
    GraImageList list;
    QImage green(3, 3, QImage::Format_RGB32);
    green.fill(Qt::green);
    EXPECT_EQ(list.Add(GraPicture::FromImage(green), QStringLiteral("g")), 1);
    EXPECT_EQ(list.Add(GraPicture::FromMetafileSize(QSize(5, 5))), 2);
    const struct {
        QVariant at;
        GraPicture::PictureType type;
    } cases[] = {{1, GraPicture::picBitmap},       {QStringLiteral("g"), GraPicture::picBitmap},
                 {2, GraPicture::picMetafile},     {0, GraPicture::picNone},
                 {3, GraPicture::picNone},         {QStringLiteral("G"), GraPicture::picNone},
                 {QString(), GraPicture::picNone}, {QVariant(), GraPicture::picNone}};
    for (const auto& c : cases)
        EXPECT_EQ(list.Picture(c.at).Type(), c.type) << c.at.toString().toStdString();
    EXPECT_TRUE(list.Icon(2).isNull());

    GraImageList copy;
    EXPECT_TRUE(copy.FromBytes(list.ToBytes()));
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Picture(QStringLiteral("g")), list.Picture(1));
    const QByteArray bytes = list.ToBytes();
    for (const QByteArray& damaged : {bytes.left(bytes.size() - 1), bytes + "x", QByteArray("GILST"), QByteArray()}) {
        EXPECT_FALSE(copy.FromBytes(damaged));
        EXPECT_EQ(copy.Count(), 0);
    }
}
