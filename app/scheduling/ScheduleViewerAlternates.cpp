/*
 * Finds the songs or links that could stand in a slot of the log and builds the side panel's trees
 * for them and for the items the scheduler tried there. FindAlternates reads the matching cards
 * with one query, then looks up the plays around the slot's time in the history tables and sorts
 * by the gaps; AlternateNodes turns that list, in its order, into nodes with colours by separation
 * threshold. TestedItemNodes is a separate path that starts from the slot's tested-item records
 * and uses the database just for the item texts. Database errors raised in the queries and history
 * lookups are caught here and cleared, so callers see a flag or a plainer text instead.
 */
#include "app/scheduling/ScheduleViewerAlternates.h"

#include "app/clocks/Sonavel_FNRules.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/Sonavel_FNTestedItems.h"
#include "app/scheduling/TILRecord.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace ScheduleViewer {

namespace {

// The whole minute a date value falls in.
int64_t wholeMinute(double date)
{
    // Floor division, so that times before date 0 round the same way as later ones: 90 seconds
    // gives minute 1, -1 gives -1, -60 gives -1 and -61 gives -2. Plain integer division would put
    // -1 and +1 in the same minute 0.
    const int64_t seconds = vbrt::FromOleDate(0).secsTo(vbrt::FromOleDate(date));
    return seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
}

// Compares minute numbers, not elapsed seconds: 10:00:59 and 10:01:00 are one minute apart,
// 10:00:00 and 10:00:59 are none.
int64_t minuteGap(double a, double b)
{
    return std::llabs(wholeMinute(a) - wholeMinute(b));
}

int32_t columnWhole(const jet::Statement& s, int column)
{
    // NULL reads as 0, which playsOf takes as "no such title or artist" and does not look up.
    return s.ColumnIsNull(column) ? 0 : static_cast<int32_t>(s.ColumnInt64(column));
}

AlternatePlays playsOf(jet::Recordset* history, double when, int32_t number, bool exclude)
{
    // The defaults (gap kNoPlay, both dates 0) are the answer for a missing cursor, a number of 0
    // and a search that finds nothing. Sorting and colouring rely on that one form of "not
    // played".
    AlternatePlays plays;
    if (!history || number == 0)
        return plays;
    float gap = 0;
    double previous = 0;
    double next = 0;
    if (!Sonavel_FN::FindPreviousNextPlay(*history, when, number, gap, exclude, previous, next))
        return plays;
    // The sign of the gap is dropped, so a play before the slot and one after it at the same
    // distance rank alike; fractions of a minute are cut off.
    plays.Gap = static_cast<int64_t>(std::fabs(gap));
    plays.Previous = previous;
    plays.Next = next;
    return plays;
}

} // namespace

// FindAlternates applies this same test, so a slot refused here gives an empty list there without
// the failed flag.
bool HasAlternates(const LogEntry& slot)
{
    return (slot.Kind == kEntrySong || slot.Kind == kEntryLink) && slot.Category >= 1;
}

