#include "controls/graphics/frmProfileManagement.h"

#include "app/common/Registry.h"
#include "app/common/modGoodInputBox.h"
#include "controls/graphics/cGeneralHelper.h"
#include "controls/graphics/cProfiles.h"
#include "controls/graphics/cRegistryHelper.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Events.h"
#include "platform/vbrt/Strings.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace ProfileLayout;

namespace {

constexpr int32_t kInnerWidth = 6780;
constexpr int32_t kInnerHeight = 4110;
constexpr int32_t kListWidth = 5535;
constexpr int32_t kNameColumnWidth = 1500;
const QString kLineFeeds = QStringLiteral("\n\n");

QRect twipsRect(int32_t left, int32_t top, int32_t width, int32_t height)
{
    return QRect(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top), ui::TwipsToPixelsX(width),
                 ui::TwipsToPixelsY(height));
}

QToolButton* pictureButton(QWidget* parent, const char* name, const char* picture, const char* tip, int32_t top)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(ui::PictureIcon(QLatin1String(picture), QSize(16, 16)));
    button->setToolTip(QLatin1String(tip));
    button->setGeometry(twipsRect(5880, top, 375, 375));
    button->setEnabled(false);
    return button;
}

constexpr int kKeyRole = Qt::UserRole;

// Hands the end of a description edit to the dialog, which may refuse it. An edit still open
// while the dialog goes is dropped.
class DescriptionDelegate : public QStyledItemDelegate {
public:
    DescriptionDelegate(frmProfileManagement* dialog, std::shared_ptr<bool> alive)
        : QStyledItemDelegate(dialog), m_dialog(dialog), m_alive(std::move(alive))
    {
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line || !*m_alive)
            return;
        if (m_dialog->AfterLabelEdit(line->text()))
            model->setData(index, line->text(), Qt::EditRole);
    }

private:
    frmProfileManagement* m_dialog;
    std::shared_ptr<bool> m_alive;
};

} // namespace

