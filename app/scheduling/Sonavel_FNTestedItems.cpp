/*
 * Turns the code and two details of a broken rule into a text for what clashed and a text for when
 * the clashing play was scheduled. The overloads for a record and for a list position pick out one
 * entry and pass it to the overload that takes the code, which chooses the wording and the history
 * table. Names and times come through iRuleTextLookups, either given by the caller or taken from
 * RuleTextLookups. Lookups run inside Try, so one that fails leaves its text as it was instead of
 * ending the call.
 */
#include "app/scheduling/Sonavel_FNTestedItems.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_FNTestedItemsLookups.h"
#include "app/scheduling/TILRecord.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/HolderResets.h"

#include <exception>
#include <utility>

namespace {

[[noreturn]] void NotAvailable(const QString& what)
{
    GeneralFunctions::DebugLog(what + QStringLiteral(" is not available: no database is open"), -1);
    vbrt::Raise(vbrt::errObjectNotSet);
}

// The holder is a local static, so it exists from its first use, whatever order the program's
// other statics are set up in.
std::shared_ptr<iRuleTextLookups>& InstalledLookups()
{
    static std::shared_ptr<iRuleTextLookups> lookups;
    return lookups;
}

// Runs one statement of a text; a statement that fails is skipped and the texts keep what they
// held.
template <typename Statement> void Try(Statement&& statement)
{
    try {
        std::forward<Statement>(statement)();
    } catch (const std::exception&) {
        vbrt::Err().Clear(); // skipped: the failure is not reported
    }
}

bool InRange(int code, int first, int last)
{
    return code >= first && code <= last;
}

// The item rule codes 2s11 to 2s16 and 2s21 to 2s26 of one subject hundred (2100, 2200, ...).
bool IsItemCodeOf(int code, int subjectBase)
{
    // The two blocks are not joined: for 2100, codes 2111 to 2116 and 2121 to 2126 match, while
    // 2117 to 2120 do not.
    return InRange(code, subjectBase + 11, subjectBase + 16) || InRange(code, subjectBase + 21, subjectBase + 26);
}

} // namespace

// The base methods log and raise error 91 through NotAvailable, which does not return, so they
// need no return value. A derived form may override just some of them; texts that need the others
// then stay without their looked-up part.
QString iRuleTextLookups::CharacteristicName(int32_t)
{
    NotAvailable(QStringLiteral("The characteristic name"));
}

std::optional<QString> iRuleTextLookups::ArtistName(int32_t)
{
    NotAvailable(QStringLiteral("The artist name"));
}

std::optional<QString> iRuleTextLookups::ArtistGroupName(int32_t)
{
    NotAvailable(QStringLiteral("The artist group name"));
}

std::optional<double> iRuleTextLookups::PlayScheduled(PlayHistoryTable, int32_t)
{
    NotAvailable(QStringLiteral("The play time"));
}

// Replacing the lookups releases the former object, which is destroyed if nobody else owns it. A
// reference obtained earlier from RuleTextLookups must not be used after this call.
void SetRuleTextLookups(std::shared_ptr<iRuleTextLookups> lookups)
{
    InstalledLookups() = std::move(lookups);
}

iRuleTextLookups& RuleTextLookups()
{
    static DatabaseRuleTextLookups databaseForm;
    // Checked on every call, so installing or removing lookups takes effect at the next request.
    // With nullptr installed, the database form answers.
    if (InstalledLookups())
        return *InstalledLookups();
    return databaseForm;
}

namespace {

// Drops installed lookups in the Services stage of the holder resets, which brings the database
// form back.
const vbrt::HolderReset resetRuleTextLookups(
    QStringLiteral("RuleTextLookups"), [] { SetRuleTextLookups(nullptr); }, vbrt::ResetStage::Services);

} // namespace

