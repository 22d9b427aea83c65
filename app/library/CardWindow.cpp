/*
 * Builds the controls that the card windows have in common, moves values between them and plain
 * structs, and carries out commands such as stepping, finding and playing. The Build functions
 * create the controls, the Arrange functions then show or hide them by the audio flags in State()
 * and the station's characteristic lists, and ShowShared and ShowTimes fill them from a record
 * that ReadShared and ReadTimes later take back. ArrangeCharacteristics empties and refills its
 * boxes, so it has to run before ShowShared selects entries in them. What differs between cards
 * comes in as parameters, callbacks or StepHooks.
 */
#include "app/library/CardWindow.h"

#include "app/common/CartPlayers.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/WindowInterfaces.h"
#include "app/common/frmTextEntry.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardCart.h"
#include "app/library/CardFields.h"
#include "app/library/CardHourGrid.h"
#include "app/library/CardResultsList.h"
#include "app/library/frmHotlist.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

// ---- The date pickers ------------------------------------------------------------------------------

CardDatePicker::CardDatePicker(const QString& caption, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Tick = new QCheckBox(caption, this);
    Date = new QDateEdit(this);
    Date->setCalendarPopup(true);
    Date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The tick starts clear and toggled is raised on a change alone, so the first state of the
    // date box has to be set by hand.
    Date->setEnabled(false);
    row->addWidget(Tick);
    row->addWidget(Date);
    row->addStretch(1);
    connect(Tick, &QCheckBox::toggled, this, [this](bool on) {
        Date->setEnabled(on);
        emit Changed();
    });
    connect(Date, &QDateEdit::dateChanged, this, [this] { emit Changed(); });
}

// An invalid date stands for "no date": the date box keeps showing a day while the tick is off,
// but that day does not count here.
QDate CardDatePicker::Value() const
{
    return Tick->isChecked() ? Date->date() : QDate();
}

// Loads a value without raising Changed, so filling a card does not look like typing. An invalid
// date clears the tick and leaves the shown day as it was.
void CardDatePicker::SetValue(const QDate& value)
{
    const QSignalBlocker tick(Tick);
    const QSignalBlocker date(Date);
    Tick->setChecked(value.isValid());
    // The blocker on Tick also keeps the toggled handler from running, so the date box must be
    // enabled or disabled here.
    Date->setEnabled(value.isValid());
    if (value.isValid())
        Date->setDate(value);
}

// Sets the day on show without touching the tick or raising Changed. ShowShared uses it to offer a
// sensible day that appears once the user sets the tick.
void CardDatePicker::SetShownDate(const QDate& date)
{
    const QSignalBlocker blocker(Date);
    Date->setDate(date);
}

namespace CardWindow {

// ---- Controls ---------------------------------------------------------------------------------------

QLabel* Label(const QString& text, const char* name, QWidget* parent)
{
    return Named(new QLabel(text, parent), name);
}

QPushButton* Button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = Named(new QPushButton(text, parent), name);
    // Inside a QDialog an auto-default button can be pressed by Enter from another control;
    // turning this off keeps Enter in a text box from setting off a command.
    b->setAutoDefault(false);
    return b;
}

QToolButton* PictureButton(const char* picture, const QString& tip, const char* name, QWidget* parent)
{
    auto* b = Named(new QToolButton(parent), name);
    b->setIcon(ui::PictureIcon(QString::fromLatin1(picture), QSize(16, 16)));
    b->setToolTip(tip);
    b->setAutoRaise(false);
    return b;
}

QLineEdit* LineEdit(const char* name, QWidget* parent, int maxLength)
{
    auto* e = Named(new QLineEdit(parent), name);
    // Zero or a negative length leaves Qt's own limit in place.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QLineEdit* TimeBox(const char* name, QWidget* parent)
{
    auto* e = LineEdit(name, parent);
    // Each 9 demands a digit and "_" marks an empty place. text() leaves the blanks out but keeps
    // the separators, so a box that has been emptied reads "::." and not an empty string.
    e->setInputMask(QStringLiteral("99:99:99.99;_"));
    e->setText(QStringLiteral("00:00:00.00"));
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.00")) + 16);
    return e;
}

QPlainTextEdit* Memo(const char* name, QWidget* parent, int lines)
{
    auto* e = Named(new QPlainTextEdit(parent), name);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of being typed into the text.
    e->setTabChangesFocus(true);
    // The height is fixed to the given number of text lines plus 12 pixels for frame and margins,
    // so longer text scrolls.
    e->setFixedHeight(e->fontMetrics().lineSpacing() * lines + 12);
    return e;
}

// Returns the layout of the scrolling body, not the card's outer one; a card's content has to go
// into the returned layout to scroll with the rest.
QVBoxLayout* OuterColumn(QWidget* card)
{
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);
    return ChildWindowPlacing::ScrollingBody(outer);
}

