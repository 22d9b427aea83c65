#include "app/scheduling/Sonavel_LogFiles.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/LogEntry.h"
#include "platform/jet/Recordset.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/FileNumbers.h"

#include <QDir>
#include <QFileInfo>

#include "platform/vbrt/OleDate.h"
#include <algorithm>

#include <QDate>

#include <cstdlib>
#include <utility>

namespace Sonavel_LogFiles {

namespace {

QString LocalRecordPathOf(const QString& path)
{
    return paths::TryResolve(path).value_or(QString());
}

} // namespace

QString GetOldLogFilePath(const QString& stationCode, int32_t day, const QString& kind)
{
    return State().DataFolder + QStringLiteral("\\LOGS\\") + stationCode.toUpper() + DayLogFileName(day, kind);
}

bool MoveOldLogFiles()
{
    const QString newFolder = LogFolderOf(OpenDatabaseFile());
    const QString oldFolder = State().DataFolder + QStringLiteral("\\LOGS");
    const QString oldLocal = LocalRecordPathOf(oldFolder);
    if (State().DataFolder.isEmpty() || oldLocal.isEmpty() || !QFileInfo(oldLocal).isDir())
        return true;
    if (!GeneralFunctions::FolderExists(newFolder))
        GeneralFunctions::CreateFolderPath(newFolder, true);
    const QString newLocal = LocalRecordPathOf(newFolder);
    if (newLocal.isEmpty() || !QFileInfo(newLocal).isDir()) {
        ui::MsgBox(
            QStringLiteral("The existing log files could not moved to their new location as it does not exist:") +
                QStringLiteral("\n\n") + newFolder,
            ui::vbExclamation);
        return false;
    }
    QString code;
    if (clsSVDatabase* database = ProgramDatabase())
        code = DAO_DatabaseFunctions::GetDatabaseSetting(database->tbSVSettings, QStringLiteral("StationIDCode"),
                                                         QString())
                   .toString();

    // The old layout's scheduled logs of this station: the code, six digits, ".LOG".
    const QDir oldDir(oldLocal);
    const QStringList names = oldDir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.size() != code.size() + 10 || !name.startsWith(code, Qt::CaseInsensitive) ||
            !name.endsWith(QStringLiteral(".LOG"), Qt::CaseInsensitive))
            continue;
        const QString dayPart = name.mid(code.size(), 6);
        if (!std::all_of(dayPart.begin(), dayPart.end(), [](QChar c) { return c.isDigit(); }))
            continue;
        const QString target = name.mid(code.size());
        const int error =
            paths::RenameNoReplace(oldLocal + QLatin1Char('/') + name, newLocal + QLatin1Char('/') + target);
        if (error != 0)
            GeneralFunctions::ReportError(QStringLiteral("moving the old log file ") + name + QStringLiteral(" to ") +
                                              QLatin1Char('\n') + newFolder,
                                          paths::ErrorNumberOfErrno(error), false);
    }
    if (oldDir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty()) {
        if (!QDir().rmdir(oldLocal))
            GeneralFunctions::ReportError(QStringLiteral("removing the old Logs folder '") + oldFolder +
                                              QLatin1Char('\''),
                                          vbrt::errPathFileAccess, false);
    }
    return true;
}

int32_t SeekLogHour(int16_t fileNumber, int16_t hour, bool fromCurrent)
{
    if (fileNumber == 0 || !vbrt::IsOpen(fileNumber))
        return 0;
    const float wanted = float(hour) * 3600.0f;
    int64_t record = fromCurrent ? vbrt::Seek(fileNumber) : 1;
    if (record < 1)
        record = 1;
    const int64_t records = vbrt::LOF(fileNumber) / LogEntry::kSize;
    for (; record <= records; ++record) {
        const QByteArray bytes = vbrt::Get(fileNumber, record, LogEntry::kSize);
        vbrt::Seek(fileNumber, record + 1);
        if (bytes.size() < LogEntry::kSize)
            return 0;
        const LogEntry entry = LogEntry::Decode(bytes);
        if (entry.Kind != kEntryHourStart)
            continue;
        if (entry.Hour.seconds == wanted)
            return int32_t(record);
        if (entry.Hour.seconds > wanted)
            return 0;
    }
    vbrt::Seek(fileNumber, records + 1);
    return 0;
}

