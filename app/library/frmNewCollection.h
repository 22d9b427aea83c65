#pragma once
// The New Collection dialog: makes one song collection or one link collection from a name, a
// category of its kind and the "Search entire Collection when scheduling" tick. OK checks the
// name (trimmed, not empty, not used by another collection of the kind, letter case not
// counting) and the category, then stores the row and its entry in the category's deck (at a
// random place) in one transaction, asks every open Collections window to reload that kind's
// collections and the deck windows of the kind to redraw, and closes. A failure of the store is
// reported once; nothing of it stays and CollectionNumber stays 0. OK is refused while a
// scheduling run is active.
//
// Callers make it (MakeWindow("frmNewCollection"), or directly), set the kind, may choose a
// category, run it modally and read the number: 0 when nothing was made (Cancel, Esc, the close
// box). In an unattended run the dialog is not shown and answers as Cancel does.

#include "app/common/WindowInterfaces.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsSVDatabase;

class frmNewCollection : public QDialog, public iNewCollectionDialog {
    Q_OBJECT

public:
    // The longest name a collection takes.
    static constexpr int kMaxNameLength = 200;

    // The dialog works on `database`, or on the program's open database when none is given.
    explicit frmNewCollection(QWidget* parent = nullptr, clsSVDatabase* database = nullptr);

    // iNewCollectionDialog
    void SetIsLink(bool link) override;
    bool IsLink() const override { return m_isLink; }
    void ChooseCategory(int32_t category) override;
    int32_t RunModal() override;

    int exec() override;

    // The number of the collection OK made; 0 until then.
    int32_t CollectionNumber = 0;

    QLabel* lblCollectionName = nullptr;
    QLineEdit* txtCollectionName = nullptr;
    QLabel* lblCategoryDesc = nullptr;
    QComboBox* comboCategory = nullptr;
    QCheckBox* chkSearchEntireCollection = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when a collection of the dialog's kind already has the name (letter case not counting).
    bool nameTaken(clsSVDatabase& database, const QString& name) const;
    // Stores the row and its deck entry in one transaction; the new number, or 0 after a failure
    // (reported, nothing kept).
    int32_t storeCollection(clsSVDatabase& database, const QString& name, int32_t category, bool searchEntire);

    clsSVDatabase* m_database = nullptr;
    bool m_isLink = false;
};
