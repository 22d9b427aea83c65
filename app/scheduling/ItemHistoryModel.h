#pragma once
// The History window's calendar grid as a table model over an aggregate of plays: column 0 the
// date, columns 1 to 24 the hours 0 to 23. The grid's header row is the view's horizontal
// header, so model row r is grid row r + 1. Week header rows hold "Week beginning : " and the
// Monday's long date in every hour cell (the view shows them as one band); day rows and the last
// row have their even hours shaded.

#include "app/scheduling/ItemHistory.h"

#include <QAbstractTableModel>
#include <QColor>

class ItemHistoryLogModel : public QAbstractTableModel {
public:
    explicit ItemHistoryLogModel(QObject* parent = nullptr);

    // Shows the aggregate (a copy is kept); an empty aggregate leaves only the header row.
    void SetAggregate(const ItemHistory::Aggregate& aggregate);
    const ItemHistory::Aggregate& Aggregate() const { return m_aggregate; }

    // The colour of the shaded hours.
    static QColor ShadedColour() { return QColor(227, 228, 247); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ItemHistory::Aggregate m_aggregate;
};
