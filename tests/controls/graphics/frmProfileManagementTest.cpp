#include "controls/graphics/frmProfileManagement.h"
#include "controls/graphics/cProfiles.h"
#include "platform/ui/Pictures.h"
#include "tests/controls/graphics/ProfilesTestSupport.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace profiletest;

namespace {

const QString kPlayout = QStringLiteral("SOFTWARE\\Veltrane\\Belvora v3\\Profiles");
const QString kWall = QStringLiteral("SOFTWARE\\Veltrane\\Wendral\\Profiles");

struct Dialog {
    std::unique_ptr<frmProfileManagement> form;
    explicit Dialog(const QString& dataKey = kProfiles) : form(std::make_unique<frmProfileManagement>())
    {
        form->DataLocationRegKey = dataKey;
        form->UpdateDisplay();
    }
    frmProfileManagement* operator->() const { return form.get(); }

    QStringList rows() const
    {
        QStringList result;
        for (int i = 0; i < form->lvwProfiles->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = form->lvwProfiles->topLevelItem(i);
            result << item->text(0) + "|" + item->text(1);
        }
        return result;
    }
    void pressOn(const QString& key) const
    {
        QTreeWidgetItem* item = form->ItemOfKey(key);
        ASSERT_NE(item, nullptr);
        const QRect r = form->lvwProfiles->visualItemRect(item);
        QTest::mouseClick(form->lvwProfiles->viewport(), Qt::LeftButton, {}, r.center());
    }
    QLineEdit* editor() const { return form->lvwProfiles->viewport()->findChild<QLineEdit*>(); }
};

} // namespace

TEST(frmProfileManagement, LoadsTheSwitchAndListsDescriptionsWithTheirFallback)
{
    AddProfile("Profile1", "  Morning Show  ");
    AddProfile("Weekend");
    SetMultiple(1);
    Dialog d;
    EXPECT_EQ(d->windowTitle(), "Profile Management");
    EXPECT_TRUE(d->optAllowMultipleProfiles->isChecked());
    EXPECT_TRUE(d->fraMultipleProfiles->isEnabled());
    EXPECT_TRUE(d->cmdAddProfile->isEnabled());
    EXPECT_FALSE(d->cmdRename->isEnabled());
    EXPECT_FALSE(d->cmdDeleteProfile->isEnabled());
    EXPECT_EQ(d->lvwProfiles->headerItem()->text(0), "Description");
    EXPECT_EQ(d->lvwProfiles->headerItem()->text(1), "Name");
    EXPECT_EQ(d.rows(), QStringList({"Morning Show|Profile1", "Weekend Profile|Weekend"}));
    EXPECT_EQ(d->cmdAddProfile->toolTip(), "Add a new Profile");
    struct Button {
        QToolButton* button;
        const char* picture;
    };
    for (const Button& b :
         {Button{d->cmdAddProfile, "add"}, Button{d->cmdRename, "rename"}, Button{d->cmdDeleteProfile, "delete"}})
        EXPECT_EQ(b.button->icon().pixmap(QSize(16, 16)).toImage(), ui::Picture(b.picture, QSize(16, 16)).toImage())
            << b.picture;
    testsupport::SaveWindowShot(*d.form, "profile-management");

    SetMultiple(0);
    Dialog single;
    EXPECT_TRUE(single->optSingleProfiles->isChecked());
    EXPECT_FALSE(single->fraMultipleProfiles->isEnabled());
    EXPECT_FALSE(single->cmdAddProfile->isEnabled());
    // The switch follows the option at once; only OK stores it.
    single->optAllowMultipleProfiles->click();
    EXPECT_TRUE(single->fraMultipleProfiles->isEnabled());
    EXPECT_TRUE(single->cmdAddProfile->isEnabled());
    EXPECT_FALSE(single->cmdRename->isEnabled());
}

TEST(frmProfileManagement, WithNoProfileTheStandardOneIsCreated)
{
    Dialog d;
    EXPECT_EQ(d.rows(), QStringList({"Standard Profile|Profile1"}));
    EXPECT_EQ(Description("Profile1"), "Standard Profile");
}

