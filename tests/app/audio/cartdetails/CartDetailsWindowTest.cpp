// The cart details window over a generated cart store and the cart player rig (four players on
// the null device, the manual clock): opened through the maker's adapters, a cart loaded into
// its controls (and its length repaired), saved (the information file read back by Python's
// configparser, the notes by unrtf, the record by the store's reader), refusals that write
// nothing, a failed information-file write injected by a folder at its name, the markers typed,
// set from the preview player and dragged on the strip, the keys, OK and Cancel, and every tab
// rendered.

#include "app/audio/cartdetails/CartDetailsRules.h"
#include "app/audio/cartdetails/frmEditHDItem.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/FocusWindow.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNCategories.h"
#include "app/playout/BelvoraCartItems.h"
#include "app/playout/CartPlayerTable.h"
#include "app/playout/HardwareAPI.h"
#include "app/playout/clsBelvorav2.h"
#include "app/playout/clsBelvorav3.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Colours.h"
#include "tests/app/audio/CartPlayerRig.h"
#include "tests/app/audio/cartdetails/EditorWindowRig.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/SystemPython.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Belvora_Cart_Routines;
using cartplayertest::PlayerRig;

namespace {

// The main cart; SetUp adds carts 121 to 131 beside it. Markers in the tests are chosen to fit its
// 30 seconds.
constexpr int32_t kCart = 120;
constexpr float kSeconds = 30.0f;

// Keeps the reference of each cart the window reports, in order, so a test can check both that the
// opener was told and how often. The window gets a plain pointer to it, so it has to outlive the
// open windows.
class RecordingCallback : public iAudioCallback {
public:
    void HardDiskItemUpdated(const QString& HDRef) override { Told << HDRef; }
    QStringList Told;
};

class CartDetailsWindowTest : public ::testing::Test {
protected:
    // Builds the shared tables and the stored carts before the rig opens and before a test can
    // open a window, since the window fills its lists and controls from them.
    void SetUp() override
    {
        Sonavel_FN::InitCartCategoryTable();
        Sonavel_FN::InitGenreCategoryTable();
        HardwareAPI::HardwareDefinitions()[0].LineLimit = 10;
        HardwareAPI::HardwareDefinitions()[0].Lines[6].Name = QStringLiteral(" Studio light ");
        CartRecord cart = cartplayertest::ShortCart(kCart, kSeconds);
        cart.Description = {QStringLiteral("Song title"), QStringLiteral("Artist"), QStringLiteral("Other")};
        cart.ContentTypeNumber = 2;
        cart.IntroStart = 1;
        // Intro end 5 and extro 25 leave room between them for the loop markers, most of which lie
        // between 5 and 10.
        cart.IntroEnd = 5;
        cart.Extro = 25;
        cart.AudioStart = 0;
        cart.AudioEnd = kSeconds;
        cart.AudioLength = kSeconds;
        rig.AddCart(kCart, cart, kSeconds);
        // Eleven more carts: the limit test opens 121 to 129, is refused 130, and 131 is left for
        // the blank cart test.
        for (int32_t other = 1; other <= 11; ++other)
            rig.AddCart(kCart + other, cartplayertest::ShortCart(kCart + other, 3), 3);
        rig.Open();
        frmEditHDItem::InstallCartEditorHooks();
    }
    // Open windows, hardware definitions and the recorder state are shared by the whole process,
    // so they are put back here or they would leak into the next test. The windows go first, while
    // the callback and the rig they use still exist; those are destroyed with the fixture, after
    // TearDown.
    void TearDown() override
    {
        for (frmEditHDItem* window : frmEditHDItem::OpenWindows())
            delete window;
        HardwareAPI::ResetHardwareDefinitions();
        Belvora_Audio::RecorderState().RecordingCart = 0;
        Belvora_Audio::RecorderState().RecorderStatus = Belvora_Audio::rsClosed;
    }

    // Opens the cart through the adapters' EditHardDiskItem, as every opener does.
    frmEditHDItem* Open(int32_t cart = kCart)
    {
        // The handle is dropped when this returns and the window stays open, so tests work on the
        // window alone. A null handle means the cart was refused, and then null is returned even
        // if a window for that number is found.
        const std::shared_ptr<iEditHardDiskItem> handle =
            BelvoraCartItems::EditHardDiskItem(QString::number(cart), &callback, false);
        // The window is looked up by its cart number because the adapter hands back only the
        // handle. Opening a cart that is already open finds the same window again.
        for (frmEditHDItem* window : frmEditHDItem::OpenWindows())
            if (window->EditCartNumber() == cart)
                return handle ? window : nullptr;
        return nullptr;
    }

    // Opens the cart in the area, made the main window's and shown at that size; the window's frame
    // there (null when it has none).
    QMdiSubWindow* OpenInArea(QMdiArea& area, QSize size, frmEditHDItem*& window)
    {
        // The area has to be shown and stored as the main one before Open, which is when the
        // window picks its parent. The caller deletes the window and clears MainMdiArea before its
        // local area is destroyed, otherwise the program state keeps a pointer to a dead object.
        area.resize(size);
        area.show();
        State().MainMdiArea = &area;
        window = Open();
        if (!window)
            return nullptr;
        QCoreApplication::processEvents();
        return qobject_cast<QMdiSubWindow*>(window->parentWidget());
    }

    // Reads the record from the store anew at each call, so comparing two results shows what was
    // written between them. EXPECT is used because ASSERT needs a function that returns void.
    CartRecord Stored(int32_t cart = kCart)
    {
        CartRecord record;
        EXPECT_EQ(ReadCartRecord(record, cart), 0);
        return record;
    }

    // Path of a file that sits beside the audio of cart 120; the suffix includes the dot.
    QString Side(const QString& suffix) { return rig.Store().StemPath(kCart) + suffix; }

    // A file that is missing or cannot be opened gives empty bytes, the same as an empty file.
    // Where that difference matters the tests ask QFile::exists.
    static QByteArray FileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The information file as a list of "Section.Key=value" strings, values still in their escaped
    // form.
    QStringList InfoAsRead() { return cartdetailstest::InfoAsRead(Side(".INF")); }

