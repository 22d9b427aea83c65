#pragma once
// A cart details window over the cart player rig: a fixture store, real players and the real
// recorder on the null device and the manual clock, the dialogs answered by the rig's answerer.

#include "app/audio/cartdetails/frmEditHDItem.h"
#include "controls/player/GlissRecorder.h"
#include "tests/app/audio/CartPlayerRig.h"
#include "tests/support/WindowShots.h"

#include <QCoreApplication>
#include <QTabWidget>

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
        window->SetEditCartNumber(cart);
        window->LoadCartInformation();
        window->UpdateButtonStatus(); // as the first activation does
    }

    // Shows the window as on the screen and saves its picture (SONAVEL_WINDOW_SHOTS).
    // The first showing activates the window (its first tab); `tab` is shown then.
    void Shoot(const QString& name, int tab = -1)
    {
        window->show();
        QCoreApplication::processEvents();
        if (tab >= 0) {
            window->tbsCartDetails->setCurrentIndex(tab);
            QCoreApplication::processEvents();
        }
        testsupport::SaveWindowShot(*window, name);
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
