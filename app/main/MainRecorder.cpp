/*
 * Builds the hidden recorder control, enters it and the player strip's widgets in the shared audio
 * host record, and takes each entry out again when its widget is destroyed. The record is read as
 * a whole, changed and set back, so fields not touched here keep their values.
 */
#include "app/main/MainRecorder.h"

#include "app/audio/Belvora_Audio.h"
#include "app/main/RecorderStrip.h"
#include "controls/player/GlissRecorder.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace MainWindow {

GlissRecorder* MakeMainRecorder(QWidget* mainWindow, QWidget* playerStrip, QLabel* playerStatusLine,
                                RecorderStrip* recorderStrip)
{
    auto* recorder = new GlissRecorder(mainWindow);
    recorder->setObjectName(QStringLiteral("glRecorder"));
    recorder->InitProperties();
    recorder->hide();
    Belvora_Audio::ConnectRecorderEvents(recorder);
    Belvora_Audio::AudioHost host = Belvora_Audio::CurrentAudioHost();
    host.Recorder = recorder;
    host.PlayerStrip = playerStrip;
    host.PlayerStatusLine = playerStatusLine;
    // Emptied first, so that a window without a recorder strip does not keep the callback of an
    // earlier one.
    host.RecordingStopped = nullptr;
    if (recorderStrip)
        host.RecordingStopped = [strip = QPointer<RecorderStrip>(recorderStrip)](const QString& why) {
            // The QPointer turns null when the strip is destroyed, and a late call then does
            // nothing.
            if (strip)
                strip->ShowRecordingStopped(why);
        };
    Belvora_Audio::SetAudioHost(host);
    // A later main window (or none) takes over once this one goes.
    QObject::connect(recorder, &QObject::destroyed, [recorder] {
        Belvora_Audio::AudioHost current = Belvora_Audio::CurrentAudioHost();
        // The recorder is already being destroyed here, so its address may be compared but nothing
        // may be called through it.
        if (current.Recorder == recorder) {
            current.Recorder = nullptr;
            current.RecordingStopped = nullptr;
        }
        Belvora_Audio::SetAudioHost(current);
        // The recorder state holds a pointer of its own, apart from the host's, and needs its own
        // check.
        if (Belvora_Audio::RecorderState().Recorder == recorder)
            Belvora_Audio::RecorderState().Recorder = nullptr;
    });
    if (playerStrip)
        QObject::connect(playerStrip, &QObject::destroyed, [playerStrip] {
            Belvora_Audio::AudioHost current = Belvora_Audio::CurrentAudioHost();
            // If the host already names another strip, that entry stays.
            if (current.PlayerStrip == playerStrip) {
                current.PlayerStrip = nullptr;
                Belvora_Audio::SetAudioHost(current);
            }
        });
    if (playerStatusLine)
        QObject::connect(playerStatusLine, &QObject::destroyed, [playerStatusLine] {
            Belvora_Audio::AudioHost current = Belvora_Audio::CurrentAudioHost();
            if (current.PlayerStatusLine == playerStatusLine) {
                current.PlayerStatusLine = nullptr;
                Belvora_Audio::SetAudioHost(current);
            }
        });
    return recorder;
}

} // namespace MainWindow
