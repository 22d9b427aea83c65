/*
 * Keeps one table of callbacks and forwards calls through it, answering an empty text, an empty
 * list or a null window while the matching callback is unset.
 */
#include "app/playout/CartEditorHooks.h"

#include "platform/vbrt/HolderResets.h"

namespace CartEditorHooks {

Hooks& CartEditors()
{
    static Hooks hooks;
    return hooks;
}

QString EditCartLineMapping(const QString& settings)
{
    const Hooks& hooks = CartEditors();
    return hooks.EditCartLineMapping ? hooks.EditCartLineMapping(settings) : QString();
}

std::vector<std::shared_ptr<iCartEditorWindow>> OpenCartEditors()
{
    const Hooks& hooks = CartEditors();
    std::vector<std::shared_ptr<iCartEditorWindow>> open;
    if (!hooks.OpenCartEditors)
        return open;
    // Null entries are dropped, so callers can use each window without testing it.
    for (auto& window : hooks.OpenCartEditors())
        if (window)
            open.push_back(std::move(window));
    return open;
}

std::shared_ptr<iCartEditorWindow> MakeCartEditor()
{
    const Hooks& hooks = CartEditors();
    return hooks.MakeCartEditor ? hooks.MakeCartEditor() : nullptr;
}

namespace {

// Assigning a fresh Hooks returns the wrappers to their empty answers.
const vbrt::HolderReset resetHooks(
    QStringLiteral("CartEditorHooks::CartEditors"), [] { CartEditors() = Hooks(); }, vbrt::ResetStage::Services);

} // namespace

} // namespace CartEditorHooks
