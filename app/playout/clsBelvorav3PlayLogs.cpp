// The version 3 adapter's play logs: the playout system's day play logs imported into the
// scheduler's play logs (BelvoraPlayLogImport), the plays of the on-air computer, of one computer
// or of all, as the option says; and the computers of its computer list (Computer3.Lst, 128-byte
// records) offered as the play-log options.

#include "app/playout/clsBelvorav3.h"

#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/ProgramState.h"
#include "app/playout/BelvoraPlayLogImport.h"
#include "app/playout/PlayLogRecord.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

using BelvoraPlayLogImport::PlayFields;

constexpr int kComputerRecordLength = 128;
constexpr int kComputerNameLength = 32;

QString computerList()
{
    return State().PlayoutDataFolder + QStringLiteral("\\Computer3.Lst");
}

QString local(const QString& path)
{
    return paths::TryResolve(path).value_or(QString());
}

qint64 fileSize(const QString& path)
{
    const QString file = local(path);
    const QFileInfo info(file);
    return !file.isEmpty() && info.isFile() ? info.size() : -1;
}

// Whether the option chooses a play: below 0 every play, 0 the on-air computer's, n computer n's.
bool chosen(int16_t option, const PlayFields& play)
{
    if (option < 0)
        return true;
    if (option == 0)
        return (play.Flags & Belvora_PlayLog::kPlayedOnAir) != 0 && (play.Flags & Belvora_PlayLog::kPlayFlagBit12) == 0;
    return play.Computer == option;
}

} // namespace

enVTPlayLogFlags clsBelvorav3::PlayLogFlags() const
{
    return static_cast<enVTPlayLogFlags>(plfAutomaticOnAir | plfPlayLogs | plfOptions);
}

QString clsBelvorav3::PlayLogOptionsDescription() const
{
    return QStringLiteral("On-Air Computer");
}

int16_t clsBelvorav3::PlayLogOptionsCount() const
{
    const qint64 size = fileSize(computerList());
    if (size <= 0)
        return 0;
    const double count = vbrt::RoundHalfEven(double(size) / kComputerRecordLength);
    return static_cast<int16_t>(std::min(count, 32767.0));
}

QString clsBelvorav3::PlayLogOptionItem(int16_t index) const
{
    QString name;
    if (index == 0) {
        name = QStringLiteral("<On-Air Computer>");
    } else {
        const QString path = computerList();
        const qint64 size = fileSize(path);
        if (size < 0)
            return QString();
        if (index > 0 && double(size) / kComputerRecordLength >= index) {
            QFile file(local(path));
            if (file.open(QIODevice::ReadOnly) && file.seek(qint64(index - 1) * kComputerRecordLength)) {
                name = vbrt::FromAnsi(file.read(kComputerNameLength)).trimmed();
                if (name.isEmpty())
                    name = QStringLiteral("(Not in Use)");
            }
        }
    }
    return name.trimmed() + QStringLiteral(" : ") + QString::number(index);
}

bool clsBelvorav3::GetPlayLogs(double dStart, double dEnd, QString& ScheduleMask)
{
    const int16_t option = BelvoraPlayLogImport::PlayLogOption(PlayLogSettings());
    return BelvoraPlayLogImport::ImportDayPlayLogs(ProgressWindow(), State().PlayoutDataFolder, dStart, dEnd,
                                                   ScheduleMask,
                                                   [option](const PlayFields& play) { return chosen(option, play); });
}
