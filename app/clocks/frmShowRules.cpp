/*
 * Builds and runs the window for editing one Show Rules Set: its reference, description, media and
 * style choices, four grids of categories and types, and the runs allowed per characteristic. The
 * values live in m_set, and the widgets are a view of it: showSet copies the set to the screen
 * under m_filling, while the user's typing and clicks go straight back into m_set. A grid cell is
 * edited through a small line edit laid over it, which the event filter opens, feeds and hides.
 * New, Find and closing the window offer to save an edited set first, and a failed save keeps the
 * user where they were.
 */
#include "app/clocks/frmShowRules.h"

#include "app/clocks/RuleCategoryColours.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/MainServices.h"
#include "app/common/SaveQuestion.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using M = ShowRulesSetModel;

// Shared by the four set grids and the characteristics grid, whose notes must say the same thing.
const char* const kMinMaxNote = "The Min and Max are how many in a row, NOT how many per hour.";
constexpr int kPieWidthTwips = 3000;
constexpr int kPieHeightTwips = 2300;

// Horizontal and vertical lengths have a function each because the two directions can have a
// different number of pixels per inch. Widths go through px and heights through py.
int px(double twips)
{
    return ui::TwipsToPixelsX(twips);
}

int py(double twips)
{
    return ui::TwipsToPixelsY(twips);
}

// The label belongs to its parent, so callers need not delete it. The name is read as Latin-1 and
// becomes the object name.
QLabel* wrappedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

QString gridName(M::Grid grid)
{
    switch (grid) {
    case M::SongCategories:
        return QStringLiteral("grdSongCategories");
    case M::SongTypes:
        return QStringLiteral("grdSongTypes");
    case M::LinkCategories:
        return QStringLiteral("grdLinkCats");
    default:
        return QStringLiteral("grdLinkTypes");
    }
}

// Returns string literals, which last for the whole run, so the pointer can be handed on without a
// copy. The default branch stands for the link types, as in gridName.
const char* editorName(M::Grid grid)
{
    switch (grid) {
    case M::SongCategories:
        return "txtSongCat";
    case M::SongTypes:
        return "txtsongType";
    case M::LinkCategories:
        return "txtLinkcats";
    default:
        return "txtLinkType";
    }
}

} // namespace

