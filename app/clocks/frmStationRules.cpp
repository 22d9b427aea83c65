// The Station Rules window: opening, the caption, the buttons and keys, and closing.

#include "app/clocks/frmStationRules.h"

#include "app/clocks/RuleCategoryColours.h"
#include "app/clocks/frmRuleProperties.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/MainServices.h"
#include "app/common/SaveQuestion.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives every Station Rules window its own number. It is raised before it is read, so the first
// window gets 1 and the second gets 2; it never goes down, so the number of a closed window is not
// handed out again while the program runs.
int nextWindowId = 0;

} // namespace

// The order of the steps matters. The model's change callback and ShowRuleProperties are set
// first, the controls are built and connected next, then the lookups are read, because
// fillTypeLists takes its captions from them. ClearScreen comes last because it fills controls and
// lists that must exist by then. A null database is allowed; fillTypeLists then falls back to
// ProgramDatabase().
frmStationRules::frmStationRules(clsSVDatabase* database, QWidget* parent)
    : QWidget(parent), m_set(database), m_database(database), m_windowId(++nextWindowId)
{
    setObjectName(QStringLiteral("frmStationRules"));
    setWindowTitle(QStringLiteral("Station Rules - (Untitled)"));
    // Set before the buttons exist, which is why beenEdited tests its button pointers.
    m_set.EditedChanged = [this](bool edited) { beenEdited(edited); };
    // Kept as a replaceable function, so the code that opens the properties does not depend on the
    // dialog class. The dialog lives on the stack and exec() blocks, so its rule is read before it
    // is destroyed.
    ShowRuleProperties = [this](bool isGuide, const QVariant& rule) {
        frmRuleProperties dialog(this);
        dialog.SetIsGuide(isGuide);
        dialog.SetRule(rule);
        dialog.exec();
        return dialog.Rule();
    };
    ++m_filling;
    buildControls();
    connectControls();
    connectRules();
    if (const QPixmap logo = MainWindow::SideLogo(); !logo.isNull())
        imgLogo->setPixmap(logo.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    --m_filling;
    // A failure to read the lookups is reported and cleared and does not stop the window from
    // opening; the constructor goes on and fills the lists with what the database object holds.
    try {
        OpenDatabaseOf(m_database).ReadCatsTypesStyles();
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("opening the Station Rules"), e.number(), false);
        vbrt::Err().Clear();
    }
    fillTypeLists();
    resize(ui::TwipsToPixelsX(kNarrowTwips), ui::TwipsToPixelsY(6900));
    ContractRuleTrees();
    ClearScreen();
}

frmStationRules::~frmStationRules() = default;

// Follows the panel of available rules: wide while it is shown, narrow otherwise. The height is
// the same in both cases.
QSize frmStationRules::sizeHint() const
{
    return {ui::TwipsToPixelsX(RuleTreesShown() ? kWideTwips : kNarrowTwips), ui::TwipsToPixelsY(6900)};
}

frmStationRules* frmStationRules::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmStationRules>();
}

