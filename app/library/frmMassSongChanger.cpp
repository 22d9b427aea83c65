/*
 * Supplies the rows that are particular to songs in a window that changes many items at once, each
 * a tick box with the control holding the new value. The title and artist boxes draw on two list
 * models that are filled when a drop-down is first opened, the three artist boxes sharing one.
 * Their text changes run TitleChanged and ArtistChanged, which carry the new text on to the music
 * title and the performer and remember the texts for the next comparison. KindFields turns the
 * ticked rows into a MassChangeFields, including the styles and the separation override, whose
 * controls are inherited.
 */
#include "app/library/frmMassSongChanger.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardWindow.h"
#include "app/library/MassChangeAids.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>

using namespace CardWindow;

frmMassSongChanger::frmMassSongChanger(clsSVDatabase* database, QWidget* parent)
    : MassChangerWindow(MassChangerKind::Of(MassChangeKind::Songs), database, parent)
{
    // The models must exist before Load(), since BuildTitleRows attaches them to the boxes. The
    // window is their parent and deletes them.
    m_titles = new QStringListModel(this);
    m_artists = new QStringListModel(this);
    // Called here because virtual calls made during the base constructor would not reach this
    // class's overrides.
    Load();
    picSongDetails = DetailsPage();
    chkSongType = TypeBox();
}

// ---- Building -------------------------------------------------------------------------------------

void frmMassSongChanger::BuildTitleRows(QWidget* p, QGridLayout* grid, int& row)
{
    chkSongTitle = Box(QStringLiteral("Title"), "chkSongTitle", p);
    comboSongTitle = Named(new MassChangeNameBox(p), "comboSongTitle");
    comboSongTitle->setModel(m_titles);
    comboSongTitle->setMinimumContentsLength(30);
    grid->addWidget(chkSongTitle, row, 0);
    grid->addWidget(comboSongTitle, row++, 1, 1, 5);
    // The arrays count from 0 and the names from 1: a = 0 gives chkArtist1, comboArtist1 and the
    // caption "Artist 1". As all three boxes show m_artists, one fill serves them all.
    for (int a = 0; a < 3; ++a) {
        // Kept in variables because constData() points into them and must stay valid through the
        // calls below.
        const QByteArray boxName = "chkArtist" + QByteArray::number(a + 1);
        const QByteArray listName = "comboArtist" + QByteArray::number(a + 1);
        chkArtist[a] = Box(QStringLiteral("Artist %1").arg(a + 1), boxName.constData(), p);
        comboArtist[a] = Named(new MassChangeNameBox(p), listName.constData());
        comboArtist[a]->setModel(m_artists);
        comboArtist[a]->setMinimumContentsLength(30);
        grid->addWidget(chkArtist[a], row, 0);
        grid->addWidget(comboArtist[a], row++, 1, 1, 5);
    }
    chkOtherArtists = Box(QStringLiteral("Others"), "chkOtherArtists", p);
    txtOtherArtists = Memo("txtOtherArtists", p, 2);
    cmdMoreArtists = Button(QStringLiteral("More"), "cmdMoreArtists", p);
    AddMemoRow(grid, row, chkOtherArtists, txtOtherArtists, cmdMoreArtists);
}

void frmMassSongChanger::BuildRowsAfterLocations(QWidget* p, QGridLayout* grid, int& row)
{
    chkYear = Box(QStringLiteral("Year"), "chkYear", p);
    txtYear = LineEdit("txtYear", p, 4);
    DigitsWide(txtYear, 5);
    chkBPM = Box(QStringLiteral("BPM"), "chkBPM", p);
    txtBPM = LineEdit("txtBPM", p, 3);
    DigitsWide(txtBPM, 4);
    // Year and BPM stand side by side in one grid row, so row moves on only in the last call. The
    // stretch takes up the spare width and keeps the BPM box at the left of its three columns.
    auto* bpmRow = new QHBoxLayout();
    bpmRow->addWidget(txtBPM);
    bpmRow->addStretch(1);
    grid->addWidget(chkYear, row, 0);
    grid->addWidget(txtYear, row, 1, Qt::AlignLeft);
    grid->addWidget(chkBPM, row, 2);
    grid->addLayout(bpmRow, row++, 3, 1, 3);
}

