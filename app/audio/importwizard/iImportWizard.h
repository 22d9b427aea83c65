#pragma once
// The import audio wizard as its opener (the audio browser's "new" command) sees it: made through
// MakeWindow("frmWizard"), given a handler, and shown without being modal.

#include <memory>

class clsHandler;

class iImportWizard {
public:
    virtual ~iImportWizard() = default;
    // The handler that the import asks before it starts (PreImportAudio) and tells about every
    // imported file (AudioImported). The wizard keeps it until it closes; a new one replaces the
    // one it had; nullptr leaves it without one (the import then asks and tells nobody).
    virtual void SetImportHandler(std::unique_ptr<clsHandler> handler) = 0;
};
