// Legacy play logs: any bytes as a day's PLYddddd.LOG file, read as whole 100-byte records (a
// trailing part record left out), each record decoded and encoded back, and the play-log report's
// run over that day in list and chart mode. Every number of a record is finite, a record's texts
// encode back to the same bytes, and the run lists no more plays than the file holds.
#include "app/audio/cartlogs/CartLogsModel.h"
#include "app/audio/cartlogs/CartLogsRun.h"
#include "app/audio/cartlogs/LegacyPlayLogRecord.h"
#include "fuzz/support/FuzzSupport.h"

#include <QFileInfo>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int32_t day = 45000;
    static bool logsEmptied = false; // the folder is emptied once, before the first input
    if (!logsEmptied) {
        fuzzsupport::FreshFolder(QStringLiteral("playout/LOGS"));
        logsEmptied = true;
    }
    const QString path = fuzzsupport::WriteInput(QStringLiteral("playout/LOGS/PLY45000.LOG"), data, size);
    if (path.isEmpty())
        return 0;
    std::vector<CartLogs::LegacyPlayLogRecord> plays;
    if (CartLogs::ReadLegacyPlayLog(path, plays) != 0 || plays.size() != size / 100)
        std::abort();
    for (const CartLogs::LegacyPlayLogRecord& play : plays) {
        if (!std::isfinite(play.TimeOfDay) || !std::isfinite(play.SecondsPlayed) || !std::isfinite(play.PlayDate))
            std::abort();
        if (CartLogs::LegacyPlayLogRecord::Decode(play.Encode()).Encode() != play.Encode())
            std::abort();
    }
    CartLogs::Criteria criteria;
    criteria.StartCart = -32768;
    criteria.EndCart = 32767;
    criteria.StartDate = day;
    criteria.EndDate = day;
    criteria.EndTime = CartLogs::kLastSecondOfDay;
    const CartLogs::RunSetting setting{QFileInfo(path).absolutePath() + QStringLiteral("/.."), true};
    for (bool chart : {false, true}) {
        criteria.Chart = chart;
        std::vector<CartLogs::Row> rows;
        CartLogs::CollectRows(criteria, setting, rows);
        if (rows.size() > plays.size())
            std::abort();
        CartLogs::CartLogsModel model;
        model.SetRows(std::move(rows), {});
        for (int column = 0; column < CartLogs::kColumnCount; ++column) {
            model.sort(column, Qt::AscendingOrder);
            for (int row = 0; row < model.rowCount(); ++row)
                model.Text(row, column);
        }
    }
    return 0;
}
