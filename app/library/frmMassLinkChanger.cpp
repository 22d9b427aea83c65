/*
 * Supplies the rows that are particular to links in a window that changes many items at once. Each
 * row pairs a tick box, which says whether the field is to be changed, with the control holding
 * the new value. The overrides build these rows, name the pairs, fill the lists from the database
 * and reset everything, and KindFields finally carries the ticked rows into a MassChangeFields.
 * The song list holds types or categories depending on one database setting, which LoadLists and
 * ClearKindFields both read and must read alike.
 */
#include "app/library/frmMassLinkChanger.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardValues.h"
#include "app/library/CardWindow.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <functional>

using namespace CardWindow;

frmMassLinkChanger::frmMassLinkChanger(clsSVDatabase* database, QWidget* parent)
    : MassChangerWindow(MassChangerKind::Of(MassChangeKind::Links), database, parent)
{
    // Called here and not left to the base constructor, because virtual calls made while the base
    // is being constructed would not reach this class's overrides.
    Load();
    picLinkDetails = DetailsPage();
    chkType = TypeBox();
}

// ---- Building -------------------------------------------------------------------------------------

void frmMassLinkChanger::BuildTitleRows(QWidget* p, QGridLayout* grid, int& row)
{
    // The tick box and its field share a grid row: the first addWidget uses row and the second
    // moves it on. Three rows are added, so a caller that comes in with row 0 goes on at row 3.
    chkLinkTitle = Box(QStringLiteral("Title"), "chkLinkTitle", p);
    txtLinkTitle = LineEdit("txtLinkTitle", p, 50);
    grid->addWidget(chkLinkTitle, row, 0);
    grid->addWidget(txtLinkTitle, row++, 1, 1, 5);
    chkOther = Box(QStringLiteral("Other"), "chkOther", p);
    txtOtherInformation = Memo("txtOtherInformation", p, 2);
    grid->addWidget(chkOther, row, 0, Qt::AlignTop);
    grid->addWidget(txtOtherInformation, row++, 1, 1, 5);
    // Two boxes are needed here: the first says whether the sweeper mark is changed at all, the
    // second which value it gets.
    chkChangeSweeper = Box(QStringLiteral("Sweeper"), "chkChangeSweeper", p);
    chkSweeper = Box(QStringLiteral("This link is a Sweeper (a 'Dry Voice')"), "chkSweeper", p);
    grid->addWidget(chkChangeSweeper, row, 0);
    grid->addWidget(chkSweeper, row++, 1, 1, 5);
}

int frmMassLinkChanger::BuildMoreTop(QWidget* page, QGridLayout* grid)
{
    // The ### stands in the text until ClearKindFields puts "Type" or "Category" in its place.
    chkSongFollow =
        Box(QStringLiteral("If any below are ticked, then this Link can only be scheduled before Songs with the "
                           "'ticked' ###:"),
            "chkSongFollow", page);
    fraSongFollow = Named(new QGroupBox(page), "fraSongFollow");
    auto* follow = new QVBoxLayout(fraSongFollow);
    listSongFollow = Named(new QListWidget(fraSongFollow), "listSongFollow");
    listSongFollow->setMinimumHeight(120);
    follow->addWidget(listSongFollow);
    grid->addWidget(chkSongFollow, 0, 0, 1, 2);
    grid->addWidget(fraSongFollow, 1, 0, 1, 2);
    // Rows 0 and 1 are taken, so row 2 is the first free one.
    return 2;
}

std::vector<std::pair<QCheckBox*, std::vector<QWidget*>>> frmMassLinkChanger::KindRows() const
{
    // The follow row names both the frame and the list in it, the same two that ClearKindFields
    // disables.
    return {
        {chkLinkTitle, {txtLinkTitle}},
        {chkOther, {txtOtherInformation}},
        {chkChangeSweeper, {chkSweeper}},
        {chkSongFollow, {fraSongFollow, listSongFollow}},
    };
}

std::vector<MassChangeCart::TextField> frmMassLinkChanger::CartFields() const
{
    using F = MassChangeCart::Field;
    return {MassChangeCart::LineField(F::Title, txtLinkTitle),
            MassChangeCart::MemoField(F::OtherInformation, txtOtherInformation)};
}

// ---- Wiring ---------------------------------------------------------------------------------------

