#pragma once
// The mass import dialog: whether carts of an import go into this station's database, as songs
// of a category (or each cart's own) or links of a category, and whether each card is reviewed.

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// What the dialog answered.
struct MassImportChoice {
    bool Cancelled = true;
    bool DontImport = false;
    bool ReviewAfterImport = false;
    int32_t ImportIntoSongCategory = 0; // 0 none, -1 the cart's own, 1..32
    int32_t ImportIntoLinkCategory = 0; // 0 none, 1..32
};

class frmMassImportCarts : public QDialog {
public:
    explicit frmMassImportCarts(QWidget* owner = nullptr);

    // Shows the dialog modally and answers what it was closed with.
    static MassImportChoice Ask(QWidget* owner);
    const MassImportChoice& Choice() const { return m_choice; }

    QGroupBox* fraOptions = nullptr;
    QRadioButton* optDontImport = nullptr;
    QRadioButton* optImportSongs = nullptr;
    QRadioButton* optImportLinks = nullptr;
    QComboBox* comboSongCats = nullptr;
    QComboBox* comboLinkCats = nullptr;
    QCheckBox* chkReviewFirst = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void optDontImport_Click();
    void optImportSongs_Click();
    void optImportLinks_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void fillCategories();
    static void setListState(QComboBox* list, bool enabled, const QColor& background);

    MassImportChoice m_choice;
};
