#pragma once
// The item cards' window pieces that the song card and the link card share: making their
// controls, the date picker with its tick, filling and choosing in their lists, the window's keys,
// the cart row and characteristic rows as the playout flags and settings arrange them, the
// columns both cards show alike (characteristics, hours, dates, ending type, stamps), and the
// commands both run alike (Find by media or reference, Prev and Next, the hour patterns, Add
// collection, More, the item editor's notice).

#include "app/library/CardCart.h"
#include "app/library/CardControls.h"
#include "app/library/CardFields.h"
#include "app/library/CardPickLists.h"
#include "app/library/CardValues.h"
#include "classes/clsHardDiskItem.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CardCart;
class CardHourGrid;
class CardResultsList;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QTabWidget;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class iAudioCallback;
class clsSVDatabase;
namespace rtf {
class RichTextBox;
}

// A date picker with its tick: unticked, it holds no value but still shows a date.
class CardDatePicker : public QWidget {
    Q_OBJECT
public:
    explicit CardDatePicker(const QString& caption, QWidget* parent = nullptr);
    QCheckBox* Tick = nullptr;
    QDateEdit* Date = nullptr;
    // The value when ticked, else a null date.
    QDate Value() const;
    // A null date unticks it and keeps the shown date.
    void SetValue(const QDate& value);
    void SetShownDate(const QDate& date);
signals:
    void Changed();
};

