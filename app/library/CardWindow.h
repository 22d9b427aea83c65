#pragma once
// The item cards' window pieces that the song card and the link card share: making their
// controls, the date picker with its tick, filling and choosing in their lists, the window's keys,
// the cart row and characteristic rows as the playout flags and settings arrange them, the
// columns both cards show alike (characteristics, hours, dates, ending type, stamps), and the
// commands both run alike (Find by media or reference, Prev and Next, the hour patterns, Add
// collection, More, the item editor's notice).

#include "app/library/CardValues.h"
#include "classes/clsHardDiskItem.h"

#include <QDate>
#include <QPushButton>
#include <QString>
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
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class iAudioCallback;
class clsSVDatabase;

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

struct CharacteristicRows;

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
// A line edit sized for a number of characters.
void DigitsWide(QLineEdit* box, int characters);
// A box enabled or disabled, its background the window's or the button face's.
void SetBoxEnabled(QWidget* box, bool enabled);
// A panel with the button face's colour.
void ButtonFace(QWidget* panel);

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
// The characteristics frame: a start and an end list for each of the five.
QGroupBox* BuildCharacteristicRows(QWidget* page, CharacteristicRows& rows);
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
struct CartRow {
    QLabel* ReferenceLabel = nullptr;
    QPushButton* Browse = nullptr;
    QLineEdit* Reference = nullptr;
    QPushButton* Play = nullptr;
    QPushButton* Edit = nullptr;
    QPushButton* ReRead = nullptr;
    QLabel* CopyrightNotice = nullptr;
    QLabel* EndTypeLabel = nullptr;
    QPushButton* Ending = nullptr;
    QLabel* StartLabel = nullptr;
    QPushButton* Start = nullptr;
    QLabel* EndLabel = nullptr;
    QPushButton* End = nullptr;
};
// The cart row as State().PrimaryAudioFlags allow (the buttons disabled until a reference
// shows an item).
void ArrangeCartRow(const CartRow& row);
// Which cart controls a link item shows (browse, play, edit, re-read, the reference label).
void ShowCartRow(const CartRow& row, bool shown);

struct CharacteristicRows {
    // Set by BuildCharacteristicRows.
    std::array<QLabel*, 5> Labels{};
    // Index n - 1 the start list of characteristic n, index n + 4 its end list.
    std::array<QComboBox*, 10> Lists{};
    QLabel* StartLabel = nullptr;
    QPushButton* Start = nullptr;
    QLabel* EndLabel = nullptr;
    QPushButton* End = nullptr;
    QGroupBox* Frame = nullptr;
};
// Named characteristics shown with their lists; single characteristics show one double list.
void ArrangeCharacteristics(const CharacteristicRows& rows, const CardValues::CharacteristicLists& lists, bool single);

// ---- The columns both cards show alike ---------------------------------------------------------------
struct SharedControls {
    std::array<QComboBox*, 10> Characteristics{};
    CardHourGrid* Grid = nullptr;
    CardDatePicker* StartDate = nullptr;
    CardDatePicker* EndDate = nullptr;
    QComboBox* EndType = nullptr;
    QLabel* OriginallyAdded = nullptr;
    QLabel* LastEdited = nullptr;
    std::array<QLineEdit*, 4> Times{}; // total length, intro start, intro end, extro
};
void ShowShared(const SharedControls& controls, const CardValues::SharedColumns& values,
                const CardValues::CharacteristicLists& lists, bool single);
void ReadShared(const SharedControls& controls, CardValues::SharedColumns& values);
void ShowTimes(const SharedControls& controls, const std::array<const QString*, 4>& times, bool editable);
void ReadTimes(const SharedControls& controls, const std::array<QString*, 4>& times, bool& editable);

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
// Opens the playout system's item editor on the reference, when it can save items.
void EditCart(const QString& reference, iAudioCallback* callback);

// ---- The cards' own controls --------------------------------------------------------------------------
// Both cards name these controls alike; the pieces above take them from either card.
template <typename Card> CartRow CartRowOf(const Card& card)
{
    CartRow row;
    row.ReferenceLabel = card.lblHDRef;
    row.Browse = card.cmdBrowse;
    row.Reference = card.txtHDRef;
    row.Play = card.cmdPlayCart;
    row.Edit = card.cmdEditCart;
    row.ReRead = card.cmdReReadCartInfo;
    row.CopyrightNotice = card.lblCopyrightNotice;
    row.EndTypeLabel = card.lblEndType;
    row.Ending = card.cmdHearEnding;
    row.StartLabel = card.lblStartParam;
    row.Start = card.cmdStartCharacteristic;
    row.EndLabel = card.lblEndParam;
    row.End = card.cmdEndCharacteristic;
    return row;
}

template <typename Card> CharacteristicRows CharacteristicRowsOf(const Card& card)
{
    CharacteristicRows rows;
    rows.Labels = card.lblCharacteristic;
    rows.Lists = card.comboCharacteristic;
    rows.StartLabel = card.lblStartParam;
    rows.Start = card.cmdStartCharacteristic;
    rows.EndLabel = card.lblEndParam;
    rows.End = card.cmdEndCharacteristic;
    rows.Frame = card.fraCharacteristics;
    return rows;
}

template <typename Card> SharedControls SharedControlsOf(const Card& card)
{
    SharedControls controls;
    controls.Characteristics = card.comboCharacteristic;
    controls.Grid = card.gridWeek;
    controls.StartDate = card.dtStartDate;
    controls.EndDate = card.dtEndDate;
    controls.EndType = card.comboEndType;
    controls.OriginallyAdded = card.lblOriginallyAdded;
    controls.LastEdited = card.lblLastEdited;
    controls.Times = {card.mskLength, card.mskIntroStart, card.mskIntroEnd, card.mskExtro};
    return controls;
}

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

} // namespace CardWindow
