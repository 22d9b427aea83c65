#include "app/clocks/frmListShowRules.h"

namespace {

RuleSetListWindow::Kind showKind()
{
    RuleSetListWindow::Kind kind;
    kind.Station = false;
    kind.WindowName = QStringLiteral("frmListShowRules");
    kind.Table = QStringLiteral("ShowRules");
    kind.SettingsKey = QStringLiteral("Schedule.DefaultShowRules");
    kind.Editor = QStringLiteral("frmShowRules");
    kind.Note = QStringLiteral("The Show Rules that has a check mark next to it is the default");
    kind.CopyToolTip = QStringLiteral("Copy the Selected Show Rules");
    kind.DeleteQuestionStart = QStringLiteral("Are you sure you want to delete the ");
    kind.DeleteQuestionEnd = QStringLiteral(" Rules from the database?");
    kind.DeleteStep = QStringLiteral("deleting the Rules from the database");
    kind.DeleteEachStep = QStringLiteral("deleting the Show Rules ");
    kind.DefaultRefused = QStringLiteral("You cannot delete the Default Show Rules Set\n\nSet a different Show Rules "
                                         "Set as the default before trying to delete this Set");
    kind.UntickDefault = QStringLiteral("You must choose a new Default Rules instead of this one");
    kind.TickAnother = QStringLiteral("Are you sure you want to set this as the Default Rules?");
    kind.DesignHeightTwips = 5085;
    return kind;
}

RecordListWindow::Texts showTexts()
{
    RecordListWindow::Texts texts;
    texts.Caption = QStringLiteral("List all Show Rules");
    texts.Selected = QStringLiteral(" Rule Set(s) selected.");
    texts.NoneSelected = QStringLiteral("No Rule Sets selected");
    texts.DeleteAllQuestion =
        QStringLiteral("Are you sure you want to delete the selected Rule Sets from the Database?");
    texts.Deleting = QStringLiteral("Deleting Show Rules...");
    texts.DeletingEach = QStringLiteral("Deleting Items...");
    texts.Deleted = QStringLiteral(" Show Rules Set(s) were deleted");
    texts.CopyTitle = QStringLiteral("Copy Show Rules Set");
    texts.CopyPrompt = QStringLiteral("What do you want to call the new Show Rules Set?");
    texts.CopyMaxLength = RuleSetListWindow::kReferenceLength;
    texts.CopyNoName = QStringLiteral("You must enter a name for the new Show Rules Set!");
    texts.CopyOntoItself = QStringLiteral("You cannot copy a Show Rules Set on top of itself!");
    texts.PrintTitle = QStringLiteral("Show Rules List");
    texts.Printed = QStringLiteral("Your Rules List has been printed on ");
    texts.PrintProblem = QStringLiteral("There was a problem printing your Show Rules List on ");
    return texts;
}

} // namespace

frmListShowRules::frmListShowRules(QWidget* parent) : RuleSetListWindow(showKind(), showTexts(), parent)
{
}

frmListShowRules::~frmListShowRules() = default;
