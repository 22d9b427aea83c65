#include "app/common/frmGoodInputBox.h"

#include "platform/ui/Colours.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace {

// The inner width of the window (its outer width of 3450 twips less the frame), in twips.
constexpr int kInnerWidth = 3450 - 2 * 60;
// The buttons' designed top and the gap kept below them, in twips.
constexpr int kButtonTop = 1620;
// The prompt's designed place and the designed top of the inputs below it, in twips.
constexpr int kCaptionTop = 120;
constexpr int kCaptionHeight = 1035;
constexpr int kInputTop = 1200;
constexpr int kButtonHeight = 375;
constexpr int kGap = 120;
// The longest text a line edit holds; the limit of a box with no limit.
constexpr int kNoLimit = 32767;

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top), ui::TwipsToPixelsX(width),
                 ui::TwipsToPixelsY(height));
}

} // namespace

frmGoodInputBox::frmGoodInputBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmGoodInputBox"));
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    setAutoFillBackground(true);

    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setGeometry(twipsRect(180, kCaptionTop, 3075, kCaptionHeight));
    lblCaption->setWordWrap(true);
    lblCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCaption->setAutoFillBackground(false);
    lblCaption->setForegroundRole(QPalette::WindowText);
    {
        QPalette palette = lblCaption->palette();
        palette.setColor(QPalette::WindowText, ui::ColourFromNumber(ui::kSystemColourFlag | ui::scWindowText));
        lblCaption->setPalette(palette);
    }

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(180, kInputTop, 3075, 345));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    Text1->setFont(font);
    Text1->setMaxLength(kNoLimit);
    Text1->installEventFilter(this);
    connect(Text1, &QLineEdit::textChanged, this, [this] { applyTextLimit(); });

    comboCombo = new QComboBox(this);
    comboCombo->setObjectName(QStringLiteral("comboCombo"));
    comboCombo->setGeometry(twipsRect(180, kInputTop, 3075, 315));
    comboCombo->setEditable(true);
    comboCombo->setInsertPolicy(QComboBox::NoInsert);
    comboCombo->installEventFilter(this);
    comboCombo->lineEdit()->installEventFilter(this);
    comboCombo->hide();

    comboList = new QComboBox(this);
    comboList->setObjectName(QStringLiteral("comboList"));
    comboList->setGeometry(twipsRect(180, kInputTop, 3075, 315));
    comboList->hide();

    listMulti = new QListWidget(this);
    listMulti->setObjectName(QStringLiteral("listMulti"));
    listMulti->setGeometry(twipsRect(180, kInputTop, 3075, 2760));
    listMulti->setSelectionMode(QAbstractItemView::SingleSelection);
    listMulti->hide();

    comboSortedList = new QComboBox(this);
    comboSortedList->setObjectName(QStringLiteral("comboSortedList"));
    comboSortedList->hide();

    listMultiNonSel = new QListWidget(this);
    listMultiNonSel->setObjectName(QStringLiteral("listMultiNonSel"));
    listMultiNonSel->setSelectionMode(QAbstractItemView::NoSelection);
    listMultiNonSel->hide();
    connect(listMultiNonSel, &QListWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });

    ui::NewOkCancel(this, cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    CancelL = new CaptionLabel(this);
    CancelL->setObjectName(QStringLiteral("CancelL"));
    CancelL->setText(QStringLiteral("1"));
    CancelL->hide();

    TLength = new CaptionLabel(this);
    TLength->setObjectName(QStringLiteral("TLength"));
    TLength->hide();
    TLength->SetChangeHandler([this] {
        m_limit = std::max(0, static_cast<int>(std::min<double>(TLength->Number(), kNoLimit)));
        applyTextLimit();
    });

    placeButtons(kButtonTop);
}

QString frmGoodInputBox::ShownPart(const QString& entry)
{
    const qsizetype hidden = entry.indexOf(QString(kHiddenAfterBlanks, QLatin1Char(' ')));
    if (hidden < 0)
        return entry;
    QString shown = entry.left(hidden);
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    return shown;
}

void frmGoodInputBox::applyTextLimit()
{
    // Typing stops at the limit; a longer text put in by the program is kept whole (a line edit
    // would cut it at its maximum length).
    const int limit = m_limit > 0 ? std::max<int>(m_limit, static_cast<int>(Text1->text().size())) : kNoLimit;
    if (Text1->maxLength() != limit)
        Text1->setMaxLength(limit);
}

