/*
 * Builds the rows of the search results table and serves them to Qt views as text, icons and sort
 * keys. Load runs the query, filters by styles and missing audio, and swaps the finished rows in
 * within one model reset. After that cell produces the text for display and for sorting alike,
 * converting notes at the first request. Answers about audio are cached by reference and notes by
 * item number, never by row, so sort can move rows without touching either cache. Category, type
 * and gender names are read from the database given to Load, which therefore has to outlive the
 * rows.
 */
#include "app/library/SearchResultsModel.h"

#include "app/common/ProgramState.h"
#include "app/common/ResultsItemKey.h"
#include "app/database/clsSVDatabase.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/rtf/RtfReader.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace SearchResults {

namespace {

// Stored category, type and gender numbers count from 1 to this; lookupNumber turns everything
// else into 0.
constexpr int kLookups = 32;

// Indexed by the column constants, so the order here must match theirs. The last four belong to
// the sort columns that SortColumnOf names.
const char* const kKeys[kColumnCount] = {
    "ID",
    "TITLE",
    "ARTIST1",
    "ARTIST2",
    "ARTIST3",
    "YEAR",
    "OTHERINFORMATION",
    "NOTES",
    "HDREF",
    "MEDIA",
    "ITEMNO",
    "TRACK",
    "LASTEDITED",
    "ADDED",
    "CATEGORY",
    "TYPE",
    "GENDER",
    "CHARACTERISTIC1",
    "CHARACTERISTIC2",
    "CHARACTERISTIC3",
    "CHARACTERISTIC4",
    "CHARACTERISTIC5",
    "IDSORT",
    "LASTEDITEDSORT",
    "ADDEDSORT",
    "HDREFSORT",
};

// Drops the fraction (2.9 gives 2). No value is returned for null, non-numeric or non-finite
// input; the 1e15 limit also keeps the cast within int64_t.
std::optional<int64_t> whole(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 1e15)
        return std::nullopt;
    return static_cast<int64_t>(std::trunc(d));
}

// Example: 32 stays 32, while 33, -1 and null become 0, which the text functions show as a blank
// cell.
int16_t lookupNumber(const QVariant& stored)
{
    const std::optional<int64_t> n = whole(stored);
    return n && *n >= 1 && *n <= kLookups ? static_cast<int16_t>(*n) : int16_t(0);
}

QString text(const QVariant& value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// Whole values are written without a decimal part or exponent, also when they are stored as text:
// 12.0 gives "12" and "007" gives "7". Others, such as 3.5 or "A7", keep their own text.
QString numberText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<int64_t>(d));
    return value.toString();
}

QString dateText(const QVariant& value)
{
    bool ok = false;
    // For null, ok stays false, so the cell is blank rather than showing day 0.
    const double d = value.isNull() ? 0 : value.toDouble(&ok);
    if (!ok)
        return QString();
    try {
        // "ddddd" is the Visual Basic format for the short date. A value it cannot format gives a
        // blank cell, so one bad date does not break the listing.
        return vbrt::FormatDate(d, QStringLiteral("ddddd"));
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return QString();
    }
}

// Turns a date into a day number padded to five digits, so that comparing text puts days in order:
// 999 becomes "00999" and comes before "45000". Null or unreadable dates become "00000" and sort
// first.
QString daySortText(const QVariant& value)
{
    bool ok = false;
    const double d = value.isNull() ? 0 : value.toDouble(&ok);
    const int64_t day = ok && std::isfinite(d) && std::fabs(d) < 1e9 ? std::llround(d) : 0;
    return QString::number(day).rightJustified(5, QLatin1Char('0'));
}

QString plainNotes(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return QString();
    // The stored value may be bytes or text, and each has its own overload of the converter.
    const rtf::PlainTextResult plain = stored.typeId() == QMetaType::QByteArray
                                           ? rtf::RtfToPlainText(stored.toByteArray())
                                           : rtf::RtfToPlainText(stored.toString());
    return plain.text;
}

// The leading number of a reference (0 when it has none).
double leadingNumber(const QString& reference)
{
    const QString t = reference.trimmed();
    // Takes an optional sign, then digits and dots, and stops at the first other character:
    // "0123A" gives 123 and "-12.5x" gives -12.5. "A7" has no leading number, and "1.2.3" is
    // collected whole but does not parse, so both give 0.
    qsizetype end = 0;
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))
        ++end;
    while (end < t.size() && (t.at(end).isDigit() || t.at(end) == QLatin1Char('.')))
        ++end;
    bool ok = false;
    const double d = QStringView(t).left(end).toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

} // namespace