// Derives both the object names and the texts from one word: "Song" gives picSongNumber,
// lblSongNumber, txtSongNumber and cmdSuggestSongNumber, the caption "Song No:" and a tip about a
// free song number. Changing the word therefore renames the controls as well.
NumberRow BuildNumberRow(QWidget* card, const QString& word)
{
    // Returns the byte array by value, so the constData() pointer taken from it below lasts just
    // to the end of that statement and must not be stored.
    auto name = [&](const char* prefix) {
        return (QLatin1String(prefix) + word + QStringLiteral("Number")).toLatin1();
    };
    NumberRow number;
    number.Panel = Named(new QWidget(card), name("pic").constData());
    number.Row = new QHBoxLayout(number.Panel);
    number.Row->setContentsMargins(0, 0, 0, 0);
    number.Caption = Label(word + QStringLiteral(" No:"), name("lbl").constData(), number.Panel);
    number.Box = LineEdit(name("txt").constData(), number.Panel);
    DigitsWide(number.Box, 10);
    number.Suggest = PictureButton("refresh", QStringLiteral("Suggest a free %1 number").arg(word.toLower()),
                                   name("cmdSuggest").constData(), number.Panel);
    number.Row->addWidget(number.Caption);
    number.Row->addWidget(number.Box);
    number.Row->addWidget(number.Suggest);
    return number;
}

QGridLayout* PageGrid(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    return grid;
}

// The box has the stretch, so it takes the width the caption leaves over.
QHBoxLayout* CaptionedRow(QLabel* caption, QWidget* box)
{
    auto* row = new QHBoxLayout();
    row->addWidget(caption);
    row->addWidget(box, 1);
    return row;
}

QHBoxLayout* LeftRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout();
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    // The stretch at the end takes up the spare width, which keeps the widgets at the left in
    // their own sizes.
    row->addStretch(1);
    return row;
}

// Fills one grid row: caption in column 0, memo across columns 1 to 4, button in column 5. The row
// counter is advanced in the last call, so the caller's next row follows on.
void AddMemoRow(QGridLayout* grid, int& row, QWidget* caption, QWidget* memo, QWidget* more)
{
    grid->addWidget(caption, row, 0, Qt::AlignTop);
    grid->addWidget(memo, row, 1, 1, 4);
    grid->addWidget(more, row++, 5, Qt::AlignTop);
}

CardPage NewPage(const char* name)
{
    // The page is made without a parent, so until it is put into a tab widget or another parent
    // nothing but the caller's pointer holds it.
    auto* page = Named(new QWidget(), name);
    return {page, PageGrid(page)};
}

// Gives the spare room to one column and one row, then returns the page the grid lies on, so that
// a page builder can end with this call.
QWidget* StretchPage(QGridLayout* grid, int column, int row)
{
    grid->setColumnStretch(column, 1);
    grid->setRowStretch(row, 1);
    return grid->parentWidget();
}

rtf::RichTextBox* NotesBox(const char* name, QWidget* parent)
{
    auto* box = Named(new rtf::RichTextBox(parent), name);
    box->setTabChangesFocus(true);
    box->setMinimumHeight(box->fontMetrics().lineSpacing() * 4 + 12);
    // It takes the room the page has over; its own preferred size would make every page tall.
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    return box;
}

QLabel* CopyrightNotice(const QString& text, QWidget* page)
{
    QLabel* notice = Label(text, "lblCopyrightNotice", page);
    notice->setWordWrap(true);
    notice->setFrameShape(QFrame::StyledPanel);
    notice->setMargin(4);
    return notice;
}

// Measures a run of zeros in the box's own font, so the width follows the font; the 16 pixels
// leave room for frame and margins.
void DigitsWide(QLineEdit* box, int characters)
{
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0'))) + 16);
}

void SetBoxEnabled(QWidget* box, bool enabled)
{
    box->setEnabled(enabled);
    QPalette palette = box->palette();
    // The colour comes from the application's palette and not from the box's own, which may still
    // hold the button colour from an earlier disabling; that way enabling brings back the normal
    // background.
    palette.setColor(QPalette::Base, QApplication::palette().color(enabled ? QPalette::Base : QPalette::Button));
    box->setPalette(palette);
}

void ButtonFace(QWidget* panel)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    panel->setPalette(palette);
    // A plain child widget lets its parent show through, so the palette change has no effect until
    // the panel fills its own background.
    panel->setAutoFillBackground(true);
}

