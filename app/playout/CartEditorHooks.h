#pragma once
// The cart editor's windows as the maker's playout adapters reach them: the cart line mapping
// window (frmAudioSettings) and the cart editor window (frmEditHDItem). The windows live above the
// playout layer; they fill these hooks when they are installed. Empty hooks change nothing and
// answer no window.

#include "classes/iAudioCallback.h"
#include "classes/iEditHardDiskItem.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace CartEditorHooks {

// At most this many cart editor windows are open at one time.
inline constexpr int kMostCartEditors = 10;

// One cart editor window.
class iCartEditorWindow : public iEditHardDiskItem {
public:
    // The cart the window edits (0 before it is set).
    virtual int32_t EditCartNumber() const = 0;
    virtual void SetEditCartNumber(int32_t cart) = 0;
    // The window told through HardDiskItemUpdated when the cart was saved; it outlives the editor.
    virtual void SetCallbackForm(iAudioCallback* callback) = 0;
    // Reads the cart into the window's controls.
    virtual void LoadCartInformation() = 0;
    // Shows the window (not modal), brings it to the front and gives it the focus.
    virtual void ShowInFront() = 0;
};

struct Hooks {
    // Shows the cart line mapping window modally on a settings text and gives back the text the
    // user confirmed, or an empty text when the user cancelled.
    std::function<QString(const QString& settings)> EditCartLineMapping;
    // The cart editor windows open now, in the order the program lists its windows.
    std::function<std::vector<std::shared_ptr<iCartEditorWindow>>()> OpenCartEditors;
    // A new, loaded cart editor window that is not shown yet; no window when none can be made.
    std::function<std::shared_ptr<iCartEditorWindow>()> MakeCartEditor;
};

// The program's hooks (empty until the cart editor's windows install theirs).
Hooks& CartEditors();

// The mapping text the user confirmed, or an empty text (also without a hook).
QString EditCartLineMapping(const QString& settings);
// The open cart editors (none without a hook; empty entries left out).
std::vector<std::shared_ptr<iCartEditorWindow>> OpenCartEditors();
// A new cart editor, or no window (also without a hook).
std::shared_ptr<iCartEditorWindow> MakeCartEditor();

} // namespace CartEditorHooks
