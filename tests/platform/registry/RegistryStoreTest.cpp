/*
 * Checks a store of registry-like keys and typed values kept in INI files, one for the machine
 * part and one for the user part. Tests write through a RegistryStore and often read back through
 * a second one, which shows that the data went through the file. Names, types and odd characters
 * must survive that trip. Write failures come back as false plus one line to the trace function,
 * which the fixture collects, so tests can also check that nothing was reported.
 */
#include "platform/registry/RegistryStore.h"
#include "tests/support/TestEnvironment.h"

#include "tests/support/QtPrinters.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace registry;

namespace {

const QString kKey = QStringLiteral("Software\\Veltrane\\Sonavel");

// A missing or unreadable file reads as empty, so a content check on it simply fails.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFailureTrace([this](const QString& line) { traces.append(line); });
    }
    // The trace function captures this fixture, so it has to be removed before the fixture is
    // destroyed.
    void TearDown() override { SetFailureTrace(nullptr); }

    QStringList traces;
};

} // namespace

TEST_F(Store, PartsLiveWhereTheEnvironmentSays)
{
    EXPECT_EQ(PartFile(Part::Machine), testsupport::TestPath("registry/machine.ini"));
    EXPECT_EQ(PartFile(Part::User), testsupport::TestPath("registry/user.ini"));

    qunsetenv("SONAVEL_MACHINE_REGISTRY");
    qunsetenv("SONAVEL_USER_REGISTRY");
    // Without its variable the machine part has a fixed path outside the test's folder. Only the
    // name is computed here; no store is opened on it.
    EXPECT_EQ(PartFile(Part::Machine), "/var/lib/sonavel/registry/machine.ini");
    EXPECT_EQ(PartFile(Part::User), testsupport::TestPath("xdg/config/sonavel/registry.ini"));
    qputenv("XDG_CONFIG_HOME", "relative/config");
    qputenv("HOME", QFile::encodeName(testsupport::TestPath("home")));
    // A relative XDG value counts as not set, which leaves .config below HOME.
    EXPECT_EQ(PartFile(Part::User), testsupport::TestPath("home/.config/sonavel/registry.ini"));
}

TEST_F(Store, TypedValuesKeepTheirType)
{
    RegistryStore store(Part::Machine);
    ASSERT_TRUE(store.setString(kKey, "DataFolder", "/srv/sonavel data"));
    // The largest 32-bit value shows that numbers are kept unsigned and are not cut off at the
    // signed limit.
    ASSERT_TRUE(store.setNumber(kKey, "Left", 0xFFFFFFFFu));
    // The length is given because the data starts with a zero byte, which would otherwise end it
    // at once.
    ASSERT_TRUE(store.setBinary(kKey, "Image", QByteArray("\x00\x01\xFE\xFF", 4)));
    ASSERT_TRUE(store.setString(kKey, "Digits", "1200"));

    // Read through a fresh store object, as another caller would.
    RegistryStore again(Part::Machine);
    EXPECT_EQ(again.value(kKey, "DataFolder"), Value::fromString("/srv/sonavel data"));
    EXPECT_EQ(again.value(kKey, "Left"), Value::fromNumber(0xFFFFFFFFu));
    EXPECT_EQ(again.value(kKey, "Image"), Value::fromBinary(QByteArray("\x00\x01\xFE\xFF", 4)));
    EXPECT_EQ(again.value(kKey, "Digits")->type, ValueType::String); // text stays text
    EXPECT_EQ(again.value(kKey, "Left")->type, ValueType::Number);
    EXPECT_FALSE(again.value(kKey, "Missing").has_value());
    EXPECT_FALSE(again.value("Software\\Nowhere", "Left").has_value());

    // Raw data as a raw read gives it.
    EXPECT_EQ(Value::fromString(QString::fromUtf8("ab€")).data(), QByteArray("ab\x80\0", 4));
    // Numbers come out with the lowest byte first: 0x01020304 gives 04 03 02 01.
    EXPECT_EQ(Value::fromNumber(0x01020304).data(), QByteArray("\x04\x03\x02\x01", 4));

    // The user part is another file.
    EXPECT_FALSE(RegistryStore(Part::User).keyExists(kKey));
    // Asking for values or keys that do not exist is an ordinary answer and leaves no trace line.
    EXPECT_TRUE(traces.isEmpty());
}

