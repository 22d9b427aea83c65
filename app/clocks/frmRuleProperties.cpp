/*
 * Shows a modal editor for one scheduling rule and hands the edited record back to the caller.
 * Edit() builds the dialog, sets the guide flag, loads the rule as a byte image, runs it and reads
 * the image back; that order matters because SetRule() lays the window out using the guide flag.
 * The rule's numeric code decides which inputs appear: a number of hours, a number of days, or a
 * grid of hours to mark. User edits go straight into m_rule as they happen, so OK has nothing left
 * to collect. Cancelling sets the record's code to 0, which Edit() takes as "no change".
 */
#include "app/clocks/frmRuleProperties.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/MainServices.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

// Shown by accept() when drivetimeOK() does not find exactly two runs of marked hours; the dialog
// then stays open.
const QString frmRuleProperties::kDrivetimeMessage =
    QStringLiteral("You must have two separate and continuous ranges to use the Drivetime Rules.\n\n"
                   "i.e. There must be at least one hour in between the two ranges, and no gaps inside the ranges");

namespace {

// Design places and sizes, in twips.
constexpr int kWindowWidth = 8385;
// A starting height: layOut() replaces it with the height the visible controls need, while the
// width stays as designed.
constexpr int kWindowHeight = 3000;
constexpr int kGridLeft = 60;
// The least room for the caption column. Form_Load() raises it when the font makes the longest
// caption wider, so a new row caption must also be added to kRowCaptions.
constexpr int kCaptionReserve = 1000;
constexpr int kGridFrame = 90;
constexpr int kButtonWidth = 1215;
constexpr int kHelpButtonWidth = 2700;
constexpr int kButtonHeight = 375;
constexpr int kBoxWidth = 735;

constexpr uint32_t kBackColour = 0x00FFC0C0u;
// A system colour number is the flag combined with the colour's index, so unmarked hours and the
// note follow the desktop's window background.
constexpr uint32_t kWindowColour = ui::kSystemColourFlag | ui::scWindowBackground;
constexpr uint32_t kMarkedColour = 0x000000FFu;

// Each hour is one bit of a 32-bit mask, hour 0 being the lowest bit, so this count must not go
// above 32.
constexpr int kHours = 24;

// Every caption of an hour row.
const QString kRowCaptions[] = {QStringLiteral("Today"),         QStringLiteral("DriveTimes"),
                                QStringLiteral("Yest/Tomorr"),   QStringLiteral("Last/Next"),
                                QStringLiteral("Earlier/Later"), QStringLiteral("Nearest Play")};

// The note as one line when it fits the room, else broken at the blank nearest its middle.
QString noteLines(const QString& note, const QFontMetrics& fm, int room)
{
    if (fm.horizontalAdvance(note) <= room)
        return note;
    // The note is broken once at most. For "ab cd ef" the middle is 4 and the blanks are at 2 and
    // 5, so the break falls at 5 and gives "ab cd" over "ef". On a tie the earlier blank wins,
    // because the comparison is strict.
    const int middle = static_cast<int>(note.size() / 2);
    int best = -1;
    for (int i = 0; i < note.size(); ++i)
        if (note[i] == QLatin1Char(' ') && (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
            best = i;
    // A note without a blank cannot be broken and stays on one line, even if it is wider than the
    // room.
    if (best < 0)
        return note;
    // The line feed takes the place of the blank, hence the + 1. buildGrid() counts these line
    // feeds to find the row's height.
    return note.left(best) + QLatin1Char('\n') + note.mid(best + 1);
}

int px(int twips)
{
    return ui::TwipsToPixelsX(twips);
}

int py(int twips)
{
    return ui::TwipsToPixelsY(twips);
}

// No layout manager is used here, so the label is sized to its text at once; layOut() later reads
// that width and height to place its neighbours. The parent owns the label.
QLabel* newLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    return label;
}

QLineEdit* newBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->resize(px(kBoxWidth), box->sizeHint().height());
    return box;
}

QPushButton* newButton(const QString& text, const char* name, int widthTwips, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // The design size is a minimum: a larger font or a wider caption makes the button grow instead
    // of cutting its text.
    button->resize(std::max(px(widthTwips), button->sizeHint().width()),
                   std::max(py(kButtonHeight), button->sizeHint().height()));
    return button;
}

// The subject noun and phrase of a code's subject digit.
void subjectWords(RuleCode code, QString& noun, QString& phrase)
{
    // The hundreds digit names the subject. Code 2325 gives 325 after % 1000, then 3 after / 100,
    // so the words are those for an artist. The noun serves the grid explanations, the phrase
    // those that ask for a number of hours.
    switch ((code % 1000) / 100) {
    case 1:
        noun = QStringLiteral("Song");
        phrase = QStringLiteral("this Song");
        break;
    case 2:
        noun = QStringLiteral("Song Title");
        phrase = QStringLiteral("other songs with the same title");
        break;
    case 3:
        noun = QStringLiteral("Artist");
        phrase = QStringLiteral("other songs by the same artist");
        break;
    case 4:
        noun = QStringLiteral("Artist Group");
        phrase = QStringLiteral("songs by other artists in the same Artist Group");
        break;
    case 9:
        noun = QStringLiteral("Link");
        phrase = QStringLiteral("this Link");
        break;
    default:
        // Clearing both strings keeps a caller's earlier words from surviving a code without a
        // known subject.
        noun.clear();
        phrase.clear();
    }
}

// An item rule has 2 as its thousands digit and one of the subjects known to subjectWords(). Code
// 2012 has subject 0 and so is no item rule, which leaves it to isDrivetime(); the two tests never
// both hold.
bool isItemRule(RuleCode code)
{
    const int subject = (code % 1000) / 100;
    return code / 1000 == 2 && (subject == 1 || subject == 2 || subject == 3 || subject == 4 || subject == 9);
}

bool isDrivetime(RuleCode code)
{
    return code >= 2012 && code <= 2014;
}

bool hasBit(int32_t mask, int hour)
{
    // The mask is shifted as unsigned so that a set top bit is not copied down. With mask 0x240,
    // hours 6 and 9 are marked. The hour must lie between 0 and 31.
    return (static_cast<uint32_t>(mask) >> hour) & 1u;
}

} // namespace