// The order matters. The pages are built before the connections, which use the pointers that
// building fills in. The event filter goes on once all the child widgets exist. ClearScreen comes
// last because showSet touches the controls of every page.
frmShowRules::frmShowRules(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmShowRules"));
    setWindowTitle(QStringLiteral("Show Rules"));
    // The callback is set before cmdOK is created, so it tests the pointer first. From then on OK
    // is enabled just while the set counts as edited.
    m_set.EditedChanged = [this](bool edited) {
        if (cmdOK)
            cmdOK->setEnabled(edited);
    };

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(px(1200), py(1200));
    imgLogo->setAlignment(Qt::AlignCenter);
    if (const QPixmap logo = MainWindow::SideLogo(); !logo.isNull())
        imgLogo->setPixmap(logo.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    cmdFind = new QPushButton(QStringLiteral("Find"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdClear = new QPushButton(QStringLiteral("New"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* button : {cmdFind, cmdClear, cmdOK, cmdCancel})
        button->setAutoDefault(false);

    // The tab control: eight tabs in two rows of four above the pages.
    static const char* const captions[TabCount] = {"General", "Media Types",     "Song Categories", "Song Types",
                                                   "Styles",  "Characteristics", "Link Categories", "Link Types"};
    auto* tabRows = new QGridLayout();
    tabRows->setSpacing(0);
    tbsTabs = new QButtonGroup(this);
    tbsTabs->setExclusive(true);
    // The button's id is the page's index, so one number serves both rows of buttons and
    // tbsDisplay. Tab 5, Characteristics, lands in row 5 / 4 = 1, column 5 % 4 = 1.
    for (int tab = 0; tab < TabCount; ++tab) {
        auto* button = new QPushButton(QString::fromLatin1(captions[tab]), this);
        button->setObjectName(QStringLiteral("tab") + QString::number(tab));
        button->setCheckable(true);
        button->setAutoDefault(false);
        // With TabFocus a mouse click on a tab button does not take the keyboard focus. The button
        // can still be reached with the Tab key.
        button->setFocusPolicy(Qt::TabFocus);
        tbsTabs->addButton(button, tab);
        tabRows->addWidget(button, tab / 4, tab % 4);
    }
    tbsDisplay = new QTabWidget(this);
    // Its own tab bar would hold the eight tabs in one row: the two rows of buttons above stand for it.
    tbsDisplay->tabBar()->hide();
    tbsDisplay->setDocumentMode(true);
    tbsDisplay->setObjectName(QStringLiteral("tbsDisplay"));
    // Pages must be added in the order of captions, since ShowTab and the buttons find them by
    // index. addTab also takes over the page, which its builder made without a parent.
    tbsDisplay->addTab(buildGeneralTab(), QString::fromLatin1(captions[0]));
    tbsDisplay->addTab(buildChoiceTab(true), QString::fromLatin1(captions[1]));
    tbsDisplay->addTab(
        buildGridTab(
            M::SongCategories,
            QStringLiteral("Songs will only be scheduled from Categories below that have a Weight and a Minimum:")),
        QString::fromLatin1(captions[2]));
    tbsDisplay->addTab(
        buildGridTab(M::SongTypes,
                     QStringLiteral("Songs will only be scheduled from Types below that have a Minimum:")),
        QString::fromLatin1(captions[3]));
    tbsDisplay->addTab(buildChoiceTab(false), QString::fromLatin1(captions[4]));
    tbsDisplay->addTab(buildCharacteristicsTab(), QString::fromLatin1(captions[5]));
    tbsDisplay->addTab(
        buildGridTab(
            M::LinkCategories,
            QStringLiteral("Links will only be scheduled from Categories below that have a Weight and a Minimum")),
        QString::fromLatin1(captions[6]));
    tbsDisplay->addTab(
        buildGridTab(M::LinkTypes,
                     QStringLiteral("Links will only be scheduled from Types below that have a Minimum:")),
        QString::fromLatin1(captions[7]));
    connect(tbsTabs, &QButtonGroup::idClicked, this, [this](int tab) { ShowTab(tab); });
    // Connected after the pages are added, so adding the first one does not run it. It keeps the
    // checked button in step however the page was changed. setChecked does not emit idClicked, so
    // the two connections cannot call each other in a loop.
    connect(tbsDisplay, &QTabWidget::currentChanged, this, [this](int tab) {
        hideCellEditors();
        if (QAbstractButton* button = tbsTabs->button(tab))
            button->setChecked(true);
    });

    auto* side = new QVBoxLayout();
    side->addWidget(imgLogo);
    side->addWidget(cmdFind);
    side->addWidget(cmdClear);
    side->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* right = new QVBoxLayout();
    right->setSpacing(0);
    right->addLayout(tabRows);
    right->addWidget(tbsDisplay, 1);
    right->addSpacing(py(90));
    right->addLayout(buttons);
    auto* outer = new QHBoxLayout(this);
    outer->addLayout(side);
    outer->addLayout(right, 1);

    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // textEdited is emitted for the user's typing but not for setText, so loading a set does not
    // mark it as edited through here. The m_filling test is a second guard for the same thing.
    connect(txtFormatRef, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_filling)
            return;
        m_set.SetReference(text);
        m_captionTouched = true;
        updateCaption();
    });
    connect(txtDescription, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_filling)
            return;
        m_set.SetDescription(text);
        m_captionTouched = true;
        updateCaption();
    });
    // Uses clicked rather than toggled, because setChecked in showSet would emit toggled and write
    // the value back as if the user had changed it.
    connect(chkAskYear, &QCheckBox::clicked, this, [this](bool on) { m_set.SetAskYear(on); });
    // One pass wires the Media tab and the next the Styles tab. Both radio buttons of a tab share
    // a handler that reads the "only" button, because clicked arrives after the group has moved
    // the mark.
    for (const bool media : {true, false}) {
        QRadioButton* only = media ? optMedia : optStyles;
        QRadioButton* any = media ? optNoMedia : optNoStyles;
        QListWidget* list = media ? listMedia : listStyles;
        for (QRadioButton* option : {only, any})
            connect(option, &QRadioButton::clicked, this, [this, media, only] {
                if (media)
                    m_set.SetOnlyMedia(only->isChecked());
                else
                    m_set.SetOnlyStyles(only->isChecked());
                updateChoiceState(media);
            });
        // This signal also comes when code changes the selection, so the m_filling test is
        // essential. Without it the first setSelected in showSet would copy the half-filled list
        // back into the set and clear the choices not yet shown. Row i of the list is choice i of
        // the set.
        connect(list, &QListWidget::itemSelectionChanged, this, [this, media, list] {
            if (m_filling)
                return;
            for (int i = 0; i < list->count(); ++i) {
                if (media)
                    m_set.SetMediumSelected(i, list->item(i)->isSelected());
                else
                    m_set.SetStyleSelected(i, list->item(i)->isSelected());
            }
        });
    }
    // Also emitted while showSet empties and refills the box, which is why showCharacteristic has
    // to cope with no item being chosen.
    connect(comboCharacteristicType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { showCharacteristic(); });

    // findChildren goes down through all levels, so page controls and the inner parts of grids and
    // lists are included. Widgets made after this point are not filtered unless they get the
    // filter themselves. A viewport that already has it from makeGrid is not filtered twice, since
    // Qt keeps one entry per filter object.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    resize(sizeHint());
    ShowTab(tabGeneral);
    ClearScreen();
}

frmShowRules::~frmShowRules() = default;

// The size is in twips, 1440 to the inch, so the window asks for about 7.1 by 5.3 inches.
QSize frmShowRules::sizeHint() const
{
    return {px(10200), py(7600)};
}

frmShowRules* frmShowRules::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmShowRules>();
}

// ---- Building ------------------------------------------------------------------------------------

QWidget* frmShowRules::buildGeneralTab()
{
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("tabGeneral"));
    auto* form = new QGridLayout(page);
    auto* lblRef = new QLabel(QStringLiteral("Show Rules Ref:"), page);
    lblRef->setObjectName(QStringLiteral("lblFormatRef"));
    txtFormatRef = new QLineEdit(page);
    txtFormatRef->setObjectName(QStringLiteral("txtFormatRef"));
    // The limit holds for setText as well as for typing: Qt cuts longer text at 12 characters.
    txtFormatRef->setMaxLength(12);
    auto* lblDescription = new QLabel(QStringLiteral("Description:"), page);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    txtDescription = new QLineEdit(page);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setMaxLength(50);
    auto* options = new QGroupBox(QStringLiteral("Options:"), page);
    options->setObjectName(QStringLiteral("fraOptions"));
    auto* optionsLayout = new QVBoxLayout(options);
    chkAskYear = new QCheckBox(options);
    chkAskYear->setObjectName(QStringLiteral("chkAskYear"));
    // The check box's caption wraps in a label beside it.
    auto* askRow = new QHBoxLayout();
    auto* askText = wrappedLabel(options, "lblAskYear",
                                 QStringLiteral("When scheduling a Running Order using this Format, ask for a year "
                                                "that all the songs should come from - ie a 'Guess the Year' style "
                                                "show."));
    askText->setBuddy(chkAskYear);
    // The check box has no text of its own, so assistive tools would have nothing to read out
    // without this name.
    chkAskYear->setAccessibleName(askText->text());
    askRow->addWidget(chkAskYear, 0, Qt::AlignTop);
    askRow->addWidget(askText, 1);
    optionsLayout->addLayout(askRow);
    form->addWidget(lblRef, 0, 0);
    form->addWidget(txtFormatRef, 0, 1);
    form->addWidget(lblDescription, 1, 0);
    form->addWidget(txtDescription, 1, 1, 1, 2);
    form->addWidget(options, 2, 0, 1, 3);
    form->setColumnStretch(2, 1);
    form->setRowStretch(3, 1);
    txtFormatRef->setMinimumWidth(px(1800));
    return page;
}

