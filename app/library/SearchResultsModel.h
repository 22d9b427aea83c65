#pragma once
// The rows of one song or link search as the results window lists them: one query that joins
// the items with their titles, artists and media, run on the open station, then the two filters
// the query does not test (the styles pattern and missing audio) applied row by row. The model
// holds the rows' stored values; the cells' texts are made when they are asked for, so the notes
// become plain text only for the rows shown, printed or exported.
//
// The playout system is asked about a reference's audio at most once per listing: for every row
// under the missing-audio filter, otherwise only for the rows whose icon is shown. Column 0 of
// every row carries its ResultsItemKey under ResultsItemKeyRole.

#include "app/common/SearchQuery.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class clsSVDatabase;

namespace SearchResults {

// The columns in their fixed order, with their keys (Column*Key).
enum Column : int {
    colID,
    colTitle,
    colArtist1,
    colArtist2,
    colArtist3,
    colYear,
    colOtherInformation,
    colNotes,
    colHDRef,
    colMedia,
    colItemNo,
    colTrack,
    colLastEdited,
    colAdded,
    colCategory,
    colType,
    colGender,
    colCharacteristic1,
    colCharacteristic2,
    colCharacteristic3,
    colCharacteristic4,
    colCharacteristic5,
    colIDSort,
    colLastEditedSort,
    colAddedSort,
    colHDRefSort,
    kColumnCount
};

// The column's key ("ID", "TITLE", ... "CHARACTERISTIC3", "IDSORT").
QString ColumnKey(int column);
// The column of a key (any case); -1 for none.
int ColumnOfKey(const QString& key);
// The hidden column a column sorts by (its key + "SORT"), else the column itself.
int SortColumnOf(int column);

// The audio of a row's reference as the playout system answers.
enum class Audio { NoReference, Unknown, Present, Missing };

// Texts of the lookups (the lookup value 1..32, else empty).
QString CategoryText(const clsSVDatabase& database, bool links, const QVariant& stored);
QString TypeText(const clsSVDatabase& database, bool links, const QVariant& stored);
QString GenderText(const clsSVDatabase& database, const QVariant& stored);
// The text of characteristic n (1..5) for a stored two-digit value: the value text of its tens
// digit (1..6), "<Unknown>" when that text is empty; empty otherwise.
QString CharacteristicText(int n, const QVariant& stored);
// Whether a row's stored styles pass the pattern (upper-cased; blank: every row).
bool StylesPass(const QString& pattern, bool notStyles, const QVariant& stored);

class Model : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit Model(QObject* parent = nullptr);
    ~Model() override;

    // Runs the statement of the query with the additional condition on the database and lists
    // its rows that pass the filters (styles and missing audio as given). The rows of the last
    // successful load stay when it fails; failures are raised (vbrt::VbError).
    void Load(clsSVDatabase& database, const SearchQuery& query, const SearchCondition& additional,
              const QString& styles, bool notStyles, bool missingAudio);
    void Clear();

    bool IsLink() const { return m_link; }
    int32_t ItemNumber(int row) const;
    QString Key(int row) const;
    // The shown audio reference ("n/a" for a link without one).
    QString Reference(int row) const;
    // The reference's number (0 when it holds none).
    int32_t CartNumber(int row) const;
    Audio RowAudio(int row) const;
    // Each reference's audio as asked so far (tests count the questions by it).
    int AudioQuestions() const { return m_audioQuestions; }
    // The row's category, type or gender (by its column) when it is 1..32, else 0.
    int LookupNumber(int row, int column) const;
    // Whether the notes of a row were made plain text yet.
    bool NotesMade(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Orders the rows by the texts of the column (stable); the view's sorting calls it.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The cell's text (plain text for the notes).
    QString Text(int row, int column) const;

private:
    struct Row {
        int32_t Number = 0;
        QString Title, Artist1, Artist2, Artist3, Year, Other, Reference, Media, ItemNo, Track;
        QVariant Notes, LastEdited, Added, Category, Type, Gender;
        std::array<QVariant, 5> Characteristics;
    };
    Audio audio(const Row& row) const;
    void fillCaptions();
    QString cell(const Row& row, int column) const;

    bool m_link = false;
    bool m_hardDiskOnly = false;
    bool m_numericReferences = false;
    bool m_havePlayout = false;
    const clsSVDatabase* m_database = nullptr;
    std::vector<Row> m_rows;
    mutable std::map<QString, Audio> m_audio;
    mutable std::map<int32_t, QString> m_notes;
    mutable int m_audioQuestions = 0;
    std::array<QString, kColumnCount> m_captions;
    QIcon m_speaker, m_speakerCross;
};

} // namespace SearchResults
