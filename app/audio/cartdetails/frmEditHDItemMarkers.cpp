// The cart details window's markers, preview strip and audition.

#include "app/audio/cartdetails/frmEditHDItem.h"

void frmEditHDItem::cmdSetIntroStart_Click()
{
}
void frmEditHDItem::cmdSetIntroEnd_Click()
{
}
void frmEditHDItem::cmdSetExtro_Click()
{
}
void frmEditHDItem::cmdSetHookStart_Click()
{
}
void frmEditHDItem::cmdSetHook_Click()
{
}
void frmEditHDItem::cmdSetLoopStart_Click()
{
}
void frmEditHDItem::cmdSetLoopEnd_Click()
{
}
void frmEditHDItem::cmdPlay_Click(int)
{
}
void frmEditHDItem::cmdPlayHook_Click()
{
}
void frmEditHDItem::chkLoop_Click()
{
}
void frmEditHDItem::chkLoopJump_Click()
{
}
void frmEditHDItem::chkMaxLoop_Click()
{
}
void frmEditHDItem::MarkerText_Change(QLineEdit*)
{
}
void frmEditHDItem::picPreview_MouseDown(int, int32_t, int32_t)
{
}
void frmEditHDItem::picPreview_MouseMove(int, int32_t, int32_t)
{
}
void frmEditHDItem::picPreview_MouseUp(int, int32_t, int32_t)
{
}
bool frmEditHDItem::Form_KeyDown(int, int)
{
    return false;
}
void frmEditHDItem::ValidateMarkers(int16_t)
{
}
void frmEditHDItem::DrawPreviewStrip()
{
}
void frmEditHDItem::PlayCartPreview()
{
}
void frmEditHDItem::UpdatePositionPhase()
{
}
int32_t frmEditHDItem::StripWidth() const
{
    return 0;
}
int32_t frmEditHDItem::StripHeight() const
{
    return 0;
}
void frmEditHDItem::PaintPreviewStrip()
{
}
bool frmEditHDItem::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}
