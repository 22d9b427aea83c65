#include "app/scheduling/frmPassOrder.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kCategories = 32;

QString digitOf(int32_t category)
{
    return GeneralFunctions::ToBase(category - 1, 32);
}

} // namespace

frmPassOrder::frmPassOrder(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Category Scheduling Pass Order"));
    setModal(true);

    lblPassOrderDesc = new QLabel(
        QStringLiteral("This is the order that Song Categories will be scheduled in. The Category at the top of the "
                       "list will be scheduled first, and the bottom one will be scheduled last. If a Category is "
                       "not being used currently, the scheduler will step over it."),
        this);
    lblPassOrderDesc->setWordWrap(true);
    listSongCategoryPassOrder = new QListWidget(this);
    listSongCategoryPassOrder->setObjectName(QStringLiteral("listSongCategoryPassOrder"));
    listSongCategoryPassOrder->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdMoveUpPassOrder = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("Move &Up"), this);
    cmdMoveDownPassOrder =
        new QPushButton(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("Move &Down"), this);
    cmdMoveUpPassOrder->setEnabled(false);
    cmdMoveDownPassOrder->setEnabled(false);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setAutoDefault(false);
    cmdMoveUpPassOrder->setAutoDefault(false);
    cmdMoveDownPassOrder->setAutoDefault(false);

    auto* moves = new QVBoxLayout;
    moves->addWidget(cmdMoveUpPassOrder);
    moves->addWidget(cmdMoveDownPassOrder);
    moves->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(listSongCategoryPassOrder, 1);
    middle->addLayout(moves);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPassOrderDesc);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(380, 420);
    setFixedSize(size());

    connect(listSongCategoryPassOrder, &QListWidget::currentRowChanged, this,
            [this](int) { listSongCategoryPassOrder_Click(); });
    connect(cmdMoveUpPassOrder, &QPushButton::clicked, this, [this] { cmdMoveUpPassOrder_Click(); });
    connect(cmdMoveDownPassOrder, &QPushButton::clicked, this, [this] { cmdMoveDownPassOrder_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load();
}

void frmPassOrder::ShowPassOrder(QWidget* owner)
{
    frmPassOrder window(owner);
    window.exec();
}

int frmPassOrder::exec()
{
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("PassOrder"), windowTitle(), QString(), QStringLiteral("Cancel"));
        reject();
        return Rejected;
    }
    return QDialog::exec();
}

void frmPassOrder::addCategory(const QString& name, int32_t category)
{
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, category);
    listSongCategoryPassOrder->addItem(item);
}

void frmPassOrder::Form_Load()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database)
        return;
    const QString order =
        DAO_DatabaseFunctions::GetDatabaseSetting(database->tbSVSettings, SettingName(), QString()).toString();
    database->ReadCatsTypesStyles();
    const auto name = [database](int32_t c) { return database->SongCategory(static_cast<int16_t>(c)).Description; };

    const QSignalBlocker blocker(listSongCategoryPassOrder);
    for (int32_t c = 1; c <= kCategories; ++c)
        if (!name(c).isEmpty())
            addCategory(name(c), c);

    // The setting's order (its first 32 characters), when it holds at least one category digit.
    bool cleared = false;
    for (int i = 0; i < kCategories && i < order.size(); ++i) {
        const QString character = order.mid(i, 1);
        if (character == QStringLiteral(" "))
            continue;
        const int32_t c = GeneralFunctions::FromBase(character, 32) + 1;
        if (c < 1 || c > kCategories)
            continue;
        if (!cleared) {
            listSongCategoryPassOrder->clear();
            cleared = true;
        }
        if (!name(c).trimmed().isEmpty())
            addCategory(name(c), c);
    }
    // The named categories the setting leaves out, in number order.
    for (int32_t c = 1; c <= kCategories; ++c) {
        if (name(c).trimmed().isEmpty())
            continue;
        bool listed = false;
        for (int row = 0; row < listSongCategoryPassOrder->count() && !listed; ++row)
            listed = listSongCategoryPassOrder->item(row)->data(Qt::UserRole).toInt() == c;
        if (!listed)
            addCategory(name(c), c);
    }
    if (listSongCategoryPassOrder->count() > 0)
        listSongCategoryPassOrder->setCurrentRow(0);
    listSongCategoryPassOrder_Click();
}

void frmPassOrder::listSongCategoryPassOrder_Click()
{
    const int index = listSongCategoryPassOrder->currentRow();
    const int count = listSongCategoryPassOrder->count();
    cmdMoveUpPassOrder->setEnabled(index > 0);
    cmdMoveDownPassOrder->setEnabled(index >= 0 && index < count - 1);
}

void frmPassOrder::moveSelected(int step)
{
    const int index = listSongCategoryPassOrder->currentRow();
    const int target = index + step;
    if (index < 0 || target < 0 || target >= listSongCategoryPassOrder->count())
        return;
    QListWidgetItem* item = listSongCategoryPassOrder->takeItem(index);
    listSongCategoryPassOrder->insertItem(target, item);
    listSongCategoryPassOrder->setCurrentRow(target);
    listSongCategoryPassOrder_Click();
}

void frmPassOrder::cmdMoveUpPassOrder_Click()
{
    moveSelected(-1);
}

void frmPassOrder::cmdMoveDownPassOrder_Click()
{
    moveSelected(1);
}

QString frmPassOrder::PassOrderText() const
{
    QString text;
    for (int row = 0; row < listSongCategoryPassOrder->count(); ++row)
        text += digitOf(listSongCategoryPassOrder->item(row)->data(Qt::UserRole).toInt());
    for (int32_t c = 1; c <= kCategories; ++c)
        if (!text.contains(digitOf(c)))
            text += digitOf(c);
    return text;
}

void frmPassOrder::cmdOK_Click()
{
    if (RefusedWhileSchedulingRuns())
        return;
    if (clsSVDatabase* database = ProgramDatabase())
        DAO_DatabaseFunctions::SaveDatabaseSetting(database->tbSVSettings, SettingName(), PassOrderText(), QString(),
                                                   false);
    Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kDirectoryApplication, Sonavel_FN::dhaSettingsChanged,
                                    QStringLiteral("Sonavel Settings Changed"), QStringLiteral("Category Pass Order"),
                                    1);
    accept();
}
