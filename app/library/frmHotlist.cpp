/*
 * Picks one named entry out of the settings rows that share a prefix, and can delete such a row.
 * The name box is the hub even when load mode hides it: selecting a list entry writes its text
 * there, and a change of that text rebuilds HotlistName, the value Choose returns. OK and a
 * double-click leave it in place, while reject() empties it, so an empty result stands for cancel.
 * The mode has to be set before the type, because filling the list looks at the mode to decide
 * whether to preselect an entry.
 */
#include "app/library/frmHotlist.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/SchedulingRunScope.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// The designed places, in twips.
constexpr int kMargin = 60;
// Includes both margins: at 15 twips to the pixel, 3375 twips are 225 pixels, of which 217 lie
// between the margins.
constexpr int kDesignWidth = 3375;
constexpr int kLabelTop = 60;
constexpr int kNameTop = 420;
constexpr int kNameHeight = 315;
constexpr int kButtonsTop = 4500;
constexpr int kButtonWidth = 1095;
constexpr int kButtonHeight = 375;
constexpr int kButtonGap = 120;
constexpr int kMaxNameLength = 200;
constexpr uint32_t kBackColour = 0x00FFC0C0;

int px(int twips)
{
    return ui::TwipsToPixelsX(twips);
}

int py(int twips)
{
    return ui::TwipsToPixelsY(twips);
}

// The settings cursor of the open database on its Item index; null when no database is open.
jet::Recordset* settingsOnItemIndex()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->tbSVSettings)
        return nullptr;
    jet::Recordset* settings = database->tbSVSettings.get();
    try {
        // Both callers Seek on the item's name, so the index has to be chosen first. If the
        // fallback name below fails too, its error leaves this function and lands in the caller's
        // catch block.
        settings->SetIndex(QStringLiteral("Main"));
    } catch (const vbrt::VbError&) {
        // An older copy of the table names its index after the table.
        settings->SetIndex(QStringLiteral("Main") + settings->Name());
    }
    vbrt::Err().Clear();
    return settings;
}

} // namespace

// Creates the controls, then measures and places them, and calls SetSaveMode last because that
// reads the finished places of the name box and the OK button. The controls are children of the
// dialog and are deleted with it.
frmHotlist::frmHotlist(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmHotlist"));
    setWindowTitle(QStringLiteral("Choose Hotlist"));
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, ui::ColourFromNumber(kBackColour));
    setPalette(back);

    lblChooseHotlist = new QLabel(QStringLiteral("Choose the hotlist (right click to delete):"), this);
    lblChooseHotlist->setObjectName(QStringLiteral("lblChooseHotlist"));

    txtHotlistName = new QLineEdit(this);
    txtHotlistName->setObjectName(QStringLiteral("txtHotlistName"));
    txtHotlistName->setMaxLength(kMaxNameLength);
    txtHotlistName->installEventFilter(this);
    connect(txtHotlistName, &QLineEdit::textChanged, this,
            [this](const QString& text) { txtHotlistName_Change(text); });

    listBox = new QListWidget(this);
    listBox->setObjectName(QStringLiteral("listBox"));
    listBox->setSelectionMode(QAbstractItemView::SingleSelection);
    // A list widget receives its mouse events on its viewport, so a filter on the list itself
    // would miss the right button.
    listBox->viewport()->installEventFilter(this);
    // An entry chosen (by a click, the keys or the code) fills the name box; the current row the
    // list takes on its own as it gets the focus chooses nothing.
    connect(listBox, &QListWidget::itemSelectionChanged, this, [this] {
        QListWidgetItem* current = listBox->currentItem();
        if (current && current->isSelected())
            txtHotlistName->setText(current->text());
    });
    connect(listBox, &QListWidget::itemDoubleClicked, this, [this] { listBox_DblClick(); });

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // With auto-default off on both buttons, Enter presses OK even while Cancel has the focus.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    mnupopup = new QMenu(this);
    mnupopup->setObjectName(QStringLiteral("mnupopup"));
    mnuSelect = mnupopup->addAction(QStringLiteral("&Select"));
    mnuSelect->setObjectName(QStringLiteral("mnuSelect"));
    mnupopup->addSeparator();
    mnuDelete = mnupopup->addAction(QStringLiteral("&Delete"));
    mnuDelete->setObjectName(QStringLiteral("mnuDelete"));
    mnupopup->setDefaultAction(mnuDelete);
    connect(mnuDelete, &QAction::triggered, this, [this] { mnuDelete_Click(); });
    showMenu = [](QMenu* menu, const QPoint& where) { menu->exec(where); };

    // The designed width, or what the label's text needs: the name box and the list follow it.
    const int textWidth = QFontMetrics(lblChooseHotlist->font()).horizontalAdvance(lblChooseHotlist->text()) + 4;
    // The wider of the two wins, so a large font widens the dialog instead of cutting the label.
    // If the text needs 240 pixels, inner is 240 and, with margins of 4, the dialog is 248 wide.
    const int inner = std::max(px(kDesignWidth - 2 * kMargin), textWidth);
    const int width = inner + 2 * px(kMargin);
    lblChooseHotlist->setGeometry(px(kMargin), py(kLabelTop), inner,
                                  std::max(py(kNameTop - kLabelTop - 30), lblChooseHotlist->sizeHint().height()));
    txtHotlistName->setGeometry(px(kMargin), py(kNameTop), inner,
                                std::max(py(kNameHeight), txtHotlistName->sizeHint().height()));
    const int buttonWidth = std::max({px(kButtonWidth), cmdOK->sizeHint().width(), cmdCancel->sizeHint().width()});
    const int buttonHeight = std::max(py(kButtonHeight), cmdOK->sizeHint().height());
    // The buttons are placed from the right edge inwards, so Cancel comes first: the place of OK
    // is worked out from it.
    cmdCancel->setGeometry(width - px(kMargin) - buttonWidth, py(kButtonsTop), buttonWidth, buttonHeight);
    cmdOK->setGeometry(cmdCancel->x() - px(kButtonGap) - buttonWidth, py(kButtonsTop), buttonWidth, buttonHeight);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A button at 300 that is
    // 25 high has its bottom at 324, and a margin of 4 makes the dialog 329 high.
    setFixedSize(width, cmdOK->geometry().bottom() + 1 + py(kMargin));

    // A new dialog starts in load mode with an empty list.
    SetSaveMode(false);
}