// Makes both the Media tab (true) and the Styles tab (false), and stores the controls in the
// member pointers of that tab. The constructor's connections, showSet and updateChoiceState pick
// between the same pairs with the same flag.
QWidget* frmShowRules::buildChoiceTab(bool media)
{
    auto* page = new QWidget();
    page->setObjectName(media ? QStringLiteral("tabMedia") : QStringLiteral("tabStyles"));
    auto* layout = new QVBoxLayout(page);
    auto* any =
        new QRadioButton(media ? QStringLiteral("Allow any Item to be scheduled regardless of what Media it is on")
                               : QStringLiteral("Allow any Item to be scheduled regardless of which Styles it has"),
                         page);
    auto* only = new QRadioButton(
        media ? QStringLiteral("Only allow Items to be scheduled that are on at least one of these Medias:")
              : QStringLiteral("Only allow Items to be scheduled if they have at least one of these "
                               "styles:"),
        page);
    auto* frame = new QGroupBox(page);
    auto* list = new QListWidget(frame);
    // In this mode a plain click switches one item on or off and leaves the others alone, so
    // several can be chosen without holding Ctrl.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(list);
    layout->addWidget(any);
    layout->addWidget(only);
    layout->addWidget(frame, 1);
    auto* group = new QButtonGroup(page);
    group->addButton(any);
    group->addButton(only);
    any->setObjectName(media ? QStringLiteral("optNoMedia") : QStringLiteral("optNoStyles"));
    only->setObjectName(media ? QStringLiteral("optMedia") : QStringLiteral("optStyles"));
    frame->setObjectName(media ? QStringLiteral("fraMedia") : QStringLiteral("fraStyles"));
    list->setObjectName(media ? QStringLiteral("listMedia") : QStringLiteral("listStyles"));
    (media ? optNoMedia : optNoStyles) = any;
    (media ? optMedia : optStyles) = only;
    (media ? fraMedia : fraStyles) = frame;
    (media ? listMedia : listStyles) = list;
    return page;
}

// Common set-up for the four set grids and the characteristics grid. The view's own editing is
// switched off because cells are edited through the line edit from makeCellEditor. Selection is
// one unbroken block, so that a typed value can fill several cells at once.
QTableView* frmShowRules::makeGrid(QWidget* parent, const char* name, QStandardItemModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + py(75));
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setWordWrap(false);
    // Mouse events of a table view go to its viewport, not to the view. The filter has to be here
    // to see the button release that opens the cell editor.
    grid->viewport()->installEventFilter(this);
    return grid;
}

// The editor is a child of the viewport, so a cell's visualRect can be used as its geometry
// unchanged. It stays hidden until openCellEditor places it.
QLineEdit* frmShowRules::makeCellEditor(QTableView* grid, const char* name)
{
    auto* editor = new QLineEdit(grid->viewport());
    editor->setObjectName(QString::fromLatin1(name));
    // Three digits allow 0 to 999. The validator accepts empty text, so a cell can be cleared
    // while typing, and it also stops pasted letters, which cellEditorKey does not check.
    editor->setMaxLength(3);
    editor->setFrame(false);
    editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), editor));
    editor->hide();
    return editor;
}

