/*
 * Drives the terminal selection dialog with simulated clicks and keys against a test playout
 * system kept in the shared program state. Flags, options and wording are set on the system's
 * adapter before the window is constructed, and the tests then compare the list and labels with
 * them. Where the dialog runs modally, a zero-delay timer is queued before exec() so that the
 * answer arrives from inside the dialog's own event loop. The answer is read from Tag, which holds
 * the chosen option's number as text, or "-1" when nothing was chosen.
 */
#include "app/playout/frmSelectTerminal.h"

#include "app/common/ProgramState.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// SetUp puts a fresh system into State() before each test, so a test may change its adapter or
// even reset the pointer without affecting the next test here.
class SelectTerminalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        system = std::make_shared<TestPlayoutSystem>();
        system->AdapterClass()->PlayLogOptionsDescription = "On-Air Computer";
        // The position in this list is the option number. The odd spaces matter: options 1 to 3
        // are expected trimmed in the list, while option 0 is expected with its spaces kept.
        system->AdapterClass()->PlayLogOptions = {"  Automatic  ", " Studio 1", "Studio 2 ", "  Studio 3  "};
        State().PrimaryPlayoutSystem = system;
    }
    void setFlags(int32_t flags) { system->AdapterClass()->PlayLogFlags = flags; }

    std::shared_ptr<TestPlayoutSystem> system;
};

// Gives each row as "number=text", so one comparison checks order, item data and caption together.
// The number comes from the item data, not the row: without option 0, row 0 reads "1=Studio 1".
QStringList entries(const frmSelectTerminal& window)
{
    QStringList list;
    for (int i = 0; i < window.comboTerminals->count(); ++i)
        list
            << QString("%1=%2").arg(window.comboTerminals->itemData(i).toInt()).arg(window.comboTerminals->itemText(i));
    return list;
}

} // namespace

TEST_F(SelectTerminalTest, LoadsTheDesignAndNamesTheSystemsWord)
{
    frmSelectTerminal window;
    EXPECT_EQ(window.windowTitle(), "Select Terminal (Workstation)");
    // A window that has not been answered already reads as no choice.
    EXPECT_EQ(window.Tag, "-1");
    EXPECT_EQ(window.lblDescription->text(), "Select the On-Air Computer from the list below and then click on OK:");
    EXPECT_TRUE(window.lblDescription->wordWrap());
    EXPECT_EQ(window.lblTerminal->text(), "&Terminal:");
    EXPECT_EQ(window.lblTerminal->buddy(), window.comboTerminals);
    EXPECT_FALSE(window.comboTerminals->isEditable());
    EXPECT_EQ(window.cmdOK->text(), "OK");
    EXPECT_TRUE(window.cmdOK->isDefault());
    EXPECT_EQ(window.cmdCancel->text(), "Cancel");
    // The designed size and places, the list (and with it the window's right part) moved right
    // only as far as its label's text needs.
    const int shift =
        std::max(0, window.lblTerminal->geometry().right() + 1 + ui::TwipsToPixelsX(60) - ui::TwipsToPixelsX(960));
    // The label needs a gap of 60 twips before the list at 960, so a label ending within 900 twips
    // gives a shift of 0 and a longer one pushes the list by the excess. QRect::right() is the
    // last pixel inside, hence the + 1 above.
    EXPECT_EQ(window.comboTerminals->x(), ui::TwipsToPixelsX(960) + shift);
    EXPECT_FALSE(window.comboTerminals->geometry().intersects(window.lblTerminal->geometry()));
    // The shift widens the window but leaves its height alone.
    EXPECT_EQ(window.size(), QSize(ui::TwipsToPixelsX(4560) + shift, ui::TwipsToPixelsY(1695)));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window.cmdCancel->geometry(), QRect(ui::TwipsToPixelsX(3300) + shift, ui::TwipsToPixelsY(1200),
                                                  ui::TwipsToPixelsX(1035), ui::TwipsToPixelsY(375)));
}

