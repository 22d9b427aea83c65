/*
 * Adapts the shared BelvoraAdapter to one release of the playout system by handing it that
 * release's item-info rules and names, and supplies what differs: where the station database lies,
 * how an update opens, and which flags, workstations and commands are offered. The database path
 * is worked out anew from the log settings whenever it is needed, so a changed setting counts at
 * the next call. The terminal list and the command folder are found under the program's playout
 * data folder and likewise read afresh on each request, with nothing cached between calls.
 */
#include "app/playout/clsBelvorav2.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "app/playout/TextLogAdapter.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Ansi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <optional>

namespace {

// The terminal list: 128-byte records, the first 30 bytes of each a terminal's name.
constexpr qint64 kTerminalRecordBytes = 128;
constexpr int kTerminalNameBytes = 30;

QString terminalListPath()
{
    return State().PlayoutDataFolder + QStringLiteral("\\Terminal.Lst");
}

// The trimmed names of every whole record of the terminal list; nothing when there is no list
// (or it cannot be read). The list is only read, never created.
std::optional<QStringList> readTerminalNames()
{
    const std::optional<QString> local = paths::TryResolve(terminalListPath());
    if (!local)
        return std::nullopt;
    QFile file(*local);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList names;
    // Whole-number division leaves out a partial record at the end: a 300-byte file gives 2
    // records.
    const qint64 records = file.size() / kTerminalRecordBytes;
    for (qint64 n = 0; n < records; ++n) {
        const QByteArray record = file.read(kTerminalRecordBytes);
        if (record.size() < kTerminalRecordBytes)
            break;
        // Zero bytes of a record never written read as blanks.
        QByteArray name = record.left(kTerminalNameBytes);
        // Must come before trimming, which strips blanks but not zero bytes; otherwise a
        // never-written name would not come out empty and would count as a terminal in use.
        name.replace('\0', ' ');
        names.append(vbrt::FromAnsi(name).trimmed());
    }
    return names;
}

BelvoraCartItems::InfoRules Version2Info()
{
    BelvoraCartItems::InfoRules rules;
    rules.ReadRoom = BelvoraCartItems::InfoRules::kInfoReadRoomVersion2;
    rules.EscapedArtistLink = true;
    return rules;
}

} // namespace

clsBelvorav2::clsBelvorav2()
    : BelvoraAdapter(Version2Info(), QStringLiteral("Belvora v2.6"), QStringLiteral("Belvorav2"))
{
}

// ---- Identity ----------------------------------------------------------------------------------

std::shared_ptr<iPlayoutSystem> clsBelvorav2::EmptyCopy() const
{
    return std::make_shared<clsBelvorav2>();
}

// An empty setting gives an empty path; a bare name such as MAIN.MDB is placed in the SCHEDULE
// folder under the playout data folder.
QString clsBelvorav2::ResolveStationDatabasePath() const
{
    QString value = PlayoutSetting(LogSettings(), PlayoutSettingsKeys::Database);
    if (value.isEmpty())
        return QString();
    // A name with a separator is a path (a local one too: no file name holds a slash).
    if (value.contains(QLatin1Char('\\')) || value.contains(QLatin1Char('/')))
        return value;
    return State().PlayoutDataFolder + QStringLiteral("\\SCHEDULE\\") + value;
}

QString clsBelvorav2::Description() const
{
    return StationDescription(ResolveStationDatabasePath());
}

// ---- The update --------------------------------------------------------------------------------

bool clsBelvorav2::BeginUpdate()
{
    // Once this succeeds, every failing way out below has to call FinishUpdate; on success the
    // update stays open for the caller.
    if (!StartUpdate(ResolveStationDatabasePath()))
        return false;
    QCoreApplication::processEvents();

    if (!ValidateStationDatabase()) {
        FinishUpdate();
        return false;
    }
    try {
        OpenStationDatabase();
    } catch (...) {
        // The update is closed before the error goes on to the caller, whatever its type.
        FinishUpdate();
        throw;
    }
    return true;
}

// ---- Flags -------------------------------------------------------------------------------------

enVTLogFlags clsBelvorav2::LogFlags() const
{
    return static_cast<enVTLogFlags>(lfCanRemove | lfAutoPurgeable | lfFadeableDroppable | lfCommandEvents |
                                     lfStoresSVInfo);
}

enVTPlayLogFlags clsBelvorav2::PlayLogFlags() const
{
    return static_cast<enVTPlayLogFlags>(plfPlayLogs | plfOptions);
}

// ---- Play-log options and reference lists ------------------------------------------------------

QString clsBelvorav2::PlayLogOptionsDescription() const
{
    return QStringLiteral("On-Air Workstation");
}

// Gives the number of the last named terminal, not how many have names, so that option numbers
// keep matching record positions: names A, blank, C, blank give 3.
int16_t clsBelvorav2::PlayLogOptionsCount() const
{
    const std::optional<QStringList> names = readTerminalNames();
    if (!names)
        return 0;
    for (qsizetype n = names->size(); n > 0; --n) {
        if (!names->at(n - 1).isEmpty())
            return static_cast<int16_t>(std::min<qsizetype>(n, INT16_MAX));
    }
    return 0;
}

// The index counts from 1. A blank record 2 gives "2 : (Not in Use)", an index outside the list
// gives its number with no name, and an unreadable list gives an empty text.
QString clsBelvorav2::PlayLogOptionItem(int16_t index) const
{
    const std::optional<QStringList> names = readTerminalNames();
    if (!names)
        return QString();
    QString name;
    if (index >= 1 && index <= names->size()) {
        name = names->at(index - 1);
        if (name.isEmpty())
            name = QStringLiteral("(Not in Use)");
    }
    return QString::number(index) + QStringLiteral(" : ") + name;
}

QStringList clsBelvorav2::GetCommandReferences()
{
    // The list starts with an empty reference, which is returned even when the command folder
    // cannot be resolved.
    QStringList references{QString()};
    const std::optional<QString> folder = paths::TryResolve(State().PlayoutDataFolder + QStringLiteral("\\COMMANDS"));
    if (!folder)
        return references;
    const QStringList files =
        QDir(*folder).entryList({QStringLiteral("*.MCD")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files)
        references.append(GeneralFunctions::GetFileNameNoExtension(file));
    return references;
}
