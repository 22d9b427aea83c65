// The pad window over a generated cart store: entries and their descriptions, lengths, scrolling,
// drops, moves and removals with the refusals of a run, Clear, the cart list files (read back
// byte for byte by Python) and the export as one cart (read by sndfile-info), also failing part
// way or at a cart whose record cannot be read, with the destination cart unchanged.

#include "app/audio/pad/frmPad.h"

#include "app/audio/pad/CartListFile.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/ui/Dialogs.h"
#include "tests/app/audio/CartPlayerRig.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowShots.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>

using namespace Belvora_Cart_Routines;
using cartpad::PadDrop;
using cartplayertest::PlayerRig;

namespace {

constexpr int32_t kA = 12;
// Three digits beside the two of kA, so the saved list shows how numbers of different widths are
// written.
constexpr int32_t kB = 345;
constexpr int32_t kC = 30;
constexpr int32_t kD = 31;
constexpr int32_t kNoLength = 20;
// Two of these come to about 100000 s, more than the 86400 s of a day, which makes the remaining
// time show dashes.
constexpr int32_t kLong = 21;
constexpr int32_t kNoHook = 40;
constexpr int32_t kDestination = 50;

// Everything but the three description lines comes from a 14 s short cart, so these carts have a
// length and an extro like the others and can be appended.
CartRecord WithLines(int32_t number, const QString& one, const QString& two, const QString& three)
{
    CartRecord cart = cartplayertest::ShortCart(number, 14.0f);
    cart.Description = {one, two, three};
    return cart;
}

// Each test gets a generated store with two players and a fresh pad window over it. The window is
// made after the store is opened and goes before the rig does.
class PadWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.AddShortCart(kA, 14.0f);
        rig.AddShortCart(kB, 14.0f);
        rig.AddShortCart(kC, 14.0f);
        rig.AddShortCart(kD, 14.0f);
        CartRecord none = cartplayertest::ShortCart(kNoLength, 14.0f);
        // The record can be read but has no length, which is a different refusal from a cart that
        // is not in the store.
        none.TotalLength = 0;
        rig.AddCart(kNoLength, none, 0);
        CartRecord day = cartplayertest::ShortCart(kLong, 50000.0f);
        // The length of 50000 s stands only in the record. The audio length passed is 0, so no
        // hours of sound have to be generated.
        rig.AddCart(kLong, day, 0);
        CartRecord noHook = cartplayertest::ShortCart(kNoHook, 3.0f);
        noHook.HookStart = noHook.HookEnd = 0;
        rig.AddCart(kNoHook, noHook, 3.0);
        // At 5 s it differs from the 3.5 s of the joined export, so a cart left unreplaced would
        // show in the length.
        rig.AddShortCart(kDestination, 5.0f);
        // The spaces around the lines are there to be trimmed: the pad shows "Title, Artist".
        rig.AddCart(60, WithLines(60, QStringLiteral("Title  "), QStringLiteral(" Artist"), QString()), 0);
        rig.AddCart(61, WithLines(61, QString(), QStringLiteral("Artist"), QString()), 0);
        rig.AddCart(62, WithLines(62, QStringLiteral("T"), QString(), QStringLiteral("X")), 0);
        rig.Open();
        pad = std::make_unique<frmPad>();
    }
    void TearDown() override
    {
        // The window goes first, while the services it uses are still in place. The reset then
        // drops the picker functions set by a test, which may refer to locals of a test body that
        // has already returned.
        pad.reset();
        MainWindow::ResetServices();
    }

    std::vector<int32_t> Entries() const
    {
        std::vector<int32_t> carts;
        for (int32_t e = 1; e <= pad->List().Count(); ++e)
            carts.push_back(pad->List().Cart(e));
        return carts;
    }
    void Fill(std::initializer_list<int32_t> carts)
    {
        for (const int32_t cart : carts)
            pad->AppendToPad(cart, true);
    }
    // The destination cart's record and audio, to see that an export which fails leaves them.
    std::pair<CartRecord, QByteArray> Destination() const
    {
        std::pair<CartRecord, QByteArray> state;
        // EXPECT rather than ASSERT, because a fatal assertion can only return from a function
        // without a result.
        EXPECT_EQ(ReadCartRecord(state.first, kDestination), 0);
        QFile audio(rig.AudioFile(kDestination));
        EXPECT_TRUE(audio.open(QIODevice::ReadOnly));
        state.second = audio.readAll();
        return state;
    }