void frmMassLinkChanger::ConnectKind()
{
    AddSelectOnFocus(txtLinkTitle, txtLinkTitle);
    AddMemoSelectOnFocus(txtOtherInformation);
}

void frmMassLinkChanger::LoadLists()
{
    // A failure of the database is reported once; the lists keep what could be read.
    bool reported = false;
    // Each read gets its own guard, so a failure of the first does not stop the second. Only a
    // VbError is caught; another exception leaves LoadLists. Err is cleared afterwards so that no
    // later code finds a handled error there.
    const auto guarded = [&reported](const std::function<void()>& read) {
        try {
            read();
        } catch (const vbrt::VbError& e) {
            if (!reported)
                GeneralFunctions::ReportError(QStringLiteral("loading the Mass Link Changer"), e.number(), false);
            reported = true;
            vbrt::Err().Clear();
        }
    };
    // These entries with number 0 go in before the others, so that index 0, chosen further down,
    // means no choice. The categories get no such entry.
    comboMedia->addItem(QStringLiteral("<Not Used>"), 0);
    ComboType->addItem(QStringLiteral("<No Specific Type>"), 0);
    comboGender->addItem(QStringLiteral(" "), 0);
    guarded([this] { db().ReadCatsTypesStyles(); });
    guarded([this] {
        jet::RecordsetPtr media = db().SVDatabase->OpenSnapshot(
            QStringLiteral("SELECT ItemNumber, Description FROM Media ORDER BY ItemNumber"));
        // Entries are added as the records are read, so those before a failure stay in the list.
        for (; !media->IsEOF(); media->MoveNext())
            comboMedia->addItem(CardValues::TextOf(media->Value(1), QString()),
                                CardValues::WholeOr(media->Value(0), 0));
        media->Close();
    });
    comboMedia->setCurrentIndex(0);
    // Decides for all 32 numbers whether the list offers song types or song categories. Unnamed
    // ones are skipped but n goes along with each entry: with only 1 and 3 named, the second row
    // stands for 3.
    const bool followTypes = db().LinksUseFollowSongType != 0;
    for (int16_t n = 1; n <= 32; ++n) {
        AddNamed(comboCategory, db().LinkCategory(n).Description, n);
        AddNamed(ComboType, db().LinkType(n).Description, n);
        AddNamed(comboGender, db().GenderInfo(n).Description, n);
        const QString follow = followTypes ? db().SongType(n).Description : db().SongCategory(n).Description;
        if (!follow.isEmpty())
            AddTickEntry(listSongFollow, follow, n);
    }
    comboGender->setCurrentIndex(0);
    // With no named category there is no index 0 to choose, so -1 leaves the box without a
    // selection.
    comboCategory->setCurrentIndex(comboCategory->count() > 0 ? 0 : -1);
    ui::SetMousePointer(ui::vbDefault);
}

// ---- Reset and the change -----------------------------------------------------------------------------

void frmMassLinkChanger::ClearKindFields()
{
    chkLinkTitle->setChecked(false);
    SetFieldEnabled(txtLinkTitle, false, QString());
    chkChangeSweeper->setChecked(false);
    chkSweeper->setChecked(false);
    SetFieldEnabled(chkSweeper, false);
    chkOther->setChecked(false);
    SetFieldEnabled(txtOtherInformation, false, QString());
    const QString word = db().LinksUseFollowSongType != 0 ? QStringLiteral("Type") : QStringLiteral("Category");
    // Only the first call finds the ###, turning "'ticked' ###:" into "'ticked' Type:" or
    // "'ticked' Category:"; later resets leave the text as it is.
    chkSongFollow->setText(chkSongFollow->text().replace(QStringLiteral("###"), word));
    chkSongFollow->setChecked(false);
    SetFieldEnabled(fraSongFollow, false);
    SetFieldEnabled(listSongFollow, false);
}

void frmMassLinkChanger::KindFields(MassChangeFields& f) const
{
    TakeTickedTexts({{chkLinkTitle, txtLinkTitle, &f.Title}, {chkOther, txtOtherInformation, &f.OtherInformation}});
    // Without the tick IsSweeper is left as it came, which is not the same as false: ticking this
    // box and leaving chkSweeper clear asks for the mark to be taken off.
    if (chkChangeSweeper->isChecked())
        f.IsSweeper = chkSweeper->checkState() != Qt::Unchecked;
    if (chkSongFollow->isChecked())
        f.FollowSongTypes = TickedNumbers(listSongFollow);
}
