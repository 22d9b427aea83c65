#pragma once
// A main window host for the tests of the commands that ask the main window for things.

#include "app/common/iMainWindowHost.h"
#include "app/database/clsSVDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace testsupport {

// The main window as the database commands see it: records what they ask of it. Opening a
// database opens it in the program's database object.
class RecordingHost : public iMainWindowHost {
public:
    bool allowClose = true;
    int closeCalls = 0;
    int hideCalls = 0;
    QStringList chosen;
    QStringList progressTexts;
    QList<int32_t> progressValues;
    QList<bool> stripShown;
    bool stopRequested = false;
    // Called on each progress value (a test presses Stop from here).
    std::function<void(int32_t)> onProgress;
    QList<int32_t> settingsTabs;
    QString reopenDatabase;

    QWidget* MainWindowWidget() override { return nullptr; }
    bool CloseDBWindows() override
    {
        ++closeCalls;
        return allowClose;
    }
    void HideDatabaseControls() override { ++hideCalls; }
    void ChooseSVDatabase(QString& name) override
    {
        chosen.append(name);
        if (!ProgramDatabase())
            SetProgramDatabase(std::make_unique<clsSVDatabase>());
        ProgramDatabase()->OpenSVDatabase(name, false);
    }
    void ShowProgressStrip(bool visible) override { stripShown.append(visible); }
    void SetProgressValue(int32_t value) override
    {
        progressValues.append(value);
        if (onProgress)
            onProgress(value);
    }
    void SetProgressText(const QString& text) override { progressTexts.append(text); }
    void EnableProgressStop(bool) override {}
    bool ProgressStopRequested() const override { return stopRequested; }
    void SetProgressStopRequested(bool requested) override { stopRequested = requested; }
    void ShowDatabaseSettings(int32_t tab) override { settingsTabs.append(tab); }
    void SetReopenDatabase(const QString& file) override { reopenDatabase = file; }
};

} // namespace testsupport
