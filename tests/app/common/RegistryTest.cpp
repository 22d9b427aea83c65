/*
 * Checks the registry functions by writing values through the Save functions or straight into a
 * RegistryStore and reading them back with GetRegString and GetRegLong. Many reads pass another
 * default than the save did, which tells a deleted value from a stored one. Failed writes show up
 * in a trace handler and must leave the list of recorded dialogs empty. The window tests rest on
 * the same functions, since a window's bounds are kept as numbers under a Position subkey. The
 * last test runs the database engine's version check and looks at the boxes it raises.
 */
#include "app/common/Registry.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Registry;

namespace {

const QString kKey = QStringLiteral("Software\\Veltrane\\Sonavel");

class RegistryAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::SetUnattended(true); // any box would be recorded, never shown
        // Each failed write adds a line to traces, so a test can count failures or show that there
        // were none.
        registry::SetFailureTrace([this](const QString& line) { traces.append(line); });
    }

    QStringList traces;
};

} // namespace

TEST_F(RegistryAccess, SavingTheDefaultDeletesTheValue)
{
    ASSERT_TRUE(SaveRegString(HKEY_LOCAL_MACHINE, kKey, "DataFolder", "/srv/data", ""));
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKey, "DataFolder", "dflt"), "/srv/data");
    // The text equals the default passed with it, so the stored /srv/data is removed rather than
    // replaced by an empty text.
    EXPECT_TRUE(SaveRegString(HKEY_LOCAL_MACHINE, kKey, "DataFolder", "", ""));
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKey, "DataFolder", "dflt"), "dflt");
    EXPECT_FALSE(registry::RegistryStore(registry::Part::Machine).value(kKey, "DataFolder").has_value());

    // The comparison is exact.
    ASSERT_TRUE(SaveRegString(HKEY_LOCAL_MACHINE, kKey, "Mode", "ABC", "abc"));
    // The read passes the same default as the save, so ABC can only come from the store; a
    // comparison blind to case would have deleted the value and given abc.
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKey, "Mode", "abc"), "ABC");

    ASSERT_TRUE(SaveRegLong(HKEY_CURRENT_USER, kKey, "Left", 1200, 0));
    EXPECT_EQ(GetRegLong(HKEY_CURRENT_USER, kKey, "Left", -1), 1200);
    ASSERT_TRUE(SaveRegLong(HKEY_CURRENT_USER, kKey, "Left", 0, 0));
    // Saving 0 with default 0 removed the 1200, so the read falls back to its own default, -1.
    EXPECT_EQ(GetRegLong(HKEY_CURRENT_USER, kKey, "Left", -1), -1);
    ASSERT_TRUE(SaveRegLong(HKEY_CURRENT_USER, kKey, "Negative", -5, 0));
    EXPECT_EQ(GetRegLong(HKEY_CURRENT_USER, kKey, "Negative", 0), -5);

    // Saving the default under a missing key creates nothing.
    EXPECT_TRUE(SaveRegString(HKEY_CURRENT_USER, "Software\\Other", "X", "same", "same"));
    EXPECT_TRUE(SaveRegLong(HKEY_CURRENT_USER, "Software\\Other", "Y", 3, 3));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Other"));
    EXPECT_TRUE(traces.isEmpty());
}

TEST_F(RegistryAccess, MissingKeysAndValuesGiveTheDefault)
{
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, "Software\\Nowhere", "X", "dflt"), "dflt");
    EXPECT_EQ(GetRegLong(HKEY_LOCAL_MACHINE, "Software\\Nowhere", "X", 42), 42);
    ASSERT_TRUE(SaveRegLong(HKEY_LOCAL_MACHINE, kKey, "There", 1, 0));
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKey, "Missing", "dflt"), "dflt");
    EXPECT_EQ(GetRegLong(HKEY_LOCAL_MACHINE, kKey, "Missing", 42), 42);
    // Deleting something that is not there counts as success, whether the value or its whole key
    // is missing.
    EXPECT_TRUE(DeleteRegValue(HKEY_LOCAL_MACHINE, kKey, "Missing"));
    EXPECT_TRUE(DeleteRegValue(HKEY_LOCAL_MACHINE, "Software\\Nowhere", "Missing"));

    // A root that is neither part.
    EXPECT_EQ(GetRegString(int32_t(0x80000003), kKey, "There", "dflt"), "dflt");
    // A write to such a root reports failure, while the read above just gives the default.
    EXPECT_FALSE(SaveRegLong(int32_t(0x80000003), kKey, "There", 1, 0));
    EXPECT_FALSE(RegKeyExists(int32_t(0x80000003), kKey));

    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kKey));
    // Key names match without regard to case, and a parent key exists as soon as something is
    // stored beneath it.
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, "software\\VELTRANE"));
    // The two roots are separate: the same key written under the machine root is unknown under the
    // user's.
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kKey));
}