// Category grids have five columns: number, name, Weight, Min and Max. Type grids have no Weight,
// so Min is column 3 in the first kind but column 2 in the second. Code that handles cells must
// therefore go by grid and column together.
QWidget* frmShowRules::buildGridTab(M::Grid grid, const QString& caption)
{
    const bool category = M::IsCategoryGrid(grid);
    auto* page = new QWidget();
    auto* layout = new QGridLayout(page);
    auto* model = new QStandardItemModel(0, category ? 5 : 4, this);
    QStringList headers = {QString(), category ? QStringLiteral("Category") : QStringLiteral("Type")};
    if (category)
        headers << QStringLiteral("Weight");
    headers << QStringLiteral("Min") << QStringLiteral("Max");
    model->setHorizontalHeaderLabels(headers);
    const QString name = gridName(grid);
    // The temporary byte array lives until the end of this statement, and makeGrid copies the name
    // into a QString before returning, so the pointer does not outlive its data.
    QTableView* view = makeGrid(page, name.toLatin1().constData(), model);
    view->setColumnHidden(0, true);
    view->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    const int columns = category ? 5 : 4;
    // Weight gets 650 + 60 = 710 twips and the number columns 450 + 60 = 510. The name column
    // takes the rest because it stretches.
    for (int c = 2; c < columns; ++c)
        view->setColumnWidth(c, px(c == 2 && category ? 650 : 450) + px(60));
    QLineEdit* editor = makeCellEditor(view, editorName(grid));
    // The arrays are indexed by grid for the shared code, while the named members set below point
    // to the same objects for code that means one particular grid. Both must be filled, since
    // eventFilter walks the named grids and openCellEditor then looks the view up in m_grids.
    m_grids[size_t(grid)] = view;
    m_editors[size_t(grid)] = editor;
    m_gridModels[size_t(grid)] = model;
    switch (grid) {
    case M::SongCategories:
        grdSongCategories = view;
        txtSongCat = editor;
        page->setObjectName(QStringLiteral("tabSongCategories"));
        break;
    case M::SongTypes:
        grdSongTypes = view;
        txtsongType = editor;
        page->setObjectName(QStringLiteral("tabSongTypes"));
        break;
    case M::LinkCategories:
        grdLinkCats = view;
        txtLinkcats = editor;
        page->setObjectName(QStringLiteral("tabLinkCategories"));
        break;
    default:
        grdLinkTypes = view;
        txtLinkType = editor;
        page->setObjectName(QStringLiteral("tabLinkTypes"));
        break;
    }
    // Indexed by the value of the grid enum, so the rows must stay in the enum's order. Each holds
    // the names of the label above the grid and the note below it.
    const char* labelNames[4][2] = {{"lblSongCategories", "lblSongCatMinMaxDesc"},
                                    {"lblSongTypes", "lblSongTypeMinMaxDesc"},
                                    {"lblLinkCatsDesc", "lblLinkCatMinMaxDesc"},
                                    {"lblLinkTypes", "lblLinkTypeMinMax"}};
    layout->addWidget(wrappedLabel(page, labelNames[grid][0], caption), 0, 0, 1, 2);
    layout->addWidget(view, 1, 0);
    layout->addWidget(wrappedLabel(page, labelNames[grid][1], QString::fromLatin1(kMinMaxNote)), 2, 0);
    if (category) {
        auto* pie = new QLabel(page);
        pie->setObjectName(grid == M::SongCategories ? QStringLiteral("picSongCatPie")
                                                     : QStringLiteral("picLinkCatPie"));
        // drawPie makes its image as large as this label, so the fixed size also sets the size of
        // the chart.
        pie->setFixedSize(px(kPieWidthTwips), py(kPieHeightTwips));
        auto* note = wrappedLabel(
            page, grid == M::SongCategories ? "lblSongCatsChart" : "lblLinkTypesChart",
            grid == M::SongCategories
                ? QStringLiteral("This pie chart displays the approximate proportion of song categories of Clocks that "
                                 "use this Format. This is only a statistical likelihood and the final show may differ "
                                 "slightly as the category selection is a weighted random selection.")
                : QStringLiteral("This pie chart displays the approximate proportion of Jingle Categories of Clocks "
                                 "that use this Format. This is only a statistical likelihood and the final show may "
                                 "differ slightly as the Category selection is a weighted random selection."));
        note->setFixedWidth(px(kPieWidthTwips));
        auto* chart = new QVBoxLayout();
        chart->addWidget(pie);
        chart->addWidget(note);
        chart->addStretch(1);
        layout->addLayout(chart, 1, 1, 2, 1, Qt::AlignTop);
        (grid == M::SongCategories ? picSongCatPie : picLinkCatPie) = pie;
    }
    layout->setColumnStretch(0, 1);

    // Each keystroke is written to the set at once, not when the editor closes. Hiding the editor
    // therefore loses nothing, and Esc does not undo what was typed.
    connect(editor, &QLineEdit::textEdited, this, [this, grid](const QString& text) { applyGridText(grid, text); });
    // Every grid hides its open editor when it scrolls.
    connect(view->verticalScrollBar(), &QAbstractSlider::valueChanged, editor, [editor](int) { editor->hide(); });
    return page;
}

