#pragma once
// The profile chooser "Choose Profile:": one skinned option panel per configuration profile, in a
// grid five panels wide, each showing the profile's description and an icon for where its data
// lies. Exactly one panel is pressed at a time; GetProfileName returns the name of the pressed
// panel's profile on OK (Enter, a double click), or an empty text on Cancel (Esc, the close box).
// With only one profile it returns that profile at once without showing itself.
//
// The window is loaded for one call of GetProfileName and destroyed by its caller afterwards. In
// an unattended run a chooser that would have to be shown ends the run (it needs a person).

#include <QDialog>
#include <QIcon>
#include <QMap>
#include <QString>
#include <QVector>

#include <cstdint>

class QPushButton;
class QWidget;
class uPanel3;

class frmProfiles : public QDialog {
    Q_OBJECT
public:
    // Loads the window: its back colour from the first panel's renderer, DataLocationRegKey the
    // profiles key.
    explicit frmProfiles(QWidget* owner = nullptr);
    ~frmProfiles() override;

    // The chosen profile, or an empty text when the user cancelled. DefaultProfile is preselected
    // when it names a profile exactly (letter case counts); otherwise the first profile is.
    QString GetProfileName(const QString& DefaultProfile);

    // Where the profiles' data lies (a registry key of the machine part, or a folder).
    QString DataLocationRegKey;

    // Dialog state.
    QString SelectedProfile;
    int16_t SelectedIndex = 0;
    int16_t ProfileCount = 0;

    QWidget* picProfiles = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    // The image list: an icon under "localdrive", "networkdrive", "server", "network", "local".
    QMap<QString, QIcon> imgListIcons;

    // The panel array, 1-based: pnlProfile(1) is the designed element; nullptr for an index that
    // is not loaded.
    uPanel3* pnlProfile(int index) const;
    int pnlProfileCount() const { return static_cast<int>(m_panels.size()) - 1; }

    // Builds (or rebuilds) the panels from the registry and sizes the window.
    void BuildProfilePanels();

    void cmdOk_Click();
    void cmdCancel_Click();

    // The window's inner size, in twips, as the layout set it.
    int32_t InnerWidthTwips() const { return m_innerWidth; }
    int32_t InnerHeightTwips() const { return m_innerHeight; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    uPanel3* loadPanel(int index);
    void pnlProfile_Click(int index);
    void pnlProfile_DblClick(int index);
    bool Form_KeyDown(int key);
    void selectPanel(int index);
    void applyHeight();
    void watchKeys(QWidget* widget);

    QVector<uPanel3*> m_panels; // [0] unused
    int32_t m_innerWidth = 0;
    int32_t m_innerHeight = 0;
    bool m_hasLayout = false;
};
