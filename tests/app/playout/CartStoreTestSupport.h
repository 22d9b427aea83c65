#pragma once
// What the cart store's tests share: a generated store in the test's folder, the settings reset
// around each test, and a second reader of the 300-byte cart record in Python (its own table of
// offsets), so that what the store writes is checked by code that shares nothing with it.

#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/audio/AudioDevices.h"
#include "tests/support/NoPermissionOverride.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace cartstoretest {

inline QString Python()
{
    const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStringLiteral("python3") : system;
}

// Runs a Python script with arguments; its standard output (empty, with a test failure, when it
// failed).
inline QString RunPython(const char* script, const QStringList& arguments)
{
    QProcess python;
    python.start(Python(), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << python.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(python.readAllStandardOutput());
}

// Python's configparser reading an .INF file: its sections and values as JSON (the keys' case kept).
inline const char* const kInfReader = R"PY(
import configparser, json, sys
parser = configparser.RawConfigParser(strict=False)
parser.optionxform = str
parser.read(sys.argv[1], encoding='cp1252')
print(json.dumps({s: dict(parser[s]) for s in parser.sections()}))
)PY";

// The second reader: prints "field=value" lines for record `index` (from 0) of a file; floats
// with repr, texts as Windows-1252 with their padding.
inline const char* kCartRecordReader = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
index = int(sys.argv[2])
rec = data[index * 300:(index + 1) * 300]
assert len(rec) == 300, len(rec)
def text(o, n): return rec[o:o + n].decode('cp1252', errors='replace')
def num(fmt, o): return struct.unpack_from('<' + fmt, rec, o)[0]
out = []
for i, (a, b) in enumerate([(0, 70), (20, 100), (40, 130)]):
    out.append('Line%d=%s|%s' % (i + 1, text(a, 20), text(b, 30)))
out.append('BackColour=%d' % num('i', 60))
out.append('TextColour=%d' % num('i', 64))
out.append('EndType=%d' % num('h', 68))
out.append('CommandName=%s' % text(160, 12))
out.append('LastModifiedDate=%d' % num('i', 172))
out.append('LastModifiedTime=%r' % num('f', 176))
out.append('FileType=%d' % num('i', 180))
out.append('ExtraContentFlags=%d' % num('i', 184))
out.append('ChangeCount=%d' % num('h', 188))
out.append('HookStart=%r' % num('f', 190))
out.append('HookEnd=%r' % num('f', 194))
out.append('ContentTypeNumber=%d' % rec[198])
out.append('CategoryNumber=%d' % rec[199])
out.append('Reserved=%d,%d' % (rec[200], rec[201]))
for i, name in enumerate(['IntroStartHW', 'IntroEndHW', 'ExtroHW', 'HookStartHW', 'HookEndHW']):
    out.append('%s=%d' % (name, num('h', 202 + 2 * i)))
for i in range(5):
    out.append('LastPlay%d=%r' % (i + 1, num('d', 212 + 8 * i)))
for i in range(5):
    out.append('LastPlayLocation%d=%d' % (i + 1, num('h', 252 + 2 * i)))
for i, name in enumerate(['IntroStart', 'IntroEnd', 'Extro', 'TotalLength', 'AudioStart', 'AudioEnd',
                          'AudioLength', 'LoopStart', 'LoopEnd']):
    out.append('%s=%r' % (name, num('f', 262 + 4 * i)))
out.append('LoopWord=%d' % num('H', 298))
print('\n'.join(out))
)PY";

// The record's fields as the second reader gives them.
inline QStringList ReadRecordInPython(const QString& path, int index)
{
    return RunPython(kCartRecordReader, {path, QString::number(index)}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// While one lives, files and folders of the store have the permissions given (the super-user's
// ways past them dropped, so a test run as root meets them too); each gets its own back at the
// end. ReadOnly() gives what a read-only medium gives: the files can be read and not written, and
// nothing can be made or removed in the folders.
class StorePermissions {
public:
    struct Change {
        QString Path;
        QFileDevice::Permissions To;
    };
    explicit StorePermissions(const std::vector<Change>& changes)
    {
        for (const Change& c : changes) {
            m_saved.push_back({c.Path, QFile::permissions(c.Path)});
            EXPECT_TRUE(QFile::setPermissions(c.Path, c.To)) << c.Path.toStdString();
        }
    }
    ~StorePermissions()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            QFile::setPermissions(it->Path, it->To);
    }
    StorePermissions(const StorePermissions&) = delete;
    StorePermissions& operator=(const StorePermissions&) = delete;

    static constexpr QFileDevice::Permissions kReadable = QFileDevice::ReadOwner;
    static constexpr QFileDevice::Permissions kNone = QFileDevice::Permissions();
    static constexpr QFileDevice::Permissions kListable = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    // The lists (files) and the part folders of the store, as a read-only medium holds them.
    static std::vector<Change> ReadOnly(const QStringList& files, const QStringList& folders)
    {
        std::vector<Change> changes;
        for (const QString& file : files)
            changes.push_back({file, kReadable});
        for (const QString& folder : folders)
            changes.push_back({folder, kListable});
        return changes;
    }

private:
    testsupport::NoPermissionOverride m_noOverride;
    std::vector<Change> m_saved;
};

// A test with a clean cart store state and a store folder of its own.
class CartStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Belvora_Cart_Routines::ResetWendralState();
        audio::SetDeviceTable({}, {});
    }
    void TearDown() override
    {
        Belvora_Cart_Routines::ResetWendralState();
        audio::ResetDeviceTable();
    }
    QString Folder(const QString& name) const { return testsupport::TestPath(name); }
};

} // namespace cartstoretest
