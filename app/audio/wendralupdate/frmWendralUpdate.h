#pragma once
// The Wendral update window: the user chooses the direction (the carts into the database, or the
// database into the carts), songs and/or links, the kinds of information and whether the source
// overwrites everything or only fills in the blanks; OK runs the update (WendralUpdate.h) under
// the shared progress window, whose Cancel stops it between rows, and the window stays open with
// its choices. The main window opens it modeless and stays disabled until it goes.

#include "app/audio/wendralupdate/WendralUpdate.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class clsSVDatabase;

class frmWendralUpdate : public QDialog {
    Q_OBJECT

public:
    // Works on `database`, or on the program's open database when none is given.
    explicit frmWendralUpdate(QWidget* parent = nullptr, clsSVDatabase* database = nullptr);
    ~frmWendralUpdate() override;

    QGroupBox* fraDirection = nullptr;
    QRadioButton* optUpdateSonavelFromWendral = nullptr;
    QRadioButton* optUpdateWendralFromSonavel = nullptr;
    QGroupBox* frmSVInfoToUse = nullptr;
    QCheckBox* chkSongs = nullptr;
    QCheckBox* chkLinks = nullptr;
    QGroupBox* fraWhatInfo = nullptr;
    QCheckBox* chkTiming = nullptr;
    QCheckBox* chkCopyrightInformation = nullptr;
    QCheckBox* chkNotes = nullptr;
    QCheckBox* chkEndingType = nullptr;
    QCheckBox* chkItemCategory = nullptr;
    QCheckBox* chkDescriptions = nullptr;
    QGroupBox* fraOptions = nullptr;
    QRadioButton* optOverwriteAllInformation = nullptr;
    QRadioButton* optOnlyFillInTheBlanks = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The choices as the boxes stand (ticks count whether a box is enabled or not).
    WendralUpdate::Choices CurrentChoices() const;

    void cmdOK_Click();
    void cmdCancel_Click();
    void UpdateSonavelFromWendral();
    void UpdateWendralFromSonavel();

    // What the last update's passes counted (tests).
    const WendralUpdate::PassCounts& LastLinks() const { return m_lastLinks; }
    const WendralUpdate::PassCounts& LastSongs() const { return m_lastSongs; }

private:
    void itemsChanged();
    void directionChanged();
    clsSVDatabase* database() const;
    // Both passes of a direction under the progress window; false when no database is open.
    bool runPasses(WendralUpdate::Direction direction);

    clsSVDatabase* m_database = nullptr;
    std::unique_ptr<WendralUpdate::NotesConverter> m_notes;
    WendralUpdate::PassCounts m_lastLinks;
    WendralUpdate::PassCounts m_lastSongs;
};
