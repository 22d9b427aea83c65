#pragma once
// Small generated stations for the generator's and the checker's tests, and plain SQL over them.

#include "tools/stationgen/StationGenerator.h"

#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

namespace gentest {

// 1 March 2021, a Monday.
inline int32_t FirstDay()
{
    return static_cast<int32_t>(QDate(1899, 12, 30).daysTo(QDate(2021, 3, 1)));
}

inline stationgen::StationOptions SmallStation(const QString& name = QStringLiteral("station.mdb"))
{
    stationgen::StationOptions o;
    o.DatabasePath = testsupport::TestPath(name);
    o.PlayoutPath = testsupport::TestPath("playout");
    o.Songs = 60;
    o.Links = 12;
    o.SongCategories = 3;
    o.LinkCategories = 2;
    o.SongSlotsPerHour = 4;
    o.LinkSlotsPerHour = 2;
    o.Seed = 7;
    o.FirstDay = FirstDay();
    return o;
}

class GeneratorTest : public ::testing::Test {
protected:
    // Generates the station and closes it again.
    stationgen::StationSummary Generate(const stationgen::StationOptions& o)
    {
        stationgen::StationSummary made;
        try {
            made = stationgen::GenerateStation(o);
        } catch (const vbrt::VbError& e) {
            ADD_FAILURE() << "generation failed: " << e.number() << " " << vbrt::Err().Description.toStdString();
        }
        SetProgramDatabase(nullptr);
        return made;
    }
    // Every box OK, every input box Cancel, and the boxes kept.
    testsupport::ScriptedAnswerer answerer;
};

// Every row of a query as text, one line per row (the values joined by "|").
inline QStringList Rows(const QString& path, const QString& sql, const QVariantList& values = {})
{
    jet::DatabasePtr db = jet::OpenDatabase(path);
    QStringList rows;
    {
        jet::Statement s = db->Prepare(sql);
        s.BindAll(values);
        while (s.Step()) {
            QStringList row;
            for (int c = 0; c < s.ColumnCount(); ++c)
                row << (s.ColumnIsNull(c) ? QStringLiteral("<null>") : s.Column(c).toString());
            rows << row.join('|');
        }
    }
    db->Close();
    return rows;
}

inline qint64 Count(const QString& path, const QString& sql, const QVariantList& values = {})
{
    const QStringList rows = Rows(path, sql, values);
    return rows.isEmpty() ? -1 : rows.front().toLongLong();
}

inline void Exec(const QString& path, const QString& sql, const QVariantList& values = {})
{
    jet::DatabasePtr db = jet::OpenDatabase(path);
    db->Execute(sql, values);
    db->Close();
}

} // namespace gentest