std::vector<std::pair<QCheckBox*, std::vector<QWidget*>>> frmMassSongChanger::KindRows() const
{
    // The More button is listed with the other artists' box because it edits that box's text, so
    // both belong to the one tick.
    return {
        {chkSongTitle, {comboSongTitle}},
        {chkArtist[0], {comboArtist[0]}},
        {chkArtist[1], {comboArtist[1]}},
        {chkArtist[2], {comboArtist[2]}},
        {chkOtherArtists, {txtOtherArtists, cmdMoreArtists}},
        {chkYear, {txtYear}},
        {chkBPM, {txtBPM}},
    };
}

std::vector<MassChangeCart::TextField> frmMassSongChanger::CartFields() const
{
    using F = MassChangeCart::Field;
    // The two functions run after this call has ended, so they hold the box pointer by value and
    // read or write whatever the box contains at that time.
    const auto name = [](F role, QComboBox* box) {
        return MassChangeCart::TextField{role, [box] { return box->currentText(); },
                                         [box](const QString& t) { box->setEditText(t); }};
    };
    return {name(F::Title, comboSongTitle), name(F::Artist1, comboArtist[0]), name(F::Artist2, comboArtist[1]),
            name(F::Artist3, comboArtist[2]), MassChangeCart::LineField(F::Year, txtYear)};
}

// ---- Wiring ---------------------------------------------------------------------------------------

void frmMassSongChanger::ConnectKind()
{
    // This signal comes for typing, for picking an entry and for setEditText alike, so a title
    // written through the setter in CartFields runs TitleChanged too. The same holds for the
    // artists below.
    connect(comboSongTitle, &QComboBox::editTextChanged, this, [this] { TitleChanged(); });
    comboSongTitle->BeforePopup = [this] { FillTitles(); };
    for (int a = 0; a < 3; ++a) {
        // The index is captured by value, as the loop variable is gone by the time the signal
        // arrives.
        connect(comboArtist[a], &QComboBox::editTextChanged, this, [this, a] { ArtistChanged(a); });
        comboArtist[a]->BeforePopup = [this] { FillArtists(); };
    }
    connect(cmdMoreArtists, &QPushButton::clicked, this,
            [this] { MoreText(this, txtOtherArtists, QStringLiteral("More Artists..")); });
    for (QLineEdit* box : {txtYear, txtBPM})
        connect(box, &QLineEdit::textChanged, this, [this] { Beenedited(true); });
    connect(txtOtherArtists, &QPlainTextEdit::textChanged, this, [this] { Beenedited(true); });

    AddNumberBoxes({txtYear, txtBPM});
    AddSelectOnFocus(txtYear, txtYear);
    AddSelectOnFocus(txtBPM, txtBPM);
    // Both the combo box and the line edit inside it are registered, so the text is selected
    // whichever of them receives the focus.
    for (MassChangeNameBox* box : {comboSongTitle, comboArtist[0], comboArtist[1], comboArtist[2]}) {
        AddSelectOnFocus(box, box->lineEdit());
        AddSelectOnFocus(box->lineEdit(), box->lineEdit());
    }
    AddMemoSelectOnFocus(txtOtherArtists);
}

void frmMassSongChanger::LoadLists()
{
    // One try covers the whole load: the first failure skips everything after it, including the
    // choice of the current entries, and leaves the lists with what they had got so far.
    try {
        // Comes first because the names used below are taken from the database object.
        db().ReadCatsTypesStyles();
        comboMedia->addItem(QStringLiteral("<Not Used>"), 0);
        ComboType->addItem(QStringLiteral("<No Specific Type>"), 0);
        comboGender->addItem(QStringLiteral(" "), 0);
        for (int16_t n = 1; n <= 32; ++n) {
            AddNamed(comboMedia, db().MediaInfo(n).Description, n);
            AddNamed(comboCategory, db().SongCategory(n).Description, n);
            AddNamed(ComboType, db().SongType(n).Description, n);
            AddNamed(comboGender, db().GenderInfo(n).Description, n);
        }
        // Styles run to 64, not 32. Unnamed ones are skipped while n goes along with each entry,
        // so with only 1 and 4 named the second row stands for 4, in both lists.
        for (int16_t n = 1; n <= 64; ++n) {
            const QString style = db().StyleName(n);
            if (style.isEmpty())
                continue;
            for (QListWidget* list : {listAddStyles, listRemoveStyles})
                AddTickEntry(list, style, n);
        }
        // NoUpdate makes the first row current, a starting point for the keyboard, without
        // selecting it.
        for (QListWidget* list : {listAddStyles, listRemoveStyles})
            if (list->count() > 0)
                list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        comboMedia->setCurrentIndex(0);
        comboGender->setCurrentIndex(0);
        comboCategory->setCurrentIndex(comboCategory->count() > 0 ? 0 : -1);
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("loading the Mass Song Changer"), e.number(), false);
        vbrt::Err().Clear();
    }
    // Outside the try, so the pointer is put back after a failed load as well.
    ui::SetMousePointer(ui::vbDefault);
}

