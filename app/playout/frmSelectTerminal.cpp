#include "app/playout/frmSelectTerminal.h"

#include "app/common/ProgramState.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Strings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// The client area, in twips.
constexpr int kWidth = 4560;
constexpr int kHeight = 1695;

const QString kDescription = QStringLiteral("Select the ### from the list below and then click on OK:");
const QString kNoChoice = QStringLiteral("-1");

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top), ui::TwipsToPixelsX(width),
                 ui::TwipsToPixelsY(height));
}

} // namespace

frmSelectTerminal::frmSelectTerminal(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSelectTerminal"));
    setWindowTitle(QStringLiteral("Select Terminal (Workstation)"));
    setFixedSize(ui::TwipsToPixelsX(kWidth), ui::TwipsToPixelsY(kHeight));
    setModal(true);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setGeometry(twipsRect(120, 120, 480, 480));
    picIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(picIcon->size()));

    lblDescription = new QLabel(kDescription, this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->move(ui::TwipsToPixelsX(780), ui::TwipsToPixelsY(180));

    lblTerminal = new QLabel(QStringLiteral("&Terminal:"), this);
    lblTerminal->setObjectName(QStringLiteral("lblTerminal"));
    lblTerminal->move(ui::TwipsToPixelsX(240), ui::TwipsToPixelsY(720));
    lblTerminal->adjustSize();

    comboTerminals = new QComboBox(this);
    comboTerminals->setObjectName(QStringLiteral("comboTerminals"));
    comboTerminals->setEditable(false);
    // The list stands after its label, where the label leaves room for it.
    const int listLeft =
        std::max(ui::TwipsToPixelsX(960), lblTerminal->geometry().right() + 1 + ui::TwipsToPixelsX(60));
    comboTerminals->move(listLeft, ui::TwipsToPixelsY(720));
    comboTerminals->resize(ui::TwipsToPixelsX(3495), comboTerminals->sizeHint().height());
    lblTerminal->setBuddy(comboTerminals);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(2160, 1200, 1035, 375));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelectTerminal::accept);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(3300, 1200, 1035, 375));
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectTerminal::reject);

    // A list moved to the right widens the window by as much; the buttons keep their place at
    // its right edge.
    const int shift = listLeft - ui::TwipsToPixelsX(960);
    for (QPushButton* button : {cmdOK, cmdCancel})
        button->move(button->x() + shift, button->y());
    setFixedWidth(width() + shift);

    Form_Load();
}

void frmSelectTerminal::Form_Load()
{
    Tag = kNoChoice;

    // With no primary playout system there is nothing to choose and the list stays empty. A
    // system that gives no word for its options (and no system) reads as "terminal".
    const std::shared_ptr<iPlayoutSystem> system = State().PrimaryPlayoutSystem;
    QString word = system ? system->PlayLogOptionsDescription().trimmed() : QString();
    if (word.isEmpty())
        word = QStringLiteral("terminal");
    QString description = kDescription;
    description.replace(QStringLiteral("###"), word, Qt::CaseSensitive);
    lblDescription->setText(description);
    lblDescription->resize(ui::TwipsToPixelsX(3630), lblDescription->heightForWidth(ui::TwipsToPixelsX(3630)));

    comboTerminals->clear();
    if (system) {
        if (system->PlayLogFlags() & plfAutomaticOnAir)
            comboTerminals->addItem(system->PlayLogOptionItem(0), 0);
        const int16_t count = system->PlayLogOptionsCount();
        for (int16_t i = 1; i >= 1 && i <= count; ++i)
            comboTerminals->addItem(vbrt::Trim(system->PlayLogOptionItem(i)), i);
    }
    if (comboTerminals->count() > 0)
        comboTerminals->setCurrentIndex(0);
}

std::optional<frmSelectTerminal::Choice> frmSelectTerminal::Choose(QWidget* owner, const QColor& background)
{
    frmSelectTerminal window(owner);
    if (background.isValid()) {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, background);
        window.setPalette(palette);
    }
    window.exec();
    bool ok = false;
    const int option = window.Tag.toInt(&ok);
    if (!ok || option < 0)
        return std::nullopt;
    return Choice{static_cast<int16_t>(option), window.comboTerminals->currentText()};
}

int frmSelectTerminal::exec()
{
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("SelectTerminal"), windowTitle(), lblDescription->text(),
                             QStringLiteral("Cancel"));
        reject();
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void frmSelectTerminal::showEvent(QShowEvent* event)
{
    // Centred on the owner.
    if (const QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    QDialog::showEvent(event);
}

void frmSelectTerminal::accept()
{
    // No entry selected (an empty list) is no choice.
    const QVariant option = comboTerminals->currentIndex() >= 0 ? comboTerminals->currentData() : QVariant();
    Tag = option.isValid() ? QString::number(option.toInt()) : kNoChoice;
    QDialog::accept();
}

void frmSelectTerminal::reject()
{
    Tag = kNoChoice;
    QDialog::reject();
}

void frmSelectTerminal::closeEvent(QCloseEvent* event)
{
    // The close box hides the window and leaves the result as it is.
    event->ignore();
    done(QDialog::Rejected);
}
