#pragma once
// The column chooser: one check box per titled column of a grid, ticked for the columns shown, and
// a visible-columns text back. Character c (from 1) of the text stands for grid column c: "Y" is
// written for a shown column and a space for a hidden one; when reading, any character but a space
// means shown, and a column beyond the end of the text is hidden. Column 0 (the grid's fixed first
// column) has no character.
//     frmConfigureWindow chooser(this);
//     chooser.UpdateDisplay(*grdClock, visibleColumns);
//     chooser.exec();
//     if (!chooser.VisibleString.isEmpty()) { visibleColumns = chooser.VisibleString; ... }
// OK writes the boxes into VisibleString (extended with spaces as needed; characters of columns
// without a box are kept); Cancel, Escape and the close box leave it empty. In an unattended run
// the window is not shown and answers as Cancel does.
//
// Each check box carries in its "Tag" property the index of the column it stands for (decimal
// text) and in its text the column's title.

#include <QDialog>
#include <QList>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTableView;
class QTreeView;

class frmConfigureWindow : public QDialog {
    Q_OBJECT

public:
    explicit frmConfigureWindow(QWidget* owner = nullptr);

    QGroupBox* fraSelectColumns = nullptr;
    // The check boxes in order: chkColumn[0] is box 1 (designed with the text "Column"); more are
    // created as needed.
    QList<QCheckBox*> chkColumn;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    QString VisibleString;

    // Fills the boxes from a grid: grid column c is model column c, its title the model's
    // horizontal header text; column 0 is never listed, nor are columns without a title.
    void UpdateDisplay(const QTableView& grid, const QString& visibleColumns);
    // Fills the boxes from a list view: its column headers are numbered from 1 (header i is model
    // column i - 1); every header with a text is listed.
    void UpdateDisplay(const QTreeView& listView, const QString& visibleColumns);

    int exec() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdOK_Click();
    void addBox(int k, int column, const QString& title);
    void fitBoxes(int count);
};