TEST_F(SelectTerminalTest, ListsTheOptionsWithTheirNumbers)
{
    struct Case {
        int32_t flags;
        QStringList options;
        QStringList listed;
    };
    // plfAutomaticOnAir brings in option 0 and plfPlayLogs the options from 1 on. With neither
    // flag the list stays empty even when the system has an option.
    const Case cases[] = {
        {plfPlayLogs,
         {"  Automatic  ", " Studio 1", "Studio 2 ", "  Studio 3  "},
         {"1=Studio 1", "2=Studio 2", "3=Studio 3"}},
        // Option 0 comes first, as the system gives it.
        {plfPlayLogs | plfAutomaticOnAir,
         {"  Automatic  ", " Studio 1", "Studio 2 ", "  Studio 3  "},
         {"0=  Automatic  ", "1=Studio 1", "2=Studio 2", "3=Studio 3"}},
        {plfAutomaticOnAir, {"On Air"}, {"0=On Air"}},
        {0, {"On Air"}, {}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        setFlags(c.flags);
        system->AdapterClass()->PlayLogOptions = c.options;
        frmSelectTerminal window;
        EXPECT_EQ(entries(window), c.listed) << c.flags;
        // The first row is preselected whichever option it holds; -1 is Qt's index for a combo box
        // without a current row.
        EXPECT_EQ(window.comboTerminals->currentIndex(), c.listed.isEmpty() ? -1 : 0);
    }
}

TEST_F(SelectTerminalTest, OKGivesTheChosenOptionNumber)
{
    setFlags(plfPlayLogs | plfAutomaticOnAir);
    frmSelectTerminal window;
    QTimer::singleShot(0, &window, [&] {
        EXPECT_TRUE(window.isModal());
        window.comboTerminals->setCurrentIndex(2);
        QTest::mouseClick(window.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    // Option 0 is listed here and takes row 0, so row 2 carries the number 2. The window is hidden
    // but still exists, which is why its list can be read below.
    EXPECT_EQ(window.Tag, "2");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.comboTerminals->currentText(), "Studio 2");
}

TEST_F(SelectTerminalTest, CancelEscapeAndTheCloseBoxGiveNoChoice)
{
    const std::function<void(frmSelectTerminal&)> answers[] = {
        [](frmSelectTerminal& w) { QTest::mouseClick(w.cmdCancel, Qt::LeftButton); },
        [](frmSelectTerminal& w) { QTest::keyClick(&w, Qt::Key_Escape); },
        [](frmSelectTerminal& w) { w.close(); },
    };
    for (const auto& answer : answers) {
        frmSelectTerminal window;
        QTimer::singleShot(0, &window, [&] {
            // Moving off the preselected row first shows that a changed selection alone does not
            // reach Tag.
            window.comboTerminals->setCurrentIndex(1);
            answer(window);
        });
        window.exec();
        EXPECT_EQ(window.Tag, "-1");
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(SelectTerminalTest, ChooseRunsTheCallingSequence)
{
    setFlags(plfPlayLogs);
    const QObject context; // should no dialog come, a waiting call ends with this test, not in a later one
    // Choose() makes its own window, so the answer has to find it as the active modal widget.
    QTimer::singleShot(0, &context, [] {
        auto* window = qobject_cast<frmSelectTerminal*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        window->comboTerminals->setCurrentIndex(2);
        QTest::keyClick(window, Qt::Key_Return);
    });
    const std::optional<frmSelectTerminal::Choice> choice = frmSelectTerminal::Choose(nullptr, Qt::yellow);
    ASSERT_TRUE(choice);
    // Without option 0 the rows start at option 1, so row 2 gives option 3, not 2.
    EXPECT_EQ(choice->Option, 3);
    EXPECT_EQ(choice->Text, "Studio 3");

    QTimer::singleShot(0, &context, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(frmSelectTerminal::Choose());
}

// OK is pressed with no current row, so there is no number to take and Tag keeps "-1".
TEST_F(SelectTerminalTest, OKWithAnEmptyListIsNoChoice)
{
    setFlags(0);
    system->AdapterClass()->PlayLogOptions.clear();
    frmSelectTerminal window;
    QTimer::singleShot(0, &window, [&] { QTest::mouseClick(window.cmdOK, Qt::LeftButton); });
    window.exec();
    EXPECT_EQ(window.Tag, "-1");
}

TEST_F(SelectTerminalTest, WithoutAPrimarySystemThereIsNothingToChoose)
{
    State().PrimaryPlayoutSystem.reset();
    frmSelectTerminal window;
    EXPECT_EQ(window.comboTerminals->count(), 0);
    EXPECT_EQ(window.lblDescription->text(), "Select the terminal from the list below and then click on OK:");
}

TEST_F(SelectTerminalTest, ASystemWithoutAWordForItsOptionsSaysTerminal)
{
    // A null word and one of spaces alone both fall back to "terminal".
    for (const QString& word : {QString(), QString("   ")}) {
        system->AdapterClass()->PlayLogOptionsDescription = word;
        frmSelectTerminal window;
        EXPECT_EQ(window.lblDescription->text(), "Select the terminal from the list below and then click on OK:")
            << '"' << word.toStdString() << '"';
    }
}

TEST_F(SelectTerminalTest, AnUnattendedRunAnswersAsCancel)
{
    ui::SetUnattended(true);
    frmSelectTerminal window;
    // No timer is queued to answer, so exec() has to return by itself; otherwise the test would
    // wait forever.
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_EQ(window.Tag, "-1");
    EXPECT_FALSE(window.isVisible());
}
