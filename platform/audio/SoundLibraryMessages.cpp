/*
 * Sends the lines that ALSA and JACK would print themselves into the program's trace.
 * RouteSoundLibraryMessages looks both libraries up at run time and gives each its callback. From
 * then on AlsaMessage and JackMessage turn a C message into a QString and pass it to Trace, which
 * moves it to the application object's thread when needed.
 */
#include "platform/audio/SoundLibraryMessages.h"

#include "platform/audio/MultimediaAPI.h"
#include "platform/late/LateLibrary.h"

#include <QCoreApplication>
#include <QThread>

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace audio {

namespace {

constexpr int kTraceLevel = 5;

// decltype takes only the function's type from the header and does not use the symbol itself, so
// these tables add no link-time need for the library.
struct AlsaApi {
    decltype(&::snd_lib_error_set_handler) snd_lib_error_set_handler = nullptr;
    decltype(&::snd_strerror) snd_strerror = nullptr;
};

struct JackApi {
    decltype(&::jack_set_error_function) jack_set_error_function = nullptr;
    decltype(&::jack_set_info_function) jack_set_info_function = nullptr;
};

const AlsaApi* Alsa()
{
    return late::Bound<AlsaApi>("libasound.so.2", "The ALSA library", nullptr, [](AlsaApi& api) {
        return late::Entries{{"snd_lib_error_set_handler", api.snd_lib_error_set_handler},
                             {"snd_strerror", api.snd_strerror}};
    });
}

const JackApi* Jack()
{
    return late::Bound<JackApi>("libjack.so.0", "The JACK library", nullptr, [](JackApi& api) {
        return late::Entries{{"jack_set_error_function", api.jack_set_error_function},
                             {"jack_set_info_function", api.jack_set_info_function}};
    });
}

// The libraries call from whichever thread meets the problem (PortAudio's own among them); the
// trace is written on the thread of the application object.
void Trace(const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no thread to hand over to, so the line is written at
    // once on the calling thread. The queued call holds its own copy of the text because it runs
    // after the caller has returned.
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [text] { MultimediaAPI::TraceProgramLine(kTraceLevel, text); }, Qt::QueuedConnection);
        return;
    }
    MultimediaAPI::TraceProgramLine(kTraceLevel, text);
}

// ALSA's own line: "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM x", and ": " with the
// error's text when it gives an error code.
void AlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...)
{
    // Room for 1023 characters and the closing NUL; vsnprintf cuts a longer message.
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format ? format : "", arguments);
    va_end(arguments);
    QString text = QStringLiteral("ALSA lib %1:%2:(%3) %4")
                       .arg(QString::fromLocal8Bit(file ? file : ""))
                       .arg(line)
                       .arg(QString::fromLocal8Bit(function ? function : ""), QString::fromLocal8Bit(message));
    // Alsa() is used unchecked because this handler is installed only after Alsa() has given a
    // non-null table.
    if (error != 0)
        text += QStringLiteral(": ") + QString::fromLocal8Bit(Alsa()->snd_strerror(error));
    Trace(text);
}

void JackMessage(const char* message)
{
    Trace(QStringLiteral("JACK: ") + QString::fromLocal8Bit(message ? message : ""));
}

} // namespace

void RouteSoundLibraryMessages()
{
    // A thread that arrives during the first call waits until that call has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        if (const AlsaApi* alsa = Alsa())
            alsa->snd_lib_error_set_handler(AlsaMessage);
        if (const JackApi* jack = Jack()) {
            jack->jack_set_error_function(JackMessage);
            jack->jack_set_info_function(JackMessage);
        }
    });
}

} // namespace audio
