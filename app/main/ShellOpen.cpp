/*
 * Passes addresses and sounds to two replaceable function slots. An address goes to
 * QDesktopServices while its slot is empty, and a sound then leaves just a trace line. Each slot
 * is a function-local static, made at its first use, so it is ready even for code that runs while
 * other statics are being built. The reset registered at the end empties both.
 */
#include "app/main/ShellOpen.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/HolderResets.h"

#include <QDesktopServices>

namespace ShellOpen {

namespace {

std::function<bool(const QUrl&)>& opener()
{
    static std::function<bool(const QUrl&)> function;
    return function;
}

std::function<void(const QString&)>& soundPlayer()
{
    static std::function<void(const QString&)> function;
    return function;
}

} // namespace

bool OpenUrl(const QUrl& address)
{
    if (!address.isValid())
        return false;
    if (opener())
        return opener()(address);
    return QDesktopServices::openUrl(address);
}

bool OpenDocument(const QString& path)
{
    const std::optional<QString> local = paths::TryResolve(path);
    // A path that cannot be mapped, or that maps to nothing, ends here and never becomes a URL.
    if (!local || local->isEmpty())
        return false;
    return OpenUrl(QUrl::fromLocalFile(*local));
}

void SetOpener(std::function<bool(const QUrl&)> function)
{
    opener() = std::move(function);
}

void PlaySoundFile(const QString& path)
{
    if (soundPlayer()) {
        soundPlayer()(path);
        return;
    }
    GeneralFunctions::DebugLog(QStringLiteral("Sound not available (no audio engine): ") + path, -1);
}

void StopSound()
{
    if (soundPlayer())
        soundPlayer()(QString());
}

void SetSoundPlayer(std::function<void(const QString&)> player)
{
    soundPlayer() = std::move(player);
}

namespace {

const vbrt::HolderReset resetShellOpen(
    QStringLiteral("ShellOpen"),
    [] {
        SetOpener(nullptr);
        SetSoundPlayer(nullptr);
    },
    vbrt::ResetStage::Services);

} // namespace

} // namespace ShellOpen
