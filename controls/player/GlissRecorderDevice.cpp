// GlissRecorder: the name of the capture device (apart from the file side, whose headers name the
// multimedia result codes too).

#include "controls/player/GlissRecorder.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/FStreamRecord.h"

QString GlissRecorder::WaveInDeviceName() const
{
    const int32_t number = FStreamRecord1->WaveInDeviceNumber();
    audio::DeviceCaps caps;
    audio::waveInGetDevCaps(number - 1, caps);
    return QString::fromLatin1(caps.ProductName.data(), qsizetype(caps.ProductName.size()));
}
