#include "app/common/frmEditText.h"

#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <cstdio>

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top), ui::TwipsToPixelsX(width),
                 ui::TwipsToPixelsY(height));
}

// The buttons sit below the box, at its right end.
constexpr int kBoxLeft = 60, kBoxTop = 60, kBoxWidth = 9255, kBoxHeight = 4215;
constexpr int kButtonWidth = 1095, kButtonHeight = 375, kButtonTop = kBoxTop + kBoxHeight + 60;

} // namespace

frmEditText::frmEditText(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmEditText"));
    setWindowTitle(QStringLiteral("Text Editor"));

    rtxtText = new rtf::RichTextBox(this);
    rtxtText->setObjectName(QStringLiteral("rtxtText"));
    rtxtText->setGeometry(twipsRect(kBoxLeft, kBoxTop, kBoxWidth, kBoxHeight));

    CancelB = new QPushButton(QStringLiteral("Cancel"), this);
    CancelB->setObjectName(QStringLiteral("CancelB"));
    CancelB->setGeometry(
        twipsRect(kBoxLeft + kBoxWidth - 2 * kButtonWidth - 60, kButtonTop, kButtonWidth, kButtonHeight));
    CancelB->setAutoDefault(false);
    connect(CancelB, &QPushButton::clicked, this, [this] { reject(); });

    OKB = new QPushButton(QStringLiteral("OK"), this);
    OKB->setObjectName(QStringLiteral("OKB"));
    OKB->setGeometry(twipsRect(kBoxLeft + kBoxWidth - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight));
    OKB->setDefault(true);
    connect(OKB, &QPushButton::clicked, this, [this] { OKB_Click(); });

    // The window holds the box and the buttons below it with the box's margin all round.
    setFixedSize(ui::TwipsToPixelsX(kBoxLeft + kBoxWidth + kBoxLeft),
                 ui::TwipsToPixelsY(kButtonTop + kButtonHeight + kBoxTop));
}

void frmEditText::showEvent(QShowEvent* event)
{
    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
    rtxtText->SetTextRTF(Tag);
    rtxtText->SetSelStart(0);
    rtxtText->setFocus();
}

void frmEditText::OKB_Click()
{
    Tag = rtxtText->TextRTF();
    accept();
}

int frmEditText::exec()
{
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("EditText"), windowTitle(), rtf::RtfToPlainText(Tag).text,
                             QStringLiteral("Cancel"));
        return Rejected;
    }
    return QDialog::exec();
}