void FillLogEntryFromCard(LogEntry& entry, jet::Recordset* card)
{
    if (!card)
        return;
    FillLogEntryFromFields(entry, [card](const QString& field) { return card->Value(field); });
}

bool CardMainIndexIsItemNumber(const jet::TableDef& def)
{
    const jet::Index* main = def.findIndex(QStringLiteral("Main"));
    return main && main->Fields.size() == 1 && !main->Fields[0].Descending &&
           jet::SameName(main->Fields[0].Name, QStringLiteral("ItemNumber"));
}

bool IsWholeNumberType(int type)
{
    return type == jet::dbByte || type == jet::dbInteger || type == jet::dbLong;
}

bool CardValueAsRead(int type, const QVariant& stored, QVariant& out)
{
    if (!stored.isValid()) {
        out = QVariant();
        return true;
    }
    const int kind = stored.typeId();
    if (IsWholeNumberType(type)) {
        if (kind != QMetaType::LongLong)
            return false;
        out = QVariant(static_cast<int>(stored.toLongLong()));
        return true;
    }
    if (type == jet::dbSingle || type == jet::dbDouble) {
        double number = 0;
        if (kind == QMetaType::LongLong)
            number = static_cast<double>(stored.toLongLong());
        else if (kind == QMetaType::Double)
            number = stored.toDouble();
        else
            return false;
        out = type == jet::dbSingle ? QVariant(static_cast<float>(number)) : QVariant(number);
        return true;
    }
    if (kind != QMetaType::QString)
        return false;
    out = stored;
    return true;
}

void FillLogEntryFromFields(LogEntry& entry, const std::function<QVariant(const QString& field)>& value)
{
    // The names are made once: a run fills thousands of entries.
    static const QString kItemNumber = QStringLiteral("ItemNumber"), kCategory = QStringLiteral("Category"),
                         kType = QStringLiteral("Type"), kGender = QStringLiteral("Gender"),
                         kHDReference = QStringLiteral("HDReference"), kExtro = QStringLiteral("Extro"),
                         kEndingType = QStringLiteral("EndingType"), kYear = QStringLiteral("Year");
    static const QString kCharacteristic[5] = {QStringLiteral("Characteristic1"), QStringLiteral("Characteristic2"),
                                               QStringLiteral("Characteristic3"), QStringLiteral("Characteristic4"),
                                               QStringLiteral("Characteristic5")};
    const auto number = [&](const QString& field) { return value(field); };
    const auto orZero = [&](const QString& field) {
        const QVariant v = number(field);
        return v.isValid() && !v.isNull() ? v : QVariant(0);
    };
    entry.Number = orZero(kItemNumber).toDouble();
    for (const auto& [field, target] :
         {std::pair{&kCategory, &entry.Category}, std::pair{&kType, &entry.Type}, std::pair{&kGender, &entry.Gender}}) {
        const QVariant v = number(*field);
        if (v.isValid() && !v.isNull())
            *target = int16_t(v.toInt());
    }
    for (int i = 0; i < 5; ++i)
        entry.Characteristic[size_t(i)] = int16_t(orZero(kCharacteristic[i]).toInt());
    const QVariant reference = number(kHDReference);
    entry.Text.Set(reference.isValid() && !reference.isNull() ? reference.toString() : QString());
    entry.Length = orZero(kExtro).toFloat();
    entry.EndingType = int16_t(orZero(kEndingType).toInt());
    if (entry.Kind == kEntrySong)
        entry.Year = int16_t(orZero(kYear).toInt());
}

} // namespace Sonavel_LogFiles
