// The database settings window: what it shows of a station, what its OK checks and writes, the
// tree of further settings, and the rights and the scheduling run that stop OK.

#include "AdminTestSupport.h"

#include "app/admin/DatabaseSettingsValues.h"
#include "app/admin/frmDatabaseSettings.h"
#include "app/common/SchedulingRunScope.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace admintest;

namespace {

class DatabaseSettingsTest : public AdminStationTest {
protected:
    std::unique_ptr<frmDatabaseSettings> Open() { return std::make_unique<frmDatabaseSettings>(); }
    // The rows OK added, changed or removed.
    QMap<QString, QString> Changed(const QMap<QString, QString>& before)
    {
        QMap<QString, QString> changed;
        const QMap<QString, QString> after = Rows();
        for (auto it = after.begin(); it != after.end(); ++it)
            if (before.value(it.key(), QStringLiteral("<none>")) != it.value())
                changed[it.key()] = it.value();
        for (auto it = before.begin(); it != before.end(); ++it)
            if (!after.contains(it.key()))
                changed[it.key()] = QStringLiteral("<removed>");
        return changed;
    }
    QStringList BoxTexts()
    {
        QStringList texts;
        for (const testsupport::AskedDialog& box : answerer.Boxes())
            texts << box.prompt;
        return texts;
    }
};

TEST_F(DatabaseSettingsTest, AStationWithoutRowsShowsTheDefaults)
{
    const auto w = Open();
    EXPECT_EQ(w->windowTitle(), "Sonavel Database Settings");
    EXPECT_EQ(w->mskUnderrunMinTime->text(), "01:05");
    EXPECT_EQ(w->mskAdvertBreaksEstLength->text(), "01:30");
    EXPECT_EQ(w->txtArtistMinSep->text(), "3");
    EXPECT_EQ(w->txtSongTitleMinSep->text(), "3");
    EXPECT_EQ(w->txtAutoRemoveLogsDays->text(), "90");
    EXPECT_TRUE(w->chkAutoRemoveLogs->isChecked());
    EXPECT_TRUE(w->chkAutoRemoveLogsPrompt->isChecked());
    EXPECT_TRUE(w->chkUnderrunAdBreaks->isChecked());
    EXPECT_TRUE(w->chkAfterScheduleRunWarnings->isChecked());
    EXPECT_FALSE(w->chkDisplaySchedule->isChecked());
    EXPECT_FALSE(w->chkScheduleSendSongLinkInfo->isChecked());
    EXPECT_EQ(w->comboPlayoutSend->currentText(), "automatically send the logs to the playout systems.");
    EXPECT_FALSE(w->chkUseSingleCharacteristics->isChecked());
    EXPECT_EQ(w->tbsOptions->count(), 5);
    EXPECT_EQ(w->tbsOptions->tabText(3), "Playout Settings");
    EXPECT_EQ(w->tbsOptions->currentIndex(), 0);
    for (const DatabaseSettings::TreeSetting& s : DatabaseSettings::TreeSettings()) {
        QTreeWidgetItem* node = w->SettingNode(s.NodeKey);
        ASSERT_NE(node, nullptr) << s.NodeKey;
        EXPECT_EQ(frmDatabaseSettings::NodeTicked(node), s.Default != 0) << s.NodeKey;
        EXPECT_EQ(node->text(0), s.Text);
    }
}

TEST_F(DatabaseSettingsTest, OkAtOnceWritesOnlyTheRowsThatAreAlwaysStored)
{
    const QMap<QString, QString> before = Rows();
    const auto w = Open();
    w->cmdOK->click();
    const QMap<QString, QString> changed = Changed(before);
    QStringList keys = changed.keys();
    QStringList expected = {"LinksUseFollowSongType", "Schedule.SendPlayout", "UseSingleCharacteristics"};
    for (int c = 1; c <= 5; ++c) {
        expected << QStringLiteral("Characteristics.%1.Description").arg(c);
        for (int t = 1; t <= 6; ++t)
            expected << QStringLiteral("Characteristics.%1.Type.%2").arg(c).arg(t);
    }
    expected.sort();
    keys.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(changed.value("Schedule.SendPlayout"), "2");
    EXPECT_EQ(changed.value("LinksUseFollowSongType"), "1");
    EXPECT_EQ(changed.value("UseSingleCharacteristics"), "0");
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ApplicationCode, 64);
    EXPECT_EQ(history->Entries[0].ActionCode, 17);
    EXPECT_EQ(history->Entries[0].ActionText, "Database Settings Changed");
    EXPECT_EQ(w->result(), QDialog::Accepted);
}