TEST(frmProfileManagement, IconsFollowTheManagementOrderOfTheDataValues)
{
    const QString data = QStringLiteral("SOFTWARE\\Veltrane\\Belvora v3\\Profiles");
    AddProfile("Both", "Both");
    // This dialog tries DatabaseConnect before SQLServerConnect.
    Machine().setString(data + "\\Both\\FileLocations", "SQLServerConnect", "Server=db1");
    Machine().setString(data + "\\Both\\FileLocations", "DatabaseConnect", "\\\\share\\data");
    AddProfile("Plain", "Plain");
    Dialog d(data);
    EXPECT_EQ(d->ItemOfKey("Both")->icon(0).cacheKey(), d->imgList.value("network").cacheKey());
    EXPECT_EQ(d->ItemOfKey("Plain")->icon(0).cacheKey(), d->imgList.value("localdrive").cacheKey());
}

TEST(frmProfileManagement, MousePressSelectsAndTheButtonsFollow)
{
    AddProfile("A", "Alpha");
    AddProfile("B", "Beta");
    SetMultiple(1);
    Dialog d;
    d->show();
    d.pressOn("B");
    EXPECT_EQ(d->SelectedKey(), "B");
    EXPECT_TRUE(d->cmdRename->isEnabled());
    EXPECT_TRUE(d->cmdDeleteProfile->isEnabled());
    // A press below the items selects nothing.
    QTest::mouseClick(d->lvwProfiles->viewport(), Qt::LeftButton, {},
                      QPoint(5, d->lvwProfiles->viewport()->height() - 3));
    EXPECT_EQ(d->SelectedKey(), "");
    EXPECT_FALSE(d->cmdRename->isEnabled());
    EXPECT_FALSE(d->cmdDeleteProfile->isEnabled());

    // The tooltip names the item under the pointer, with a blank before the colon.
    const QRect r = d->lvwProfiles->visualItemRect(d->ItemOfKey("A"));
    QTest::mouseMove(d->lvwProfiles->viewport(), r.center());
    EXPECT_EQ(d->lvwProfiles->toolTip(), "Profile Name : A");
    QTest::mouseMove(d->lvwProfiles->viewport(), QPoint(5, d->lvwProfiles->viewport()->height() - 3));
    EXPECT_EQ(d->lvwProfiles->toolTip(), "");
}

TEST(frmProfileManagement, AddingTakesTheNameWithoutBlanksAndTheTypedDescription)
{
    AddProfile("Profile1", "Standard Profile");
    SetMultiple(1);
    ScriptedAnswerer answers;
    answers.inputs = {QString("Zone Mix")};
    answers.answers = {ui::vbYes};
    Dialog d;
    d->show();
    d->cmdAddProfile->click();
    ASSERT_EQ(answers.Prompts().size(), 2);
    EXPECT_EQ(answers.Prompts().at(0), "What is the name for the new Profile?");
    EXPECT_EQ(answers.Prompts().at(1), "This will create a new Profile called 'ZoneMix' with the Description "
                                       "'Zone Mix'\n\nDo you want this Profile created?");
    EXPECT_EQ(answers.Asked()[1].buttons, ui::vbYesNo);
    EXPECT_EQ(Description("ZoneMix"), "Zone Mix");
    EXPECT_EQ(d.rows(), QStringList({"Standard Profile|Profile1", "Zone Mix|ZoneMix"}));
    // The new item is selected and its description is being edited.
    EXPECT_EQ(d->SelectedKey(), "ZoneMix");
    ASSERT_NE(d.editor(), nullptr);
    EXPECT_EQ(d.editor()->text(), "Zone Mix");
}