std::vector<AlternateCandidate> FindAlternates(const LogEntry& slot, int32_t day, bool& failed)
{
    // Reset before the first return, so that an empty list with failed still false means the slot
    // has no alternates, while failed true means they could not be read.
    failed = false;
    std::vector<AlternateCandidate> found;
    clsSVDatabase* station = ProgramDatabase();
    if (!HasAlternates(slot))
        return found;
    if (!station || !station->SVDatabase) {
        failed = true;
        return found;
    }
    jet::Database& db = *station->SVDatabase;
    const bool song = slot.Kind == kEntrySong;
    const double when = GeneralFunctions::DayTimeToDate(slot.StartTime);
    // The slot keeps its item number as a floating value. The range is tested before the cast
    // because converting a NaN or a value too large for int32_t is undefined; such a number
    // becomes 0.
    const int32_t own =
        std::isfinite(slot.Number) && std::fabs(slot.Number) < 2147483647.0 ? static_cast<int32_t>(slot.Number) : 0;
    try {
        // Every value is bound; none comes from typed text.
        const QString sql =
            song ? QStringLiteral(
                       "SELECT s.ItemNumber, s.TitleNumber, s.ArtistNumber1, s.ArtistNumber2, s.ArtistNumber3, "
                       "s.Extro, s.Length, t.ItemTitle, a1.ArtistName, a2.ArtistName, a3.ArtistName, "
                       "t.TitleNumber IS NOT NULL, a1.ArtistNumber IS NOT NULL, a2.ArtistNumber IS NOT NULL, "
                       "a3.ArtistNumber IS NOT NULL FROM Songs s "
                       "LEFT JOIN SongTitles t ON t.TitleNumber = s.TitleNumber "
                       "LEFT JOIN Artists a1 ON a1.ArtistNumber = s.ArtistNumber1 "
                       "LEFT JOIN Artists a2 ON a2.ArtistNumber = s.ArtistNumber2 "
                       "LEFT JOIN Artists a3 ON a3.ArtistNumber = s.ArtistNumber3 ")
                 : QStringLiteral(
                       "SELECT s.ItemNumber, 0, 0, 0, 0, s.Extro, s.Length, s.ItemTitle, NULL, NULL, NULL, 1, "
                       "0, 0, 0 FROM Links s ");
        // A slot type of 0 or less switches the type test off, and a card without a type fits any
        // slot: for slot type 3, cards of type NULL, 0 and 3 pass and one of type 5 does not. Both
        // date limits are inclusive and a NULL limit is open. The order by item number is what the
        // stable sort below keeps for equal candidates.
        jet::Statement s =
            db.Prepare(sql + QStringLiteral("WHERE s.Category = ?1 AND (?2 <= 0 OR s.Type IS NULL OR s.Type = 0 OR "
                                            "s.Type = ?2) AND (s.StartDate IS NULL OR s.StartDate <= ?3) AND "
                                            "(s.EndDate IS NULL OR s.EndDate >= ?3) ORDER BY s.ItemNumber"));
        s.BindAll({int(slot.Category), int(slot.Type), double(day)});
        // Both queries return the same fifteen columns in the same places, the link query filling
        // those it lacks with constants, so one loop reads either. A column added to one must be
        // added to the other at the same position, or the indexes below shift.
        while (s.Step()) {
            AlternateCandidate c;
            c.ItemNumber = columnWhole(s, 0);
            c.SameItem = c.ItemNumber == own;
            c.TitleNumber = columnWhole(s, 1);
            for (int j = 0; j < 3; ++j) {
                c.Artists[size_t(j)] = columnWhole(s, 2 + j);
                c.ArtistNames[size_t(j)] = s.ColumnIsNull(8 + j) ? QString() : s.ColumnText(8 + j);
                c.ArtistFound[size_t(j)] = s.ColumnInt64(12 + j) != 0;
            }
            // An extro above 0 wins over the length: extro 180 with length 200 gives 180, extro 0
            // or NULL gives 200. With no extro and a NULL length the length counts as unknown and
            // the node text leaves it out.
            const double extro = s.ColumnIsNull(5) ? 0 : s.ColumnDouble(5);
            c.LengthKnown = extro > 0 || !s.ColumnIsNull(6);
            c.Length = static_cast<float>(extro > 0 ? extro : s.ColumnDouble(6));
            c.Title = s.ColumnIsNull(7) ? QString() : s.ColumnText(7);
            c.TitleFound = s.ColumnInt64(11) != 0;
            found.push_back(std::move(c));
        }
        // Each history table is opened once and its cursor shared by the lookups of all
        // candidates. The index is set at once because the cursors are handed straight to the play
        // search.
        auto open = [&db](const char* table) {
            jet::RecordsetPtr cursor = db.OpenTable(QString::fromLatin1(table));
            cursor->SetIndex(QStringLiteral("Main"));
            return cursor;
        };
        jet::RecordsetPtr items = open(song ? "SongHistory" : "LinkHistory");
        jet::RecordsetPtr titles = song ? open("SongTitleHistory") : nullptr;
        jet::RecordsetPtr artists = song ? open("ArtistHistory") : nullptr;
        for (AlternateCandidate& c : found) {
            // The slot's own item passes its mark as the exclude argument, here and for its title
            // and artists below.
            c.Plays[0] = playsOf(items.get(), when, c.ItemNumber, c.SameItem);
            // Links have no title or artist history, so their other four gaps stay at kNoPlay and
            // tie in the sort.
            if (!song)
                continue;
            c.Plays[1] = playsOf(titles.get(), when, c.TitleNumber, c.SameItem);
            for (size_t j = 0; j < 3; ++j)
                c.Plays[2 + j] = playsOf(artists.get(), when, c.Artists[j], c.SameItem);
        }
    } catch (const vbrt::VbError&) {
        // A failure part way through would leave candidates whose gaps still say "not played",
        // which would rank them first; the whole list is dropped instead.
        vbrt::Err().Clear();
        failed = true;
        found.clear();
        return found;
    }
    // The five gaps are compared in turn and the first difference decides. With item gaps of 1440
    // for both and title gaps of 300 and kNoPlay, the second candidate comes first, since kNoPlay
    // is the larger number.
    std::stable_sort(found.begin(), found.end(), [](const AlternateCandidate& a, const AlternateCandidate& b) {
        for (size_t k = 0; k < 5; ++k)
            if (a.Plays[k].Gap != b.Plays[k].Gap)
                return a.Plays[k].Gap > b.Plays[k].Gap;
        return false;
    });
    return found;
}

int64_t GapHours(int64_t gapMinutes)
{
    // 0 to 59 minutes show as 1, 60 as 2 and 125 as 3.
    return gapMinutes / 60 + 1;
}