TEST_F(RegistryAccess, ValuesReadAsTheOtherType)
{
    // Writing through the store fixes the type of each value, whichever type the reads below ask
    // for.
    registry::RegistryStore store(registry::Part::Machine);
    ASSERT_TRUE(store.setNumber(kKey, "Number", 7));
    ASSERT_TRUE(store.setString(kKey, "Short", "abc"));
    ASSERT_TRUE(store.setString(kKey, "Empty", ""));
    ASSERT_TRUE(store.setString(kKey, "Long", "abcd"));
    ASSERT_TRUE(store.setBinary(kKey, "Two", QByteArray("\x01\x02", 2)));
    // The NUL is joined on as a QChar because a text made from a char literal would end at it.
    ASSERT_TRUE(store.setString(kKey, "Nul", QString("before") + QChar(0) + "after"));

    // A number read as a text: the empty text, not the default.
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKey, "Number", "dflt"), "");
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKey, "Nul", "dflt"), "before");
    // A short text read as a number: its bytes with the closing NUL.
    EXPECT_EQ(GetRegLong(HKEY_LOCAL_MACHINE, kKey, "Short", -1), 0x00636261);
    // Even the empty text has its closing NUL, a single zero byte, so the result is 0 and not the
    // default.
    EXPECT_EQ(GetRegLong(HKEY_LOCAL_MACHINE, kKey, "Empty", -1), 0);
    EXPECT_EQ(GetRegLong(HKEY_LOCAL_MACHINE, kKey, "Long", -1), -1); // five bytes
    // Two bytes are enough: 01 is the lowest, 02 the next, and the upper two count as zero.
    EXPECT_EQ(GetRegLong(HKEY_LOCAL_MACHINE, kKey, "Two", -1), 0x0201);

    const std::optional<RegKey> open = OpenRegKey(HKEY_LOCAL_MACHINE, kKey);
    ASSERT_TRUE(open.has_value());
    QString result = "unchanged";
    // Success only says that the value exists. A number leaves result untouched, so the return
    // code alone does not tell whether a text was read.
    EXPECT_EQ(QueryRegValue(*open, "Number", result), ERROR_SUCCESS);
    EXPECT_EQ(result, "unchanged");
    EXPECT_EQ(QueryRegValue(*open, "Missing", result), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(QueryRegValue(*open, "Short", result), ERROR_SUCCESS);
    EXPECT_EQ(result, "abc");
}

// The flag chooses the NUL to cut at. With a, NUL, b, NUL, c the first one leaves a, the last one
// leaves a, NUL, b; a text without a NUL stays whole.
TEST(RegistryCutAtNul, FirstOrLastNul)
{
    const QChar nul(0);
    struct Case {
        QString text;
        bool fromEnd;
        QString expected;
    } const cases[] = {
        {"plain", false, "plain"},
        {"plain", true, "plain"},
        {QString("a") + nul + "b" + nul + "c", false, "a"},
        {QString("a") + nul + "b" + nul + "c", true, QString("a") + nul + "b"},
        {QString(nul) + "x", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutAtNul(c.text, c.fromEnd), c.expected);
}

TEST_F(RegistryAccess, FailedWritesReturnFalseWithoutABox)
{
    // A plain file takes the name that the registry file's folder would need, so
    // blocked/machine.ini can be neither opened nor created and each write to the machine part
    // fails.
    QFile blocker(testsupport::TestPath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("SONAVEL_MACHINE_REGISTRY", QFile::encodeName(testsupport::TestPath("blocked/machine.ini")));

    EXPECT_FALSE(SaveRegString(HKEY_LOCAL_MACHINE, kKey, "DataFolder", "/srv", ""));
    EXPECT_FALSE(SaveRegLong(HKEY_LOCAL_MACHINE, kKey, "Left", 5, 0));
    // One trace line for each of the two refused saves.
    EXPECT_EQ(traces.size(), 2);
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKey, "DataFolder", "dflt"), "dflt");
}

