#pragma once
// The information browser: a tree of the database's artist names and song titles under a filter
// strip (all items, those in use, the unused ones); for the selected artist its number, name,
// separation override, songs, artist groups and its dated notes and pictures (kept in the artist
// information file and picture files of the content folder, ArtistInfoXml.h); for a selected
// title its songs. It renames and deletes artists and titles, removes every unused one, edits
// group memberships, and imports notes and pictures from the carts of the artist's songs when
// the playout system keeps such content.
//
// Node keys: "topnode", "ArtistNames", "SongTitles", "a" + artist number, "s" + title number.
// The tree's item nodes are made when their branch is first opened or a node of it is asked for.

#include "app/admin/infobrowser/ArtistInfoXml.h"
#include "app/admin/infobrowser/InfoBrowserData.h"
#include "app/common/WindowInterfaces.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <initializer_list>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace rtf {
class RichTextBox;
}

namespace Sonavel_FN {
// The picture file of the open database's artist (ArtistInfoXml::PictureFile of its content folder).
QString GetArtistPictureFile(int32_t artistNumber, int16_t index);
} // namespace Sonavel_FN

class frmSVInformationBrowser : public QWidget, public iInformationBrowser {
    Q_OBJECT
public:
    explicit frmSVInformationBrowser(QWidget* parent = nullptr);
    ~frmSVInformationBrowser() override;

    // A new window, loaded, deleting itself when closed (the window maker).
    static frmSVInformationBrowser* MakeNew();

    // iInformationBrowser: select a node as the menus, the song card and the artist-group window
    // ask, then show it.
    void ShowBranch(const QString& key) override;
    void ShowBranchNode(const QString& branch, const QString& key) override;

    // ---- The tree --------------------------------------------------------------------------
    // Rebuilds the tree with the filter and selects the node selected before (the top node when
    // it is gone; nothing when none was selected).
    void RefreshTree(int16_t& mode);
    // The node of a key (making its branch's nodes when needed); null when there is none.
    QTreeWidgetItem* NodeOfKey(const QString& key);
    bool SelectNode(const QString& key);
    QString SelectedKey() const;
    // Shows the selected node's details (the node click).
    void treeInformation_NodeClick();
    void toolButtons_ButtonClick(const QString& key);
    void tbsOptions_Click();
    void cmdRemoveUnused_Click();

    // ---- The artist pane --------------------------------------------------------------------
    void DisplayArtist();
    void ClearNoteDetails();
    void ClearPictureDetails();
    // Writes the artist's information file from the lists; false (reported) when it could not.
    bool SaveArtistInformation();
    bool SaveArtist();
    bool SaveSongTitle();
    bool DeleteArtist(bool askFirst);
    bool DeleteSongTitle(bool askFirst);
    // Adds the picture file as the artist's next picture; false when nothing was added.
    bool AddArtistPicture(const QString& path);

    void chkArtistSeparationOverride_Click();
    void lvwArtistGroupMembership_ItemClick();
    void cmdAddArtistGroupMembership_Click();
    void cmdRemoveArtistFromArtistGroup_Click();
    void lvwArtistNotes_ItemClick();
    void cmdAddArtistNote_Click();
    void cmdDeleteArtistNote_Click();
    void lvwArtistPictures_ItemClick();
    void cmdAddArtistPicture_Click();
    void cmdDeleteArtistPicture_Click();
    void cmdArtistNotesImport_Click();
    void cmdArtistPictureImport_Click();

    // The working copy of the artist's notes and pictures, as the lists hold them.
    ArtistInfoXml::Content ArtistInformation() const;

    QSize sizeHint() const override;

    QToolBar* toolButtons;
    QAction* actRefresh;
    QAction* actSave;
    QAction* actDelete;
    QTabBar* tbsOptions;
    QTreeWidget* treeInformation;
    QPushButton* cmdRemoveUnused;
    QStackedWidget* panes;