frmHotlist::~frmHotlist() = default;

QString frmHotlist::Choose(QWidget* owner, int32_t hotlistType, bool saveMode)
{
    frmHotlist dialog(owner);
    if (saveMode)
        dialog.SetSaveMode(true);
    dialog.SetHotlistType(hotlistType);
    // The result code is not needed: reject() has emptied HotlistName if the user cancelled.
    dialog.exec();
    return dialog.HotlistName;
}

// Gives the list the space down to the buttons. With the name box at 28 and 21 high, its bottom()
// is 48, so save mode starts the list at 48 + 1 + 4 = 53, and load mode starts it at 28, over the
// hidden box.
void frmHotlist::SetSaveMode(bool saveMode)
{
    const QRect name = txtHotlistName->geometry();
    int top = name.top();
    if (saveMode) {
        txtHotlistName->show();
        setTabOrder(txtHotlistName, listBox);
        top = name.bottom() + 1 + py(kMargin);
    } else {
        // Hidden but still in use: it carries the text of the selected entry to cmdOK_Click.
        txtHotlistName->hide();
        setTabOrder(listBox, cmdOK);
    }
    setTabOrder(cmdOK, cmdCancel);
    const int bottom = cmdOK->y() - py(kMargin);
    listBox->setGeometry(name.left(), top, name.width(), bottom - top);
    m_saveMode = saveMode;
}

// Only kind 0 has a prefix and rows to read; another kind ends with an empty prefix and an empty
// list.
void frmHotlist::SetHotlistType(int32_t hotlistType)
{
    m_hotlistType = hotlistType;
    {
        const QSignalBlocker quiet(listBox);
        listBox->clear();
    }
    m_hotlistPrefix.clear();
    if (hotlistType == 0) {
        m_hotlistPrefix = QStringLiteral("HR.");
        const QString prefix = m_hotlistPrefix.toLower();
        try {
            if (jet::Recordset* settings = settingsOnItemIndex()) {
                // Goes to the first row that does not sort before the prefix. The rows with the
                // prefix follow one another in index order, so the loop can stop at the first row
                // that lacks it.
                settings->Seek(QStringLiteral(">="), {m_hotlistPrefix});
                if (!settings->NoMatch()) {
                    const int item = settings->FieldIndex(QStringLiteral("Item"));
                    while (!settings->IsEOF()) {
                        const QString text = settings->Value(item).toString();
                        // Compared without regard to case: "hr.Night" passes as well as
                        // "HR.Night", and both are listed as "Night".
                        if (text.left(int(m_hotlistPrefix.size())).toLower() != prefix)
                            break;
                        listBox->addItem(text.mid(m_hotlistPrefix.size()));
                        settings->MoveNext();
                    }
                }
            }
        } catch (const vbrt::VbError& e) {
            // Entries added before the error stay in the list.
            GeneralFunctions::ReportError(QStringLiteral("reading the hotlists"), e.number(), false);
        }
        vbrt::Err().Clear();
    }
    // Selecting the first row also fills the name box and so HotlistName, which lets OK work at
    // once. That needs m_hotlistPrefix to be set already. In save mode nothing is preselected, so
    // an existing name is proposed only after the user picks it.
    if (!m_saveMode && listBox->count() > 0)
        listBox->setCurrentRow(0);
}

void frmHotlist::txtHotlistName_Change(const QString& text)
{
    // Typing "Night" gives "HR.Night". An emptied box gives the bare "HR.", not an empty text, so
    // a test for a missing name has to look at the box and not at HotlistName.
    HotlistName = m_hotlistPrefix + text;
    HotlistDescription = text;
}

