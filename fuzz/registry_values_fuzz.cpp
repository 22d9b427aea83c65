// A registry part's file as a user or another program may have left it: every key is walked and
// every typed value read ("sz:", "dword:", "hex:", or a bare text), and each value read is written
// to a fresh part and must read back the same.
#include "fuzz/support/FuzzSupport.h"
#include "platform/registry/RegistryStore.h"

#include <cstdlib>

namespace {

// Keys and values looked at per input at most: a file of many keys must not make one input long.
constexpr int kMaxKeys = 200;
constexpr int kMaxWrites = 20;

void walk(const registry::RegistryStore& store, registry::RegistryStore& copy, const QString& key, int& keys,
          int& writes)
{
    if (++keys > kMaxKeys)
        return;
    store.keyExists(key);
    for (const QString& name : store.valueNames(key)) {
        const std::optional<registry::Value> value = store.value(key, name);
        if (!value || writes >= kMaxWrites)
            continue;
        value->data();
        ++writes;
        if (copy.setValue(key, name, *value) && copy.value(key, name) != value)
            std::abort(); // a typed value does not survive being written
    }
    for (const QString& sub : store.subKeys(key))
        walk(store, copy, key.isEmpty() ? sub : key + QLatin1Char('\\') + sub, keys, writes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::FreshFolder("registry");
    const QString file = fuzzsupport::WriteInput("registry/part.ini", data, size);
    if (file.isEmpty())
        return 0;
    const registry::RegistryStore store(file);
    registry::RegistryStore copy(fuzzsupport::Folder() + "/registry/copy.ini");
    int keys = 0;
    int writes = 0;
    walk(store, copy, QString(), keys, writes);
    return 0;
}
