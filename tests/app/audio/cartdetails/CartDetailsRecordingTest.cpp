// The cart details window following the shared players and the recorder: recordings into the
// cart kept, thrown away and refused, another cart's recording, the extro marked by hand, the
// button states and the hook lighting while the preview player plays.

#include "tests/app/audio/cartdetails/EditorWindowRig.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/Sonavel_FNCategories.h"
#include "app/playout/CartPlayerTable.h"
#include "app/playout/HardwareAPI.h"
#include "platform/audio/FStreamRecord.h"
#include "platform/audio/WaveChunks.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Belvora_Audio;
using namespace Belvora_Cart_Routines;

namespace {

// Drives a real cart details window over a small cart store while the shared recorder and the
// preview player run on a clock the tests move by hand, in milliseconds. A test usually queues the
// answer to a question, calls the window's button handler, advances the clock and then compares
// the window's boxes with the record read back from the store. RecorderState() is shared between
// window, recorder and tests, so a recording has to be ended before the next one starts.
// Recordings begin and end through the same handler, cmdRecord_Click, and the answer to the save
// question decides whether the window follows the new audio or goes back to the old. A second
// fixture repeats this with a table of typed fields, to show that input survives the reloads a
// recording causes.
constexpr int32_t kCart = 60;
constexpr int32_t kOtherCart = 61;

// The window is open on cart 60 (3 s of audio) with preview player 2. Cart 61 (2 s) exists so that
// a recording or a loaded player can belong to a cart the window does not show.
class CartDetailsRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.rig.AddShortCart(kCart, 3.0f);
        w.rig.AddShortCart(kOtherCart, 2.0f);
        w.Open(kCart);
        ASSERT_EQ(w.window->EditPlayer, 2);
    }
    frmEditHDItem& Window() { return *w.window; }
    // The controls that go dead while a recording into this cart runs and come back when it ends.
    // The Record button is left out because the tests check it separately. They call its handler
    // directly, which works whether or not the button is enabled.
    std::vector<QWidget*> Locked()
    {
        frmEditHDItem& f = Window();
        return {f.cmdEdit, f.cmdImport, f.cmdOK, f.cmdCancel, f.cmdApply, f.cmdDelete, f.chkAutoPreview};
    }
    // Answers the start question and starts recording into the window's cart.
    void StartFromWindow()
    {
        // The answer has to be queued before the click, since the question is asked and answered
        // inside cmdRecord_Click. Without a running recording the handler asks whether to start;
        // with one running into this cart it stops it and asks about saving.
        w.rig.Answers().answers << ui::vbYes;
        Window().cmdRecord_Click();
    }

    cartdetailstest::EditorWindowRig w{2};
};

// Follows one recording from start to a kept end: the panels swap, the buttons lock, the length
// and extro grow with the clock, and afterwards the window holds the length the recorder reports.
TEST_F(CartDetailsRecordingTest, ARecordingIsFollowedIntoTheCartAndKept)
{
    frmEditHDItem& f = Window();
    StartFromWindow();
    ASSERT_EQ(RecorderState().RecordingCart, kCart);
    EXPECT_TRUE(w.rig.Answers().BoxTexts().contains("Do you want to start recording into cart 60"));
    EXPECT_TRUE(f.pnlPreviewBorder->isHidden());
    EXPECT_FALSE(f.pnlRecordingLevels->isHidden());
    for (QWidget* control : Locked())
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(f.cmdPlay[0]->text(), "Sto&p");
    EXPECT_EQ(f.cmdSetExtro->text(), "Mark (&-)");
    EXPECT_FLOAT_EQ(f.EditIntroStart, 0);

    w.rig.Advance(1500);
    EXPECT_GT(f.EditAudioLength, 1.0f);
    // Until a mark is made by hand the extro sits at the end of the audio recorded so far, so both
    // values move together with each advance of the clock.
    EXPECT_FLOAT_EQ(f.EditExtro, f.EditAudioLength) << "the extro follows the recorded length";
    EXPECT_TRUE(f.txtLength->text().startsWith("00:00:01"));
    EXPECT_FALSE(f.lblHdSpace->text().isEmpty());
    EXPECT_FALSE(f.cmdRecord->isEnabled()) << "the recording runs";

    // Marked by hand: the extro stays where it was put.
    f.ExtroSetByUser = true;
    // Setting the flag and the value directly stands for a mark by hand. After 600 ms more the
    // recording is about 2.1 s long, so an extro that still followed the length would have left
    // 0.75.
    f.EditExtro = 0.75f;
    w.rig.Advance(600);
    EXPECT_FLOAT_EQ(f.EditExtro, 0.75f);
    w.Shoot("cartdetails-recording");

    // This answer is matched by the text of the box, unlike the queued answer to the start
    // question, so it must be in place before the click that stops the recording.
    w.rig.Answers().AnswerBoxesContaining("Do you want to save the audio", ui::vbYes);
    f.cmdRecord_Click();
    EXPECT_EQ(RecorderState().RecorderStatus, rsClosed);
    const float recorded = RecorderState().LastRecordedLength;
    // About 2.1 s were recorded (1500 + 600 ms). The bound of 1.5 leaves room for audio lost at
    // the edges while still ruling out a length read too early.
    ASSERT_GT(recorded, 1.5f);
    EXPECT_FLOAT_EQ(f.EditAudioLength, recorded) << "the recorded audio's own length, as the cart stores it";
    // The flag must not outlive the recording. If it stayed set, the extro of the next recording
    // into this window would not follow the length.
    EXPECT_FALSE(f.ExtroSetByUser);
    EXPECT_FALSE(f.pnlPreviewBorder->isHidden());
    EXPECT_TRUE(f.pnlRecordingLevels->isHidden());
    for (QWidget* control : Locked())
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(f.cmdPlay[0]->text(), "&Play");
    EXPECT_TRUE(f.cmdPlay[0]->isEnabled());
    EXPECT_GT(w.Stored(kCart).AudioLength, 1.5f);
}