namespace Sonavel_FN {

QString FormatPlayTime(double scheduled)
{
    // In these format letters ddddd is the short date, which follows the regional settings, and nn
    // is the minutes.
    return vbrt::FormatDate(scheduled, QStringLiteral("ddd ddddd hh:nn"));
}

QString DescribeTestedItem(RuleCode code, int32_t detail1, int32_t detail2, bool isLink, QString& firstText,
                           QString& secondText, iRuleTextLookups& lookups)
{
    firstText.clear();
    secondText.clear();
    // One detail of 0 is not enough to stop here: an entry may have a play but no number, or the
    // reverse.
    if (detail1 == 0 && detail2 == 0)
        return {};

    // The characteristic d1's name; a number outside 1 to 5 fails the statement.
    auto characteristic = [&lookups](int32_t number) {
        // The raise happens inside the caller's Try, so a wrong number leaves the name empty and
        // does not reach the caller of DescribeTestedItem.
        if (number < 1 || number > 5)
            vbrt::Raise(9);
        return lookups.CharacteristicName(number);
    };
    // Detail 2 is the entry reference of the clashing play. A value of 0 or less, a missing row
    // and a failed lookup all leave secondText empty.
    auto playTime = [&](PlayHistoryTable table) {
        if (detail2 <= 0)
            return;
        Try([&] {
            if (const std::optional<double> scheduled = lookups.PlayScheduled(table, detail2))
                secondText = FormatPlayTime(*scheduled);
        });
    };

    const int c = code;
    if (c == 1081 || c == 1086 || c == 1088) {
        Try([&] { firstText = characteristic(detail1); });
    } else if (c == 1089) {
        // The name is looked up on its own so that a failure loses just the name and the fixed
        // words still appear. With a characteristic named Tempo and a detail 2 of 4, the text is
        // "Would exceed max Tempo in a row".
        QString name;
        Try([&] { name = characteristic(detail1); });
        switch (detail2) {
        case 1:
            firstText = QStringLiteral("Item Start ") + name;
            break;
        case 2:
            firstText = QStringLiteral("Item End ") + name;
            break;
        case 3:
            firstText = QStringLiteral("Not reached Min ") + name + QStringLiteral(" in a row");
            break;
        case 4:
            firstText = QStringLiteral("Would exceed max ") + name + QStringLiteral(" in a row");
            break;
        default:
            firstText = name;
            break;
        }
    } else if (c == 1101) {
        firstText = QStringLiteral("Year ") + QString::number(detail1);
    } else if (InRange(c, 2012, 2014)) {
        // Any other detail 1 leaves the first text empty, but the play time is still looked up.
        if (detail1 == 1)
            firstText = QStringLiteral("Previous Play");
        else if (detail1 == 2)
            firstText = QStringLiteral("Next Play");
        playTime(isLink ? PlayHistoryTable::LinkHistory : PlayHistoryTable::SongHistory);
    } else if (IsItemCodeOf(c, 2100)) {
        // These codes and those of the 2200 and 2900 groups set just the play time. The returned
        // first text is empty even when secondText is filled, so a caller has to look at both.
        playTime(PlayHistoryTable::SongHistory);
    } else if (IsItemCodeOf(c, 2200)) {
        playTime(PlayHistoryTable::SongTitleHistory);
    } else if (IsItemCodeOf(c, 2300)) {
        Try([&] {
            // A lookup that works but finds no row gives a placeholder, such as "<Missing Artist
            // (57)>" for number 57. A lookup that fails gives no text at all.
            const std::optional<QString> name = lookups.ArtistName(detail1);
            firstText =
                name ? *name : QStringLiteral("<Missing Artist (") + QString::number(detail1) + QStringLiteral(")>");
        });
        playTime(PlayHistoryTable::ArtistHistory);
    } else if (IsItemCodeOf(c, 2400)) {
        Try([&] {
            const std::optional<QString> name = lookups.ArtistGroupName(detail1);
            firstText =
                name ? *name
                     : QStringLiteral("<Missing Artist Group (") + QString::number(detail1) + QStringLiteral(")>");
        });
        playTime(PlayHistoryTable::ArtistGroupHistory);
    } else if (IsItemCodeOf(c, 2900)) {
        playTime(PlayHistoryTable::LinkHistory);
    }
    // A code that matches no branch ends here with both texts empty, which is not an error.
    return firstText;
}

QString DescribeTestedItem(RuleCode code, int32_t detail1, int32_t detail2, bool isLink, QString& firstText,
                           QString& secondText)
{
    return DescribeTestedItem(code, detail1, detail2, isLink, firstText, secondText, RuleTextLookups());
}

QString DescribeTestedItem(const TestedItemBrokenEntries& entries, bool isLink, int16_t list, int16_t position,
                           QString& firstText, QString& secondText, iRuleTextLookups& lookups)
{
    firstText.clear();
    secondText.clear();
    // Positions count from 1 and the array from 0, so list 1, position 32 reads entries[1][31].
    // This raise is outside any Try and does reach the caller, with both texts already emptied.
    if (list < 0 || list > 1 || position < 1 || position > 32)
        vbrt::Raise(9);
    const TestedItemBrokenEntry& entry = entries[static_cast<size_t>(list)][static_cast<size_t>(position - 1)];
    return DescribeTestedItem(entry.BrokenCode, entry.BrokenDetail1, entry.BrokenDetail2, isLink, firstText, secondText,
                              lookups);
}

QString DescribeTestedItem(const TestedItemBrokenEntries& entries, bool isLink, int16_t list, int16_t position,
                           QString& firstText, QString& secondText)
{
    return DescribeTestedItem(entries, isLink, list, position, firstText, secondText, RuleTextLookups());
}

QString DescribeTestedItem(const TILRecord& record, int16_t list, int16_t position, QString& firstText,
                           QString& secondText)
{
    // The record's kind affects just codes 2012 to 2014, where it decides between LinkHistory and
    // SongHistory.
    return DescribeTestedItem(record.Broken, record.ItemKind == kEntryLink, list, position, firstText, secondText,
                              RuleTextLookups());
}

} // namespace Sonavel_FN