std::vector<PanelNode> AlternateNodes(const std::vector<AlternateCandidate>& candidates, const LogEntry& slot,
                                      int32_t songSeparation, int32_t artistSeparation)
{
    const bool song = slot.Kind == kEntrySong;
    const double when = GeneralFunctions::DayTimeToDate(slot.StartTime);
    std::vector<PanelNode> nodes;
    nodes.reserve(candidates.size());
    for (const AlternateCandidate& c : candidates) {
        // The threshold itself still counts as near. kNoPlay is tested by name so that a very
        // large threshold does not mark an item without plays.
        auto near = [](int64_t gap, int32_t threshold) { return gap != kNoPlay && gap <= threshold; };
        PanelNode top;
        top.Key = (song ? QStringLiteral("s") : QStringLiteral("l")) + QString::number(c.ItemNumber);
        const QString length = c.LengthKnown ? GeneralFunctions::SecondsToTimeText(c.Length, 202).trimmed() : QString();
        const QString lengthPart = length.isEmpty() ? QString() : QStringLiteral(" - (") + length + QStringLiteral(")");
        if (song) {
            // The heading reads like "Title - Artist - (3:35)" and names just the first artist; a
            // missing artist or length drops out together with its separator.
            top.Text = (c.TitleFound ? c.Title : QStringLiteral("<Song Title missing>")) +
                       (c.ArtistFound[0] ? QStringLiteral(" - ") + c.ArtistNames[0] : QString()) + lengthPart;
            // The first match decides, the item's own play before title and artists. With a song
            // separation of 120, an item gap of 90 gives "songred"; an item gap of 300 with a
            // title gap of 100 gives "songgreen".
            QString colour;
            if (near(c.Plays[0].Gap, songSeparation))
                colour = QStringLiteral("red");
            else if (near(c.Plays[1].Gap, songSeparation))
                colour = QStringLiteral("green");
            else
                for (size_t j = 2; j < 5 && colour.isEmpty(); ++j)
                    if (near(c.Plays[j].Gap, artistSeparation))
                        colour = QStringLiteral("green");
            top.Picture = QStringLiteral("song") + colour;
        } else {
            top.Text = c.Title + lengthPart;
            // A link's top node carries no colour; a near play shows on the nodes below it.
            top.Picture = QStringLiteral("link");
        }
        top.Grey = c.SameItem;

        auto addPlays = [&](const AlternatePlays& plays, const QString& text, const QString& picture,
                            const QString& colour, int32_t threshold) {
            // No node is made when neither neighbour was found, which also covers an artist place
            // that is empty.
            if (plays.Previous <= 0 && plays.Next <= 0)
                return;
            PanelNode node;
            node.Text = text + QString::number(GapHours(plays.Gap)) + QStringLiteral(" hours");
            node.Picture = picture + (near(plays.Gap, threshold) ? colour : QString());
            for (const auto& [label, play] : {std::pair{QStringLiteral("Prev: "), plays.Previous},
                                              std::pair{QStringLiteral("Next: "), plays.Next}}) {
                if (play <= 0)
                    continue;
                PanelNode time;
                time.Text = label + vbrt::FormatDate(play, QStringLiteral("ddd ddddd hh:nn"));
                // Each time is coloured by its own distance from the slot, while the parent uses
                // the nearer gap. With a threshold of 120, a previous play 90 minutes before is
                // coloured and a next play 400 minutes after stays plain, under a coloured parent.
                time.Picture = QStringLiteral("clock") + (minuteGap(when, play) <= threshold ? colour : QString());
                node.Children.push_back(std::move(time));
            }
            top.Children.push_back(std::move(node));
        };
        addPlays(c.Plays[0], QStringLiteral("Nearest Play: "), QStringLiteral("title"), QStringLiteral("red"),
                 songSeparation);
        if (song) {
            addPlays(c.Plays[1], QStringLiteral("Nearest same Title Play: "), QStringLiteral("title"),
                     QStringLiteral("green"), songSeparation);
            // An artist number can have plays in the history and yet no artist row; such a node is
            // named with the word "Artist".
            for (size_t j = 0; j < 3; ++j)
                addPlays(c.Plays[2 + j],
                         QStringLiteral("Nearest ") + (c.ArtistFound[j] ? c.ArtistNames[j] : QStringLiteral("Artist")) +
                             QStringLiteral(" Play: "),
                         QStringLiteral("artist"), QStringLiteral("green"), artistSeparation);
        }
        nodes.push_back(std::move(top));
    }
    return nodes;
}