TEST(frmProfileManagement, AddingIsRefusedWithTheirMessagesAndWritesNothing)
{
    struct Case {
        testsupport::Reply typed;
        int answer;
        QString lastPrompt;
    };
    const Case cases[] = {
        {testsupport::Reply::Cancel(), ui::vbYes, "What is the name for the new Profile?"},
        {QString("   "), ui::vbYes, "You can only use letters and numbers in the name for a Profile"},
        {QString("#!?"), ui::vbYes, "You can only use letters and numbers in the name for a Profile"},
        {QString("Late Night"), ui::vbNo, "Do you want this Profile created?"},
        // The question comes first, then the duplicate is refused (letter case does not count,
        // as for the registry's key names).
        {QString("profile 1"), ui::vbYes, "There is already a Profile with that name"},
    };
    for (const Case& c : cases) {
        Machine().deleteKey(kProfiles);
        AddProfile("Profile1", "Standard Profile");
        SetMultiple(1);
        const QByteArray before = [] {
            QFile file(Machine().file());
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        ScriptedAnswerer answers;
        answers.inputs = {c.typed};
        answers.answers = {c.answer};
        Dialog d;
        d->cmdAddProfile_Click();
        ASSERT_FALSE(answers.Prompts().isEmpty());
        EXPECT_TRUE(answers.Prompts().constLast().endsWith(c.lastPrompt))
            << answers.Prompts().constLast().toStdString();
        QFile file(Machine().file());
        file.open(QIODevice::ReadOnly);
        EXPECT_EQ(file.readAll(), before) << c.lastPrompt.toStdString();
        EXPECT_EQ(d.rows(), QStringList({"Standard Profile|Profile1"}));
    }
}

TEST(frmProfileManagement, EditingADescriptionWritesItAndAnEmptyEditIsRefused)
{
    AddProfile("Profile1", "Standard Profile");
    AddProfile("News", "News");
    SetMultiple(1);
    Dialog d;
    d->show();
    d.pressOn("News");
    d->cmdRename->click();
    ASSERT_NE(d.editor(), nullptr);
    d.editor()->setText("  News and Weather ");
    QTest::keyClick(d.editor(), Qt::Key_Return);
    QApplication::processEvents(); // the edit ends through a queued call
    EXPECT_EQ(Description("News"), "  News and Weather ");
    EXPECT_EQ(d->ItemOfKey("News")->text(0), "  News and Weather ");

    // F2 starts the edit too; an empty text restores the old one and writes nothing.
    QTest::keyClick(d->lvwProfiles, Qt::Key_F2);
    ASSERT_NE(d.editor(), nullptr);
    d.editor()->setText("");
    QTest::keyClick(d.editor(), Qt::Key_Return);
    QApplication::processEvents(); // the edit ends through a queued call
    EXPECT_EQ(Description("News"), "  News and Weather ");
    EXPECT_EQ(d->ItemOfKey("News")->text(0), "  News and Weather ");
}

TEST(frmProfileManagement, DeletingRemovesTheThreeFixedKeys)
{
    AddProfile("Profile1", "Standard Profile");
    AddProfile("Sport", "Sport");
    Machine().setString(kPlayout + "\\Sport", "DatabasePath", "c:\\sport");
    Machine().setString(kWall + "\\Sport\\FileLocations", "Data", "c:\\wall");
    Machine().setString(kPlayout + "\\Profile1", "DatabasePath", "c:\\main");
    SetMultiple(1);
    ScriptedAnswerer answers;
    answers.answers = {ui::vbNo, ui::vbYes};
    // The data-location key names another key: the fixed keys go all the same.
    Dialog d("c:\\elsewhere");
    d->show();
    d.pressOn("Sport");
    d->cmdDeleteProfile->click(); // answered No
    EXPECT_TRUE(Machine().keyExists(kProfiles + "\\Sport"));
    d->cmdDeleteProfile->click(); // answered Yes
    ASSERT_EQ(answers.Prompts().size(), 2);
    EXPECT_EQ(answers.Prompts().at(1),
              "Are you sure you want to delete the 'Sport' Profile?\n\nNote: This will be deleted immediately");
    EXPECT_EQ(answers.Asked()[1].buttons, ui::vbYesNo | ui::vbDefaultButton2);
    EXPECT_FALSE(Machine().keyExists(kProfiles + "\\Sport"));
    EXPECT_FALSE(Machine().keyExists(kPlayout + "\\Sport"));
    EXPECT_FALSE(Machine().keyExists(kWall + "\\Sport"));
    EXPECT_TRUE(Machine().keyExists(kPlayout + "\\Profile1"));
    EXPECT_EQ(d.rows(), QStringList({"Standard Profile|Profile1"}));

    // The last profile is never deleted.
    d.pressOn("Profile1");
    d->cmdDeleteProfile->click();
    EXPECT_EQ(answers.Prompts().constLast(), "You cannot delete the last Profile");
    EXPECT_EQ(answers.Asked().last().buttons, ui::vbInformation);
    EXPECT_TRUE(Machine().keyExists(kProfiles + "\\Profile1"));
}

TEST(frmProfileManagement, OkStoresTheSwitchAfterTheQuestionAndCancelLeavesIt)
{
    AddProfile("Profile1", "Standard Profile");
    const QString question = "These changes will be saved immediately, and will take effect from the next time you "
                             "start this program\n\nAre you sure you want to continue?";
    {
        // No keeps the dialog open with its state; Yes stores and closes.
        ScriptedAnswerer answers;
        answers.answers = {ui::vbNo, ui::vbYes};
        Dialog d;
        d->optAllowMultipleProfiles->click();
        bool stillOpen = false;
        QTimer::singleShot(0, d.form.get(), [&] {
            d->cmdOk->click();
            stillOpen = d->isVisible() && d->optAllowMultipleProfiles->isChecked();
            d->cmdOk->click();
        });
        EXPECT_EQ(d->exec(), QDialog::Accepted);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(answers.Prompts(), QStringList({question, question}));
        EXPECT_EQ(Machine().value(kProfiles, "EnableMultipleProfiles")->number, 1u);
    }
    {
        // Cancel: the switch is not written, an add made meanwhile stays.
        ScriptedAnswerer answers;
        answers.inputs = {QString("Extra")};
        answers.answers = {ui::vbYes};
        Dialog d;
        d->optSingleProfiles->click();
        QTimer::singleShot(0, d.form.get(), [&] {
            d->cmdAddProfile_Click();
            d->cmdCancel->click();
        });
        EXPECT_EQ(d->exec(), QDialog::Rejected);
        EXPECT_EQ(Machine().value(kProfiles, "EnableMultipleProfiles")->number, 1u);
        EXPECT_EQ(Description("Extra"), "Extra");
    }
}

TEST(frmProfileManagement, FailedWritesAreShown)
{
    AddProfile("Profile1", "Standard Profile");
    AddProfile("Spare", "Spare");
    SetMultiple(1);
    ScriptedAnswerer answers;
    Dialog d;
    d->show();
    d.pressOn("Spare");
    BlockMachinePart();

    // A description edit that cannot be written is shown and does not stay in the list.
    EXPECT_FALSE(d->AfterLabelEdit("Other"));
    ASSERT_EQ(answers.Prompts().size(), 1);
    EXPECT_TRUE(answers.Prompts().at(0).startsWith("The description could not be saved."));
    EXPECT_TRUE(answers.Prompts().at(0).contains("Permission denied"));
    EXPECT_EQ(answers.Asked()[0].buttons, ui::vbExclamation);

    // The standard profile, a new profile and the switch: each failure is shown.
    answers.Forget();
    answers.inputs = {QString("New")};
    answers.answers = {ui::vbOK, ui::vbYes, ui::vbOK};
    Dialog blocked;
    ASSERT_FALSE(answers.Prompts().isEmpty());
    EXPECT_TRUE(answers.Prompts().at(0).startsWith("The standard profile could not be created."));
    EXPECT_EQ(blocked.rows(), QStringList({"Profile1 Profile|Profile1"}));
    blocked->cmdAddProfile_Click();
    EXPECT_TRUE(answers.Prompts().constLast().startsWith("The new Profile could not be created."));

    // OK after Yes with a failed write: shown, and the dialog stays open.
    answers.Forget();
    answers.answers = {ui::vbYes, ui::vbOK};
    bool stillOpen = false;
    QTimer::singleShot(0, blocked.form.get(), [&] {
        blocked->cmdOk->click();
        stillOpen = blocked->isVisible();
        blocked->cmdCancel->click();
    });
    blocked->exec();
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(answers.Prompts().size(), 2);
    EXPECT_TRUE(answers.Prompts().at(1).startsWith("The choice could not be saved."));
    UnblockMachinePart();
}

TEST(frmProfileManagement, UnattendedAnswersCancel)
{
    AddProfile("Profile1", "Standard Profile");
    ui::SetUnattended(true);
    ui::TakeShownDialogs();
    cProfiles profiles;
    profiles.ManageProfiles("Software\\Veltrane\\Belvora v3\\Profiles");
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ui::SetUnattended(false);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, "ProfileManagement");
    EXPECT_EQ(shown[0].answer, "Cancel");
    EXPECT_FALSE(Machine().value(kProfiles, "EnableMultipleProfiles").has_value());
}
