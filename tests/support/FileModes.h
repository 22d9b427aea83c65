#pragma once
// The mode bits of an entry a test made, and the umask of a login for the length of a case.

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace testsupport {

// The permission and set-id bits of the entry at `path` (a link itself, not its target); 0 when
// there is none.
inline mode_t ModeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Sets the umask for the length of a case and puts the old one back.
class Umask {
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_old;
};

} // namespace testsupport