// Builds the whole window without connecting the window's own handlers. The captions array names
// both the strip buttons and the pages, so its order must match the order of the addTab calls.
void frmStationRules::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    // The tab strip in two rows, so that every caption shows whole in the narrow window; the tab
    // widget's own bar is hidden and follows it.
    auto* top = new QHBoxLayout();
    auto* strip = new QGridLayout();
    strip->setSpacing(0);
    tbsDisplayTabs = new QButtonGroup(this);
    tbsDisplayTabs->setExclusive(true);
    const char* const captions[] = {"General",         "Scheduling Rules", "Song Cat. Follow Rules",
                                    "Song Type Rules", "Link Type Rules",  "Characteristics' Rules"};
    for (int tab = 0; tab < 6; ++tab) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("tbsDisplayTab%1").arg(tab));
        b->setText(QString::fromLatin1(captions[tab]));
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button id is the tab index, and connectControls relies on that in both directions.
        tbsDisplayTabs->addButton(b, tab);
        // Three buttons to a row: tab 4 goes to row 1, column 1.
        strip->addWidget(b, tab / 3, tab % 3);
    }
    top->addLayout(strip, 1);
    imgLogo = new QLabel(this);
    imgLogo->setFixedSize(ui::TwipsToPixelsX(700), ui::TwipsToPixelsY(700));
    top->addWidget(imgLogo);
    outer->addLayout(top);

    tbsDisplay = new QTabWidget(this);
    tbsDisplay->setObjectName(QStringLiteral("tbsDisplay"));
    tbsDisplay->tabBar()->hide();
    auto* general = new QWidget(tbsDisplay);
    auto* boxes = new QGridLayout(general);
    lblReference = new QLabel(QStringLiteral("Rules Reference:"), general);
    txtReference = new QLineEdit(general);
    txtReference->setObjectName(QStringLiteral("txtReference"));
    txtReference->setMaxLength(StationRulesSetModel::ReferenceLength);
    lblDescription = new QLabel(QStringLiteral("Description:"), general);
    txtDescription = new QLineEdit(general);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setMaxLength(StationRulesSetModel::DescriptionLength);
    boxes->addWidget(lblReference, 0, 0);
    boxes->addWidget(txtReference, 0, 1);
    boxes->addWidget(lblDescription, 1, 0);
    boxes->addWidget(txtDescription, 1, 1);
    boxes->setColumnStretch(1, 1);
    boxes->setRowStretch(2, 1);
    tbsDisplay->addTab(general, QString::fromLatin1(captions[0]));
    tbsDisplay->addTab(buildRulesTab(), QString::fromLatin1(captions[1]));
    tbsDisplay->addTab(buildSongCategoriesTab(), QString::fromLatin1(captions[2]));
    tbsDisplay->addTab(buildFollowTab(comboSongTypes, lblSongTypesFollowDescription, listSongTypesFollow,
                                      QStringLiteral("Song Type:")),
                       QString::fromLatin1(captions[3]));
    tbsDisplay->addTab(buildFollowTab(comboLinkTypes, lblLinkTypesFollowDescription, listLinkTypesFollow,
                                      QStringLiteral("Link Type:")),
                       QString::fromLatin1(captions[4]));
    tbsDisplay->addTab(buildCharacteristicsTab(), QString::fromLatin1(captions[5]));
    // Checked by hand, because the connection that makes the strip follow the tab widget is made
    // later, in connectControls.
    tbsDisplayTabs->button(0)->setChecked(true);
    outer->addWidget(tbsDisplay, 1);

    auto* buttons = new QHBoxLayout();
    const auto button = [this, buttons](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Turns off the auto-default behaviour of push buttons; Ctrl+Enter is handled in handleKey
        // instead.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(cmdClear, "cmdClear", "New");
    button(cmdDelete, "cmdDelete", "Delete");
    button(cmdFind, "cmdFind", "Find");
    buttons->addStretch(1);
    button(cmdOK, "cmdOK", "OK");
    button(cmdCancel, "cmdCancel", "Cancel");
    outer->addLayout(buttons);
}

void frmStationRules::connectControls()
{
    for (QLineEdit* box : {txtReference, txtDescription}) {
        box->installEventFilter(this);
        // textEdited fires for the user's typing but not for setText, so showModel can fill the
        // boxes without writing back to the model. The counter is also raised around the model
        // call, so that a change signalled from inside it cannot enter this handler again.
        connect(box, &QLineEdit::textEdited, this, [this, box](const QString& text) {
            if (m_filling > 0)
                return;
            ++m_filling;
            if (box == txtReference)
                m_set.SetReference(text);
            else
                m_set.SetDescription(text);
            --m_filling;
            updateCaption();
        });
    }
    connect(cmdClear, &QPushButton::clicked, this, &frmStationRules::cmdClear_Click);
    connect(cmdFind, &QPushButton::clicked, this, &frmStationRules::cmdFind_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmStationRules::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmStationRules::cmdCancel_Click);
    // Delete stays without action: sets are deleted from the list of station rules sets.
    connect(tbsDisplayTabs, &QButtonGroup::idClicked, tbsDisplay, &QTabWidget::setCurrentIndex);
    // Keeps the strip in step when code changes the page, as showModel does. No loop arises,
    // because setChecked does not emit idClicked.
    connect(tbsDisplay, &QTabWidget::currentChanged, this, [this](int tab) {
        if (QAbstractButton* b = tbsDisplayTabs->button(tab))
            b->setChecked(true);
        // The panel of available rules belongs to tab 1, Scheduling Rules; leaving that tab folds
        // it away.
        if (tab != 1 && RuleTreesShown())
            ContractRuleTrees();
        // A page whose list's columns need more room widens the window while the area has it, once
        // the page is laid out.
        QTimer::singleShot(0, this, [this] { ChildWindowPlacing::WidenToHeadings(ChildWindowPlacing::FrameOf(this)); });
    });
}

