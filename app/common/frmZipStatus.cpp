#include "app/common/frmZipStatus.h"

#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top), ui::TwipsToPixelsX(width),
                 ui::TwipsToPixelsY(height));
}

} // namespace

frmZipStatus::frmZipStatus(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Zipping - "));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);

    // The outer size is 4680 x 1905 twips; the client area is that less the frame.
    setFixedSize(ui::TwipsToPixelsX(4680 - 2 * 60), ui::TwipsToPixelsY(1905 - 2 * 60 - 300));

    lblMinor = new QLabel(this);
    lblMinor->setObjectName(QStringLiteral("lblMinor"));
    lblMinor->setGeometry(twipsRect(150, 120, 4455, 195));

    prgMinor = new QProgressBar(this);
    prgMinor->setObjectName(QStringLiteral("prgMinor"));
    prgMinor->setGeometry(twipsRect(120, 360, 4395, 315));
    prgMinor->setRange(0, 100);
    prgMinor->setValue(0);
    prgMinor->setTextVisible(false);

    lblMajor = new QLabel(QStringLiteral("Overall Progress"), this);
    lblMajor->setObjectName(QStringLiteral("lblMajor"));
    lblMajor->setGeometry(twipsRect(150, 780, 4455, 195));

    prgMajor = new QProgressBar(this);
    prgMajor->setObjectName(QStringLiteral("prgMajor"));
    prgMajor->setGeometry(twipsRect(120, 1020, 4395, 315));
    prgMajor->setRange(0, 100);
    prgMajor->setValue(0);
    prgMajor->setTextVisible(false);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(1620, 1500, 1275, 315));
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmZipStatus::cancelPressed);

    // The lines are as high as their font needs, and the window holds the Cancel button with the
    // margin the design keeps at its sides.
    for (QLabel* label : {lblMinor, lblMajor})
        label->resize(label->width(), std::max(label->height(), label->fontMetrics().height()));
    setFixedSize(width(), std::max(height(), cmdCancel->geometry().bottom() + 1 + ui::TwipsToPixelsY(120)));

    CancelOption = false;
}

void frmZipStatus::MinorProgress(int16_t value)
{
    m_minor = std::clamp<int16_t>(value, 0, 100);
    prgMinor->setValue(m_minor);
}

void frmZipStatus::MajorProgress(int16_t value)
{
    m_major = std::clamp<int16_t>(value, 0, 100);
    prgMajor->setValue(m_major);
}

void frmZipStatus::ShowWithoutWaiting()
{
    show();
}

void frmZipStatus::Unload()
{
    hide();
    CancelOption = false;
}

void frmZipStatus::cancelPressed()
{
    CancelOption = true;
}

void frmZipStatus::closeEvent(QCloseEvent* event)
{
    // The caller is still working with this window: the close box asks to stop, like Cancel.
    cancelPressed();
    event->ignore();
}

void frmZipStatus::reject()
{
    cancelPressed();
}

void frmZipStatus::showEvent(QShowEvent* event)
{
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}