TEST_F(CartDetailsRecordingTest, AThrownAwayRecordingShowsTheCartAsItWas)
{
    frmEditHDItem& f = Window();
    // Read before the start, because during the recording the store holds a placeholder record in
    // place of the cart's own.
    const CartRecord before = w.Stored(kCart);
    StartFromWindow();
    w.rig.Advance(1200);
    w.rig.Answers().AnswerBoxesContaining("Do you want to save the audio", ui::vbNo);
    f.cmdRecord_Click();
    // A length of -1 tells that the recording was thrown away. Zero or more means it was kept,
    // which TypeAroundARecording relies on to check that its answer took effect.
    EXPECT_FLOAT_EQ(RecorderState().LastRecordedLength, -1.0f);
    EXPECT_NEAR(f.EditAudioLength, 3.0f, 0.01f) << "the cart's own audio";
    EXPECT_FLOAT_EQ(f.EditIntroStart, before.IntroStart);
    EXPECT_FLOAT_EQ(f.EditIntroEnd, before.IntroEnd);
    EXPECT_FLOAT_EQ(f.EditExtro, before.Extro);
    EXPECT_TRUE(f.cmdPlay[0]->isEnabled());
    EXPECT_TRUE(f.cmdExportTransport->isEnabled());
    EXPECT_FLOAT_EQ(w.Stored(kCart).AudioLength, before.AudioLength);
}

// The window loaded while the recording runs (its first activation, or an opening from the
// browser) sees the recording's placeholder record.
TEST_F(CartDetailsRecordingTest, AKeptRecordingShowsAndSavesTheRecordedCart)
{
    frmEditHDItem& f = Window();
    StartFromWindow();
    // Loading now fills the boxes from the placeholder. The window therefore has to replace them
    // when the recording ends, or the user would go on seeing, and could save, the placeholder's
    // values. The boxes count from 1 and the record's lines from 0, so box 1 shows Description[0].
    f.LoadCartInformation();
    ASSERT_EQ(f.txtDescription[1]->text().toStdString(), "Currently Recording");
    w.rig.Advance(1500);
    // The intro end is taken from the position the recording has reached, so after 1500 ms it lies
    // beyond 1 s. It is remembered here, before another 500 ms are recorded, to show later that
    // neither the running recording nor its end moves the mark.
    f.cmdSetIntroEnd_Click(); // marked by hand while recording
    const float marked = f.EditIntroEnd;
    ASSERT_GT(marked, 1.0f);
    // Selecting the text first makes the keys replace the line instead of adding to what the
    // placeholder put there.
    f.txtDescription[3]->selectAll();
    QTest::keyClicks(f.txtDescription[3], "Live session");
    w.rig.Advance(500);
    w.rig.Answers().AnswerBoxesContaining("Do you want to save the audio", ui::vbYes);
    f.cmdRecord_Click();
    ASSERT_EQ(RecorderState().RecorderStatus, rsClosed);

    const CartRecord recorded = w.Stored(kCart);
    ASSERT_EQ(recorded.Description[0].trimmed().toStdString(), "New Audio Recorded");
    ASSERT_GT(recorded.TotalLength, 1.5f);
    EXPECT_EQ(f.txtDescription[1]->text().toStdString(), "New Audio Recorded");
    // Box 2 was not touched and must take the recorded record's line, while box 3 keeps what was
    // typed. Both cases are needed: a window that reloaded everything would fail on box 3, one
    // that kept everything would fail here.
    EXPECT_EQ(f.txtDescription[2]->text().toStdString(), recorded.Description[1].trimmed().toStdString());
    EXPECT_EQ(f.txtDescription[3]->text().toStdString(), "Live session") << "typed while recording";
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(f.txtDescription[i]->palette().color(QPalette::Base),
                  ui::ColourFromNumber(static_cast<uint32_t>(recorded.BackColour)));
        EXPECT_EQ(f.txtDescription[i]->palette().color(QPalette::Text),
                  ui::ColourFromNumber(static_cast<uint32_t>(recorded.TextColour)));
    }
    // The record holds a content type number and the list a position, so the number is first
    // looked up among the items' data and the positions are compared.
    EXPECT_EQ(f.comboContentType->currentIndex(),
              GeneralFunctions::FindComboItemData(*f.comboContentType, recorded.ContentTypeNumber));
    EXPECT_FLOAT_EQ(f.EditAudioLength, recorded.TotalLength);
    EXPECT_EQ(f.txtLength->text().toStdString(),
              GeneralFunctions::SecondsToTimeText(recorded.TotalLength, 1).toStdString());
    // No extro was marked by hand, so it belongs at the very end of the recorded audio, unlike the
    // intro end below, which was marked.
    EXPECT_FLOAT_EQ(f.EditExtro, recorded.TotalLength);
    EXPECT_FLOAT_EQ(f.EditIntroEnd, marked) << "a mark made while recording stays";
    EXPECT_FLOAT_EQ(f.EditHookStart, recorded.HookStart);
    EXPECT_FLOAT_EQ(f.EditHookEnd, recorded.HookEnd);

    // Moves the list to the content type numbered 0 before saving, so the saved content type need
    // not match the recorded one and is left out of the comparisons below.
    f.comboContentType->setCurrentIndex(GeneralFunctions::FindComboItemData(*f.comboContentType, 0));
    f.cmdApply_Click();
    ASSERT_FALSE(f.ApplyRefused()) << w.rig.Answers().BoxTexts().join('\n').toStdString();
    const CartRecord saved = w.Stored(kCart);
    EXPECT_EQ(saved.Description[0].toStdString(), recorded.Description[0].toStdString());
    EXPECT_EQ(saved.Description[1].toStdString(), recorded.Description[1].toStdString());
    EXPECT_EQ(saved.Description[2].trimmed().toStdString(), "Live session");
    EXPECT_EQ(saved.BackColour, recorded.BackColour);
    EXPECT_EQ(saved.TextColour, recorded.TextColour);
    EXPECT_NEAR(saved.TotalLength, recorded.TotalLength, 1e-4);
    // The extro is compared with the saved length, not the recorded one. The saved length may
    // differ from the recorded by up to 0.0001, but the extro has to stay at the end of the audio
    // as stored.
    EXPECT_FLOAT_EQ(saved.Extro, saved.TotalLength);
    EXPECT_FLOAT_EQ(saved.IntroEnd, marked);
}

