// OK of the search dialogs: the checks, the name look-ups and the search the criteria make.

#include "app/common/GeneralFunctionsErrors.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/frmSearchForItem.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {

using C = SearchCondition;
using F = SearchField;

// The most matches of a name look-up that take part in a search.
constexpr int kLookupLimit = 50;
// Compared as one whole text in AddHourConditions, so a day counts as unrestricted only when it
// holds exactly these 24 letters in this order.
const QString kEveryHour = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");

// Serves the category, type and style lists alike: the number of an entry is read from its
// Qt::UserRole data, not from its row or its text.
QVariantList tickedValues(const QListWidget* list)
{
    QVariantList values;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            values << list->item(i)->data(Qt::UserRole).toInt();
    return values;
}

// A category or type list: nothing on its first entry, the ticked entries under "<Some ...>"
// (none ticked: nothing), else the chosen entry's number.
SearchCondition chosenLookup(const QComboBox* combo, const QListWidget* list, SearchField field)
{
    // Index -1 (no current entry) is treated like the first entry and gives an empty condition.
    const int index = combo->currentIndex();
    if (index <= 0)
        return C();
    // Ticks count only while the combo stands on its second entry. Ticks left in the list after
    // another entry was chosen have no effect on the search.
    if (index == 1) {
        const QVariantList ticked = tickedValues(list);
        return ticked.isEmpty() ? C() : C::In(field, ticked);
    }
    return C::Equal(field, combo->currentData().toInt());
}

// Blanks around the text are dropped, so a box holding only spaces counts as empty for the callers
// and adds no condition.
QString typedText(const QComboBox* combo)
{
    return combo->currentText().trimmed();
}

} // namespace

void frmSearchForItem::cmdOK_Click()
{
    // BuildQuery has already shown the reason when it returns none, so nothing more is reported
    // here. The result is stored before accept(), so it is in place by the time a modal caller
    // gets control back.
    std::optional<SearchQuery> query = BuildQuery();
    if (!query)
        return;
    m_result = std::move(query);
    accept();
}

// Runs the query of one kind of name and turns the rows into a condition on the item's own number
// fields. Because the result is a list of numbers, the main search needs no join to the name
// tables. None means that the whole search stops, as opposed to an empty box, which the caller
// skips before coming here.
std::optional<SearchCondition> frmSearchForItem::LookupCondition(Lookup lookup, const QString& typed)
{
    struct Form {
        const char* sql;
        const char* none;
        const char* tooMany;
    };
    // Indexed by the Lookup value, as is the contexts array below, so both must keep the order
    // Artist, Title, Album. Each query asks for 51 rows, one more than kLookupLimit: the extra row
    // shows that there were too many matches. A change of the limit has to reach these queries and
    // messages too.
    static const Form forms[] = {
        {"SELECT ArtistNumber FROM Artists WHERE ArtistName LIKE ? ESCAPE '\\' ORDER BY ArtistNumber LIMIT 51",
         "There are no songs by the Artist you have specified in this database",
         "Warning: The Artist name you have entered has matched more than 50 artists, so only partial results will be "
         "displayed"},
        {"SELECT TitleNumber FROM SongTitles WHERE ItemTitle LIKE ? ESCAPE '\\' ORDER BY TitleNumber LIMIT 51",
         "There are no songs containing the title you have specified in this database",
         "Warning: The Song Title you have entered has matched more than 50 Song Titles, so only partial results "
         "will be displayed"},
        {"SELECT ItemNumber, Media FROM Albums WHERE AlbumTitle LIKE ? ESCAPE '\\' ORDER BY Media, ItemNumber "
         "LIMIT 51",
         "There are no songs containing the album title you have specified in this database",
         "Warning: The Album Title you have entered has matched more than 50 Album Titles, so only partial results "
         "will be displayed"},
    };
    const Form& form = forms[static_cast<int>(lookup)];
    clsSVDatabase* database = ProgramDatabase();
    std::vector<std::pair<qint64, qint64>> matches;
    // A missing database raises error 91 inside the try, so it is reported and refused the same
    // way as a query that fails.
    try {
        if (!database || !database->SVDatabase)
            vbrt::Raise(91);
        jet::Statement s = database->SVDatabase->Prepare(QLatin1String(form.sql));
        s.Bind(1, ContainsPattern(typed));
        // Only the album query selects a second column, the media; the other two get 0 there,
        // which their conditions never use.
        while (s.Step())
            matches.emplace_back(s.ColumnInt64(0), s.ColumnCount() > 1 ? s.ColumnInt64(1) : 0);
    } catch (const vbrt::VbError&) {
        static const char* const contexts[] = {"looking up the artist", "looking up the song title",
                                               "looking up the album title"};
        GeneralFunctions::ReportError(QLatin1String(contexts[static_cast<int>(lookup)]), vbrt::Err().Number, false);
        return std::nullopt;
    }
    // BuildQuery has put up a busy pointer by now, so the default one is restored before the
    // message waits for the user.
    if (matches.empty()) {
        ui::SetMousePointer(ui::vbDefault);
        ui::MsgBox(QLatin1String(form.none), ui::vbInformation);
        return std::nullopt;
    }
    // With 51 rows the warning is shown and the last one is dropped, but the search goes on with
    // the first 50. The ORDER BY of each query settles which 50 those are.
    if (matches.size() > static_cast<size_t>(kLookupLimit)) {
        ui::MsgBox(QLatin1String(form.tooMany), ui::vbInformation);
        matches.resize(kLookupLimit);
    }
    QVariantList numbers;
    std::vector<SearchCondition> albums;
    // An album is identified by number and media together: a match of number 12 on media 3 must
    // not bring in number 12 on another media. The pairs are therefore kept as separate conditions
    // and not merged into one number list.
    for (const auto& [number, media] : matches) {
        numbers << number;
        albums.push_back(C::All({C::Equal(F::MediaItemNumber, number), C::Equal(F::Media, media)}));
    }
    switch (lookup) {
    // A song has three artist fields, and a match in one of them is enough.
    case Lookup::Artist:
        return C::Any(
            {C::In(F::ArtistNumber1, numbers), C::In(F::ArtistNumber2, numbers), C::In(F::ArtistNumber3, numbers)});
    case Lookup::Title:
        return C::In(F::TitleNumber, numbers);
    case Lookup::Album:
        return C::Any(albums);
    }
    return std::nullopt;
}