// Over the window it blocks: its owner, else the active window.
frmRuleProperties::frmRuleProperties(QWidget* owner)
    : QDialog(owner ? owner : ui::DialogOwner(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // The constructor builds the controls but loads no rule; SetRule() must follow before the
    // dialog has anything to edit.
    setObjectName(QStringLiteral("frmRuleProperties"));
    setWindowTitle(QStringLiteral("Rule Properties"));
    setModal(true);
    Form_Load();
}

frmRuleProperties::~frmRuleProperties() = default;

// Creates every control once and connects it. Positions that depend on the rule are left to
// layOut(), which SetRule() calls for each rule loaded.
void frmRuleProperties::Form_Load()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ui::ColourFromNumber(kBackColour));
    setPalette(palette);
    setAutoFillBackground(true);

    lblRuleDescription = newLabel(QString(), "lblRuleDescription", this);
    lblRuleDescription->setWordWrap(true);
    lblRuleDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    grdDays = new QTableWidget(this);
    grdDays->setObjectName(QStringLiteral("grdDays"));
    grdDays->setColumnCount(kFirstHourColumn + kHours);
    grdDays->setRowCount(1);
    grdDays->verticalHeader()->hide();
    // Neither scroll bar is needed: the columns are computed to fill the width, and layOut() sets
    // the height to the sum of the rows.
    grdDays->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdDays->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdDays->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDays->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grdDays->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdDays->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdDays->horizontalHeader()->setSectionsClickable(false);
    // Without this the style's own minimum section width could override the narrow hour columns
    // and push the last hours out of view.
    grdDays->horizontalHeader()->setMinimumSectionSize(1);
    {
        QPalette grid = grdDays->palette();
        grid.setColor(QPalette::Window, ui::ColourFromNumber(kBackColour));
        grid.setColor(QPalette::Button, ui::ColourFromNumber(kBackColour));
        grid.setColor(QPalette::Base, ui::ColourFromNumber(kBackColour));
        grdDays->setPalette(grid);
        grdDays->horizontalHeader()->setPalette(grid);
    }
    // The selection shows through its frame only, so the marks stay readable.
    grdDays->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: palette(button); }"
                                          "QTableWidget::item:selected { border: 1px dotted black; }"));
    grdDays->setGridStyle(Qt::SolidLine);

    const int gridWidth = px(kWindowWidth) - 2 * px(kGridLeft);
    // The caption column keeps at least its design room, more when the font needs it for the
    // longest caption; the hours share what is left.
    int captionRoom = px(kCaptionReserve);
    {
        const QFontMetrics fm(grdDays->font());
        // The space an item view keeps on both sides of a cell's text, so that a caption is
        // measured with its margins. buildGrid() uses the same sum for the note.
        const int margin = 2 * (grdDays->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grdDays) + 1);
        for (const QString& caption : kRowCaptions)
            captionRoom = std::max(captionRoom, fm.horizontalAdvance(caption) + margin + 2);
    }
    // All hour columns get the same whole number of pixels. With 545 pixels to share and 80 for
    // the captions, 465 / 24 = 19.375 is rounded to 19.
    const int hourWidth =
        static_cast<int>(std::nearbyint(static_cast<double>(gridWidth - px(kGridFrame) - captionRoom) / kHours));
    QStringList header;
    header << QString() << QString();
    for (int h = 0; h < kHours; ++h)
        header << QString::number(h);
    grdDays->setHorizontalHeaderLabels(header);
    // The hidden column ties a row to its hour mask: "1" stands for mask 0, "2" for mask 1, and
    // empty text for a row without a mask. paintMasks() and markHours() both depend on it.
    grdDays->setColumnHidden(kIndexColumn, true);
    for (int h = 0; h < kHours; ++h)
        grdDays->setColumnWidth(kFirstHourColumn + h, hourWidth);
    // The caption column takes what the rounding left over: with 545 pixels and hours of 19, it
    // gets 545 - 24 * 19 = 89, so the columns exactly fill the width.
    grdDays->setColumnWidth(kCaptionColumn, gridWidth - px(kGridFrame) - kHours * hourWidth);
    grdDays->move(px(kGridLeft), py(60));
    grdDays->resize(gridWidth, 10);
    // Mouse events arrive at the viewport and key events at the table itself, so both need the
    // filter.
    grdDays->viewport()->installEventFilter(this);
    grdDays->installEventFilter(this);
    grdDays->hide();
    // A move of the current cell by the keyboard (without Shift) starts a new selection there.
    connect(grdDays, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // While the left button is down, dragging also moves the current cell, and the anchor set
        // by eventFilter() at the press must survive that. Shift likewise keeps the anchor, so
        // that the block can be extended.
        if (!(QApplication::mouseButtons() & Qt::LeftButton) &&
            !(QApplication::keyboardModifiers() & Qt::ShiftModifier)) {
            m_anchorRow = row;
            m_anchorColumn = column;
        }
    });
    lblRuleDescription->move(px(120), py(60));
    // The fixed width is what layOut() passes to heightForWidth() to find how tall the wrapped
    // explanation becomes.
    lblRuleDescription->setFixedWidth(gridWidth);

    lblNumberDaysDesc = newLabel(QStringLiteral("Number Days Earlier/Later:"), "lblNumberDaysDesc", this);
    txtNumberDays = newBox("txtNumberDays", this);
    lblNumberHoursDesc = newLabel(QStringLiteral("Number Hours either side:"), "lblNumberHoursDesc", this);
    txtNumberHours = newBox("txtNumberHours", this);
    lblOnFail = newLabel(QStringLiteral("When an item fails this rule:"), "lblOnFail", this);
    comboOnFail = new QComboBox(this);
    comboOnFail->setObjectName(QStringLiteral("comboOnFail"));
    comboOnFail->setEditable(false);
    // The position in this list is the value stored in the rule, 0 to 3, so reordering the entries
    // would change the meaning of rules already saved. The entries are added before the change
    // handler is connected, so filling the list does not touch m_rule.
    comboOnFail->addItems({QStringLiteral("Leave at the top of the deck."),
                           QStringLiteral("Randomly throw it down the deck."),
                           QStringLiteral("Throw it the \"Normal\" amount down the deck."),
                           QStringLiteral("Send to the bottom of the deck.")});
    for (QWidget* hidden : {static_cast<QWidget*>(lblNumberDaysDesc), static_cast<QWidget*>(txtNumberDays),
                            static_cast<QWidget*>(lblNumberHoursDesc), static_cast<QWidget*>(txtNumberHours)})
        hidden->hide();

    cmdOK = newButton(QStringLiteral("OK"), "cmdOK", kButtonWidth, this);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = newButton(QStringLiteral("Cancel"), "cmdCancel", kButtonWidth, this);
    cmdCancel->setAutoDefault(false);
    cmdHelp = newButton(QStringLiteral("Tell me more about this Rule"), "cmdHelp", kHelpButtonWidth, this);
    cmdHelp->setAutoDefault(false);

    for (QLineEdit* box : {txtNumberDays, txtNumberHours})
        box->installEventFilter(this);
    // Each change of the text is written to the rule at once. The m_building test keeps SetRule()
    // from storing the text it puts in the box itself, which is empty when the rule does not use
    // days.
    connect(txtNumberDays, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_building)
            RuleRecords::SetDays(m_rule, static_cast<float>(vbrt::Val(text)));
    });
    connect(txtNumberHours, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_building)
            RuleRecords::SetHours(m_rule, static_cast<float>(vbrt::Val(text)));
    });
    // An index of -1 means no entry is chosen and is not stored.
    connect(comboOnFail, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_building && index >= 0)
            RuleRecords::SetOnFail(m_rule, index);
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmRuleProperties::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRuleProperties::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [this] {
        if (m_helpContext > 0)
            MainWindow::ShowHelp(m_helpContext);
    });

    // layOut() reads this width and keeps it, so it has to be set before the first SetRule().
    setFixedSize(px(kWindowWidth), py(kWindowHeight));
}