    QWidget* picArtistInfo;
    QLineEdit* txtArtistNo;
    QLineEdit* txtArtistName;
    QCheckBox* chkArtistSeparationOverride;
    QLineEdit* txtArtistSeparationOverride;
    QLabel* lblArtistSeparationOverrideHours;
    QTreeWidget* lvwSongsByArtistName;
    QTreeWidget* lvwArtistGroupMembership;
    QPushButton* cmdAddArtistGroupMembership;
    QPushButton* cmdRemoveArtistFromArtistGroup;
    QTabWidget* tbsArtistInfo;

    QTreeWidget* lvwArtistNotes;
    rtf::RichTextBox* rtfArtistNotes;
    QComboBox* comboArtistNoteType;
    QCheckBox* chkArtistNoteStart;
    QDateEdit* dtArtistNoteStart;
    QCheckBox* chkArtistNoteEnd;
    QDateEdit* dtArtistNoteEnd;
    QLabel* lblArtistNoteValidFrom;
    QLabel* lblArtistNoteValidUntil;
    QLabel* lblArtistNoteType;
    QPushButton* cmdAddArtistNote;
    QPushButton* cmdDeleteArtistNote;
    QPushButton* cmdArtistNotesImport;

    QTreeWidget* lvwArtistPictures;
    QFrame* pnlArtistPicture;
    QLabel* imgArtistPicture;
    QLineEdit* txtArtistPictureTitle;
    QCheckBox* chkArtistPicStart;
    QDateEdit* dtArtistPicStart;
    QCheckBox* chkArtistPicEnd;
    QDateEdit* dtArtistPicEnd;
    QLabel* lblArtistPicValidFrom;
    QLabel* lblArtistPicValidUntil;
    QLabel* lblArtistPictureTitle;
    QPushButton* cmdAddArtistPicture;
    QPushButton* cmdDeleteArtistPicture;
    QPushButton* cmdArtistPictureImport;

    QWidget* picSongTitleInfo;
    QLineEdit* txtSongTitleNo;
    QLineEdit* txtSongTitle;
    QTreeWidget* lvwSongsWithSongTitle;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    QWidget* buildArtistPane();
    QWidget* buildNotesTab();
    QWidget* buildPicturesTab();
    QWidget* buildTitlePane();
    // The checks before an import from the artist's carts (a database, songs, the user's yes, no
    // schedule run); true to go on.
    bool askToImportFromCarts(const QString& question);
    // The numbers of the songs listed for the artist.
    QVector<int32_t> artistSongNumbers() const;
    void Form_Activate();
    void layoutFrame();
    void fillBranch(const QString& branch);
    void removeNode(const QString& key);
    void renameShownNode(QVector<InfoBrowserData::TreeEntry>& entries, int32_t n, const QString& text);
    void showNodeAfterChange();
    void setSaveEnabled(bool on);
    bool artistLoading() const;
    bool titleLoading() const;
    void setLoading(QWidget* pane, bool on);
    // Turns the widgets on or off, then runs the change with the artist pane marked as loading
    // (so that its edits are no user's), and puts the mark back as it was.
    void whileLoadingArtist(std::initializer_list<QWidget*> widgets, bool enabled, const std::function<void()>& change);
    int32_t selectedNumber() const;
    void fillNoteRow(QTreeWidgetItem* row, const ArtistInfoXml::NoteEntry& note);
    void fillPictureRow(QTreeWidgetItem* row, const ArtistInfoXml::PictureEntry& picture);
    void resetNoteEditors(bool keepList);
    void resetPictureEditors(bool keepList);
    void noteEdited();
    void pictureEdited();
    void setDatePicker(QCheckBox* check, QDateEdit* picker, const QString& stored);
    QString datePickerValue(const QCheckBox* check, const QDateEdit* picker) const;
    void showPicture(int16_t position);
    void openSongOf(QTreeWidget* list);
    void focusTree();

    InfoBrowserData::TreeData m_tree;
    QHash<QString, QTreeWidgetItem*> m_nodes;
    bool m_artistsFilled = false;
    bool m_titlesFilled = false;
    QString m_shownKey; // the node whose details are on show
    bool m_placed = false;
};