std::optional<SearchQuery> frmSearchForItem::BuildQuery()
{
    const bool songs = m_kind == SearchKind::Songs;
    // The checks come first, even for a search by number, so contradicting hour boxes refuse that
    // search as well.
    if (!QueryAllowed())
        return std::nullopt;
    ui::BusyPointer wait;
    SearchQuery query(m_kind);

    // A number search: the item of that number and nothing else (no styles, no missing audio).
    const qint64 number = NumberRead(txtNumber->text());
    // Returns before the name look-ups, so names typed in the other boxes are neither looked up
    // nor able to refuse the search. The missing audio box is visibly unticked, which also affects
    // the next OK of this dialog.
    if (number > 0) {
        query.AddCondition(C::Equal(F::ItemNumber, number));
        query.SetOrder(SearchQuery::Order::None);
        chkAudioMissing->setChecked(false);
        return query;
    }

    std::vector<SearchCondition> conditions;
    if (!AddNameConditions(conditions))
        return std::nullopt;
    AddFieldConditions(conditions);
    AddCharacteristicConditions(conditions);
    // The box is null in the link dialog, hence the pointer test.
    if (chkSeparationOverride && chkSeparationOverride->isChecked())
        conditions.push_back(C::Compare(F::SeparationOverride, C::Test::Greater, 0));
    AddDateConditions(conditions, query);
    AddHourConditions(conditions);

    // The conditions must be in the query before SetOrder, because the order chosen for links
    // depends on whether query.Conditions() is empty.
    for (const SearchCondition& c : conditions)
        query.AddCondition(c);
    // Listed by title when nothing narrows the search, and every song search; a link search
    // with criteria by number.
    query.SetOrder(songs || query.Conditions().empty() ? SearchQuery::Order::Title : SearchQuery::Order::Number);

    // The styles travel as 64 characters, one position per style number: ticking styles 1 and 3
    // gives "Y Y" followed by blanks. The range test keeps other numbers from writing outside the
    // string. "With" and "without" send the same string and differ only in the flag.
    if (songs && !optAllStyles->isChecked()) {
        QString styles(64, QLatin1Char(' '));
        for (const QVariant& style : tickedValues(listStyles))
            if (style.toInt() >= 1 && style.toInt() <= 64)
                styles[style.toInt() - 1] = QLatin1Char('Y');
        query.SetStyles(styles, optNoStyles->isChecked());
    }
    // isHidden() tells whether the frame itself was hidden. isVisible() would also be false
    // whenever another tab is in front, and the ticked box would then be ignored.
    query.SetMissingAudio(!fraAudioOptions->isHidden() && chkAudioMissing->isChecked());
    return query;
}

