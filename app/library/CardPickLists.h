#pragma once
// The item cards' pick lists. A copyright box's list is filled once, at its first drop-down, from
// the distinct non-empty values of its own field; the field and the table come from fixed lists, so
// no typed text reaches the query. The song card's three artist boxes share one list of every
// artist name in name order, read once at the first drop-down of any of them.

#include <QComboBox>
#include <QStringListModel>

#include <functional>

class clsSVDatabase;

// An editable drop-down box that tells its owner when its list is about to open. It neither
// completes typed text nor adds it to its list.
class CardComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CardComboBox(QWidget* parent = nullptr);
    // Run before the list opens.
    std::function<void()> DropDown;
    void showPopup() override;
};

namespace CardPickLists {

enum class Table { Songs, Links };
enum class Field { MusicTitle, Performer, Composer, Publisher, RecordLabel, RecordingNumber, Promoter, ProductTitle };

// The stored field's name ("MusicTitle" ... "RecordingNumber" ... "ProductTitle").
QString FieldName(Field field);

// Fills the box's list from SELECT DISTINCT of the field, unless the list has entries already; the
// box's text and caret stay. Null and empty values are left out (an empty result leaves the list
// empty, so the next drop-down reads again). True when it read the table.
bool FillDistinctValues(QComboBox* box, clsSVDatabase& database, Table table, Field field);

} // namespace CardPickLists

// The artist names of table Artists in the order of its ArtistName index, one model for the three
// artist boxes.
class CardArtistList {
public:
    QStringListModel* Model() { return &m_model; }
    // Reads the names unless they are read already (an empty table is read again next time); the
    // boxes' texts stay as they were. True when it read the table.
    bool Fill(clsSVDatabase& database, const std::vector<QComboBox*>& boxes);

private:
    QStringListModel m_model;
};
