/*
 * Opens a modal rich text editor on the text held in its Tag and checks what Tag holds after each
 * way of closing. The caller sets Tag before exec and reads it afterwards: OK after an edit
 * replaces it with new rich text, while OK without an edit, or any form of cancelling, leaves the
 * given string exactly as it was.
 */
#include "app/common/frmEditText.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/QtPrinters.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kGiven =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Station \\b ident\\b0\\par Second line\\par}";

// Shows the window modally on `tag`, runs `answer` on it, and returns exec's result.
int editOn(frmEditText& editor, const QString& tag, std::function<void(frmEditText&)> answer)
{
    editor.Tag = tag;
    // Queued before exec, the answer runs in exec's own event loop and has to close the editor for
    // exec to return.
    QTimer::singleShot(0, &editor, [&editor, answer = std::move(answer)] { answer(editor); });
    return editor.exec();
}

} // namespace

TEST(frmEditText, ShowsTheTagsRichTextWithTheCaretAtTheStart)
{
    frmEditText editor;
    editOn(editor, kGiven, [](frmEditText& e) {
        EXPECT_EQ(e.windowTitle(), "Text Editor");
        EXPECT_TRUE(e.windowFlags() & Qt::WindowStaysOnTopHint);
        // A paragraph mark reads as a carriage return and line feed, and the closing one adds no
        // line at the end.
        EXPECT_EQ(e.rtxtText->Text(), "Station ident\r\nSecond line");
        EXPECT_EQ(e.rtxtText->SelStart(), 0);
        EXPECT_EQ(e.rtxtText->SelLength(), 0);
        EXPECT_EQ(e.focusWidget(), e.rtxtText);
        QTest::mouseClick(e.CancelB, Qt::LeftButton);
    });
}

TEST(frmEditText, OKGivesBackTheRichTextAndCancelLeavesTheTag)
{
    struct Case {
        const char* how;
        bool edit;
        std::function<void(frmEditText&)> close;
        int result;
    };
    const Case cases[] = {
        {"OK unedited", false, [](frmEditText& e) { QTest::mouseClick(e.OKB, Qt::LeftButton); }, QDialog::Accepted},
        {"OK edited", true, [](frmEditText& e) { QTest::mouseClick(e.OKB, Qt::LeftButton); }, QDialog::Accepted},
        {"Cancel", true, [](frmEditText& e) { QTest::mouseClick(e.CancelB, Qt::LeftButton); }, QDialog::Rejected},
        {"Escape", true, [](frmEditText& e) { QTest::keyClick(e.rtxtText, Qt::Key_Escape); }, QDialog::Rejected},
        {"close box", true, [](frmEditText& e) { e.close(); }, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        frmEditText editor;
        const int result = editOn(editor, kGiven, [&c](frmEditText& e) {
            // The caret stands at the start, so the typed word goes in front of "Station".
            if (c.edit)
                QTest::keyClicks(e.rtxtText, "New ");
            c.close(e);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(editor.isVisible());
        // Edited rich text is written out afresh and need not match character for character, so
        // its plain text is compared; the other cases demand the identical string.
        if (c.result == QDialog::Accepted && c.edit) {
            ASSERT_TRUE(rtf::LooksLikeRtf(editor.Tag)) << editor.Tag;
            EXPECT_EQ(rtf::RtfToPlainText(editor.Tag).text, "New Station ident\r\nSecond line");
        } else {
            EXPECT_EQ(editor.Tag, kGiven) << "the rich text comes back exactly as it was given";
        }
    }
}

TEST(frmEditText, AnUnattendedRunAnswersCancel)
{
    ui::SetUnattended(true);
    frmEditText editor;
    testing::internal::CaptureStderr();
    // The queued answer reports a failure if an event loop ever runs it. The editor is the timer's
    // context object, so a call still pending is dropped when the editor is destroyed.
    const int result = editOn(editor, kGiven, [](frmEditText&) { ADD_FAILURE() << "shown"; });
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(editor.Tag, kGiven);
    EXPECT_NE(printed.find("[EditText] Text Editor: Station ident Second line -> Cancel"), std::string::npos)
        << printed;
}