TEST_F(Store, KeysMatchWithoutCaseAndKeepTheirFirstSpelling)
{
    RegistryStore store(Part::User);
    ASSERT_TRUE(store.setString(kKey + "\\Position", "State", "x"));
    // Reaches the same value as the line above through other spellings. The number replaces the
    // string along with its type, while the names listed further down keep the spelling first
    // written.
    ASSERT_TRUE(store.setNumber("SOFTWARE\\veltrane\\SONAVEL\\position", "state", 2));
    ASSERT_TRUE(store.setNumber("\\software\\\\VELTRANE\\sonavel\\", "Top", 7)); // stray separators

    // An empty key name means the root, which is also reported as existing below.
    EXPECT_EQ(store.subKeys(""), QStringList{"Software"});
    EXPECT_EQ(store.subKeys("software"), QStringList{"Veltrane"});
    EXPECT_EQ(store.subKeys(kKey), QStringList{"Position"});
    EXPECT_EQ(store.valueNames(kKey + "\\Position"), QStringList{"State"});
    EXPECT_EQ(store.valueNames(kKey), QStringList{"Top"});
    EXPECT_EQ(store.value("software\\veltrane\\sonavel\\POSITION", "STATE"), Value::fromNumber(2));
    EXPECT_TRUE(store.keyExists("SOFTWARE\\VELTRANE"));
    EXPECT_TRUE(store.keyExists(""));
    // Shows the form on disk. The key's first part is the INI section and so is missing from this
    // line; the other parts and the value name are joined by backslashes, and 2 is written as
    // eight hexadecimal digits.
    EXPECT_TRUE(readFile(store.file()).contains("Veltrane\\Sonavel\\Position\\State=dword:00000002"));
}

TEST_F(Store, HostileNamesRoundTrip)
{
    RegistryStore store(Part::User);
    // Each name could be mistaken for something in the file's syntax: an empty name, separators,
    // quotes, section brackets, comment signs, outer blanks. The percent signs test the escaping,
    // since a stored %25 must not come back as %.
    const QStringList names = {"",        "a/b",   "50%",     "%25",      "%",         "%.",   " padded ",
                               "x=y;z#w", "[sec]", "General", "Ümläut €", "tab\there", "\"q\""};
    for (const QString& name : names)
        ASSERT_TRUE(store.setString(kKey + "\\Names", name, "v:" + name)) << name.toStdString();
    QStringList stored = store.valueNames(kKey + "\\Names");
    // Both lists are sorted because the order in which names are returned is not being tested.
    stored.sort();
    QStringList expected = names;
    expected.sort();
    EXPECT_EQ(stored, expected);
    for (const QString& name : names)
        EXPECT_EQ(store.value(kKey + "\\Names", name), Value::fromString("v:" + name)) << name.toStdString();

    // The zero character is added as a QChar because a zero inside a literal would end the text
    // early. The line break and quotes must not split the entry in the file.
    const QString nul = QString("before") + QChar(0) + QString("after, with; \"quotes\"\r\nand lines");
    ASSERT_TRUE(store.setString(kKey, "Nul", nul));
    EXPECT_EQ(RegistryStore(Part::User).value(kKey, "Nul"), Value::fromString(nul));

    // Only the backslash separates keys, so a forward slash belongs to the name and makes no
    // sub-key.
    ASSERT_TRUE(store.createKey(kKey + "\\With/Slash"));
    EXPECT_TRUE(store.subKeys(kKey).contains("With/Slash"));
}

TEST_F(Store, AValueAndASubKeyOfTheSameNameAreIndependent)
{
    RegistryStore store(Part::User);
    ASSERT_TRUE(store.setString(kKey, "Position", "value"));
    ASSERT_TRUE(store.setNumber(kKey + "\\Position", "Left", 100));

    // Deletes in both directions: first the value goes and the sub-key's content stays, then the
    // sub-key goes and the value stays. Each deletion uses a different case from the one stored.
    ASSERT_TRUE(store.deleteValue(kKey, "position"));
    EXPECT_FALSE(store.value(kKey, "Position").has_value());
    EXPECT_EQ(store.value(kKey + "\\Position", "Left"), Value::fromNumber(100));

    ASSERT_TRUE(store.setString(kKey, "Position", "value"));
    ASSERT_TRUE(store.deleteKey(kKey + "\\POSITION"));
    EXPECT_FALSE(store.keyExists(kKey + "\\Position"));
    EXPECT_EQ(store.value(kKey, "Position"), Value::fromString("value"));
}