public:
    static PadDrop CartControl(int32_t cart) { return {.Source = QStringLiteral("CartControl"), .CartNumber = cart}; }
    // A row of this pad is marked by FromPad and FromRow, which makes the drop a move. A row of
    // another pad lacks them and carries its cart in Tag. Row is public because the drop table's
    // lambdas call it through a PadWindowTest reference, which protected access from a test class
    // does not allow.
    PadDrop Row(int16_t row) const
    {
        return {.Source = QStringLiteral("lblPadEntry"), .Tag = QString(), .FromPad = pad.get(), .FromRow = row};
    }

protected:
    // Two players make the pad count extros instead of total lengths. The pad is declared after
    // the rig, so it would be destroyed first even without TearDown.
    PlayerRig rig{2};
    std::unique_ptr<frmPad> pad;
};

TEST_F(PadWindowTest, AppendAndInsertDescribeCartsEachInTheirOwnWay)
{
    struct Case {
        int32_t cart;
        const char* appended;
        const char* inserted;
    };
    const Case cases[] = {
        {60, "Title, Artist", "Title, Artist"},
        {61, " Artist", ", Artist"},
        {62, "T, X", "T, X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cart);
        pad->List().Clear();
        pad->AppendToPad(c.cart, true);
        // The insert at 1 pushes the appended entry down to 2, so both descriptions of the same
        // cart can be compared. They differ only when the first line is empty: an append leaves
        // out the comma and keeps the space, an insert keeps both.
        pad->InsertPadEntry(1, c.cart);
        ASSERT_EQ(pad->List().Count(), 2);
        EXPECT_EQ(pad->List().Description(1), QString::fromLatin1(c.inserted));
        EXPECT_EQ(pad->List().Description(2), QString::fromLatin1(c.appended));
    }
    pad->InsertPadEntry(1, 9999);
    EXPECT_EQ(pad->List().Cart(1), 9999) << "an insert keeps a cart it cannot read";
    EXPECT_EQ(pad->List().Description(1), QString());
}

TEST_F(PadWindowTest, AppendTakesOnlyCartsWithLengthAndPauses)
{
    struct Case {
        int32_t cart;
        bool added;
        const char* description;
    };
    // Of the negative numbers only -1 is described as a pause; -5 is taken with an empty
    // description. 0, a cart without length and a number not in the store are refused.
    const Case cases[] = {
        {0, false, ""}, {-1, true, "<< PAUSE >>"}, {kNoLength, false, ""},
        {-5, true, ""}, {99999, false, ""},        {kA, true, "Cart 12, Artist 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cart);
        pad->List().Clear();
        pad->AppendToPad(c.cart, true);
        ASSERT_EQ(pad->List().Count(), c.added ? 1 : 0);
        if (c.added) {
            EXPECT_EQ(pad->List().Description(1), QString::fromLatin1(c.description));
        }
    }
    pad->List().Clear();
    Fill({kA, -5, -1, kB});
    EXPECT_EQ(pad->lblPadTimeRemain->text(), QStringLiteral("00:00:26"))
        << "two extros; -5 and the pause count nothing";
    // With one player the carts cannot overlap, so each counts 14 s to its end instead of 13 s to
    // its extro. The count is changed behind the window's back, so the time must be worked out
    // again by hand.
    PlayerCount() = 1;
    pad->UpdatePadTimeInformation();
    EXPECT_EQ(pad->lblPadTimeRemain->text(), QStringLiteral("00:00:28")) << "one player: the total lengths";
    PlayerCount() = 2;
    pad->ClickHook();
    EXPECT_EQ(pad->lblPadTimeRemain->text(), QStringLiteral("00:00:01")) << "the two hooks of 0.5 s";
    // The second click switches hook mode off again, so the long carts below count by their
    // extros.
    pad->ClickHook();
    Fill({kLong, kLong});
    EXPECT_EQ(pad->lblPadTimeRemain->text(), QStringLiteral("--:--:--"));
}

TEST_F(PadWindowTest, RowsFollowAppendsAndTheScrollButtons)
{
    const int16_t rows = pad->List().padNumberVisibleEntries;
    ASSERT_GT(rows, 3);
    for (int i = 0; i < rows + 3; ++i)
        pad->AppendToPad(kA, true);
    // Row r shows entry padVisibleBase + r. With 10 rows, for example, 13 entries give a base of
    // 13 - 10 + 1 = 4: row 9 shows entry 13 and row 10 stays empty.
    EXPECT_EQ(pad->List().padVisibleBase, pad->List().Count() - rows + 1) << "the last entry in the last row but one";
    EXPECT_EQ(pad->lblPadEntry[size_t(rows - 1)]->text(), QStringLiteral(" Cart 12, Artist 12"));
    EXPECT_TRUE(pad->lblPadEntry[size_t(rows)]->text().isEmpty());
    EXPECT_TRUE(pad->cmdUpPad->isEnabled());
    const int16_t base = pad->List().padVisibleBase;
    pad->ClickUp();
    EXPECT_EQ(pad->List().padVisibleBase, base - 1);
    for (int i = 0; i < 100; ++i)
        pad->ClickDown();
    EXPECT_EQ(pad->List().padVisibleBase, pad->List().Count() - 1) << "down stops with the last entry in row 1";
    pad->RemoveFromPad(1);
    // The base has not moved, but the count has dropped by one to meet it. Row 1 would now show
    // the entry after the last, so the rows are empty until the pad is scrolled up.
    EXPECT_EQ(pad->List().padVisibleBase, pad->List().Count()) << "removals leave the rows where they are";
}

TEST_F(PadWindowTest, DropsInsertAppendAndMove)
{
    struct Case {
        const char* name;
        int16_t row;
        std::function<PadDrop(PadWindowTest&)> drop;
        std::vector<int32_t> after;
    };
    // A cart goes before the entry it is dropped on, except on the last entry, where it is
    // appended. A moved row ends up at the number it was dropped on: 1 onto 3 turns A, B, C into
    // B, C, A. The tag " 30.6" is rounded to 31, which is kD.
    const Case cases[] = {
        {"a cart on row 1 goes before entry 1", 1, [](PadWindowTest&) { return CartControl(kD); }, {kD, kA, kB, kC}},
        {"a cart on the last entry's row appends", 3, [](PadWindowTest&) { return CartControl(kD); }, {kA, kB, kC, kD}},
        {"a cart below the entries appends", 9, [](PadWindowTest&) { return CartControl(kD); }, {kA, kB, kC, kD}},
        {"a row moved down takes that entry's place", 3, [](PadWindowTest& t) { return t.Row(1); }, {kB, kC, kA}},
        {"a row moved up takes that entry's place", 1, [](PadWindowTest& t) { return t.Row(3); }, {kC, kA, kB}},
        {"another control's tag is read as a number",
         2,
         [](PadWindowTest&) { return PadDrop{.Source = QStringLiteral("lvwCarts"), .Tag = QStringLiteral(" 30.6")}; },
         {kA, kD, kB, kC}},
        {"a pause row of another pad is not copied",
         1,
         [](PadWindowTest&) { return PadDrop{.Source = QStringLiteral("lblPadEntry"), .Tag = QStringLiteral("-1")}; },
         {kA, kB, kC}},
        {"a cart of 0 is not added", 1, [](PadWindowTest&) { return CartControl(0); }, {kA, kB, kC}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three entries fit without scrolling, so row numbers and entry numbers are the same in
        // this table.
        pad->List().Clear();
        Fill({kA, kB, kC});
        pad->DropOnRow(c.row, c.drop(*this));
        EXPECT_EQ(Entries(), c.after);
    }
}

TEST_F(PadWindowTest, DuringARunTheEntriesUpToTheCurrentOneStay)
{
    Fill({kA, kB, kC});
    // The run is only pretended by setting the engine's fields. No player is cued, and just the
    // refusals that look at these two values are tested.
    pad->Engine().padRunning = true;
    pad->Engine().padCurrentEntry = 2;
    testsupport::ScriptedAnswerer& answers = rig.Answers();
    pad->RowDoubleClicked(2);
    pad->DropOnRow(2, CartControl(kD));
    pad->DropOnRow(3, Row(2));
    pad->ClickClear();
    EXPECT_EQ(Entries(), (std::vector<int32_t>{kA, kB, kC}));
    // Four actions were tried, but Clear is refused without a box, so there are three texts.
    ASSERT_EQ(answers.BoxTexts().size(), 3) << "Clear says nothing";
    EXPECT_TRUE(answers.BoxTexts().at(0).startsWith(QStringLiteral("You cannot remove any previous items")));
    EXPECT_TRUE(answers.BoxTexts().at(1).startsWith(QStringLiteral("You cannot alter any previous items")));
    EXPECT_TRUE(answers.BoxTexts().at(2).startsWith(QStringLiteral("You cannot move any previous items")));
    pad->RowDoubleClicked(3);
    EXPECT_EQ(Entries(), (std::vector<int32_t>{kA, kB})) << "after the current entry a removal goes through";
    // The pretended run is taken back, so that TearDown does not destroy a pad which believes it
    // is running.
    pad->Engine().padRunning = false;
    pad->Engine().padCurrentEntry = 0;
}

TEST_F(PadWindowTest, AFullPadRefusesEveryDrop)
{
    // Five appends more than fit. With false the pad is not brought up to date at each of them, so
    // UpdateDisplay is called once afterwards, before the drops rely on the rows.
    for (int i = 0; i < cartpad::kMaxPadEntries + 5; ++i)
        pad->AppendToPad(cartpad::kPauseEntry, false);
    EXPECT_EQ(pad->List().Count(), cartpad::kMaxPadEntries) << "appends stop at the limit too";
    pad->UpdateDisplay();
    pad->DropOnRow(1, CartControl(kA));
    // Moving a row is refused as well, although it would leave the number of entries the same.
    pad->DropOnRow(1, Row(2));
    EXPECT_EQ(rig.Answers().BoxTexts(), QStringList({QStringLiteral("You cannot add any more items to the pad"),
                                                     QStringLiteral("You cannot add any more items to the pad")}));
    EXPECT_EQ(pad->List().Cart(1), cartpad::kPauseEntry);
}

TEST_F(PadWindowTest, ClearEmptiesThePadAndSwitchesTheModesOff)
{
    Fill({kA, kB});
    pad->ClickLoop();
    pad->ClickHook();
    // The No comes first and must leave both entries in place; only then is the same click
    // answered with Yes.
    rig.Answers().answers.push_back(ui::vbNo);
    pad->ClickClear();
    EXPECT_EQ(pad->List().Count(), 2);
    rig.Answers().answers.push_back(ui::vbYes);
    pad->ClickClear();
    EXPECT_EQ(pad->List().Count(), 0);
    EXPECT_FALSE(pad->Engine().padLoop);
    EXPECT_FALSE(pad->Engine().padHookOnly);
    EXPECT_EQ(pad->lblPadTime->text(), QStringLiteral("No entries"));
    EXPECT_FALSE(pad->cmdRunPad->isEnabled());
    EXPECT_FALSE(pad->cmdClearPad->isEnabled());
}

TEST_F(PadWindowTest, ClosingIsRefusedWithAMessageAndTellsTheOwner)
{
    struct Owner : iCartPadOwner {
        iCartPad* closed = nullptr;
        void PadClosed(iCartPad* p) override { closed = p; }
    } owner;
    pad->SetParentForm(&owner);
    pad->SetNoUnloadMessage(QStringLiteral("Close the suggestions first"));
    EXPECT_FALSE(pad->close());
    EXPECT_EQ(rig.Answers().BoxTexts(), QStringList{QStringLiteral("Close the suggestions first")});
    // An empty message lifts the refusal. The owner is told only by the close that goes through.
    pad->SetNoUnloadMessage(QString());
    EXPECT_TRUE(pad->close());
    EXPECT_EQ(owner.closed, pad.get());
}

// ---- Cart lists

QByteArray PythonRead(const QString& path)
{
    // A separate program reads the bytes, so an error shared by the pad's own writing and reading
    // cannot hide. repr shows line ends and spaces as visible text.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {"-c", "import sys; sys.stdout.write(repr(open(sys.argv[1],'rb').read()))", path});
    EXPECT_TRUE(python.waitForFinished(30000));
    return python.readAllStandardOutput();
}

TEST_F(PadWindowTest, CartListsSaveAndLoadTheEntries)
{
    Fill({kA, -1, kB});
    const QString path = testsupport::TestPath(QStringLiteral("show.CLS"));
    ASSERT_TRUE(pad->SaveCartListFile(path));
    // A positive number has a space in the place of its sign, a negative one its minus; a space
    // and CR LF follow each.
    EXPECT_EQ(PythonRead(path), QByteArray("b' 12 \\r\\n-1 \\r\\n 345 \\r\\n'"));
    frmPad other;
    ASSERT_TRUE(other.LoadCartListFile(path));
    ASSERT_EQ(other.List().Count(), 3);
    EXPECT_EQ(other.List().Description(1), QStringLiteral("Cart 12, Artist 12"));
    EXPECT_EQ(other.List().Description(2), QStringLiteral("<< PAUSE >>"));
    EXPECT_EQ(other.List().Cart(3), kB);

    // Lines that hold no cart are passed over; numbers are rounded; carts without length skipped.
    QFile junk(testsupport::TestPath(QStringLiteral("junk.CLS")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Line by line: 0, the blank line, the words and the stray bytes give nothing; 12.6 rounds to
    // 13; "7 words" gives its leading 7; 20 and 31 lose their spaces; 99999999999 is beyond the
    // 2147483647 of an int32_t and is dropped.
    junk.write("0\r\n\r\nwords\r\n12.6\r\n7 words\r\n 20 \r\n 31\r\n\x01\xff\xfe\r\n99999999999\r\n");
    junk.close();
    // The reader is tried alone first. It returns 13, 7 and 20 too, which shows that it is the
    // loading into the pad that turns them away.
    const std::vector<int32_t> read = cartpad::ReadCartListBytes(
        QByteArray("0\r\n\r\nwords\r\n12.6\r\n7 words\r\n 20 \r\n 31\r\n\x01\xff\xfe\r\n99999999999\r\n"), 100);
    EXPECT_EQ(read, (std::vector<int32_t>{13, 7, 20, 31}));
    frmPad loaded;
    ASSERT_TRUE(loaded.LoadCartListFile(junk.fileName()));
    EXPECT_EQ(loaded.List().Count(), 1) << "13 and 7 are not in the store, 20 has no length";
    EXPECT_EQ(loaded.List().Cart(1), kD);
}

TEST_F(PadWindowTest, ACartListThatCannotBeReadOrWrittenIsReported)
{
    Fill({kA});
    const QString folder = testsupport::TestPath(QStringLiteral("taken.CLS"));
    // A folder standing under the file's name can be neither read nor written as a file, whatever
    // rights the test runs with.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(pad->SaveCartListFile(folder));
    EXPECT_FALSE(pad->LoadCartListFile(folder));
    ASSERT_EQ(rig.Answers().BoxTexts().size(), 2);
    EXPECT_TRUE(rig.Answers().BoxTexts()[0].contains(QStringLiteral("could not be written")));
    EXPECT_TRUE(rig.Answers().BoxTexts()[1].contains(QStringLiteral("could not be read")));
    // The failed load has not emptied the pad.
    EXPECT_EQ(pad->List().Count(), 1);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(PadWindowTest, SavingAndExportingWaitForAScheduleRun)
{
    Fill({kA});
    State().SchedulingRunActive = true;
    bool picked = false;
    // The picker only records that it was reached. Both actions must be refused before a cart is
    // asked for.
    MainWindow::Services().PickAudioItem = [&](QWidget*, const QString&) {
        picked = true;
        return QStringLiteral("50");
    };
    pad->SaveCartList();
    pad->ExportPadAsCart();
    // This state is shared by the whole program, so it is reset before the checks and does not
    // leak into later tests.
    State().SchedulingRunActive = false;
    EXPECT_FALSE(picked);
    EXPECT_EQ(rig.Answers().BoxTexts(),
              QStringList({QStringLiteral("You must wait until the current action has finished"),
                           QStringLiteral("You must wait until the current action has finished")}));
}

// ---- The export as one cart

int64_t SndfileFrames(const QString& path)
{
    QProcess info;
    info.start(QStringLiteral("sndfile-info"), {path});
    EXPECT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromLocal8Bit(info.readAllStandardOutput());
    // sndfile-info prints the count on a line such as "Frames : 154350"; the group takes the
    // digits. Without a match the captured text is empty and the result is 0.
    static const QRegularExpression frames(QStringLiteral("Frames\\s*:\\s*(\\d+)"));
    const QRegularExpressionMatch m = frames.match(text);
    EXPECT_TRUE(m.hasMatch()) << text.toStdString();
    return m.captured(1).toLongLong();
}

TEST_F(PadWindowTest, TheExportJoinsTheHooksIntoOneNewCart)
{
    // The pause adds no sound to the export, and kNoHook shows that hook mode takes a cart without
    // a hook whole.
    Fill({-1, kA, kNoHook});
    pad->ClickHook();
    MainWindow::Services().PickAudioItem = [](QWidget*, const QString&) { return QStringLiteral("50"); };
    // The export lets events run: a close meanwhile is refused, so the pad outlives its export.
    bool closed = true;
    // The timer fires once the export lets events run. closed starts as true, so it can only turn
    // false if a close was really tried and refused.
    QTimer::singleShot(0, pad.get(), [&] { closed = pad->close(); });
    // Matched by its text rather than queued, because the box that refuses the close comes before
    // this question.
    rig.Answers().AnswerBoxesContaining(QStringLiteral("Do you want to hear it?"), ui::vbNo);
    pad->ExportPadAsCart();
    EXPECT_FALSE(closed);
    ASSERT_EQ(rig.Answers().BoxTexts().size(), 2);
    EXPECT_TRUE(rig.Answers().BoxTexts()[0].startsWith(QStringLiteral("The pad is being exported")));
    EXPECT_TRUE(rig.Answers().BoxTexts()[1].startsWith(QStringLiteral("Your cart has been created in cart 50")));
    // The hook of cart 12 (0.5 s) and the whole 3 s of the cart without a hook.
    EXPECT_NEAR(SndfileFrames(rig.AudioFile(kDestination)), int64_t(3.5 * 44100), 2);
    CartRecord made;
    ASSERT_EQ(ReadCartRecord(made, kDestination), 0);
    EXPECT_NEAR(made.TotalLength, 3.5f, 0.01f);
    // The new cart has no ending to talk over: its extro lies at its very end, and so does the end
    // of its audio.
    EXPECT_FLOAT_EQ(made.Extro, made.TotalLength);
    EXPECT_FLOAT_EQ(made.AudioEnd, made.TotalLength);
    EXPECT_FLOAT_EQ(made.IntroEnd, 0.0f);
    EXPECT_TRUE(made.Description[0].startsWith(QStringLiteral("File Created by ")));
    EXPECT_FALSE(pad->progProgress->isVisible());
    EXPECT_TRUE(pad->picPadTop->isEnabled());
}

TEST_F(PadWindowTest, AnExportFailingPartWayLeavesTheCartAsItWas)
{
    Fill({kA, kNoHook});
    // Only the audio goes. The record stays readable, and kA comes before it on the pad, so the
    // export fails after a first cart has already been joined.
    ASSERT_TRUE(QFile::remove(rig.AudioFile(kNoHook)));
    const auto before = Destination();
    MainWindow::Services().PickAudioItem = [](QWidget*, const QString&) { return QStringLiteral("50"); };
    pad->ExportPadAsCart();
    ASSERT_EQ(rig.Answers().BoxTexts().size(), 1);
    EXPECT_TRUE(rig.Answers().BoxTexts()[0].startsWith(QStringLiteral("There was a problem adding cart 40")))
        << rig.Answers().BoxTexts()[0].toStdString();
    EXPECT_EQ(Destination(), before);
    EXPECT_TRUE(pad->picPadTop->isEnabled());
}

// A cart on the pad whose record cannot be read (a folder stands in the place of its part's list)
// is not left out of the cart made: the export stops, naming it, and the destination stays.
TEST_F(PadWindowTest, AnExportStopsAtACartWhoseRecordCannotBeRead)
{
    constexpr int32_t kUnread = 1500;
    Fill({kA, kNoHook});
    // An insert is used because it keeps a cart it cannot read, where an append would refuse it.
    // It lies between two good carts, so leaving it out would still give a cart that seems
    // complete.
    pad->InsertPadEntry(2, kUnread);
    ASSERT_EQ(Entries(), (std::vector<int32_t>{kA, kUnread, kNoHook}));
    const auto before = Destination();
    const QString list = rig.Store().ListPath(GetCartPart(kUnread));
    // The parts are closed before the list is replaced, so that the next read has to open the path
    // again and meets the folder.
    CloseWendralParts();
    ASSERT_TRUE(QFile::remove(list));
    ASSERT_TRUE(QDir().mkpath(list));
    MainWindow::Services().PickAudioItem = [](QWidget*, const QString&) { return QStringLiteral("50"); };
    pad->ExportPadAsCart();
    EXPECT_EQ(rig.Answers().BoxTexts(),
              QStringList{"There was a problem adding cart 1500, and the problem as reported as : the record of cart "
                          "1500 (" +
                          list + ": \"Path/File access error\" (75)) could not be read"});
    EXPECT_EQ(Destination(), before);
    EXPECT_FALSE(pad->progProgress->isVisible());
    EXPECT_TRUE(pad->picPadTop->isEnabled());
}

TEST_F(PadWindowTest, ThePadLooksFinished)
{
    Fill({kA, -1, kB, 60});
    pad->show();
    QCoreApplication::processEvents();
    testsupport::SaveWindowShot(*pad, QStringLiteral("pad"));
    // Each caption needs 8 pixels to spare within its button, or it would look cut off.
    for (QPushButton* b :
         {pad->cmdPausePad, pad->cmdClearPad, pad->cmdUpPad, pad->cmdDownPad, pad->cmdLoopPad, pad->cmdHookPad})
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->text().toStdString();
    EXPECT_EQ(pad->lblPadTime->text(), QStringLiteral("Pad Length:"));
    // Cart 60 was added with an audio length of 0, but the time comes from its record, so it
    // counts 13 s like kA and kB. The pause counts nothing.
    EXPECT_EQ(pad->lblPadTimeRemain->text(), QStringLiteral("00:00:39")) << "three extros of 13 s";
}

} // namespace
