#include "app/clocks/frmListStationRules.h"

namespace {

RuleSetListWindow::Kind stationKind()
{
    RuleSetListWindow::Kind kind;
    kind.Station = true;
    kind.WindowName = QStringLiteral("frmListStationRules");
    kind.Table = QStringLiteral("StationRules");
    kind.SettingsKey = QStringLiteral("Schedule.DefaultStationRules");
    kind.Editor = QStringLiteral("frmStationRules");
    kind.Note = QStringLiteral("The Station Rules Set that has a check mark next to it is the default");
    kind.CopyToolTip = QStringLiteral("Copy the Station Rules Set");
    kind.DeleteQuestionStart = QStringLiteral("Are you sure you want to delete the ");
    kind.DeleteQuestionEnd = QStringLiteral(" Station Rules set from the database?");
    kind.DeleteStep = QStringLiteral("deleting the Rule Set from the database");
    kind.DeleteEachStep = QStringLiteral("deleting the Station Rules Set ");
    kind.DefaultRefused = QStringLiteral("You cannot delete the Default Station Rules Set\n\nSet a different Station "
                                         "Rules Set as the default before trying to delete this set");
    kind.UntickDefault = QStringLiteral("You must choose a new Default Station Rules Set instead of this one");
    kind.TickAnother = QStringLiteral("Are you sure you want to set this as the Default Station Rules Set?");
    kind.DesignHeightTwips = 5985;
    return kind;
}

RecordListWindow::Texts stationTexts()
{
    RecordListWindow::Texts texts;
    texts.Caption = QStringLiteral("List all Station Rules");
    texts.Selected = QStringLiteral(" Rule Set(s) selected.");
    texts.NoneSelected = QStringLiteral("No Rule Sets selected");
    texts.DeleteAllQuestion =
        QStringLiteral("Are you sure you want to delete the selected Rule Sets from the Database?");
    texts.Deleting = QStringLiteral("Deleting Station Rules...");
    texts.Deleted = QStringLiteral(" Station Rules Set(s) were deleted");
    texts.CopyTitle = QStringLiteral("Copy Station Rules Set");
    texts.CopyPrompt = QStringLiteral("What do you want to call the new Station Rules Set?");
    texts.CopyMaxLength = RuleSetListWindow::kReferenceLength;
    texts.CopyNoName = QStringLiteral("You must enter a name for the new Station Rules Set!");
    texts.CopyOntoItself = QStringLiteral("You cannot copy a Station Rules Set on top of itself!");
    texts.PrintTitle = QStringLiteral("Station Rules Sets");
    texts.Printed = QStringLiteral("Your Station Rules List has been printed on ");
    texts.PrintProblem = QStringLiteral("There was a problem printing your Station Rules List on ");
    return texts;
}

} // namespace

frmListStationRules::frmListStationRules(QWidget* parent) : RuleSetListWindow(stationKind(), stationTexts(), parent)
{
}

frmListStationRules::~frmListStationRules() = default;
