#pragma once
// An outside library that the program loads at its first use instead of at start. Most runs never
// use the decoders, the audio devices, the database server client or the foreign file readers,
// and every library loaded at start costs every start its mapping and the binding of its symbols
// (with all the libraries they bring). The library's header still gives the types and the
// functions' signatures; its functions are called through a table of pointers that `Bind` fills.
//
//     struct FooApi { decltype(&::foo_open) foo_open = nullptr; decltype(&::foo_close) foo_close = nullptr; };
//     const FooApi* Foo(QString* why)
//     {
//         return late::Bound<FooApi>("libfoo.so.1", "The foo library", why, [](FooApi& api) {
//             return late::Entries{{"foo_open", api.foo_open}, {"foo_close", api.foo_close}};
//         });
//     }
//
// A library is loaded once and stays loaded. Binding is thread-safe; the table is filled before
// the first `Bind` that succeeds returns, and never changes afterwards.

#include <QByteArray>
#include <QString>

#include <mutex>
#include <vector>

namespace late {

// One entry of a library's table: the symbol's name and the pointer that receives it.
class Entry {
public:
    template <typename Function>
    Entry(const char* name, Function*& slot) noexcept
        : m_name(name), m_slot(&slot), m_set([](void* target, void* found) {
              *static_cast<Function**>(target) = reinterpret_cast<Function*>(found);
          })
    {
    }

    const char* Name() const noexcept { return m_name; }
    void Set(void* found) const noexcept { m_set(m_slot, found); }

private:
    const char* m_name;
    void* m_slot;
    void (*m_set)(void*, void*);
};

class Library {
public:
    // `soname`: the run-time name the package installs ("libpq.so.5"); `description`: what the
    // library is, for the error ("the PostgreSQL client library").
    Library(const char* soname, const char* description) noexcept;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Loads the library at the first call and fills every entry; later calls answer at once with
    // the first call's result. False when the library cannot be loaded or lacks one of the
    // symbols; `Error()` then says which and why, in the loader's words, and the table is left as
    // it was.
    bool Bind(const std::vector<Entry>& entries);

    // Why the last `Bind` failed ("" after a success).
    QString Error() const;

private:
    const char* m_soname;
    const char* m_description;
    std::once_flag m_once;
    bool m_bound = false;
    QString m_error;
};

using Entries = std::vector<Entry>;

// The path of a file in the folder of the program's core library, where the program's own
// modules (parts loaded at their first use) are built and installed beside it; empty when the
// folder cannot be told.
QByteArray BesideCore(const char* fileName);

// The table of one library (one table type, one library), bound at the first call: nullptr when
// the library cannot be loaded or lacks a function, with the reason in `why` when given.
// `entries(api)` names the table's functions.
template <typename Api, typename MakeEntries>
const Api* Bound(const char* soname, const char* description, QString* why, MakeEntries entries)
{
    static Library library(soname, description);
    static Api api;
    static const bool bound = library.Bind(entries(api));
    if (!bound && why)
        *why = library.Error();
    return bound ? &api : nullptr;
}

} // namespace late
