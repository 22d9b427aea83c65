#include "app/common/frmTextEntry.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Opens the window on the caller's box as the callers do, runs `edit` while it is shown, and
// returns exec's result.
int openOn(QLineEdit& field, const QString& caption, std::function<void(frmTextEntry&)> edit)
{
    frmTextEntry entry(field.window());
    entry.SourceTextBox = &field;
    entry.setWindowTitle(caption);
    entry.txtOriginalText->setText(field.text());
    QTimer::singleShot(0, &entry, [&entry, edit = std::move(edit)] { edit(entry); });
    return entry.exec();
}

} // namespace

TEST(frmTextEntry, LoadingCopiesTheFieldWithTheCaretAfterItsFirstCharacter)
{
    QLineEdit field;
    field.setText("Artist A\r\nArtist B");
    frmTextEntry entry;
    entry.SourceTextBox = &field;
    entry.txtOriginalText->setText(field.text());
    EXPECT_EQ(entry.txtText->toPlainText(), "Artist A\nArtist B");
    EXPECT_EQ(entry.txtText->textCursor().position(), 1);
    EXPECT_FALSE(entry.txtText->textCursor().hasSelection());
    EXPECT_EQ(field.text(), "Artist A\r\nArtist B");

    QLineEdit empty;
    frmTextEntry blank;
    blank.SourceTextBox = &empty;
    blank.txtOriginalText->setText(empty.text());
    EXPECT_EQ(blank.txtText->toPlainText(), "");
    EXPECT_EQ(blank.txtText->textCursor().position(), 0);
}

TEST(frmTextEntry, EveryChangeReachesTheFieldAtOnceAndCtrlEnterKeepsIt)
{
    QWidget card;
    auto* field = new QLineEdit(&card);
    field->setText("Artist A");
    card.show();
    const int result = openOn(*field, "More Artists..", [field](frmTextEntry& entry) {
        EXPECT_EQ(entry.windowTitle(), "More Artists..");
        EXPECT_EQ(entry.focusWidget(), entry.txtText);
        EXPECT_EQ(entry.txtText->textCursor().position(), 8) << "focus puts the caret at the end";
        QTest::keyClick(entry.txtText, Qt::Key_X);
        EXPECT_EQ(field->text(), "Artist Ax") << "written before the window closes";
        QTest::keyClick(entry.txtText, Qt::Key_Return);
        QTest::keyClicks(entry.txtText, "Artist B");
        EXPECT_TRUE(entry.isVisible()) << "Enter alone starts a new line";
        EXPECT_EQ(field->text(), "Artist Ax\r\nArtist B");
        QTest::keyClick(entry.txtText, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_FALSE(entry.isVisible());
        EXPECT_EQ(entry.SourceTextBox, nullptr) << "closing drops the caller's box";
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(field->text(), "Artist Ax\r\nArtist B");
}

TEST(frmTextEntry, EscapeRestoresTheFieldExactlyAndTheCloseBoxKeepsTheEdits)
{
    const QString original = "Shelf 1\r\nShelf 2\nBox 3\r\n";
    QLineEdit field;
    field.setText(original);
    openOn(field, "More Locations..", [&field](frmTextEntry& entry) {
        QTest::keyClicks(entry.txtText, "Crate 4");
        entry.txtText->selectAll();
        QTest::keyClick(entry.txtText, Qt::Key_Delete);
        EXPECT_EQ(field.text(), "");
        QTest::keyClick(entry.txtText, Qt::Key_Escape);
    });
    EXPECT_EQ(field.text(), original) << "line breaks included";

    openOn(field, "More Locations..", [](frmTextEntry& entry) {
        entry.txtText->selectAll();
        QTest::keyClicks(entry.txtText, "Crate 4");
        entry.close();
    });
    EXPECT_EQ(field.text(), "Crate 4");
}

TEST(frmTextEntry, AFieldThatIsGoneOrOfAnotherKindIsHandled)
{
    QPlainTextEdit notes;
    notes.setPlainText("a");
    frmTextEntry entry;
    entry.SourceTextBox = &notes;
    entry.txtOriginalText->setText(notes.toPlainText());
    entry.txtText->setPlainText("a\nb");
    EXPECT_EQ(notes.toPlainText(), "a\nb");

    auto* gone = new QLineEdit;
    frmTextEntry orphan;
    orphan.SourceTextBox = gone;
    orphan.txtOriginalText->setText("x");
    delete gone;
    orphan.txtText->setPlainText("still usable");
    orphan.reject();
    EXPECT_EQ(orphan.txtText->toPlainText(), "still usable");
}

TEST(frmTextEntry, AnUnattendedRunLeavesTheFieldAsItWas)
{
    ui::SetUnattended(true);
    QLineEdit field;
    field.setText("Artist A\nArtist B");
    testing::internal::CaptureStderr();
    const int result = openOn(field, "More Artists..", [](frmTextEntry&) { ADD_FAILURE() << "shown"; });
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(field.text(), "Artist A\nArtist B");
    EXPECT_NE(printed.find("[TextEntry] More Artists..: Artist A Artist B -> Cancel"), std::string::npos) << printed;
}