    // The cart's 300 bytes in its part list, as every reader of the store finds them.
    QByteArray RawRecord(int32_t cart = kCart)
    {
        const QByteArray list = FileBytes(rig.Store().ListPath(GetCartPart(cart)));
        // Record numbers within a part count from 1, hence the minus one: record 3 starts at 2 *
        // 300 = 600.
        return list.mid((GetCartRecordNumber(cart) - 1) * kCartFileRecordLength, kCartFileRecordLength);
    }
    // The offsets where two records differ, outside the bytes of `skip` (offset and size pairs).
    static std::vector<int> Differences(const QByteArray& a, const QByteArray& b,
                                        std::initializer_list<std::pair<int, int>> skip)
    {
        std::vector<int> offsets;
        // Both arrays must hold a whole record, because at() does not accept an index past the
        // end.
        for (int i = 0; i < kCartFileRecordLength; ++i) {
            // A pair covers its offset up to, but not including, offset + size: {188, 2} skips
            // bytes 188 and 189.
            const bool skipped =
                std::any_of(skip.begin(), skip.end(), [i](auto s) { return i >= s.first && i < s.first + s.second; });
            if (!skipped && a.at(i) != b.at(i))
                offsets.push_back(i);
        }
        return offsets;
    }
    // Turning the offsets into text lets a test compare with "" and have a failure print exactly
    // which bytes changed.
    static std::string Offsets(const std::vector<int>& offsets)
    {
        QStringList out;
        for (const int offset : offsets)
            out << QString::number(offset);
        return out.join(' ').toStdString();
    }
    // The stored values of the cart that the window cannot show, or shows rounded.
    struct Unshown {
        const char* label;
        // Applied to a copy of the stored cart, so a row states only the fields that matter to it.
        std::function<void(CartRecord&)> change;
    };
    // Shared by the untouched-OK test and the notes-only test. A save that simply wrote back what
    // the controls show would alter these records, so the window has to remember the loaded value
    // and replace it only when the user changed the control. Add a row here for each further value
    // that loads differently from how it is stored.
    static std::vector<Unshown> UnshownValues()
    {
        return {
            {"content type 0 with a song category, a loop word and loop markers of 0",
             [](CartRecord& c) {
                 c.ContentTypeNumber = 0;
                 c.CategoryNumber = 6;
                 // A loop word of 0 is shown as a count of 10, so writing the shown count back
                 // would turn 0 into 10.
                 c.LoopWord = 0;
                 c.LoopStart = c.LoopEnd = 0;
             }},
            {"no content type and no category (stored as 255)",
             [](CartRecord& c) { c.ContentTypeNumber = c.CategoryNumber = 0; }},
            {"loop markers of -1", [](CartRecord& c) { c.LoopStart = c.LoopEnd = -1; }},
            {"the markers and count of a loop that is off",
             [](CartRecord& c) {
                 // Bit 0x8000 is clear, so the loop is off, but its count of 10 and its markers at
                 // 5 and 8 must survive.
                 c.LoopWord = 10;
                 c.LoopStart = 5;
                 c.LoopEnd = 8;
             }},
            {"a loop that starts earlier than the window allows",
             [](CartRecord& c) {
                 // Loop switched on by 0x8000, with a count of 3 in the low bits.
                 c.LoopWord = 0x8000 + 3;
                 c.LoopStart = 2;
                 c.LoopEnd = 8;
             }},
            {"an end type and hardware lines the window does not list",
             [](CartRecord& c) {
                 c.EndType = 3;
                 c.IntroStartHW = 1 * 1024 + 200;
                 c.HookEndHW = 7 * 1024 + 7;
             }},
            {"a line with leading blanks, markers finer than hundredths, a hook past the audio",
             [](CartRecord& c) {
                 c.Description[0] = QStringLiteral("  Song title").leftJustified(kCartDescriptionLength);
                 // Boxes show hundredths, so 5.004 reads 5.00 and 24.996 reads 25.00; parsing the
                 // text back would lose the difference.
                 c.IntroEnd = 5.004f;
                 c.Extro = 24.996f;
                 c.HookEnd = 31;
             }},
        };
    }