TEST_F(CartDetailsRecordingTest, AThrownAwayRecordingLeavesTheAudioFileAsItWas)
{
    frmEditHDItem& f = Window();
    const CartRecord before = w.Stored(kCart);
    const QString audio = w.rig.AudioFile(kCart);
    // The copy is made before the recording starts, as the recorder works on the cart's own audio
    // and a later copy could no longer tell what was there.
    const QString copy = audio + QStringLiteral(".before");
    ASSERT_TRUE(QFile::copy(audio, copy));
    StartFromWindow();
    // Puts the placeholder into the boxes, so the checks at the end prove that the stored record
    // was shown again and not merely that the boxes were never changed.
    f.LoadCartInformation();
    w.rig.Advance(1200);
    w.rig.Answers().AnswerBoxesContaining("Do you want to save the audio", ui::vbNo);
    f.cmdRecord_Click();
    ASSERT_EQ(RecorderState().RecorderStatus, rsClosed);

    QProcess cmp;
    // cmp ends with 0 only when the files are equal byte for byte, and it prints the first
    // difference, which the failure message passes on. If the tool cannot be started, the wait
    // returns false and the test stops here.
    cmp.start(QStringLiteral("cmp"), {copy, audio});
    ASSERT_TRUE(cmp.waitForFinished(-1));
    EXPECT_EQ(cmp.exitCode(), 0) << cmp.readAllStandardOutput().toStdString();
    const CartRecord after = w.Stored(kCart);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(after.Description[i].toStdString(), before.Description[i].toStdString());
    ;
    EXPECT_FLOAT_EQ(after.TotalLength, before.TotalLength);
    EXPECT_FLOAT_EQ(after.Extro, before.Extro);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(f.txtDescription[i]->text().toStdString(),
                  before.Description[static_cast<size_t>(i - 1)].trimmed().toStdString());
    EXPECT_EQ(f.comboContentType->currentIndex(),
              GeneralFunctions::FindComboItemData(*f.comboContentType, before.ContentTypeNumber));
    EXPECT_FLOAT_EQ(f.EditHookStart, before.HookStart);
    EXPECT_FLOAT_EQ(f.EditExtro, before.Extro);
}

// A kept recording removes the cart's information and notes files. The window then shows the
// store's details, so Apply writes only what the user typed, never the old song's copyright.
TEST_F(CartDetailsRecordingTest, AKeptRecordingSavesOnlyTheTypedDetailsOfTheRemovedFiles)
{
    const QString stem = w.rig.Store().StemPath(kCart);
    w.rig.Store().WriteSideFile(kCart, ".INF",
                                "[Copyright]\r\nMusicTitle=Title of song 60\r\nComposer=Old composer\r\n"
                                "TotalDuration=3.75\r\nMusicDuration=3.75\r\n"
                                "[Internet]\r\nArtistWebLink=http://old.example\r\nWebNotes=old notes\r\n");
    w.rig.Store().WriteSideFile(kCart, ".RTF", "{\\rtf1\\ansi old notes\\par}");
    w.rig.Store().WriteSideFile(kCart, ".RT", "old radio text");
    frmEditHDItem& f = Window();
    // The window was opened in SetUp, before the side files were written, so it has to load again
    // to show their texts.
    f.LoadCartInformation();
    ASSERT_EQ(f.txtMusicTitle->text().toStdString(), "Title of song 60");
    f.txtComposer->selectAll();
    QTest::keyClicks(f.txtComposer, "Typed composer"); // before the recording
    StartFromWindow();
    w.rig.Advance(1200);
    // Setting the text in code sends no key events, yet it must count as the user's input in the
    // same way as the typed composer. One field is changed before the recording and one during it,
    // as both have to survive.
    f.txtWebNotes->setPlainText(QStringLiteral("Typed web notes")); // while it runs
    w.rig.Answers().AnswerBoxesContaining("Do you want to save the audio", ui::vbYes);
    f.cmdRecord_Click();
    ASSERT_EQ(RecorderState().RecorderStatus, rsClosed);
    // The checks below only mean something once the files are gone: the title, durations, link and
    // radio text have no source left and must be empty, while the typed composer stays.
    ASSERT_FALSE(QFile::exists(stem + ".INF")) << "the recording removed the cart's other files";
    ASSERT_FALSE(QFile::exists(stem + ".RTF"));
    EXPECT_EQ(f.txtMusicTitle->text().toStdString(), "");
    EXPECT_EQ(f.txtTotalDuration->text().toStdString(), "");
    EXPECT_EQ(f.txtArtistWebLink->text().toStdString(), "");
    EXPECT_EQ(f.txtRadiotext->text().toStdString(), "");
    EXPECT_EQ(f.rtxtNotes->Text().trimmed().toStdString(), "");
    EXPECT_EQ(f.txtComposer->text().toStdString(), "Typed composer");

    f.cmdApply_Click();
    ASSERT_FALSE(f.ApplyRefused()) << w.rig.Answers().BoxTexts().join('\n').toStdString();
    const QStringList info = cartdetailstest::InfoAsRead(stem + ".INF");
    for (const char* line :
         {"Copyright.Composer=Typed composer", "Copyright.MusicTitle=", "Copyright.TotalDuration=",
          "Copyright.MusicDuration=", "Internet.ArtistWebLink=", "Internet.WebNotes=Typed web notes"})
        EXPECT_TRUE(info.contains(QString::fromUtf8(line))) << line << " in\n" << info.join('\n').toStdString();
    // Apply writes the information file because it has typed details to hold, but empty notes and
    // an empty radio text must not bring their files back.
    EXPECT_FALSE(QFile::exists(stem + ".RTF"));
    EXPECT_FALSE(QFile::exists(stem + ".RT"));
}

