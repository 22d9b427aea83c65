// The player notices: the receivers and their masks, and the broadcast.

#include "app/audio/Belvora_Audio.h"

#include <QPointer>
#include <QWidget>

namespace Belvora_Audio {

namespace {

struct NoticeSlot {
    QPointer<QWidget> Window; // null: a free slot (also once its window is gone)
    iPlayerNoticeReceiver* Receiver = nullptr;
    int32_t Mask = 0;

    bool Free() const { return Window.isNull(); }
};

std::vector<NoticeSlot>& Receivers()
{
    static std::vector<NoticeSlot> receivers(1);
    return receivers;
}

} // namespace

int32_t PlayerNoticeClassOf(int32_t code)
{
    switch (code) {
    case pnRecorderPosition:
    case pnPlayerPosition:
        return pncPositions;
    case pnPlayerLevel:
    case pnRecorderLevel:
    case pnLevelReserved:
        return pncLevels;
    case pnVolumeChangeStart:
    case pnVolumeChange:
    case pnVolumeChangeEnd:
        return pncVolumeChanges;
    default:
        return pncGeneral;
    }
}

bool RegisterPlayerNoticeForm(QWidget* window, int32_t mask)
{
    auto* receiver = dynamic_cast<iPlayerNoticeReceiver*>(window);
    if (!receiver)
        return false;
    auto& receivers = Receivers();
    // The window's own slot first, wherever it is, so that it never holds two.
    NoticeSlot* chosen = nullptr;
    for (auto& slot : receivers)
        if (!slot.Free() && slot.Window == window) {
            chosen = &slot;
            break;
        }
    if (!chosen)
        for (auto& slot : receivers)
            if (slot.Free()) {
                chosen = &slot;
                break;
            }
    if (!chosen) {
        receivers.emplace_back();
        chosen = &receivers.back();
    }
    chosen->Window = window;
    chosen->Receiver = receiver;
    chosen->Mask = mask;
    return true;
}

bool UnregisterPlayerNoticeForm(QWidget* window)
{
    bool freed = false;
    if (!window)
        return false;
    for (auto& slot : Receivers())
        if (!slot.Free() && slot.Window == window) {
            slot = NoticeSlot{};
            freed = true;
        }
    return freed;
}

void BroadcastPlayerNotice(int32_t code, int16_t player, int32_t info)
{
    const int32_t noticeClass = PlayerNoticeClassOf(code);
    // A receiver may register or unregister windows while it is told: walk by index, over the
    // receivers as they are at each step.
    for (size_t i = 0; i < Receivers().size(); ++i) {
        const NoticeSlot slot = Receivers()[i];
        if (slot.Free() || (slot.Mask & noticeClass) == 0)
            continue;
        slot.Receiver->PlayerStatusNotice(code, player, info);
    }
}

void ClearPlayerNoticeReceivers()
{
    Receivers().assign(1, NoticeSlot{});
}

int32_t PlayerNoticeSlotCount()
{
    return static_cast<int32_t>(Receivers().size());
}

} // namespace Belvora_Audio