TEST_F(Store, EmptyKeysSurviveAndKeysDeleteWithTheirSubKeys)
{
    RegistryStore store(Part::Machine);
    ASSERT_TRUE(store.createKey(kKey + "\\Empty"));
    // A key without values has to leave something in the file, or a second store object could not
    // find it.
    EXPECT_TRUE(RegistryStore(Part::Machine).keyExists(kKey + "\\Empty"));
    EXPECT_TRUE(store.valueNames(kKey + "\\Empty").isEmpty());

    // A key whose last value goes stays.
    ASSERT_TRUE(store.setNumber(kKey + "\\Empty", "One", 1));
    ASSERT_TRUE(store.deleteValue(kKey + "\\Empty", "One"));
    EXPECT_TRUE(store.keyExists(kKey + "\\Empty"));
    EXPECT_TRUE(store.valueNames(kKey + "\\Empty").isEmpty());

    // Writing one deep value brings the keys above it into being. Deleting Tree has to take A and
    // B along, while the neighbouring Empty stays.
    ASSERT_TRUE(store.setNumber(kKey + "\\Tree\\A\\B", "Deep", 1));
    ASSERT_TRUE(store.setNumber(kKey + "\\Tree", "Top", 1));
    ASSERT_TRUE(store.deleteKey(kKey + "\\tree"));
    EXPECT_FALSE(store.keyExists(kKey + "\\Tree\\A\\B"));
    EXPECT_FALSE(store.keyExists(kKey + "\\Tree"));
    EXPECT_EQ(store.subKeys(kKey), QStringList{"Empty"});

    // The parent of the last sub-key stays as an empty key.
    ASSERT_TRUE(store.deleteKey(kKey + "\\Empty"));
    EXPECT_TRUE(store.keyExists(kKey));
    EXPECT_TRUE(store.subKeys(kKey).isEmpty());

    // Deleting what is not there succeeds; the root cannot go.
    EXPECT_TRUE(store.deleteKey("Software\\Nowhere"));
    EXPECT_TRUE(store.deleteValue(kKey, "Nothing"));
    EXPECT_TRUE(traces.isEmpty());
    EXPECT_FALSE(store.deleteKey(""));
    // The refused deletion of the root is the first thing here to leave a trace; the deletions of
    // absent entries left none.
    EXPECT_EQ(traces.size(), 1);
}

TEST_F(Store, FailedWritesReturnFalseTraceAndChangeNothing)
{
    // The user part's folder is a plain file: nothing can be written there.
    QFile blocker(testsupport::TestPath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Puts the store file below a plain file, so its folder can neither exist nor be made.
    qputenv("SONAVEL_USER_REGISTRY", QFile::encodeName(testsupport::TestPath("blocked/registry.ini")));

    RegistryStore store(Part::User);
    EXPECT_FALSE(store.isWritable());
    EXPECT_FALSE(store.setString(kKey, "DataFolder", "x"));
    EXPECT_FALSE(store.createKey(kKey));
    EXPECT_FALSE(store.value(kKey, "DataFolder").has_value());
    // One line for each failed write, setString and createKey. Asking isWritable and reading a
    // value add nothing.
    EXPECT_EQ(traces.size(), 2);
    EXPECT_TRUE(traces.value(0).contains("DataFolder")) << traces.value(0).toStdString();

    // A store file that is a folder cannot be written either.
    QDir().mkpath(testsupport::TestPath("folder.ini"));
    RegistryStore folder(testsupport::TestPath("folder.ini"));
    EXPECT_FALSE(folder.setNumber(kKey, "Left", 1));
    EXPECT_EQ(traces.size(), 3);

    // Reading a missing store neither fails nor makes its folder.
    RegistryStore absent(testsupport::TestPath("absent/folder/registry.ini"));
    EXPECT_FALSE(absent.keyExists(kKey));
    // Counts as writable although neither the file nor its folders exist. Asking must not create
    // them either, as the next check shows.
    EXPECT_TRUE(absent.isWritable());
    EXPECT_FALSE(QDir(testsupport::TestPath("absent")).exists());
}

TEST_F(Store, HandWrittenFilesAndChangesFromOutsideAreRead)
{
    const QString path = PartFile(Part::Machine);
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Values written by hand may lack a type mark. Malformed ones are kept whole as text
        // instead of being dropped: zz is not hexadecimal, and abc has an odd number of digits and
        // so does not make whole bytes.
        file.write("[Software]\nVeltrane\\Sonavel\\DataFolder=/srv/data\n"
                   "Veltrane\\Sonavel\\Bad=dword:zz\nVeltrane\\Sonavel\\Odd=hex:abc\n");
    }
    RegistryStore store(Part::Machine);
    EXPECT_EQ(store.value(kKey, "datafolder"), Value::fromString("/srv/data"));
    EXPECT_EQ(store.value(kKey, "Bad"), Value::fromString("dword:zz"));
    EXPECT_EQ(store.value(kKey, "Odd"), Value::fromString("hex:abc"));

    // Another program rewrites the file.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The sz: mark says that text follows and is not part of the value read back.
        file.write("[Software]\nVeltrane\\Sonavel\\DataFolder=sz:/srv/other/place\n");
    }
    // Read through a new store object, which has to see the rewritten file and not what was read
    // before the change.
    EXPECT_EQ(RegistryStore(Part::Machine).value(kKey, "DataFolder"), Value::fromString("/srv/other/place"));
}
