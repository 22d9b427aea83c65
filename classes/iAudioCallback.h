#pragma once
// A window that shows an audio item implements this to hear that the item was changed elsewhere;
// the item editor calls it after saving and when it is cancelled. The class itself does nothing.

#include <QString>

class iAudioCallback {
public:
    iAudioCallback() = default;
    iAudioCallback(const iAudioCallback&) = default;
    iAudioCallback& operator=(const iAudioCallback&) = default;
    virtual ~iAudioCallback();

    // The item with this reference was saved, or its editor was cancelled.
    virtual void HardDiskItemUpdated(const QString& HDRef);
};