bool frmSearchForItem::QueryAllowed()
{
    const bool songs = m_kind == SearchKind::Songs;
    if (chkRestrictions->isChecked() && chkNoRestrictions->isChecked()) {
        ui::MsgBox(songs ? QStringLiteral("You cannot Search for both Songs 'with' and 'without' Hour Restrictions")
                         : QStringLiteral("You cannot Search for both Links with and without Hour Restrictions"),
                   ui::vbExclamation);
        return false;
    }
    // The test of songs must stay first: the style controls are null in the link dialog.
    if (songs && !optAllStyles->isChecked() && tickedValues(listStyles).isEmpty()) {
        ui::MsgBox(QStringLiteral("You must select at least 1 style"), ui::vbExclamation);
        return false;
    }
    return true;
}

bool frmSearchForItem::AddNameConditions(std::vector<SearchCondition>& conditions)
{
    // Links need no look-up: the title is matched directly against the item's own text field.
    if (m_kind != SearchKind::Songs) {
        if (!typedText(comboTitle).isEmpty())
            conditions.push_back(C::Contains(F::ItemTitle, typedText(comboTitle)));
        return true;
    }
    const std::pair<QComboBox*, Lookup> lookups[] = {
        {comboArtists, Lookup::Artist}, {comboTitle, Lookup::Title}, {comboAlbumTitle, Lookup::Album}};
    // The first look-up that is refused ends the loop, so the user gets one refusal message at a
    // time. Text left in a hidden album box is ignored.
    for (const auto& [combo, lookup] : lookups) {
        if (combo->isHidden() && lookup == Lookup::Album)
            continue;
        const QString typed = typedText(combo);
        if (typed.isEmpty())
            continue;
        std::optional<SearchCondition> found = LookupCondition(lookup, typed);
        if (!found)
            return false;
        conditions.push_back(*found);
    }
    return true;
}

void frmSearchForItem::AddFieldConditions(std::vector<SearchCondition>& conditions)
{
    const bool songs = m_kind == SearchKind::Songs;
    conditions.push_back(chosenLookup(comboCategory, listCategories, F::Category));
    conditions.push_back(chosenLookup(ComboType, listTypes, F::Type));
    // While the media list is hidden, the item and track numbers are ignored along with it,
    // whatever their boxes still hold.
    const bool mediaShown = !comboMedia->isHidden();
    if (mediaShown && comboMedia->currentIndex() > 0)
        conditions.push_back(C::Equal(F::Media, comboMedia->currentData().toInt()));
    // The second entry stands for items without a gender, stored as zero or null; later entries
    // carry the number to match.
    if (comboGender->currentIndex() == 1)
        conditions.push_back(C::ZeroOrNull(F::Gender));
    else if (comboGender->currentIndex() > 1)
        conditions.push_back(C::Equal(F::Gender, comboGender->currentData().toInt()));
    if (mediaShown) {
        if (const qint64 item = NumberRead(txtItemNumber->text()); item > 0)
            conditions.push_back(C::Equal(F::MediaItemNumber, item));
        if (const qint64 track = NumberRead(txtTrackNumber->text()); track > 0)
            conditions.push_back(C::Equal(F::MediaTrackNumber, track));
    }
    if (chkNoHardDisk->isChecked())
        conditions.push_back(C::EmptyText(F::HDReference));
    else if (!txtHDRef->text().trimmed().isEmpty())
        conditions.push_back(C::Equal(F::HDReference, txtHDRef->text()));
    if (songs) {
        if (chkNoYear->isChecked())
            conditions.push_back(C::ZeroOrNull(F::Year));
        else if (const qint64 year = NumberRead(txtYear->text()); year > 0)
            conditions.push_back(C::Equal(F::Year, year));
    } else if (chkSweeper->isChecked()) {
        conditions.push_back(C::Compare(F::IsSweeper, C::Test::NotEqual, 0));
    }
    // With the web notes box ticked, the text may be in either field; it need not be in both.
    if (const QString notes = txtNotes->text().trimmed(); !notes.isEmpty()) {
        const SearchField field = songs ? F::Notes : F::LinkNotes;
        if (chkSearchWebNotes->isChecked())
            conditions.push_back(C::Any({C::Contains(field, notes), C::Contains(F::WebNotes, notes)}));
        else
            conditions.push_back(C::Contains(field, notes));
    }
    for (const CopyrightRow& row : copyright) {
        if (row.empty->isChecked())
            conditions.push_back(C::EmptyText(row.field));
        else if (const QString typed = typedText(row.combo); !typed.isEmpty())
            conditions.push_back(C::Contains(row.field, typed));
    }
}

