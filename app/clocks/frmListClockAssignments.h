#pragma once
// The assignment grid list: every clock assignment grid of the open station with its description
// and active date range, sorted by reference; the station's default grid carries a ticked box and
// "<Default>" for both dates. Besides the clock list's commands it makes a new grid, sets the
// default (ticking another grid's box asks first) and opens the assignment summary report. The
// program keeps one such window.

#include "app/clocks/RecordListWindow.h"

class QStandardItem;

class frmListClockAssignments : public RecordListWindow {
    Q_OBJECT
public:
    explicit frmListClockAssignments(QWidget* parent = nullptr);
    ~frmListClockAssignments() override;

    // The reference of a grid is at most this long.
    static constexpr int kReferenceLength = 10;

    // Makes the current row's grid the station's default, without a question.
    bool SetItemAsDefault() override;

    // Whether the row's box is ticked.
    bool IsChecked(int row) const;
    // The user ticking or clearing a row's box.
    void SetChecked(int row, bool checked);

protected:
    void readRows() override;
    void openRecord(const QString& reference) override;
    bool deleteRecord(const QString& reference) override;
    bool copyRecord(const QString& source, const QString& destination) override;
    bool extraButton(const QString& key) override;
    bool actsOnEmptyList(const QString& key) const override;
    bool offersSetAsDefault() const override { return true; }
    int fillingColumn() const override { return 1; }

private:
    void lvwAssignments_ItemCheck(QStandardItem* item);
    void setCheckQuietly(QStandardItem* item, bool checked);

    bool m_checking = false;
};
