#pragma once
// The clock list: every clock of the open station, one row a clock with its reference and title,
// sorted by reference. It opens the current clock in a new clock editor, copies it to a new
// reference, deletes it or every selected clock, and prints the list. Every choice of the side
// menu's clock list makes a new window.

#include "app/clocks/RecordListWindow.h"

class frmListClocks : public RecordListWindow {
    Q_OBJECT
public:
    explicit frmListClocks(QWidget* parent = nullptr);
    ~frmListClocks() override;

    // The reference of a clock is at most this long.
    static constexpr int kReferenceLength = 8;

protected:
    void readRows() override;
    void openRecord(const QString& reference) override;
    bool deleteRecord(const QString& reference) override;
    bool copyRecord(const QString& source, const QString& destination) override;
    QString copiedReference(const QString& typed) const override;
};
