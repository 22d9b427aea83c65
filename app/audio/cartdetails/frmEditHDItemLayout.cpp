// The cart details window's layout: the seven tabs, the preview strip with the recorder levels in
// its place, the buttons outside the tabs and the panel shown while the outside editor runs. Laid
// out by Qt layouts, so every text has the room it needs; the window keeps the size its contents
// ask for (a fixed dialog border).

#include "app/audio/cartdetails/frmEditHDItem.h"

#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using Belvora_Cart_Routines::kCartDescriptionLength;

namespace {

// The window's back colour (light blue) as a colour number.
constexpr uint32_t kFormBackColour = 0x00FFC0C0;
// Becomes the box's QLineEdit maximum length, which also cuts a longer text set by code, not just
// what is typed.
constexpr int kRadioTextTypingLimit = 128;

// With a buddy, an ampersand in the text makes a shortcut that moves the focus there: "E&xtro:"
// lets Alt+X reach mtxtExtro. The buddy must already exist, which is why the tabs create their
// boxes before the labels.
QLabel* NewLabel(const QString& text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(text, parent);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// A maxLength of 0 leaves Qt's own limit in place. The object name given by the callers is the
// member's name, so a widget can be found by it.
QLineEdit* NewBox(QWidget* parent, const QString& name, int maxLength = 0)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

// Makes a box of fixed width for a time. The mask keeps the colons and the point in place, takes
// digits alone in the other positions and shows an empty position as an underscore.
QLineEdit* NewTimeBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // The mask is set before the text so that the text is fitted into it.
    box->setInputMask(QStringLiteral("99:99:99.99;_"));
    box->setText(QStringLiteral("00:00:00.00"));
    // Measured in the box's own font, with one character more than the time needs and 12 pixels
    // for the frame. Making the maximum equal to the minimum stops the layout from stretching the
    // box.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.00_")) + 12);
    box->setMaximumWidth(box->minimumWidth());
    return box;
}

// Qt makes push buttons in a dialog auto-default, so Enter could press whichever of them last had
// the focus. Turning that off leaves Enter to the default button and to the key handling of the
// fields.
QPushButton* NewButton(const QString& text, QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QComboBox* NewList(QWidget* parent, const QString& name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    return list;
}

QGroupBox* NewFrame(const QString& title, QWidget* parent, const QString& name)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    return frame;
}

} // namespace

// ---- Layout ---------------------------------------------------------------------------------------

