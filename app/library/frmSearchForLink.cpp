/*
 * Passes SearchKind::Links to the base, which does the rest.
 */
#include "app/library/frmSearchForLink.h"

frmSearchForLink::frmSearchForLink(QWidget* parent) : frmSearchForItem(SearchKind::Links, parent)
{
}
