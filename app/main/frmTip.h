#pragma once
// The tip of the day: one tip picked at random from the tip file beside the program
// ("TIPOFDAY.TXT", one tip per line, in the system code page), with a button for another.
// The window reads the file each time it is made.

#include <QDialog>
#include <QStringList>

#include <cstdint>

class QLabel;
class QPushButton;

class frmTip : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kTipFileName = "TIPOFDAY.TXT";

    // Loads the tips of the tip file in `programFolder` (the program's own folder when empty).
    explicit frmTip(QWidget* parent = nullptr, const QString& programFolder = QString());

    QLabel* lblHeading = nullptr;
    QLabel* lblTipText = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdNextTip = nullptr;

    // Reads every line of the file into the tip list and shows a random tip. False, with the list
    // untouched, for an empty path, a file that does not exist or one that cannot be read.
    bool LoadTips(const QString& sFile);
    // Shows tip number TipNumber() when there is at least one tip.
    void DisplayCurrentTip();

    const QStringList& TipList() const { return m_tips; }
    int32_t TipNumber() const { return m_tipNumber; }

    // The text shown when there is no tip file.
    static QString MissingFileText();

    // The Next Tip button: another random tip (possibly the same one).
    void cmdNextTip_Click();

private:
    void ShowRandomTip();

    QStringList m_tips;
    int32_t m_tipNumber = 0;
};
