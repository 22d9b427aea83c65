#pragma once
// "Mass Song Changer": the mass changer window over a song results list (MassChangerWindow). The
// song's own rows: the title and the three artists, whose lists fill on their first drop-down and
// which the music title and performer follow (MassChangeAids), the other artists, the year and
// BPM, the styles to add and remove and the separation override.

#include "app/library/MassChangerWindow.h"

#include <QString>

#include <array>
#include <utility>
#include <vector>

class MassChangeNameBox;
class QStringListModel;

class frmMassSongChanger : public MassChangerWindow {
public:
    // The songs' window, loaded on the open database (the program's when none is given).
    explicit frmMassSongChanger(clsSVDatabase* database = nullptr, QWidget* parent = nullptr);
    // The results window's mass change of songs.
    static void Open(const std::vector<std::pair<QString, bool>>& rows) { OpenOver<frmMassSongChanger>(rows); }

    // ---- The song's controls ----
    QWidget* picSongDetails = nullptr;
    QCheckBox* chkSongTitle = nullptr;
    MassChangeNameBox* comboSongTitle = nullptr;
    std::array<QCheckBox*, 3> chkArtist{};
    std::array<MassChangeNameBox*, 3> comboArtist{};
    QCheckBox* chkOtherArtists = nullptr;
    QPlainTextEdit* txtOtherArtists = nullptr;
    QPushButton* cmdMoreArtists = nullptr;
    QCheckBox* chkYear = nullptr;
    QLineEdit* txtYear = nullptr;
    QCheckBox* chkBPM = nullptr;
    QLineEdit* txtBPM = nullptr;
    QCheckBox* chkSongType = nullptr;

protected:
    void BuildTitleRows(QWidget* page, QGridLayout* grid, int& row) override;
    void BuildRowsAfterLocations(QWidget* page, QGridLayout* grid, int& row) override;
    // The lists, with the styles to add and remove.
    void LoadLists() override;
    std::vector<std::pair<QCheckBox*, std::vector<QWidget*>>> KindRows() const override;
    std::vector<MassChangeCart::TextField> CartFields() const override;
    void ConnectKind() override;
    void ClearKindFields() override;
    void KindFields(MassChangeFields& fields) const override;

private:
    void TitleChanged();
    void ArtistChanged(int n);
    void FillTitles();
    void FillArtists();

    // The title and artist lists (the three artist boxes share one) and the texts the performer
    // and music title follow.
    QStringListModel* m_titles = nullptr;
    QStringListModel* m_artists = nullptr;
    std::array<QString, 3> m_previousArtists;
    QString m_previousMusicTitle;
};
