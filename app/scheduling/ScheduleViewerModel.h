#pragma once
// The model of one of the schedule viewer's log lists: one row per record of the day file, in
// file order, with the sixteen columns of ScheduleViewerRows.h. A ghosted row is drawn with the
// grey-text colour; the title and artists take their colours and bold marks from the row; the
// time column keeps its tag (the seconds of the entry's hour) under TimeTagRole.

#include "app/scheduling/ScheduleViewerRows.h"

#include <QAbstractTableModel>

#include <vector>

class ScheduleViewerModel : public QAbstractTableModel {
public:
    // The row's record number (qint64), the time tag (float) and whether it is ghosted (bool).
    enum Roles { RecordRole = Qt::UserRole + 1, TimeTagRole, GhostedRole };

    explicit ScheduleViewerModel(QObject* parent = nullptr);

    void SetRows(std::vector<ScheduleViewer::LogRow> rows);
    void Clear() { SetRows({}); }
    // Replaces one row (its place kept).
    void SetRow(int row, ScheduleViewer::LogRow value);
    const std::vector<ScheduleViewer::LogRow>& Rows() const { return m_rows; }
    const ScheduleViewer::LogRow& Row(int row) const { return m_rows.at(size_t(row)); }
    // The row of a record number; -1 when none.
    int RowOfRecord(int64_t record) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;

private:
    std::vector<ScheduleViewer::LogRow> m_rows;
    std::array<ScheduleViewer::ColumnSpec, ScheduleViewer::kColumnCount> m_columns;
};