// Returns true and overwrites the caller's rule only if the edited record still has a code other
// than 0. After Cancel, the close box or an unattended run the code is 0, and the caller's rule
// stays as it was. The dialog works on a copy made through the byte image, so no half-finished
// edit reaches the caller.
bool frmRuleProperties::Edit(RuleProperties& rule, bool isGuide, QWidget* owner)
{
    frmRuleProperties dialog(owner);
    // Must come before SetRule(), whose layout places the buttons differently for a guide.
    dialog.SetIsGuide(isGuide);
    dialog.SetRule(clsSVDatabase::RulePropertiesToBytes(rule));
    dialog.exec();
    const RuleProperties edited = clsSVDatabase::BytesToRuleProperties(dialog.Rule());
    if (RuleRecords::Code(edited) == 0)
        return false;
    rule = edited;
    return true;
}

// Shows or hides the on-fail choice, which a guide does not offer. It does not move the other
// controls; that happens at the next SetRule().
void frmRuleProperties::SetIsGuide(bool isGuide)
{
    m_isGuide = isGuide;
    lblOnFail->setVisible(!isGuide);
    comboOnFail->setVisible(!isGuide);
}

// The record in its present state, including edits not yet confirmed by OK. After a cancel its
// code is 0.
QVariant frmRuleProperties::Rule() const
{
    return clsSVDatabase::RulePropertiesToBytes(m_rule);
}