namespace CardWindow {

// ---- Controls ---------------------------------------------------------------------------------------
template <typename T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
QLabel* Label(const QString& text, const char* name, QWidget* parent);
QPushButton* Button(const QString& text, const char* name, QWidget* parent);
QToolButton* PictureButton(const char* picture, const QString& tip, const char* name, QWidget* parent);
QLineEdit* LineEdit(const char* name, QWidget* parent, int maxLength = 0);
// A time box "hh:mm:ss.hh" showing "00:00:00.00".
QLineEdit* TimeBox(const char* name, QWidget* parent);
QPlainTextEdit* Memo(const char* name, QWidget* parent, int lines);
// A notes box at least four lines high that takes the room its page has over.
rtf::RichTextBox* NotesBox(const char* name, QWidget* parent);
// The copyright page's notice "lblCopyrightNotice": the text wrapped in a framed panel.
QLabel* CopyrightNotice(const QString& text, QWidget* page);
// The grid of a card's page, six pixels between its cells.
QGridLayout* PageGrid(QWidget* page);
// A row of a caption and its box, the box taking the rest of the width.
QHBoxLayout* CaptionedRow(QLabel* caption, QWidget* box);
// A row of the widgets at their own widths, the rest of the width left empty.
QHBoxLayout* LeftRow(std::initializer_list<QWidget*> widgets);
// A memo's row of a details grid: its caption (or change box) in column 0, the memo over columns 1
// to 4 and its More button in column 5; the row moves on.
void AddMemoRow(QGridLayout* grid, int& row, QWidget* caption, QWidget* memo, QWidget* more);
// A card's page of that object name (a tab to be) and its grid.
struct CardPage {
    QWidget* Page;
    QGridLayout* Grid;
};
CardPage NewPage(const char* name);
// A page's grid stretching that column and row; the page.
QWidget* StretchPage(QGridLayout* grid, int column, int row);
// A line edit sized for a number of characters.
void DigitsWide(QLineEdit* box, int characters);
// A box enabled or disabled, its background the window's or the button face's.
void SetBoxEnabled(QWidget* box, bool enabled);
// A panel with the button face's colour.
void ButtonFace(QWidget* panel);

// The category rows' controls in the grid: label, list, label, list and button, label, list, label, list.
void placeCategoryRows(QGridLayout* grid, const std::array<QWidget*, 9>& controls);

// The pages' blocks both cards build alike.
struct TimeBoxes {
    std::array<QLabel*, 4> Labels{};   // "Total Length:", "Intro Start:", "Intro End:", "Extro:"
    std::array<QLineEdit*, 4> Boxes{}; // mskLength, mskIntroStart, mskIntroEnd, mskExtro
    QLabel* EndTypeLabel = nullptr;    // "Ending Type:"
    QPushButton* Ending = nullptr;     // "Ending"
    QComboBox* EndType = nullptr;
};
// The four time boxes in two rows from the row, then the ending type's row; the next free row.
int BuildTimeBoxes(QWidget* page, QGridLayout* grid, int row, TimeBoxes& boxes);
// The card's characteristics frame: a start and an end list for each of the five, the start and
// end captions and buttons above them.
QGroupBox* BuildCardCharacteristics(CardControls& card, QWidget* page);
struct HourBlock {
    QLabel* Caption = nullptr;
    CardHourGrid* Grid = nullptr;
    QPushButton* Load = nullptr;
    QPushButton* Save = nullptr;
};
// "&Hour Restrictions:" with the Load and Save buttons over the week grid.
QVBoxLayout* BuildHourBlock(QWidget* page, HourBlock& block);

// ---- Lists and texts --------------------------------------------------------------------------------
void Fill(QComboBox* box, const std::vector<CardValues::ListEntry>& entries);
// Chooses the entry carrying the value; no entry carries it: the choice stays.
void SelectItemData(QComboBox* box, int32_t value);
// The ItemData of the chosen entry (0 for none), or none for NoChoice.
int32_t ItemData(const QComboBox* box);
int32_t ChosenOr(const QComboBox* box, int32_t none);
// A box takes a text only when it differs, so that an unchanged box stays unedited.
void SetText(QLineEdit* box, const QString& text);
void SetText(QPlainTextEdit* box, const QString& text);
void SetText(QComboBox* box, const QString& text);

// ---- Keys -------------------------------------------------------------------------------------------
enum class Key { None, Handled, Delete, Find, New, OK, Cancel };
// A key press of the card: the cart players' keys first (Handled), then Alt+D, Alt+I, Alt+C,
// Ctrl+Enter and Ctrl+F4.
Key CardKey(const QKeyEvent* event);
// Whether a shortcut-override event is the card's own key (it comes before the controls').
bool IsCardShortcut(const QKeyEvent* event);

// ---- Arrangement ------------------------------------------------------------------------------------
// The card's cart row as State().PrimaryAudioFlags allow (the buttons disabled until a reference
// shows an item).
void ArrangeCartRow(const CardControls& card);
// Which cart controls a link item shows (browse, play, edit, re-read, the reference label).
void ShowCartRow(const CardControls& card, bool shown);
// Named characteristics shown with their lists; single characteristics show one double list.
void ArrangeCharacteristics(const CardControls& card, const CardValues::CharacteristicLists& lists, bool single);

// ---- The columns both cards show alike ---------------------------------------------------------------
// The characteristics, hours, dates, ending type and stamps of the values in the card's controls,
// and read back.
void ShowShared(const CardControls& card, const CardValues::SharedColumns& values,
                const CardValues::CharacteristicLists& lists, bool single);
void ReadShared(const CardControls& card, CardValues::SharedColumns& values);
// The card's time boxes: total length, intro start, intro end, extro.
std::array<QLineEdit*, 4> TimeBoxesOf(const CardControls& card);
void ShowTimes(const CardControls& card, const std::array<const QString*, 4>& times, bool editable);
void ReadTimes(const CardControls& card, const std::array<QString*, 4>& times, bool& editable);
// The card's controls its cart takes.
CardCartControls CartControlsOf(const CardControls& card);

// ---- Commands ---------------------------------------------------------------------------------------
// The first stored item (by number) of the table with the media (0: any), item and track numbers
// (0 or less: any) and the trimmed reference (empty: any); every value bound. 0 when none.
int32_t FindByMedia(clsSVDatabase& database, const QString& table, int32_t media, const QString& item,
                    const QString& track, const QString& reference);
// The numeric value of a number box as a whole number; 0 when it passes 32 bits (tooLarge says so).
int32_t BoxNumber(const QString& text, bool* tooLarge = nullptr);

// Asks the save question of an edited card that shows a stored item before it is replaced (New,
// Find); true when the card may go on (saved, or the changes dropped).
bool MayReplace(bool edited, bool stored, const QString& itemWord, const std::function<bool()>& save);

// Prev and Next over the results list: the save question of an edited card (No: Next keeps the
// edits on screen unedited, Previous blanks first), the sounding cart ejected, the step, the new
// item shown and its cart played when one was sounding.
struct StepHooks {
    QString ItemWord;
    bool Edited = false;
    std::function<bool()> Save;
    std::function<void()> ClearEdited;
    std::function<void(int32_t)> Display;
    std::function<QString()> Reference;
    std::function<void()> Play;
};
void Step(CardResultsList& results, CardCart& cart, bool forward, const StepHooks& hooks);

// The hour patterns: true when a pattern was loaded into the grid.
bool LoadHourPattern(QWidget* parent, clsSVDatabase& database, CardHourGrid* grid);
void SaveHourPattern(QWidget* parent, clsSVDatabase& database, const CardHourGrid* grid);
// The new-collection dialog of songs or links in the category: the new collection's number, or
// 0 when none was made.
int32_t AddCollection(bool links, int32_t category);
// The larger editing box of a memo.
void MoreText(QWidget* parent, QPlainTextEdit* box, const QString& caption);
// What the item editor's notice asks of the card: nothing (no system that reads audio, or no item),
// the delete question (the item holds no audio, TotalLength below 0), or to read its reference again.
enum class Notice { Ignore, Empty, ReRead };
Notice ItemNotice(const QString& reference, enHDItemType type);
// "The <item word> is empty, do you want to delete this <card word>?"; true on Yes.
bool AskDeleteEmptyItem(const QString& cardWord);
// Opens the playout system's item editor on the reference, when it can save items.
void EditCart(const QString& reference, iAudioCallback* callback);

// ---- The cards' own controls --------------------------------------------------------------------------
// Both cards name these controls alike; the pieces above take them from either card.
// Runs the card's command of a key press; whether the key was the card's. Alt+D deletes only
// while Delete is enabled (an edited card is saved or cancelled first).
template <typename Card> bool RunCardKey(Card& card, const QKeyEvent* event)
{
    switch (CardKey(event)) {
    case Key::None:
        return false;
    case Key::Handled:
        return true;
    case Key::Delete:
        if (card.cmdDelete->isEnabled())
            card.cmdDelete_Click();
        return true;
    case Key::Find:
        card.cmdFind_Click();
        return true;
    case Key::New:
        card.cmdClear_Click();
        return true;
    case Key::OK:
        card.cmdOK_Click();
        return true;
    case Key::Cancel:
        card.cmdCancel_Click();
        return true;
    }
    return false;
}

// The card's controls from the blocks built for it.
template <typename Card> void TakeTimeBoxes(Card& card, const TimeBoxes& boxes)
{
    card.lblLength = boxes.Labels[0];
    card.lblIntroStart = boxes.Labels[1];
    card.lblIntroEnd = boxes.Labels[2];
    card.lblExtro = boxes.Labels[3];
    card.mskLength = boxes.Boxes[0];
    card.mskIntroStart = boxes.Boxes[1];
    card.mskIntroEnd = boxes.Boxes[2];
    card.mskExtro = boxes.Boxes[3];
    card.lblEndType = boxes.EndTypeLabel;
    card.cmdHearEnding = boxes.Ending;
    card.comboEndType = boxes.EndType;
}

template <typename Card> void TakeHourBlock(Card& card, const HourBlock& block)
{
    card.lblHourRestrictions = block.Caption;
    card.gridWeek = block.Grid;
    card.cmdLoadHourRestrictions = block.Load;
    card.cmdSaveHourRestrictions = block.Save;
}

// The blocks built and taken into the card: the time boxes in the grid from the row (the next free
// row), the characteristics frame, the hour block.
template <typename Card> int BuildCardTimeBoxes(Card& card, QWidget* page, QGridLayout* grid, int row)
{
    TimeBoxes boxes;
    const int next = BuildTimeBoxes(page, grid, row, boxes);
    TakeTimeBoxes(card, boxes);
    return next;
}

template <typename Card> QVBoxLayout* BuildCardHourBlock(Card& card, QWidget* page)
{
    HourBlock block;
    QVBoxLayout* hours = BuildHourBlock(page, block);
    TakeHourBlock(card, block);
    return hours;
}

// The card's outer column: six pixels round it and between its parts. What is added to it scrolls
// when the card is given less room than it needs (ChildWindowPlacing::ScrollingBody); the foot
// (BuildFoot) stays in view below it.
QVBoxLayout* OuterColumn(QWidget* card);

// The number's panel "pic<Word>Number" heading a card: "<Word> No:", the number box ten digits
// wide and the button that suggests a free number, in its row.
struct NumberRow {
    QWidget* Panel = nullptr;
    QHBoxLayout* Row = nullptr;
    QLabel* Caption = nullptr;
    QLineEdit* Box = nullptr;
    QToolButton* Suggest = nullptr;
};
NumberRow BuildNumberRow(QWidget* card, const QString& word);

// The card's pages in its tabs "tbsTab", in order, taking the room the column has over.
template <typename Card>
void BuildTabs(Card& card, QVBoxLayout* outer, std::initializer_list<std::pair<QWidget*, const char*>> pages)
{
    card.tbsTab = Named(new QTabWidget(&card), "tbsTab");
    for (const auto& [page, caption] : pages)
        card.tbsTab->addTab(page, QString::fromLatin1(caption));
    outer->addWidget(card.tbsTab, 1);
}

// The medium's list and its item and track boxes (of those most characters, 0 for any).
template <typename Card> void BuildMediaBoxes(Card& card, QWidget* panel, int itemLength, int trackLength)
{
    card.lblMedia = Label(QStringLiteral("Media:"), "lblMedia", panel);
    card.comboMedia = Named(new QComboBox(panel), "comboMedia");
    card.comboMedia->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    card.lblItemNumber = Label(QStringLiteral("Item No:"), "lblItemNumber", panel);
    card.txtItemNumber = LineEdit("txtItemNumber", panel, itemLength);
    DigitsWide(card.txtItemNumber, 7);
    card.lblTrackNumber = Label(QStringLiteral("Track:"), "lblTrackNumber", panel);
    card.txtTrackNumber = LineEdit("txtTrackNumber", panel, trackLength);
    DigitsWide(card.txtTrackNumber, 4);
}

// The first and last dates the item can be scheduled on.
template <typename Card> void BuildDatePickers(Card& card, QWidget* page)
{
    card.dtStartDate =
        Named(new CardDatePicker(QStringLiteral("First date can be scheduled on:"), page), "dtStartDate");
    card.dtEndDate = Named(new CardDatePicker(QStringLiteral("Last date can be scheduled on:"), page), "dtEndDate");
}

// The foot of a card below its scrolled body: the stamps row (after the lead widget, when one is
// given), then Prev and Next and the command buttons.
template <typename Card> void BuildFoot(Card& card, QWidget* lead)
{
    auto* outer = static_cast<QVBoxLayout*>(card.layout());
    auto* stamps = new QHBoxLayout();
    card.lblOriginallyAdded = Label(QString(), "lblOriginallyAdded", &card);
    card.lblLastEdited = Label(QString(), "lblLastEdited", &card);
    if (lead) {
        stamps->addWidget(lead);
        stamps->addSpacing(12);
    }
    stamps->addWidget(new QLabel(QStringLiteral("Added:"), &card));
    stamps->addWidget(card.lblOriginallyAdded, 1);
    stamps->addWidget(new QLabel(QStringLiteral("Last Edited:"), &card));
    stamps->addWidget(card.lblLastEdited, 1);
    outer->addLayout(stamps);

    auto* buttons = new QHBoxLayout();
    card.cmdPreviousItem = Button(QStringLiteral("<< Prev"), "cmdPreviousItem", &card);
    card.cmdNextItem = Button(QStringLiteral("Next >>"), "cmdNextItem", &card);
    card.cmdFind = Button(QStringLiteral("Find"), "cmdFind", &card);
    card.cmdDelete = Button(QStringLiteral("Delete"), "cmdDelete", &card);
    card.cmdClear = Button(QStringLiteral("New"), "cmdClear", &card);
    card.cmdOK = Button(QStringLiteral("OK"), "cmdOK", &card);
    card.cmdApply = Button(QStringLiteral("Apply"), "cmdApply", &card);
    card.cmdCancel = Button(QStringLiteral("Cancel"), "cmdCancel", &card);
    buttons->addWidget(card.cmdPreviousItem);
    buttons->addWidget(card.cmdNextItem);
    buttons->addStretch(1);
    for (QPushButton* b : {card.cmdFind, card.cmdDelete, card.cmdClear, card.cmdOK, card.cmdApply, card.cmdCancel})
        buttons->addWidget(b);
    outer->addLayout(buttons);
}

// The BPM box with its Set button, and the throw box showing "100".
template <typename Card> void BuildBpmAndThrow(Card& card, QWidget* page)
{
    card.lblBPM = Label(QStringLiteral("BPM:"), "lblBPM", page);
    card.txtBPM = LineEdit("txtBPM", page, 3);
    DigitsWide(card.txtBPM, 4);
    card.cmdSetBPM = Button(QStringLiteral("Set"), "cmdSetBPM", page);
    card.lblThrow = Label(QStringLiteral("Throw:"), "lblThrow", page);
    card.txtThrow = LineEdit("txtThrow", page, 3);
    DigitsWide(card.txtThrow, 4);
    card.txtThrow->setText(QStringLiteral("100"));
}

// The BPM box with its Set button, then the throw box, added to a row.
template <typename Card> void AddBpmAndThrow(const Card& card, QHBoxLayout* row)
{
    row->addWidget(card.lblBPM);
    row->addWidget(card.txtBPM);
    row->addWidget(card.cmdSetBPM);
    row->addSpacing(12);
    row->addWidget(card.lblThrow);
    row->addWidget(card.txtThrow);
}

// The cart reference's row: "H/Disk Reference:", the browse button, the box, Play, Edit and
// Re-Read.
template <typename Card> QHBoxLayout* BuildReferenceRow(Card& card, QWidget* page)
{
    card.lblHDRef = Label(QStringLiteral("H/Disk Reference:"), "lblHDRef", page);
    card.cmdBrowse = Button(QStringLiteral("Cart Number"), "cmdBrowse", page);
    card.txtHDRef = LineEdit("txtHDRef", page);
    card.cmdPlayCart = Button(QStringLiteral("Play"), "cmdPlayCart", page);
    card.cmdEditCart = Button(QStringLiteral("Edit"), "cmdEditCart", page);
    card.cmdReReadCartInfo = Button(QStringLiteral("Re-Read"), "cmdReReadCartInfo", page);
    auto* reference = new QHBoxLayout();
    reference->setSpacing(4);
    for (QWidget* w : std::initializer_list<QWidget*>{card.lblHDRef, card.cmdBrowse, card.txtHDRef, card.cmdPlayCart,
                                                      card.cmdEditCart, card.cmdReReadCartInfo})
        reference->addWidget(w);
    reference->addStretch(1);
    return reference;
}

// "Alt Locations:" with its memo and its More button, in a row.
template <typename Card> QHBoxLayout* BuildLocationsRow(Card& card, QWidget* page)
{
    card.lblOtherLocations = Label(QStringLiteral("Alt Locations:"), "lblOtherLocations", page);
    card.txtOtherLocations = Memo("txtOtherLocations", page, 2);
    card.txtOtherLocations->setToolTip(
        QStringLiteral("Alternate Locations where this %1 can be found.").arg(Card::ItemWord().toLower()));
    card.cmdMoreLocations = Button(QStringLiteral("More"), "cmdMoreLocations", page);
    auto* locations = new QHBoxLayout();
    locations->addWidget(card.lblOtherLocations, 0, Qt::AlignTop);
    locations->addWidget(card.txtOtherLocations, 1);
    locations->addWidget(card.cmdMoreLocations, 0, Qt::AlignTop);
    return locations;
}

// One copyright box of a card's copyright page: its label and its pick-list box.
struct CopyrightBox {
    CardComboBox** Box;
    QLabel** Label;
    const char* Caption;
    const char* LabelName;
    const char* BoxName;
};
// The boxes in rows of the grid from row 0 on; the next free row.
int BuildCopyrightBoxes(QWidget* page, QGridLayout* grid, const std::vector<CopyrightBox>& boxes);

// The captions of the copyright boxes both cards have, in the order of CardPickLists::Field.
using CopyrightCaptions = std::array<const char*, 7>;

// The head of a card's copyright page: the boxes in rows from row 0 (the kind's own boxes after
// the music title), "Copy From Title" (disabled) beside the first and the notice under them; the
// next free row.
template <typename Card>
int BuildCopyrightHead(Card& card, QWidget* page, QGridLayout* grid, const CopyrightCaptions& captions,
                       const std::vector<CopyrightBox>& ownBoxes, const QString& notice)
{
    std::vector<CopyrightBox> boxes{
        {&card.comboMusicTitle, &card.lblMusicTitle, captions[0], "lblMusicTitle", "comboMusicTitle"},
        {&card.comboPerformer, &card.lblPerformer, captions[1], "lblPerformer", "comboPerformer"},
        {&card.comboComposer, &card.lblComposer, captions[2], "lblComposer", "comboComposer"},
        {&card.comboPublisher, &card.lblPublisher, captions[3], "lblPublisher", "comboPublisher"},
        {&card.comboRecordLabel, &card.lblRecordLabel, captions[4], "lblRecordLabel", "comboRecordLabel"},
        {&card.comboRecordNumber, &card.lblRecordNumber, captions[5], "lblRecordNumber", "comboRecordNumber"},
        {&card.comboPromoter, &card.lblPromoter, captions[6], "lblPromoter", "comboPromoter"},
    };
    boxes.insert(boxes.begin() + 1, ownBoxes.begin(), ownBoxes.end());
    int row = BuildCopyrightBoxes(page, grid, boxes);
    card.cmdCopyTitleToMusicTitle = Button(QStringLiteral("Copy From Title"), "cmdCopyTitleToMusicTitle", page);
    card.cmdCopyTitleToMusicTitle->setEnabled(false);
    grid->addWidget(card.cmdCopyTitleToMusicTitle, 0, 2);
    card.lblCopyrightNotice = CopyrightNotice(notice, page);
    grid->addWidget(card.lblCopyrightNotice, row++, 0, 1, 3);
    return row;
}

// What both cards do with a key press and a focus change of their controls (the window sees them
// first): the card's own keys, the digit filter of its number boxes, the Throw correction and the
// copyright boxes' trim on leaving them. True when the event was used up.
template <typename Card> bool FilterCardEvent(Card& card, QWidget* widget, QEvent* event, bool numberBox)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsCardShortcut(key))
            key->accept();
        return false;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        return RunCardKey(card, key) || (numberBox && CardFields::DropFromNumberBox(key));
    }
    case QEvent::FocusOut: {
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            return false;
        if (widget == card.txtThrow)
            CardFields::CorrectThrow(card.txtThrow);
        for (CardComboBox* box : card.CopyrightBoxes())
            if (widget == box || widget == box->lineEdit())
                CardFields::TrimCopyrightBox(box);
        return false;
    }
    default:
        return false;
    }
}

