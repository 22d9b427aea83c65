/*
 * Holds widget pointers and no behaviour, so that shared code can reach a control by one name
 * whichever card it serves. Each pointer is null until a card's setup assigns it, and shared code
 * may follow it only after that. Nothing here creates or deletes a widget, and a copy of the
 * struct points at the same widgets as the original.
 */
#pragma once
// The controls the song card and the link card both have, named alike as the windows' designers
// named them. Each card derives from it through CardBase and sets them up in its own layout; the
// shared pieces of CardWindow take them from either card.

#include <array>

// Pointers need no more than these declarations. A source file that calls a member of one of these
// classes has to include that class's own header.
class CardComboBox;
class CardDatePicker;
class CardHourGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace CardWindow {

struct CardControls {
    QTabWidget* tbsTab = nullptr;
    QLabel* lblCategory = nullptr;
    // A plain QComboBox, without the DropDown callback of CardComboBox, so its entries must be
    // there before the user opens it.
    QComboBox* comboCategory = nullptr;
    QLabel* lblCollection = nullptr;
    QComboBox* comboCollection = nullptr;
    QToolButton* cmdAddCollection = nullptr;
    QLabel* lblType = nullptr;
    QComboBox* ComboType = nullptr;
    QLabel* lblGender = nullptr;
    QComboBox* comboGender = nullptr;
    QLabel* lblMedia = nullptr;
    QComboBox* comboMedia = nullptr;
    QLabel* lblItemNumber = nullptr;
    // The number boxes are line edits and hold text. Whoever reads one has to convert it and allow
    // for an empty box.
    QLineEdit* txtItemNumber = nullptr;
    QLabel* lblTrackNumber = nullptr;
    QLineEdit* txtTrackNumber = nullptr;
    QLabel* lblBPM = nullptr;
    QLineEdit* txtBPM = nullptr;
    QPushButton* cmdSetBPM = nullptr;
    QLabel* lblThrow = nullptr;
    QLineEdit* txtThrow = nullptr;
    CardDatePicker* dtStartDate = nullptr;
    CardDatePicker* dtEndDate = nullptr;
    QLabel* lblHDRef = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLineEdit* txtHDRef = nullptr;
    QPushButton* cmdPlayCart = nullptr;
    QPushButton* cmdEditCart = nullptr;
    QPushButton* cmdReReadCartInfo = nullptr;
    QLabel* lblLength = nullptr;
    // The four time boxes follow in the order that CardCartControls::Times expects: length, intro
    // start, intro end, extro.
    QLineEdit* mskLength = nullptr;
    QLabel* lblIntroStart = nullptr;
    QLineEdit* mskIntroStart = nullptr;
    QLabel* lblIntroEnd = nullptr;
    QLineEdit* mskIntroEnd = nullptr;
    QLabel* lblExtro = nullptr;
    QLineEdit* mskExtro = nullptr;
    QLabel* lblEndType = nullptr;
    QPushButton* cmdHearEnding = nullptr;
    QComboBox* comboEndType = nullptr;
    QLabel* lblStartParam = nullptr;
    QPushButton* cmdStartCharacteristic = nullptr;
    QLabel* lblEndParam = nullptr;
    QPushButton* cmdEndCharacteristic = nullptr;
    QGroupBox* fraCharacteristics = nullptr;
    // One label for each of the five characteristics, against two lists each in the array below:
    // characteristic 3 has its start list at index 2 and its end list at index 7.
    std::array<QLabel*, 5> lblCharacteristic{};
    // Index n - 1 the start list of characteristic n, index n + 4 its end list.
    std::array<QComboBox*, 10> comboCharacteristic{};
    QLabel* lblHourRestrictions = nullptr;
    // The cell colours are themselves the stored hours, so the grid is read and written a day at a
    // time, with days counted from 1.
    CardHourGrid* gridWeek = nullptr;
    QPushButton* cmdLoadHourRestrictions = nullptr;
    QPushButton* cmdSaveHourRestrictions = nullptr;
    QLabel* lblOtherLocations = nullptr;
    QPlainTextEdit* txtOtherLocations = nullptr;
    QPushButton* cmdMoreLocations = nullptr;
    QLabel* lblMusicTitle = nullptr;
    // The CardComboBox members call DropDown just before their list opens, which lets a card put
    // off reading the database until a list is wanted.
    CardComboBox* comboMusicTitle = nullptr;
    QPushButton* cmdCopyTitleToMusicTitle = nullptr;
    QLabel* lblPerformer = nullptr;
    CardComboBox* comboPerformer = nullptr;
    QLabel* lblComposer = nullptr;
    CardComboBox* comboComposer = nullptr;
    QLabel* lblPublisher = nullptr;
    CardComboBox* comboPublisher = nullptr;
    QLabel* lblRecordLabel = nullptr;
    CardComboBox* comboRecordLabel = nullptr;
    QLabel* lblRecordNumber = nullptr;
    CardComboBox* comboRecordNumber = nullptr;
    QLabel* lblPromoter = nullptr;
    CardComboBox* comboPromoter = nullptr;
    QLabel* lblCopyrightNotice = nullptr;
    QLabel* lblWebNotes = nullptr;
    QPlainTextEdit* txtWebNotes = nullptr;
    QPushButton* cmdViewHistory = nullptr;
    QLabel* lblOriginallyAdded = nullptr;
    QLabel* lblLastEdited = nullptr;
    QPushButton* cmdPreviousItem = nullptr;
    QPushButton* cmdNextItem = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace CardWindow