// Loads a rule: decodes the image, picks the inputs and explanation by its code, fills the
// controls and lays the window out. It can be called again for another rule, since everything that
// depends on the rule is set anew.
void frmRuleProperties::SetRule(const QVariant& image)
{
    // Blocks the change handlers until the end of this method, so that filling the controls is not
    // mistaken for editing.
    m_building = true;
    // The flags are cleared first because the branches below only ever turn them on; a second rule
    // would otherwise keep the inputs of the first.
    m_showGrid = m_showHours = m_showDays = false;
    grdDays->setUpdatesEnabled(false);
    m_rule = clsSVDatabase::BytesToRuleProperties(image);
    const RuleCode code = RuleRecords::Code(m_rule);

    QString description;
    int32_t flags = 0;
    int32_t helpContext = 0;
    const QString name = Sonavel_FN::GetRuleName(code, description, flags, helpContext);
    setWindowTitle(QStringLiteral("Rule Properties - ") + name);
    m_helpContext = helpContext;
    cmdHelp->setEnabled(helpContext > 0 && MainWindow::HelpAvailable());

    // This remains the whole explanation for a code that matches none of the cases below; such a
    // rule shows no grid and no number boxes.
    QString explanation = description + QStringLiteral(":");
    const int32_t onFail = GeneralFunctions::ClampLong(RuleRecords::OnFail(m_rule), 0, comboOnFail->count() - 1);
    comboOnFail->setCurrentIndex(onFail);
    // The handler is blocked here, so the limited value is stored explicitly. A stored 7 becomes
    // 3, the last entry, and the record then agrees with the list even if the user changes
    // nothing.
    RuleRecords::SetOnFail(m_rule, onFail);

    QString noun;
    QString phrase;
    subjectWords(code, noun, phrase);
    const QString h = QStringLiteral("Enter the number of hours to check either side of the hour being scheduled for ");
    const QString t = QStringLiteral("Select at least one hour from the top row and one from the bottom.\n\nA ");
    const QString fromBottom = QStringLiteral(" if it wasn't used in any one of the bottom marked hours");
    const QString onceScheduled = QStringLiteral(
        " and once scheduled, will not be able to be used again during any of those bottom marked hours");
    const QString noteStart = QStringLiteral("Mark the hours above that you want to Protect against ");

    if (isItemRule(code)) {
        // The last two digits choose the kind of check: 11 to 16 ask for hours either side, 21 to
        // 26 show the grid, and 15 and 25 also ask for a number of days. Code 2325 is therefore an
        // artist rule with two rows of hours to mark and a days box.
        switch (code % 100) {
        case 11:
            m_showHours = true;
            explanation = h + phrase + QStringLiteral(" already being used");
            break;
        case 12:
            m_showHours = true;
            explanation = h + phrase + QStringLiteral(" already being used yesterday or tomorrow");
            break;
        case 13:
            m_showHours = true;
            explanation = h + phrase + QStringLiteral(" already being used on the last weekday or the next weekday");
            break;
        case 14:
            m_showHours = true;
            explanation =
                h + phrase + QStringLiteral(" already being used on the last weekend-day or the next weekend-day");
            break;
        case 15:
            m_showHours = m_showDays = true;
            explanation = QStringLiteral("Enter the number of days earlier and later, and the number of hours to "
                                         "check either side of the hour being scheduled for ") +
                          phrase + QStringLiteral(" already being used on that earlier day, or the later day");
            break;
        case 16:
            m_showHours = true;
            explanation = h + phrase + QStringLiteral(" being used the nearest time it was scheduled.");
            break;
        case 21:
            m_showGrid = true;
            explanation = QStringLiteral("Select two or more hours - Once a ") + noun +
                          QStringLiteral(" has been scheduled in one of them, it cannot be used during any of the "
                                         "other marked hours.");
            // Empty texts give a grid of one row: this rule compares hours within the same day and
            // uses the first mask alone.
            buildGrid(QStringLiteral("Today"), QString(), QString());
            break;
        case 22:
            m_showGrid = true;
            explanation = t + noun + QStringLiteral(" will only be scheduled during the marked hours on the top row") +
                          fromBottom + QStringLiteral(" on the previous day,") + onceScheduled +
                          QStringLiteral(" on the next day.");
            buildGrid(QStringLiteral("Today"), noteStart + QStringLiteral("those below for Yesterday/Tomorrow"),
                      QStringLiteral("Yest/Tomorr"));
            break;
        case 23:
            m_showGrid = true;
            explanation =
                t + noun +
                QStringLiteral(" will only be scheduled on a weekday during the marked hours on the top row") +
                fromBottom + QStringLiteral(" on the last weekday,") + onceScheduled +
                QStringLiteral(" on the next weekday.");
            buildGrid(QStringLiteral("Today"), noteStart + QStringLiteral("those below for the Last/Next Weekday"),
                      QStringLiteral("Last/Next"));
            break;
        case 24:
            m_showGrid = true;
            explanation =
                t + noun +
                QStringLiteral(" will only be scheduled at the weekend during the marked hours on the top row") +
                fromBottom + QStringLiteral(" on the last weekend-day,") + onceScheduled +
                QStringLiteral(" on the next weekend day.");
            buildGrid(QStringLiteral("Today"), noteStart + QStringLiteral("those below for the Last/Next Weekend day"),
                      QStringLiteral("Last/Next"));
            break;
        case 25:
            m_showGrid = m_showDays = true;
            explanation = QStringLiteral("Enter the number of days earlier and later, and select at least one hour "
                                         "from the top row and one from the bottom.\n\nA ") +
                          noun + QStringLiteral(" will only be scheduled during the marked hours on the top row") +
                          fromBottom + QStringLiteral(" that many days ago,") + onceScheduled +
                          QStringLiteral(" on the given day in the future.");
            buildGrid(QStringLiteral("Today"), noteStart + QStringLiteral("the Earlier/Later day's hours below"),
                      QStringLiteral("Earlier/Later"));
            break;
        case 26:
            m_showGrid = true;
            explanation = t + noun + QStringLiteral(" will only be scheduled during the marked hours on the top row") +
                          fromBottom + QStringLiteral(" the nearest time it was scheduled to play.");
            buildGrid(QStringLiteral("Today"),
                      noteStart + QStringLiteral("those below for the last/next time scheduled"),
                      QStringLiteral("Nearest Play"));
            break;
        default:
            break;
        }
    } else if (isDrivetime(code)) {
        // The three codes differ in their explanation only. Both periods are marked in the same
        // row, so they share the first mask, and accept() checks that it holds two runs.
        m_showGrid = true;
        explanation = QStringLiteral("Select two separate periods of one or more Hours each.\n\n");
        if (code == 2012)
            explanation +=
                QStringLiteral("An item will only be scheduled during the earlier period if it isn't used in "
                               "the later period either yesterday or today.\nIt will only be scheduled "
                               "during the later period if it isn't used in the earlier period today or "
                               "tomorrow.");
        else if (code == 2013)
            explanation +=
                QStringLiteral("An item will only be scheduled during the earlier period if it isn't used in "
                               "the later period on the last weekday or today.\nIt will only be scheduled "
                               "during the later period if it isn't used in the earlier period either "
                               "today or on the next weekday");
        else
            explanation +=
                QStringLiteral("An item will only be scheduled during the earlier period if it isn't used in "
                               "the later period on the last weekend-day or today (i.e. on a Monday this "
                               "will be Monday evening, and last Friday evening)\n\nIt will only be "
                               "scheduled during the later period if it isn't used in the earlier period "
                               "either today or on the next weekend-day (i.e. on a Friday this will be "
                               "that Friday morning, and next Monday morning)");
        buildGrid(QStringLiteral("DriveTimes"), QString(), QString());
    }

    // A box that this rule does not use is emptied, but the stored number in m_rule is kept
    // because m_building is still set.
    txtNumberHours->setText(m_showHours ? QString::number(RuleRecords::Hours(m_rule)) : QString());
    txtNumberDays->setText(m_showDays ? QString::number(RuleRecords::Days(m_rule)) : QString());
    // The text must be in place before layOut(), which measures its wrapped height; the grid must
    // be built by then too, as its row heights are added up.
    lblRuleDescription->setText(explanation);
    layOut();
    grdDays->setUpdatesEnabled(true);
    // From here on, changes in the controls count as the user's and are stored.
    m_building = false;
}