// The item editor's notice: an empty item on an unedited card offers to delete it, then the card
// reads its reference again.
template <typename Card> void TakeItemNotice(Card& card, const QString& reference, enHDItemType type)
{
    const Notice notice = ItemNotice(reference, type);
    if (notice == Notice::Ignore)
        return;
    if (notice == Notice::Empty && card.cmdDelete->isEnabled() && AskDeleteEmptyItem(card.ItemWord())) {
        card.cmdDelete_Click();
        return;
    }
    card.txtHDRef_Change();
}

// The audio browser at the reference; a chosen reference becomes the box's text (the same one
// read again through change).
void PickReference(QWidget* card, QLineEdit* reference, const std::function<void()>& change);

// The category, collection (with its add button), type and gender rows at the top of a card's
// General page, in rows 0 and 1 of its grid.
template <typename Card> void BuildCategoryRows(Card& card, QWidget* page, QGridLayout* grid)
{
    card.lblCategory = Label(QStringLiteral("Category:"), "lblCategory", page);
    card.comboCategory = Named(new QComboBox(page), "comboCategory");
    card.lblCollection = Label(QStringLiteral("Collection:"), "lblCollection", page);
    card.comboCollection = Named(new QComboBox(page), "comboCollection");
    card.cmdAddCollection = PictureButton("add", QStringLiteral("Create a new %1 Collection").arg(Card::ItemWord()),
                                          "cmdAddCollection", page);
    card.lblType = Label(QStringLiteral("Type:"), "lblType", page);
    card.ComboType = Named(new QComboBox(page), "ComboType");
    card.lblGender = Label(QStringLiteral("Gender:"), "lblGender", page);
    card.comboGender = Named(new QComboBox(page), "comboGender");
    for (QComboBox* box : {card.comboCategory, card.comboCollection, card.ComboType, card.comboGender})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    placeCategoryRows(grid, {card.lblCategory, card.comboCategory, card.lblCollection, card.comboCollection,
                             card.cmdAddCollection, card.lblType, card.ComboType, card.lblGender, card.comboGender});
}

// Shows the page of a card's tabs that holds the control and gives it the focus (when it can take it).
void FocusOnControl(QTabWidget* tabs, QWidget* card, QWidget* target);

} // namespace CardWindow
