/*
 * Works out how long a clock's hour is expected to run and shows the result in a panel. Compute
 * first settles one song and one link estimate, from the station's settings or the governing show
 * rules set, then walks positions 1 to 99 and adds what each entry contributes. UpdateStatistics
 * passes in the panel's cart cache, so cart lengths carry over from one update to the next until
 * ClockActivated clears them. Computing comes before displaying, so a database failure leaves the
 * labels and m_shown at their earlier values.
 */
#include "app/clocks/ClockStatistics.h"

#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/RuleSetRecords.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/ui/Colours.h"
#include "platform/vbrt/Err.h"

#include <QGridLayout>
#include <QLabel>

namespace ClockStatistics {

namespace {

constexpr int kPositions = 99;
constexpr int kCategories = 32;
constexpr int kTimeFormat = 2;

// An entry's text without the spaces (or, in a never-filled entry, the zero units) that pad it.
QString unpadded(const ClockEntry& entry)
{
    // The result serves both as the ShowRules reference and as the key of the cart cache. A text
    // of JINGLE followed by two spaces starts with end at 8 and stops at 6; a text of nothing but
    // padding comes out empty. Leading and inner spaces stay.
    QString text = ClockEntries::Text(entry);
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1).isNull()))
        --end;
    text.truncate(end);
    return text;
}

// The show rules set the clock follows: its first Show Rules entry's, else the default set's.
// Nothing for an empty reference, a missing row, or a Null, empty or unreadable image.
std::optional<ShowRulesSet> governingSet(const std::array<ClockEntry, 100>& entries, clsSVDatabase& db)
{
    // The default is read first and the first Show Rules entry overwrites it, even with an empty
    // text. A clock whose first Show Rules entry is blank therefore gets no set, rather than the
    // station's default or a later entry's set.
    QString reference = DAO_DatabaseFunctions::GetDatabaseSetting(
                            db.tbSVSettings, QStringLiteral("Schedule.DefaultShowRules"), QString())
                            .toString();
    for (int p = 1; p <= kPositions; ++p) {
        if (ClockEntries::EntryType(entries[static_cast<size_t>(p)]) == ClockEntries::etShowRules) {
            reference = unpadded(entries[static_cast<size_t>(p)]);
            break;
        }
    }
    if (reference.isEmpty())
        return std::nullopt;
    jet::RecordsetPtr rows = db.SVDatabase->OpenSnapshot(
        QStringLiteral("SELECT EntryInformation FROM ShowRules WHERE Reference = ?"), {reference});
    const QVariant image = rows->IsEOF() ? QVariant() : rows->Value(0);
    rows->Close();
    if (!image.isValid() || image.typeId() != QMetaType::QByteArray || image.toByteArray().isEmpty())
        return std::nullopt;
    try {
        return clsSVDatabase::BytesToShowRule(image);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return std::nullopt;
    }
}

// The estimate weighted by the set's categories whose Min and Weight are both above 0; the
// default when no category qualifies.
float weightedEstimate(const ShowRulesSet& set, RuleSetRecords::ShowRuleArray limits, bool songs,
                       const clsSVDatabase& db, float fallback)
{
    float weights = 0;
    float total = 0;
    // Min only admits a category; the averaging uses Weight alone. With average lengths of 180 and
    // 240 seconds and weights of 3 and 1, total is 780, weights is 4 and the estimate is 195
    // seconds.
    for (int16_t c = 1; c <= kCategories; ++c) {
        const ShowRuleEntry entry = RuleSetRecords::Entry(set, limits, c);
        if (entry.Min <= 0 || entry.Weight <= 0)
            continue;
        const float weight = entry.Weight;
        weights += weight;
        total += (songs ? db.SongCategory(c) : db.LinkCategory(c)).AverageLength * weight;
    }
    return weights > 0 ? total / weights : fallback;
}