// Builds one hour row, or three rows when a note is given: the first hour row, the note, and the
// second hour row. Each cell is replaced by a new item; the table owns the items and deletes those
// it replaces. It ends by colouring the cells from the masks, so m_rule must already be loaded.
void frmRuleProperties::buildGrid(const QString& firstCaption, const QString& note, const QString& secondCaption)
{
    // An earlier rule may have merged the cells of row 1; the merge has to go before the rows are
    // rebuilt.
    grdDays->clearSpans();
    grdDays->setRowCount(note.isEmpty() ? 1 : 3);
    auto fixedItem = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        // Enabled but not selectable, so captions and the note never join a selection of hours.
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(ui::ColourFromNumber(kBackColour));
        return item;
    };
    auto hourRow = [&](int row, const QString& index, const QString& caption) {
        grdDays->setItem(row, kIndexColumn, fixedItem(index));
        grdDays->setItem(row, kCaptionColumn, fixedItem(caption));
        for (int hour = 0; hour < kHours; ++hour) {
            auto* item = new QTableWidgetItem();
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grdDays->setItem(row, kFirstHourColumn + hour, item);
        }
    };
    hourRow(0, QStringLiteral("1"), firstCaption);
    if (!note.isEmpty()) {
        grdDays->setItem(1, kIndexColumn, fixedItem(QString()));
        grdDays->setItem(1, kCaptionColumn, fixedItem(QString()));
        // The note stands in the first hour cell, merged across all 24 hours.
        const QFontMetrics fm(grdDays->font());
        const int margin = 2 * (grdDays->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grdDays) + 1);
        // The room is the width of all hour columns, which the merged cell covers, less the text
        // margin.
        const QString text = noteLines(note, fm, kHours * grdDays->columnWidth(kFirstHourColumn) - margin);
        for (int hour = 0; hour < kHours; ++hour) {
            auto* item = new QTableWidgetItem(hour == 0 ? text : QString());
            item->setFlags(Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(ui::ColourFromNumber(kWindowColour));
            grdDays->setItem(1, kFirstHourColumn + hour, item);
        }
        const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
        // One font height, a line spacing for each further line, and 6 pixels of air. With a
        // height of 16, a spacing of 17 and two lines this gives 16 + 17 + 6 = 39. The row is
        // never lower than an hour row.
        grdDays->setRowHeight(1, std::max(grdDays->rowHeight(0), fm.height() + (lines - 1) * fm.lineSpacing() + 6));
        grdDays->setSpan(1, kFirstHourColumn, 1, kHours);
        hourRow(2, QStringLiteral("2"), secondCaption);
    }
    paintMasks();
}