QString ColumnKey(int column)
{
    return column >= 0 && column < kColumnCount ? QString::fromLatin1(kKeys[column]) : QString();
}

// The reverse of ColumnKey, ignoring case; -1 when no column has the key.
int ColumnOfKey(const QString& key)
{
    for (int c = 0; c < kColumnCount; ++c)
        if (key.compare(QLatin1String(kKeys[c]), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// Model::sort compares text and does not call this itself, so the caller maps the column first.
// Otherwise item 10 would come before item 9; in the sort column they are "000010" and "000009".
int SortColumnOf(int column)
{
    switch (column) {
    case colID:
        return colIDSort;
    case colHDRef:
        return colHDRefSort;
    case colLastEdited:
        return colLastEditedSort;
    case colAdded:
        return colAddedSort;
    default:
        return column;
    }
}

// A number out of range gives a blank, whereas a valid number whose description is empty gives the
// "deleted" text, so the user can tell an item without a category from one whose category is gone.
QString CategoryText(const clsSVDatabase& database, bool links, const QVariant& stored)
{
    const int16_t c = lookupNumber(stored);
    if (!c)
        return QString();
    const QString name = (links ? database.LinkCategory(c) : database.SongCategory(c)).Description;
    return name.isEmpty() ? QStringLiteral("<Deleted Category>") : name;
}

QString TypeText(const clsSVDatabase& database, bool links, const QVariant& stored)
{
    const int16_t t = lookupNumber(stored);
    if (!t)
        return QString();
    const QString name = (links ? database.LinkType(t) : database.SongType(t)).Description;
    return name.isEmpty() ? QStringLiteral("<Deleted Type>") : name;
}

// Unlike categories and types, genders come from one list for songs and links alike.
QString GenderText(const clsSVDatabase& database, const QVariant& stored)
{
    const int16_t g = lookupNumber(stored);
    if (!g)
        return QString();
    const QString name = database.GenderInfo(g).Description;
    return name.isEmpty() ? QStringLiteral("<Deleted Gender>") : name;
}

QString CharacteristicText(int n, const QVariant& stored)
{
    const std::optional<int64_t> value = whole(stored);
    if (n < 1 || n > 5 || !value)
        return QString();
    // The tens of the stored number choose the name: 37 gives entry 3 of characteristic n. Only 10
    // to 69 lead to a name; entry 0 is the column's caption, used by fillCaptions.
    const int64_t v = *value / 10;
    if (v < 1 || v > 6)
        return QString();
    const QString& name = CharacteristicNames()[static_cast<size_t>(n)][static_cast<size_t>(v)];
    return name.isEmpty() ? QStringLiteral("<Unknown>") : name;
}

// Each Y in the pattern marks a style by its position. Normally the row must have all marked
// styles; with notStyles it must have none of them. For the pattern "YNY", the row "YNN" fails
// both ways: it lacks the third style, and it has the first.
bool StylesPass(const QString& pattern, bool notStyles, const QVariant& stored)
{
    if (pattern.trimmed().isEmpty())
        return true;
    const QString row = text(stored).toUpper();
    // Once a pattern is given, a row without any styles text fails, even with notStyles.
    if (row.isEmpty())
        return false;
    for (qsizetype p = 0; p < pattern.size(); ++p) {
        if (pattern.at(p).toUpper() != QLatin1Char('Y'))
            continue;
        // A position beyond the end of the row's text counts as a style it does not have.
        const bool has = p < row.size() && row.at(p) == QLatin1Char('Y');
        if (has == notStyles)
            return false;
    }
    return true;
}

Model::Model(QObject* parent) : QAbstractTableModel(parent)
{
    // The icons come from the application's style, so the QApplication must exist before a model
    // is made.
    m_speaker = qApp->style()->standardIcon(QStyle::SP_MediaVolume);
    m_speakerCross = qApp->style()->standardIcon(QStyle::SP_MediaVolumeMuted);
    fillCaptions();
}

Model::~Model() = default;

void Model::fillCaptions()
{
    // Starts from blank captions, so the ID column and the sort columns other than colIDSort keep
    // an empty header. Load calls this again, which picks up captions changed since the model was
    // made.
    m_captions = {};
    m_captions[colTitle] = QStringLiteral("Title");
    m_captions[colArtist1] = QStringLiteral("Artist 1");
    m_captions[colArtist2] = QStringLiteral("Artist 2");
    m_captions[colArtist3] = QStringLiteral("Artist 3");
    m_captions[colYear] = QStringLiteral("Year");
    m_captions[colOtherInformation] = QStringLiteral("Information");
    m_captions[colNotes] = QStringLiteral("Notes");
    const QString cart = State().EntryTypeNames[2].ShortCaption;
    m_captions[colHDRef] = cart.isEmpty() ? QStringLiteral("H/D") : cart;
    m_captions[colMedia] = QStringLiteral("Media");
    m_captions[colItemNo] = QStringLiteral("Item No");
    m_captions[colTrack] = QStringLiteral("Track");
    m_captions[colLastEdited] = QStringLiteral("Last Edited");
    m_captions[colAdded] = QStringLiteral("Added");
    m_captions[colCategory] = QStringLiteral("Cat.");
    m_captions[colType] = QStringLiteral("Type");
    m_captions[colGender] = QStringLiteral("Gender");
    for (int n = 1; n <= 5; ++n)
        m_captions[colCharacteristic1 + n - 1] = CharacteristicNames()[static_cast<size_t>(n)][0];
    m_captions[colIDSort] = QStringLiteral("No.");
}

void Model::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_notes.clear();
    // The audio answers go as well, so references are asked about afresh after a Clear.
    m_audio.clear();
    endResetModel();
}

void Model::Load(clsSVDatabase& database, const SearchQuery& query, const SearchCondition& additional,
                 const QString& styles, bool notStyles, bool missingAudio)
{
    // The checks here, like the query and the reading below, come before the model is touched, so
    // an exception leaves the earlier rows in place.
    if (!database.SVDatabase || !database.SVDatabase->IsOpen())
        vbrt::Raise(3420);
    const bool links = query.IsLink();
    BoundStatement statement = query.Statement(additional);

    // The statement lists every column of the kind's table; the listing reads the columns it
    // shows, with the titles, artists and media joined in the same query.
    const QString songsHead = QStringLiteral("SELECT Songs.* FROM Songs LEFT JOIN SongTitles ON Songs.TitleNumber = "
                                             "SongTitles.TitleNumber WHERE ");
    const QString linksHead = QStringLiteral("SELECT Links.* FROM Links WHERE ");
    const QString& head = links ? linksHead : songsHead;
    // The column list is replaced by cutting this exact text off the front of the statement. A
    // change to the start of SearchQuery's SQL, even in spacing, must be repeated in the heads
    // above, or every load ends here with error 5.
    if (!statement.Sql.startsWith(head))
        vbrt::Raise(5);
    const QString t = links ? QStringLiteral("Links") : QStringLiteral("Songs");
    // The loop below reads these columns by position, from ItemNumber at 0 to Styles at 22, so a
    // column added or moved here shifts the numbers there. Where a kind has no such field, NULL
    // fills the place, which keeps the positions the same for songs and links.
    QString select = QStringLiteral("SELECT %1.ItemNumber, %2, %3, %4, %5, %1.Year, %6, %1.%7, %1.HDReference, "
                                    "Media.Description, %1.MediaItemNumber, %1.MediaTrackNumber, %1.LastEditedDate, "
                                    "%1.OriginallyAddedDate, %1.Category, %1.Type, %1.Gender, %1.Characteristic1, "
                                    "%1.Characteristic2, %1.Characteristic3, %1.Characteristic4, %1.Characteristic5, "
                                    "%1.Styles FROM %1 ")
                         .arg(t, links ? QStringLiteral("Links.ItemTitle") : QStringLiteral("SongTitles.ItemTitle"),
                              links ? QStringLiteral("NULL") : QStringLiteral("A1.ArtistName"),
                              links ? QStringLiteral("NULL") : QStringLiteral("A2.ArtistName"),
                              links ? QStringLiteral("NULL") : QStringLiteral("A3.ArtistName"),
                              links ? QStringLiteral("Links.OtherInformation") : QStringLiteral("NULL"),
                              links ? QStringLiteral("LinkNotes") : QStringLiteral("Notes"));
    // The SongTitles join was cut off with the head and has to be put back, since the conditions
    // may name that table. Left joins keep songs whose title or artist row is absent.
    if (!links)
        select += QStringLiteral("LEFT JOIN SongTitles ON Songs.TitleNumber = SongTitles.TitleNumber "
                                 "LEFT JOIN Artists AS A1 ON A1.ArtistNumber = Songs.ArtistNumber1 "
                                 "LEFT JOIN Artists AS A2 ON A2.ArtistNumber = Songs.ArtistNumber2 "
                                 "LEFT JOIN Artists AS A3 ON A3.ArtistNumber = Songs.ArtistNumber3 ");
    select += QStringLiteral("LEFT JOIN Media ON Media.ItemNumber = %1.Media WHERE ").arg(t);
    // Everything after the head is kept as it was. The new column list and joins add no
    // parameters, so statement.Values still fit their places.
    const QString sql = select + statement.Sql.mid(head.size());

    const std::shared_ptr<iPlayoutSystem> playout = State().PrimaryPlayoutSystem;
    const int32_t flags = State().PrimaryAudioFlags;
    const bool readable = playout && (flags & afReadableAudio);
    // Without a playout system that can read audio the question cannot be answered, so the
    // missing-audio filter is ignored rather than listing every item.
    const bool filterAudio = missingAudio && readable;

    jet::Statement rows = database.SVDatabase->Prepare(sql);
    rows.BindAll(statement.Values);
    // Rows and answers are gathered in locals and only handed to the model once the last row has
    // been read.
    std::vector<Row> listed;
    std::map<QString, Audio> asked;
    int questions = 0;
    const bool hardDiskOnly = database.DBOnlyAllowHardDiskItems != 0;
    while (rows.Step()) {
        Row r;
        r.Reference = rows.ColumnIsNull(8) ? QString() : rows.ColumnText(8);
        if (filterAudio) {
            // An item without a reference has no audio to miss, so this filter leaves it out.
            if (r.Reference.isEmpty())
                continue;
            // Items that share a reference cost one question to the playout system.
            auto found = asked.find(r.Reference);
            if (found == asked.end()) {
                // Audio counts as present only if an item comes back with a length above 0; no
                // item, a length of 0 and a raised error all leave it missing.
                Audio a = Audio::Missing;
                ++questions;
                try {
                    const std::shared_ptr<clsHardDiskItem> item =
                        playout->GetHardDiskItem(r.Reference, hitNonSpecific, false);
                    if (item && item->AudioLength() > 0)
                        a = Audio::Present;
                } catch (const vbrt::VbError&) {
                    vbrt::Err().Clear();
                }
                found = asked.emplace(r.Reference, a).first;
            }
            if (found->second == Audio::Present)
                continue;
        }
        if (!StylesPass(styles, notStyles, rows.Column(22)))
            continue;
        r.Number = static_cast<int32_t>(rows.ColumnInt64(0));
        r.Title = rows.ColumnIsNull(1) ? QString() : rows.ColumnText(1);
        r.Artist1 = rows.ColumnIsNull(2) ? QString() : rows.ColumnText(2);
        r.Artist2 = rows.ColumnIsNull(3) ? QString() : rows.ColumnText(3);
        r.Artist3 = rows.ColumnIsNull(4) ? QString() : rows.ColumnText(4);
        if (!links) {
            const QVariant year = rows.Column(5);
            // A year of 0 is treated as not given and shown blank.
            r.Year = year.isNull() || year.toDouble() == 0 ? QString() : numberText(year);
        }
        r.Other = rows.ColumnIsNull(6) ? QString() : rows.ColumnText(6);
        r.Notes = rows.Column(7);
        // Filled in only after the audio filter, which recognises a missing reference by its being
        // empty. RowAudio knows this text and asks nothing about it.
        if (links && r.Reference.isEmpty())
            r.Reference = QStringLiteral("n/a");
        if (!hardDiskOnly) {
            r.Media = rows.ColumnIsNull(9) ? QString() : rows.ColumnText(9);
            r.ItemNo = numberText(rows.Column(10));
            r.Track = numberText(rows.Column(11));
        }
        r.LastEdited = rows.Column(12);
        r.Added = rows.Column(13);
        r.Category = rows.Column(14);
        r.Type = rows.Column(15);
        r.Gender = rows.Column(16);
        for (int n = 0; n < 5; ++n)
            r.Characteristics[static_cast<size_t>(n)] = rows.Column(17 + n);
        listed.push_back(std::move(r));
    }

    // All members change between the begin and end calls, so views never see new rows with old
    // settings. Persistent indexes do not survive the reset.
    beginResetModel();
    m_link = links;
    m_database = &database;
    m_hardDiskOnly = hardDiskOnly;
    m_havePlayout = playout != nullptr;
    m_numericReferences = playout && (playout->AudioFlags() & afNumericReference);
    m_rows = std::move(listed);
    // Notes are cached by item number, and the same number may mean another item or newer notes
    // after a load.
    m_notes.clear();
    // The answers gathered by the filter are kept, so drawing the icons does not repeat the
    // questions. Without the filter the map is empty and starts over.
    m_audio = std::move(asked);
    m_audioQuestions = questions;
    fillCaptions();
    endResetModel();
}

int32_t Model::ItemNumber(int row) const
{
    // A row out of range gives 0, which Key passes on as the item number.
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row)].Number : 0;
}