// What a Song or Link entry adds: its item's own length, else its category's average, else the
// estimate.
float itemLength(const ClockEntry& entry, bool songs, clsSVDatabase& db, float estimate)
{
    const double number = ClockEntries::Number(entry);
    // A number without a row in the table is not an error: the code falls through to the entry's
    // category and then to the estimate, as for an entry that names no item.
    if (number > 0) {
        jet::RecordsetPtr rows =
            db.SVDatabase->OpenSnapshot(songs ? QStringLiteral("SELECT Extro, Length FROM Songs WHERE ItemNumber = ?")
                                              : QStringLiteral("SELECT Extro, Length FROM Links WHERE ItemNumber = ?"),
                                        {number});
        if (!rows->IsEOF()) {
            const QVariant extro = rows->Value(0);
            const QVariant length = rows->Value(1);
            rows->Close();
            // Once the item's row is found, its own figures decide. An Extro of 170 with a Length
            // of 200 counts 170, and Null in both counts 0 without trying the category.
            if (extro.isValid() && extro.toFloat() > 0)
                return extro.toFloat();
            return length.isValid() ? length.toFloat() : 0.0F;
        }
        rows->Close();
    }
    const int16_t category = ClockEntries::Category(entry);
    if (category > 0)
        return (songs ? db.SongCategory(category) : db.LinkCategory(category)).AverageLength;
    return estimate;
}

// What a Cart entry adds: the extro (when above 0) or the audio length of the playout system's
// item, when its audio length is above 0; nothing on any failure.
float cartLength(const QString& reference, const std::shared_ptr<iPlayoutSystem>& playout)
{
    try {
        const std::shared_ptr<clsHardDiskItem> item = playout->GetHardDiskItem(reference, hitNonSpecific, false);
        if (!item)
            return 0;
        const float audio = item->AudioLength();
        if (audio <= 0)
            return 0;
        return item->Extro > 0 ? item->Extro : audio;
    } catch (...) { // every failure of the playout system adds nothing for this cart
        vbrt::Err().Clear();
        return 0;
    }
}

} // namespace

Figures Compute(const std::array<ClockEntry, 100>& entries, clsSVDatabase& database,
                const std::shared_ptr<iPlayoutSystem>& playout, CartLengths* carts)
{
    // Raised before anything dereferences SVDatabase, so a closed database reaches the caller as a
    // VbError, which UpdateStatistics catches.
    if (!database.SVDatabase || !database.SVDatabase->IsOpen())
        vbrt::Raise(vbrt::errObjectNotSet);
    Figures figures;
    figures.SongEstimate = database.EstimatedSongDuration;
    figures.LinkEstimate = database.EstimatedLinkDuration;
    // The station's estimates are already in figures and go in as the fallback, so a missing set
    // or one without usable weights leaves them unchanged. Both must be settled before the loop
    // below, which hands them to itemLength as the last resort.
    if (const std::optional<ShowRulesSet> set = governingSet(entries, database)) {
        figures.SongEstimate =
            weightedEstimate(*set, RuleSetRecords::SongCategoryLimits, true, database, figures.SongEstimate);
        figures.LinkEstimate =
            weightedEstimate(*set, RuleSetRecords::LinkCategoryLimits, false, database, figures.LinkEstimate);
    }

    for (int p = 1; p <= kPositions; ++p) {
        const ClockEntry& entry = entries[static_cast<size_t>(p)];
        switch (ClockEntries::EntryType(entry)) {
        case ClockEntries::etSong:
            ++figures.SongCount;
            figures.SongTime += itemLength(entry, true, database, figures.SongEstimate);
            break;
        case ClockEntries::etLink:
            ++figures.LinkCount;
            figures.LinkTime += itemLength(entry, false, database, figures.LinkEstimate);
            break;
        case ClockEntries::etSplitCartGroup:
            // A split cart group counts as a link but takes the station's plain duration, not
            // figures.LinkEstimate, so the show rules weights have no effect on it.
            ++figures.LinkCount;
            figures.LinkTime += database.EstimatedLinkDuration;
            break;
        case ClockEntries::etAdvertBreak:
        case ClockEntries::etSplitAdvertBreak:
            figures.AdvertTime += database.EstimatedAdvertDuration;
            break;
        case ClockEntries::etCart: {
            // Leaves before the cache is touched, so a computation without a playout system stores
            // no zeros that would hide real lengths later.
            if (!playout)
                break;
            const QString reference = unpadded(entry);
            if (carts && carts->contains(reference)) {
                figures.CartTime += carts->value(reference);
                break;
            }
            const float length = cartLength(reference, playout);
            // A failed lookup is stored as 0 as well, so the same cart is not asked for again on
            // the next update; clearing the cache is what gives it another chance.
            if (carts)
                carts->insert(reference, length);
            figures.CartTime += length;
            break;
        }
        default:
            break;
        }
    }
    return figures;
}

