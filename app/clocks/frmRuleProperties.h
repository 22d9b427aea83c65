#pragma once
// The Rule Properties dialog: the modal dialog in which the user edits one entry of a category's
// rules or guides list in the station rules editor. It owns no storage: the caller hands in the
// entry's 52-byte image, shows the dialog modally and reads the image back.
//
// Use, in this order:
//     frmRuleProperties dialog(owner);
//     dialog.SetIsGuide(isGuide);      // before SetRule: the layout places the buttons by it
//     dialog.SetRule(image);           // builds the whole dialog from the entry
//     dialog.exec();
//     RuleProperties edited = clsSVDatabase::BytesToRuleProperties(dialog.Rule());
//     // Code 0: left by Cancel, Esc or the close box; keep the entry as it was.
// or the shorthand Edit(), which does all of it on a record.
//
// The entry's code decides what is shown (the catalogue's name in the caption, an explanation,
// the hours box, the days box and the hour grid in one of its layouts):
//     item rules 2s11 to 2s16   hours box (2s15 the days box too)
//     2s21                      grid, layout A: one row "Today" (HourMask(0))
//     2s22 to 2s26              grid, layout B: "Today" (HourMask(0)), a note row, and a second row
//                               (HourMask(1)); 2s25 the days box too
//     2012 to 2014 (drivetime)  grid, layout D: one row "DriveTimes" (HourMask(0)); OK requires
//                               exactly two runs of marked hours (23 and 0 are not adjacent)
//     any other code            the catalogue's description only
// For a rule (not a guide) the on-fail action is chosen too; a stored action outside 0 to 3 is
// shown and stored as the nearest of them.
//
// The grid: QTableWidget row r is the dialog's row r + 1 (the hour header is the table's own
// header); column 0 (hidden) holds the row's mask index ("1", "2", empty for the note row),
// column 1 the caption, columns 2 to 25 the hours 0 to 23. Releasing the mouse or pressing Space
// marks (or, when the current cell is marked, clears) every selected hour in every selected hour
// row, in that row's own mask. The number boxes take digits and Backspace only; their value is
// the text's leading number. The close box counts as Cancel. In an unattended run the dialog is
// not shown and answers as Cancel.

#include "app/clocks/Sonavel_FNRules.h"
#include "app/database/clsSVDatabaseRecords.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmRuleProperties : public QDialog {
    Q_OBJECT

public:
    // The texts the dialog shows.
    static const QString kDrivetimeMessage;
    // The table's columns: the mask index, the caption, then the first hour.
    static constexpr int kIndexColumn = 0;
    static constexpr int kCaptionColumn = 1;
    static constexpr int kFirstHourColumn = 2;

    explicit frmRuleProperties(QWidget* owner = nullptr);
    ~frmRuleProperties() override;

    // Edits `rule` in a fresh dialog; true when the user left it by OK (rule then holds the
    // edits), false with `rule` unchanged otherwise.
    static bool Edit(RuleProperties& rule, bool isGuide, QWidget* owner = nullptr);

    bool IsGuide() const { return m_isGuide; }
    void SetIsGuide(bool isGuide);
    // The entry's image (a byte array as the readers of clsSVDatabase take and give).
    QVariant Rule() const;
    void SetRule(const QVariant& image);
    // The edited copy as it stands.
    const RuleProperties& Record() const { return m_rule; }

    // What the current code shows.
    bool GridShown() const { return m_showGrid; }
    bool HoursShown() const { return m_showHours; }
    bool DaysShown() const { return m_showDays; }
    int32_t HelpContext() const { return m_helpContext; }

    // Not shown in unattended mode: answers as Cancel and prints a line.
    int exec() override;

    QLabel* lblRuleDescription = nullptr;
    QTableWidget* grdDays = nullptr;
    QLabel* lblNumberDaysDesc = nullptr;
    QLineEdit* txtNumberDays = nullptr;
    QLabel* lblNumberHoursDesc = nullptr;
    QLineEdit* txtNumberHours = nullptr;
    QLabel* lblOnFail = nullptr;
    QComboBox* comboOnFail = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

public slots:
    void accept() override; // OK: the drivetime check, then hidden
    void reject() override; // Cancel, Esc and the close box: Code 0, then hidden

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void buildGrid(const QString& firstCaption, const QString& note, const QString& secondCaption);
    void paintMasks();
    void markHours();
    void layOut();
    bool drivetimeOK() const;

    RuleProperties m_rule;
    bool m_isGuide = false;
    bool m_showGrid = false;
    bool m_showHours = false;
    bool m_showDays = false;
    int32_t m_helpContext = 0;
    bool m_building = false;
    int m_anchorRow = -1; // where the selection of hours started
    int m_anchorColumn = -1;
};
