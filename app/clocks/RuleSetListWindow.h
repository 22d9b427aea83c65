#pragma once
// What the show rules list and the station rules list share: every rule set of one kind, one row
// a set with its reference and description, the default set (the one the scheduler takes) shown
// by the row's check mark. The current set opens in a new editor of its kind, is copied to a new
// reference or deleted; the selected sets are deleted together; ticking a row, or the pop-up
// menu's "Set as Default", makes that set the default. The default set is never deleted: both
// deletes refuse it, so the scheduler is never left pointing at a set that is gone.

#include "app/clocks/RecordListWindow.h"

class RuleSetListWindow : public RecordListWindow {
    Q_OBJECT
public:
    // A rule set's reference is at most this long.
    static constexpr int kReferenceLength = 12;

    // What differs between the two kinds.
    struct Kind {
        bool Station = false;
        QString WindowName;
        QString Table;       // ShowRules or StationRules
        QString SettingsKey; // the settings row that names the default set
        QString Editor;      // the editor window's name
        QString Note;        // lblDefault
        QString CopyToolTip;
        QString DeleteQuestionStart; // before the quoted description
        QString DeleteQuestionEnd;   // after it
        QString DeleteStep;          // the failure step of the single delete
        QString DeleteEachStep;      // before the quoted reference in the multi-delete's failure step
        QString DefaultRefused;
        QString UntickDefault;
        QString TickAnother;
        int DesignHeightTwips = 0;
    };

    ~RuleSetListWindow() override;

    // ChildWindowCommands: makes the current set the default, without asking.
    bool SetItemAsDefault() override;

    // The default set's reference as stored (empty when there is none).
    QString DefaultReference() const;
    // Whether the row carries the check mark.
    bool IsTicked(int row) const;
    // A click on the row's check box that left it ticked (or not): as the user's.
    void ItemCheck(int row, bool ticked);

    const Kind& kind() const { return m_kind; }

protected:
    // The station rules list when station is true, else the show rules list.
    RuleSetListWindow(bool station, QWidget* parent);

    void readRows() override;
    void openRecord(const QString& reference) override;
    bool deleteRecord(const QString& reference) override;
    bool deleteCounted(const QString& reference, bool& counted) override;
    bool deleteRefused(const QStringList& references) override;
    QString deleteQuestion(int row) const override;
    bool copyRecord(const QString& source, const QString& destination) override;
    QString copiedReference(const QString& typed) const override;
    bool offersSetAsDefault() const override { return true; }

private:
    RuleSetListWindow(const Kind& kind, QWidget* parent);

    void itemChanged(QStandardItem* item);
    void setTicked(int row, bool ticked);
    int rowOf(const QString& reference) const;

    Kind m_kind;
    QString m_default; // the default reference read at the last refill
    bool m_checking = false;
};
