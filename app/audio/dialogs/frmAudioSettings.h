#pragma once
// The cart line mapping dialog of the maker's playout adapters: six rows of a label and a list
// (n/a, Cart Line 1 to 3) that say which description line holds which song or link field. The
// caller sets Settings, shows the dialog modally and reads Settings back: the six pairs the user
// confirmed with OK, or empty text after Cancel or the close box.

#include <QDialog>
#include <QString>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class frmAudioSettings : public QDialog {
    Q_OBJECT

public:
    explicit frmAudioSettings(QWidget* parent = nullptr);

    // The mapping text handed in and handed back; the default mapping when the dialog is made.
    QString Settings;

    QGroupBox* fraImportCaptions = nullptr;
    QLabel* lblSongTitles = nullptr;
    std::array<QLabel*, 4> lblArtistName{}; // 1 to 3
    QLabel* lblLinkTitle = nullptr;
    QLabel* lblLinkOtherInfo = nullptr;
    QComboBox* comboSongTitles = nullptr;
    std::array<QComboBox*, 4> comboArtistName{}; // 1 to 3
    QComboBox* comboLinkTitles = nullptr;
    QComboBox* comboLinkOtherInfo = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Fills the lists and selects what Settings says.
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

    // Shows the dialog modally in the middle of the screen on `settings` and gives back the text
    // the user confirmed, or empty text (the cart line mapping hook of the adapters).
    static QString EditMapping(const QString& settings);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // The lists in the order of the rows.
    std::array<QComboBox*, 6> lists() const;
    bool m_closingByButton = false;
};
