// The results window's mass-change hook: the changer of the list's kind, opened modally.

#include "app/library/MassChange.h"
#include "app/library/frmMassLinkChanger.h"
#include "app/library/frmMassSongChanger.h"

void OpenMassChanger(bool links, const std::vector<std::pair<QString, bool>>& rows)
{
    if (links)
        return frmMassLinkChanger::Open(rows);
    frmMassSongChanger::Open(rows);
}
