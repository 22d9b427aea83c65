#pragma once
// The import run of the import audio wizard: checks its settings, asks the handler and the user,
// then takes the listed files one by one into numbered carts (transport files through the cart
// store's transport import, WAV files through its audio import, optionally converted first), and
// says how many were left, naming each file left with its reason: every WAV file is read whole
// through its decoder before a cart is taken for it, and one imported without conversion must be
// one the cart players open.
//
// No cart is emptied before its new audio is safe: the cart store's imports replace a used cart
// only once the new files are complete. Conversion goes into a private temporary file that is
// imported and then removed; the listed file is deleted (when asked) only after its audio is in
// the cart.

#include "app/audio/importwizard/ImportWizardLogic.h"
#include "platform/audio/WaveFormat.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace importwizard {

struct ImportRunOptions {
    bool NumbersFromFileName = false; // else in sequence from StartText
    QString StartText = QStringLiteral("1");
    bool Overwrite = false;
    bool DeleteOriginal = false;
    bool Convert = false;
    audio::WaveFormat Target; // its tag, channels and rate are converted to
    InterpretOptions Interpret;
};

// The handler's two calls; an empty one is a handler that is not there.
struct ImportHandlerCalls {
    std::function<bool()> PreImportAudio;
    std::function<bool(const QString& fileName, int32_t cartNumber)> AudioImported;
};

class ImportRun {
public:
    ImportRun(std::vector<ImportFileEntry>& entries, ImportRunOptions options, ImportHandlerCalls handler,
              QWidget* owner);

    // Called once the run has dealt with a file and taken it off the list (its key).
    std::function<void(const QString& key)> EntryDone;
    // Called as the run starts taking files (true) and once it has finished (false).
    std::function<void(bool running)> Running;

    // True when every file was imported (the list is empty); false when a check failed, the
    // handler or the user declined, or files are left.
    bool Run();

private:
    enum class Outcome { Done, Skipped, Stop };

    bool Checks() const;
    Outcome ImportOne(const ImportFileEntry& entry, int64_t& currentCart);
    // Empty when the WAV file can be imported as the options say, else why not.
    QString RefusedWav(const ImportFileEntry& entry) const;
    // True when imported, false when the run stops, nothing when the file is refused and the run
    // goes on; either way its reason is noted.
    std::optional<bool> ImportWav(const ImportFileEntry& entry, const QString& name, int32_t cart);
    // The closing message: how many files are left, each named with its reason.
    QString NotImportedText() const;

    std::vector<ImportFileEntry>& m_entries;
    ImportRunOptions m_options;
    ImportHandlerCalls m_handler;
    QWidget* m_runWindow = nullptr;
    // Why each file the run dealt with stayed in the list, by its key.
    QHash<QString, QString> m_reasons;
    // Why the files the run did not reach stayed.
    QString m_notReached;
};

} // namespace importwizard