TEST_F(DatabaseSettingsTest, OkChecksTheEntriesFirst)
{
    struct Case {
        bool autoRemove;
        const char* days;
        const char* underrun;
        const char* advert;
        const char* message; // empty: OK passes
        const char* storedDays;
    };
    const Case cases[] = {
        {true, "10", "01:05", "01:30", "You must keep Sonavel Log files and Histories for at least 14 days", ""},
        {true, "14", "01:05", "01:30", "", "14"},
        {true, "", "01:05", "01:30", "You must enter a number of days to keep Sonavel Log files for", ""},
        {true, "20 days", "01:05", "01:30", "", "20"},
        {true, "1e999", "01:05", "01:30", "You must enter a number of days to keep Sonavel Log files for", ""},
        {false, "", "01:05", "01:30", "", "0"},
        {true, "90", "00:00", "01:30", "You must enter a time to test under-running hours with", ""},
        {true, "90", "01:05", "00:00", "You must enter a time for the estimated length of Advert Breaks", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.days) + " " + c.underrun + " " + c.advert);
        answerer.Forget();
        history->Entries.clear();
        const auto w = Open();
        w->chkAutoRemoveLogs->setChecked(c.autoRemove);
        w->txtAutoRemoveLogsDays->setText(c.days);
        w->mskUnderrunMinTime->setText(c.underrun);
        w->mskAdvertBreaksEstLength->setText(c.advert);
        w->cmdOK->click();
        if (*c.message) {
            EXPECT_EQ(BoxTexts(), QStringList{c.message});
            EXPECT_NE(w->result(), QDialog::Accepted);
            EXPECT_TRUE(history->Entries.empty());
        } else {
            EXPECT_TRUE(BoxTexts().isEmpty());
            EXPECT_EQ(w->result(), QDialog::Accepted);
            const QString days = Row("AutoRemoveLogsDays");
            EXPECT_EQ(days, QString(c.storedDays) == "90" ? "<none>" : c.storedDays);
        }
    }
}

TEST_F(DatabaseSettingsTest, TimeFieldsReadTheirTwoParts)
{
    struct Case {
        const char* field;
        double underrun;
        double advert;
    };
    const Case cases[] = {
        {"00:30", 1800, 30}, {"99:99", 362340, 6039},   {"02:15", 7200 + 900, 135},
        {"__:__", 0, 0},     {"1_:3_", 3600 + 180, 63},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DatabaseSettings::UnderrunSeconds(c.field), c.underrun) << c.field;
        EXPECT_EQ(DatabaseSettings::AdvertBreakSeconds(c.field), c.advert) << c.field;
    }
}

TEST_F(DatabaseSettingsTest, AnUnderrunBeyondADayIsShownAsTheLastMinute)
{
    {
        const auto w = Open();
        w->mskUnderrunMinTime->setText("99:99");
        w->cmdOK->click();
    }
    EXPECT_EQ(Row("Report.UnderrunTime"), "362340");
    EXPECT_EQ(Open()->mskUnderrunMinTime->text(), "23:59");
}

TEST_F(DatabaseSettingsTest, SeparationsAreWholeHours)
{
    Db().ArtistSeparationTime = 200;
    Store("ArtistSeparationTime", "200");
    const auto w = Open();
    EXPECT_EQ(w->txtArtistMinSep->text(), "3");
    // Letters and points typed into a separation field are dropped.
    w->txtSongTitleMinSep->clear();
    QTest::keyClicks(w->txtSongTitleMinSep, "4a.5");
    EXPECT_EQ(w->txtSongTitleMinSep->text(), "45");
    w->cmdOK->click();
    EXPECT_EQ(Db().ArtistSeparationTime, 180);
    EXPECT_EQ(Row("ArtistSeparationTime"), "<none>");
    EXPECT_EQ(Db().SongSeparationTime, 45 * 60);
    EXPECT_EQ(Row("SongSeparationTime"), "2700");
}

TEST_F(DatabaseSettingsTest, AnAdvertLengthTheFieldCannotShowIsKeptUnlessEdited)
{
    Db().EstimatedAdvertDuration = 7200;
    {
        const auto w = Open();
        EXPECT_EQ(w->mskAdvertBreaksEstLength->text(), "99:59");
        w->cmdOK->click();
    }
    EXPECT_EQ(Db().EstimatedAdvertDuration, 7200.0f);
    EXPECT_EQ(Row("EstimatedAdvertDuration"), "7200");
    {
        // Up to 99 minutes the field shows the minutes in full.
        Db().EstimatedAdvertDuration = 3700;
        EXPECT_EQ(Open()->mskAdvertBreaksEstLength->text(), "61:40");
    }
    Db().EstimatedAdvertDuration = 7200;
    const auto w = Open();
    w->mskAdvertBreaksEstLength->setText("02:15");
    w->cmdOK->click();
    EXPECT_EQ(Db().EstimatedAdvertDuration, 135.0f);
    EXPECT_EQ(Row("EstimatedAdvertDuration"), "135");
}

