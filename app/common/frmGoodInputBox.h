#pragma once
// The input box window: asks for one value in a small fixed window. One of four inputs is shown:
// free text (Text1, optionally masked and limited in length), a text typed or picked from
// suggestions (comboCombo), one entry of a drop-down list (comboList) or any number of entries of
// a check-box list (listMulti). The functions of modGoodInputBox create, set up, show, read and
// destroy one window per question; this class is the window itself.
//
// OK (also Enter) sets CancelL to "0", puts the answer into Tag and hides the window; Cancel (also
// Escape and the close box) sets CancelL to "1", empties Tag and hides it.

#include "app/common/CaptionLabel.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmGoodInputBox : public QDialog {
    Q_OBJECT

public:
    // Loads the window: on top of the other windows, in text mode, marked as cancelled.
    explicit frmGoodInputBox(QWidget* owner = nullptr);

    QLabel* lblCaption = nullptr;     // the prompt, wrapped
    QLineEdit* Text1 = nullptr;       // text mode
    QComboBox* comboCombo = nullptr;  // suggestion mode: editable
    QComboBox* comboList = nullptr;   // single-choice list mode
    QListWidget* listMulti = nullptr; // multi-select list mode: a check box per entry
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    CaptionLabel* CancelL = nullptr;        // hidden: "1" cancelled (as loaded), "0" accepted
    CaptionLabel* TLength = nullptr;        // hidden: Text1's length limit as decimal text, 0 = none
    QComboBox* comboSortedList = nullptr;   // hidden, sorted; no mode uses it
    QListWidget* listMultiNonSel = nullptr; // hidden, without selection; a double click acts as OK

    // The mode: exactly one is true while the window is shown.
    bool ReturnText = true;
    bool ReturnCombo = false;
    bool ReturnList = false;
    bool ReturnMultiList = false;

    // The answer, from OK to the calling function.
    QString Tag;

    // The part of a list entry that the list shows: the text before its first run of at least
    // kHiddenAfterBlanks blanks (a caller keeps data there that no list could show in the
    // designed width, such as the restore's zip file names), trailing blanks removed; the whole
    // entry when there is no such run.
    static constexpr int kHiddenAfterBlanks = 100;
    static QString ShownPart(const QString& entry);

    // The longest text typing can make (0 = no limit); a longer text put in by the program stays
    // whole.
    int TextLimit() const { return m_limit; }

    void cmdOK_Click();
    void cmdCancel_Click();

    void reject() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void activate();
    void applyTextLimit();
    void placeButtons(int topTwips);
    void fitCaption();
    void fitList();

    int m_limit = 0;
    // The pixels the window is wider than designed, for a list's longest entry.
    int m_grown = 0;
};
