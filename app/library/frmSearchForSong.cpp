/*
 * Selects the song form of the shared search by passing SearchKind::Songs up.
 */
#include "app/library/frmSearchForSong.h"

frmSearchForSong::frmSearchForSong(QWidget* parent) : frmSearchForItem(SearchKind::Songs, parent)
{
}
