// The listing of the Audio Browser: a stand-in that lists nothing until the walk lands.
#include "app/audio/frmAudioBrowser.h"

void frmAudioBrowser::DisplayHDItems()
{
    if (bDisplaying)
        return;
}

void frmAudioBrowser::UpdateSelectionCommands()
{
}

void frmAudioBrowser::UpdateSelectedCount()
{
}

void frmAudioBrowser::UpdateDatabaseFilterButtons()
{
}

void frmAudioBrowser::SetCartsMustHave(int32_t index, bool on)
{
    if (index >= 0 && index < static_cast<int32_t>(CartsMustHave.size()))
        CartsMustHave[static_cast<size_t>(index)] = on;
}

void frmAudioBrowser::SetCartsCantHave(int32_t index, bool on)
{
    if (index >= 0 && index < static_cast<int32_t>(CartsCantHave.size()))
        CartsCantHave[static_cast<size_t>(index)] = on;
}

bool frmAudioBrowser::HDItemInDatabase(const QString& HDRef)
{
    (void)HDRef;
    return false;
}