void frmHotlist::cmdOK_Click()
{
    const QString typed = txtHotlistName->text();
    if (m_saveMode) {
        // The caller stores the pattern under the name as soon as the dialog returns it.
        if (RefusedWhileSchedulingRuns())
            return;
        const QString wanted = typed.trimmed().toLower();
        for (int row = 0; row < listBox->count(); ++row) {
            // Case and outer blanks do not count here, so "night " is taken for an existing
            // "Night". The loop ends at the first match, and the question is asked once at most.
            if (listBox->item(row)->text().trimmed().toLower() != wanted)
                continue;
            if (ui::MsgBox(QStringLiteral("Are you sure you want to overwrite the current hotlist?"),
                           ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
                return;
            break;
        }
    }
    if (typed.isEmpty()) {
        ui::MsgBox(m_saveMode ? QStringLiteral("You must enter a name for this Hotlist!")
                              : QStringLiteral("You must select a Hotlist to load!"),
                   ui::vbOKOnly | ui::vbExclamation);
        return;
    }
    HotlistDescription = typed;
    HotlistName = m_hotlistPrefix + typed;
    done(Accepted);
}

void frmHotlist::cmdCancel_Click()
{
    reject();
}

// Cancel, Escape and the close box all come through here. The names are emptied before the base
// class ends the modal loop, so the caller cannot receive a half-made choice.
void frmHotlist::reject()
{
    HotlistName.clear();
    HotlistDescription.clear();
    QDialog::reject();
}

void frmHotlist::listBox_DblClick()
{
    // A row can be current without being selected, for instance after the list merely took the
    // focus; such a row is no choice.
    if (!listBox->currentItem() || !listBox->currentItem()->isSelected())
        return;
    if (m_saveMode && RefusedWhileSchedulingRuns())
        return;
    done(Accepted);
}

// The menu is for the selected entry, not for the one under the pointer: globalPos only says where
// the menu opens. With nothing selected there is no menu.
void frmHotlist::listBox_RightButtonUp(const QPoint& globalPos)
{
    QListWidgetItem* current = listBox->currentItem();
    if (!current || !current->isSelected())
        return;
    showMenu(mnupopup, globalPos);
}

void frmHotlist::mnuDelete_Click()
{
    QListWidgetItem* current = listBox->currentItem();
    if (!current || !current->isSelected())
        return;
    if (RefusedWhileSchedulingRuns())
        return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this Hotlist?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1) != ui::vbYes)
        return;
    // The text is copied now because the item itself is deleted further down, after the row has
    // been looked up as prefix plus text, such as "HR.Night".
    const QString entry = current->text();
    if (m_hotlistType == 0) {
        // A row that is already gone leaves only the list entry to remove; a failure goes to the
        // trace and the entry is still removed.
        try {
            if (jet::Recordset* settings = settingsOnItemIndex()) {
                settings->Seek(QStringLiteral("="), {m_hotlistPrefix + entry});
                if (!settings->NoMatch())
                    settings->Delete();
            }
        } catch (const vbrt::VbError& e) {
            GeneralFunctions::ReportError(QStringLiteral("deleting the hotlist ") + entry, e.number(), true);
        }
        vbrt::Err().Clear();
    }
    {
        // Taking an item out can make the list select a neighbour. Unblocked, that would write the
        // neighbour's name into the name box as if the user had picked it.
        const QSignalBlocker quiet(listBox);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete listBox->takeItem(listBox->row(current));
        listBox->setCurrentRow(-1);
        listBox->clearSelection();
    }
    // The deleted name can no longer be returned.
    txtHotlistName->clear();
}

bool frmHotlist::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtHotlistName && event->type() == QEvent::FocusIn) {
        GeneralFunctions::SelectAllText(txtHotlistName);
    } else if (watched == listBox->viewport()) {
        const QEvent::Type type = event->type();
        // The second press of a quick pair arrives as a double-click instead of a press, so it has
        // to be caught too.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The right button never changes the selection; its release offers the pop-up menu.
            if (mouse->button() == Qt::RightButton) {
                if (type == QEvent::MouseButtonRelease)
                    listBox_RightButtonUp(mouse->globalPosition().toPoint());
                // Swallowing the event keeps the list from moving its selection; left-button
                // events go on to the list.
                return true;
            }
        } else if (type == QEvent::ContextMenu) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int frmHotlist::exec()
{
    // Must come before the modal loop, which would wait for a user who is not there. reject()
    // empties the names, so Choose returns the same as after a cancel.
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("Hotlist"), windowTitle(), txtHotlistName->text(),
                             QStringLiteral("Cancel"));
        reject();
        return Rejected;
    }
    // Centred on its owner.
    if (QWidget* owner = parentWidget()) {
        // The owner may be a control deep in a window, so its top-level window is what counts.
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    return QDialog::exec();
}

void frmHotlist::showEvent(QShowEvent* event)
{
    // Focus given to the name box here passes through eventFilter, which selects its text ready
    // for overtyping.
    QDialog::showEvent(event);
    // The first control of the tab order has the focus.
    if (m_saveMode)
        txtHotlistName->setFocus();
    else
        listBox->setFocus();
}
