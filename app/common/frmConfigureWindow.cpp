#include "app/common/frmConfigureWindow.h"

#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <cstdio>

namespace {

// The designed places, in twips.
constexpr int kFrameLeft = 60, kFrameTop = 60, kFrameWidth = 3315, kFrameHeight = 3555;
constexpr int kBoxLeft = 180, kBoxTop = 300, kBoxWidth = 1455, kBoxHeight = 255, kBoxGap = 30;
constexpr int kButtonTop = 3720, kButtonWidth = 1095, kButtonHeight = 375;
constexpr int kOKLeft = 960, kCancelLeft = 2160;
// Boxes per column of the frame; the frame is designed for two columns.
constexpr int kBoxesPerColumn = 11;
// The window's outer size less its frame and title, in twips.
constexpr int kInnerWidth = 3435 - 2 * 60;
constexpr int kInnerHeight = 4185 - 2 * 60 - 300;

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top), ui::TwipsToPixelsX(width),
                 ui::TwipsToPixelsY(height));
}

// Whether character c (from 1) of the text marks its column as shown.
bool shown(const QString& visible, int column)
{
    return column >= 1 && column <= visible.size() && visible.at(column - 1) != QLatin1Char(' ');
}

} // namespace

frmConfigureWindow::frmConfigureWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmConfigureWindow"));
    setWindowTitle(QStringLiteral("Configure Window"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ui::ColourFromNumber(0xFFC0C0));
    setPalette(palette);
    setAutoFillBackground(true);

    fraSelectColumns = new QGroupBox(QStringLiteral("Select the Columns you want displayed:"), this);
    fraSelectColumns->setObjectName(QStringLiteral("fraSelectColumns"));
    fraSelectColumns->setGeometry(twipsRect(kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight));

    addBox(1, 0, QStringLiteral("Column"));
    chkColumn.front()->setProperty("Tag", QString());

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(kOKLeft, kButtonTop, kButtonWidth, kButtonHeight));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight));
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    fitBoxes(1);
}

void frmConfigureWindow::addBox(int k, int column, const QString& title)
{
    while (chkColumn.size() < k) {
        auto* box = new QCheckBox(fraSelectColumns);
        box->setObjectName(QStringLiteral("chkColumn%1").arg(chkColumn.size() + 1));
        chkColumn.append(box);
    }
    QCheckBox* box = chkColumn.at(k - 1);
    // Eleven boxes stand in a column, 30 twips apart; the next column starts at the top, half the
    // frame's width further right.
    const int row = (k - 1) % kBoxesPerColumn;
    const int group = (k - 1) / kBoxesPerColumn;
    const int left = group == 0 ? kBoxLeft : group * (kFrameWidth / 2);
    box->setGeometry(twipsRect(left, kBoxTop + row * (kBoxHeight + kBoxGap), kBoxWidth, kBoxHeight));
    box->setProperty("Tag", QString::number(column));
    box->setText(title);
    box->setVisible(true);
}

void frmConfigureWindow::fitBoxes(int count)
{
    // The boxes keep their designed width unless a title needs more: then every box takes the
    // widest title's width and the columns move apart by as much. The frame holds two columns of
    // boxes; more columns widen it and the window, and so does a frame title wider than the
    // frame. The buttons keep their distance from the frame's right edge; the window ends a
    // margin beyond the frame and below them.
    int boxWidth = ui::TwipsToPixelsX(kBoxWidth);
    for (int k = 0; k < count && k < chkColumn.size(); ++k)
        boxWidth = std::max(boxWidth, chkColumn.at(k)->sizeHint().width());
    const int grow = boxWidth - ui::TwipsToPixelsX(kBoxWidth);
    for (int k = 0; k < count && k < chkColumn.size(); ++k) {
        const int group = k / kBoxesPerColumn;
        const int left = group == 0 ? kBoxLeft : group * (kFrameWidth / 2);
        QCheckBox* box = chkColumn.at(k);
        box->setGeometry(ui::TwipsToPixelsX(left) + group * grow, box->y(), boxWidth, box->height());
    }
    const int groups = std::max(2, (count + kBoxesPerColumn - 1) / kBoxesPerColumn);
    const int extraTwips = (groups - 2) * (kFrameWidth / 2);
    const int designedWidth = ui::TwipsToPixelsX(kFrameWidth + extraTwips);
    const int frameWidth = std::max(designedWidth + groups * grow, fraSelectColumns->minimumSizeHint().width());
    const int extra = frameWidth - designedWidth;
    fraSelectColumns->setGeometry(ui::TwipsToPixelsX(kFrameLeft), ui::TwipsToPixelsY(kFrameTop), frameWidth,
                                  ui::TwipsToPixelsY(kFrameHeight));
    cmdOK->move(ui::TwipsToPixelsX(kOKLeft + extraTwips) + extra, cmdOK->y());
    cmdCancel->move(ui::TwipsToPixelsX(kCancelLeft + extraTwips) + extra, cmdCancel->y());
    const int margin = ui::TwipsToPixelsX(kFrameLeft);
    setFixedSize(std::max(ui::TwipsToPixelsX(kInnerWidth + extraTwips) + extra,
                          fraSelectColumns->geometry().right() + 1 + margin),
                 std::max(ui::TwipsToPixelsY(kInnerHeight), cmdOK->geometry().bottom() + 1 + margin));
}

void frmConfigureWindow::UpdateDisplay(const QTableView& grid, const QString& visibleColumns)
{
    VisibleString = visibleColumns;
    const QAbstractItemModel* model = grid.model();
    if (!model)
        return;
    int k = 0;
    for (int c = 1; c < model->columnCount(); ++c) {
        const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (title.isEmpty())
            continue;
        addBox(++k, c, title);
        chkColumn.at(k - 1)->setChecked(shown(VisibleString, c));
    }
    fitBoxes(k);
}

void frmConfigureWindow::UpdateDisplay(const QTreeView& listView, const QString& visibleColumns)
{
    VisibleString = visibleColumns;
    const QAbstractItemModel* model = listView.model();
    if (!model)
        return;
    int k = 0;
    for (int i = 1; i <= model->columnCount(); ++i) {
        const QString title = model->headerData(i - 1, Qt::Horizontal, Qt::DisplayRole).toString();
        if (title.isEmpty())
            continue;
        addBox(++k, i, title);
        chkColumn.at(k - 1)->setChecked(shown(VisibleString, i));
    }
    fitBoxes(k);
}

void frmConfigureWindow::cmdOK_Click()
{
    for (QCheckBox* box : std::as_const(chkColumn)) {
        const int c = static_cast<int>(vbrt::RoundHalfEven(vbrt::Val(box->property("Tag").toString())));
        if (c < 1)
            continue; // the designed box when no column was listed
        if (c > VisibleString.size())
            VisibleString = VisibleString.leftJustified(c, QLatin1Char(' '));
        VisibleString[c - 1] = box->checkState() == Qt::Unchecked ? QLatin1Char(' ') : QLatin1Char('Y');
    }
    done(Accepted);
}

void frmConfigureWindow::showEvent(QShowEvent* event)
{
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}

void frmConfigureWindow::reject()
{
    VisibleString.clear();
    done(Rejected);
}

int frmConfigureWindow::exec()
{
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("ConfigureWindow"), windowTitle(), fraSelectColumns->title(),
                             QStringLiteral("Cancel"));
        reject();
        return Rejected;
    }
    return QDialog::exec();
}