// Reads the boxes, not the model, so it must run after they are filled. With description "Day" and
// reference "R1" the caption is "Station Rules - Day ('R1')"; with both blank it is "Station Rules
// - (Untitled)".
void frmStationRules::updateCaption()
{
    const QString description = txtDescription->text();
    QString caption = QStringLiteral("Station Rules - ") +
                      (description.trimmed().isEmpty() ? QStringLiteral("(Untitled)") : description);
    if (!txtReference->text().trimmed().isEmpty())
        caption += QStringLiteral(" ('") + txtReference->text().trimmed() + QStringLiteral("')");
    setWindowTitle(caption);
}

// OK and Delete are opposites: a changed set can be written, and an unchanged one has Delete
// enabled.
void frmStationRules::beenEdited(bool edited)
{
    if (cmdOK)
        cmdOK->setEnabled(edited);
    if (cmdDelete)
        cmdDelete->setEnabled(!edited);
}

// Refills every tab from the model and goes back to the first page. m_filling is a counter and not
// a flag because the methods called here raise and lower it themselves: it goes from 1 to 2 and
// back to 1, and the handlers stay held off until the last decrement.
void frmStationRules::showModel()
{
    ++m_filling;
    txtReference->setText(m_set.Reference());
    txtDescription->setText(m_set.Description());
    updateCaption();
    // Song categories: the search-depth grid and its follow list.
    hideDepthEditor();
    grdSongCategoriesModel->removeRows(0, grdSongCategoriesModel->rowCount());
    listSongCategoryFollow->clear();
    comboCategoryRule->clear();
    int row = 0;
    for (const StationRulesSetModel::Category& c : m_set.Categories()) {
        comboCategoryRule->addItem(c.Description, c.Number);
        // Categories above 32 can be chosen for scheduling rules, but they get no search depth row
        // and no follow item.
        if (c.Number > 32)
            continue;
        QList<QStandardItem*> cells;
        cells << new QStandardItem(QString::number(c.Number)) << new QStandardItem(c.Description)
              << new QStandardItem(QString::number(m_set.SearchDepthAmount(c.Number)))
              << new QStandardItem(m_set.SearchDepthIsPercentage(c.Number) ? QStringLiteral("Percentage")
                                                                           : QStringLiteral("No. Songs"));
        PaintCategoryName(*cells[1], row, uint32_t(c.BackColour));
        for (QStandardItem* cell : cells)
            cell->setEditable(false);
        grdSongCategoriesModel->appendRow(cells);
        auto* item = new QListWidgetItem(c.Description, listSongCategoryFollow);
        item->setData(Qt::UserRole, c.Number);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        ++row;
    }
    // Zero means that the follow list shows no category yet. Without this reset
    // showSongCategoryFollow would return early when the new set starts on the category shown
    // before, and the rebuilt items would get no ticks.
    m_listFollowCategory = 0;
    if (grdSongCategoriesModel->rowCount() > 0)
        grdSongCategories->setCurrentIndex(grdSongCategoriesModel->index(0, 1));
    showSongCategoryFollow();
    showTypeFollow(false);
    showTypeFollow(true);
    showCharacteristics();
    // The rules: the first category chosen.
    tbsRulesGuides->setCurrentIndex(0);
    loadRuleTrees();
    // Adding the first item to an empty combo box already makes it current. The index is cleared
    // and set again, and categoryChosen is then called directly, so the lists are filled without
    // depending on a signal.
    comboCategoryRule->setCurrentIndex(-1);
    if (comboCategoryRule->count() > 0)
        comboCategoryRule->setCurrentIndex(0);
    categoryChosen();
    tbsDisplay->setCurrentIndex(0);
    --m_filling;
    // Sets the buttons directly, since filling the controls need not have made the model report a
    // change.
    beenEdited(m_set.Edited());
}

void frmStationRules::ClearScreen()
{
    m_set.ClearScreen();
    showModel();
}

