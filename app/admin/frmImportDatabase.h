#pragma once
// The import from another scheduler: the user picks the kind of source file (a text report in
// the card layout, a workbook, or a one-line list), the file, songs or links and four options,
// and maps each of the other scheduler's category codes to one of the 32 categories or to
// "<Do not import>". The scan fills the code column from the file itself (CategoryCodeScan). OK
// asks first, then hands the file, the mapping string and the options string to the open
// database's import, which writes and reports everything; the window closes after it.

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class frmImportDatabase : public QDialog {
    Q_OBJECT

public:
    // The type codes of the import types, in the list's order.
    enum ImportType { TextCards = 0, Spreadsheet = 1, LineList = 2 };

    explicit frmImportDatabase(QWidget* owner = nullptr);

    QGroupBox* fraOptions = nullptr;
    QLabel* lblImportType = nullptr;
    QComboBox* comboImportType = nullptr;
    QLabel* lblFileName = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdSelectSongsFile = nullptr;
    QRadioButton* optImportSongs = nullptr;
    QRadioButton* optImportLinks = nullptr;
    QCheckBox* chkImportSoundCodes = nullptr;
    QCheckBox* chkImportThemes = nullptr;
    QCheckBox* chkImportCategoryNames = nullptr;
    QCheckBox* chkCreateGenders = nullptr;
    QGroupBox* fraCategoryMappings = nullptr;
    QTableWidget* grdCategoryMappings = nullptr;
    QComboBox* comboCategories = nullptr;
    QPushButton* cmdScanForCatCodes = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    ImportType SelectedType() const;
    // The code of mapping row 1 to 62 (without a name a scan added) and its category number.
    QString RowCode(int row) const;
    int RowCategory(int row) const;
    // The two strings the import takes.
    QString CategoryMappingString() const;
    QString ImportOptionsString() const;

    // The handlers, callable as the controls call them.
    void comboImportType_Click();
    void optImportSongsLinks_Click();
    void cmdSelectSongsFile_Click();
    void cmdScanForCatCodes_Click();
    void cmdOK_Click();
    // Opens the cell editor over the grid's current cell (a mouse-up over the grid).
    void grdCategoryMappings_MouseUp();
    // The user chose entry `index` in the cell editor: every selected row takes it.
    void comboCategories_Choose(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRow(int row, const QString& code, const QString& shown, bool bold);
    void applyStyleRule();
    void hideEditor();
    void setBusy(bool busy);

    bool m_editorGuard = false;
    bool m_running = false;
};
