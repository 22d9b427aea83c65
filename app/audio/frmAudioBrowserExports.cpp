// The exports and printing of the Audio Browser: a stand-in until they land.
#include "app/audio/frmAudioBrowser.h"

bool frmAudioBrowser::CanPrint(bool& result)
{
    result = false;
    return true;
}

bool frmAudioBrowser::PrintInfo()
{
    return false;
}
