#pragma once
// A cart details window over the cart player rig: a fixture store, real players and the real
// recorder on the null device and the manual clock, the dialogs answered by the rig's answerer.

#include "app/audio/cartdetails/frmEditHDItem.h"
#include "controls/player/GlissRecorder.h"
#include "tests/app/audio/CartPlayerRig.h"

#include <QLayout>

#include <memory>

namespace cartdetailstest {

class EditorWindowRig {
public:
    explicit EditorWindowRig(int players = 2) : rig(players) {}
    ~EditorWindowRig()
    {
        window.reset();
        Belvora_Audio::RecorderState().Recorder = nullptr;
        recorder.reset();
    }
    EditorWindowRig(const EditorWindowRig&) = delete;
    EditorWindowRig& operator=(const EditorWindowRig&) = delete;

    // Opens the store and the recorder, then a window on the cart.
    void Open(int32_t cart)
    {
        rig.Open();
        recorder = std::make_unique<GlissRecorder>();
        recorder->InitProperties();
        recorder->SetReportErrors(false);
        Belvora_Audio::ConnectRecorderEvents(recorder.get());
        Belvora_Audio::RecorderState().Recorder = recorder.get();
        window = std::make_unique<frmEditHDItem>();
        window->resize(720, 560);
        if (window->layout())
            window->layout()->activate(); // the controls take their sizes, as on the screen
        window->SetEditCartNumber(cart);
        window->LoadCartInformation();
        window->UpdateButtonStatus(); // as the first activation does
    }

    Belvora_Cart_Routines::CartRecord Stored(int32_t cart)
    {
        Belvora_Cart_Routines::CartRecord record;
        Belvora_Cart_Routines::ReadCartRecord(record, cart);
        return record;
    }

    cartplayertest::PlayerRig rig;
    std::unique_ptr<GlissRecorder> recorder;
    std::unique_ptr<frmEditHDItem> window;
};

} // namespace cartdetailstest