// The window loaded while the recording ran shows its placeholder record; once the recording is
// thrown away it shows the stored record again, so OK writes back the record and the audio's
// cart chunk as they were, with only the change counter moved on.
TEST_F(CartDetailsRecordingTest, AThrownAwayRecordingThenOKStoresTheCartAsItWas)
{
    // Gives the cart values that the window writes back unchanged. A value the window would turn
    // into another on saving would show up as a difference that has nothing to do with the
    // recording.
    CartRecord cart = w.Stored(kCart);
    cart.EndType = 1;           // "Ends"
    cart.ContentTypeNumber = 0; // a content type the window lists, without a category
    cart.CategoryNumber = 0;
    cart.LoopWord = 10; // what the loop boxes save for a cart without a loop
    ASSERT_EQ(WriteCartRecord(cart, kCart, true, false), 0);
    // The cart chunk in the audio file is brought into line with the record just written.
    // Otherwise OK could change the chunk merely by catching up with the record, and the
    // comparison at the end would fail.
    ASSERT_TRUE(UpdateCartChunk(kCart));
    const CartRecord before = w.Stored(kCart);
    // Returns the chunk's bytes together with its tag text, so both can be compared before and
    // after. The check inside is an EXPECT because gtest's ASSERT macros return without a value
    // and cannot be used in a function that returns one.
    const auto chunkOf = [this] {
        MultimediaAPI::CartChunk chunk;
        QString tag;
        EXPECT_TRUE(MultimediaAPI::ReadCartChunk(w.rig.AudioFile(kCart), chunk, tag));
        return std::pair(chunk.ToBytes(), tag);
    };
    const auto chunkBefore = chunkOf();
    ASSERT_TRUE(chunkBefore.first.contains("EndingType=Ends"));

    frmEditHDItem& f = Window();
    f.LoadCartInformation();
    StartFromWindow();
    f.LoadCartInformation(); // the window shows the recording's placeholder
    // The placeholder must show another end type than the cart's "Ends". Only then does finding
    // "Ends" after the recording prove that the stored record was loaded again.
    ASSERT_NE(f.imgComboEndType->currentText().toStdString(), "Ends");
    w.rig.Advance(1200);
    w.rig.Answers().AnswerBoxesContaining("Do you want to save the audio", ui::vbNo);
    f.cmdRecord_Click();
    ASSERT_EQ(RecorderState().RecorderStatus, rsClosed);
    EXPECT_EQ(f.imgComboEndType->currentText().toStdString(), "Ends");

    f.cmdOK_Click();
    ASSERT_FALSE(f.ApplyRefused()) << w.rig.Answers().BoxTexts().join('\n').toStdString();
    CartRecord after = w.Stored(kCart);
    // The change counter is the one field allowed to differ, and by exactly one. It is then set
    // back to the old value, as the comparison of the whole records further down would otherwise
    // fail.
    EXPECT_EQ(after.ChangeCount, before.ChangeCount + 1);
    after.ChangeCount = before.ChangeCount;
    // Turns a record into named lines, so that a failure shows which value changed. The floats are
    // printed with the default of six significant digits; a smaller difference, or a field not
    // listed here, is caught by the comparison of the records themselves.
    const auto fields = [](const CartRecord& r) {
        QStringList out;
        for (const QString& line : r.Description)
            out << QStringLiteral("Description=") + line;
        out << QStringLiteral("Colours=%1/%2").arg(r.BackColour).arg(r.TextColour)
            << QStringLiteral("EndType=%1").arg(r.EndType)
            << QStringLiteral("Markers=%1 %2 %3 %4 %5 %6 %7")
                   .arg(r.IntroStart)
                   .arg(r.IntroEnd)
                   .arg(r.Extro)
                   .arg(r.HookStart)
                   .arg(r.HookEnd)
                   .arg(r.LoopStart)
                   .arg(r.LoopEnd)
            << QStringLiteral("Lengths=%1 %2 %3 %4")
                   .arg(r.TotalLength)
                   .arg(r.AudioStart)
                   .arg(r.AudioEnd)
                   .arg(r.AudioLength)
            << QStringLiteral("Hardware=%1 %2 %3 %4 %5")
                   .arg(r.IntroStartHW)
                   .arg(r.IntroEndHW)
                   .arg(r.ExtroHW)
                   .arg(r.HookStartHW)
                   .arg(r.HookEndHW)
            << QStringLiteral("LoopWord=%1").arg(r.LoopWord)
            << QStringLiteral("ExtraContentFlags=%1").arg(r.ExtraContentFlags)
            << QStringLiteral("Content=%1/%2").arg(r.ContentTypeNumber).arg(r.CategoryNumber);
        return out.join('\n').toStdString();
    };
    EXPECT_EQ(fields(after), fields(before));
    EXPECT_TRUE(after == before) << "a field outside the list above changed";
    const auto chunkAfter = chunkOf();
    EXPECT_EQ(chunkAfter.first.toStdString(), chunkBefore.first.toStdString());
    EXPECT_EQ(chunkAfter.second.toStdString(), chunkBefore.second.toStdString());
}

