#pragma once
// A station in the test's folder, open as the program's database, with helpers that add artists,
// titles, songs and groups by plain SQL, read rows back with the sqlite3 tool, and check written
// files with xmllint.

#include "tests/app/database/SVDatabaseTestSupport.h"

#include "app/admin/infobrowser/ArtistInfoXml.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/paths/Paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <initializer_list>
#include <memory>

namespace ibtest {

// Runs a program; its standard output, or the failure in error.
inline QByteArray Run(const QString& program, const QStringList& arguments, QString* error = nullptr)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError()) + QStringLiteral(" (exit %1)").arg(p.exitCode());
        return {};
    }
    if (error)
        error->clear();
    return p.readAllStandardOutput();
}

// xmllint's complaint about the file; empty when it parses.
inline QString XmlLint(const QString& localPath)
{
    QString error;
    Run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), localPath}, &error);
    return error;
}

inline void WriteFile(const QString& localPath, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(localPath).absolutePath());
    QFile f(localPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << localPath.toStdString();
    f.write(bytes);
}

inline QByteArray ReadFile(const QString& localPath)
{
    QFile f(localPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class InfoBrowserTest : public svtest::StationTest {
protected:
    void SetUp() override
    {
        svtest::StationTest::SetUp();
        path = svtest::MakeStation(3.21f);
        ASSERT_NO_FATAL_FAILURE(svtest::OpenProgramDatabase(path, true));
    }
    void TearDown() override
    {
        SetProgramDatabase(nullptr);
        svtest::StationTest::TearDown();
    }
    static clsSVDatabase& Db() { return *ProgramDatabase(); }
    static void Exec(const QString& sql, const QVariantList& values = {}) { Db().SVDatabase->Execute(sql, values); }
    static QVariant Scalar(const QString& sql, const QVariantList& values = {})
    {
        jet::RecordsetPtr rs = Db().SVDatabase->OpenSnapshot(sql, values);
        QVariant v = rs->IsEOF() ? QVariant() : rs->Value(0);
        rs->Close();
        return v;
    }
    // The sqlite3 tool's answer for a query (rows of "|"-joined values, one a line).
    QString Sqlite(const QString& query) const
    {
        QString error;
        const QByteArray out = ibtest::Run(QStringLiteral("sqlite3"), {path, query}, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return QString::fromUtf8(out).trimmed();
    }

    // A new row through a table cursor, which gives the row its number.
    static int32_t AddRow(const QString& table, const QString& numberField, const QVariantMap& values)
    {
        jet::RecordsetPtr rs = Db().SVDatabase->OpenTable(table);
        rs->AddNew();
        for (auto it = values.begin(); it != values.end(); ++it)
            rs->SetValue(it.key(), it.value());
        const int32_t number = rs->Value(numberField).toInt();
        rs->Update();
        rs->Close();
        return number;
    }
    static int32_t AddArtist(const QString& name, int32_t separationOverride = 0,
                             std::initializer_list<int32_t> groups = {})
    {
        QVariantMap values{{"ArtistName", name}, {"SeparationOverride", separationOverride}};
        for (int i = 0; i < 5; ++i)
            values[QStringLiteral("ArtistGroupNumber%1").arg(i + 1)] = i < int(groups.size()) ? groups.begin()[i] : 0;
        return AddRow("Artists", "ArtistNumber", values);
    }
    static int32_t AddTitle(const QString& title)
    {
        return AddRow("SongTitles", "TitleNumber", {{"ItemTitle", title}});
    }
    static void AddSong(int32_t item, int32_t title, int32_t a1, int32_t a2 = 0, int32_t a3 = 0,
                        const QVariant& category = 1, const QVariant& cart = QVariant())
    {
        Exec("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, ArtistNumber2, ArtistNumber3, Category, "
             "HDReference) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {item, title, a1, a2, a3, category, cart});
    }
    // A group with its members in its first slots (the artists' own slots are the caller's).
    static int32_t AddGroup(const QString& name, std::initializer_list<int32_t> members = {})
    {
        const int32_t g = AddRow("ArtistGroups", "GroupNumber", {{"GroupName", name}});
        for (int k = 1; k <= 50; ++k)
            Exec(QStringLiteral("UPDATE ArtistGroups SET ArtistNumber%1 = ? WHERE GroupNumber = ?").arg(k),
                 {k <= int(members.size()) ? members.begin()[k - 1] : 0, g});
        return g;
    }
    static void AddHistory(const QString& table, int32_t item)
    {
        Exec(QStringLiteral("INSERT INTO %1 (ItemNumber, Scheduled, Category) VALUES (?, 46000.5, 1)").arg(table),
             {item});
    }
    static QString ContentFolder() { return paths::ToLocal(Db().ContentPath); }
    static QString InfoFile(int32_t artist)
    {
        return paths::ToLocal(ArtistInfoXml::InfoFile(Db().ContentPath, artist));
    }
    static QString PictureFile(int32_t artist, int16_t k)
    {
        return paths::ToLocal(ArtistInfoXml::PictureFile(Db().ContentPath, artist, k));
    }

    QString path;
};

} // namespace ibtest
