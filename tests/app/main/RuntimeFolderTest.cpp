// The private runtime folder a start makes when the session gives none: a folder of the user's own
// that nobody else may enter, never a link or an entry someone else made in the shared temporary
// folder under the name it would take.

#include "app/main/ProgramStart.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A variable set (or unset) for the length of a case.
class Variable {
public:
    Variable(const char* name, const QByteArray& value, bool set = true)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~Variable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

struct Case {
    const char* what;
    // Puts what is found under the runtime folder's name before the start; false: cannot here.
    std::function<bool(const QByteArray& name, const QString& temp)> put;
    bool taken;
};

const Case kCases[] = {
    {"nothing there", [](const QByteArray&, const QString&) { return true; }, true},
    {"the user's own folder that others may enter",
     [](const QByteArray& name, const QString&) { return ::mkdir(name.constData(), 0755) == 0; }, true},
    {"a link to a folder of the user's own",
     [](const QByteArray& name, const QString& temp) {
         const QByteArray target = QFile::encodeName(temp + QStringLiteral("/elsewhere"));
         return ::mkdir(target.constData(), 0700) == 0 && ::symlink(target.constData(), name.constData()) == 0;
     },
     false},
    {"a file",
     [](const QByteArray& name, const QString&) { return QFile(QFile::decodeName(name)).open(QIODevice::WriteOnly); },
     false},
};

// Runs the start's choice over what the case put under the folder's name.
void check(const Case& c)
{
    SCOPED_TRACE(c.what);
    const QString temp = testsupport::TestPath(QStringLiteral("temp/") + QString::fromLatin1(c.what));
    ASSERT_TRUE(QDir().mkpath(temp));
    const Variable tmpdir("TMPDIR", QFile::encodeName(temp));
    const Variable runtime("XDG_RUNTIME_DIR", {}, false);
    const QByteArray name =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/sonavel-runtime-%1").arg(qulonglong(::getuid())));
    ASSERT_TRUE(c.put(name, temp)) << "the entry could not be put in place";
    EXPECT_EQ(MainWindow::ProvideRuntimeFolder(), c.taken);
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), c.taken ? name : QByteArray());
    if (c.taken) {
        struct stat st {};
        ASSERT_EQ(::lstat(name.constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
}

TEST(RuntimeFolder, OnlyAFolderOfTheUsersOwnIsTaken)
{
    for (const Case& c : kCases)
        check(c);
}

TEST(RuntimeFolder, AnotherUsersFolderUnderItsNameIsRefused)
{
    // Only an administrator can give a folder to another user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can make a folder that is another user's";
    check({"another user's folder",
           [](const QByteArray& name, const QString&) {
               return ::mkdir(name.constData(), 0700) == 0 && ::chown(name.constData(), 65534, 65534) == 0;
           },
           false});
}

} // namespace
