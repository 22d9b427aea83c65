#pragma once
// The workstation's audio settings as the audio set-up writes them: the cart store's settings
// (WendralSettings()) and the players' sound cards and colours (CartPlayerTable()) go key by key
// into the active profile's ini file and into Wendrl.ini of the first cart folder (only when that
// folder is set). Numbers are written as decimal text; a key whose write fails is named in the
// answer, so the caller can report it once.

#include <QString>
#include <QStringList>

namespace AudioSettings {

// Writes every key of the audio settings from memory, in the order the start-up reader documents
// them, except the cart chunk's copyright key (WriteCopyrightSetting). Under automatic sound card
// assignment the six "SoundCardNumber" keys are deleted; under manual assignment all six are
// written, also for players above the number of players. The answer lists the keys ("Section\Key")
// whose write failed; empty when every write went through.
QStringList WriteLocalInformation(const QString& iniFile);

// Writes "UseCopyrightInCartChunk" into the section "CartChunk" of Wendrl.ini when the first cart
// folder is set; the failed key as above.
QStringList WriteCopyrightSetting();

// Whether the first cart folder, and with it Wendrl.ini, is set.
bool HasWendralIni();

} // namespace AudioSettings