QString TimeText(float seconds)
{
    return GeneralFunctions::SecondsToTimeText(seconds, kTimeFormat);
}

} // namespace ClockStatistics

ClockStatisticsPanel::ClockStatisticsPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picStatistics"));
    // Without this a child widget does not fill its background, and the Window colour set below
    // would not show.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ui::ColourFromNumber(0xFFC0C0)); // RGB(192, 192, 255)
    setPalette(colours);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    auto add = [&](int row, int column, const char* captionName, const char* caption, const char* valueName,
                   const char* start) {
        auto* captionLabel = new QLabel(QString::fromLatin1(caption), this);
        captionLabel->setObjectName(QString::fromLatin1(captionName));
        auto* value = new QLabel(QString::fromLatin1(start), this);
        value->setObjectName(QString::fromLatin1(valueName));
        // Room for the widest value a time can show, so that the panel does not move as it changes.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("--:--:--")));
        // Each caption and value pair takes two grid columns: pair 0 uses 0 and 1, pair 2 uses 4
        // and 5. Column 6 stays empty and gets the stretch, which keeps the pairs together on the
        // left.
        grid->addWidget(captionLabel, row, column * 2);
        grid->addWidget(value, row, column * 2 + 1);
        return value;
    };
    m_songs = add(0, 0, "lblNumberSongsDesc", "Number of Songs:", "lblNumberSongs", "0");
    m_links = add(1, 0, "lblNumberLinksDesc", "Number of Links:", "lblNumberLinks", "0");
    m_songTime = add(0, 1, "lblSongDurationDesc", "Total Song Time:", "lblSongTime", "00:00:00");
    m_linkTime = add(1, 1, "lblLinkDurationDesc", "Total Link Time:", "lblLinkTime", "00:00:00");
    m_advertTime = add(0, 2, "lblAdvertDurationDesc", "Total Advert Time:", "lblAdvertTime", "00:00:00");
    m_totalTime = add(1, 2, "lblTotalTimeDesc", "Hour Total Time:", "lblTotalTime", "00:00:00");
    grid->setColumnStretch(6, 1);
}

void ClockStatisticsPanel::UpdateStatistics(const std::array<ClockEntry, 100>& entries)
{
    ClockStatistics::Figures figures;
    try {
        figures = ClockStatistics::Compute(entries, OpenDatabaseOf(m_database), State().PrimaryPlayoutSystem, &m_carts);
    } catch (const vbrt::VbError& e) {
        // Failures after the first stay silent. A successful update does not reset the flag;
        // ClockActivated does.
        if (!m_failureReported)
            GeneralFunctions::ReportError(QStringLiteral("working out the Clock statistics"), e.number(), false);
        m_failureReported = true;
        vbrt::Err().Clear();
        return;
    }
    m_shown = figures;
    m_songs->setText(QString::number(figures.SongCount));
    m_links->setText(QString::number(figures.LinkCount));
    m_songTime->setText(ClockStatistics::TimeText(figures.SongTime));
    m_linkTime->setText(ClockStatistics::TimeText(figures.LinkTime));
    m_advertTime->setText(ClockStatistics::TimeText(figures.AdvertTime));
    m_totalTime->setText(ClockStatistics::TimeText(figures.HourTotal()));
}

void ClockStatisticsPanel::ClockActivated()
{
    m_carts.clear();
    m_failureReported = false;
}
