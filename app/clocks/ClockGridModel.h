#pragma once
// The cells of the clock editor's grid: 99 rows (entries 1 to 99) and 19 columns, the captions in
// the header. The window writes each cell's text and colours when it redraws a row; the model only
// holds and shows them. Model row r - 1 is grid row r.

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <array>
#include <vector>

class ClockGridModel : public QAbstractTableModel {
public:
    static constexpr int kRows = 99;
    static constexpr int kColumns = 19;

    struct Cell {
        QString Text;
        QColor Back; // invalid: the grid's own colour
        QColor Fore; // invalid: the grid's own text colour
        bool Underlined = false;
    };

    explicit ClockGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Grid row 1..99, column 0..18.
    Cell& At(int row, int column) { return m_cells[static_cast<size_t>((row - 1) * kColumns + column)]; }
    const Cell& At(int row, int column) const { return m_cells[static_cast<size_t>((row - 1) * kColumns + column)]; }
    QString Text(int row, int column) const { return At(row, column).Text; }

    // Tells the view that grid rows first..last changed.
    void RowsChanged(int first, int last);

    void SetCaption(int column, const QString& caption);
    QString Caption(int column) const { return m_captions[static_cast<size_t>(column)]; }
    void SetAlignment(int column, Qt::Alignment alignment);

private:
    std::vector<Cell> m_cells;
    std::array<QString, kColumns> m_captions;
    std::array<Qt::Alignment, kColumns> m_alignments{};
};
