#pragma once
// The messages of the sound libraries that PortAudio brings: ALSA's (its error handler) and
// JACK's (its error and info functions). Each writes its own lines to standard error by default,
// dozens at every start while PortAudio probes the devices; here they become lines of the
// program's trace (MultimediaAPI's writer, level 5) instead. What fails for the user still reaches
// the user through the engine's own results (no devices, a device that does not open).

namespace audio {

// Installs the handlers in ALSA and JACK, each library loaded as PortAudio loads it; a library
// that is missing is passed over. Called before PortAudio starts; later calls do nothing.
void RouteSoundLibraryMessages();

} // namespace audio
