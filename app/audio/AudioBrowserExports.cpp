/*
 * Writes audio items into a folder, either as transport ZIP files or as copies of their audio, and
 * works out the file names and the ZIP progress percentage. Both exports walk the references in
 * order, pass over those without a usable item, and collect the written count, failure texts and
 * cancel flag in one outcome. Hooks can report progress and stand in for the real transport maker
 * or file copy. A failed transport file does not end its batch, whereas a failed copy does.
 */
#include "app/audio/AudioBrowserExports.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/playout/Belvora_Functions.h"
#include "classes/iPlayoutSystem.h"
#include "platform/vbrt/Conversions.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace audiobrowser {

namespace {

// Drops the characters instead of replacing them, so "AC/DC" becomes "ACDC". The slashes matter
// most: left in, they would be taken as folders.
QString withoutForbidden(QString name)
{
    for (QChar c : {QLatin1Char('?'), QLatin1Char('*'), QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        name.remove(c);
    return name;
}

int16_t wholeNumber(const QString& text)
{
    const double value = vbrt::Val(text);
    if (!std::isfinite(value))
        return 0;
    // Clamped before the cast, because converting a double outside the int16_t range is undefined.
    // Halves go to the even number, so 2.5 gives 2.
    return static_cast<int16_t>(vbrt::RoundHalfEven(std::clamp(value, -32768.0, 32767.0)));
}

// The item of a reference when it holds audio.
std::shared_ptr<clsHardDiskItem> exportable(iPlayoutSystem& system, const QString& reference)
{
    // A null item or a negative length gives null, which both exports treat as nothing to do and
    // not as a failure; a length of 0 passes.
    std::shared_ptr<clsHardDiskItem> item = system.GetHardDiskItem(reference, hitNonSpecific, false);
    if (!item || !(item->TotalLength >= 0))
        return nullptr;
    return item;
}

// Reads the leading number of the reference, limited to the int32_t range so that CLng cannot
// overflow; text without a number gives 0.
int32_t cartNumber(const QString& reference)
{
    const double value = vbrt::Val(reference);
    if (!std::isfinite(value))
        return 0;
    return vbrt::CLng(std::clamp(value, -2147483648.0, 2147483647.0));
}

} // namespace

QString DescriptionFileStem(const clsHardDiskItem& item)
{
    QString name = item.Description(1);
    for (int16_t line = 2; line <= 4; ++line)
        if (!item.Description(line).isEmpty())
            name += QStringLiteral(" - ") + item.Description(line);
    return withoutForbidden(name);
}

// The reference leads the name, as in "12 Blue Sky.ZIP", which keeps items with equal descriptions
// apart.
QString TransportFileName(const QString& reference, const clsHardDiskItem& item)
{
    return withoutForbidden(reference + QStringLiteral(" ") + DescriptionFileStem(item)) + QStringLiteral(".ZIP");
}

QString WavFileName(const QString& reference, const clsHardDiskItem& item)
{
    QString stem = DescriptionFileStem(item);
    // Tested after the filtering, so a description made up only of forbidden characters also falls
    // back to the reference.
    if (stem.isEmpty())
        stem = withoutForbidden(reference);
    return stem + QStringLiteral(".WAV");
}

// Expects five characters before the first number. In "File 3 of 12" the separator is at 6, so the
// count is read from position 10 and the number from position 5, giving 12 and 3. Text without "
// of " leaves steps as they were.
void ReadZipMajorStatus(const QString& text, ZipSteps& steps)
{
    const qsizetype of = text.indexOf(QStringLiteral(" of "));
    if (of < 0)
        return;
    steps.Count = wholeNumber(text.mid(of + 4));
    steps.Number = static_cast<int16_t>(of > 5 ? wholeNumber(text.mid(5, of - 5)) : 0);
}

int32_t ZipOverallPercent(const ZipSteps& steps, int32_t filePercent)
{
    if (steps.Count <= 0)
        return 0;
    // Finished files plus the current file's share, each rounded down: file 3 of 12 at 50 percent
    // gives 16 + 4 = 20. The clamp covers a Number of 0, whose first term is negative.
    const double done = std::floor((steps.Number - 1) / static_cast<double>(steps.Count) * 100.0) +
                        std::floor(filePercent / static_cast<double>(steps.Count));
    return static_cast<int32_t>(std::clamp(done, 0.0, 100.0));
}

ExportOutcome ExportTransportFiles(iPlayoutSystem& system, const QStringList& references, const QString& folder,
                                   const ExportHooks& hooks)
{
    ExportOutcome outcome;
    const auto count = static_cast<int32_t>(references.size());
    for (int32_t i = 0; i < count; ++i) {
        // Both hooks are asked only between items, so a file being made is completed first. A stop
        // ends the batch without setting Cancelled; a cancel sets it.
        if (hooks.StopRequested && hooks.StopRequested())
            break;
        if (hooks.Cancelled && hooks.Cancelled()) {
            outcome.Cancelled = true;
            break;
        }
        const QString& reference = references.at(i);
        if (hooks.Progress)
            hooks.Progress(QStringLiteral("Creating Transport Files...") + reference, i + 1, count);
        const std::shared_ptr<clsHardDiskItem> item = exportable(system, reference);
        if (!item)
            continue;
        const QString target = folder + QStringLiteral("/") + TransportFileName(reference, *item);
        // The ZIP is built under a temporary name in the same folder, so an existing target stays
        // intact until a complete file can take its place. A leftover from an interrupted run is
        // removed first.
        const QString working = target + QStringLiteral(".partial");
        QFile::remove(working);
        QString error;
        const bool made = hooks.CreateTransport
                              ? hooks.CreateTransport(cartNumber(reference), working, error)
                              : Belvora_Functions::CreateCartTransportFile(cartNumber(reference), working, hooks.Zip,
                                                                           QString(), false, error);
        // Success also requires that the file is really there, since the rename below depends on
        // it.
        if (!made || !QFileInfo(working).isFile()) {
            QFile::remove(working);
            outcome.Failures << QStringLiteral("The transport file of ") + reference +
                                    QStringLiteral(" could not be made") +
                                    (error.isEmpty() ? QString() : QStringLiteral(": ") + error);
            continue;
        }
        std::error_code failed;
        // Replaces an existing target in one step; the error_code overload reports failure without
        // throwing, so the loop can go on to the next item.
        std::filesystem::rename(working.toStdString(), target.toStdString(), failed);
        if (failed) {
            QFile::remove(working);
            outcome.Failures << QStringLiteral("The transport file ") + target +
                                    QStringLiteral(" could not be replaced: ") +
                                    QString::fromStdString(failed.message());
            continue;
        }
        ++outcome.Written;
    }
    return outcome;
}

ExportOutcome ExportWavFiles(iPlayoutSystem& system, const QStringList& references, const QString& folder,
                             const ExportHooks& hooks)
{
    ExportOutcome outcome;
    const auto count = static_cast<int32_t>(references.size());
    for (int32_t i = 0; i < count; ++i) {
        const QString& reference = references.at(i);
        if (hooks.Progress)
            hooks.Progress(QStringLiteral("Exporting Wav Files...") + reference, i + 1, count);
        const std::shared_ptr<clsHardDiskItem> item = exportable(system, reference);
        if (!item)
            continue;
        const QString target = folder + QStringLiteral("/") + WavFileName(reference, *item);
        const QString title = QStringLiteral("Exporting ") + item->Description(1) + QStringLiteral(" (") +
                              item->Reference + QStringLiteral(")");
        const QString& source = item->AudioFileName;
        // The shell's copy takes wild cards as a name pattern: such a name copies nothing.
        const bool pattern = source.contains(QLatin1Char('*')) || source.contains(QLatin1Char('?'));
        // Starting from this code sends an empty or wild-card source down the failure path below
        // without a copy being tried.
        int32_t result = GeneralFunctions::shFileNotFound;
        if (!pattern && !source.isEmpty())
            result = hooks.CopyFile ? hooks.CopyFile(source, target, title)
                                    : GeneralFunctions::ShellCopyFiles(source, target, title, 0, false, true);
        // Here a cancel is learned from the copy's own result, and is tested before the general
        // failure so that it adds no failure text.
        if (result == GeneralFunctions::shCancelled) {
            outcome.Cancelled = true;
            break;
        }
        if (result != 0) {
            outcome.Failures << QStringLiteral("The audio of ") + reference +
                                    QStringLiteral(" could not be copied to ") + target;
            // Ends the batch: later items are not tried, while Written keeps the count of those
            // already copied.
            break;
        }
        ++outcome.Written;
    }
    return outcome;
}

} // namespace audiobrowser