TEST(RegistryTrace, FailedWritesGoToTheDebugTrace)
{
    QFile blocker(testsupport::TestPath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("SONAVEL_MACHINE_REGISTRY", QFile::encodeName(testsupport::TestPath("blocked/machine.ini")));
    TraceFailuresToDebugLog();
    // The level is -1 only around the failing save and goes back to 0 afterwards, because State()
    // is shared with other tests.
    State().DebugLevel = -1;

    EXPECT_FALSE(SaveRegString(HKEY_LOCAL_MACHINE, kKey, "DataFolder", "/srv", ""));

    State().DebugLevel = 0;
    QFile trace(GeneralFunctions::DebugTraceFile(QDateTime::currentDateTime()));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly)) << trace.fileName();
    // The trace has to name the value that could not be written.
    EXPECT_TRUE(trace.readAll().contains("DataFolder"));
}

namespace {

// Adds a window with known bounds. It is not shown yet, so it has no frame and its frameGeometry()
// equals its geometry() until a test shows it.
class WindowPosition : public RegistryAccess {
protected:
    void SetUp() override
    {
        RegistryAccess::SetUp();
        window.setGeometry(100, 80, 640, 480);
    }
    // A result of -99 means that nothing is stored. Bounds are stored as multiples of 15, so none
    // of them can be mistaken for it.
    int32_t stored(const char* name) { return GetRegLong(HKEY_CURRENT_USER, kKey + "\\Position", name, -99); }

    QWidget window;
};

} // namespace

TEST_F(WindowPosition, SavedInTwipsAndRestored)
{
    ASSERT_TRUE(SaveWindowPosition(kKey, &window));
    EXPECT_EQ(stored("Left"), 1500); // 15 twips a pixel at 96 dpi
    EXPECT_EQ(stored("Top"), 1200);
    EXPECT_EQ(stored("Width"), 9600);
    EXPECT_EQ(stored("Height"), 7200);
    EXPECT_EQ(stored("State"), -99); // normal: the default 0, not stored

    QWidget other;
    other.setGeometry(10, 10, 200, 100);
    RestoreWindowPosition(kKey, &other);
    EXPECT_EQ(other.frameGeometry(), QRect(100, 80, 640, 480));
}

// What is saved is what comes back: the size inside the frame, so a window saved with its frame
// (shown) and restored before it has one (not shown yet) opens at the same size, start after start.
TEST_F(WindowPosition, AShownWindowComesBackAtTheSizeItWasSavedAt)
{
    window.show();
    // The window gets its frame while events are processed, so its outer rectangle is noted only
    // after that.
    QCoreApplication::processEvents();
    const QRect saved = window.frameGeometry();
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(SaveWindowPosition(kKey, &window));
        QWidget next;
        next.setGeometry(10, 10, 200, 100);
        RestoreWindowPosition(kKey, &next);
        next.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(next.frameGeometry(), saved);
        EXPECT_EQ(next.size(), QSize(640, 480));
        // Feeds the restored bounds into the next save, so an error as small as the frame's width
        // would add up over the three passes.
        window.setGeometry(next.geometry());
    }
}