// Recolours all hour cells from the masks in m_rule. The masks are the one record of what is
// marked; the cell colours are never read back.
void frmRuleProperties::paintMasks()
{
    for (int row = 0; row < grdDays->rowCount(); ++row) {
        const QTableWidgetItem* index = grdDays->item(row, kIndexColumn);
        // Empty text converts to 0 and so gives -1, which skips the note row; "1" and "2" give
        // masks 0 and 1.
        const int maskIndex = index ? index->text().toInt() - 1 : -1;
        if (maskIndex < 0)
            continue;
        const int32_t mask = RuleRecords::HourMask(m_rule, maskIndex);
        for (int hour = 0; hour < kHours; ++hour)
            if (QTableWidgetItem* cell = grdDays->item(row, kFirstHourColumn + hour))
                cell->setBackground(ui::ColourFromNumber(hasBit(mask, hour) ? kMarkedColour : kWindowColour));
    }
}

// Turns a block of hours on or off, from the anchor to the current cell. The state of the current
// cell decides for the whole block: with only hour 7 marked (0x80), a drag from 6 to 9 ends on an
// unmarked cell, so hours 6 to 9 are all marked and the mask becomes 0x3C0. Repeating the same
// drag clears all four.
void frmRuleProperties::markHours()
{
    const int currentRow = grdDays->currentRow();
    const int currentColumn = grdDays->currentColumn();
    const QTableWidgetItem* index = grdDays->item(currentRow, kIndexColumn);
    const int currentMask = index ? index->text().toInt() - 1 : -1;
    if (currentMask < 0 || currentColumn < kFirstHourColumn)
        return; // the note row, the caption column or no current cell
    const bool mark = !hasBit(RuleRecords::HourMask(m_rule, currentMask), currentColumn - kFirstHourColumn);

    // Every hour between the anchor of the selection and the current cell, in every hour row
    // between them, in that row's own mask. (The selection model's own ranges cannot be used: a
    // selection that touches the merged note row is widened to all 24 hours.)
    const int anchorRow = m_anchorRow >= 0 ? m_anchorRow : currentRow;
    // An anchor outside the hour columns, as after a press on a caption, is replaced by the
    // current column, so the shift below never gets a negative count.
    const int anchorColumn = m_anchorColumn >= kFirstHourColumn ? m_anchorColumn : currentColumn;
    // The lower and higher ends are sorted out here because a drag may run upwards or to the left.
    for (int row = std::min(anchorRow, currentRow); row <= std::max(anchorRow, currentRow); ++row) {
        const QTableWidgetItem* rowIndex = grdDays->item(row, kIndexColumn);
        const int maskIndex = rowIndex ? rowIndex->text().toInt() - 1 : -1;
        // A block from the first to the third row passes over the note row, which has no mask.
        if (maskIndex < 0)
            continue;
        uint32_t mask = static_cast<uint32_t>(RuleRecords::HourMask(m_rule, maskIndex));
        for (int column = std::min(anchorColumn, currentColumn); column <= std::max(anchorColumn, currentColumn);
             ++column) {
            const uint32_t bit = 1u << (column - kFirstHourColumn);
            mask = mark ? (mask | bit) : (mask & ~bit);
        }
        RuleRecords::SetHourMask(m_rule, maskIndex, static_cast<int32_t>(mask));
    }
    paintMasks();
}