QString Model::Key(int row) const
{
    return ResultsItemKey(m_link, ItemNumber(row));
}

QString Model::Reference(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row)].Reference : QString();
}

int32_t Model::CartNumber(int row) const
{
    // Example: reference "0123A" gives 123. A reference without a leading number, such as "n/a",
    // gives 0, and so does one too large for int32_t.
    const double d = leadingNumber(Reference(row));
    return std::fabs(d) < 2e9 ? static_cast<int32_t>(std::lround(d)) : 0;
}

// Answers from the cache when it can and otherwise asks the playout system, by the same rule as
// Load. It is const yet fills m_audio and raises m_audioQuestions.
Audio Model::audio(const Row& row) const
{
    if (row.Reference.isEmpty())
        return Audio::NoReference;
    const std::shared_ptr<iPlayoutSystem> playout = State().PrimaryPlayoutSystem;
    // When audio cannot be checked it is reported as present, so no row is marked as missing. This
    // answer is not cached, so checking begins as soon as a system that can read audio is there.
    if (!playout || !(State().PrimaryAudioFlags & afReadableAudio))
        return Audio::Present;
    auto found = m_audio.find(row.Reference);
    if (found != m_audio.end())
        return found->second;
    Audio a = Audio::Missing;
    ++m_audioQuestions;
    try {
        const std::shared_ptr<clsHardDiskItem> item = playout->GetHardDiskItem(row.Reference, hitNonSpecific, false);
        if (item && item->AudioLength() > 0)
            a = Audio::Present;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    // A failed question is remembered as missing too, so a view that repaints does not ask again
    // before the next Load or Clear.
    m_audio.emplace(row.Reference, a);
    return a;
}

Audio Model::RowAudio(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return Audio::NoReference;
    const Row& r = m_rows[static_cast<size_t>(row)];
    // A link without audio shows "n/a": it has no reference to ask about.
    if (m_link && r.Reference == QLatin1String("n/a"))
        return Audio::NoReference;
    return audio(r);
}

// Gives the number behind a category, type or gender cell, or 0 for a blank or out-of-range value
// and for other columns.
int Model::LookupNumber(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return 0;
    const Row& r = m_rows[static_cast<size_t>(row)];
    switch (column) {
    case colCategory:
        return lookupNumber(r.Category);
    case colType:
        return lookupNumber(r.Type);
    case colGender:
        return lookupNumber(r.Gender);
    default:
        return 0;
    }
}

bool Model::NotesMade(int row) const
{
    // Tells whether cell has already converted this item's notes, without causing the conversion.
    return m_notes.count(ItemNumber(row)) != 0;
}

QString Model::cell(const Row& r, int column) const
{
    switch (column) {
    case colID:
        return QString::number(r.Number);
    case colTitle:
        return r.Title;
    case colArtist1:
        return r.Artist1;
    case colArtist2:
        return r.Artist2;
    case colArtist3:
        return r.Artist3;
    case colYear:
        return r.Year;
    case colOtherInformation:
        return r.Other;
    case colNotes: {
        // RTF is converted the first time a cell's text is wanted, so loading stays cheap. Sorting
        // by notes asks for every row and so converts them all.
        auto found = m_notes.find(r.Number);
        if (found == m_notes.end())
            found = m_notes.emplace(r.Number, plainNotes(r.Notes)).first;
        return found->second;
    }
    case colHDRef:
        return r.Reference;
    case colMedia:
        return r.Media;
    case colItemNo:
        return r.ItemNo;
    case colTrack:
        return r.Track;
    case colLastEdited:
        return dateText(r.LastEdited);
    case colAdded:
        return dateText(r.Added);
    case colCategory:
        // The database is null until the first Load.
        return m_database ? CategoryText(*m_database, m_link, r.Category) : QString();
    case colType:
        return m_database ? TypeText(*m_database, m_link, r.Type) : QString();
    case colGender:
        return m_database ? GenderText(*m_database, r.Gender) : QString();
    case colCharacteristic1:
    case colCharacteristic2:
    case colCharacteristic3:
    case colCharacteristic4:
    case colCharacteristic5:
        // Relies on the five characteristic columns being consecutive: the first gives n = 1 and
        // array place 0, the last n = 5 and place 4.
        return CharacteristicText(column - colCharacteristic1 + 1,
                                  r.Characteristics[static_cast<size_t>(column - colCharacteristic1)]);
    case colIDSort:
        // Padding makes text order follow number order: 42 becomes "000042". Numbers of more than
        // six digits are not cut.
        return QString::number(r.Number).rightJustified(6, QLatin1Char('0'));
    case colLastEditedSort:
        return daySortText(r.LastEdited);
    case colAddedSort:
        return daySortText(r.Added);
    case colHDRefSort:
        // If the playout system uses numeric references, "123" becomes "00000123" and sorts by
        // value; otherwise the reference is compared as text.
        if (m_numericReferences)
            return QString::number(std::llround(leadingNumber(r.Reference))).rightJustified(8, QLatin1Char('0'));
        return r.Reference;
    default:
        return QString();
    }
}

QString Model::Text(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return QString();
    return cell(m_rows[static_cast<size_t>(row)], column);
}

int Model::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so Qt expects 0 under a valid parent.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int Model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant Model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return QVariant();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return Text(row, index.column());
    case ResultsItemKeyRole:
        // The item's key is offered on the ID column only; other columns give an empty value for
        // this role.
        return index.column() == colID ? QVariant(Key(row)) : QVariant();
    case Qt::DecorationRole:
        if (index.column() != colID)
            return QVariant();
        // Painting this column may put a question to the playout system, at most one per reference
        // thanks to the cache.
        switch (RowAudio(row)) {
        case Audio::Present:
            return m_speaker;
        case Audio::Missing:
        case Audio::Unknown:
            return m_speakerCross;
        default:
            return QVariant();
        }
    case Qt::TextAlignmentRole:
        switch (index.column()) {
        case colHDRef:
        case colLastEdited:
        case colAdded:
        case colLastEditedSort:
        case colAddedSort:
        case colHDRefSort:
            return QVariant(Qt::AlignCenter);
        default:
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return QVariant();
    }
}