// Characteristics: the codes are the start value's digit then the end value's.
void frmSearchForItem::AddCharacteristicConditions(std::vector<SearchCondition>& conditions)
{
    // Without a database, single stays false and both ends are read.
    clsSVDatabase* database = ProgramDatabase();
    const bool single = database && database->UseSingleCharacteristics != 0;
    for (int n = 0; n < 5; ++n) {
        const QComboBox* start = comboCharacteristicStart[n];
        const QComboBox* end = comboCharacteristicEnd[n];
        if (start->count() == 0)
            continue; // an unnamed characteristic
        // In single mode the end list counts as "all", so a characteristic is skipped unless its
        // start list has a choice.
        const bool startAll = start->currentIndex() <= 0;
        const bool endAll = single || end->currentIndex() <= 0;
        if (startAll && endAll)
            continue;
        const int s = startAll ? 0 : start->currentData().toInt();
        const int e = endAll ? 0 : end->currentData().toInt();
        QVariantList codes;
        // Start 4 gives 44 in single mode. Otherwise start 4 with end 2 gives 42, start 4 alone
        // gives 40 to 46, and end 2 alone gives 02, 12 and so on to 62, stored as the numbers 2 to
        // 62.
        if (single)
            codes << s * 10 + s;
        else if (startAll)
            for (int k = 0; k <= 6; ++k)
                codes << k * 10 + e;
        else if (endAll)
            for (int k = 0; k <= 6; ++k)
                codes << s * 10 + k;
        else
            codes << s * 10 + e;
        conditions.push_back(C::In(CharacteristicField(n + 1), codes));
    }
}

void frmSearchForItem::AddDateConditions(std::vector<SearchCondition>& conditions, SearchQuery& query)
{
    if (!chkDates->isChecked())
        return;
    // The entry's data is the number of a SearchField, so the list itself decides which date
    // column is compared.
    const auto field = static_cast<SearchField>(comboDateType->currentData().toInt());
    const QDate today = vbrt::CurrentDateTime().date();
    // A whole OLE day number is the midnight that starts the day, so stamps at any time on that
    // first day are included.
    const auto from = [&](const QDate& day) {
        conditions.push_back(C::Compare(field, C::Test::GreaterOrEqual, double(vbrt::DateToOleDay(day))));
    };
    // The held number is written back to the box before it is read, so the box shows the count
    // that was searched. addMonths stays within the target month: one month before 31 March is the
    // last day of February.
    if (optDateMonths->isChecked()) {
        txtDateMonths->setText(HeldDateCount(txtDateMonths->text()));
        from(today.addMonths(-static_cast<int>(NumberRead(txtDateMonths->text()))));
    } else if (optDateDays->isChecked()) {
        txtDateDays->setText(HeldDateCount(txtDateDays->text()));
        from(today.addDays(-NumberRead(txtDateDays->text())));
    } else {
        // The two dates may be entered in either order. From 10 March to 1 March searches from 1
        // March up to, but not including, 11 March.
        const QDate first = std::min(dtStartDate->date(), dtEndDate->date());
        const QDate last = std::max(dtStartDate->date(), dtEndDate->date());
        from(first);
        // The last day counts whole: stamps up to its midnight.
        conditions.push_back(C::Compare(field, C::Test::Less, double(vbrt::DateToOleDay(last.addDays(1)))));
    }
    query.SetDateColumn(field == F::LastEditedDate ? SearchQuery::DateColumn::LastEdited
                                                   : SearchQuery::DateColumn::Added);
}

void frmSearchForItem::AddHourConditions(std::vector<SearchCondition>& conditions)
{
    std::vector<SearchCondition> days;
    // One day that differs from the full text makes an item restricted, so the days are joined by
    // "any"; being unrestricted requires all seven to match. QueryAllowed has already refused both
    // boxes ticked together, so the order of these branches hides no choice.
    if (chkRestrictions->isChecked()) {
        for (int d = 1; d <= 7; ++d)
            days.push_back(C::Compare(HourRestrictionsField(d), C::Test::NotEqual, kEveryHour));
        conditions.push_back(C::Any(days));
    } else if (chkNoRestrictions->isChecked()) {
        for (int d = 1; d <= 7; ++d)
            days.push_back(C::Equal(HourRestrictionsField(d), kEveryHour));
        conditions.push_back(C::All(days));
    }
}
