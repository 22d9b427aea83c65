// The cart details window's immediate file steps: the outside editor's set-up and results, the
// record of new audio, the last plays and the transport export.

#include "app/audio/cartdetails/CartAudioSteps.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Functions.h"
#include "platform/audio/WaveChunks.h"
#include "platform/inifile/IniFile.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace cartdetails {

namespace {

using namespace Belvora_Cart_Routines;

bool AskToUse(const QString& firstLine, const QString& found)
{
    // Any answer other than Yes, such as closing the box, counts as a refusal.
    const QString text = firstLine + QStringLiteral("\n\n") + found + QStringLiteral("\n\nDo you want to use it?");
    return ui::MsgBox(text, ui::vbQuestion | ui::vbYesNo) == ui::vbYes;
}

void StoreEditor(const QString& path)
{
    const QString ini = State().ProfileIniFile;
    const QString locations = QStringLiteral("FileLocations");
    // Without a profile file the choice is kept only in the settings in memory. With one, the
    // short path and the full path are stored under separate keys.
    if (!ini.isEmpty()) {
        inifile::WritePrivateProfileString(locations, QStringLiteral("SampleEditor"),
                                           GeneralFunctions::GetShortPath(path), ini);
        inifile::WritePrivateProfileString(locations, QStringLiteral("AudioEditor"), path, ini);
    }
    WendralSettings().AudioEditor = path;
}

} // namespace

// A configured editor that can be opened is used without a question. Otherwise the user is offered
// the one found on the computer, and only a Yes stores it.
QString ChooseAudioEditor()
{
    QString configured = WendralSettings().AudioEditor;
    if (!configured.isEmpty()) {
        if (GeneralFunctions::FileCanBeOpened(configured))
            return configured;
        QString found = Belvora_Functions::GetAudioEditorPath(configured);
        if (!found.isEmpty() && found != configured &&
            AskToUse(QStringLiteral("The Audio Editor you have chosen could not be found, however the following "
                                    "editor has been found on this computer:"),
                     found)) {
            StoreEditor(found);
            return found;
        }
        // When nothing else is found or the offer is declined, the configured path is returned
        // although it could not be opened, and the setting stays as it is.
        return configured;
    }
    QString found = Belvora_Functions::GetAudioEditorPath(configured);
    if (!found.isEmpty() &&
        AskToUse(QStringLiteral("You have not specified an Audio Editor, however the following editor has been found "
                                "on this computer:"),
                 found)) {
        StoreEditor(found);
        return found;
    }
    return configured;
}

int16_t EditorCheckedPlayer(int32_t lockPlayerWhenRecording, int32_t editPlayer)
{
    // The locking setting wins when it is above 0, otherwise the edit player is used. 0 and 3 give
    // 3, while 0 and 0 give 1, as the result is at least 1.
    const int32_t player = lockPlayerWhenRecording > 0 ? lockPlayerWhenRecording : editPlayer;
    return static_cast<int16_t>(std::clamp(player, 1, 32767));
}

int16_t EditorLockedPlayer(int32_t lockPlayerWhenRecording, int32_t totalPlayers)
{
    // Here the fallback is the total number of players, so 0 and 8 give 8. Unlike the checked
    // player, the result may be 0.
    const int32_t player = lockPlayerWhenRecording > 0 ? lockPlayerWhenRecording : totalPlayers;
    return static_cast<int16_t>(std::clamp(player, 0, 32767));
}

QString CartAudioLocalPath(int32_t cart)
{
    if (!IsValidCart(cart))
        return QString();
    return paths::TryResolve(GetCartAudioFileName(cart, false)).value_or(QString());
}

bool CreateEditorTemplate(int32_t cart)
{
    const QString audio = CartAudioLocalPath(cart);
    // A file that already holds bytes is left alone, so this cannot overwrite a cart's audio.
    // False also stands for a cart without a usable path.
    if (audio.isEmpty() || GeneralFunctions::GetFileSize(audio) > 0)
        return false;
    const WendralSettingsRecord& s = WendralSettings();
    return MultimediaAPI::CreateWaveFile(audio, s.KHz, s.Channels, s.Format);
}

