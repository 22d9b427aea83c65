// Placeholders for the player and recorder status, the outside editor, audio import and
// recording, and the pictures, transport files, deletion and last plays of the cart details
// window, until their own sources define them.

#include "app/audio/cartdetails/frmEditHDItem.h"

void frmEditHDItem::PlayerStatusNotice(int32_t, int16_t, int32_t)
{
}
void frmEditHDItem::UpdateButtonStatus()
{
}
void frmEditHDItem::DrawRecordingLevels()
{
}
void frmEditHDItem::UpdateRecordingSpace()
{
}
void frmEditHDItem::cmdEdit_Click()
{
}
void frmEditHDItem::cmdImport_Click()
{
}
void frmEditHDItem::cmdRecord_Click()
{
}
void frmEditHDItem::UpdatePictures()
{
}
void frmEditHDItem::listPictures_Click()
{
}
void frmEditHDItem::cmdImportPicture_Click()
{
}
void frmEditHDItem::cmdClearPic_Click()
{
}
void frmEditHDItem::cmdMovePicUp_Click()
{
}
void frmEditHDItem::cmdMovePicDown_Click()
{
}
void frmEditHDItem::cmdExportTransport_Click()
{
}
void frmEditHDItem::cmdImportTransport_Click()
{
}
void frmEditHDItem::dzip_ZipMajorStatus(const QString&, int, bool&)
{
}
void frmEditHDItem::dzip_ZipMinorStatus(const QString&, int, bool&)
{
}
void frmEditHDItem::duzip_UnZipMajorStatus(const QString&, int, bool&)
{
}
void frmEditHDItem::duzip_UnZipMinorStatus(const QString&, int, bool&)
{
}
void frmEditHDItem::cmdDelete_Click()
{
}
void frmEditHDItem::cmdEraseLastPlays_Click()
{
}