    // Four players, of which the first window takes number 4.
    PlayerRig rig{4};
    RecordingCallback callback;
};

// Opening a cart twice gives the same window, and the limit counts windows, not requests: carts
// 120 to 129 make ten, and 130 is refused with a message.
TEST_F(CartDetailsWindowTest, OpensOneWindowPerCartAndTenAtMost)
{
    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Cart Details for Cart 120, using Player 4"));
    EXPECT_EQ(window->EditPlayer, 4);
    EXPECT_EQ(Open(), window);
    EXPECT_EQ(frmEditHDItem::OpenWindows().size(), 1U);
    for (int32_t other = 1; other <= 9; ++other)
        ASSERT_NE(Open(kCart + other), nullptr) << other;
    // Clears the texts gathered so far, so the message found below can only come from the refused
    // open.
    rig.Answers().Forget();
    EXPECT_EQ(Open(kCart + 10), nullptr);
    EXPECT_EQ(frmEditHDItem::OpenWindows().size(), 10U);
    EXPECT_TRUE(rig.Answers().BoxTexts().join('\n').contains(
        QStringLiteral("You cannot have more than 10 Edit windows open simultaneously")));
    // A cart already open is still found with ten windows open.
    EXPECT_EQ(Open(), window);
}

// Both adapter versions lead to the same set of windows, so the count goes on from one to two
// across them. The second open also passes no callback, which is allowed.
TEST_F(CartDetailsWindowTest, BothVersionsOfTheAdaptersOpenTheWindow)
{
    // The audio browser's information click: the handle, then the kind of information.
    clsBelvorav3 three;
    const std::shared_ptr<iEditHardDiskItem> handle = three.EditHardDiskItem(QString::number(kCart), &callback, true);
    ASSERT_NE(handle, nullptr);
    // The handle opens the window on the tab for the kind asked for; notes are on tab 2.
    handle->EditInformation(ehdNotes);
    ASSERT_EQ(frmEditHDItem::OpenWindows().size(), 1U);
    frmEditHDItem* window = frmEditHDItem::OpenWindows().front();
    EXPECT_EQ(window->tbsCartDetails->currentIndex(), 2);
    EXPECT_TRUE(window->isVisible());
    clsBelvorav2 two;
    EXPECT_NE(two.EditHardDiskItem(QString::number(kCart + 1), nullptr, false), nullptr);
    EXPECT_EQ(frmEditHDItem::OpenWindows().size(), 2U);

    // A cart of compressed audio is refused before a window is made.
    CartRecord compressed = Stored(kCart + 2);
    compressed.FileType = 1;
    ASSERT_EQ(WriteCartRecord(compressed, kCart + 2, true, false), 0);
    EXPECT_EQ(three.EditHardDiskItem(QString::number(kCart + 2), nullptr, false), nullptr);
    EXPECT_TRUE(
        rig.Answers().BoxTexts().join('\n').contains(QStringLiteral("becuase it uses a non-WAV audio file format")));
    EXPECT_EQ(frmEditHDItem::OpenWindows().size(), 2U);
}

// A handle does not keep its window alive. Once the window is deleted the handle must notice and
// answer false instead of reaching into freed memory.
TEST_F(CartDetailsWindowTest, TheHandleOutlivesItsWindow)
{
    const std::shared_ptr<iEditHardDiskItem> handle =
        BelvoraCartItems::EditHardDiskItem(QString::number(kCart), &callback, false);
    ASSERT_NE(handle, nullptr);
    delete frmEditHDItem::OpenWindows().front();
    EXPECT_FALSE(handle->EditInformation(ehdNotes));
    EXPECT_FALSE(handle->PlayAudio(epaPlayAll));
}

// The record and side files are written before Open, because the window reads them while it loads.
// The values are picked so that each goes through a translation on its way to a control.
TEST_F(CartDetailsWindowTest, LoadsTheStoredValuesIntoTheControls)
{
    CartRecord cart = Stored();
    cart.EndType = 4;
    cart.ContentTypeNumber = 1;
    cart.CategoryNumber = 3;
    // 0x8000 switches the loop on, and the low ten bits hold the count, here 5. The bits 0x2000
    // and 0x4000 work the other way round: set, they clear the chkMaxLoop and chkLoopJump boxes,
    // as the next test shows with both bits at 0.
    cart.LoopWord = 0x8000 + 0x2000 + 0x4000 + 5;
    cart.LoopStart = 6;
    cart.LoopEnd = 9;
    cart.IntroStartHW = 2 * 1024 + 7;
    cart.ExtroHW = 3 * 1024 + 200; // a line that is not offered
    ASSERT_EQ(WriteCartRecord(cart, kCart, true, false), 0);
    // The small "p" must still find the entry "P - Promo", and {0D}{0A} is a line break written as
    // character codes in hex.
    rig.Store().WriteSideFile(kCart, ".INF",
                              "[Copyright]\r\nProductTitle=Album\r\nCopyrightCode=p\r\n"
                              "[Internet]\r\nWebNotes=one{0D}{0A}two\r\n");
    // Longer than the box accepts: of 40000 characters the first 30000 are kept.
    rig.Store().WriteSideFile(kCart, ".RT", QByteArray(40000, 'r'));
    rig.Store().WriteSideFile(kCart, ".TXT", "plain notes");

    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->txtDescription[1]->text(), QStringLiteral("Song title"));
    EXPECT_EQ(window->imgComboEndType->currentText(), QStringLiteral("Sustain Ending"));
    EXPECT_EQ(window->comboContentType->currentData().toInt(), 1);
    EXPECT_TRUE(window->comboMusCategory->isEnabled());
    EXPECT_EQ(window->comboMusCategory->currentData().toInt(), 3);
    EXPECT_TRUE(window->chkLoop->isChecked());
    EXPECT_FALSE(window->chkMaxLoop->isChecked());
    EXPECT_FALSE(window->chkLoopJump->isChecked());
    EXPECT_EQ(window->txtMaxLoop->text(), QStringLiteral("5"));
    EXPECT_EQ(window->comboIntroStartHWLine->currentText(), QStringLiteral("7 Studio light"));
    EXPECT_EQ(window->comboIntroStartHWType->currentText(), QStringLiteral("Flash"));
    EXPECT_TRUE(window->comboIntroStartHWType->isEnabled());
    EXPECT_EQ(window->comboExtroHWLine->currentIndex(), 0);
    EXPECT_EQ(window->txtProductTitle->text(), QStringLiteral("Album"));
    EXPECT_EQ(window->listCopyrightCode->currentText(), QStringLiteral("P - Promo"));
    // Splitting on runs of CR and LF accepts whichever line break the text box gives back.
    static const QRegularExpression lineBreaks("[\r\n]+");
    EXPECT_EQ(window->txtWebNotes->toPlainText().split(lineBreaks), QStringList({"one", "two"}));
    EXPECT_EQ(window->txtRadiotext->text().size(), 30000);
    EXPECT_EQ(window->rtxtNotes->Text(), QStringLiteral("plain notes"));
    EXPECT_EQ(window->txtLength->text(), QStringLiteral("00:00:30.00"));
    EXPECT_EQ(window->mtxtIntroEnd->text(), QStringLiteral("00:00:05.00"));
    EXPECT_FLOAT_EQ(window->EditExtro, 25);
}

// Covers values that have no direct counterpart in the controls: a loop word of 0 becomes a count
// of 10 with the loop off, and an unknown end type becomes "Not Specified".
TEST_F(CartDetailsWindowTest, LoadsABlankCartAndALoopWordOfZero)
{
    CartRecord cart = Stored();
    cart.LoopWord = 0;
    cart.EndType = 3; // no such end type
    ASSERT_EQ(WriteCartRecord(cart, kCart, true, false), 0);
    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->chkLoop->isChecked());
    EXPECT_TRUE(window->chkMaxLoop->isChecked());
    EXPECT_TRUE(window->chkLoopJump->isChecked());
    EXPECT_EQ(window->txtMaxLoop->text(), QStringLiteral("10"));
    EXPECT_EQ(window->EditLoopWord, 10);
    EXPECT_EQ(window->imgComboEndType->currentText(), QStringLiteral("Not Specified"));
    EXPECT_EQ(window->comboContentType->currentData().toInt(), 2);
    EXPECT_FALSE(window->comboMusCategory->isEnabled());
    EXPECT_EQ(window->listCopyrightCode->currentIndex(), 0);

    // A cart not in use: blank, its extro the audio's length.
    rig.Store().WriteSideFile(kCart + 11, ".WAV", QByteArray());
    frmEditHDItem* empty = Open(kCart + 11);
    ASSERT_NE(empty, nullptr);
    // The record is blanked after the window is open and then loaded again, so the load meets a
    // cart that is not in use, with an empty audio file beside it.
    empty->SetEditCartNumber(kCart + 11);
    CartRecord blank = BlankCart();
    ASSERT_EQ(WriteCartRecord(blank, kCart + 11, true, false), 0);
    empty->LoadCartInformation();
    EXPECT_EQ(empty->txtDescription[1]->text(), QString());
    EXPECT_FLOAT_EQ(empty->EditAudioLength, 0);
    EXPECT_EQ(empty->txtLength->text(), QStringLiteral("00:00:00.00"));
}

