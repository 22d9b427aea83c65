#pragma once
// "Profile Management": switches between one configuration set for all the maker's applications
// and several profiles, lists the profiles (description, name, an icon for where the data lies),
// adds a profile, changes a profile's description and deletes a profile together with the
// same-named profile keys of the playout system and the audio wall.
//
// Adding, describing and deleting are written to the registry at once; only the switch between
// one and several profiles waits for OK. A registry write or deletion that fails (the user may not
// change the machine part) is shown in a message box; nothing is pretended.
//
// In an unattended run the dialog is not shown: it answers as Cancel does.

#include "platform/vbrt/AliveFlag.h"
#include <QDialog>
#include <QIcon>
#include <QMap>
#include <QString>

#include <memory>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmProfileManagement : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog: the columns, the switch from EnableMultipleProfiles.
    explicit frmProfileManagement(QWidget* owner = nullptr);
    ~frmProfileManagement() override;

    // Refills the list from the registry (creating the standard profile when there is none).
    void UpdateDisplay();

    // Only used to find the icons.
    QString DataLocationRegKey;

    QRadioButton* optSingleProfiles = nullptr;
    QRadioButton* optAllowMultipleProfiles = nullptr;
    QGroupBox* fraMultipleProfiles = nullptr;
    QTreeWidget* lvwProfiles = nullptr; // the report view: "Description", "Name"
    QToolButton* cmdAddProfile = nullptr;
    QToolButton* cmdRename = nullptr;
    QToolButton* cmdDeleteProfile = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    // The image list: icons under "local", "network", "localdrive", "networkdrive", "server".
    QMap<QString, QIcon> imgList;

    // The list item of a profile (its key), or nullptr.
    QTreeWidgetItem* ItemOfKey(const QString& key) const;
    // The selected item's key, or an empty text.
    QString SelectedKey() const;

    void cmdAddProfile_Click();
    void cmdRename_Click();
    void cmdDeleteProfile_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    // Shown modally; answers Cancel without showing in an unattended run.
    int exec() override;
    void reject() override;

    // The end of a description edit of the selected item: refuses an empty text (the old one
    // stays), otherwise writes it. Returns whether the new text stays in the list.
    bool AfterLabelEdit(const QString& NewString);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Switch();
    void lvwProfiles_MouseDown(const QPoint& controlPoint);
    void lvwProfiles_MouseMove(const QPoint& viewportPoint);
    void selectItem(QTreeWidgetItem* item);
    void startEdit(QTreeWidgetItem* item);

    std::shared_ptr<bool> m_alive = vbrt::MakeAliveFlag();
};
