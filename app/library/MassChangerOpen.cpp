// The results window's mass-change hook: the changer of the list's kind, opened modally.

#include "app/library/MassChange.h"

void OpenMassChanger(bool links, const std::vector<std::pair<QString, bool>>& rows)
{
    if (links)
        return; // the link changer comes with its window
    (void)rows;
}