// Loading compares the stored length with the length read from the audio and rewrites the record
// when they differ. This is the one write that opening a cart can cause, so it must not happen
// without a length that was really read.
TEST_F(CartDetailsWindowTest, RepairsAStoredLengthOnlyWhenTheAudioWasRead)
{
    CartRecord cart = Stored();
    // The audio runs 30 s while the record claims 31.5 s with an extro at 31.49 s. Both end up at
    // 30.
    cart.TotalLength = 31.5f;
    cart.Extro = 31.49f;
    ASSERT_EQ(WriteCartRecord(cart, kCart, true, false), 0);
    const int16_t count = Stored().ChangeCount;
    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    const CartRecord repaired = Stored();
    EXPECT_FLOAT_EQ(repaired.TotalLength, kSeconds);
    EXPECT_FLOAT_EQ(repaired.Extro, kSeconds);
    EXPECT_NE(repaired.ChangeCount, count);
    // A second load finds the lengths equal and writes nothing.
    window->LoadCartInformation();
    EXPECT_EQ(Stored().ChangeCount, repaired.ChangeCount);

    // Audio that cannot be read leaves the record alone.
    QFile::remove(rig.AudioFile(kCart + 1));
    rig.Store().WriteSideFile(kCart + 1, ".WAV", "not a wave file");
    const CartRecord before = Stored(kCart + 1);
    ASSERT_NE(Open(kCart + 1), nullptr);
    EXPECT_EQ(Stored(kCart + 1), before);
}

// The description check has to come before the first write. The title and radio text are filled in
// here so that a save which wrote its side files first would leave an .INF or .RT behind.
TEST_F(CartDetailsWindowTest, ARefusedSaveWritesNothing)
{
    rig.Store().WriteSideFile(kCart, ".FLK", "C:\\Audio\\linked.wav\r\n");
    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    const CartRecord before = Stored();
    window->txtProductTitle->setText(QStringLiteral("Album"));
    window->txtRadiotext->setText(QStringLiteral("radio"));
    for (int i = 1; i <= 3; ++i)
        window->txtDescription[i]->setText(QStringLiteral("   "));
    window->cmdApply_Click();
    EXPECT_TRUE(window->ApplyRefused());
    EXPECT_TRUE(
        rig.Answers().BoxTexts().join('\n').contains(QStringLiteral("You must fill at least one description line")));
    EXPECT_EQ(window->tbsCartDetails->currentIndex(), 0);
    EXPECT_FALSE(QFile::exists(Side(".INF")));
    EXPECT_FALSE(QFile::exists(Side(".RT")));
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(FileBytes(Side(".FLK")), QByteArray("C:\\Audio\\linked.wav\r\n"));
    EXPECT_TRUE(callback.Told.isEmpty());

    // OK stays open after a refusal.
    QPointer<frmEditHDItem> guard = window;
    // OK applies first and closes only if that was not refused.
    window->cmdOK_Click();
    // A window that closes by deleteLater goes when its DeferredDelete event is delivered. No
    // event loop runs in the test, so the event is sent by hand, and the QPointer turns null if
    // the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard.isNull());
}