// A stored rectangle that does not fit the screen's available area is brought inside it: moved
// in as far as it must, and no larger than the area; one that fits stays as it was stored.
TEST_F(WindowPosition, AStoredRectangleOffTheScreenOpensInsideIt)
{
    // Stops the test here if there is no screen, since the next line dereferences it.
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Where an edge of the frame ends up: where it was stored, or at the area's near or far edge.
    enum Edge { Kept, AreaStart, AreaEnd, WholeArea };
    // Across and down are judged separately. Take an area of 1920 by 1080 at 0,0 and no frame: the
    // fourth case stores x 1819 and width 320, which would reach 2139, so the window moves left to
    // 1600 and ends at 1920. The second case needs an area smaller than 2460 by 2180.
    struct Case {
        const char* what;
        QRect stored; // pixels: the frame's place and the size inside the frame
        Edge across;
        Edge down;
    } cases[] = {
        {"fits", QRect(area.x() + 100, area.y() + 80, 320, 240), Kept, Kept},
        {"larger than the screen", QRect(area.x() + 10, area.y() + 10, 2460, 2180), WholeArea, WholeArea},
        {"left of the screen", QRect(-20000, area.y() + 80, 320, 240), AreaStart, Kept},
        {"past the right and bottom edges", QRect(area.right() - 100, area.bottom() - 50, 320, 240), AreaEnd, AreaEnd},
        {"above the screen and taller", QRect(area.x() + 50, -900, 320, area.height() + 300), Kept, WholeArea},
    };
    auto text = [](const QRect& r) {
        return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::pair<const char*, int> values[] = {
            {"Left", c.stored.x()}, {"Top", c.stored.y()}, {"Width", c.stored.width()}, {"Height", c.stored.height()}};
        // Pixels become twips, so x -20000 is stored as -300000. A 0 would be deleted instead of
        // stored, and the window would then keep its own edge.
        for (const auto& [name, pixels] : values)
            ASSERT_TRUE(SaveRegLong(HKEY_CURRENT_USER, kKey + "\\Position", name, pixels * 15, 0));
        QWidget other;
        other.setGeometry(10, 10, 200, 100);
        RestoreWindowPosition(kKey, &other);
        other.show();
        QCoreApplication::processEvents();
        const QRect outer = other.frameGeometry();
        // What the frame adds to the inner size. It is zero on a platform that gives the window no
        // frame, and the checks below hold either way.
        const QSize frame = outer.size() - other.size();
        EXPECT_TRUE(area.contains(outer)) << text(outer) << " in " << text(area);
        // Checks one direction, called with x and widths, then with y and heights. Place and
        // length belong to the outer frame, while storedLength is the size inside it, so
        // frameLength is added before the two are compared.
        auto expectEdge = [&](Edge edge, int place, int length, int stored, int storedLength, int start, int room,
                              int frameLength) {
            switch (edge) {
            case Kept:
                EXPECT_EQ(place, stored);
                EXPECT_EQ(length, storedLength + frameLength);
                break;
            case AreaStart:
                EXPECT_EQ(place, start);
                EXPECT_EQ(length, storedLength + frameLength);
                break;
            case AreaEnd:
                // Both sums are one past the last pixel, so they compare directly; QRect's right()
                // and bottom() would be one less.
                EXPECT_EQ(place + length, start + room);
                EXPECT_EQ(length, storedLength + frameLength);
                break;
            case WholeArea:
                EXPECT_EQ(place, start);
                // The frame counts towards the room, so the inner size has to shrink below the
                // area by the frame's size.
                EXPECT_EQ(length, room);
                break;
            }
        };
        expectEdge(c.across, outer.x(), outer.width(), c.stored.x(), c.stored.width(), area.x(), area.width(),
                   frame.width());
        expectEdge(c.down, outer.y(), outer.height(), c.stored.y(), c.stored.height(), area.y(), area.height(),
                   frame.height());
    }
}

TEST_F(WindowPosition, AZeroEdgeIsNotStoredSoTheWindowKeepsItsOwn)
{
    window.setGeometry(0, 80, 640, 480);
    ASSERT_TRUE(SaveWindowPosition(kKey, &window));
    // An edge at 0 equals the default of the save, so no value is kept for it.
    EXPECT_EQ(stored("Left"), -99);

    QWidget other;
    other.setGeometry(33, 10, 200, 100);
    RestoreWindowPosition(kKey, &other);
    // The left edge is the window's own 33; top, width and height come from the store.
    EXPECT_EQ(other.frameGeometry(), QRect(33, 80, 640, 480));
}