void frmStationRules::LoadDetails(const QString& Reference)
{
    if (!m_set.LoadDetails(Reference))
        return; // reported; the window as it was
    showModel();
    // Comes after the filling, so that a freshly loaded set counts as unchanged whatever the
    // filling did.
    m_set.Beenedited(false);
}

// Closing the cell editor loses nothing, because depthTyped has passed each keystroke to the model
// already.
bool frmStationRules::SaveDetails()
{
    hideDepthEditor();
    return m_set.SaveDetails();
}

// An unchanged set answers Yes without asking, which callers read as leave to go on. If the user
// chooses Yes but the save fails, the answer becomes Cancel, so the window stays open with the
// changes still in it.
int frmStationRules::AskAboutUnsavedWork()
{
    if (!m_set.Edited())
        return ui::vbYes;
    const int answer =
        AskToSaveChanges(QStringLiteral("This Station Rules Set has been changed. Do you want to save the changes?"),
                         QStringLiteral("Sonavel is closing, and this Station Rules Set has been changed, Do you "
                                        "want to save the changes?"));
    if (answer == ui::vbYes && !SaveDetails())
        return ui::vbCancel;
    return answer;
}

bool frmStationRules::askToSave()
{
    return AskAboutUnsavedWork() != ui::vbCancel;
}

void frmStationRules::cmdClear_Click()
{
    if (askToSave())
        ClearScreen();
}

void frmStationRules::cmdFind_Click()
{
    // Read before the question, so the set looked up is the one named in the box when Find was
    // chosen, whatever saving does to the box.
    const QString reference = txtReference->text();
    if (askToSave())
        LoadDetails(reference);
}

// A failed save leaves the window open. After a good one, close() still goes through closeEvent,
// which asks again only if the model still counts as changed.
void frmStationRules::cmdOK_Click()
{
    if (SaveDetails())
        close();
}

void frmStationRules::cmdCancel_Click()
{
    close();
}

// Returns true when the key was used here and false when it should go on to the control.
bool frmStationRules::handleKey(QKeyEvent* key)
{
    // Keeps just Alt, Ctrl and Shift. The Enter key of the number pad also carries a keypad
    // modifier, which would otherwise make the exact comparisons below fail.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    if (mods == Qt::AltModifier) {
        switch (key->key()) {
        case Qt::Key_C:
            cmdClear_Click();
            return true;
        case Qt::Key_D:
            return true; // Delete: no action
        case Qt::Key_I:
            cmdFind_Click();
            return true;
        default:
            break;
        }
    }
    // While the depth editor is open, Ctrl+Enter and Escape are not taken as window commands, so
    // Escape does not close the window in the middle of typing a number. Ctrl+F4 works either way.
    const bool editorShown = txtSongCat->isVisible();
    if (mods == Qt::ControlModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !editorShown) {
        cmdOK_Click();
        return true;
    }
    if (mods == Qt::ControlModifier && key->key() == Qt::Key_F4) {
        cmdCancel_Click();
        return true;
    }
    if (mods == Qt::NoModifier && key->key() == Qt::Key_Escape && !editorShown) {
        cmdCancel_Click();
        return true;
    }
    return false;
}

bool frmStationRules::event(QEvent* event)
{
    // The button test covers an activation that arrives before the controls are built.
    if (event->type() == QEvent::WindowActivate && cmdPasteRules[0])
        UpdatePasteButtons();
    return QWidget::event(event);
}

void frmStationRules::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // In the main window's area: the paste buttons follow the clipboard at each activation of the
    // sub-window, which is kept inside the area.
    QMdiSubWindow* sub = ChildWindowPlacing::FrameOnFirstShow(this, m_shownOnce);
    if (!sub)
        return;
    // The sub-window pointer is only compared here, never followed. With this window as the
    // context object, Qt drops the connection when the window is destroyed.
    connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
        if (active == sub)
            UpdatePasteButtons();
    });
    Sonavel_FN::KeepFormInsideMDI(sub->mdiArea(), this);
}

void frmStationRules::closeEvent(QCloseEvent* event)
{
    hideDepthEditor();
    // After DropUnsavedWork no question is asked. Otherwise Cancel, or a save that failed, ignores
    // the event and keeps the window open.
    if (!m_unsavedDropped && !askToSave()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