bool RemoveEditorLeftover(int32_t cart)
{
    const QString audio = CartAudioLocalPath(cart);
    if (audio.isEmpty())
        return true;
    const double size = GeneralFunctions::GetFileSize(audio);
    // A file of at most 100 bytes is taken as a leftover: 100 is removed, 101 is kept. True also
    // covers the cases with nothing to remove, so false means that the removal failed.
    if (size < 0 || size > 100)
        return true;
    return QFile::remove(audio);
}

int32_t WriteNewAudioRecord(int32_t cart, std::array<QString, 3>& descriptions, float length, float introStart,
                            float introEnd, float extro)
{
    CartRecord record;
    const int16_t read = ReadCartRecord(record, cart);
    if (read != 0)
        return read;
    if (descriptions[0].trimmed().isEmpty() && descriptions[1].trimmed().isEmpty() &&
        descriptions[2].trimmed().isEmpty()) {
        const QString stars(20, QLatin1Char('*'));
        descriptions = {stars, QStringLiteral("New Audio : ") + QString::number(cart), stars};
    }
    // The lines are cut and then padded to exactly 50 characters in the record, while the caller's
    // texts keep their length.
    for (size_t i = 0; i < 3; ++i)
        record.Description[i] = descriptions[i].left(50).leftJustified(50);
    record.TotalLength = length;
    record.AudioEnd = length;
    record.AudioLength = length;
    record.AudioStart = 0;
    record.IntroStart = introStart;
    record.IntroEnd = introEnd;
    record.Extro = extro;
    IncrementCartChangeCount(record);
    return WriteCartRecord(record, cart, false, false);
}

int32_t EraseLastPlays(int32_t cart)
{
    CartRecord record;
    // A failed read returns its own code and nothing is written, so a half-filled record cannot
    // replace the stored one.
    const int16_t read = ReadCartRecord(record, cart);
    if (read != 0)
        return read;
    record.LastPlay.fill(0);
    record.LastPlayLocation.fill(0);
    return WriteCartRecord(record, cart, true, false);
}

QString TransportExportPath(const QString& chosen)
{
    QString path = chosen;
    // The two wildcard characters are dropped wherever they stand: "cart*.zip?" becomes
    // "cart.zip".
    path.remove(QLatin1Char('?'));
    path.remove(QLatin1Char('*'));
    return path;
}

// The file is built under a working name and renamed to the target only when complete, so a failed
// export leaves no partial file under the chosen name. The failures past the path check remove the
// working file.
bool ExportTransportFile(int32_t cart, const QString& chosen, zipctl::ZipControl* dzip, QString& error)
{
    const QString target = paths::TryResolve(TransportExportPath(chosen).trimmed()).value_or(QString());
    if (target.isEmpty()) {
        error = QStringLiteral("creating the Transport File ") + chosen;
        GeneralFunctions::ReportError(error, 76, false);
        return false;
    }
    // A fresh name beside the target, which no program takes for a zip of the folder.
    const QFileInfo info(target);
    // The working file lies in the target's own folder, so the rename stays within one file
    // system. The random number in its name keeps two exports to the same target apart.
    const QString working = info.absolutePath() + QStringLiteral("/.~") +
                            QString::number(QRandomGenerator::global()->generate(), 16) + QLatin1Char('~') +
                            info.fileName() + QLatin1Char('~');
    if (!Belvora_Functions::CreateCartTransportFile(cart, working, dzip, QString(), false, error)) {
        QFile::remove(working);
        return false;
    }
    if (std::rename(QFile::encodeName(working).constData(), QFile::encodeName(target).constData()) != 0) {
        // The error number is taken at once, because removing the working file may change errno
        // before it is reported.
        const int err = errno;
        QFile::remove(working);
        error = QStringLiteral("creating the Transport File ") + target;
        GeneralFunctions::ReportError(error, paths::ErrorNumberOfErrno(err), false);
        return false;
    }
    return true;
}

} // namespace cartdetails