// Lays out the four times two to a row with the ending type below, and returns the next free grid
// row: starting at row 2 it uses rows 2, 3 and 4 and returns 5. The order of the four arrays must
// match that of TimeBoxesOf.
int BuildTimeBoxes(QWidget* page, QGridLayout* grid, int row, TimeBoxes& boxes)
{
    const char* captions[4] = {"Total Length:", "Intro Start:", "Intro End:", "Extro:"};
    const char* labelNames[4] = {"lblLength", "lblIntroStart", "lblIntroEnd", "lblExtro"};
    const char* boxNames[4] = {"mskLength", "mskIntroStart", "mskIntroEnd", "mskExtro"};
    for (size_t i = 0; i < 4; ++i) {
        boxes.Labels[i] = Label(QString::fromLatin1(captions[i]), labelNames[i], page);
        boxes.Boxes[i] = TimeBox(boxNames[i], page);
        // i / 2 picks the row and i % 2 the caption's column, 0 or 2. Intro End, with i = 2, lands
        // in the second row at column 0 and its box in column 1.
        const int r = row + int(i / 2);
        const int c = int(i % 2) * 2;
        grid->addWidget(boxes.Labels[i], r, c);
        grid->addWidget(boxes.Boxes[i], r, c + 1);
    }
    boxes.EndTypeLabel = Label(QStringLiteral("Ending Type:"), "lblEndType", page);
    boxes.Ending = Button(QStringLiteral("Ending"), "cmdHearEnding", page);
    boxes.Ending->setToolTip(QStringLiteral("Click to hear the ending of the cart."));
    boxes.EndType = Named(new QComboBox(page), "comboEndType");
    Fill(boxes.EndType, CardValues::EndTypeList());
    boxes.EndType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The label and the button share one cell because ArrangeCartRow shows just one of them: the
    // button where carts can be played, the label otherwise.
    auto* ending = new QHBoxLayout();
    ending->addWidget(boxes.EndTypeLabel);
    ending->addWidget(boxes.Ending);
    grid->addLayout(ending, row + 2, 0);
    grid->addWidget(boxes.EndType, row + 2, 1, Qt::AlignLeft);
    return row + 3;
}

// Builds five rows with a start and an end box in each. The array holds the start boxes at 0 to 4
// and the end boxes at 5 to 9, an order that ArrangeCharacteristics, ShowShared and ReadShared
// rely on.
QGroupBox* BuildCardCharacteristics(CardControls& card, QWidget* page)
{
    auto* frame = Named(new QGroupBox(QStringLiteral("Characteristics"), page), "fraCharacteristics");
    card.fraCharacteristics = frame;
    auto* chars = new QGridLayout(frame);
    card.lblStartParam = Label(QStringLiteral("Start"), "lblStartParam", frame);
    card.cmdStartCharacteristic = Button(QStringLiteral("&Start"), "cmdStartCharacteristic", frame);
    card.cmdStartCharacteristic->setToolTip(QStringLiteral("Click to hear the early part of the cart."));
    card.lblEndParam = Label(QStringLiteral("End"), "lblEndParam", frame);
    card.cmdEndCharacteristic = Button(QStringLiteral("&End"), "cmdEndCharacteristic", frame);
    card.cmdEndCharacteristic->setToolTip(QStringLiteral("Click to hear the later part of the cart."));
    auto* startHead = new QHBoxLayout();
    startHead->addWidget(card.lblStartParam);
    startHead->addWidget(card.cmdStartCharacteristic);
    startHead->addStretch(1);
    auto* endHead = new QHBoxLayout();
    endHead->addWidget(card.lblEndParam);
    endHead->addWidget(card.cmdEndCharacteristic);
    endHead->addStretch(1);
    chars->addLayout(startHead, 0, 1);
    chars->addLayout(endHead, 0, 2);
    for (int n = 1; n <= 5; ++n) {
        const auto i = static_cast<size_t>(n - 1);
        card.lblCharacteristic[i] = new QLabel(QStringLiteral("Characteristic %1:").arg(n), frame);
        card.lblCharacteristic[i]->setObjectName(QStringLiteral("lblCharacteristic%1").arg(n));
        card.comboCharacteristic[i] = new QComboBox(frame);
        card.comboCharacteristic[i]->setObjectName(QStringLiteral("comboCharacteristic%1").arg(n));
        card.comboCharacteristic[i + 5] = new QComboBox(frame);
        // Object names run differently from array places: for n = 3 the start box is number 3 at
        // index 2, and the end box is number 13 at index 7.
        card.comboCharacteristic[i + 5]->setObjectName(QStringLiteral("comboCharacteristic%1").arg(n + 10));
        for (QComboBox* box : {card.comboCharacteristic[i], card.comboCharacteristic[i + 5]}) {
            box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            box->setMinimumWidth(ui::TwipsToPixelsX(1500));
        }
        chars->addWidget(card.lblCharacteristic[i], n, 0);
        chars->addWidget(card.comboCharacteristic[i], n, 1);
        chars->addWidget(card.comboCharacteristic[i + 5], n, 2);
    }
    // Column 3 holds nothing; it takes the spare width so the boxes stay together at the left.
    chars->setColumnStretch(3, 1);
    return frame;
}

QVBoxLayout* BuildHourBlock(QWidget* page, HourBlock& block)
{
    block.Caption = Label(QStringLiteral("&Hour Restrictions:"), "lblHourRestrictions", page);
    block.Grid = new CardHourGrid(page);
    // As the caption's buddy the grid receives the focus when the caption's Alt+H is pressed.
    block.Caption->setBuddy(block.Grid);
    block.Load = Button(QStringLiteral("Load"), "cmdLoadHourRestrictions", page);
    block.Save = Button(QStringLiteral("Save"), "cmdSaveHourRestrictions", page);
    auto* head = new QHBoxLayout();
    head->addWidget(block.Caption);
    head->addStretch(1);
    head->addWidget(block.Load);
    head->addWidget(block.Save);
    auto* hours = new QVBoxLayout();
    hours->addLayout(head);
    hours->addWidget(block.Grid);
    return hours;
}

// ---- Lists and texts --------------------------------------------------------------------------------

