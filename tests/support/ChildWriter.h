#pragma once
// A writer of a file's new content beside it (GeneralFunctions::ReplacementFile) in a process of
// its own, for the tests of the cleaning of dead temporaries: the process creates the temporary,
// writes part of the content and waits; the test then kills it mid-write (SIGKILL, as a crash or a
// kill leaves it) or lets it write the rest and rename the file in while the test looks on.

#include "app/common/GeneralFunctionsExport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class ChildWriter {
public:
    // Starts the process; once the constructor returns, the temporary exists (Temporary()) and
    // holds the first half of `bytes`.
    explicit ChildWriter(const QString& localTarget, const QByteArray& bytes = QByteArrayLiteral("a new content"))
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) {
            ADD_FAILURE() << "no pipe for the child writer";
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            GeneralFunctions::ReplacementFile file(localTarget);
            const qsizetype half = bytes.size() / 2;
            if (file.Create() != 0 || file.Write(bytes.left(half)) != 0)
                std::_Exit(2);
            const QByteArray temporary = QFile::encodeName(file.TemporaryPath()) + '\n';
            if (::write(fromChild[1], temporary.constData(), size_t(temporary.size())) != temporary.size())
                std::_Exit(3);
            char go = 0;
            if (::read(toChild[0], &go, 1) != 1)
                std::_Exit(4);
            std::_Exit(file.Write(bytes.mid(half)) == 0 && file.Commit() == 0 ? 0 : 5);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_toChild = toChild[1];
        if (m_pid < 0) {
            ADD_FAILURE() << "the child writer could not be started";
            ::close(fromChild[0]);
            return;
        }
        QByteArray line;
        char c = 0;
        while (::read(fromChild[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(fromChild[0]);
        m_temporary = QFile::decodeName(line);
        EXPECT_FALSE(m_temporary.isEmpty()) << "the child writer made no temporary";
    }
    ~ChildWriter()
    {
        if (m_pid > 0)
            Kill();
        if (m_toChild >= 0)
            ::close(m_toChild);
    }
    ChildWriter(const ChildWriter&) = delete;
    ChildWriter& operator=(const ChildWriter&) = delete;

    const QString& Temporary() const { return m_temporary; }

    // Kills the writer where it stands, mid-write, and waits for it to be gone.
    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    // Lets the writer write the rest and rename its file in; true when all of it went well.
    bool Finish()
    {
        if (m_pid <= 0)
            return false;
        const char go = 'g';
        const bool told = ::write(m_toChild, &go, 1) == 1;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return told && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid = -1;
    int m_toChild = -1;
    QString m_temporary;
};

} // namespace testsupport