QWidget* frmShowRules::buildCharacteristicsTab()
{
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("tabCharacteristics"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(
        wrappedLabel(
            page, "lblCharRulesDesc",
            QStringLiteral("This section allows you to say how many songs of each 'Type' of each "
                           "'Characteristic' can or must be played in a row before moving onto a different "
                           "type. To alter the rules about which 'Types' are allowed to follow each other, use "
                           "Station Rules.")),
        0, 0, 1, 2);
    auto* lblType = new QLabel(QStringLiteral("Characteristic Type:"), page);
    lblType->setObjectName(QStringLiteral("lblCharacteristicType"));
    comboCharacteristicType = new QComboBox(page);
    comboCharacteristicType->setObjectName(QStringLiteral("comboCharacteristicType"));
    comboCharacteristicType->setMinimumWidth(px(2400));
    layout->addWidget(lblType, 1, 0);
    layout->addWidget(comboCharacteristicType, 1, 1, Qt::AlignLeft);
    // The model always has six rows, one per value of a characteristic, with value v in row v - 1.
    // A change of characteristic swaps the texts but not the rows.
    m_charModel = new QStandardItemModel(6, 3, this);
    m_charModel->setHorizontalHeaderLabels(
        {QStringLiteral("Characteristic"), QStringLiteral("Min"), QStringLiteral("Max")});
    grdCharactMinMax = makeGrid(page, "grdCharactMinMax", m_charModel);
    grdCharactMinMax->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdCharactMinMax->setColumnWidth(1, px(460));
    grdCharactMinMax->setColumnWidth(2, px(460));
    grdCharactMinMax->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeight = grdCharactMinMax->verticalHeader()->defaultSectionSize();
    // With the vertical scroll bar off, the grid must be tall enough for the header and all six
    // rows, or the last values could not be seen.
    grdCharactMinMax->setFixedHeight(rowHeight * 6 + grdCharactMinMax->horizontalHeader()->sizeHint().height() + 4);
    txtCharacteristicMinMax = makeCellEditor(grdCharactMinMax, "txtCharacteristicMinMax");
    layout->addWidget(grdCharactMinMax, 2, 0, 1, 2);
    layout->addWidget(wrappedLabel(page, "lblCharacteristicMinMaxDesc", QString::fromLatin1(kMinMaxNote)), 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(1, 1);
    connect(txtCharacteristicMinMax, &QLineEdit::textEdited, this,
            [this](const QString& text) { applyCharacteristicText(text); });
    return page;
}

// ---- Showing the set -------------------------------------------------------------------------------

void frmShowRules::showGrid(M::Grid grid)
{
    // Rebuilds the model from the set. Row r of the model is row r of m_set, and the column
    // numbers mean the same in both, so applyGridText can pass view positions straight to the set.
    // setItem deletes the item it replaces. Updates are off meanwhile, so the view paints once.
    QStandardItemModel* model = m_gridModels[size_t(grid)];
    QTableView* view = m_grids[size_t(grid)];
    view->setUpdatesEnabled(false);
    const std::vector<M::Row>& rows = m_set.Rows(grid);
    const bool category = M::IsCategoryGrid(grid);
    model->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const M::Row& row = rows[size_t(r)];
        model->setItem(r, 0, new QStandardItem(QString::number(row.Number)));
        auto* name = new QStandardItem(row.Name);
        if (category)
            PaintCategoryName(*name, r, uint32_t(row.Colour));
        model->setItem(r, 1, name);
        for (int c = 2; c < model->columnCount(); ++c)
            model->setItem(r, c, new QStandardItem(m_set.Cell(grid, r, c)));
    }
    view->setUpdatesEnabled(true);
}

void frmShowRules::showCharacteristic()
{
    // Clearing the box in showSet brings a call with no current item. There is nothing to show
    // then.
    if (m_filling && comboCharacteristicType->currentIndex() < 0)
        return;
    const int c = ChosenCharacteristic();
    // With no characteristic chosen the cells keep the texts they have.
    if (c == 0)
        return;
    grdCharactMinMax->setUpdatesEnabled(false);
    // The cells' texts are replaced in place, so the current cell and the selection stay.
    for (int v = 1; v <= 6; ++v) {
        const QString texts[3] = {m_set.CharacteristicValueName(c, v), QString::number(m_set.CharMin(c, v)),
                                  QString::number(m_set.CharMax(c, v))};
        for (int column = 0; column < 3; ++column) {
            if (QStandardItem* item = m_charModel->item(v - 1, column))
                item->setText(texts[column]);
            else
                m_charModel->setItem(v - 1, column, new QStandardItem(texts[column]));
        }
    }
    grdCharactMinMax->setUpdatesEnabled(true);
}

// Returns the characteristic's number, not its place in the box, because only named ones are
// listed. If just 2 and 5 had names, index 1 would give 5. The result 0 means that none is chosen.
int frmShowRules::ChosenCharacteristic() const
{
    const int index = comboCharacteristicType->currentIndex();
    return index < 0 ? 0 : comboCharacteristicType->itemData(index).toInt();
}

void frmShowRules::showSet()
{
    // Filling sets off the same selection signals as the user's clicks. The flag makes the
    // handlers ignore them until the screen matches the set, so it must be cleared again before
    // this method ends.
    m_filling = true;
    hideCellEditors();
    txtFormatRef->setText(m_set.Reference());
    txtDescription->setText(m_set.Description());
    chkAskYear->setChecked(m_set.AskYear());
    for (int g = 0; g < M::GridCount; ++g)
        showGrid(M::Grid(g));
    for (const bool media : {true, false}) {
        QListWidget* list = media ? listMedia : listStyles;
        const std::vector<M::Choice>& choices = media ? m_set.Media() : m_set.Styles();
        // The items are made anew only when their number differs from the set's. In either case
        // the counts are equal below, so index i is valid in both the list and choices.
        if (list->count() != int(choices.size())) {
            list->clear();
            for (const M::Choice& choice : choices) {
                auto* item = new QListWidgetItem(choice.Name, list);
                item->setData(Qt::UserRole, choice.Number);
            }
        }
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(choices[size_t(i)].Selected);
        // Gives the arrow keys a place to start from. NoUpdate leaves the selection alone, whereas
        // a plain setCurrentItem could change which choices are marked.
        if (list->count() > 0)
            list->setCurrentItem(list->item(0), QItemSelectionModel::NoUpdate);
        // Both buttons are set because an exclusive group ignores an attempt to uncheck its
        // checked button. It is the call that passes true that moves the mark. updateChoiceState
        // reads the buttons, so it has to follow.
        const bool only = media ? m_set.OnlyMedia() : m_set.OnlyStyles();
        (media ? optMedia : optStyles)->setChecked(only);
        (media ? optNoMedia : optNoStyles)->setChecked(!only);
        updateChoiceState(media);
    }
    comboCharacteristicType->clear();
    // The number c is stored as the item's data, since its position in the box says nothing about
    // it once unnamed characteristics are left out.
    for (int c : m_set.NamedCharacteristics())
        comboCharacteristicType->addItem(CharacteristicNames()[size_t(c)][0].trimmed(), c);
    comboCharacteristicType->setCurrentIndex(comboCharacteristicType->count() > 0 ? 0 : -1);
    m_filling = false;
    // Called directly because setCurrentIndex emits nothing when the first item is already
    // current, as it is after the first addItem to an empty box.
    showCharacteristic();
    UpdateSongCatGraph();
    UpdateLinkCatGraph();
    cmdOK->setEnabled(m_set.Edited());
}

// A description Breakfast with the reference BRK gives "Show Rules - Breakfast ('BRK')". A blank
// description is shown as (Untitled), and a blank reference leaves out the bracket.
void frmShowRules::updateCaption()
{
    if (!m_captionTouched) {
        setWindowTitle(QStringLiteral("Show Rules"));
        return;
    }
    QString caption = QStringLiteral("Show Rules - ");
    caption += m_set.Description().trimmed().isEmpty() ? QStringLiteral("(Untitled)") : m_set.Description();
    if (!m_set.Reference().trimmed().isEmpty())
        caption += QStringLiteral(" ('") + m_set.Reference().trimmed() + QStringLiteral("')");
    setWindowTitle(caption);
}

// Disables the list and gives it the button-face background while any item is allowed. The marks
// in the list are left as they are, so they are still there when the user switches back.
void frmShowRules::updateChoiceState(bool media)
{
    const bool only = media ? optMedia->isChecked() : optStyles->isChecked();
    QGroupBox* frame = media ? fraMedia : fraStyles;
    QListWidget* list = media ? listMedia : listStyles;
    frame->setEnabled(only);
    list->setEnabled(only);
    QPalette palette = list->palette();
    const uint32_t colour = ui::kSystemColourFlag | (only ? ui::scWindowBackground : ui::scButtonFace);
    palette.setColor(QPalette::Base, ui::ColourFromNumber(colour));
    list->setPalette(palette);
}

// ---- Loading, clearing, saving ----------------------------------------------------------------------

void frmShowRules::ClearScreen()
{
    // The set is emptied first because showSet reads everything from it. The edited mark is
    // cleared last, so the window ends up unedited whatever happened while it was filled.
    m_set.ClearScreen();
    showSet();
    ShowTab(tabGeneral);
    Beenedited(false);
}

void frmShowRules::LoadDetails(const QString& Reference)
{
    // When loading fails, the screen, the current tab and the edited mark stay as they were.
    if (!m_set.LoadDetails(Reference))
        return;
    showSet();
    ShowTab(tabGeneral);
    Beenedited(false);
}

// Returns true only when the set was saved, and callers go on to clear, load or close on that
// answer alone. If saving stopped at an incomplete song or link category, the tab with that grid
// is brought up so the user can complete it.
bool frmShowRules::SaveDetails()
{
    hideCellEditors();
    if (m_set.SaveDetails())
        return true;
    if (m_set.LastSaveStop() == M::SaveStop::SongCategoryIncomplete)
        ShowTab(tabSongCategories);
    else if (m_set.LastSaveStop() == M::SaveStop::LinkCategoryIncomplete)
        ShowTab(tabLinkCategories);
    return false;
}

void frmShowRules::Beenedited(bool edited)
{
    // The OK button is not touched here. It follows through the EditedChanged callback that the
    // constructor gave to m_set.
    m_set.Beenedited(edited);
}

// ---- Tabs and commands ------------------------------------------------------------------------------

int frmShowRules::CurrentTab() const
{
    return tbsDisplay->currentIndex();
}

void frmShowRules::ShowTab(int tab)
{
    // A number outside 0 to TabCount - 1 is ignored and the current page stays.
    if (tab < 0 || tab >= TabCount)
        return;
    hideCellEditors();
    tbsDisplay->setCurrentIndex(tab);
    // currentChanged is not emitted when the page is already current, as with page 0 in the
    // constructor. The button has to be checked here too, or no tab would look chosen at the
    // start.
    if (QAbstractButton* button = tbsTabs->button(tab))
        button->setChecked(true);
}

void frmShowRules::cmdClear_Click()
{
    hideCellEditors();
    // Unsaved changes are offered for saving first, as on closing.
    if (m_set.Edited()) {
        const int answer = ui::MsgBox(QStringLiteral("This Show Rules Set has been changed. Do you want to save the "
                                                     "changes?"),
                                      ui::vbYesNoCancel | ui::vbQuestion);
        // Cancel, or a Yes whose save fails, leaves the set on screen. No goes on and drops the
        // changes, and a Yes that saved goes on as well.
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveDetails()))
            return;
    }
    ClearScreen();
}