TEST_F(WindowPosition, MaximisedComesBackMaximisedWithTheLastNormalBounds)
{
    window.show();
    const QRect normal = window.frameGeometry(); // shown, the window has a frame
    // Puts the normal bounds into the store. The save while maximised leaves them alone, so
    // without this one there would be none to come back to.
    ASSERT_TRUE(SaveWindowPosition(kKey, &window));
    window.showMaximized();
    ASSERT_TRUE(SaveWindowPosition(kKey, &window));
    EXPECT_EQ(stored("State"), 2);
    EXPECT_EQ(stored("Left"), normal.x() * 15); // the bounds stored while normal stay

    QWidget other;
    other.setGeometry(10, 10, 200, 100);
    other.show();
    RestoreWindowPosition(kKey, &other);
    EXPECT_TRUE(other.isMaximized());
    other.showNormal();
    // Leaving the maximised state must lead to the stored bounds, not to the 10, 10, 200, 100 this
    // window was created with.
    EXPECT_EQ(other.frameGeometry(), normal);
}

TEST_F(WindowPosition, MinimisedComesBackMinimisedWithoutTheStoredBounds)
{
    ASSERT_TRUE(SaveWindowPosition(kKey, &window));
    // State 1 stands for minimised, as 2 does for maximised. It is set beside bounds that were
    // saved while normal, so there is something for the restore to ignore.
    ASSERT_TRUE(SaveRegLong(HKEY_CURRENT_USER, kKey + "\\Position", "State", 1, 0));
    QWidget other;
    other.setGeometry(10, 10, 200, 100);
    RestoreWindowPosition(kKey, &other);
    EXPECT_TRUE(other.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(other.geometry(), QRect(10, 10, 200, 100));
}

TEST_F(WindowPosition, AnEmptyKeyOrNoWindowDoesNothing)
{
    // Having nothing to save counts as success, and the user part's file must not even come into
    // being.
    EXPECT_TRUE(SaveWindowPosition("", &window));
    EXPECT_TRUE(SaveWindowPosition(kKey, nullptr));
    EXPECT_FALSE(QFile::exists(registry::PartFile(registry::Part::User)));
    // This is the key that an empty name plus \Position would form. A restore that did not stop at
    // the empty name would find it and move the window to x 200, which is 3000 / 15.
    ASSERT_TRUE(SaveRegLong(HKEY_CURRENT_USER, "\\Position", "Left", 3000, 0));
    RestoreWindowPosition("", &window);
    RestoreWindowPosition(kKey, nullptr);
    EXPECT_EQ(window.geometry(), QRect(100, 80, 640, 480));
}

// The parts of a version compare as numbers, not as text: 3.5.0 fails because 5 is below 40, and
// 2.80.1022.3 fails on its first part although 80 is above 40. A missing third part does no harm,
// so 3.45 passes.
TEST_F(RegistryAccess, DatabaseEngineVersions)
{
    struct Case {
        QString found;
        bool passes;
    } const cases[] = {
        {"3.40.0", true},  {"3.40.1", true}, {"3.45", true},         {"4.0", true},
        {"3.39.4", false}, {"3.5.0", false}, {"2.80.1022.3", false}, {"rubbish", false},
    };
    for (const Case& c : cases) {
        // Starts out filled, so that a refusal can be seen to clear it.
        QString version = "before";
        EXPECT_EQ(CheckDatabaseEngineVersion(c.found, true, version), c.passes) << c.found.toStdString();
        EXPECT_EQ(version, c.passes ? c.found : QString());
        // Taking the dialogs also empties the list, so each pass counts only its own box.
        const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
        ASSERT_EQ(shown.size(), c.passes ? 0 : 1);
        if (!c.passes) {
            EXPECT_TRUE(shown[0].text.startsWith("You need to download and install")) << shown[0].text.toStdString();
        }
    }
    QString version;
    // Finding no version at all brings up a different message from finding one that is too old.
    EXPECT_FALSE(CheckDatabaseEngineVersion("", true, version));
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith("You must have the SQLite database engine installed"));
    // With false as the second argument the version is still refused, but no box appears.
    EXPECT_FALSE(CheckDatabaseEngineVersion("3.1", false, version));
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());

    // The library this program runs with.
    EXPECT_TRUE(CheckDatabaseEngines(true, version));
    EXPECT_EQ(version, QString::fromLatin1(sqlite3_libversion()));
}
