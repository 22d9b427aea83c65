#pragma once
// What the engine settings program reads, checks and stores, apart from its window: the three
// engine settings in the machine part of the registry (a value equal to its save default is
// deleted), the installed engine and Glissey files, and the version rule that decides whether
// the settings may be edited.

#include "tools/enginesettings/FileVersion.h"

#include <QString>
#include <cstdint>

namespace enginesettings {

// The engine settings key of the machine part.
QString SettingsKey();

// The files of the two registered classes: the default value of the class's InprocServer32 key
// in the machine part. Nothing registers them here, so an absent value gives the file in
// `programFolder`: the core library (which holds the audio engine) and libGlissey.so. A value of
// another kind than a text reads as an empty path (not installed).
QString EngineClassFile(const QString& programFolder);
QString GlisseyClassFile(const QString& programFolder);
QString EngineClassKey();
QString GlisseyClassKey();

// The settings as the window shows them.
struct ShownSettings {
    int32_t flushBuffers = 1; // the check box value; a stored value below 0 shows unchecked (0)
    int32_t fadeMode = 2;     // the list position, 0 to 2
    QString lengthText = QStringLiteral("1");
};

// Reads the three values (absent ones give 1, 2 and 1) and limits them as the window shows them.
ShownSettings LoadSettings();

enum class SaveResult {
    Saved,
    NoLength,         // flushing on and the length 0 or less (or no number): nothing is written
    LengthOutOfRange, // the rounded length does not fit 32 bits: nothing is written
    WriteFailed,      // a value could not be written or deleted
};

// Checks the length first, then stores the three values (each deleted when equal to its save
// default: 1, 2 and 0).
SaveResult SaveSettings(const ShownSettings& settings);

// One installed file as its version label shows it.
struct InstalledFile {
    QString label;
    bool problem = false; // missing or empty: shown in red, and the settings are locked
    FileVersionNumbers version;
};

// `name` is "Fluxtide" or "Glissey"; a negative size is a missing file, 0 an empty one.
InstalledFile DescribeInstalled(const QString& name, const QString& path);

// The version rule for one file's numbers, applied to the flag's current value; `refused` is set
// when the major number is below 2 (the version message is then shown).
bool ApplyVersionRule(bool flag, const FileVersionNumbers& version, bool& refused);

// The whole check: true when the settings may be edited; `versionMessage` when the version
// message was shown (at most once per file).
bool SettingsEditable(const InstalledFile& engine, const InstalledFile& glissey, int& versionMessages);

} // namespace enginesettings