// What the user types in the window's tabs before and during a recording into the cart. The
// window's first activation can come while the recording runs (the answer to the start question
// brings the main window back): it loads the cart again, now the recording's placeholder.
class CartDetailsTypingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sonavel_FN::InitCartCategoryTable();
        Sonavel_FN::InitGenreCategoryTable();
        HardwareAPI::HardwareDefinitions()[0].LineLimit = 10;
        CartRecord cart = cartplayertest::ShortCart(kCart, 3.0f);
        cart.ContentTypeNumber = 2; // not music: no category
        cart.CategoryNumber = 0;
        w.rig.AddCart(kCart, cart, 3.0);
        w.Open(kCart);
        w.rig.Store().WriteSideFile(kCart, ".INF",
                                    "[Copyright]\r\nComposer=Stored composer\r\nMusicTitle=Stored title\r\n"
                                    "[Internet]\r\nArtistWebLink=http://stored.example\r\n");
        w.rig.Store().WriteSideFile(kCart, ".RT", "stored radio text");
        w.window->LoadCartInformation();
        // The first activation has to be still to come, because TypeAroundARecording sends it
        // while the recording runs to make the window load the placeholder.
        ASSERT_FALSE(w.window->HasActivated);
        ASSERT_EQ(w.window->txtComposer->text().toStdString(), "Stored composer");
    }
    void TearDown() override { HardwareAPI::ResetHardwareDefinitions(); }

    // One field as the user meets it: how to fill it, how to read it back and the text expected
    // then. The value is compared in the form that shown returns, so a content type is "1" from
    // the item's data while a category is its position in the list.
    struct Typed {
        const char* field;
        bool during; // typed while the recording runs, else before it starts
        std::function<void(frmEditHDItem&)> type;
        std::function<QString(frmEditHDItem&)> shown;
        const char* value;
    };
    // Sends real key presses instead of setting the text, because Qt's line edits tell the two
    // apart: textEdited is emitted for a user's input but not for setText.
    static void Keys(QLineEdit* box, const char* text)
    {
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
    }
    static int ItemOf(QComboBox* list, int data) { return GeneralFunctions::FindComboItemData(*list, data); }
    // A field of every tab that takes typing, half typed before the recording, half during it.
    static std::vector<Typed> Fields()
    {
        using F = frmEditHDItem;
        return {
            {"description line 2", false, [](F& f) { Keys(f.txtDescription[2], "Typed artist"); },
             [](F& f) { return f.txtDescription[2]->text(); }, "Typed artist"},
            {"description line 3", true, [](F& f) { Keys(f.txtDescription[3], "Typed line"); },
             [](F& f) { return f.txtDescription[3]->text(); }, "Typed line"},
            {"content type", false, [](F& f) { f.comboContentType->setCurrentIndex(ItemOf(f.comboContentType, 1)); },
             [](F& f) { return f.comboContentType->currentData().toString(); }, "1"},
            {"category", false, [](F& f) { f.comboMusCategory->setCurrentIndex(2); },
             [](F& f) { return QString::number(f.comboMusCategory->currentIndex()); }, "2"},
            {"end type", true, [](F& f) { f.imgComboEndType->setCurrentIndex(2); },
             [](F& f) { return f.imgComboEndType->currentText(); }, "Fades"},
            {"hook start", false, [](F& f) { f.mtxtHookStart->setText(QStringLiteral("00:00:00.50")); },
             [](F& f) { return f.mtxtHookStart->displayText(); }, "00:00:00.50"},
            {"hook end", false, [](F& f) { f.mtxtHookEnd->setText(QStringLiteral("00:00:01.00")); },
             [](F& f) { return f.mtxtHookEnd->displayText(); }, "00:00:01.00"},
            {"intro start line", false,
             [](F& f) { f.comboIntroStartHWLine->setCurrentIndex(ItemOf(f.comboIntroStartHWLine, 7)); },
             [](F& f) { return f.comboIntroStartHWLine->currentData().toString(); }, "7"},
            {"intro start line state", false, [](F& f) { f.comboIntroStartHWType->setCurrentIndex(2); },
             [](F& f) { return f.comboIntroStartHWType->currentText(); }, "Flash"},
            {"hook end line", true,
             [](F& f) { f.comboHookEndHWLine->setCurrentIndex(ItemOf(f.comboHookEndHWLine, 3)); },
             [](F& f) { return f.comboHookEndHWLine->currentData().toString(); }, "3"},
            {"notes", false, [](F& f) { f.rtxtNotes->SetText(QStringLiteral("Typed notes")); },
             [](F& f) { return f.rtxtNotes->Text().trimmed(); }, "Typed notes"},
            {"radio text", true, [](F& f) { Keys(f.txtRadiotext, "Typed radio text"); },
             [](F& f) { return f.txtRadiotext->text(); }, "Typed radio text"},
            {"DAB text", false, [](F& f) { f.rtxtDAB->SetText(QStringLiteral("Typed DAB text")); },
             [](F& f) { return f.rtxtDAB->Text().trimmed(); }, "Typed DAB text"},
            {"composer", false, [](F& f) { Keys(f.txtComposer, "Typed composer"); },
             [](F& f) { return f.txtComposer->text(); }, "Typed composer"},
            {"music title", true, [](F& f) { Keys(f.txtMusicTitle, "Typed title"); },
             [](F& f) { return f.txtMusicTitle->text(); }, "Typed title"},
            {"record label", false, [](F& f) { Keys(f.txtRecordLabel, "Typed label"); },
             [](F& f) { return f.txtRecordLabel->text(); }, "Typed label"},
            {"copyright code", true, [](F& f) { f.listCopyrightCode->setCurrentIndex(4); },
             [](F& f) { return f.listCopyrightCode->currentText(); }, "P - Promo"},
            {"artist link", false, [](F& f) { Keys(f.txtArtistWebLink, "http://typed.example"); },
             [](F& f) { return f.txtArtistWebLink->text(); }, "http://typed.example"},
            {"web notes", true, [](F& f) { f.txtWebNotes->setPlainText(QStringLiteral("Typed web notes")); },
             [](F& f) { return f.txtWebNotes->toPlainText(); }, "Typed web notes"},
            {"store reference", false, [](F& f) { Keys(f.txtOnlineStoreRef, "Typed store"); },
             [](F& f) { return f.txtOnlineStoreRef->text(); }, "Typed store"},
        };
    }
    // Types the fields before, starts recording, lets the first activation load the placeholder,
    // types the rest and stops, keeping the audio or not; then every field holds what was typed.
    void TypeAroundARecording(bool keep)
    {
        // The two halves of the table are typed on either side of the load that the activation
        // causes. The first half must survive both that load and the end of the recording, the
        // second half only the end.
        frmEditHDItem& f = *w.window;
        const std::vector<Typed> fields = Fields();
        for (const Typed& t : fields)
            if (!t.during)
                t.type(f);
        w.rig.Answers().answers << ui::vbYes;
        f.cmdRecord_Click();
        ASSERT_EQ(RecorderState().RecordingCart, kCart);
        QEvent activate(QEvent::WindowActivate);
        // sendEvent delivers the event before it returns, so the placeholder is already in the
        // boxes when the next lines look at them.
        QApplication::sendEvent(&f, &activate);
        ASSERT_TRUE(f.HasActivated);
        ASSERT_EQ(f.txtDescription[1]->text().toStdString(), "Currently Recording") << "the placeholder loaded";
        // Checked here as well as at the end, so that a lost value can be traced to the
        // activation's load and not to the stop of the recording.
        for (const Typed& t : fields) {
            if (!t.during) {
                EXPECT_EQ(t.shown(f).toStdString(), t.value) << t.field << ", after the activation";
            }
        }
        for (const Typed& t : fields)
            if (t.during)
                t.type(f);
        w.rig.Advance(1200);
        w.rig.Answers().AnswerBoxesContaining("Do you want to save the audio", keep ? ui::vbYes : ui::vbNo);
        f.cmdRecord_Click();
        ASSERT_EQ(RecorderState().RecorderStatus, rsClosed);
        // Makes sure the save question was answered as the caller asked: a kept recording has a
        // length of zero or more, one thrown away has -1.
        ASSERT_EQ(RecorderState().LastRecordedLength >= 0, keep);
        for (const Typed& t : fields)
            EXPECT_EQ(t.shown(f).toStdString(), t.value) << t.field << (t.during ? ", typed during" : ", typed before");
    }

    cartdetailstest::EditorWindowRig w{2};
};