namespace {

// "Song 12, Artist (3:35)" or "Link 4 (0:10)" as a tested item is described.
QString testedItemText(jet::Database* db, bool song, int32_t number)
{
    // This plain text, such as "Song 12", is what remains when there is no database, no card with
    // that number or the query cannot run.
    QString text = (song ? QStringLiteral("Song ") : QStringLiteral("Link ")) + QString::number(number);
    if (!db)
        return text;
    try {
        jet::Statement s = db->Prepare(
            song ? QStringLiteral("SELECT t.ItemTitle, t.TitleNumber IS NOT NULL, a.ArtistName, a.ArtistNumber IS NOT "
                                  "NULL, s.Extro, s.Length FROM Songs s LEFT JOIN SongTitles t ON t.TitleNumber = "
                                  "s.TitleNumber LEFT JOIN Artists a ON a.ArtistNumber = s.ArtistNumber1 WHERE "
                                  "s.ItemNumber = ?")
                 : QStringLiteral("SELECT ItemTitle, 1, NULL, 0, Extro, Length FROM Links WHERE ItemNumber = ?"));
        s.Bind(1, number);
        if (!s.Step())
            return text;
        // A found title replaces the number text; if it is empty, the artist follows without a
        // comma. The link query returns 1 and 0 for the two found marks, so a link takes its own
        // title and skips the artist.
        if (s.ColumnInt64(1) != 0)
            text = s.ColumnIsNull(0) ? QString() : s.ColumnText(0);
        if (s.ColumnInt64(3) != 0) {
            const QString artist = s.ColumnIsNull(2) ? QString() : s.ColumnText(2);
            text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + artist;
        }
        const double extro = s.ColumnIsNull(4) ? 0 : s.ColumnDouble(4);
        if (extro > 0 || !s.ColumnIsNull(5))
            text += QStringLiteral(" (") +
                    GeneralFunctions::SecondsToTimeText(extro > 0 ? extro : s.ColumnDouble(5), 202).trimmed() +
                    QStringLiteral(")");
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    return text;
}

} // namespace

std::vector<PanelNode> TestedItemNodes(const LogEntry& slot, int32_t day, int32_t& error)
{
    error = 0;
    std::vector<PanelNode> nodes;
    // A first record of 0 or less means that no tested items were noted for this slot.
    if (slot.FirstTestedRecord <= 0)
        return nodes;
    std::vector<TILRecord> records;
    // The error goes to the caller but does not stop the work: whatever records were delivered
    // still become nodes.
    error = Sonavel_LogFiles::ReadTestedItems(day, slot.FirstTestedRecord, slot.LastTestedRecord, records);
    clsSVDatabase* station = ProgramDatabase();
    jet::Database* db = station && station->SVDatabase ? station->SVDatabase.get() : nullptr;
    for (const TILRecord& record : records) {
        if (record.ItemNumber <= 0 || (record.ItemKind != kEntrySong && record.ItemKind != kEntryLink))
            continue;
        const bool song = record.ItemKind == kEntrySong;
        const QString key = (song ? QStringLiteral("s") : QStringLiteral("l")) + QString::number(record.ItemNumber);
        // Records of the same item are gathered under one node by its key. An item tried twice
        // thus lists the broken rules of both records, repeats included, at the place where it
        // first came up.
        auto item = std::find_if(nodes.begin(), nodes.end(), [&key](const PanelNode& n) { return n.Key == key; });
        if (item == nodes.end()) {
            PanelNode node;
            node.Key = key;
            node.Text = testedItemText(db, song, record.ItemNumber);
            node.Picture = song ? QStringLiteral("song") : QStringLiteral("link");
            nodes.push_back(std::move(node));
            // push_back may move the nodes in memory, so the iterator is taken afresh.
            item = nodes.end() - 1;
        }
        for (int16_t list = 0; list < 2; ++list) {
            // Positions count from 1 for DescribeTestedItem but the array counts from 0. A code of
            // 0 or less is skipped rather than ending the loop, so codes after an unused position
            // are still shown.
            for (int16_t position = 1; position <= 32; ++position) {
                const RuleCode code = record.Broken[size_t(list)][size_t(position - 1)].BrokenCode;
                if (code <= 0)
                    continue;
                QString description;
                int32_t flags = 0;
                int32_t help = 0;
                PanelNode broken;
                broken.Text = Sonavel_FN::GetRuleName(code, description, flags, help);
                broken.Picture = list == 0 ? QStringLiteral("brokenrule") : QStringLiteral("brokenguide");
                QString first;
                QString second;
                Sonavel_FN::DescribeTestedItem(record, list, position, first, second);
                for (const QString& text : {first, second})
                    if (!text.isEmpty())
                        broken.Children.push_back({{}, text, QStringLiteral("info"), false, false, {}});
                item->Children.push_back(std::move(broken));
            }
        }
        // Decided after each record on all children so far; an item with no broken rule stays
        // closed.
        item->Expanded = !item->Children.empty();
    }
    return nodes;
}

} // namespace ScheduleViewer