void frmShowRules::cmdFind_Click()
{
    hideCellEditors();
    // Read before the question and the save, so what gets loaded is the reference that stood in
    // the box when Find was pressed.
    const QString reference = txtFormatRef->text();
    if (m_set.Edited()) {
        const int answer = ui::MsgBox(QStringLiteral("This Show Rules Set has been changed. Do you want to save the "
                                                     "changes?"),
                                      ui::vbYesNoCancel | ui::vbQuestion);
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveDetails()))
            return;
    }
    LoadDetails(reference);
}

void frmShowRules::cmdOK_Click()
{
    // Leaves by the same path as Cancel, so closeEvent still runs and would ask again if the set
    // still counted as edited after the save.
    if (SaveDetails())
        cmdCancel_Click();
}

void frmShowRules::cmdCancel_Click()
{
    // Inside the MDI area the parent is the frame window, and that is what must close. The frame
    // closes this widget in turn, so closeEvent can still refuse. Without a frame the widget
    // closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// ---- Cell editors --------------------------------------------------------------------------------

void frmShowRules::hideCellEditors()
{
    for (QLineEdit* editor : m_editors)
        if (editor)
            editor->hide();
    if (txtCharacteristicMinMax)
        txtCharacteristicMinMax->hide();
}

bool frmShowRules::anyCellEditorVisible() const
{
    // isVisible is false for an editor on a page that is not showing, so only one the user can
    // actually see counts. windowKey relies on this to leave Esc and Return to an open editor.
    for (QLineEdit* editor : m_editors)
        if (editor && editor->isVisible())
            return true;
    return txtCharacteristicMinMax && txtCharacteristicMinMax->isVisible();
}

// Lays the editor over the current cell if that cell may be edited. The view is matched against
// m_grids to find its editor and the rules for its columns. The characteristics grid is handled
// apart because it is not one of the set's grids.
void frmShowRules::openCellEditor(QTableView* grid)
{
    QLineEdit* editor = nullptr;
    bool editable = false;
    const QModelIndex current = grid->currentIndex();
    if (grid == grdCharactMinMax) {
        editor = txtCharacteristicMinMax;
        // With no characteristic named there is nothing to store the values in.
        editable = ChosenCharacteristic() != 0 && current.isValid() && current.column() >= 1 && current.column() <= 2;
    } else {
        for (int g = 0; g < M::GridCount; ++g) {
            if (m_grids[size_t(g)] == grid) {
                editor = m_editors[size_t(g)];
                editable = current.isValid() && M::EditableColumn(M::Grid(g), current.column());
            }
        }
    }
    if (!editor)
        return;
    // Hidden before the editable test, so clicking a name or another fixed cell simply closes an
    // editor left open elsewhere in the grid.
    editor->hide();
    if (!editable)
        return;
    editor->setGeometry(grid->visualRect(current));
    // setText does not emit textEdited, so opening the editor does not write the value back to the
    // selected cells.
    editor->setText(current.data().toString());
    // Must come before setFocus, as a hidden widget cannot receive the focus. With all the text
    // selected, the first digit typed replaces the old value.
    editor->show();
    editor->setFocus(Qt::MouseFocusReason);
    editor->selectAll();
}

// Writes the editor's text to the whole selected block. With rows 2 to 4 selected across Min and
// Max, typing 3 sets six cells. Rows and columns can be collected apart because the selection mode
// allows only one rectangle.
void frmShowRules::applyGridText(M::Grid grid, const QString& text)
{
    QTableView* view = m_grids[size_t(grid)];
    // Every selected cell takes the value: the current cell alone when no other is selected.
    std::set<int> columns;
    std::set<int> rows;
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    for (const QModelIndex& index : selected) {
        columns.insert(index.column());
        rows.insert(index.row());
    }
    if (selected.isEmpty() && view->currentIndex().isValid()) {
        columns.insert(view->currentIndex().column());
        rows.insert(view->currentIndex().row());
    }
    const std::vector<int> rowList(rows.begin(), rows.end());
    QStandardItemModel* model = m_gridModels[size_t(grid)];
    bool any = false;
    for (int column : columns) {
        // A block can also cover the name column, which must not take the typed value.
        if (!M::EditableColumn(grid, column))
            continue;
        any = true;
        // The cells show the text the set returns rather than the text typed, so the grid displays
        // what the set reports as written.
        const QString written = m_set.TypeIntoCells(grid, rowList, column, text);
        for (int row : rowList)
            if (QStandardItem* item = model->item(row, column))
                item->setText(written);
    }
    if (!any)
        Beenedited(true);
    // Type grids have no chart, so only the two category grids need a redraw.
    if (grid == M::SongCategories)
        UpdateSongCatGraph();
    else if (grid == M::LinkCategories)
        UpdateLinkCatGraph();
}

void frmShowRules::applyCharacteristicText(const QString& text)
{
    // The rows of the selection that holds the current cell, in the current cell's column.
    const QModelIndex current = grdCharactMinMax->currentIndex();
    // Starts with the current row alone, and widens to a selected range when one contains that
    // row.
    int first = current.row();
    int last = current.row();
    for (const QItemSelectionRange& range : grdCharactMinMax->selectionModel()->selection()) {
        if (range.top() <= current.row() && range.bottom() >= current.row()) {
            first = range.top();
            last = range.bottom();
        }
    }
    // The grid's rows count from 0 and the values from 1. Selected rows 1 to 3 therefore become
    // values 2 to 4.
    m_set.TypeCharacteristic(ChosenCharacteristic(), first + 1, last + 1, current.column(), text);
    // Reads all six rows back from the set, so any change made there beyond the typed cells is
    // shown as well. Texts are replaced in place, which keeps the selection for the next
    // keystroke.
    showCharacteristic();
}

// Returns true to swallow the key and false to let the line edit handle it.
bool frmShowRules::cellEditorKey(QLineEdit* editor, QKeyEvent* key)
{
    const int code = key->key();
    if (code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Escape) {
        editor->hide();
        // The editor's parent is the viewport and the viewport's parent is the grid. Giving the
        // focus back to the grid lets the arrow keys work again at once.
        if (QWidget* grid = editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr)
            grid->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // In the characteristics editor Tab is left to the digit test at the end, which swallows it
    // and leaves the editor open.
    if (code == Qt::Key_Tab && editor != txtCharacteristicMinMax) {
        editor->hide();
        return true;
    }
    // Backspace carries a control character as its text, so the digit test would refuse it if it
    // were not let through here.
    if (code == Qt::Key_Backspace)
        return false;
    const QString text = key->text();
    // Keys without text, such as the arrows, and combinations with Ctrl or Alt, such as copy and
    // paste, go on to the line edit.
    if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Characters: digits only.
    return !(text.size() == 1 && text[0] >= u'0' && text[0] <= u'9');
}

// ---- Charts --------------------------------------------------------------------------------------

void frmShowRules::DrawCategoryPie(QImage& image, const std::vector<M::Slice>& slices, const QColor& background,
                                   const QColor& foreground)
{
    // Fills the background first, then draws a black body and lays the coloured slices over its
    // top face. With no slices the black shape remains.
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const float cx = float(image.width()) / 2.0f;
    const float cy = float(image.height()) / 2.0f;
    // The radius comes from the width alone, less a 3-pixel margin, and the height is flattened to
    // 0.7 of it. An image 200 pixels wide gives r = 97 and ry = 67.9. At 6 pixels wide or less
    // nothing but the background is drawn.
    const float r = cx - 3;
    if (r <= 0)
        return;
    const float ry = r * 0.7f;
    painter.setPen(QPen(foreground, 1));
    painter.setBrush(Qt::black);
    // Five ellipses, from 4 pixels down up to the slices' own position, leave a dark edge below
    // the pie that makes it look thick.
    for (int lift = 4; lift >= 0; --lift)
        painter.drawEllipse(QPointF(cx, cy + float(lift)), r, ry);
    const QRectF box(cx - r, cy - ry, 2 * r, 2 * ry);
    for (const M::Slice& slice : slices) {
        painter.setBrush(ui::ColourFromNumber(uint32_t(slice.Colour)));
        // A slice that fills the pie is drawn as an ellipse, because drawPie would also draw the
        // lines from the centre to the rim.
        if (slice.Whole) {
            painter.drawEllipse(box);
            continue;
        }
        // Angles in sixteenths of a degree, anticlockwise from three o'clock.
        const double toSixteenths = 180.0 / M_PI * 16.0;
        // The set gives radians and QPainter wants whole sixteenths. A slice from pi/2 to pi
        // starts at 90 * 16 = 1440 and spans 1440, the quarter from twelve to nine o'clock.
        const int start = int(std::lround(double(slice.Start) * toSixteenths));
        const int span = int(std::lround(double(slice.End - slice.Start) * toSixteenths));
        painter.drawPie(box, start, span);
    }
}

void frmShowRules::drawPie(M::Grid grid)
{
    QLabel* picture = grid == M::SongCategories ? picSongCatPie : picLinkCatPie;
    if (!picture)
        return;
    // The image is kept as a member, besides the pixmap on the label, so that PieImage can hand it
    // out. Slot 0 is the song chart and slot 1 the link chart.
    QImage& image = m_pies[grid == M::SongCategories ? 0 : 1];
    image = QImage(picture->size(), QImage::Format_RGB32);
    // The colours are taken from the label's palette at the moment of drawing, so a later change
    // of palette shows only after the next redraw.
    DrawCategoryPie(image, m_set.PieSlices(grid), picture->palette().color(QPalette::Window),
                    picture->palette().color(QPalette::WindowText));
    picture->setPixmap(QPixmap::fromImage(image));
}

void frmShowRules::UpdateSongCatGraph()
{
    drawPie(M::SongCategories);
}

void frmShowRules::UpdateLinkCatGraph()
{
    drawPie(M::LinkCategories);
}

const QImage& frmShowRules::PieImage(M::Grid grid) const
{
    // Any grid other than the link categories gives the song chart. The reference is to a member
    // whose content is replaced at the next redraw, so a caller that wants to keep the picture
    // must copy it.
    return m_pies[grid == M::LinkCategories ? 1 : 0];
}

// ---- Events --------------------------------------------------------------------------------------

bool frmShowRules::windowKey(QKeyEvent* key, QObject* target)
{
    const int code = key->key();
    // Drops other flags such as the keypad's, so the comparisons below work for both Enter keys.
    // Alt has to be alone: Shift+Alt+C does not count as Alt+C.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (mods == Qt::AltModifier) {
        if (code == Qt::Key_C) {
            cmdClear_Click();
            return true;
        }
        if (code == Qt::Key_I) {
            cmdFind_Click();
            return true;
        }
        // Swallowed without any action, so the key goes no further.
        if (code == Qt::Key_D)
            return true;
    }
    const bool editorOpen = anyCellEditorVisible();
    // While a cell editor is open, Esc belongs to it and closes the editor rather than the window.
    // The same test keeps Ctrl+Return from saving in the middle of an entry.
    if (code == Qt::Key_Escape && mods == Qt::NoModifier && !editorOpen) {
        cmdCancel_Click();
        return true;
    }
    if ((code == Qt::Key_Return || code == Qt::Key_Enter) && (mods & Qt::ControlModifier) && !editorOpen) {
        cmdOK_Click();
        return true;
    }
    // Tests the grid itself, not its viewport, because the view holds the focus and gets the keys.
    // The other grids have no key here that opens their editor.
    if (code == Qt::Key_F2 && mods == Qt::NoModifier && target == grdCharactMinMax) {
        openCellEditor(grdCharactMinMax);
        return true;
    }
    return false;
}

bool frmShowRules::eventFilter(QObject* watched, QEvent* event)
{
    // Qt does not support exceptions that leave an event handler, so a VbError from the work below
    // is reported here and its event is dropped. Exceptions of other types are not caught.
    try {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The window sees every key first.
            if (windowKey(key, watched))
                return true;
            if (auto* editor = qobject_cast<QLineEdit*>(watched)) {
                const bool cellEditor = editor == txtCharacteristicMinMax ||
                                        std::find(m_editors.begin(), m_editors.end(), editor) != m_editors.end();
                if (cellEditor)
                    return cellEditorKey(editor, key);
            }
        }
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->modifiers() & Qt::AltModifier) &&
                (key->key() == Qt::Key_C || key->key() == Qt::Key_I || key->key() == Qt::Key_D)) {
                event->accept();
                return true;
            }
        }
        // Closes a cell editor when the user moves elsewhere. The event is not swallowed, so the
        // line edit still does its own work on losing the focus.
        if (event->type() == QEvent::FocusOut) {
            if (auto* editor = qobject_cast<QLineEdit*>(watched)) {
                if (editor == txtCharacteristicMinMax ||
                    std::find(m_editors.begin(), m_editors.end(), editor) != m_editors.end())
                    editor->hide();
            }
        }
        if (event->type() == QEvent::FocusIn && (watched == txtFormatRef || watched == txtDescription))
            GeneralFunctions::SelectAllText(static_cast<QWidget*>(watched));
        if (event->type() == QEvent::MouseButtonRelease) {
            for (QTableView* grid : {grdSongCategories, grdSongTypes, grdLinkCats, grdLinkTypes, grdCharactMinMax}) {
                if (grid && watched == grid->viewport()) {
                    // The click has made its cell current by now.
                    const bool handled = QWidget::eventFilter(watched, event);
                    // Waiting for the release rather than the press lets the user drag over a
                    // block first. The editor then opens with that block still selected, and
                    // typing fills all of it.
                    openCellEditor(grid);
                    return handled;
                }
            }
        }
        if ((watched == comboCharacteristicType) &&
            (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease))
            showCharacteristic();
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("in the Show Rules"), e.number(), false);
        vbrt::Err().Clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Answers vbYes when there is nothing to save and turns a failed save into vbCancel. The caller