TEST_F(CartDetailsTypingTest, WhatWasTypedSurvivesAKeptRecordingAndReachesTheCart)
{
    TypeAroundARecording(true);
    frmEditHDItem& f = *w.window;
    EXPECT_EQ(f.txtDescription[1]->text().toStdString(), "New Audio Recorded");
    f.cmdApply_Click();
    ASSERT_FALSE(f.ApplyRefused()) << w.rig.Answers().BoxTexts().join('\n').toStdString();
    const QStringList info = cartdetailstest::InfoAsRead(w.rig.Store().StemPath(kCart) + ".INF");
    for (const char* line : {"Copyright.Composer=Typed composer", "Copyright.MusicTitle=Typed title",
                             "Copyright.CopyrightCode=P", "Internet.ArtistWebLink=http://typed.example"})
        EXPECT_TRUE(info.contains(QString::fromUtf8(line))) << line << " in\n" << info.join('\n').toStdString();
    const CartRecord saved = w.Stored(kCart);
    EXPECT_EQ(saved.Description[1].trimmed().toStdString(), "Typed artist");
    EXPECT_EQ(saved.ContentTypeNumber, 1);
    EXPECT_EQ(saved.EndType, 2);
    EXPECT_FLOAT_EQ(saved.HookStart, 0.5f);
    EXPECT_FLOAT_EQ(saved.HookEnd, 1.0f);
}