void frmGoodInputBox::placeButtons(int topTwips)
{
    cmdCancel->setGeometry(twipsRect(120, topTwips, 1155, kButtonHeight));
    cmdOK->setGeometry(twipsRect(2160, topTwips, 1155, kButtonHeight).translated(m_grown, 0));
    // The inner area ends a gap below the buttons.
    setFixedSize(ui::TwipsToPixelsX(kInnerWidth) + m_grown, ui::TwipsToPixelsY(topTwips + kButtonHeight + kGap));
}

void frmGoodInputBox::fitList()
{
    // A list to choose from is as wide as its longest entry needs beside its arrow, within the
    // screen: the window, its prompt and the list widen by as much, and OK keeps to the right.
    const int designed = ui::TwipsToPixelsX(3075);
    int need = designed;
    if (!comboList->isHidden()) {
        int text = 0;
        for (int i = 0; i < comboList->count(); ++i)
            text = std::max(text, comboList->fontMetrics().horizontalAdvance(comboList->itemText(i)));
        QStyleOptionComboBox option;
        option.initFrom(comboList);
        need = comboList->style()
                   ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, comboList->fontMetrics().height()),
                                      comboList)
                   .width();
    }
    const int margins = ui::TwipsToPixelsX(kInnerWidth) - designed + (frameGeometry().width() - width());
    const QScreen* screen = this->screen();
    const int most = screen ? screen->availableGeometry().width() - margins : designed;
    m_grown = std::clamp(need - designed, 0, std::max(0, most - designed));
    for (QWidget* control : std::initializer_list<QWidget*>{lblCaption, comboList})
        control->resize(designed + m_grown, control->height());
}

void frmGoodInputBox::cmdOK_Click()
{
    CancelL->setText(QStringLiteral("0"));
    QString answer;
    if (ReturnCombo) {
        answer = comboCombo->currentText();
    } else if (ReturnList) {
        answer = comboList->currentIndex() >= 0 ? comboList->currentData().toString() : QString();
    } else if (ReturnMultiList) {
        QStringList ticked;
        for (int i = 0; i < listMulti->count(); ++i) {
            if (listMulti->item(i)->checkState() != Qt::Unchecked)
                ticked << QString::number(i + 1);
        }
        answer = ticked.join(QLatin1Char(','));
    } else {
        answer = Text1->text();
    }
    Tag = answer;
    done(Accepted);
}

void frmGoodInputBox::cmdCancel_Click()
{
    CancelL->setText(QStringLiteral("1"));
    Tag.clear();
    done(Rejected);
}

void frmGoodInputBox::reject()
{
    // Escape and the close box.
    cmdCancel_Click();
}

void frmGoodInputBox::fitCaption()
{
    // The prompt keeps its designed height unless its lines need more; the inputs and the buttons
    // below it move down by as much.
    const int designed = ui::TwipsToPixelsY(kCaptionHeight);
    const int height = std::max(designed, lblCaption->heightForWidth(lblCaption->width()));
    lblCaption->resize(lblCaption->width(), height);
    const int top = ui::TwipsToPixelsY(kInputTop) + height - designed;
    for (QWidget* input : std::initializer_list<QWidget*>{Text1, comboCombo, comboList, listMulti})
        input->move(input->x(), top);
    placeButtons(kButtonTop + static_cast<int>(ui::PixelsToTwipsY(height - designed)));
}

void frmGoodInputBox::showEvent(QShowEvent* event)
{
    fitList();
    fitCaption();
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
    activate();
}

void frmGoodInputBox::activate()
{
    if (ReturnCombo || ReturnList) {
        QComboBox* box = ReturnCombo ? comboCombo : comboList;
        if (box->isVisibleTo(this))
            box->setFocus();
    } else if (ReturnMultiList) {
        const QRect list = listMulti->geometry();
        placeButtons(static_cast<int>(ui::PixelsToTwipsY(list.y() + list.height())) + kGap);
        if (listMulti->isVisibleTo(this))
            listMulti->setFocus();
    } else {
        TLength->setText(TLength->text());
        if (Text1->isVisibleTo(this))
            Text1->setFocus();
    }
    ui::SetMousePointer(ui::vbDefault);
}

bool frmGoodInputBox::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate)
        ui::SetMousePointer(ui::vbDefault);
    return QDialog::event(event);
}

bool frmGoodInputBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == Text1)
            Text1->selectAll();
        else if (watched == comboCombo || watched == comboCombo->lineEdit())
            comboCombo->lineEdit()->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}