frmProfileManagement::frmProfileManagement(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmProfileManagement"));
    setWindowTitle(QStringLiteral("Profile Management"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(ui::TwipsToPixelsX(kInnerWidth), ui::TwipsToPixelsY(kInnerHeight));

    optSingleProfiles =
        new QRadioButton(QStringLiteral("Only allow one set of configuration information ('Profile')"), this);
    optSingleProfiles->setObjectName(QStringLiteral("optSingleProfiles"));
    optSingleProfiles->move(ui::TwipsToPixelsX(300), ui::TwipsToPixelsY(180));
    optSingleProfiles->adjustSize();

    fraMultipleProfiles = new QGroupBox(this);
    fraMultipleProfiles->setObjectName(QStringLiteral("fraMultipleProfiles"));
    fraMultipleProfiles->setGeometry(twipsRect(180, 540, 6435, 2895));
    fraMultipleProfiles->setEnabled(false);

    // On the frame's top edge, acting as its title; a child of the window so that it stays
    // enabled while the frame is not.
    optAllowMultipleProfiles = new QRadioButton(
        QStringLiteral("Allow Veltrane Applications to use different configuration sets ('Profiles')"), this);
    optAllowMultipleProfiles->setObjectName(QStringLiteral("optAllowMultipleProfiles"));
    optAllowMultipleProfiles->move(ui::TwipsToPixelsX(300), ui::TwipsToPixelsY(540) - 2);
    optAllowMultipleProfiles->adjustSize();
    optAllowMultipleProfiles->setAutoFillBackground(true);
    optAllowMultipleProfiles->raise();
    optSingleProfiles->setChecked(true);

    lvwProfiles = new QTreeWidget(fraMultipleProfiles);
    lvwProfiles->setObjectName(QStringLiteral("lvwProfiles"));
    lvwProfiles->setGeometry(twipsRect(240, 360, kListWidth, 2295));
    lvwProfiles->setRootIsDecorated(false);
    lvwProfiles->setItemsExpandable(false);
    lvwProfiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwProfiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwProfiles->setContextMenuPolicy(Qt::NoContextMenu);
    lvwProfiles->setIconSize(QSize(16, 16));
    lvwProfiles->setItemDelegateForColumn(0, new DescriptionDelegate(this, m_alive));
    lvwProfiles->viewport()->setMouseTracking(true);
    lvwProfiles->viewport()->installEventFilter(this);
    lvwProfiles->installEventFilter(this);

    cmdAddProfile = pictureButton(fraMultipleProfiles, "cmdAddProfile", "add", "Add a new Profile", 360);
    cmdRename = pictureButton(fraMultipleProfiles, "cmdRename", "rename",
                              "Change the Description of the selected Profile", 840);
    cmdDeleteProfile =
        pictureButton(fraMultipleProfiles, "cmdDeleteProfile", "delete", "Delete the selected Profile", 1320);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(twipsRect(3960, 3600, 1215, 375));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(5280, 3600, 1215, 375));
    cmdCancel->setAutoDefault(false);

    // The frame keeps its designed width unless the option on its top edge needs more: then the
    // frame, its list and the window widen by as much, and the buttons at their right edges keep
    // their places there.
    const int grow = optAllowMultipleProfiles->geometry().right() + ui::TwipsToPixelsX(120) -
                     fraMultipleProfiles->geometry().right();
    if (grow > 0) {
        fraMultipleProfiles->resize(fraMultipleProfiles->width() + grow, fraMultipleProfiles->height());
        lvwProfiles->resize(lvwProfiles->width() + grow, lvwProfiles->height());
        for (QWidget* button :
             std::initializer_list<QWidget*>{cmdAddProfile, cmdRename, cmdDeleteProfile, cmdOk, cmdCancel})
            button->move(button->x() + grow, button->y());
        setFixedSize(width() + grow, height());
    }

    for (const QString& kind : {kLocal, kNetwork, kLocalDrive, kNetworkDrive, kServer})
        imgList.insert(kind, KindIcon(kind));

    connect(optSingleProfiles, &QRadioButton::clicked, this, &frmProfileManagement::Switch);
    connect(optAllowMultipleProfiles, &QRadioButton::clicked, this, &frmProfileManagement::Switch);
    connect(cmdAddProfile, &QToolButton::clicked, this, &frmProfileManagement::cmdAddProfile_Click);
    connect(cmdRename, &QToolButton::clicked, this, &frmProfileManagement::cmdRename_Click);
    connect(cmdDeleteProfile, &QToolButton::clicked, this, &frmProfileManagement::cmdDeleteProfile_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmProfileManagement::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmProfileManagement::cmdCancel_Click);

    // Loading.
    DataLocationRegKey = kProfilesKey;
    lvwProfiles->clear();
    lvwProfiles->setColumnCount(2);
    QTreeWidgetItem* header = lvwProfiles->headerItem();
    header->setText(0, QStringLiteral("Description"));
    header->setData(0, kKeyRole, QStringLiteral("DESCRIPTION"));
    header->setText(1, QStringLiteral("Name"));
    header->setData(1, kKeyRole, QStringLiteral("NAME"));
    lvwProfiles->header()->setStretchLastSection(false);
    lvwProfiles->setColumnWidth(0, ui::TwipsToPixelsX(kListWidth - kNameColumnWidth - 225 - 90));
    lvwProfiles->setColumnWidth(1, ui::TwipsToPixelsX(kNameColumnWidth));

    int32_t none = 0;
    if (RegistryHelper().GetRegLong(Registry::HKEY_LOCAL_MACHINE, kProfilesKey, kEnableMultipleProfiles, none) != 0)
        optAllowMultipleProfiles->setChecked(true);
    else
        optSingleProfiles->setChecked(true);
    Switch();
}

frmProfileManagement::~frmProfileManagement()
{
    *m_alive = false;
}

void frmProfileManagement::UpdateDisplay()
{
    lvwProfiles->clear();
    QString failure;
    const QStringList names = ProfileNamesCreatingStandard(failure);
    ShowWriteFailure(failure);
    for (const QString& name : names) {
        const QString description = DialogDescription(name);
        const QString kind = LocationKind(DataLocation(DataLocationRegKey, name, ConnectOrder::DatabaseFirst));
        auto* item = new QTreeWidgetItem(lvwProfiles);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setData(0, kKeyRole, name);
        item->setText(0, description);
        item->setIcon(0, imgList.value(kind));
        item->setText(1, name);
        item->setData(1, kKeyRole, QStringLiteral("NAME"));
    }
}

QTreeWidgetItem* frmProfileManagement::ItemOfKey(const QString& key) const
{
    for (int i = 0; i < lvwProfiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvwProfiles->topLevelItem(i);
        // Key names of the registry ignore letter case, so the list's keys do too.
        if (item->data(0, kKeyRole).toString().compare(key, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

QString frmProfileManagement::SelectedKey() const
{
    const QList<QTreeWidgetItem*> selected = lvwProfiles->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, kKeyRole).toString();
}

void frmProfileManagement::Switch()
{
    const bool multiple = optAllowMultipleProfiles->isChecked();
    fraMultipleProfiles->setEnabled(multiple);
    lvwProfiles->setEnabled(multiple);
    cmdAddProfile->setEnabled(multiple);
    QPalette palette = lvwProfiles->palette();
    palette.setColor(QPalette::Base, ui::ColourFromNumber(ui::kSystemColourFlag |
                                                          (multiple ? ui::scWindowBackground : ui::scButtonFace)));
    lvwProfiles->setPalette(palette);
    // As a press of no button at the list's own point (0, 0).
    lvwProfiles_MouseDown(QPoint(0, 0));
}

void frmProfileManagement::selectItem(QTreeWidgetItem* item)
{
    lvwProfiles->clearSelection();
    if (item) {
        lvwProfiles->setCurrentItem(item);
        item->setSelected(true);
    }
    const bool selected = item != nullptr;
    cmdRename->setEnabled(selected);
    cmdDeleteProfile->setEnabled(selected);
}

void frmProfileManagement::lvwProfiles_MouseDown(const QPoint& controlPoint)
{
    const QPoint inViewport = lvwProfiles->viewport()->mapFrom(lvwProfiles, controlPoint);
    QTreeWidgetItem* item =
        lvwProfiles->viewport()->rect().contains(inViewport) ? lvwProfiles->itemAt(inViewport) : nullptr;
    selectItem(item);
}

void frmProfileManagement::lvwProfiles_MouseMove(const QPoint& viewportPoint)
{
    const QTreeWidgetItem* item = lvwProfiles->itemAt(viewportPoint);
    lvwProfiles->setToolTip(item ? QStringLiteral("Profile Name : ") + item->data(0, kKeyRole).toString() : QString());
}

void frmProfileManagement::startEdit(QTreeWidgetItem* item)
{
    if (!item)
        return;
    lvwProfiles->setFocus();
    lvwProfiles->setCurrentItem(item, 0);
    lvwProfiles->editItem(item, 0);
}

void frmProfileManagement::cmdRename_Click()
{
    const QList<QTreeWidgetItem*> selected = lvwProfiles->selectedItems();
    if (!selected.isEmpty())
        startEdit(selected.first());
}

bool frmProfileManagement::AfterLabelEdit(const QString& NewString)
{
    if (NewString.isEmpty())
        return false;
    const QString name = vbrt::Trim(SelectedKey());
    try {
        RegistryHelper().SaveRegString(Registry::HKEY_LOCAL_MACHINE, kProfilesKey + QLatin1Char('\\') + name,
                                       kProfileDescription, NewString, QString());
    } catch (const vbrt::VbError& error) {
        ShowWriteFailure(QStringLiteral("The description could not be saved.\n\n") + error.description());
        return false;
    }
    return true;
}

void frmProfileManagement::cmdAddProfile_Click()
{
    QString typed;
    if (modGoodInputBox::GoodInputBox(QStringLiteral("What is the name for the new Profile?"),
                                      QStringLiteral("Create New Profile"), QString(), 20, typed, this, QString(), true,
                                      modGoodInputBox::kButtonFace, windowIcon()))
        return;
    QString withoutBlanks = typed;
    withoutBlanks.remove(QLatin1Char(' '));
    const QString name = GeneralHelper().FilterCharacters(withoutBlanks, 2);
    if (name.isEmpty()) {
        ui::MsgBox(QStringLiteral("You can only use letters and numbers in the name for a Profile"), ui::vbExclamation);
        return;
    }
    if (ui::MsgBox(QStringLiteral("This will create a new Profile called '") + name +
                       QStringLiteral("' with the Description '") + typed + QStringLiteral("'") + kLineFeeds +
                       QStringLiteral("Do you want this Profile created?"),
                   ui::vbYesNo) == ui::vbNo)
        return;
    if (ItemOfKey(name)) {
        ui::MsgBox(QStringLiteral("There is already a Profile with that name"), ui::vbExclamation);
        return;
    }
    try {
        RegistryHelper().SaveRegString(Registry::HKEY_LOCAL_MACHINE, kProfilesKey + QLatin1Char('\\') + name,
                                       kProfileDescription, typed, QString());
    } catch (const vbrt::VbError& error) {
        ShowWriteFailure(QStringLiteral("The new Profile could not be created.\n\n") + error.description());
        return;
    }
    UpdateDisplay();
    QTreeWidgetItem* item = ItemOfKey(name);
    selectItem(item);
    vbrt::DoEvents();
    startEdit(item);
}

void frmProfileManagement::cmdDeleteProfile_Click()
{
    const QList<QTreeWidgetItem*> selected = lvwProfiles->selectedItems();
    if (selected.isEmpty())
        return;
    if (lvwProfiles->topLevelItemCount() == 1) {
        ui::MsgBox(QStringLiteral("You cannot delete the last Profile"), ui::vbInformation);
        return;
    }
    const QTreeWidgetItem* item = selected.first();
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete the '") + item->text(0) +
                       QStringLiteral("' Profile?") + kLineFeeds +
                       QStringLiteral("Note: This will be deleted immediately"),
                   ui::vbYesNo | ui::vbDefaultButton2) == ui::vbNo)
        return;
    const QString name = item->data(0, kKeyRole).toString();
    QStringList failed;
    for (const QString& key : KeysRemovedWithProfile(name)) {
        try {
            RegistryHelper().DeleteRegKey(Registry::HKEY_LOCAL_MACHINE, key);
        } catch (const vbrt::VbError& error) {
            failed << error.description();
        }
    }
    if (!failed.isEmpty())
        ShowWriteFailure(QStringLiteral("The Profile could not be deleted completely.\n\n") +
                         failed.join(QLatin1Char('\n')));
    UpdateDisplay();
}

void frmProfileManagement::cmdOk_Click()
{
    if (ui::MsgBox(QStringLiteral("These changes will be saved immediately, and will take effect from the next time "
                                  "you start this program") +
                       kLineFeeds + QStringLiteral("Are you sure you want to continue?"),
                   ui::vbYesNo) == ui::vbNo)
        return;
    try {
        RegistryHelper().SaveRegLong(Registry::HKEY_LOCAL_MACHINE, kProfilesKey, kEnableMultipleProfiles,
                                     optAllowMultipleProfiles->isChecked() ? 1 : 0, 0);
    } catch (const vbrt::VbError& error) {
        // Not saved: the dialog stays, so that the user sees it and can cancel.
        ShowWriteFailure(QStringLiteral("The choice could not be saved.\n\n") + error.description());
        return;
    }
    done(QDialog::Accepted);
}

void frmProfileManagement::cmdCancel_Click()
{
    done(QDialog::Rejected);
}

void frmProfileManagement::reject()
{
    // Esc and the close box: as Cancel.
    cmdCancel_Click();
}

int frmProfileManagement::exec()
{
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("ProfileManagement"), windowTitle(), QString(), QStringLiteral("Cancel"));
        reject();
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

bool frmProfileManagement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvwProfiles->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            lvwProfiles->setFocus(Qt::MouseFocusReason);
            lvwProfiles_MouseDown(lvwProfiles->viewport()->mapTo(lvwProfiles, mouse->position().toPoint()));
            return true;
        }
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() == Qt::NoButton)
                lvwProfiles_MouseMove(mouse->position().toPoint());
            break;
        }
        default:
            break;
        }
    } else if (watched == lvwProfiles && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            const QList<QTreeWidgetItem*> selected = lvwProfiles->selectedItems();
            if (!selected.isEmpty())
                startEdit(selected.first());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