void frmEditHDItem::BuildLayout()
{
    // Makes the window paint its own background even when it is a child inside another widget,
    // where Qt would otherwise let the parent show through.
    setAutoFillBackground(true);
    QPalette back = palette();
    // Blue is the highest of the number's three colour bytes: 0x00FFC0C0 is red C0, green C0, blue
    // FF. QColor's own RGB form would read the same digits as pink, so the number goes through
    // ColourFromNumber.
    back.setColor(QPalette::Window, ui::ColourFromNumber(kFormBackColour));
    setPalette(back);

    // Widgets appear from top to bottom in the order they are added: the tabs, then the preview
    // strip, then the buttons. The strip and button builders receive this layout for that reason.
    auto* outer = new QVBoxLayout(this);
    tbsCartDetails = new QTabWidget(this);
    tbsCartDetails->setObjectName(QStringLiteral("tbsCartDetails"));
    outer->addWidget(tbsCartDetails);

    // The order of these calls is the order of the tabs. General must stay first, because
    // ShowApplyRefusal selects index 0 before it puts the focus on the content type, the category
    // or the first description line.
    BuildGeneralTab();
    BuildTimingTab();
    BuildNotesTab();
    BuildCopyrightTab();
    BuildInternetTab();
    BuildPictureTab();
    BuildOtherTab();
    BuildPreviewStrip(outer);
    BuildButtons(outer);
    // Built after the other parts so that it lies above them; it belongs to no layout.
    BuildEditorRunningPanel();

    // The window sees key presses before its controls; the strip is painted and handled here.
    installEventFilter(this);
    // findChildren goes down through the nested widgets but finds just those that exist now, so
    // this loop must follow the builders. A control created later would need its own
    // installEventFilter call.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// The General tab: the description lines, the timing points, the categorisation and the audio buttons.
void frmEditHDItem::BuildGeneralTab()
{
    // The page starts without a parent; addTab at the end gives it to the tab widget, which then
    // owns it. The other tab builders do the same.
    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("tabGeneral"));
    auto* gl = new QGridLayout(general);
    fraDescription = NewFrame(QStringLiteral("Appearance / Description:"), general, QStringLiteral("fraDescription"));
    auto* dl = new QGridLayout(fraDescription);
    // The empty entry at index 0 keeps the tips in step with txtDescription, whose boxes are used
    // from 1 to 3.
    const std::array<QString, 4> tips = {
        QString(), QStringLiteral("If this cart is a song, you should put the song title in this box."),
        QStringLiteral("If this is a song, you should put the first artist's name in this box."),
        QStringLiteral("If this is a song, you should put any other artists' names in this box.")};
    for (int i = 1; i <= 3; ++i) {
        // The length limit applies as the user types and to text set by code. The names come out
        // as txtDescription1 to txtDescription3.
        txtDescription[i] = NewBox(fraDescription, QStringLiteral("txtDescription%1").arg(i), kCartDescriptionLength);
        txtDescription[i]->setToolTip(tips[i]);
        // Room for 22 capital Ms, a wide letter, so ordinary text of that length fits with space
        // to spare.
        txtDescription[i]->setMinimumWidth(txtDescription[i]->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 22);
        // Box 1 goes into row 0, box 2 into row 1 and box 3 into row 2. Spanning two columns lets
        // the two colour buttons share the width in row 3.
        dl->addWidget(txtDescription[i], i - 1, 0, 1, 2);
    }
    // Either colour button changes the three lines together, through ChooseDescriptionColour.
    // Entry later reads both colours from the first line's palette, so the lines must not be
    // coloured separately.
    cmdChangeForegroundColour =
        NewButton(QStringLiteral("&Text Colour"), fraDescription, QStringLiteral("cmdChangeForegroundColour"));
    cmdChangeBackgroundColour =
        NewButton(QStringLiteral("&Back Colour"), fraDescription, QStringLiteral("cmdChangeBackgroundColour"));
    dl->addWidget(cmdChangeForegroundColour, 3, 0);
    dl->addWidget(cmdChangeBackgroundColour, 3, 1);
    gl->addWidget(fraDescription, 0, 0);

    frameTiming = NewFrame(QStringLiteral("Timing Information:"), general, QStringLiteral("frameTiming"));
    auto* tl = new QGridLayout(frameTiming);
    txtLength = NewBox(frameTiming, QStringLiteral("txtLength"));
    // The length is measured from the audio, as in cmdEdit_Click, so the user can select and copy
    // it but not change it.
    txtLength->setReadOnly(true);
    txtLength->setText(QStringLiteral("00:00:00.00"));
    txtLength->setMaximumWidth(txtLength->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.00__")) + 12);
    lblLength = NewLabel(QStringLiteral("Length:"), frameTiming, txtLength);
    // The intro and extro times live on this tab, while their hardware lines are on the Timing
    // tab.
    mtxtIntroStart = NewTimeBox(frameTiming, QStringLiteral("mtxtIntroStart"));
    mtxtIntroEnd = NewTimeBox(frameTiming, QStringLiteral("mtxtIntroEnd"));
    mtxtExtro = NewTimeBox(frameTiming, QStringLiteral("mtxtExtro"));
    lblIntroStart = NewLabel(QStringLiteral("Intro &Start:"), frameTiming, mtxtIntroStart);
    lblIntroEnd = NewLabel(QStringLiteral("&Intro End:"), frameTiming, mtxtIntroEnd);
    lblExtro = NewLabel(QStringLiteral("E&xtro:"), frameTiming, mtxtExtro);
    // The ampersand stands before a symbol, so the shortcuts of the three Set buttons are Alt+/,
    // Alt+* and Alt+-, in the order intro start, intro end, extro.
    cmdSetIntroStart = NewButton(QStringLiteral("Set (&/)"), frameTiming, QStringLiteral("cmdSetIntroStart"));
    cmdSetIntroEnd = NewButton(QStringLiteral("Set (&*)"), frameTiming, QStringLiteral("cmdSetIntroEnd"));
    cmdSetExtro = NewButton(QStringLiteral("Set (&-)"), frameTiming, QStringLiteral("cmdSetExtro"));
    tl->addWidget(lblLength, 0, 0);
    tl->addWidget(txtLength, 0, 1);
    tl->addWidget(lblIntroStart, 1, 0);
    tl->addWidget(mtxtIntroStart, 1, 1);
    tl->addWidget(cmdSetIntroStart, 1, 2);
    tl->addWidget(lblIntroEnd, 2, 0);
    tl->addWidget(mtxtIntroEnd, 2, 1);
    tl->addWidget(cmdSetIntroEnd, 2, 2);
    tl->addWidget(lblExtro, 3, 0);
    tl->addWidget(mtxtExtro, 3, 1);
    tl->addWidget(cmdSetExtro, 3, 2);
    pnlSpaceRemain = new QFrame(frameTiming);
    pnlSpaceRemain->setObjectName(QStringLiteral("pnlSpaceRemain"));
    pnlSpaceRemain->setFrameShape(QFrame::StyledPanel);
    auto* sl = new QHBoxLayout(pnlSpaceRemain);
    sl->setContentsMargins(4, 2, 4, 2);
    Label1 = NewLabel(QStringLiteral("Space"), pnlSpaceRemain);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblHdSpace = NewLabel(QStringLiteral("88:88:88"), pnlSpaceRemain);
    lblHdSpace->setObjectName(QStringLiteral("lblHdSpace"));
    lblHdSpace->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sl->addWidget(Label1);
    // The stretch pushes the caption to the left edge and the remaining space to the right one.
    sl->addStretch(1);
    sl->addWidget(lblHdSpace);
    // Uses the third column of the Length row, which is free because the length has no Set button.
    tl->addWidget(pnlSpaceRemain, 0, 2);
    gl->addWidget(frameTiming, 0, 1);

    fraContent = NewFrame(QStringLiteral("Content Type/Categorisation:"), general, QStringLiteral("fraContent"));
    auto* cl = new QGridLayout(fraContent);
    // Entry reads the numbers of the content type and the category from the item data, not from
    // the text or position, and takes -1 when nothing is selected. Whatever fills these lists must
    // store that number with each item.
    comboContentType = NewList(fraContent, QStringLiteral("comboContentType"));
    comboMusCategory = NewList(fraContent, QStringLiteral("comboMusCategory"));
    // Entry drops the first character of this list's item data and reads the rest as a number, so
    // data of "E5" would give 5. No selection gives 0.
    imgComboEndType = NewList(fraContent, QStringLiteral("imgComboEndType"));
    lblContentType = NewLabel(QStringLiteral("Content Type:"), fraContent, comboContentType);
    lblMusCategory = NewLabel(QStringLiteral("C&ategory:"), fraContent, comboMusCategory);
    lblEndType = NewLabel(QStringLiteral("E&nd Type:"), fraContent, imgComboEndType);
    cl->addWidget(lblContentType, 0, 0);
    cl->addWidget(comboContentType, 0, 1);
    cl->addWidget(lblMusCategory, 1, 0);
    cl->addWidget(comboMusCategory, 1, 1);
    cl->addWidget(lblEndType, 2, 0);
    cl->addWidget(imgComboEndType, 2, 1);
    cl->setColumnStretch(1, 1);
    gl->addWidget(fraContent, 1, 0);

    // Created without a parent; gl->addLayout takes it over. The buttons have the page as their
    // parent, so the layout just places them.
    auto* audioButtons = new QGridLayout;
    // The first of two play buttons; cmdPlay[1] is on the Timing tab.
    cmdPlay[0] = NewButton(QStringLiteral("&Play"), general, QStringLiteral("cmdPlay0"));
    cmdImport = NewButton(QStringLiteral("I&mport"), general, QStringLiteral("cmdImport"));
    cmdRecord = NewButton(QStringLiteral("&Record"), general, QStringLiteral("cmdRecord"));
    cmdEdit = NewButton(QStringLiteral("E&dit"), general, QStringLiteral("cmdEdit"));
    audioButtons->addWidget(cmdPlay[0], 0, 0);
    audioButtons->addWidget(cmdImport, 0, 1);
    audioButtons->addWidget(cmdRecord, 1, 0);
    audioButtons->addWidget(cmdEdit, 1, 1);
    // An empty row takes the spare height, so the buttons stay together at the top. The stretch on
    // row 2 of the page does the same for the frames.
    audioButtons->setRowStretch(2, 1);
    gl->addLayout(audioButtons, 1, 1);
    gl->setRowStretch(2, 1);
    tbsCartDetails->addTab(general, QStringLiteral("General"));
}

// The Timing tab: the hook and the hardware lines of the timing points, then the loop.
void frmEditHDItem::BuildTimingTab()
{
    auto* timing = new QWidget;
    timing->setObjectName(QStringLiteral("tabTiming"));
    auto* ml = new QVBoxLayout(timing);
    fraMoreTiming = NewFrame(QStringLiteral("More Timing Information:"), timing, QStringLiteral("fraMoreTiming"));
    auto* mg = new QGridLayout(fraMoreTiming);
    mtxtHookStart = NewTimeBox(fraMoreTiming, QStringLiteral("mtxtHookStart"));
    mtxtHookEnd = NewTimeBox(fraMoreTiming, QStringLiteral("mtxtHookEnd"));
    lblHookStartDesc = NewLabel(QStringLiteral("Hook Start:"), fraMoreTiming, mtxtHookStart);
    lblHookEndDesc = NewLabel(QStringLiteral("Hook End:"), fraMoreTiming, mtxtHookEnd);
    cmdSetHookStart = NewButton(QStringLiteral("Set"), fraMoreTiming, QStringLiteral("cmdSetHookStart"));
    cmdSetHook = NewButton(QStringLiteral("Set"), fraMoreTiming, QStringLiteral("cmdSetHook"));
    // Takes the two members by reference because it assigns them. The name "IntroStart" gives the
    // object names comboIntroStartHWLine and comboIntroStartHWType, the same as the members.
    auto pair = [&](QComboBox*& line, QComboBox*& type, const QString& name) {
        line = NewList(fraMoreTiming, QStringLiteral("combo%1HWLine").arg(name));
        type = NewList(fraMoreTiming, QStringLiteral("combo%1HWType").arg(name));
    };
    pair(comboIntroStartHWLine, comboIntroStartHWType, QStringLiteral("IntroStart"));
    pair(comboIntroEndHWLine, comboIntroEndHWType, QStringLiteral("IntroEnd"));
    pair(comboExtroHWLine, comboExtroHWType, QStringLiteral("Extro"));
    pair(comboHookStartHWLine, comboHookStartHWType, QStringLiteral("HookStart"));
    pair(comboHookEndHWLine, comboHookEndHWType, QStringLiteral("HookEnd"));
    // The headings stand over columns 3 and 4, which the five rows share. They have no buddy,
    // since they belong to a whole column.
    mg->addWidget(NewLabel(QStringLiteral("Hardware Line:"), fraMoreTiming), 0, 3);
    mg->addWidget(NewLabel(QStringLiteral("Line State:"), fraMoreTiming), 0, 4);
    // The hook rows come first on screen although Entry reads the hook last. Entry names the lists
    // by member, so rows can be moved here without changing what is stored.
    mg->addWidget(lblHookStartDesc, 1, 0);
    mg->addWidget(mtxtHookStart, 1, 1);
    mg->addWidget(cmdSetHookStart, 1, 2);
    mg->addWidget(comboHookStartHWLine, 1, 3);
    mg->addWidget(comboHookStartHWType, 1, 4);
    mg->addWidget(lblHookEndDesc, 2, 0);
    mg->addWidget(mtxtHookEnd, 2, 1);
    mg->addWidget(cmdSetHook, 2, 2);
    mg->addWidget(comboHookEndHWLine, 2, 3);
    mg->addWidget(comboHookEndHWType, 2, 4);
    // Columns 1 and 2 stay empty in this row and the next two, because these points have their
    // time boxes and Set buttons on the General tab. The label's buddy is therefore the line list.
    mg->addWidget(NewLabel(QStringLiteral("Intro Start:"), fraMoreTiming, comboIntroStartHWLine), 3, 0);
    mg->addWidget(comboIntroStartHWLine, 3, 3);
    mg->addWidget(comboIntroStartHWType, 3, 4);
    mg->addWidget(NewLabel(QStringLiteral("Intro End:"), fraMoreTiming, comboIntroEndHWLine), 4, 0);
    mg->addWidget(comboIntroEndHWLine, 4, 3);
    mg->addWidget(comboIntroEndHWType, 4, 4);
    mg->addWidget(NewLabel(QStringLiteral("Extro:"), fraMoreTiming, comboExtroHWLine), 5, 0);
    mg->addWidget(comboExtroHWLine, 5, 3);
    mg->addWidget(comboExtroHWType, 5, 4);
    mg->setColumnStretch(3, 1);
    ml->addWidget(fraMoreTiming);

    auto* loopRow = new QHBoxLayout;
    // A child of the page and not of fraLooping, so disabling that frame would leave this box
    // usable.
    chkLoop = new QCheckBox(QStringLiteral("Loop a section of this cart"), timing);
    chkLoop->setObjectName(QStringLiteral("chkLoop"));
    loopRow->addWidget(chkLoop);
    loopRow->addStretch(1);
    cmdPlay[1] = NewButton(QStringLiteral("Play"), timing, QStringLiteral("cmdPlay1"));
    cmdPlayHook = NewButton(QStringLiteral("Play Hook"), timing, QStringLiteral("cmdPlayHook"));
    loopRow->addWidget(cmdPlay[1]);
    loopRow->addWidget(cmdPlayHook);
    ml->addLayout(loopRow);
    fraLooping = NewFrame(QString(), timing, QStringLiteral("fraLooping"));
    auto* lg = new QGridLayout(fraLooping);
    mtxtLoopStart = NewTimeBox(fraLooping, QStringLiteral("mtxtLoopStart"));
    mtxtLoopEnd = NewTimeBox(fraLooping, QStringLiteral("mtxtLoopEnd"));
    lblLoopStartDesc = NewLabel(QStringLiteral("Loop Start:"), fraLooping, mtxtLoopStart);
    lblLoopEndDesc = NewLabel(QStringLiteral("Loop End:"), fraLooping, mtxtLoopEnd);
    cmdSetLoopStart = NewButton(QStringLiteral("Set"), fraLooping, QStringLiteral("cmdSetLoopStart"));
    cmdSetLoopEnd = NewButton(QStringLiteral("Set"), fraLooping, QStringLiteral("cmdSetLoopEnd"));
    chkMaxLoop = new QCheckBox(QStringLiteral("Finish the loop gracefully after"), fraLooping);
    chkMaxLoop->setObjectName(QStringLiteral("chkMaxLoop"));
    // Three characters allow counts up to 999. The limit concerns the length alone:
    // txtMaxLoop_Change hands the text to LoopWordWithCount as it stands.
    txtMaxLoop = NewBox(fraLooping, QStringLiteral("txtMaxLoop"), 3);
    // Four digits wide for at most three, plus 12 pixels for the frame.
    txtMaxLoop->setMaximumWidth(txtMaxLoop->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    chkLoopJump = new QCheckBox(QStringLiteral("Jump to Loop End when user finishes."), fraLooping);
    chkLoopJump->setObjectName(QStringLiteral("chkLoopJump"));
    lg->addWidget(lblLoopStartDesc, 0, 0);
    lg->addWidget(mtxtLoopStart, 0, 1);
    lg->addWidget(cmdSetLoopStart, 0, 2);
    lg->addWidget(lblLoopEndDesc, 1, 0);
    lg->addWidget(mtxtLoopEnd, 1, 1);
    lg->addWidget(cmdSetLoopEnd, 1, 2);
    // The tick box and the count share a row of their own so that they read as one sentence, with
    // the stretch keeping them together on the left.
    auto* maxRow = new QHBoxLayout;
    maxRow->addWidget(chkMaxLoop);
    maxRow->addWidget(txtMaxLoop);
    maxRow->addStretch(1);
    // Spans the four columns, so this long text does not widen the column of the loop labels.
    lg->addLayout(maxRow, 2, 0, 1, 4);
    lg->addWidget(chkLoopJump, 3, 0, 1, 4);
    // Column 3 holds no widget of its own and takes the spare width, which keeps the time boxes
    // and Set buttons beside their labels.
    lg->setColumnStretch(3, 1);
    ml->addWidget(fraLooping);
    ml->addStretch(1);
    tbsCartDetails->addTab(timing, QStringLiteral("Timing"));
}

// Holds the three texts that Apply stores as side files of the cart: the presenter's notes in
// .RTF, the radio text in .RT and the DAB notes in .DAB. Leaving one blank makes Apply remove its
// file.
void frmEditHDItem::BuildNotesTab()
{
    auto* notes = new QWidget;
    notes->setObjectName(QStringLiteral("tabNotes"));
    auto* nl = new QVBoxLayout(notes);
    // The two rich-text boxes are saved with their formatting, but Apply judges whether they are
    // empty by their plain text.
    rtxtNotes = new rtf::RichTextBox(notes);
    rtxtNotes->setObjectName(QStringLiteral("rtxtNotes"));
    // A single-line box, so the radio text is one line; Apply trims it and adds the line end
    // itself.
    txtRadiotext = NewBox(notes, QStringLiteral("txtRadiotext"), kRadioTextTypingLimit);
    rtxtDAB = new rtf::RichTextBox(notes);
    rtxtDAB->setObjectName(QStringLiteral("rtxtDAB"));
    auto* notesLabel =
        NewLabel(QStringLiteral("Enter the notes that you would like displayed to the presenter:"), notes, rtxtNotes);
    auto* radioLabel =
        NewLabel(QStringLiteral("Enter the notes that you would like transmitted to a Radio Text enabled reciever:"),
                 notes, txtRadiotext);
    auto* dabLabel =
        NewLabel(QStringLiteral("Enter the notes that you would like transmitted to a DAB receiver:"), notes, rtxtDAB);
    // Without wrapping, these long sentences would set the least width of the tab and so of the
    // whole window.
    for (QLabel* label : {notesLabel, radioLabel, dabLabel})
        label->setWordWrap(true);
    // The boxes take the room the General tab leaves, not more.
    rtxtNotes->setMaximumHeight(130);
    rtxtDAB->setMaximumHeight(70);
    nl->addWidget(notesLabel);
    // Spare height is shared two to one with the DAB box until a box reaches its maximum of 130 or
    // 70 pixels.
    nl->addWidget(rtxtNotes, 2);
    nl->addWidget(radioLabel);
    nl->addWidget(txtRadiotext);
    nl->addWidget(dabLabel);
    nl->addWidget(rtxtDAB, 1);
    tbsCartDetails->addTab(notes, QStringLiteral("Notes"));
}

void frmEditHDItem::BuildCopyrightTab()
{
    auto* copyright = new QWidget;
    copyright->setObjectName(QStringLiteral("tabCopyright"));
    auto* rl = new QGridLayout(copyright);
    txtProductTitle = NewBox(copyright, QStringLiteral("txtProductTitle"));
    txtMusicTitle = NewBox(copyright, QStringLiteral("txtMusicTitle"));
    txtComposer = NewBox(copyright, QStringLiteral("txtComposer"));
    txtPublisher = NewBox(copyright, QStringLiteral("txtPublisher"));
    txtRecordNumber = NewBox(copyright, QStringLiteral("txtRecordNumber"));
    txtMusicDuration = NewBox(copyright, QStringLiteral("txtMusicDuration"));
    txtTotalDuration = NewBox(copyright, QStringLiteral("txtTotalDuration"));
    txtPerformer = NewBox(copyright, QStringLiteral("txtPerformer"));
    txtRecordLabel = NewBox(copyright, QStringLiteral("txtRecordLabel"));
    // Entry keeps just the first character of the selected text, so an item must begin with its
    // code: "A text" would be stored as "A". No selection is stored as an empty text.
    listCopyrightCode = NewList(copyright, QStringLiteral("listCopyrightCode"));
    // A button in spite of its txt prefix; it copies the first description line into the product
    // title.
    txtCopyProductTitle = NewButton(QStringLiteral("Copy"), copyright, QStringLiteral("txtCopyProductTitle"));
    cmdCopyMusicTitle = NewButton(QStringLiteral("Copy"), copyright, QStringLiteral("cmdCopyMusicTitle"));
    cmdCopyPerformer = NewButton(QStringLiteral("Copy"), copyright, QStringLiteral("cmdCopyPerformer"));
    cmdCopyTotalDuration = NewButton(QStringLiteral("Copy"), copyright, QStringLiteral("cmdCopyTotalDuration"));
    // Kept as a member, unlike the other labels here, because txtMusicTitle_Change enables and
    // disables it together with the record number box. Both are enabled while the music title is
    // not blank.
    lblRecordNumber = NewLabel(QStringLiteral("Record Number:"), copyright, txtRecordNumber);
    lblRecordNumber->setObjectName(QStringLiteral("lblRecordNumber"));
    int row = 0;
    // Captures row by reference and advances it, so the order of the calls is the order on screen
    // and a new row needs no renumbering. A null copy button leaves the third column empty.
    auto addRow = [&](QLabel* label, QWidget* box, QPushButton* copy) {
        rl->addWidget(label, row, 0);
        rl->addWidget(box, row, 1);
        if (copy)
            rl->addWidget(copy, row, 2);
        ++row;
    };
    addRow(NewLabel(QStringLiteral("Product Title:"), copyright, txtProductTitle), txtProductTitle,
           txtCopyProductTitle);
    addRow(NewLabel(QStringLiteral("Music Title:"), copyright, txtMusicTitle), txtMusicTitle, cmdCopyMusicTitle);
    addRow(NewLabel(QStringLiteral("Performer:"), copyright, txtPerformer), txtPerformer, cmdCopyPerformer);
    addRow(NewLabel(QStringLiteral("Composer:"), copyright, txtComposer), txtComposer, nullptr);
    addRow(NewLabel(QStringLiteral("Publisher:"), copyright, txtPublisher), txtPublisher, nullptr);
    addRow(NewLabel(QStringLiteral("Record Label:"), copyright, txtRecordLabel), txtRecordLabel, nullptr);
    addRow(lblRecordNumber, txtRecordNumber, nullptr);
    addRow(NewLabel(QStringLiteral("Music Duration:"), copyright, txtMusicDuration), txtMusicDuration, nullptr);
    // The copy button fills in whole seconds with the fraction cut off: a cart of 183.7 seconds
    // gives 183.
    addRow(NewLabel(QStringLiteral("Total Duration:"), copyright, txtTotalDuration), txtTotalDuration,
           cmdCopyTotalDuration);
    addRow(NewLabel(QStringLiteral("Copyright Code:"), copyright, listCopyrightCode), listCopyrightCode, nullptr);
    // After ten calls row is 10, the first row without widgets. It takes the spare height and
    // keeps the fields together at the top.
    rl->setRowStretch(row, 1);
    rl->setColumnStretch(1, 1);
    tbsCartDetails->addTab(copyright, QStringLiteral("Copyright"));
}

// The web page, the web notes and the store reference go into the Internet section of the cart's
// information file when Apply runs.
void frmEditHDItem::BuildInternetTab()
{
    auto* internet = new QWidget;
    internet->setObjectName(QStringLiteral("tabInternet"));
    auto* il = new QVBoxLayout(internet);
    txtArtistWebLink = NewBox(internet, QStringLiteral("txtArtistWebLink"));
    // Allows several lines, which Apply passes through EscapeText before storing them under one
    // key. While this box has the focus, SelectOnFocus takes the default state away from cmdOK.
    txtWebNotes = new QPlainTextEdit(internet);
    txtWebNotes->setObjectName(QStringLiteral("txtWebNotes"));
    txtWebNotes->setMaximumHeight(120);
    txtOnlineStoreRef = NewBox(internet, QStringLiteral("txtOnlineStoreRef"));
    txtOtherReference = NewBox(internet, QStringLiteral("txtOtherReference"));
    il->addWidget(NewLabel(QStringLiteral("Artist/Performer Web page:"), internet, txtArtistWebLink));
    il->addWidget(txtArtistWebLink);
    il->addWidget(NewLabel(QStringLiteral("Information to Display on the Web:"), internet, txtWebNotes));
    // The web notes take the spare height, but not beyond the 120 pixels set above.
    il->addWidget(txtWebNotes, 1);
    il->addWidget(NewLabel(QStringLiteral("Online store Reference:"), internet, txtOnlineStoreRef));
    il->addWidget(txtOnlineStoreRef);
    il->addWidget(NewLabel(QStringLiteral("Other Reference Information:"), internet, txtOtherReference));
    il->addWidget(txtOtherReference);
    tbsCartDetails->addTab(internet, QStringLiteral("Internet"));
}

// Puts the list of pictures with its buttons on the left and the chosen picture on the right. The
// list and the picture label start empty.
void frmEditHDItem::BuildPictureTab()
{
    auto* picture = new QWidget;
    picture->setObjectName(QStringLiteral("tabPicture"));
    auto* pl = new QHBoxLayout(picture);
    auto* pictureList = new QVBoxLayout;
    listPictures = new QListWidget(picture);
    listPictures->setObjectName(QStringLiteral("listPictures"));
    // Wide enough for a name with a four-digit number, plus 40 pixels for the frame and a scroll
    // bar, so the rest of the width is left to the picture.
    listPictures->setMaximumWidth(listPictures->fontMetrics().horizontalAdvance(QStringLiteral("Picture 0000")) + 40);
    cmdImportPicture = NewButton(QStringLiteral("Import Pic"), picture, QStringLiteral("cmdImportPicture"));
    cmdClearPic = NewButton(QStringLiteral("Remove"), picture, QStringLiteral("cmdClearPic"));
    cmdMovePicUp = NewButton(QStringLiteral("Move Up"), picture, QStringLiteral("cmdMovePicUp"));
    cmdMovePicDown = NewButton(QStringLiteral("Move Down"), picture, QStringLiteral("cmdMovePicDown"));
    pictureList->addWidget(listPictures, 1);
    pictureList->addWidget(cmdImportPicture);
    pictureList->addWidget(cmdClearPic);
    pictureList->addWidget(cmdMovePicUp);
    pictureList->addWidget(cmdMovePicDown);
    pl->addLayout(pictureList);
    imgPicture = new QLabel(picture);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setFrameShape(QFrame::StyledPanel);
    imgPicture->setAlignment(Qt::AlignCenter);
    // A label without a picture asks for almost no room; the minimum keeps the picture area from
    // collapsing.
    imgPicture->setMinimumSize(160, 120);
    // The stretch gives the spare width to the picture, as the list is limited.
    pl->addWidget(imgPicture, 1);
    tbsCartDetails->addTab(picture, QStringLiteral("Picture"));
}

void frmEditHDItem::BuildOtherTab()
{
    auto* other = new QWidget;
    other->setObjectName(QStringLiteral("tabOther"));
    auto* ol = new QVBoxLayout(other);
    // The transport buttons have the frame as their parent, so disabling fraTransport would
    // disable both at once.
    fraTransport = NewFrame(QStringLiteral("Transport File Options:"), other, QStringLiteral("fraTransport"));
    auto* trl = new QVBoxLayout(fraTransport);
    cmdExportTransport = NewButton(QStringLiteral("Export a Belvora Transport File"), fraTransport,
                                   QStringLiteral("cmdExportTransport"));
    cmdImportTransport = NewButton(QStringLiteral("Import a Belvora Transport File"), fraTransport,
                                   QStringLiteral("cmdImportTransport"));
    trl->addWidget(cmdExportTransport);
    trl->addWidget(cmdImportTransport);
    ol->addWidget(fraTransport);
    fraMiscellaneous = NewFrame(QStringLiteral("Miscellaneous:"), other, QStringLiteral("fraMiscellaneous"));
    auto* mil = new QVBoxLayout(fraMiscellaneous);
    cmdEraseLastPlays = NewButton(QStringLiteral("Erase the 'Last Played' Information"), fraMiscellaneous,
                                  QStringLiteral("cmdEraseLastPlays"));
    mil->addWidget(cmdEraseLastPlays);
    ol->addWidget(fraMiscellaneous);
    // Keeps the two frames at the top at their own height instead of spreading them over the tab.
    ol->addStretch(1);
    tbsCartDetails->addTab(other, QStringLiteral("Other"));
}

// Outside the tabs: the preview strip (or the recorder levels in its place).
void frmEditHDItem::BuildPreviewStrip(QVBoxLayout* outer)
{
    // The strip and the recorder levels share this row with equal stretch. Qt gives a hidden
    // widget no room, so showing one and hiding the other swaps them in place.
    auto* stripRow = new QHBoxLayout;
    pnlPreviewBorder = new QFrame(this);
    pnlPreviewBorder->setObjectName(QStringLiteral("pnlPreviewBorder"));
    pnlPreviewBorder->setFrameShape(QFrame::Panel);
    pnlPreviewBorder->setFrameShadow(QFrame::Sunken);
    auto* pvl = new QVBoxLayout(pnlPreviewBorder);
    pvl->setContentsMargins(1, 1, 1, 1);
    // A plain widget with no drawing of its own; the window paints it through the event filter
    // that BuildLayout installs.
    picPreview = new QWidget(pnlPreviewBorder);
    picPreview->setObjectName(QStringLiteral("picPreview"));
    picPreview->setMinimumHeight(36);
    // Without tracking, Qt sends mouse moves just while a button is held; with it, the strip also
    // reports the pointer passing over.
    picPreview->setMouseTracking(true);
    picPreview->setToolTip(QStringLiteral("You can right click on this window to 'Seek' to any part of the audio"));
    pvl->addWidget(picPreview);
    // A child of the strip outside any layout, so it lies over the painted strip and is placed by
    // move().
    lblAudioPosition = new QLabel(picPreview);
    lblAudioPosition->setObjectName(QStringLiteral("lblAudioPosition"));
    // Moves over the label go to the label and not to the strip beneath, so it needs tracking too.
    lblAudioPosition->setMouseTracking(true);
    lblAudioPosition->move(4, 2);
    lineAudioPosition = new QFrame(picPreview);
    lineAudioPosition->setObjectName(QStringLiteral("lineAudioPosition"));
    lineAudioPosition->setFrameShape(QFrame::VLine);
    // As tall as the strip's minimum height of 36. The line is in no layout, so moving it along or
    // resizing it has to be done by code.
    lineAudioPosition->setGeometry(0, 0, 1, 36);
    lineAudioPosition->hide();
    stripRow->addWidget(pnlPreviewBorder, 1);

    // Built like the preview strip, with the same frame and one-pixel margins, so the row looks
    // alike when the two change places.
    pnlRecordingLevels = new QFrame(this);
    pnlRecordingLevels->setObjectName(QStringLiteral("pnlRecordingLevels"));
    pnlRecordingLevels->setFrameShape(QFrame::Panel);
    pnlRecordingLevels->setFrameShadow(QFrame::Sunken);
    auto* rvl = new QVBoxLayout(pnlRecordingLevels);
    rvl->setContentsMargins(1, 1, 1, 1);
    rvl->setSpacing(1);
    picRecorderLeftLevel = new QLabel(pnlRecordingLevels);
    picRecorderLeftLevel->setObjectName(QStringLiteral("picRecorderLeftLevel"));
    picRecorderRightLevel = new QLabel(pnlRecordingLevels);
    picRecorderRightLevel->setObjectName(QStringLiteral("picRecorderRightLevel"));
    for (QLabel* level : {picRecorderLeftLevel, picRecorderRightLevel}) {
        level->setMinimumHeight(16);
        // A label normally lets its parent show through; filling the background makes a colour set
        // in its palette visible.
        level->setAutoFillBackground(true);
        rvl->addWidget(level);
    }
    // Left out of the layout so that it can stand across both level bars, and created after them
    // so that it is drawn on top. It gets no position here.
    picRecordingTriggerLevel = new QFrame(pnlRecordingLevels);
    picRecordingTriggerLevel->setObjectName(QStringLiteral("picRecordingTriggerLevel"));
    picRecordingTriggerLevel->setFrameShape(QFrame::VLine);
    picRecordingTriggerLevel->hide();
    // The window opens with the preview strip showing, so the levels begin hidden.
    pnlRecordingLevels->hide();
    stripRow->addWidget(pnlRecordingLevels, 1);
    outer->addLayout(stripRow);
}

// The buttons below the strip.
void frmEditHDItem::BuildButtons(QVBoxLayout* outer)
{
    auto* buttons = new QHBoxLayout;
    chkAutoPreview = new QCheckBox(QStringLiteral("Auto-Preview"), this);
    chkAutoPreview->setObjectName(QStringLiteral("chkAutoPreview"));
    chkAutoPreview->setToolTip(QStringLiteral("When turned on, after moving any of the Timing Points (i.e. Intro, "
                                              "Extro) the new position will be played to you."));
    buttons->addWidget(chkAutoPreview);
    // Separates the tick box on the left from the four buttons on the right.
    buttons->addStretch(1);
    cmdApply = NewButton(QStringLiteral("&Apply"), this, QStringLiteral("cmdApply"));
    cmdDelete = NewButton(QStringLiteral("&Delete"), this, QStringLiteral("cmdDelete"));
    // NewButton turns off auto-default here as well, but that is separate from the default state,
    // which SelectOnFocus switches on this button. Enter in a description line calls cmdOK_Click
    // directly through DescriptionKey.
    cmdOK = NewButton(QStringLiteral("OK"), this, QStringLiteral("cmdOK"));
    cmdCancel = NewButton(QStringLiteral("Cancel"), this, QStringLiteral("cmdCancel"));
    for (QPushButton* button : {cmdApply, cmdDelete, cmdOK, cmdCancel})
        buttons->addWidget(button);
    outer->addLayout(buttons);
}

// The panel over the window while the outside editor runs.
void frmEditHDItem::BuildEditorRunningPanel()
{
    // A direct child of the window with no layout and no position set here, so showing it does not
    // shift the other controls. cmdEdit_Click shows it, raises it above them and hides it once the
    // editor has ended.
    pnlAudioEditorRunning =
        new QLabel(QStringLiteral("Audio Editor Running, Hold down the ALT key and press the TAB key."), this);
    pnlAudioEditorRunning->setObjectName(QStringLiteral("pnlAudioEditorRunning"));
    pnlAudioEditorRunning->setAlignment(Qt::AlignCenter);
    pnlAudioEditorRunning->setWordWrap(true);
    pnlAudioEditorRunning->setFrameShape(QFrame::Panel);
    // Makes the panel opaque; otherwise the controls beneath would show through its text.
    pnlAudioEditorRunning->setAutoFillBackground(true);
    pnlAudioEditorRunning->hide();
}