TEST_F(CartDetailsTypingTest, WhatWasTypedSurvivesARecordingThrownAway)
{
    TypeAroundARecording(false);
}

TEST_F(CartDetailsRecordingTest, ARefusedStartChangesNothing)
{
    frmEditHDItem& f = Window();
    const float introStart = f.EditIntroStart;
    const float extro = f.EditExtro;
    RecorderState().Recorder = nullptr; // no recorder: the start is refused
    StartFromWindow();
    EXPECT_EQ(RecorderState().RecordingCart, 0);
    EXPECT_FLOAT_EQ(f.EditIntroStart, introStart);
    EXPECT_FLOAT_EQ(f.EditExtro, extro);
    EXPECT_NE(f.txtDescription[1]->text(), "New Audio");
    EXPECT_FALSE(f.pnlPreviewBorder->isHidden());
    // The recorder is put back before the second half, so that there the answer No is what keeps
    // the recording from starting, not a missing recorder.
    RecorderState().Recorder = w.recorder.get();

    w.rig.Answers().answers << ui::vbNo;
    f.cmdRecord_Click();
    EXPECT_EQ(RecorderState().RecordingCart, 0) << "No to the question";
}

TEST_F(CartDetailsRecordingTest, AnotherCartsRecordingOnlyLocksAndFreesTheButtons)
{
    frmEditHDItem& f = Window();
    // Started past the window, as another part of the program would do it. The window learns of it
    // only through the shared recorder and must not swap its panels for a cart it does not show.
    ASSERT_TRUE(StartRecording(kOtherCart, 44100, 2, 1, 0, 0));
    EXPECT_FALSE(f.pnlPreviewBorder->isHidden()) << "not this cart's recording";
    w.rig.Advance(400);
    // The number of questions asked so far. Record must neither ask to start a second recording
    // nor stop the other cart's, so the number has to stay the same.
    const int asked = static_cast<int>(w.rig.Answers().Boxes().size());
    f.cmdRecord_Click();
    EXPECT_EQ(w.rig.Answers().Boxes().size(), asked) << "Record does nothing meanwhile";
    f.cmdOK->setEnabled(false); // as a recording into this window's cart would have left it
    StopRecording(1);
    EXPECT_TRUE(f.cmdOK->isEnabled());
    EXPECT_TRUE(f.cmdRecord->isEnabled());
    EXPECT_NEAR(f.EditAudioLength, 3.0f, 0.01f) << "this cart's length stays";
}

TEST_F(CartDetailsRecordingTest, PlayingThroughTheHookLightsItsBoxes)
{
    frmEditHDItem& f = Window();
    const auto base = [](QLineEdit* box) { return box->palette().color(QPalette::Base); };
    ASSERT_TRUE(PlayCart(f.EditPlayer, kCart, 100));
    EXPECT_EQ(f.cmdPlay[0]->text(), "Sto&p");
    EXPECT_FALSE(f.cmdRecord->isEnabled());
    EXPECT_FALSE(f.cmdEdit->isEnabled());
    // The audio starts at 0.5 s, the hook runs from 1.0 to 1.5 s.
    w.rig.Advance(750);
    // After 750 ms the position is 0.5 + 0.75 = 1.25 s, inside the hook. The next 500 ms bring it
    // to 1.75 s, past the hook's end, and the boxes lose their red.
    EXPECT_TRUE(f.HookHighlighted);
    EXPECT_EQ(base(f.mtxtHookStart), QColor(255, 0, 0));
    EXPECT_EQ(base(f.mtxtHookEnd), QColor(255, 0, 0));
    EXPECT_FALSE(f.lineAudioPosition->isHidden());
    w.rig.Advance(500);
    EXPECT_FALSE(f.HookHighlighted);
    EXPECT_NE(base(f.mtxtHookStart), QColor(255, 0, 0));
    ASSERT_TRUE(EjectPlayer(f.EditPlayer));
    EXPECT_TRUE(f.lineAudioPosition->isHidden());
    EXPECT_TRUE(f.cmdRecord->isEnabled());
    EXPECT_EQ(f.cmdPlay[1]->text(), "Play");

    // The preview player holding another cart.
    ASSERT_TRUE(LoadCart(f.EditPlayer, kOtherCart, 100));
    // The play, mark and export buttons act on the preview player, so they must be off while it
    // holds cart 61; a mark set now would come from the wrong audio.
    EXPECT_FALSE(f.cmdPlay[0]->isEnabled());
    EXPECT_FALSE(f.cmdSetIntroStart->isEnabled());
    EXPECT_FALSE(f.cmdExportTransport->isEnabled());
}

TEST_F(CartDetailsRecordingTest, LevelsAreDrawnAsTheyCome)
{
    frmEditHDItem& f = Window();
    StartFromWindow();
    f.show(); // the level panel in place of the strip takes its size, as on the screen
    QApplication::processEvents();
    // The levels are set by hand and drawn at once. The clock is not moved in between, so no level
    // from the running recording replaces them.
    RecorderState().LeftLevel = 80;
    RecorderState().RightLevel = 50;
    f.DrawRecordingLevels();
    // The expected shares fit log10(level) / 2: for 80 that is 1.903 / 2 = 0.952 and for 50 it is
    // 1.699 / 2 = 0.849. A level of 100 would fill the bar.
    EXPECT_NEAR(f.LastRecordLevel[0], 0.952f, 0.001f);
    EXPECT_NEAR(f.LastRecordLevel[1], 0.849f, 0.001f);
    const QImage left = f.picRecorderLeftLevel->pixmap().toImage();
    ASSERT_FALSE(left.isNull());
    const int y = left.height() / 2;
    // The left bar covers 0.952 of its width, so both sampled points lie inside it: the middle in
    // the green part and the point at 0.9 in the red part.
    EXPECT_EQ(QColor(left.pixel(left.width() / 2, y)), QColor(0, 204, 0));
    EXPECT_EQ(QColor(left.pixel(static_cast<int>(left.width() * 0.9), y)), QColor(255, 0, 0));
    w.Shoot("cartdetails-levels");
    // The logarithm of 1 is 0, so this level leaves the bar empty. The green that the level of 80
    // drew must be wiped, not left standing.
    RecorderState().LeftLevel = 1;
    f.DrawRecordingLevels();
    const QImage cleared = f.picRecorderLeftLevel->pixmap().toImage();
    EXPECT_NE(QColor(cleared.pixel(cleared.width() / 2, y)), QColor(0, 204, 0)) << "a falling level clears the bar";
    StopRecording(0);
}

