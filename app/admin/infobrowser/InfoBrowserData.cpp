/*
 * Runs the queries and changes behind a browser of artists, titles and artist groups. The Load
 * functions fill plain structures for display. The changing functions return a Result, in which
 * database errors are caught and turned into Outcome::Failed; in the loading functions they mostly
 * pass through to the caller. Membership is stored twice, in five group slots of the artist row
 * and in fifty artist slots of the group row, and a slot of 0 or less is free. AddArtistToGroup,
 * RemoveArtistFromGroup and DeleteArtist therefore change both sides within one transaction.
 */
#include "app/admin/infobrowser/InfoBrowserData.h"

#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <array>

namespace InfoBrowserData {

namespace {

// The database must already be open: the pointer is followed without a test.
jet::Database& sql(clsSVDatabase& db)
{
    return *db.SVDatabase;
}

// A missing value and a text that is not a number both give 0, which the slot code reads as a free
// slot.
int32_t intOf(const QVariant& v)
{
    return v.isValid() ? v.toInt() : 0;
}

// Only the presence of a first row matters; the selected column is not looked at.
bool any(clsSVDatabase& db, const QString& query, const QVariantList& values)
{
    jet::RecordsetPtr rs = sql(db).OpenSnapshot(query, values);
    const bool found = !rs->IsEOF();
    rs->Close();
    return found;
}

Result failed(const vbrt::VbError& e)
{
    return {Outcome::Failed, e.description(), e.number(), 0, {}};
}

// "ArtistNumber1" ... for the fixed slot fields.
QString slot(const char* stem, int i)
{
    // Slot numbers start at 1. The name goes into the SQL text itself because a column name cannot
    // be bound as a parameter.
    return QLatin1String(stem) + QString::number(i);
}

// The artist's five group groupSlots; false when the artist has no row.
bool artistSlots(clsSVDatabase& db, int32_t artist, std::array<int32_t, 5>& groupSlots)
{
    jet::RecordsetPtr rs = sql(db).OpenSnapshot(
        QStringLiteral("SELECT ArtistGroupNumber1, ArtistGroupNumber2, ArtistGroupNumber3, ArtistGroupNumber4, "
                       "ArtistGroupNumber5 FROM Artists WHERE ArtistNumber = ?"),
        {artist});
    const bool found = !rs->IsEOF();
    // All five entries are set even without a row, so the caller's array holds zeros rather than
    // old values.
    for (int i = 0; i < 5; ++i)
        groupSlots[size_t(i)] = found ? intOf(rs->Value(i)) : 0;
    rs->Close();
    return found;
}

// UPDATE ArtistGroups SET ArtistNumberK = 0 for the groupSlots holding ?1, for the group(s) chosen
// by the clause.
QString clearMemberSlots(const QString& where)
{
    QStringList sets;
    sets.reserve(50);
    for (int k = 1; k <= 50; ++k) {
        const QString f = slot("ArtistNumber", k);
        // Each column keeps its value unless it holds the artist. For artist 7 with ArtistNumber3
        // = 7, only that column becomes 0, so one statement clears the artist wherever it sits in
        // the row.
        sets << QStringLiteral("%1 = CASE WHEN %1 = ?1 THEN 0 ELSE %1 END").arg(f);
    }
    return QStringLiteral("UPDATE ArtistGroups SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
           where;
}

} // namespace

TreeData LoadTree(clsSVDatabase& db, int32_t mode)
{
    TreeData data;
    // Mode 0 or below lists everything, 1 only what songs use, and 2 or above only what no song
    // uses. After the LEFT JOIN, u.n is null exactly for rows without a song.
    const QString filter = mode <= 0   ? QString()
                           : mode == 1 ? QStringLiteral(" WHERE u.n IS NOT NULL")
                                       : QStringLiteral(" WHERE u.n IS NULL");
    // UNION drops duplicates across the three artist columns, so an artist with many songs joins
    // to one row and is listed once.
    const QString artists =
        mode <= 0 ? QStringLiteral("SELECT a.ArtistNumber, a.ArtistName FROM Artists a ORDER BY a.ArtistName, "
                                   "a.ArtistNumber")
                  : QStringLiteral("SELECT a.ArtistNumber, a.ArtistName FROM Artists a LEFT JOIN (SELECT ArtistNumber1 "
                                   "AS n FROM Songs UNION SELECT ArtistNumber2 FROM Songs UNION SELECT ArtistNumber3 "
                                   "FROM Songs) u ON u.n = a.ArtistNumber") +
                        filter + QStringLiteral(" ORDER BY a.ArtistName, a.ArtistNumber");
    // DISTINCT does for titles what UNION does for artists: without it, a title would appear once
    // for each of its songs.
    const QString titles =
        mode <= 0 ? QStringLiteral("SELECT t.TitleNumber, t.ItemTitle FROM SongTitles t ORDER BY t.ItemTitle, "
                                   "t.TitleNumber")
                  : QStringLiteral("SELECT t.TitleNumber, t.ItemTitle FROM SongTitles t LEFT JOIN (SELECT DISTINCT "
                                   "TitleNumber AS n FROM Songs) u ON u.n = t.TitleNumber") +
                        filter + QStringLiteral(" ORDER BY t.ItemTitle, t.TitleNumber");
    // Both queries return a number and a text in that order, so one loop can fill either list
    // through the pointer.
    for (const auto& [query, list] : {std::pair{artists, &data.Artists}, std::pair{titles, &data.Titles}}) {
        jet::Statement s = sql(db).Prepare(query);
        while (s.Step())
            list->push_back({int32_t(s.ColumnInt64(0)), s.ColumnText(1)});
    }
    return data;
}

bool ArtistInUse(clsSVDatabase& db, int32_t artist)
{
    // ?1 stands in three places but is one parameter, so the artist is passed once.
    return any(db,
               QStringLiteral("SELECT ItemNumber FROM Songs WHERE ArtistNumber1 = ?1 OR ArtistNumber2 = ?1 OR "
                              "ArtistNumber3 = ?1 LIMIT 1"),
               {artist});
}

bool TitleInUse(clsSVDatabase& db, int32_t title)
{
    return any(db, QStringLiteral("SELECT ItemNumber FROM Songs WHERE TitleNumber = ? LIMIT 1"), {title});
}

bool ArtistExists(clsSVDatabase& db, int32_t artist)
{
    return any(db, QStringLiteral("SELECT ArtistNumber FROM Artists WHERE ArtistNumber = ?"), {artist});
}

bool TitleExists(clsSVDatabase& db, int32_t title)
{
    return any(db, QStringLiteral("SELECT TitleNumber FROM SongTitles WHERE TitleNumber = ?"), {title});
}

// Reads the artist row, then its songs, then its groups. An unknown number returns early with
// Found false. Showing an artist can also change the database, because slots that point to a
// deleted group are cleared on the way.
ArtistDetails LoadArtist(clsSVDatabase& db, int32_t artist)
{
    ArtistDetails d;
    d.Number = artist;
    {
        jet::RecordsetPtr rs = sql(db).OpenSnapshot(
            QStringLiteral("SELECT ArtistName, SeparationOverride FROM Artists WHERE ArtistNumber = ?"), {artist});
        d.Found = !rs->IsEOF();
        if (d.Found) {
            d.Name = rs->Value(0).toString();
            d.SeparationOverride = intOf(rs->Value(1));
        }
        rs->Close();
    }
    if (!d.Found)
        return d;

    // The LEFT JOIN keeps a song in the list even when its title row is missing.
    jet::Statement songs = sql(db).Prepare(
        QStringLiteral("SELECT s.ItemNumber, t.ItemTitle, s.Category FROM Songs s LEFT JOIN SongTitles t ON "
                       "t.TitleNumber = s.TitleNumber WHERE s.ArtistNumber1 = ?1 OR s.ArtistNumber2 = ?1 OR "
                       "s.ArtistNumber3 = ?1 ORDER BY s.ItemNumber"));
    songs.Bind(1, artist);
    while (songs.Step()) {
        SongRow row;
        row.ItemNumber = int32_t(songs.ColumnInt64(0));
        row.Title = songs.ColumnText(1);
        if (!songs.ColumnIsNull(2)) {
            const qint64 category = songs.ColumnInt64(2);
            // Only categories 1 to 32 are looked up; a song with another number stays in the list
            // without a description.
            if (category >= 1 && category <= 32)
                row.Category = db.SongCategory(int16_t(category)).Description;
        }
        d.Songs.push_back(row);
    }
    // The song query is finished before the group loop, which may update the artist row.
    songs.Reset();

    std::array<int32_t, 5> groupSlots{};
    // The result can be ignored: the artist was found above, and if it has gone since, the zeros
    // simply give no groups.
    artistSlots(db, artist, groupSlots);
    for (int i = 0; i < 5; ++i) {
        const int32_t g = groupSlots[size_t(i)];
        if (g <= 0)
            continue;
        jet::RecordsetPtr rs =
            sql(db).OpenSnapshot(QStringLiteral("SELECT GroupName FROM ArtistGroups WHERE GroupNumber = ?"), {g});
        if (rs->IsEOF()) {
            // The group no longer exists. The slot is left alone during a scheduling run, so that
            // merely viewing an artist does not write to the database then.
            if (!State().SchedulingRunActive) {
                try {
                    // The array counts from 0 and the columns from 1, so groupSlots[2] is cleared
                    // as ArtistGroupNumber3.
                    sql(db).Execute(QStringLiteral("UPDATE Artists SET %1 = 0 WHERE ArtistNumber = ?")
                                        .arg(slot("ArtistGroupNumber", i + 1)),
                                    {artist});
                } catch (const vbrt::VbError&) {
                    // The slot is repaired on a later showing.
                }
            }
        } else {
            d.Groups.push_back({g, rs->Value(0).toString()});
        }
        rs->Close();
    }
    return d;
}

TitleDetails LoadTitle(clsSVDatabase& db, int32_t title)
{
    TitleDetails d;
    d.Number = title;
    {
        jet::RecordsetPtr rs =
            sql(db).OpenSnapshot(QStringLiteral("SELECT ItemTitle FROM SongTitles WHERE TitleNumber = ?"), {title});
        d.Found = !rs->IsEOF();
        if (d.Found)
            d.Title = rs->Value(0).toString();
        rs->Close();
    }
    if (!d.Found)
        return d;
    // After the item number come three columns for each artist place: the number in the song, the
    // number found in Artists and the name. The loop below relies on this order.
    jet::Statement s = sql(db).Prepare(QStringLiteral(
        "SELECT s.ItemNumber, s.ArtistNumber1, a1.ArtistNumber, a1.ArtistName, s.ArtistNumber2, a2.ArtistNumber, "
        "a2.ArtistName, s.ArtistNumber3, a3.ArtistNumber, a3.ArtistName FROM Songs s "
        "LEFT JOIN Artists a1 ON a1.ArtistNumber = s.ArtistNumber1 "
        "LEFT JOIN Artists a2 ON a2.ArtistNumber = s.ArtistNumber2 "
        "LEFT JOIN Artists a3 ON a3.ArtistNumber = s.ArtistNumber3 WHERE s.TitleNumber = ? ORDER BY s.ItemNumber"));
    s.Bind(1, title);
    while (s.Step()) {
        TitleSongRow row;
        row.ItemNumber = int32_t(s.ColumnInt64(0));
        for (int i = 0; i < 3; ++i) {
            // For i = 1 the three columns are 4, 5 and 6. A number of 0 or less means that the
            // song does not use this place, and its text stays empty.
            const qint64 n = s.ColumnInt64(1 + 3 * i);
            if (n <= 0)
                continue;
            // The joined number, not the name, shows whether the artist exists, so an artist with
            // an empty name is not reported as missing. A song that refers to a deleted artist 45
            // shows a text naming that number.
            row.Artists[i] = s.ColumnIsNull(2 + 3 * i)
                                 ? QStringLiteral("<Artist ") + QString::number(n) + QStringLiteral(" cannot be found>")
                                 : s.ColumnText(3 + 3 * i);
        }
        d.Songs.push_back(row);
    }
    return d;
}

Result SaveArtist(clsSVDatabase& db, int32_t artist, const QString& name, int32_t separationOverride)
{
    try {
        // The artist's own row is excluded, so saving under an unchanged name, for instance to
        // change only the separation, is not a duplicate. This test comes first: a taken name is
        // reported as Duplicate even if the artist itself has gone.
        if (any(db, QStringLiteral("SELECT ArtistNumber FROM Artists WHERE ArtistName = ? AND ArtistNumber <> ?"),
                {name, artist}))
            return {Outcome::Duplicate, {}, 0, 0, {}};
        if (!ArtistExists(db, artist))
            return {Outcome::Gone, {}, 0, 0, {}};
        jet::Transaction t(sql(db));
        // No updated row means that the artist disappeared after the check above; the function
        // then returns without a commit.
        if (sql(db).Execute(
                QStringLiteral("UPDATE Artists SET ArtistName = ?, SeparationOverride = ? WHERE ArtistNumber = ?"),
                {name, separationOverride, artist}) == 0)
            return {Outcome::Gone, {}, 0, 0, {}};
        t.Commit();
    } catch (const vbrt::VbError& e) {
        return failed(e);
    }
    return {Outcome::Done, {}, 0, 0, {}};
}

Result SaveTitle(clsSVDatabase& db, int32_t title, const QString& text)
{
    try {
        // Follows the same order as SaveArtist: another title with this text, then the existence
        // of the row, then the update with its row count as the last check.
        if (any(db, QStringLiteral("SELECT TitleNumber FROM SongTitles WHERE ItemTitle = ? AND TitleNumber <> ?"),
                {text, title}))
            return {Outcome::Duplicate, {}, 0, 0, {}};
        if (!TitleExists(db, title))
            return {Outcome::Gone, {}, 0, 0, {}};
        jet::Transaction t(sql(db));
        if (sql(db).Execute(QStringLiteral("UPDATE SongTitles SET ItemTitle = ? WHERE TitleNumber = ?"),
                            {text, title}) == 0)
            return {Outcome::Gone, {}, 0, 0, {}};
        t.Commit();
    } catch (const vbrt::VbError& e) {
        return failed(e);
    }
    return {Outcome::Done, {}, 0, 0, {}};
}

// Deletes only an artist that no song refers to. The checks run inside the transaction together
// with the deletions, and the group rows are cleared too, so no group keeps a number that names
// nobody.
Result DeleteArtist(clsSVDatabase& db, int32_t artist)
{
    try {
        jet::Transaction t(sql(db));
        std::array<int32_t, 5> groupSlots{};
        // Serves two purposes: it fetches the groups to clean up and shows whether the artist
        // exists.
        if (!artistSlots(db, artist, groupSlots))
            return {Outcome::Gone, {}, 0, 0, {}};
        if (ArtistInUse(db, artist))
            return {Outcome::InUse, {}, 0, 0, {}};
        // The artist comes first because clearMemberSlots refers to it as ?1. The unnumbered marks
        // that follow take the next numbers: with groups 4 and 9 the values are artist, 4, 9 and
        // the clause is GroupNumber IN (?,?).
        QVariantList values{artist};
        QStringList marks;
        for (const int32_t g : groupSlots)
            if (g > 0) {
                values << g;
                marks << QStringLiteral("?");
            }
        // An artist without groups skips this step, which would otherwise build an empty IN list.
        if (!marks.isEmpty())
            sql(db).Execute(
                clearMemberSlots(QStringLiteral("GroupNumber IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')')),
                values);
        sql(db).Execute(QStringLiteral("DELETE FROM Artists WHERE ArtistNumber = ?"), {artist});
        // The history table holds the artist's number in ItemNumber, so this removes the artist's
        // history and not that of a song.
        sql(db).Execute(QStringLiteral("DELETE FROM ArtistHistory WHERE ItemNumber = ?"), {artist});
        t.Commit();
    } catch (const vbrt::VbError& e) {
        return failed(e);
    }
    return {Outcome::Done, {}, 0, 0, {}};
}

// Works like DeleteArtist without the group step: existence and use are checked inside the
// transaction, then the title and its history are removed together.
Result DeleteTitle(clsSVDatabase& db, int32_t title)
{
    try {
        jet::Transaction t(sql(db));
        if (!TitleExists(db, title))
            return {Outcome::Gone, {}, 0, 0, {}};
        if (TitleInUse(db, title))
            return {Outcome::InUse, {}, 0, 0, {}};
        sql(db).Execute(QStringLiteral("DELETE FROM SongTitles WHERE TitleNumber = ?"), {title});
        sql(db).Execute(QStringLiteral("DELETE FROM SongTitleHistory WHERE ItemNumber = ?"), {title});
        t.Commit();
    } catch (const vbrt::VbError& e) {
        return failed(e);
    }
    return {Outcome::Done, {}, 0, 0, {}};
}

QStringList GroupNames(clsSVDatabase& db)
{
    QStringList names;
    jet::Statement s = sql(db).Prepare(QStringLiteral("SELECT GroupName FROM ArtistGroups ORDER BY GroupNumber"));
    while (s.Step())
        names << s.ColumnText(0);
    return names;
}

// Finds the group by name or creates it, then looks for a free slot on both sides and fills the
// two. Returns for a full artist, a full group or an existing membership come before the commit.
// Once the group is known, its number and name are in the result whichever of these outcomes
// follows.
Result AddArtistToGroup(clsSVDatabase& db, int32_t artist, const QString& groupName)
{
    Result r;
    try {
        jet::Transaction t(sql(db));
        std::array<int32_t, 5> groupSlots{};
        if (!artistSlots(db, artist, groupSlots))
            return {Outcome::Gone, {}, 0, 0, {}};
        // Puts its answer into r, where a Number of 0 means not found. If several groups share the
        // name, the one with the lowest number is taken.
        auto findGroup = [&] {
            jet::RecordsetPtr rs = sql(db).OpenSnapshot(
                QStringLiteral("SELECT GroupNumber, GroupName FROM ArtistGroups WHERE GroupName = ? "
                               "ORDER BY GroupNumber LIMIT 1"),
                {groupName});
            if (!rs->IsEOF()) {
                r.Number = intOf(rs->Value(0));
                r.Name = rs->Value(1).toString();
            }
            rs->Close();
        };
        findGroup();
        if (r.Number == 0) {
            // A new group: the table cursor gives it its number.
            jet::RecordsetPtr rs = sql(db).OpenTable(QStringLiteral("ArtistGroups"));
            rs->AddNew();
            rs->SetValue(QStringLiteral("GroupName"), groupName);
            // The slots of a new group are set to 0 explicitly, the value that marks them as free.
            for (int k = 1; k <= 50; ++k)
                rs->SetValue(slot("ArtistNumber", k), 0);
            rs->Update();
            rs->Close();
            // The new row's number is not known here, so the group is looked up again by its name.
            findGroup();
            if (r.Number == 0)
                return {Outcome::Failed, QStringLiteral("the new group cannot be found"), 0, 0, {}};
        }
        const int32_t g = r.Number;
        int artistSlot = 0;
        // The search goes on after a free slot is found, because the group may stand in a later
        // one. With slots 0, 4, 0, 0, 0 and group 4, the first round notes slot 1 and the second
        // returns AlreadyMember.
        for (int i = 0; i < 5; ++i) {
            if (groupSlots[size_t(i)] == g) {
                r.What = Outcome::AlreadyMember;
                return r;
            }
            if (artistSlot == 0 && groupSlots[size_t(i)] <= 0)
                artistSlot = i + 1;
        }
        if (artistSlot == 0) {
            r.What = Outcome::ArtistFull;
            return r;
        }
        int memberSlot = 0;
        {
            jet::RecordsetPtr rs =
                sql(db).OpenSnapshot(QStringLiteral("SELECT * FROM ArtistGroups WHERE GroupNumber = ?"), {g});
            for (int k = 1; k <= 50 && memberSlot == 0 && !rs->IsEOF(); ++k) {
                const int32_t member = intOf(rs->Value(slot("ArtistNumber", k)));
                // A slot that already holds the artist is as good as a free one. Membership was
                // ruled out on the artist's side, so such an entry is half a link, which the
                // updates below complete.
                if (member <= 0 || member == artist)
                    memberSlot = k;
            }
            rs->Close();
        }
        // Also reached when the group row cannot be read, since the loop above then ends without a
        // slot.
        if (memberSlot == 0) {
            r.What = Outcome::GroupFull;
            return r;
        }
        // The two updates are the halves of one link and belong in the same transaction; with only
        // one of them the artist and the group would disagree about the membership.
        sql(db).Execute(QStringLiteral("UPDATE ArtistGroups SET %1 = ? WHERE GroupNumber = ?")
                            .arg(slot("ArtistNumber", memberSlot)),
                        {artist, g});
        sql(db).Execute(QStringLiteral("UPDATE Artists SET %1 = ? WHERE ArtistNumber = ?")
                            .arg(slot("ArtistGroupNumber", artistSlot)),
                        {g, artist});
        t.Commit();
    } catch (const vbrt::VbError& e) {
        return failed(e);
    }
    r.What = Outcome::Done;
    return r;
}

// Clears the link on both sides without checking first that it exists. Removing an artist who is
// not in the group changes nothing and still gives Done.
Result RemoveArtistFromGroup(clsSVDatabase& db, int32_t artist, int32_t group)
{
    try {
        jet::Transaction t(sql(db));
        QStringList sets;
        for (int i = 1; i <= 5; ++i)
            sets << QStringLiteral("%1 = CASE WHEN %1 = ?1 THEN 0 ELSE %1 END").arg(slot("ArtistGroupNumber", i));
        // The two statements bind their values in opposite order. Here ?1 is the group to clear
        // and ?2 the artist; in the next one ?1 is the artist to clear and ?2 the group. Swapped
        // values would clear the wrong slots.
        sql(db).Execute(QStringLiteral("UPDATE Artists SET ") + sets.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE ArtistNumber = ?2"),
                        {group, artist});
        sql(db).Execute(clearMemberSlots(QStringLiteral("GroupNumber = ?2")), {artist, group});
        t.Commit();
    } catch (const vbrt::VbError& e) {
        return failed(e);
    }
    return {Outcome::Done, {}, 0, group, {}};
}

// Gives the carts in the order of the songs. Songs that are missing or have no usable reference
// are left out, so the result can be shorter than the input and its positions do not match. Two
// songs with the same cart give it twice.
QVector<int32_t> CartsOfSongs(clsSVDatabase& db, const QVector<int32_t>& songs)
{
    QVector<int32_t> carts;
    carts.reserve(songs.size());
    jet::Statement s = sql(db).Prepare(QStringLiteral("SELECT HDReference FROM Songs WHERE ItemNumber = ?"));
    for (const int32_t song : songs) {
        // One prepared statement serves all songs, so it is reset before each new number is bound.
        s.Reset();
        s.Bind(1, song);
        if (!s.Step() || s.ColumnIsNull(0))
            continue;
        const QString text = s.ColumnText(0).trimmed();
        bool ok = false;
        const qint64 cart = text.toLongLong(&ok);
        // A reference that reads as a whole number above 0 names a cart.
        const double value = ok ? double(cart) : vbrt::Val(text);
        // The range is tested before the conversion to an integer, so the cast cannot overflow.
        // The last comparison rejects values with a fraction.
        if (value >= 1 && value <= INT32_MAX && value == double(int64_t(value)))
            carts.push_back(int32_t(value));
    }
    return carts;
}

} // namespace InfoBrowserData