// Places everything from top to bottom: explanation, grid, number boxes, on-fail choice, buttons.
// Each part starts where the one above ends, and the window's height follows from the last. It
// needs the m_show flags, the explanation text and the grid rows to be final.
void frmRuleProperties::layOut()
{
    int x = lblOnFail->width() + px(180); // the value column's left edge
    const int contentTop =
        lblRuleDescription->y() + lblRuleDescription->heightForWidth(lblRuleDescription->width()) + py(120);
    lblRuleDescription->resize(lblRuleDescription->width(),
                               lblRuleDescription->heightForWidth(lblRuleDescription->width()));

    int lineLeft = lblRuleDescription->x();
    int lineTop = contentTop;
    grdDays->move(grdDays->x(), contentTop);
    if (m_showGrid) {
        grdDays->show();
        // Gives the keyboard a starting point, so Space works at hour 0 without a click first.
        grdDays->setCurrentCell(0, kFirstHourColumn);
        // The header, both frame edges and every row, so that the whole grid fits without
        // scrolling.
        int height = grdDays->horizontalHeader()->height() + 2 * grdDays->frameWidth();
        for (int row = 0; row < grdDays->rowCount(); ++row)
            height += grdDays->rowHeight(row);
        grdDays->resize(grdDays->width(), height);
        lineLeft = grdDays->x();
        lineTop = grdDays->y() + grdDays->height() + py(60);
    } else {
        grdDays->hide();
    }

    // Boxes are centred on their labels' line.
    auto placeBox = [](QLineEdit* box, int left, const QLabel* label) {
        // A box taller than its label starts above it: with the label at 100 and 16 high, a box of
        // 22 is placed at 100 + (16 - 22) / 2 = 97.
        box->move(left, label->y() + (label->height() - box->height()) / 2);
    };
    // Stands when the rule uses neither number box; the on-fail line then follows the grid or the
    // explanation directly.
    int onFailTop = lineTop;
    if (m_showDays) {
        lblNumberDaysDesc->move(lineLeft, lineTop);
        // The column moves right if this label is wider than the on-fail label, and the on-fail
        // list below uses the same x, so the inputs stay aligned.
        x = std::max(x, lblNumberDaysDesc->x() + lblNumberDaysDesc->width() + px(60));
        placeBox(txtNumberDays, x, lblNumberDaysDesc);
        // With both numbers in use, the hours go to the right of the days on the same line,
        // outside the shared column.
        if (m_showHours) {
            lblNumberHoursDesc->move(txtNumberDays->x() + txtNumberDays->width() + px(120), lineTop);
            placeBox(txtNumberHours, lblNumberHoursDesc->x() + lblNumberHoursDesc->width() + px(60),
                     lblNumberHoursDesc);
        }
        onFailTop = std::max(txtNumberDays->y() + txtNumberDays->height(),
                             lblNumberDaysDesc->y() + lblNumberDaysDesc->height()) +
                    py(60);
    } else if (m_showHours) {
        lblNumberHoursDesc->move(lineLeft, lineTop);
        x = std::max(x, lblNumberHoursDesc->x() + lblNumberHoursDesc->width() + px(60));
        placeBox(txtNumberHours, x, lblNumberHoursDesc);
        onFailTop = std::max(txtNumberHours->y() + txtNumberHours->height(),
                             lblNumberHoursDesc->y() + lblNumberHoursDesc->height()) +
                    py(60);
    }

    const int innerWidth = width();
    comboOnFail->move(x, onFailTop);
    // The list reaches almost to the right edge, and the lower limit of 10 keeps its width
    // positive whatever the label widths are.
    comboOnFail->resize(std::max(innerWidth - px(60) - x, 10), comboOnFail->sizeHint().height());
    lblOnFail->move(px(120), onFailTop + (comboOnFail->height() - lblOnFail->height()) / 2);

    lblNumberDaysDesc->setVisible(m_showDays);
    txtNumberDays->setVisible(m_showDays);
    lblNumberHoursDesc->setVisible(m_showHours);
    txtNumberHours->setVisible(m_showHours);

    // In a guide the on-fail line is hidden, and the buttons move up into its place.
    const int buttonTop = m_isGuide ? onFailTop : comboOnFail->y() + comboOnFail->height() + py(60);
    cmdCancel->move(innerWidth - px(120) - cmdCancel->width(), buttonTop);
    cmdOK->move(cmdCancel->x() - px(60) - cmdOK->width(), buttonTop);
    cmdHelp->move(px(120), buttonTop);
    setFixedSize(innerWidth, cmdOK->y() + cmdOK->height() + py(120));
}