// ---- Reset and the change -----------------------------------------------------------------------------

void frmMassSongChanger::ClearKindFields()
{
    // Emptying a name box that held text runs TitleChanged or ArtistChanged, and these call
    // Beenedited(true). A caller that wants the window to count as unedited after a reset has to
    // say so afterwards.
    ClearTicked({{chkOtherArtists, txtOtherArtists},
                 {chkSongTitle, comboSongTitle},
                 {chkYear, txtYear},
                 {chkBPM, txtBPM},
                 {chkArtist[0], comboArtist[0]},
                 {chkArtist[1], comboArtist[1]},
                 {chkArtist[2], comboArtist[2]}});
    // Emptying the artists rebuilt the performer from those not yet emptied.
    txtPerformer->setText(QString());
}

void frmMassSongChanger::KindFields(MassChangeFields& f) const
{
    TakeTickedTexts({{chkSongTitle, comboSongTitle, &f.Title},
                     {chkArtist[0], comboArtist[0], &f.Artists[0]},
                     {chkArtist[1], comboArtist[1], &f.Artists[1]},
                     {chkArtist[2], comboArtist[2], &f.Artists[2]},
                     {chkOtherArtists, txtOtherArtists, &f.OtherArtists},
                     {chkYear, txtYear, &f.Year},
                     {chkBPM, txtBPM, &f.BPM}});
    // Adding and removing have separate ticks, so one change can do both. A list whose box is not
    // ticked leaves its field as it came.
    if (chkAddStyles->isChecked())
        f.AddStyles = TickedNumbers(listAddStyles);
    if (chkRemoveStyles->isChecked())
        f.RemoveStyles = TickedNumbers(listRemoveStyles);
    // The tick says that the override is changed, the enable box to what: ticked with the enable
    // box clear passes false, which switches the override off. The text is handed on as typed,
    // without a check here.
    if (chkSeparationOverride->isChecked())
        f.SeparationOverride =
            MassChangeSeparation{chkEnableSeparationOverride->isChecked(), txtSeparationOverride->text()};
}

// ---- The aids -------------------------------------------------------------------------------------

void frmMassSongChanger::FillTitles()
{
    // Run before each opening of the drop-down; the helper does the reading on the first one, so
    // the window opens without waiting for all the titles.
    MassChangeAids::FillOnFirstDropDown(db(), QStringLiteral("SongTitles"), QStringLiteral("ItemTitle"), *m_titles,
                                        QStringLiteral("listing the Song Titles"));
}

void frmMassSongChanger::FillArtists()
{
    // Opening any one of the three artist boxes fills the shared model for the other two.
    MassChangeAids::FillOnFirstDropDown(db(), QStringLiteral("Artists"), QStringLiteral("ArtistName"), *m_artists,
                                        QStringLiteral("listing the Artists"));
}

void frmMassSongChanger::TitleChanged()
{
    // The helper is given the music title now in its box, the one noted at the last change and the
    // new title. If it returns nothing, the music title stays as it is.
    if (const auto music = MassChangeAids::FollowedMusicTitle(txtMusicTitle->text(), m_previousMusicTitle,
                                                              comboSongTitle->currentText()))
        txtMusicTitle->setText(*music);
    // Read back from the box, so it notes what really stands there, whether that was just set
    // above or typed by hand.
    m_previousMusicTitle = txtMusicTitle->text();
    // This also happens when the cart's own setter writes the title, so a flag raised before that
    // write is lowered again here.
    CartRow()->SetDescriptionsFlag(false);
    Beenedited(true);
}

void frmMassSongChanger::ArtistChanged(int n)
{
    Beenedited(true);
    // All three names are read because the performer is made up from them together, though only
    // box n has changed.
    const std::array<QString, 3> artists{comboArtist[0]->currentText(), comboArtist[1]->currentText(),
                                         comboArtist[2]->currentText()};
    if (const auto performer = MassChangeAids::FollowedPerformer(txtPerformer->text(), artists, m_previousArtists, n))
        txtPerformer->setText(*performer);
    // Stored only after the performer is worked out, which needs the old name. When artist 2 goes
    // from "Ann" to "Anna", n is 1 and the helper sees "Anna" in artists[1] but still "Ann" in
    // m_previousArtists[1]; storing earlier would hide the change from it.
    m_previousArtists[size_t(n)] = artists[size_t(n)];
}
