#include "platform/late/LateLibrary.h"

#include <dlfcn.h>

namespace late {

Library::Library(const char* soname, const char* description) noexcept : m_soname(soname), m_description(description)
{
}

bool Library::Bind(const std::vector<Entry>& entries)
{
    std::call_once(m_once, [&] {
        // Local binding: the library's symbols do not join the program's global scope, where they
        // could stand in for another library's of the same name.
        void* handle = ::dlopen(m_soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            m_error = QStringLiteral("%1 (%2) could not be loaded: %3")
                          .arg(QString::fromUtf8(m_description), QString::fromUtf8(m_soname),
                               why ? QString::fromLocal8Bit(why) : QStringLiteral("unknown reason"));
            return;
        }
        std::vector<void*> found;
        found.reserve(entries.size());
        for (const Entry& entry : entries) {
            ::dlerror();
            void* symbol = ::dlsym(handle, entry.Name());
            if (!symbol) {
                m_error = QStringLiteral("%1 (%2) has no \"%3\": it may be an older version")
                              .arg(QString::fromUtf8(m_description), QString::fromUtf8(m_soname),
                                   QString::fromUtf8(entry.Name()));
                // The library stays loaded: unloading libraries with thread-local state or
                // registered handlers is not safe, and a failed load is not retried anyway.
                return;
            }
            found.push_back(symbol);
        }
        auto value = found.begin();
        for (const Entry& entry : entries)
            entry.Set(*value++);
        m_bound = true;
    });
    return m_bound;
}

QByteArray BesideCore(const char* fileName)
{
    // The core library's own file, found from one of its functions.
    Dl_info info{};
    QByteArray (*const coreFunction)(const char*) = &BesideCore;
    if (::dladdr(reinterpret_cast<const void*>(coreFunction), &info) == 0 || !info.dli_fname)
        return QByteArray();
    QByteArray path(info.dli_fname);
    const qsizetype slash = path.lastIndexOf('/');
    path = slash < 0 ? QByteArray("./") : path.left(slash + 1);
    return path + fileName;
}

QString Library::Error() const
{
    return m_bound ? QString() : m_error;
}

} // namespace late
