#pragma once
// A cart details window over the cart player rig: a fixture store, real players and the real
// recorder on the null device and the manual clock, the dialogs answered by the rig's answerer.

#include "app/audio/cartdetails/frmEditHDItem.h"
#include "controls/player/GlissRecorder.h"
#include "tests/app/audio/CartPlayerRig.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/SystemPython.h"
#include "tests/support/WindowShots.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>

namespace cartdetailstest {

// An information file as Python's configparser reads it: "section.key=value" lines.
inline QStringList InfoAsRead(const QString& path)
{
    const QString script = QStringLiteral("import configparser,sys\n"
                                          "c=configparser.ConfigParser(interpolation=None)\n"
                                          "c.optionxform=str\n"
                                          "c.read(sys.argv[1],encoding='cp1252')\n"
                                          "for s in c.sections():\n"
                                          "  for k,v in c[s].items(): print(s+'.'+k+'='+v)\n");
    int rc = -1;
    const QString out = audiotest::Tool(testsupport::SystemPython(), {QStringLiteral("-c"), script, path}, &rc);
    EXPECT_EQ(rc, 0);
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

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
        OpenWindow(cart);
    }

    // The recorder and the window on the cart, over a store already open.
    void OpenWindow(int32_t cart)
    {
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
