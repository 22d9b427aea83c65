#include "classes/iAudioCallback.h"

iAudioCallback::~iAudioCallback() = default;

void iAudioCallback::HardDiskItemUpdated(const QString&)
{
}
