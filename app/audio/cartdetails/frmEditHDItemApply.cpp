// The cart details window's save (Apply) and the field-editing aids that feed it.

#include "app/audio/cartdetails/frmEditHDItem.h"

void frmEditHDItem::cmdApply_Click()
{
}
void frmEditHDItem::cmdCopyMusicTitle_Click()
{
}
void frmEditHDItem::txtCopyProductTitle_Click()
{
}
void frmEditHDItem::cmdCopyPerformer_Click()
{
}
void frmEditHDItem::cmdCopyTotalDuration_Click()
{
}
void frmEditHDItem::cmdChangeBackgroundColour_Click()
{
}
void frmEditHDItem::cmdChangeForegroundColour_Click()
{
}
void frmEditHDItem::txtMaxLoop_Change()
{
}
void frmEditHDItem::txtMusicTitle_Change()
{
}
void frmEditHDItem::HardwareLine_Change(QComboBox*)
{
}
