/*
 * Keeps the process-wide state in one object built on first use, and finds playout prototypes by a
 * linear search that both Exists and Add rely on.
 */
#include "app/common/ProgramState.h"

#include "platform/vbrt/HolderResets.h"

#include <algorithm>

namespace {

bool SameKey(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

std::shared_ptr<iPlayoutSystem> PlayoutSystemCollection::Item(const QString& key) const
{
    const auto found = std::find_if(m_Types.begin(), m_Types.end(),
                                    [&](const PlayoutSystemType& t) { return SameKey(t.ShortName, key); });
    return found == m_Types.end() ? nullptr : found->Prototype;
}

bool PlayoutSystemCollection::Exists(const QString& key) const
{
    return Item(key) != nullptr;
}

bool PlayoutSystemCollection::Add(const QString& key, std::shared_ptr<iPlayoutSystem> prototype)
{
    // Exists ignores letter case, so with "abc" stored "ABC" is refused, and Item never has two
    // candidates.
    if (key.isEmpty() || !prototype || Exists(key))
        return false;
    m_Types.push_back({key, std::move(prototype)});
    return true;
}

ProgramState& State()
{
    static ProgramState state;
    return state;
}

void ResetProgramState()
{
    // Assigns into the same object, so references obtained from State() stay valid.
    State() = ProgramState();
}

namespace {

const vbrt::HolderReset resetProgramState(QStringLiteral("ProgramState"), ResetProgramState);

} // namespace