QVariant Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_captions[static_cast<size_t>(section)];
    // The key identifies a column independently of its caption, and ColumnOfKey turns it back into
    // a number.
    if (role == Qt::UserRole)
        return ColumnKey(section);
    return QVariant();
}

Qt::ItemFlags Model::flags(const QModelIndex& index) const
{
    // Only the area outside the rows accepts drops; rows can be dragged but not dropped on.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void Model::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= kColumnCount || m_rows.empty())
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken after the signal above, since views may create persistent indexes in answer to it, and
    // before any row moves.
    const QModelIndexList before = persistentIndexList();
    // Each row's text is made once here instead of in every comparison. It must be done before the
    // rows are moved out below.
    std::vector<QString> keys(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        keys[i] = cell(m_rows[i], column);
    std::vector<size_t> order_(m_rows.size());
    std::iota(order_.begin(), order_.end(), size_t(0));
    // Rows with equal text keep their present order in both directions, so sorting by title and
    // then by artist leaves each artist's titles in order.
    std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
        const int c = QString::compare(keys[a], keys[b], Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newPlace(m_rows.size());
    for (size_t i = 0; i < order_.size(); ++i) {
        sorted.push_back(std::move(m_rows[order_[i]]));
        // The reverse of order_, from old place to new: for order_ {2, 0, 1}, old row 2 goes to 0,
        // row 0 to 1 and row 1 to 2.
        newPlace[order_[i]] = static_cast<int>(i);
    }
    m_rows = std::move(sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.push_back(index(newPlace[static_cast<size_t>(i.row())], i.column()));
    // Selections and the current cell are held as persistent indexes, so this makes them follow
    // their items to the new rows.
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace SearchResults
