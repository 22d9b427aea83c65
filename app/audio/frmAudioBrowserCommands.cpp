// The commands of the Audio Browser: a stand-in until the commands land.
#include "app/audio/frmAudioBrowser.h"

void frmAudioBrowser::DoCommand(const QString& key)
{
    (void)key;
}