// Tests the two-period rule of the drivetime codes; any other code passes. A run is counted at
// each marked hour whose predecessor is unmarked: hours 6 to 9 and 16 to 18 start runs at 6 and
// 16, which makes two. Hour 0 always starts a run if marked, so hours 23 and 0 are not joined
// across midnight.
bool frmRuleProperties::drivetimeOK() const
{
    if (!isDrivetime(RuleRecords::Code(m_rule)))
        return true;
    const int32_t mask = RuleRecords::HourMask(m_rule, 0);
    int runs = 0;
    for (int hour = 0; hour < kHours; ++hour)
        if (hasBit(mask, hour) && (hour == 0 || !hasBit(mask, hour - 1)))
            ++runs;
    return runs == 2;
}

// An unattended run has nobody to answer, so it reports the dialog and behaves as Cancel, clearing
// the code just as reject() does.
int frmRuleProperties::exec()
{
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("RuleProperties"), windowTitle(), lblRuleDescription->text(),
                             QStringLiteral("Cancel"));
        RuleRecords::SetCode(m_rule, 0);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void frmRuleProperties::accept()
{
    if (!drivetimeOK()) {
        ui::MsgBox(kDrivetimeMessage, ui::vbExclamation);
        // Returning without calling the base method keeps the dialog open with the marks intact,
        // so the user can correct them.
        return;
    }
    QDialog::accept();
}

void frmRuleProperties::reject()
{
    // The zero code is how a cancel reaches Edit(), which does not look at the result of exec().
    // The remaining fields keep any edits, so the record must not be used without checking its
    // code.
    RuleRecords::SetCode(m_rule, 0);
    QDialog::reject();
}

void frmRuleProperties::closeEvent(QCloseEvent* event)
{
    // The close box is Cancel.
    event->ignore();
    reject();
}

// Handles three things ahead of the controls: marking hours in the grid by mouse or Space,
// limiting what can be typed in the number boxes, and selecting a box's text when it gets the
// focus. Returning true stops the event from reaching its control.
bool frmRuleProperties::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdDays->viewport() && event->type() == QEvent::MouseButtonPress &&
        !(static_cast<QMouseEvent*>(event)->modifiers() & Qt::ShiftModifier)) {
        const QModelIndex pressed = grdDays->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // A press outside the cells sets -1, for which markHours() uses the current cell instead.
        // A press with Shift skips this block and keeps the old anchor, so the block runs from
        // there to the cell clicked.
        m_anchorRow = pressed.isValid() ? pressed.row() : -1;
        m_anchorColumn = pressed.isValid() ? pressed.column() : -1;
    }
    if (watched == grdDays->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const bool handled = QDialog::eventFilter(watched, event);
        // The marking waits for the release because only then is the far end of a drag known.
        markHours();
        return handled;
    }
    if (watched == grdDays && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        markHours();
        // The key is used up here, so the table does not also apply its own handling of Space to
        // the selection.
        return true;
    }
    if ((watched == txtNumberDays || watched == txtNumberHours) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter, Escape and Tab keep their dialog meanings; other keys that type characters pass
        // only as digits or Backspace.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape ||
            key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || GeneralFunctions::IsEditingKey(*key))
            return QDialog::eventFilter(watched, event);
        const QString typed = key->text();
        if (typed.isEmpty())
            return QDialog::eventFilter(watched, event); // moving keys type nothing
        if (!GeneralFunctions::IsValidCharacters(typed, GeneralFunctions::ccDigits))
            return true;
    }
    if ((watched == txtNumberDays || watched == txtNumberHours) && event->type() == QEvent::FocusIn) {
        const bool handled = QDialog::eventFilter(watched, event);
        auto* box = static_cast<QLineEdit*>(watched);
        // The selection is queued until the current event is done, because the box's own handling
        // of the focus or of the mouse click that gave it would undo a selection made now. With
        // the box as context object, the call is dropped if the box is destroyed first.
        QMetaObject::invokeMethod(
            box, [box] { GeneralFunctions::SelectAllText(box); }, Qt::QueuedConnection);
        return handled;
    }
    return QDialog::eventFilter(watched, event);
}