// therefore has one value to test for: vbCancel means stay open, anything else means go on.
int frmShowRules::AskAboutUnsavedWork()
{
    hideCellEditors();
    if (!m_set.Edited())
        return ui::vbYes;
    const int answer =
        AskToSaveChanges(QStringLiteral("This Show Rules Set has been changed. Do you want to save the changes?"),
                         QStringLiteral("Sonavel is closing, and this Show Rules Set has been changed, Do you want "
                                        "to save the changes?"));
    if (answer == ui::vbYes && !SaveDetails())
        return ui::vbCancel;
    return answer;
}

void frmShowRules::closeEvent(QCloseEvent* event)
{
    hideCellEditors();
    // m_unsavedDropped is tested first, so no question appears once it is set. Ignoring the event
    // keeps the window open with its changes.
    if (!m_unsavedDropped && AskAboutUnsavedWork() == ui::vbCancel) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmShowRules::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placedOnce)
        return;
    // Charts are redrawn and the window is placed at the first showing only. Later ones, for
    // instance after being hidden, leave it where the user put it.
    m_placedOnce = true;
    UpdateSongCatGraph();
    UpdateLinkCatGraph();
    // Placing applies only inside an MDI area. Shown as a window of its own, it keeps the position
    // it was given.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
        Sonavel_FN::KeepFormInsideMDI(sub->mdiArea(), this);
}