TEST_F(DatabaseSettingsTest, TreeNodesToggleAndOkWritesThem)
{
    const auto w = Open();
    QTreeWidgetItem* clear = w->SettingNode("Items.ClearAfterNew");
    ASSERT_NE(clear, nullptr);
    // A group node does not toggle; a setting node does, by the space key too.
    w->ToggleNode(clear->parent());
    w->treeSettings->setCurrentItem(clear);
    QTest::keyClick(w->treeSettings, Qt::Key_Space);
    EXPECT_FALSE(frmDatabaseSettings::NodeTicked(clear));
    // A collapsed group opens again at once.
    clear->parent()->setExpanded(false);
    EXPECT_TRUE(clear->parent()->isExpanded());
    w->ToggleNode(w->SettingNode("Tools.DBCopyResetStyles"));
    w->cmdOK->click();
    EXPECT_EQ(Row("Items.ClearAfterNew"), "0");
    EXPECT_EQ(Db().ItemsClearAfterNew, 0);
    EXPECT_EQ(Row("Tools.DBCopyResetStyles"), "1");
    EXPECT_EQ(Db().ToolsDBCopyResetStyles, 1);

    const auto again = Open();
    EXPECT_FALSE(frmDatabaseSettings::NodeTicked(again->SettingNode("Items.ClearAfterNew")));
    again->ToggleNode(again->SettingNode("Items.ClearAfterNew"));
    again->cmdOK->click();
    EXPECT_EQ(Row("Items.ClearAfterNew"), "<none>");
}

TEST_F(DatabaseSettingsTest, APressTogglesOnlyOnTheNodesPicture)
{
    const auto w = Open();
    w->resize(700, 560);
    w->show();
    w->tbsOptions->setCurrentIndex(2);
    QApplication::processEvents();
    QTreeWidgetItem* node = w->SettingNode("DeckViewers.DisplayTypes");
    ASSERT_NE(node, nullptr);
    w->treeSettings->scrollToItem(node);
    QApplication::processEvents();
    const QRect row = w->treeSettings->visualItemRect(node);
    const int y = row.center().y();
    struct Case {
        int x;
        bool toggles;
    };
    const Case cases[] = {
        {row.left() - 3, false},  {row.left(), true},       {row.left() + 16, true},
        {row.left() + 17, false}, {row.right() - 5, false},
    };
    for (const Case& c : cases) {
        const bool before = frmDatabaseSettings::NodeTicked(node);
        QTest::mouseClick(w->treeSettings->viewport(), Qt::LeftButton, {}, QPoint(c.x, y));
        EXPECT_EQ(frmDatabaseSettings::NodeTicked(node), c.toggles ? !before : before) << c.x - row.left();
    }
    // A press on a group node's picture changes nothing.
    const QRect group = w->treeSettings->visualItemRect(node->parent());
    QTest::mouseClick(w->treeSettings->viewport(), Qt::LeftButton, {}, QPoint(group.left() + 4, group.center().y()));
    EXPECT_EQ(node->parent()->data(0, Qt::AccessibleDescriptionRole).toString(), "");
}

TEST_F(DatabaseSettingsTest, StoredValuesThatAreNoNumbersReadAsTheirNearestShownValue)
{
    struct Case {
        const char* key;
        const char* stored;
        std::function<QString(const frmDatabaseSettings&)> shown;
        const char* expected;
    };
    const Case cases[] = {
        {"Report.UnderrunTime", "lots", [](const frmDatabaseSettings& w) { return w.mskUnderrunMinTime->text(); },
         "00:00"},
        {"Report.UnderrunTime", "1e999", [](const frmDatabaseSettings& w) { return w.mskUnderrunMinTime->text(); },
         "00:00"},
        {"Report.UnderrunTime", "-50", [](const frmDatabaseSettings& w) { return w.mskUnderrunMinTime->text(); },
         "00:00"},
        {"Schedule.SendPlayout", "9", [](const frmDatabaseSettings& w) { return w.comboPlayoutSend->currentText(); },
         "automatically send the logs to the playout systems."},
        {"Schedule.SendPlayout", "x", [](const frmDatabaseSettings& w) { return w.comboPlayoutSend->currentText(); },
         "do not send the logs to the playout systems."},
        {"AutoRemoveLogsDays", "&HFFFFFFFFFF",
         [](const frmDatabaseSettings& w) { return w.txtAutoRemoveLogsDays->text(); }, "0"},
        {"Schedule.DisplayLog", "yes",
         [](const frmDatabaseSettings& w) { return QString::number(w.chkDisplaySchedule->isChecked()); }, "0"},
    };
    for (const Case& c : cases) {
        Store(c.key, c.stored);
        EXPECT_EQ(c.shown(*Open()), c.expected) << c.key << " " << c.stored;
    }
}