// Whether a level bar of the window shows a level (its green part).
bool ShowsALevel(const QLabel& bar)
{
    // A label without a picture gives an empty image of height 0, so the loops do not run and the
    // answer is false. A pixel counts only if it is exactly the opaque green of the bar.
    const QImage image = bar.pixmap().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 204, 0))
                return true;
    return false;
}

// The capture device goes away under a recording at full level (the engine's stream closed, then
// its error): the window's own level bars fall to nothing while the question whether to keep the
// audio is up, and the next recording starts on empty bars, not on the lost one's last level.
TEST_F(CartDetailsRecordingTest, ALostCaptureDeviceEmptiesTheLevelBars)
{
    frmEditHDItem& f = Window();
    StartFromWindow();
    f.show();
    QApplication::processEvents();
    w.rig.Advance(500);
    // Reported after the clock was moved, so this full level is the last one the window has drawn
    // when the device is lost. The two checks below make sure there is something to clear.
    OnRecordingLevel(100, 100);
    ASSERT_TRUE(ShowsALevel(*f.picRecorderLeftLevel));
    ASSERT_TRUE(ShowsALevel(*f.picRecorderRightLevel));

    bool asked = false;
    // Both start as true, so a question that never came up could not pass for empty bars.
    std::array<bool, 2> shown{true, true};
    // Runs while the question is open, the moment the user would be looking at the bars. Looking
    // after the answer would not do, as the end of the recording may have changed them by then.
    w.rig.Answers().onAsked = [&](const testsupport::AskedDialog&) {
        asked = true;
        shown = {ShowsALevel(*f.picRecorderLeftLevel), ShowsALevel(*f.picRecorderRightLevel)};
    };
    w.rig.Answers().answers << ui::vbNo;
    audio::FStreamRecord* engine = w.recorder->Engine();
    // The stream is closed before the error is sent, so no further level arrives from it. The
    // handlers have finished when the emit returns, which is why the results can be checked
    // straight after it.
    engine->StopFluxtide();
    int32_t code = 1;
    emit engine->StreamError(code);
    // Taken away before the next start, which asks a question of its own and would run the
    // callback again.
    w.rig.Answers().onAsked = nullptr;
    ASSERT_TRUE(asked);
    EXPECT_EQ(RecorderState().RecorderStatus, rsClosed);
    EXPECT_FALSE(shown[0]) << "the left bar stays full while the question is up";
    EXPECT_FALSE(shown[1]) << "the right bar stays full while the question is up";

    StartFromWindow();
    ASSERT_EQ(RecorderState().RecordingCart, kCart);
    // The level panel has to be up again, or empty bars would prove nothing about what the user
    // sees when the next recording starts.
    EXPECT_FALSE(f.pnlRecordingLevels->isHidden());
    EXPECT_FALSE(ShowsALevel(*f.picRecorderLeftLevel)) << "the next recording starts on the lost one's level";
    EXPECT_FALSE(ShowsALevel(*f.picRecorderRightLevel));
    StopRecording(0);
}

// The window loaded again while a recording runs into its cart (an opening from the browser): the
// Length box tells the length recorded so far, not the cart's old audio (3 s), also while the
// recording is paused and no notice of the recorder comes to mend it.
TEST_F(CartDetailsRecordingTest, ALoadWhileRecordingShowsTheLengthRecordedSoFar)
{
    frmEditHDItem& f = Window();
    // Each pass starts its own recording and ends by throwing it away, so the second pass again
    // begins with the cart's old 3 s.
    for (const bool paused : {false, true}) {
        StartFromWindow();
        w.rig.Advance(1500);
        if (paused) {
            ASSERT_TRUE(PauseRecording());
            w.rig.Advance(500);
        }
        // Read after the extra 500 ms of the pause, which must add nothing. In the running case
        // the clock stands still from here to the comparison, so the box has to show exactly this
        // length.
        const float recorded = RecorderState().SecondsRecorded;
        ASSERT_GT(recorded, 1.0f);
        f.LoadCartInformation();
        if (paused)
            w.rig.Advance(500);
        EXPECT_EQ(f.txtLength->text().toStdString(), GeneralFunctions::SecondsToTimeText(recorded, 1).toStdString())
            << (paused ? "paused" : "running");
        StopRecording(0);
        EXPECT_NEAR(f.EditAudioLength, 3.0f, 0.01f) << "the cart's own audio again";
        // Throwing the recording away must also replace the text the load put into the Length box,
        // not just the number behind it.
        EXPECT_EQ(f.txtLength->text().toStdString(), "00:00:03.00");
    }
}

} // namespace
