// The engine settings: reading, checking and storing them, and the installed files' version rule.

#include "tools/enginesettings/EngineSettings.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/vbrt/Conversions.h"

#include <QDir>

#include <cmath>
#include <limits>

namespace enginesettings {

namespace {

// Turns registry values and library files into what the settings window shows, and writes the
// user's choices back. Loading clamps the stored numbers, while saving checks the length before
// the first write. Apart from that, a class key leads to a file path, the path to a label with a
// version, and the two described files to one answer on whether editing is allowed. Nothing is
// kept between calls, as the registry holds all the state.
constexpr int32_t kMachine = Registry::HKEY_LOCAL_MACHINE;

QString classFile(const QString& key, const QString& programFolder, const char* fallback)
{
    // Asked separately because GetRegString gives an empty text both for an absent value and for
    // one of another kind, and only the absent one may take the fallback.
    if (!registry::RegistryStore(registry::Part::Machine).value(key, QString()))
        return QDir(programFolder).filePath(QLatin1String(fallback));
    return Registry::GetRegString(kMachine, key, QString(), QString());
}

} // namespace

QString EngineClassKey()
{
    return QStringLiteral("Software\\CLASSES\\CLSID\\{00000000-0000-0000-0000-000000000361}\\InprocServer32");
}

QString GlisseyClassKey()
{
    return QStringLiteral("Software\\CLASSES\\CLSID\\{00000000-0000-0000-0000-000000000362}\\InprocServer32");
}

QString EngineClassFile(const QString& programFolder)
{
    return classFile(EngineClassKey(), programFolder, "libsonavel_core.so");
}

QString GlisseyClassFile(const QString& programFolder)
{
    return classFile(GlisseyClassKey(), programFolder, "libGlissey.so");
}

QString SettingsKey()
{
    return QStringLiteral("SOFTWARE\\Veltrane\\Fluxtide");
}

ShownSettings LoadSettings()
{
    ShownSettings shown;
    // Clamped first, then -1 becomes 0: a stored 7 shows as 1, a stored -5 as 0.
    const int32_t flush = GeneralFunctions::ClampLong(
        Registry::GetRegLong(kMachine, SettingsKey(), QStringLiteral("FlushBuffers"), 1), -1, 1);
    shown.flushBuffers = flush < 0 ? 0 : flush;
    shown.fadeMode =
        GeneralFunctions::ClampLong(Registry::GetRegLong(kMachine, SettingsKey(), QStringLiteral("FadeMode"), 2), 0, 2);
    shown.lengthText =
        QString::number(Registry::GetRegLong(kMachine, SettingsKey(), QStringLiteral("FlushBufferLengthMS"), 1));
    return shown;
}

SaveResult SaveSettings(const ShownSettings& settings)
{
    const double length = vbrt::Val(settings.lengthText);
    // Written as a negation so that a NaN is turned away too. With flushing off, an empty or zero
    // length passes.
    if (settings.flushBuffers != 0 && !(length > 0))
        return SaveResult::NoLength;
    // Halves go to the even neighbour: 2.5 is stored as 2 and 3.5 as 4.
    const double rounded = vbrt::RoundHalfEven(length);
    // Tested on the double, since casting a value outside the range to int32_t is undefined.
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
        return SaveResult::LengthOutOfRange;
    bool ok = Registry::SaveRegLong(kMachine, SettingsKey(), QStringLiteral("FlushBuffers"),
                                    std::abs(settings.flushBuffers), 1);
    // The call stands before "&& ok" so that a failed write does not skip the later ones;
    // WriteFailed can therefore leave some values stored.
    ok = Registry::SaveRegLong(kMachine, SettingsKey(), QStringLiteral("FadeMode"), std::abs(settings.fadeMode), 2) &&
         ok;
    // The save default of 0 differs from the 1 that LoadSettings reads for an absent value, so a
    // length of 1 is written and not deleted.
    ok = Registry::SaveRegLong(kMachine, SettingsKey(), QStringLiteral("FlushBufferLengthMS"),
                               static_cast<int32_t>(rounded), 0) &&
         ok;
    return ok ? SaveResult::Saved : SaveResult::WriteFailed;
}

InstalledFile DescribeInstalled(const QString& name, const QString& path)
{
    InstalledFile file;
    const double size = path.isEmpty() ? -1 : GeneralFunctions::GetFileSize(path);
    if (size < 0) {
        file.label = QStringLiteral(" %1(TM) 2 is not installed!").arg(name);
        file.problem = true;
    } else if (size == 0) {
        file.label = QStringLiteral(" %1(TM) 2 is corrupted!").arg(name);
        file.problem = true;
    } else {
        // A file without a version in its name is no problem here: it shows v0.0.0, and
        // ApplyVersionRule then refuses its major number 0.
        file.version = GetFileVersion(path);
        file.label = QStringLiteral(" %1 v%2.%3.%4 installed")
                         .arg(name)
                         .arg(file.version.FileMajor)
                         .arg(file.version.FileMinor)
                         .arg(file.version.FileThird);
    }
    return file;
}

// 3.0 and 2.6 give true, 2.5 hands the flag back as it came, and 1.9 gives false with `refused`
// set.
bool ApplyVersionRule(bool flag, const FileVersionNumbers& version, bool& refused)
{
    refused = false;
    if (version.FileMajor > 2)
        return true;
    if (version.FileMajor == 2)
        return version.FileMinor >= 6 ? true : flag;
    refused = true;
    return false;
}

bool SettingsEditable(const InstalledFile& engine, const InstalledFile& glissey, int& versionMessages)
{
    versionMessages = 0;
    bool flag = false;
    bool refused = false;
    if (!engine.problem) {
        flag = ApplyVersionRule(flag, engine.version, refused);
        versionMessages += refused ? 1 : 0;
    }
    // Glissey's version counts only once the engine has passed, so an engine 1.9 beside a Glissey
    // 1.0 gives one message, not two.
    if (glissey.problem) {
        flag = false;
    } else if (flag) {
        flag = ApplyVersionRule(flag, glissey.version, refused);
        versionMessages += refused ? 1 : 0;
    }
    return flag;
}

} // namespace enginesettings