TEST_F(DatabaseSettingsTest, CharacteristicNamesNameTheirTabsAndAreStored)
{
    const auto w = Open();
    w->txtChar[3][0]->setText("Tempo");
    EXPECT_EQ(w->tbsSonavelSettings->tabText(2), "Tempo");
    w->txtChar[3][0]->clear();
    EXPECT_EQ(w->tbsSonavelSettings->tabText(2), "");
    w->txtChar[2][0]->setText("Mood");
    w->txtChar[2][5]->setText("Happy");
    w->chkUseSingleCharacteristics->setChecked(true);
    w->cmdOK->click();
    EXPECT_EQ(Row("Characteristics.2.Description"), "Mood");
    EXPECT_EQ(Row("Characteristics.2.Type.5"), "Happy");
    EXPECT_EQ(CharacteristicNames()[2][5], "Happy");
    EXPECT_EQ(Row("UseSingleCharacteristics"), "1");
}

TEST_F(DatabaseSettingsTest, FieldsSelectTheirTextOnTakingTheFocus)
{
    const auto w = Open();
    for (QLineEdit* field : {w->txtAutoRemoveLogsDays, w->mskAdvertBreaksEstLength, w->txtChar[4][6]}) {
        field->setText(field->text().isEmpty() ? QStringLiteral("Loud") : field->text());
        field->deselect();
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(field, &focus);
        QApplication::processEvents();
        EXPECT_EQ(field->selectedText(), field->text()) << field->objectName().toStdString();
    }
}

TEST_F(DatabaseSettingsTest, UntickingAutoRemoveGreysItsFields)
{
    const auto w = Open();
    w->chkAutoRemoveLogs->setChecked(false);
    EXPECT_FALSE(w->txtAutoRemoveLogsDays->isEnabled());
    EXPECT_FALSE(w->chkAutoRemoveLogsPrompt->isEnabled());
    EXPECT_EQ(w->txtAutoRemoveLogsDays->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Active, QPalette::Button));
    w->chkAutoRemoveLogs->setChecked(true);
    EXPECT_TRUE(w->txtAutoRemoveLogsDays->isEnabled());
    EXPECT_EQ(w->txtAutoRemoveLogsDays->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Active, QPalette::Base));
}

TEST_F(DatabaseSettingsTest, OkIsRefusedWithoutTheRightOrDuringARun)
{
    const QMap<QString, QString> before = Rows();
    {
        directory.CurrentUser()->ProgramRights.CanAdminister = false;
        const auto w = Open();
        w->cmdOK->click();
        EXPECT_EQ(BoxTexts(), QStringList{"You do not have the correct Access Rights to change the Database Settings"});
        EXPECT_NE(w->result(), QDialog::Accepted);
    }
    directory.CurrentUser()->ProgramRights.CanAdminister = true;
    {
        SchedulingRunScope run;
        answerer.Forget();
        const auto w = Open();
        w->cmdOK->click();
        EXPECT_EQ(BoxTexts(), QStringList{CurrentActionWaitText()});
        EXPECT_NE(w->result(), QDialog::Accepted);
    }
    EXPECT_EQ(Rows(), before);
    EXPECT_TRUE(history->Entries.empty());
}

TEST_F(DatabaseSettingsTest, TheBackupsPageComesFromItsMaker)
{
    {
        const auto w = Open();
        w->SelectTab(frmDatabaseSettings::kBackupsPage);
        EXPECT_EQ(w->tbsOptions->currentIndex(), 4);
        EXPECT_EQ(w->tbsOptions->tabText(4), "Backups");
    }
    struct Page : QWidget, iDatabaseSettingsPage {
        using QWidget::QWidget;
        int shown = 0;
        void PageShown() override { ++shown; }
    };
    Page* made = nullptr;
    BackupsPageMaker() = [&made](frmDatabaseSettings&, QWidget* parent) { return made = new Page(parent); };
    const auto w = Open();
    BackupsPageMaker() = nullptr;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(w->backupsPage, made);
    EXPECT_EQ(made->shown, 0);
    w->SelectTab(frmDatabaseSettings::kBackupsPage);
    EXPECT_GE(made->shown, 1);
}

} // namespace