// One save touches the record, the information file, the radio text and the notes, then tells the
// opener once. A second save from the same window empties the fields again and must undo the side
// files and flags of the first.
TEST_F(CartDetailsWindowTest, SavesTheRecordAndTheSideFiles)
{
    rig.Store().WriteSideFile(kCart, ".TXT", "old notes");
    rig.Store().WriteSideFile(kCart, ".FLK", "C:\\Audio\\linked.wav\r\n");
    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    const CartRecord before = Stored();
    window->txtDescription[1]->setText(QStringLiteral("New title"));
    window->txtRecordLabel->setText(QStringLiteral("Label only"));
    window->txtWebNotes->setPlainText(QStringLiteral("two\nlines \"quoted\""));
    window->rtxtNotes->SetText(QStringLiteral("Presenter notes"));
    window->txtRadiotext->setText(QStringLiteral("  radio text  "));
    // The list position is not the stored value: entry 3 is stored as end type 8.
    window->imgComboEndType->setCurrentIndex(3); // Slow Fade
    window->chkLoop->setChecked(true);
    // setChecked does not emit clicked, so the handler that a mouse click would run is called
    // directly.
    window->chkLoop_Click();
    window->EditLoopStart = 6;
    window->EditLoopEnd = 8;
    window->cmdApply_Click();
    ASSERT_FALSE(window->ApplyRefused()) << rig.Answers().BoxTexts().join('\n').toStdString();

    const CartRecord after = Stored();
    EXPECT_EQ(after.Description[0].trimmed(), QStringLiteral("New title"));
    EXPECT_EQ(after.EndType, 8);
    EXPECT_NE(after.ChangeCount, before.ChangeCount);
    EXPECT_EQ(after.LoopWord & 0x8000, 0x8000);
    EXPECT_FLOAT_EQ(after.LoopStart, 6);
    // Adds up to 13; bit 1 stands for the notes, which the notes-only test below shows by itself.
    EXPECT_EQ(after.ExtraContentFlags, 1 | 4 | 8);
    EXPECT_FLOAT_EQ(after.AudioStart, before.AudioStart);
    EXPECT_EQ(callback.Told, QStringList{QStringLiteral("120")});

    const QStringList info = InfoAsRead();
    EXPECT_TRUE(info.contains(QStringLiteral("Copyright.RecordLabel=Label only"))) << info.join('|').toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Copyright.CopyrightCode=<")));
    // Line feeds and quotes are stored as hex codes in braces, so a value of several lines stays
    // on one line of the file.
    EXPECT_TRUE(info.contains(QStringLiteral("Internet.WebNotes=two{0A}lines {22}quoted{22}")));
    // The outer blanks are dropped and one CR LF is added.
    EXPECT_EQ(FileBytes(Side(".RT")), QByteArray("radio text\r\n"));
    // Notes are saved as .RTF and the older plain .TXT is removed, so the cart does not keep two
    // sets of notes.
    EXPECT_FALSE(QFile::exists(Side(".TXT")));
    int rc = -1;
    const QString notes = audiotest::Tool(QStringLiteral("unrtf"), {QStringLiteral("--text"), Side(".RTF")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(notes.contains(QStringLiteral("Presenter notes"))) << notes.toStdString();
    // The link the window did not change is kept.
    EXPECT_EQ(FileBytes(Side(".FLK")), QByteArray("C:\\Audio\\linked.wav\r\n"));

    // Emptied fields remove their files and sections; the information file stays.
    window->txtRecordLabel->clear();
    window->txtWebNotes->clear();
    window->rtxtNotes->SetText(QString());
    window->txtRadiotext->clear();
    window->cmdApply_Click();
    ASSERT_FALSE(window->ApplyRefused());
    EXPECT_TRUE(InfoAsRead().isEmpty());
    EXPECT_TRUE(QFile::exists(Side(".INF")));
    EXPECT_FALSE(QFile::exists(Side(".RT")));
    EXPECT_FALSE(QFile::exists(Side(".RTF")));
    EXPECT_EQ(Stored().ExtraContentFlags, 0);
}

// The information file is written before the record, so when it fails the save can stop with the
// record untouched and the opener not told.
TEST_F(CartDetailsWindowTest, AFailedInformationWriteEndsTheSaveAsRefused)
{
    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    // A folder with the file's name makes opening it for writing fail. It is made after the window
    // has loaded, so loading is not affected.
    ASSERT_TRUE(QDir().mkpath(Side(".INF")));
    const CartRecord before = Stored();
    window->txtProductTitle->setText(QStringLiteral("Album"));
    window->cmdApply_Click();
    EXPECT_TRUE(window->ApplyRefused());
    EXPECT_TRUE(rig.Answers().BoxTexts().join('\n').contains(QStringLiteral("copyright and web details")));
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(callback.Told.isEmpty());
}

// Unlike a failed information file, failed notes do not stop the save: a message is shown and the
// rest is written. The old .TXT may be removed only after the new .RTF is on disk, or the notes
// would be lost here, and the notes flag stays clear.
TEST_F(CartDetailsWindowTest, ANotesWriteFailureKeepsTheOldNotesAndTheSaveGoesOn)
{
    rig.Store().WriteSideFile(kCart, ".TXT", "old notes");
    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QDir().mkpath(Side(".RTF")));
    window->rtxtNotes->SetText(QStringLiteral("new notes"));
    window->cmdApply_Click();
    EXPECT_FALSE(window->ApplyRefused());
    EXPECT_TRUE(
        rig.Answers().BoxTexts().join('\n').contains(QStringLiteral("There was an error saving the cart notes: ")));
    EXPECT_EQ(FileBytes(Side(".TXT")), QByteArray("old notes"));
    EXPECT_EQ(Stored().ExtraContentFlags & 1, 0);
}

// The opener is told after Cancel as well as after OK, once each, although Cancel leaves the
// record as it was.
TEST_F(CartDetailsWindowTest, OkClosesAndCancelTellsTheOpener)
{
    QPointer<frmEditHDItem> window = Open();
    ASSERT_FALSE(window.isNull());
    window->cmdOK_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(callback.Told, QStringList{QStringLiteral("120")});

    // Forgets the report from OK, so the one found below belongs to Cancel.
    callback.Told.clear();
    window = Open();
    ASSERT_FALSE(window.isNull());
    window->txtDescription[1]->setText(QStringLiteral("Not saved"));
    window->cmdCancel_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(callback.Told, QStringList{QStringLiteral("120")});
    EXPECT_EQ(Stored().Description[0].trimmed(), QStringLiteral("Song title"));
}

// OK on a cart nobody touched writes back every stored byte but the change count.
TEST_F(CartDetailsWindowTest, OkOnAnUntouchedCartKeepsEveryStoredByteButTheChangeCount)
{
    constexpr int kChangeCountOffset = 188; // two bytes
    const CartRecord base = Stored();
    for (const Unshown& c : UnshownValues()) {
        SCOPED_TRACE(c.label);
        // Starts from the same base in each round, so the changes of the rows do not add up.
        CartRecord cart = base;
        c.change(cart);
        ASSERT_EQ(WriteCartRecord(cart, kCart, true, false), 0);
        // Taken before the window opens, so a write made while loading would show up as well as
        // one made by OK.
        const QByteArray before = RawRecord();
        const int16_t count = Stored().ChangeCount;
        QPointer<frmEditHDItem> window = Open();
        ASSERT_FALSE(window.isNull());
        window->cmdOK_Click();
        // The window closes through a deferred delete, so it can still be asked here; after the
        // next line it is gone.
        ASSERT_FALSE(window->ApplyRefused()) << rig.Answers().BoxTexts().join('\n').toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(window.isNull());
        const QByteArray after = RawRecord();
        EXPECT_EQ(Offsets(Differences(before, after, {{kChangeCountOffset, 2}})), "");
        // Exactly one more: OK wrote the record once and loading did not write it.
        EXPECT_EQ(Stored().ChangeCount, count + 1);
    }
}

// A save of the notes alone changes the notes flag and the change count, nothing else.
TEST_F(CartDetailsWindowTest, ANotesOnlySaveKeepsTheLoopMarkersAndTheOtherStoredValues)
{
    // The flags fill bytes 184 to 187 and the change count follows directly at 188.
    constexpr int kFlagsOffset = 184;       // four bytes
    constexpr int kChangeCountOffset = 188; // two bytes
    const CartRecord base = Stored();
    for (const Unshown& c : UnshownValues()) {
        SCOPED_TRACE(c.label);
        CartRecord cart = base;
        c.change(cart);
        ASSERT_EQ(WriteCartRecord(cart, kCart, true, false), 0);
        const CartRecord stored = Stored();
        const QByteArray before = RawRecord();
        frmEditHDItem* window = Open();
        ASSERT_NE(window, nullptr);
        window->rtxtNotes->SetText(QStringLiteral("Notes for the presenter"));
        window->cmdApply_Click();
        ASSERT_FALSE(window->ApplyRefused()) << rig.Answers().BoxTexts().join('\n').toStdString();
        EXPECT_EQ(Offsets(Differences(before, RawRecord(), {{kFlagsOffset, 4}, {kChangeCountOffset, 2}})), "");
        const CartRecord saved = Stored();
        EXPECT_EQ(saved.ExtraContentFlags, 1);
        // Compared exactly and not as nearly equal floats, since the markers have to come back bit
        // for bit.
        EXPECT_EQ(saved.LoopStart, stored.LoopStart);
        EXPECT_EQ(saved.LoopEnd, stored.LoopEnd);
        // A second save with nothing changed since the first writes the same again.
        const QByteArray first = RawRecord();
        window->cmdApply_Click();
        EXPECT_EQ(Offsets(Differences(first, RawRecord(), {{kChangeCountOffset, 2}})), "");
        window->cmdCancel_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Left in place, the file would be loaded in the next round, and setting the same text
        // would then be no change at all.
        QFile::remove(Side(".RTF"));
    }
}

// What the user changes is written, a value the window could not show included.
TEST_F(CartDetailsWindowTest, AChangedValueIsWrittenOverOneTheWindowCouldNotShow)
{
    CartRecord cart = Stored();
    cart.ContentTypeNumber = 0;
    cart.CategoryNumber = 6;
    cart.LoopWord = 0;
    cart.EndType = 3;
    ASSERT_EQ(WriteCartRecord(cart, kCart, true, false), 0);
    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    // Another content type without a category: the category goes with it.
    window->comboContentType->setCurrentIndex(GeneralFunctions::FindComboItemData(*window->comboContentType, 2));
    window->imgComboEndType->setCurrentIndex(1); // Ends
    window->txtMaxLoop->setText(QStringLiteral("4"));
    window->cmdApply_Click();
    ASSERT_FALSE(window->ApplyRefused()) << rig.Answers().BoxTexts().join('\n').toStdString();
    CartRecord saved = Stored();
    EXPECT_EQ(saved.ContentTypeNumber, 2);
    EXPECT_EQ(saved.CategoryNumber, 0);
    EXPECT_EQ(saved.EndType, 1);
    // The word is the bare count: the loop stays off, and the two inverted bits stay 0 because
    // their boxes are ticked.
    EXPECT_EQ(saved.LoopWord, 4);

    // Music keeps the category the window showed.
    cart = Stored();
    cart.ContentTypeNumber = 0;
    // The stored type is 0, which has no category of its own, yet the window shows 6. Choosing
    // music, type 1, makes that category valid, so it is written.
    cart.CategoryNumber = 6;
    ASSERT_EQ(WriteCartRecord(cart, kCart, true, false), 0);
    window->LoadCartInformation();
    window->comboContentType->setCurrentIndex(GeneralFunctions::FindComboItemData(*window->comboContentType, 1));
    window->cmdApply_Click();
    ASSERT_FALSE(window->ApplyRefused()) << rig.Answers().BoxTexts().join('\n').toStdString();
    saved = Stored();
    EXPECT_EQ(saved.ContentTypeNumber, 1);
    EXPECT_EQ(saved.CategoryNumber, 6);
}

// Plain Enter works as OK inside a description line, while Ctrl+Enter also does so from a field on
// another tab. A window that is gone afterwards shows that the save was accepted.
TEST_F(CartDetailsWindowTest, EnterInADescriptionLineAndCtrlEnterRunOk)
{
    struct {
        Qt::KeyboardModifiers modifiers;
        bool inDescription;
    } const cases[] = {{Qt::NoModifier, true}, {Qt::ControlModifier, false}};
    for (const auto& c : cases) {
        QPointer<frmEditHDItem> window = Open();
        ASSERT_FALSE(window.isNull());
        window->txtDescription[1]->setText(QStringLiteral("Saved by key"));
        // The cast gives both branches of the conditional one type; the other pointer then
        // converts by itself.
        QWidget* target = c.inDescription ? static_cast<QWidget*>(window->txtDescription[2]) : window->txtProductTitle;
        QTest::keyClick(target, Qt::Key_Return, c.modifiers);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << c.inDescription;
        EXPECT_EQ(Stored().Description[0].trimmed(), QStringLiteral("Saved by key"));
        CartRecord back = Stored();
        // Puts the old title back, padded to the 50 characters of the field. Without this the
        // second round would find the text of the first and pass without having saved.
        back.Description[0] = QStringLiteral("Song title").leftJustified(50);
        ASSERT_EQ(WriteCartRecord(back, kCart, true, false), 0);
    }
}

// While the recorder is recording into this cart, Escape and the close button leave the window
// open, but Cancel still closes it. The recorder state is set directly, so nothing is really
// recorded.
TEST_F(CartDetailsWindowTest, EscapeAndClosingWaitForARecordingIntoTheCart)
{
    QPointer<frmEditHDItem> window = Open();
    ASSERT_FALSE(window.isNull());
    Belvora_Audio::RecorderState().RecordingCart = kCart;
    Belvora_Audio::RecorderState().RecorderStatus = Belvora_Audio::rsRecording;
    QTest::keyClick(window->txtDescription[2], Qt::Key_Escape);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    window->cmdCancel_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    // With the recorder closed again the same Escape key must close the window, which shows that
    // the recording was what held it.
    Belvora_Audio::RecorderState().RecordingCart = 0;
    Belvora_Audio::RecorderState().RecorderStatus = Belvora_Audio::rsClosed;
    window = Open();
    ASSERT_FALSE(window.isNull());
    QTest::keyClick(window->txtDescription[2], Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// Covers the time boxes, the copy buttons and the loop count, which all act on the window's values
// without a save.
TEST_F(CartDetailsWindowTest, TypedTimesAndTheCopyButtons)
{
    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    // An unfilled box does nothing; the filled one is taken and put in range.
    window->mtxtIntroStart->setText(QStringLiteral("00:00:1"));
    EXPECT_FLOAT_EQ(window->EditIntroStart, 1);
    window->mtxtIntroStart->setText(QStringLiteral("00:00:10.00"));
    EXPECT_FLOAT_EQ(window->EditIntroStart, 10);
    // The new start of 10 lies after the old end of 5, so the end is pushed along to keep the
    // intro from running backwards.
    EXPECT_FLOAT_EQ(window->EditIntroEnd, 10);
    // Far past the end of the audio: the value is cut to 30 s and the box is rewritten to match.
    window->mtxtExtro->setText(QStringLiteral("12:34:00.00"));
    EXPECT_FLOAT_EQ(window->EditExtro, kSeconds);
    EXPECT_EQ(window->mtxtExtro->text(), QStringLiteral("00:00:30.00"));

    window->txtDescription[3]->setText(QStringLiteral("Guest"));
    window->txtDescription[2]->clear();
    window->cmdCopyPerformer_Click();
    EXPECT_EQ(window->txtPerformer->text(), QStringLiteral("Guest"));
    window->cmdCopyMusicTitle_Click();
    EXPECT_EQ(window->txtMusicTitle->text(), QStringLiteral("Song title"));
    EXPECT_TRUE(window->txtRecordNumber->isEnabled());
    window->cmdCopyTotalDuration_Click();
    EXPECT_EQ(window->txtTotalDuration->text(), QStringLiteral("30"));
    // The loop count takes digits only.
    window->chkLoop->setChecked(true);
    window->chkLoop_Click();
    window->txtMaxLoop->clear();
    // The letters are dropped, and so is the fourth 9, because the box takes three digits. The
    // largest count, 999, fits in the ten bits (up to 1023) that hold it in the loop word.
    QTest::keyClicks(window->txtMaxLoop, QStringLiteral("9a99x9"));
    EXPECT_EQ(window->txtMaxLoop->text(), QStringLiteral("999"));
    EXPECT_EQ(window->EditLoopWord & 0x3FF, 999);
}

TEST_F(CartDetailsWindowTest, TheColourButtonsColourAllThreeLinesAndReachTheCartOnApply)
{
    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    QColor started;
    // Stands in for the colour dialog: it receives the starting colour, may replace it, and
    // returns true for OK or false for Cancel.
    rig.Answers().colourRule = [&](const QString&, QColor& colour) {
        started = colour;
        colour = QColor(0x10, 0x20, 0x30);
        return true;
    };
    const QColor before = window->txtDescription[1]->palette().color(QPalette::Base);
    window->cmdChangeBackgroundColour_Click();
    EXPECT_EQ(started, before); // the chooser starts on the line's colour
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(window->txtDescription[i]->palette().color(QPalette::Base), QColor(0x10, 0x20, 0x30));
    // Cancel leaves the colour.
    rig.Answers().colourRule = [](const QString&, QColor&) { return false; };
    window->cmdChangeForegroundColour_Click();
    const QColor text = window->txtDescription[1]->palette().color(QPalette::Text);
    window->cmdApply_Click();
    ASSERT_FALSE(window->ApplyRefused());
    // Stored with red in the lowest byte, so red 0x10, green 0x20 and blue 0x30 give 0x302010.
    EXPECT_EQ(Stored().BackColour, 0x302010);
    EXPECT_EQ(Stored().TextColour, static_cast<int32_t>(ui::NumberFromColour(text)));
}

// A Set button has two meanings. While the player is idle it starts the cart and leaves the marker
// alone; while the player holds this cart it puts the marker at the playing position.
TEST_F(CartDetailsWindowTest, SetButtonsAuditionFirstThenMark)
{
    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    const int16_t player = window->EditPlayer;
    window->cmdSetIntroEnd_Click();
    EXPECT_EQ(rig.Rec(player).CartNumber, kCart);
    EXPECT_FLOAT_EQ(window->EditIntroEnd, 5);
    // The rig's clock moves only when told to, so 8000 ms of play put the position near 8 s; the
    // tolerance of 0.3 allows for playing in blocks.
    rig.Advance(8000);
    window->cmdSetIntroEnd_Click();
    EXPECT_NEAR(window->EditIntroEnd, 8.0, 0.3);
    window->cmdSetExtro_Click();
    EXPECT_NEAR(window->EditExtro, 8.0, 0.3);
    // No time passed between the two presses, so both would land on the same spot. The extro must
    // still end up strictly after the intro end.
    EXPECT_GT(window->EditExtro, window->EditIntroEnd);
    // With the player holding another cart, nothing happens.
    window->cmdPlay_Click(0);
    // Play works as Stop while this cart is playing, which leaves the player empty for the next
    // step.
    EXPECT_EQ(rig.Rec(player).State, cpsEmpty);
    ASSERT_TRUE(Belvora_Audio::PlayCart(player, kCart + 1, 100));
    const float extro = window->EditExtro;
    window->cmdSetExtro_Click();
    window->cmdPlay_Click(1);
    EXPECT_FLOAT_EQ(window->EditExtro, extro);
    EXPECT_EQ(rig.Rec(player).CartNumber, kCart + 1);
}

// Goes through the strip's mouse handlers directly: a press picks the boundary, a move carries it,
// a release drops it and may start an audition. The window needs its size and a drawn strip first,
// since the boundary positions come from the drawing.
TEST_F(CartDetailsWindowTest, DraggingABoundaryOnTheStrip)
{
    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    window->resize(720, 520);
    window->show();
    QCoreApplication::processEvents();
    window->DrawPreviewStrip();
    ASSERT_FALSE(window->PreviewBoxes().empty());
    const int32_t from = window->IntroEndX;
    // A press slightly beside the line still picks it up; 3 is the number of the intro end marker.
    window->picPreview_MouseDown(1, from + 20, 10);
    EXPECT_EQ(window->DragMarker, 3);
    const int32_t width = window->PreviewBoxes().back().Width + window->PreviewBoxes().back().Left;
    (void)width;
    // Stops 300 short of the extro, so the marker moves to the right without meeting its limit.
    window->picPreview_MouseMove(1, window->ExtroX - 300, 10);
    window->picPreview_MouseUp(1, window->ExtroX - 300, 10);
    EXPECT_EQ(window->DragMarker, 0);
    EXPECT_GT(window->EditIntroEnd, 5.0f);
    EXPECT_LT(window->EditIntroEnd, window->EditExtro);
    // A press away from the boundaries drags nothing, and its release auditions nothing.
    window->chkAutoPreview->setChecked(true);
    window->picPreview_MouseDown(1, 700, 10);
    EXPECT_EQ(window->DragMarker, 0);
    window->picPreview_MouseUp(1, 700, 10);
    EXPECT_EQ(rig.Rec(window->EditPlayer).State, cpsEmpty);
    // A click on a boundary without moving auditions from 2 s before its marker.
    window->picPreview_MouseDown(1, window->IntroEndX, 10);
    EXPECT_EQ(window->DragMarker, 3);
    window->picPreview_MouseUp(1, window->IntroEndX, 10);
    EXPECT_EQ(rig.Rec(window->EditPlayer).CartNumber, kCart);
    EXPECT_EQ(rig.Rec(window->EditPlayer).State, cpsPlaying);
    // Nothing was applied, so the store still holds an intro end of 5. The player must have been
    // given the window's edited value.
    EXPECT_FLOAT_EQ(rig.Rec(window->EditPlayer).Cart.IntroEnd, window->EditIntroEnd);
}

// Key 9 is Tab; the second number is 3 for Ctrl with Shift and 2 for Ctrl alone. Going back from
// tab 0 lands on 6, the last of seven, and going forward returns to 0. Plain Tab gives false, so
// it stays free for moving between fields.
TEST_F(CartDetailsWindowTest, CtrlTabWalksTheTabsAround)
{
    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    window->tbsCartDetails->setCurrentIndex(0);
    EXPECT_TRUE(window->Form_KeyDown(9, 3));
    EXPECT_EQ(window->tbsCartDetails->currentIndex(), 6);
    EXPECT_TRUE(window->Form_KeyDown(9, 2));
    EXPECT_EQ(window->tbsCartDetails->currentIndex(), 0);
    EXPECT_FALSE(window->Form_KeyDown(9, 0));
    EXPECT_EQ(window->tbsCartDetails->currentIndex(), 0);
}

// The kind decides the tab, and for a loop marker the loop is also switched on, since its markers
// mean nothing while it is off.
TEST_F(CartDetailsWindowTest, EditInformationBringsTheKindForward)
{
    frmEditHDItem* window = Open();
    ASSERT_NE(window, nullptr);
    window->EditInformation(ehdCopyright);
    EXPECT_EQ(window->tbsCartDetails->currentIndex(), 3);
    window->EditInformation(ehdURL);
    EXPECT_EQ(window->tbsCartDetails->currentIndex(), 4);
    // A number outside the known kinds is ignored, and the tab stays where it was.
    window->EditInformation(static_cast<enEditInfo>(600));
    EXPECT_EQ(window->tbsCartDetails->currentIndex(), 4);
    EXPECT_FALSE(window->chkLoop->isChecked());
    window->EditInformation(ehdLoopEnd);
    EXPECT_EQ(window->tbsCartDetails->currentIndex(), 1);
    EXPECT_TRUE(window->chkLoop->isChecked());
    EXPECT_FALSE(window->PlayAudio(epaPlayAll));
}

// Besides saving a picture of each tab, this checks the frame: fixed in size, large enough for the
// whole window and without a minimise button.
TEST_F(CartDetailsWindowTest, EveryTabRenderedInTheMainWindowsArea)
{
    QMdiArea area;
    frmEditHDItem* window = nullptr;
    QMdiSubWindow* frame = OpenInArea(area, {1000, 800}, window);
    ASSERT_NE(frame, nullptr);
    // A fixed dialog border that holds the whole window.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    EXPECT_TRUE(frame->contentsRect().contains(window->geometry()));
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Its activation made it the window the cart players hand the focus back to.
    EXPECT_TRUE(window->HasActivated);
    EXPECT_EQ(FocusWindow(), window);
    for (int tab = 0; tab < window->tbsCartDetails->count(); ++tab) {
        window->tbsCartDetails->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        testsupport::SaveWindowShot(*frame, QStringLiteral("frmEditHDItem-%1").arg(tab));
    }
    // Goes before the local area does, and the program state must not keep pointing to that area
    // afterwards.
    delete window;
    State().MainMdiArea = nullptr;
}

// The recorder strip appearing below the area (the area less its height) leaves the fixed window
// that still fits wholly in view, its bottom buttons with it.
TEST_F(CartDetailsWindowTest, AnAreaThatShrinksUnderTheWindowKeepsItsButtonsInView)
{
    QMdiArea area;
    ChildWindowPlacing::KeepChildrenInside(&area); // as the main window's area
    frmEditHDItem* window = nullptr;
    QMdiSubWindow* frame = OpenInArea(area, {1000, 650}, window);
    ASSERT_NE(frame, nullptr);
    const int strip = 29;
    // Checks first that the window still fits once the strip has taken its 29 pixels; otherwise no
    // position could keep the buttons in view.
    ASSERT_LT(frame->height() + strip, area.viewport()->height());
    // The window's bottom on the area's bottom.
    frame->move(40, area.viewport()->height() - frame->height());
    QCoreApplication::processEvents();
    area.resize(1000, 650 - strip);
    // Several turns, because handling the resize can post further events that one turn may leave
    // waiting.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    const QRect visible = area.viewport()->rect();
    for (QWidget* control : std::initializer_list<QWidget*>{window->cmdOK, window->cmdCancel, window->cmdApply,
                                                            window->cmdDelete, window->chkAutoPreview}) {
        // Mapped into the viewport's coordinates, so the control and the visible area can be
        // compared directly.
        const QRect place(control->mapTo(area.viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(visible.contains(place)) << control->objectName().toStdString() << " at " << place.y() << "+"
                                             << place.height() << ", the area " << visible.height() << " high";
    }
    // The area became lower but not narrower, so the window may move up but not sideways.
    EXPECT_EQ(frame->x(), 40);
    delete window;
    State().MainMdiArea = nullptr;
}

} // namespace
