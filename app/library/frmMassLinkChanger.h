#pragma once
// "Mass Link Changer": the mass changer window over a link results list (MassChangerWindow). The
// link's own rows: the title, the other information, the sweeper tick and the song categories (or
// types) the link may only be scheduled before.

#include "app/library/MassChangerWindow.h"

#include <QString>

#include <utility>
#include <vector>

class frmMassLinkChanger : public MassChangerWindow {
public:
    // ---- The link's controls ----
    QWidget* picLinkDetails = nullptr;
    QCheckBox* chkLinkTitle = nullptr;
    QLineEdit* txtLinkTitle = nullptr;
    QCheckBox* chkOther = nullptr;
    QPlainTextEdit* txtOtherInformation = nullptr;
    QCheckBox* chkChangeSweeper = nullptr;
    QCheckBox* chkSweeper = nullptr;
    QCheckBox* chkType = nullptr;
    QCheckBox* chkSongFollow = nullptr;
    QGroupBox* fraSongFollow = nullptr;
    QListWidget* listSongFollow = nullptr;

    // The links' window, loaded on the open database (the program's when none is given).
    explicit frmMassLinkChanger(clsSVDatabase* database = nullptr, QWidget* parent = nullptr);
    // The results window's mass change of links.
    static void Open(const std::vector<std::pair<QString, bool>>& rows) { OpenOver<frmMassLinkChanger>(rows); }

protected:
    void BuildTitleRows(QWidget* page, QGridLayout* grid, int& row) override;
    int BuildMoreTop(QWidget* page, QGridLayout* grid) override;
    std::vector<std::pair<QCheckBox*, std::vector<QWidget*>>> KindRows() const override;
    std::vector<MassChangeCart::TextField> CartFields() const override;
    void ConnectKind() override;
    void LoadLists() override;
    void ClearKindFields() override;
    void KindFields(MassChangeFields& fields) const override;
};