void Fill(QComboBox* box, const std::vector<CardValues::ListEntry>& entries)
{
    // Neither clear nor addItem is shielded from signals, and the first item added to an empty box
    // becomes the current one, so a refill can raise change signals and ends on the first entry.
    box->clear();
    for (const CardValues::ListEntry& entry : entries)
        box->addItem(entry.Text, entry.ItemData);
}

// Chooses the entry by its stored number, not its place in the list. A number that the list lacks
// leaves the current choice standing.
void SelectItemData(QComboBox* box, int32_t value)
{
    const int index = box->findData(value);
    if (index >= 0)
        box->setCurrentIndex(index);
}

// Returns 0 for "nothing chosen", which looks the same as an entry whose number is 0. ChosenOr
// lets the caller pass another value where the two must be told apart.
int32_t ItemData(const QComboBox* box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

int32_t ChosenOr(const QComboBox* box, int32_t none)
{
    return box->currentIndex() < 0 ? none : box->currentData().toInt();
}

void SetText(QLineEdit* box, const QString& text)
{
    // Writing the same text again would still move the cursor and drop the undo history, so equal
    // text is left alone.
    if (box->text() != text)
        box->setText(text);
}

void SetText(QPlainTextEdit* box, const QString& text)
{
    // setPlainText rebuilds the document and raises textChanged even for equal text, which could
    // pass for an edit.
    if (box->toPlainText() != text)
        box->setPlainText(text);
}

void SetText(QComboBox* box, const QString& text)
{
    // setEditText has an effect on an editable box alone; it changes the typed text without
    // choosing a list entry.
    if (box->currentText() != text)
        box->setEditText(text);
}

// ---- Keys -------------------------------------------------------------------------------------------

Key CardKey(const QKeyEvent* event)
{
    const CartPlayerKey pressed = CartPlayerKeyOf(event);
    const int16_t shift = pressed.Shift;
    // Escape and Space are not the players' on a card.
    const int16_t code = pressed.Code == 27 || pressed.Code == 32 ? int16_t(0) : pressed.Code;
    if (code != 0 && CartPlayers().HandleCartPlayerKey(code, shift, 0) == 0)
        return Key::Handled;
    if ((shift & 4) && code == 'D')
        return Key::Delete;
    if ((shift & 4) && code == 'I')
        return Key::Find;
    if ((shift & 4) && code == 'C')
        return Key::New;
    if ((shift & 2) && code == 13)
        return Key::OK;
    if ((shift & 2) && code == 115)
        return Key::Cancel;
    return Key::None;
}

bool IsCardShortcut(const QKeyEvent* key)
{
    // Plain typing leaves here at once: letters, digits and also Escape and Enter have Qt key
    // codes below Key_F1.
    if (!(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) && key->key() < Qt::Key_F1)
        return false;
    const bool functionKey = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F24;
    const bool cardKey = (key->modifiers() & Qt::AltModifier) &&
                         (key->key() == Qt::Key_D || key->key() == Qt::Key_I || key->key() == Qt::Key_C);
    return functionKey || cardKey;
}

// ---- Arrangement ------------------------------------------------------------------------------------

void ArrangeCartRow(const CardControls& card)
{
    const int32_t flags = State().PrimaryAudioFlags;
    const QString word = State().HardDiskItemWord;
    const QString suffix = (flags & afNumericReference) ? QStringLiteral(" Number") : QStringLiteral(" Ref.");
    const bool playable = (flags & afPlayableAudio) != 0;
    if (flags & afReadableAudio) {
        card.cmdBrowse->setText(word + suffix);
        card.cmdBrowse->setVisible((flags & afBrowseableAudio) != 0);
        card.lblHDRef->setText(QStringLiteral("H/Disk Reference:"));
        // isHidden asks for the control's own state. isVisible would be false for every control
        // until the card itself is on screen, and the label would then show beside the button.
        card.lblHDRef->setVisible(card.cmdBrowse->isHidden());
        card.cmdPlayCart->setVisible(playable);
        card.cmdEditCart->setVisible((flags & afSaveableAudio) != 0);
        card.cmdReReadCartInfo->setVisible(true);
        // The reference box grows by the width of a hidden button plus the 60 twip gap, so the row
        // keeps its length. At 96 dpi, 735 twips are 49 pixels; a hidden Play button 40 pixels
        // wide adds 40 + 4 and makes 93.
        int width = ui::TwipsToPixelsX(735);
        if (card.cmdPlayCart->isHidden())
            width += card.cmdPlayCart->sizeHint().width() + ui::TwipsToPixelsX(60);
        if (card.cmdEditCart->isHidden())
            width += card.cmdEditCart->sizeHint().width() + ui::TwipsToPixelsX(60);
        card.txtHDRef->setFixedWidth(width);
        card.lblCopyrightNotice->setVisible((flags & afSaveableAudio) != 0);
        card.cmdHearEnding->setVisible(playable);
        card.cmdStartCharacteristic->setVisible(playable);
        card.cmdEndCharacteristic->setVisible(playable);
    } else {
        card.lblHDRef->setText(word + suffix);
        card.lblHDRef->setVisible(true);
        card.txtHDRef->setFixedWidth(ui::TwipsToPixelsX(1500));
        for (QWidget* w : std::initializer_list<QWidget*>{
                 card.cmdPlayCart, card.cmdBrowse, card.cmdEditCart, card.cmdReReadCartInfo, card.cmdHearEnding,
                 card.cmdStartCharacteristic, card.cmdEndCharacteristic, card.lblCopyrightNotice})
            w->setVisible(false);
    }
    // Each label stands in for its button, so exactly one of the pair is shown whichever branch
    // ran.
    card.lblEndType->setVisible(card.cmdHearEnding->isHidden());
    card.lblStartParam->setVisible(card.cmdStartCharacteristic->isHidden());
    card.lblEndParam->setVisible(card.cmdEndCharacteristic->isHidden());
    // These buttons start disabled, as no cart has been looked up yet; CartControlsOf hands the
    // same buttons to CardCart. Browse is not among them because it serves to pick a reference in
    // the first place.
    for (QPushButton* b : {card.cmdPlayCart, card.cmdEditCart, card.cmdReReadCartInfo, card.cmdHearEnding,
                           card.cmdStartCharacteristic, card.cmdEndCharacteristic})
        b->setEnabled(false);
}

// Hides the row or brings it back. The conditions repeat those of ArrangeCartRow, so showing the
// row again gives the same buttons as before; a change to the rules there has to be made here too.
void ShowCartRow(const CardControls& card, bool shown)
{
    const int32_t flags = State().PrimaryAudioFlags;
    card.txtHDRef->setVisible(shown);
    card.cmdBrowse->setVisible(shown && (flags & afReadableAudio) && (flags & afBrowseableAudio));
    card.cmdPlayCart->setVisible(shown && (flags & afReadableAudio) && (flags & afPlayableAudio));
    card.cmdEditCart->setVisible(shown && (flags & afReadableAudio) && (flags & afSaveableAudio));
    card.cmdReReadCartInfo->setVisible(shown && (flags & afReadableAudio));
    // The caption appears just where the Browse button, which carries the same wording, does not.
    card.lblHDRef->setVisible(shown && !((flags & afReadableAudio) && (flags & afBrowseableAudio)));
}

// Names and fills the characteristic boxes from the station's lists. With single set, a
// characteristic has one value and the end column goes away. Clearing the boxes loses their
// selection, so a card on show must be displayed again afterwards.
void ArrangeCharacteristics(const CardControls& card, const CardValues::CharacteristicLists& lists, bool single)
{
    if (single) {
        for (size_t i = 0; i < 5; ++i) {
            card.comboCharacteristic[i]->setMinimumWidth(ui::TwipsToPixelsX(3000));
            card.comboCharacteristic[i + 5]->hide();
        }
        card.lblStartParam->setText(QStringLiteral("Characteristics"));
        card.cmdStartCharacteristic->setText(QStringLiteral("&Characteristics"));
        card.lblStartParam->setMinimumWidth(ui::TwipsToPixelsX(2000));
        card.cmdStartCharacteristic->setMinimumWidth(ui::TwipsToPixelsX(2000));
        // ArrangeCartRow shows either this label or the End button, so running it after this point
        // would bring one of them back on a card with single values.
        card.lblEndParam->hide();
        card.cmdEndCharacteristic->hide();
    }
    bool anyNamed = false;
    for (size_t n = 1; n <= 5; ++n) {
        const CardValues::CharacteristicList& list = lists[n - 1];
        const bool shown = !list.Name.isEmpty();
        anyNamed = anyNamed || shown;
        card.lblCharacteristic[n - 1]->setVisible(shown);
        card.comboCharacteristic[n - 1]->setVisible(shown);
        // n counts from 1, so n - 1 is the start box and n + 4 the end box: the fifth
        // characteristic uses places 4 and 9.
        card.comboCharacteristic[n + 4]->setVisible(shown && !single);
        card.comboCharacteristic[n - 1]->clear();
        card.comboCharacteristic[n + 4]->clear();
        // An unnamed characteristic stays hidden with both boxes empty.
        if (!shown)
            continue;
        card.lblCharacteristic[n - 1]->setText(list.Name + QLatin1Char(':'));
        card.comboCharacteristic[n - 1]->addItems(list.Entries);
        card.comboCharacteristic[n + 4]->addItems(list.Entries);
    }
    // A station that names no characteristic shows none of their frame.
    card.fraCharacteristics->setVisible(anyNamed);
}

// ---- The columns both cards show alike ---------------------------------------------------------------

void ShowShared(const CardControls& card, const CardValues::SharedColumns& v,
                const CardValues::CharacteristicLists& lists, bool single)
{
    // Entries are chosen by their place in the list, so the boxes must already hold the same
    // lists. Unnamed characteristics are passed over because their boxes have no entries.
    for (size_t n = 0; n < 5; ++n) {
        if (lists[n].Name.isEmpty())
            continue;
        card.comboCharacteristic[n]->setCurrentIndex(v.Characteristics[n].Start);
        // With single values the hidden end box follows the start value, so ReadShared returns an
        // equal pair for a card that was not edited.
        card.comboCharacteristic[n + 5]->setCurrentIndex(single ? v.Characteristics[n].Start
                                                                : v.Characteristics[n].End);
    }
    for (int d = 1; d <= 7; ++d)
        card.gridWeek->SetHourRestrictions(d, ItemCardEncodings::HoursToStored(v.Hours[static_cast<size_t>(d - 1)]));
    // Puts the current cell back at the top left and clears the selection, so no marking from the
    // previous card is left on the new one.
    card.gridWeek->selectionModel()->setCurrentIndex(card.gridWeek->model()->index(0, 0), QItemSelectionModel::Clear);
    // The shown day comes first because SetValue leaves it alone when given an invalid date. A
    // card without an end date thus shows today plus one year with the tick off, and the user need
    // only set the tick.
    card.dtStartDate->SetShownDate(v.StartDate.isValid() ? v.StartDate : QDate::currentDate());
    card.dtStartDate->SetValue(v.StartDateTicked ? v.StartDate : QDate());
    card.dtEndDate->SetShownDate(v.EndDate.isValid() ? v.EndDate : QDate::currentDate().addYears(1));
    card.dtEndDate->SetValue(v.EndDateTicked ? v.EndDate : QDate());
    SelectItemData(card.comboEndType, v.EndingType);
    card.lblOriginallyAdded->setText(v.OriginallyAddedLabel);
    card.lblLastEdited->setText(v.LastEditedLabel);
}

void ReadShared(const CardControls& card, CardValues::SharedColumns& v)
{
    // The counterpart of ShowShared. An empty box, such as that of an unnamed characteristic,
    // reads as -1.
    for (size_t n = 0; n < 5; ++n) {
        v.Characteristics[n].Start = card.comboCharacteristic[n]->currentIndex();
        v.Characteristics[n].End = card.comboCharacteristic[n + 5]->currentIndex();
    }
    for (int d = 1; d <= 7; ++d)
        v.Hours[static_cast<size_t>(d - 1)] = ItemCardEncodings::HoursFromStored(card.gridWeek->GetHourRestrictions(d));
    v.StartDateTicked = card.dtStartDate->Tick->isChecked();
    // Read from the date box itself and not through Value(), which would give an invalid date
    // while the tick is off; the tick and the day are kept apart, so an unticked day survives the
    // round trip.
    v.StartDate = card.dtStartDate->Date->date();
    v.EndDateTicked = card.dtEndDate->Tick->isChecked();
    v.EndDate = card.dtEndDate->Date->date();
    v.EndingType = ItemData(card.comboEndType);
    v.OriginallyAddedLabel = card.lblOriginallyAdded->text();
    v.LastEditedLabel = card.lblLastEdited->text();
}

// The four texts must come in the order of TimeBoxesOf: length, intro start, intro end, extro. One
// flag enables or disables all the boxes together.
void ShowTimes(const CardControls& card, const std::array<const QString*, 4>& times, bool editable)
{
    const auto boxes = TimeBoxesOf(card);
    for (size_t i = 0; i < 4; ++i) {
        SetText(boxes[i], *times[i]);
        boxes[i]->setEnabled(editable);
    }
}

void ReadTimes(const CardControls& card, const std::array<QString*, 4>& times, bool& editable)
{
    const auto boxes = TimeBoxesOf(card);
    for (size_t i = 0; i < 4; ++i)
        *times[i] = boxes[i]->text();
    // ShowTimes sets the four boxes alike, so the first one answers for all.
    editable = boxes[0]->isEnabled();
}

// ---- Commands ---------------------------------------------------------------------------------------

std::array<QLineEdit*, 4> TimeBoxesOf(const CardControls& card)
{
    return {card.mskLength, card.mskIntroStart, card.mskIntroEnd, card.mskExtro};
}

CardCartControls CartControlsOf(const CardControls& card)
{
    return {.Reference = card.txtHDRef,
            .Times = TimeBoxesOf(card),
            .Play = card.cmdPlayCart,
            .Edit = card.cmdEditCart,
            .ReRead = card.cmdReReadCartInfo,
            .Ending = card.cmdHearEnding,
            .Start = card.cmdStartCharacteristic,
            .End = card.cmdEndCharacteristic};
}

// Reads a typed number the way Val does, from the start of the text: "12abc" gives 12 and text
// without a leading number gives 0. Halves go to the even neighbour, so "2.5" gives 2 and "3.5"
// gives 4. tooLarge may be null.
int32_t BoxNumber(const QString& text, bool* tooLarge)
{
    const double value = std::nearbyint(vbrt::Val(text));
    // The range is tested on the double, since converting a value that does not fit would be
    // undefined. The negated form also catches a NaN. For "3000000000" the result is 0 with
    // tooLarge set.
    const bool large = !(value >= INT32_MIN && value <= INT32_MAX);
    if (tooLarge)
        *tooLarge = large;
    return large ? 0 : static_cast<int32_t>(value);
}

// Finds the lowest numbered item that matches the criteria given; blank or zero ones are left out
// of the query. Media 3 with item "12" and nothing else asks for Media=? AND MediaItemNumber=?
// with the values 3 and 12. With no criteria at all it returns the first item of the table.
int32_t FindByMedia(clsSVDatabase& database, const QString& table, int32_t media, const QString& item,
                    const QString& track, const QString& reference)
{
    // The table is one of the cards' own names, never typed text; every value is bound.
    QString sql = QStringLiteral("SELECT ItemNumber FROM ") + table + QStringLiteral(" WHERE ItemNumber>0");
    // The values are bound by position, so each one must be appended together with its question
    // mark and in the same order.
    QVariantList values;
    if (media != 0) {
        sql += QStringLiteral(" AND Media=?");
        values << media;
    }
    if (const int32_t number = BoxNumber(item); number > 0) {
        sql += QStringLiteral(" AND MediaItemNumber=?");
        values << number;
    }
    if (const int32_t number = BoxNumber(track); number > 0) {
        sql += QStringLiteral(" AND MediaTrackNumber=?");
        values << number;
    }
    if (const QString trimmed = reference.trimmed(); !trimmed.isEmpty()) {
        sql += QStringLiteral(" AND HDReference=?");
        values << trimmed;
    }
    sql += QStringLiteral(" ORDER BY ItemNumber LIMIT 1");
    ui::BusyPointer wait;
    jet::RecordsetPtr rs = database.SVDatabase->OpenSnapshot(sql, values);
    // ItemNumber>0 in the query keeps 0 free to mean "not found".
    const int32_t found = rs->IsEOF() ? 0 : rs->Value(0).toInt();
    rs->Close();
    return found;
}

// Decides whether the card on show may give way to another. An unedited card, or one not yet
// stored, goes without a question. Otherwise Cancel keeps it, No lets the changes go, and Yes lets
// it go if save succeeds.
bool MayReplace(bool edited, bool stored, const QString& itemWord, const std::function<bool()>& save)
{
    if (!edited || !stored)
        return true;
    const int answer = CardFields::AskToSaveBeforeStep(itemWord);
    return !(answer == ui::vbCancel || (answer == ui::vbYes && !save()));
}

// Moves to the next or previous result. Edits are settled first: Cancel or a failed save returns
// before results.Step, so the list position and the card on show stay together.
void Step(CardResultsList& results, CardCart& cart, bool forward, const StepHooks& hooks)
{
    if (!results.HasItems())
        return;
    if (hooks.Edited) {
        const int answer = CardFields::AskToSaveBeforeStep(hooks.ItemWord);
        if (answer == ui::vbCancel)
            return;
        if (answer == ui::vbYes) {
            if (!hooks.Save())
                return;
        } else if (forward) {
            // Answering No drops the edits: forward by clearing the edited mark, backward by
            // displaying number 0 before the target card is displayed.
            hooks.ClearEdited();
        } else {
            hooks.Display(0);
        }
    }
    // Has to come before Display, while Reference() still names the old card's cart. The empty
    // check comes first, so nothing is ejected for a card without a cart.
    const bool wasSounding = !hooks.Reference().isEmpty() && cart.EjectSounding();
    const int32_t number = results.Step(forward);
    hooks.Display(number);
    // Reference() now names the new card's cart: if the old one was sounding, the new one plays on
    // in its place, provided it has a cart.
    if (wasSounding && !hooks.Reference().isEmpty())
        hooks.Play();
    results.UpdateNavigationButtons();
}

// Returns true once the grid has been overwritten, so the caller can mark the card as edited;
// without a chosen name the grid is untouched.
bool LoadHourPattern(QWidget* parent, clsSVDatabase& database, CardHourGrid* grid)
{
    const QString name = frmHotlist::Choose(parent, 0, false);
    if (name.isEmpty())
        return false;
    const QString value = DAO_DatabaseFunctions::GetDatabaseSetting(database.tbSVSettings, name, QString()).toString();
    // The pattern is one string of seven days, kHours characters each: day 1 starts at 0 and day 3
    // at 2 * kHours. Past the end of a shorter string mid gives an empty text.
    for (int d = 1; d <= 7; ++d)
        grid->SetHourRestrictions(d, value.mid((d - 1) * CardHourGrid::kHours, CardHourGrid::kHours));
    return true;
}

void SaveHourPattern(QWidget* parent, clsSVDatabase& database, const CardHourGrid* grid)
{
    const QString name = frmHotlist::Choose(parent, 0, true);
    if (name.isEmpty())
        return;
    // Tested after the dialog has closed, because what matters is whether a scheduling run is
    // active at the moment of writing.
    if (State().SchedulingRunActive) {
        ShowCurrentActionWait();
        return;
    }
    QString value;
    // Days are joined from 1 to 7, the order in which LoadHourPattern cuts them apart again.
    for (int d = 1; d <= 7; ++d)
        value += grid->GetHourRestrictions(d);
    DAO_DatabaseFunctions::SaveDatabaseSetting(database.tbSVSettings, name, value, QVariant(), false);
}

// Runs the dialog for a new collection and returns its result, or 0 if there is no such window.
// CardValues::NoChoice leaves the dialog's category as it is.
int32_t AddCollection(bool links, int32_t category)
{
    std::unique_ptr<QWidget> window(MainWindow::MakeWindow(QStringLiteral("frmNewCollection")));
    // The cast gives null both for a missing window and for one of another kind, so a single test
    // covers the two. The window stays owned by the unique_ptr; dialog is just a second view of it
    // and ends with it.
    auto* dialog = dynamic_cast<iNewCollectionDialog*>(window.get());
    if (!dialog) {
        ui::MsgBox(QStringLiteral("Creating a collection is not available."), ui::vbInformation);
        return 0;
    }
    dialog->SetIsLink(links);
    if (category != CardValues::NoChoice)
        dialog->ChooseCategory(category);
    return dialog->RunModal();
}

void MoreText(QWidget* parent, QPlainTextEdit* box, const QString& caption)
{
    frmTextEntry entry(parent);
    // The dialog gets the box itself as well as a copy of its text, and the result of exec is not
    // looked at, so taking over the edited text is the dialog's own business.
    entry.SourceTextBox = box;
    entry.setWindowTitle(caption);
    entry.txtOriginalText->setText(box->toPlainText());
    entry.exec();
}

// Works out what a card should do when told that its audio item has changed. No readable audio
// system, an error or a missing item all give Ignore; a negative length means the item is empty,
// while zero still counts as something to read again.
Notice ItemNotice(const QString& reference, enHDItemType type)
{
    if (!State().PrimaryPlayoutSystem || !(State().PrimaryAudioFlags & afReadableAudio))
        return Notice::Ignore;
    std::shared_ptr<clsHardDiskItem> item;
    try {
        item = State().PrimaryPlayoutSystem->GetHardDiskItem(reference, type, false);
    } catch (const vbrt::VbError&) {
        // The error ends here, so the shared error state is cleared before later code can take it
        // for its own.
        vbrt::Err().Clear();
        return Notice::Ignore;
    }
    if (!item)
        return Notice::Ignore;
    return item->TotalLength < 0 ? Notice::Empty : Notice::ReRead;
}

// Without a system that can save audio this returns silently and the callback is not called from
// here.
void EditCart(const QString& reference, iAudioCallback* callback)
{
    if (!(State().PrimaryAudioFlags & afSaveableAudio) || !State().PrimaryPlayoutSystem)
        return;
    State().PrimaryPlayoutSystem->EditHardDiskItem(reference, callback, false);
}

bool AskDeleteEmptyItem(const QString& cardWord)
{
    return ui::MsgBox(QStringLiteral("The %1 is empty, do you want to delete this %2?")
                          .arg(State().HardDiskItemWord, cardWord),
                      ui::vbYesNo | ui::vbQuestion) == ui::vbYes;
}

void PickReference(QWidget* card, QLineEdit* reference, const std::function<void()>& change)
{
    const QString chosen = MainWindow::PickAudioItem(card, reference->text());
    if (chosen.isEmpty())
        return;
    // Setting an equal text raises no textChanged, so picking the same reference again calls
    // change directly; a different one makes itself known through that signal.
    if (chosen == reference->text())
        change();
    else
        reference->setText(chosen);
}

// Creates one row for each entry and stores the new label and box through the entry's pointers,
// which is how the card gets hold of them. Returns the next free row: three entries use rows 0 to
// 2 and give 3.
int BuildCopyrightBoxes(QWidget* page, QGridLayout* grid, const std::vector<CopyrightBox>& boxes)
{
    int row = 0;
    for (const CopyrightBox& b : boxes) {
        *b.Label = Label(QString::fromLatin1(b.Caption), b.LabelName, page);
        *b.Box = Named(new CardComboBox(page), b.BoxName);
        grid->addWidget(*b.Label, row, 0);
        grid->addWidget(*b.Box, row, 1);
        ++row;
    }
    return row;
}

// The widgets are told apart by position alone, so the caller's order matters: 0 to 4 fill the
// first row, with 3 and 4 sharing its last cell, and 5 to 8 fill the second.
void placeCategoryRows(QGridLayout* grid, const std::array<QWidget*, 9>& c)
{
    grid->addWidget(c[0], 0, 0);
    grid->addWidget(c[1], 0, 1);
    grid->addWidget(c[2], 0, 2);
    auto* collection = new QHBoxLayout();
    collection->addWidget(c[3]);
    collection->addWidget(c[4]);
    collection->addStretch(1);
    grid->addLayout(collection, 0, 3);
    grid->addWidget(c[5], 1, 0);
    grid->addWidget(c[6], 1, 1);
    grid->addWidget(c[7], 1, 2);
    grid->addWidget(c[8], 1, 3, Qt::AlignLeft);
}

// Brings a control to the user's attention. A target outside the tabs leaves the current page as
// it is, and a null target does nothing.
void FocusOnControl(QTabWidget* tabs, QWidget* card, QWidget* target)
{
    if (!target)
        return;
    // The page must come to the front first, because a control on a background page counts as not
    // visible and would fail the test below.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(target))
            tabs->setCurrentIndex(i);
    // isVisibleTo(card) asks whether the target would show along with the card, so this also works
    // before the card itself is on screen. A disabled or hidden target gets no focus, though its
    // page has been brought forward.
    if (target->isEnabled() && target->isVisibleTo(card))
        target->setFocus();
}

} // namespace CardWindow
