#include "platform/vbrt/HolderResets.h"

#include <map>
#include <utility>
#include <vector>

namespace vbrt {

namespace {

// Keyed by stage, then name, which is the order the resets run in.
using ResetList = std::map<std::pair<int, QString>, std::function<void()>>;

ResetList& resets()
{
    static ResetList list;
    return list;
}

} // namespace

void RegisterHolderReset(const QString& name, std::function<void()> reset, ResetStage stage)
{
    ResetList& list = resets();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first.second == name) {
            list.erase(it);
            break;
        }
    }
    list[{static_cast<int>(stage), name}] = std::move(reset);
}

void ResetProgramHolders()
{
    // A copy, so that a reset that registers another cannot disturb the walk.
    std::vector<std::function<void()>> steps;
    for (const auto& [key, reset] : resets())
        steps.push_back(reset);
    for (const auto& step : steps) {
        if (step)
            step();
    }
}

QStringList HolderResetNames()
{
    QStringList names;
    for (const auto& [key, reset] : resets())
        names.append(key.second);
    return names;
}

} // namespace vbrt
