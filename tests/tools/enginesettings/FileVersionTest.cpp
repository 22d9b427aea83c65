/*
 * Checks that a library's version comes from the name of the real file at the end of any links,
 * and that this file must exist. Files and links are made in the test's own folder, then each
 * path's numbers are compared.
 */
#include "tools/enginesettings/FileVersion.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString makeFile(const QString& name, const QByteArray& bytes = "ELF")
{
    QString path = testsupport::TestPath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

FileVersionNumbers version(int16_t major, int16_t minor, int16_t third)
{
    // The result holds the three numbers twice, and both sets must agree.
    return {major, minor, third, major, minor, third};
}

} // namespace

TEST(FileVersion, FromTheRealNameOfTheFile)
{
    const QString real = makeFile(QStringLiteral("lib/libGlissey.so.2.6.0"));
    const QString link = testsupport::TestPath(QStringLiteral("lib/libGlissey.so"));
    ASSERT_TRUE(QFile::link(QStringLiteral("libGlissey.so.2.6.0"), link));
    // Two links deep: libGlissey.so.2 leads to libGlissey.so and that to the real file. The
    // targets are relative, so they resolve within lib.
    const QString chained = testsupport::TestPath(QStringLiteral("lib/libGlissey.so.2"));
    ASSERT_TRUE(QFile::link(QStringLiteral("libGlissey.so"), chained));
    const QString broken = testsupport::TestPath(QStringLiteral("lib/libgone.so"));
    ASSERT_TRUE(QFile::link(QStringLiteral("libgone.so.3.0.0"), broken));

    // Anything but three numbers that fit gives all zeros: 2.70000.0 loses its 2 as well, since
    // 70000 is too large for an int16_t. An empty file keeps its version, as only the name counts.
    const struct {
        QString path;
        FileVersionNumbers expected;
    } cases[] = {
        {real, version(2, 6, 0)},
        {link, version(2, 6, 0)},
        {chained, version(2, 6, 0)},
        {makeFile(QStringLiteral("libsonavel_core.so.2.10.31")), version(2, 10, 31)},
        {makeFile(QStringLiteral("libold.so.1.9.0")), version(1, 9, 0)},
        {makeFile(QStringLiteral("libplain.so")), version(0, 0, 0)},
        {makeFile(QStringLiteral("libtwo.so.2.6")), version(0, 0, 0)},
        {makeFile(QStringLiteral("libhuge.so.2.70000.0")), version(0, 0, 0)},
        {makeFile(QStringLiteral("libempty.so.2.6.0"), QByteArray()), version(2, 6, 0)},
        {broken, version(0, 0, 0)},
        {testsupport::TestPath(QStringLiteral("missing.so.2.6.0")), version(0, 0, 0)},
        {QString(), version(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(GetFileVersion(c.path), c.expected);
    }
}
