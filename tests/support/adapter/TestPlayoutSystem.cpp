/*
 * Acts as a playout system held in memory: log calls blank hours in a schedule mask, and audio
 * calls read and change a map of numbered items. Objects forward nearly everything to their shared
 * TestPlayoutSystemClass, so a call on one copy is seen through the others. Methods that record
 * themselves do so before any check, which means refused calls appear in the record too. Audio
 * references are text, and the item methods turn them into catalogue numbers through Number, where
 * 0 means invalid. Registration wraps each class in a factory that builds prototypes, and
 * EmptyCopy makes further objects of the same class.
 */
#include "tests/support/adapter/TestPlayoutSystem.h"

#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "platform/vbrt/Err.h"

#include <cmath>

namespace {

QString MapText(const std::map<int16_t, QString>& texts, int16_t index)
{
    const auto found = texts.find(index);
    return found == texts.end() ? QString() : found->second;
}

} // namespace

TestPlayoutSystem::TestPlayoutSystem() : TestPlayoutSystem(std::make_shared<TestPlayoutSystemClass>())
{
}

// A null class is replaced by one with the defaults, so m_Class is never null after construction
// and the other methods use it unchecked.
TestPlayoutSystem::TestPlayoutSystem(std::shared_ptr<TestPlayoutSystemClass> adapterClass)
    : m_Class(adapterClass ? std::move(adapterClass) : std::make_shared<TestPlayoutSystemClass>())
{
    // The defaults are read only here: changing them in the class later affects objects made
    // afterwards, whereas names, flags and the catalogue are looked up at each call.
    SetLogSettings(m_Class->DefaultLogSettings);
    SetLogAdvancedSettings(m_Class->DefaultLogAdvancedSettings);
    SetPlayLogSettings(m_Class->DefaultPlayLogSettings);
    SetPlayLogAdvancedSettings(m_Class->DefaultPlayLogAdvancedSettings);
    SetAudioSettings(m_Class->DefaultAudioSettings);
    SetAudioAdvancedSettings(m_Class->DefaultAudioAdvancedSettings);
}

std::shared_ptr<iPlayoutSystem> TestPlayoutSystem::EmptyCopy() const
{
    // Passes on the class alone; the copy starts from the class's default settings, not from this
    // object's present ones.
    return std::make_shared<TestPlayoutSystem>(m_Class);
}

QString TestPlayoutSystem::HumanName() const
{
    return m_Class->HumanName;
}
QString TestPlayoutSystem::ShortName() const
{
    return m_Class->ShortName;
}

QString TestPlayoutSystem::ClockEntryShortCaption(int16_t index) const
{
    return MapText(m_Class->ShortCaptions, index);
}

QString TestPlayoutSystem::ClockEntryLongCaption(int16_t index) const
{
    return MapText(m_Class->LongCaptions, index);
}

QString TestPlayoutSystem::Description() const
{
    return GeneralFunctions::GetNamedValue(LogSettings(), QStringLiteral("Path"), QStringLiteral("="), false,
                                           QStringLiteral(";"));
}

// Counts a bracket only when it answers true, so a caller owes a FinishUpdate only after success.
bool TestPlayoutSystem::BeginUpdate()
{
    m_Class->Calls << QStringLiteral("BeginUpdate");
    if (!m_Class->BeginUpdateResult)
        return false;
    ++m_Class->OpenBrackets;
    return true;
}

void TestPlayoutSystem::FinishUpdate()
{
    m_Class->Calls << QStringLiteral("FinishUpdate");
    // There is no floor at 0: a FinishUpdate without its BeginUpdate leaves OpenBrackets negative,
    // where a test can see it.
    --m_Class->OpenBrackets;
}

bool TestPlayoutSystem::AudioInitialise()
{
    m_Class->Calls << QStringLiteral("AudioInitialise");
    return true;
}

enVTAudioFlags TestPlayoutSystem::AudioFlags() const
{
    return static_cast<enVTAudioFlags>(m_Class->AudioFlags);
}

QString TestPlayoutSystem::AudioConfigurationPathExplanation() const
{
    // The text is tied to the capability flag, which the default AudioFlags do not list.
    if ((m_Class->AudioFlags & afUsesConfigurationPath) == 0)
        return {};
    return QStringLiteral("The folder that holds the test catalogue.");
}

void TestPlayoutSystem::AudioDisplayAdvancedSettings()
{
    m_Class->Calls << QStringLiteral("AudioDisplayAdvancedSettings");
}

bool TestPlayoutSystem::UpdateSVInformation(bool ForceUpdate)
{
    m_Class->Calls << QStringLiteral("UpdateSVInformation(%1)").arg(ForceUpdate ? "True" : "False");
    return true;
}

enVTLogFlags TestPlayoutSystem::LogFlags() const
{
    return static_cast<enVTLogFlags>(m_Class->LogFlags);
}

// Shared by sending, removing and play-log import. It edits the caller's mask in place: with hours
// 8 to 10 selected and 9 in HoursNotHandled, a call covering them leaves 8 and 10 and blanks 9.
// Selected hours outside the dates stay as they are.
bool TestPlayoutSystem::HandleHours(const char* member, double dStart, double dEnd, QString& ScheduleMask)
{
    m_Class->Calls << QString::fromLatin1(member);
    // Dates outside the years 100 to 9999 are no dates.
    constexpr double kFirstDay = -657434;
    constexpr double kLastDay = 2958466;
    // The finite test and the range come before the conversion, so only real dates reach
    // DateToDayTime. The upper limit itself is excluded.
    if (!std::isfinite(dStart) || !std::isfinite(dEnd) || dStart < kFirstDay || dStart >= kLastDay ||
        dEnd < kFirstDay || dEnd >= kLastDay) {
        // A refused call still adds its unchanged mask, so each pass through this method leaves
        // one entry in ReturnedMasks.
        m_Class->ReturnedMasks << ScheduleMask;
        return false;
    }
    const GeneralFunctions::DateTimePair start = GeneralFunctions::DateToDayTime(dStart);
    const GeneralFunctions::DateTimePair end = GeneralFunctions::DateToDayTime(dEnd);
    // At most one week of hours can be told apart in a week-hour mask.
    int64_t first = int64_t(start.day) * 24 + int64_t(start.seconds / 3600);
    // The hour that holds dEnd is included: 08:00 to 10:00 covers hours 8, 9 and 10, while an end
    // of 09:59:59 stops at 9. An end before the start gives an empty loop and an untouched mask.
    const int64_t last = int64_t(end.day) * 24 + int64_t(end.seconds / 3600);
    // Keeps the last 168 hours, which already hold each hour of the week once, so the mask comes
    // out as it would for the whole span and the loop stays short. From 0 to 200, first becomes
    // 33.
    if (last - first >= 168)
        first = last - 167;
    for (int64_t h = first; h <= last; ++h) {
        // C++ division rounds toward zero, so negative hours are shifted to round down: h = -1
        // gives day -1 and hour 23, h = -24 gives day -1 and hour 0.
        const int32_t day = static_cast<int32_t>(h >= 0 ? h / 24 : (h - 23) / 24);
        const int16_t hour = static_cast<int16_t>(h - int64_t(day) * 24);
        const int16_t hourOfWeek = GeneralFunctions::GetHourOfWeek(day, hour);
        // A mask shorter than a week is allowed; hours beyond its end are passed over.
        if (hourOfWeek < 0 || hourOfWeek >= ScheduleMask.size())
            continue;
        // A space means the hour is not selected; any other character counts as selected and is
        // kept when the hour is handled.
        if (ScheduleMask.at(hourOfWeek) == u' ')
            continue;
        if (m_Class->HoursNotHandled.count(hourOfWeek) != 0)
            ScheduleMask[hourOfWeek] = u' ';
    }
    m_Class->ReturnedMasks << ScheduleMask;
    // The result is set by the test and does not depend on the mask: true can come with blanked
    // hours, and false with a mask already edited.
    return m_Class->OperationResult;
}

bool TestPlayoutSystem::LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask)
{
    return HandleHours("LogSendToPlayout", dStart, dEnd, ScheduleMask);
}

QString TestPlayoutSystem::LogHoursAlreadyHeld() const
{
    return m_Class->HoursAlreadyHeld;
}

bool TestPlayoutSystem::LogRemoveFromPlayout(double dStart, double dEnd, QString& ScheduleMask)
{
    // Without the capability the call is recorded, but the mask stays untouched and ReturnedMasks
    // gets no entry, so entries in Calls and ReturnedMasks cannot be paired by index.
    if ((m_Class->LogFlags & lfCanRemove) == 0) {
        m_Class->Calls << QStringLiteral("LogRemoveFromPlayout");
        return false;
    }
    return HandleHours("LogRemoveFromPlayout", dStart, dEnd, ScheduleMask);
}

void TestPlayoutSystem::LogDisplayAdvancedSettings()
{
    m_Class->Calls << QStringLiteral("LogDisplayAdvancedSettings");
}

bool TestPlayoutSystem::GetPlayLogs(double dStart, double dEnd, QString& ScheduleMask)
{
    // Same rule as for removal: without plfPlayLogs the call is only recorded, and OperationResult
    // plays no part.
    if ((m_Class->PlayLogFlags & plfPlayLogs) == 0) {
        m_Class->Calls << QStringLiteral("GetPlayLogs");
        return false;
    }
    return HandleHours("GetPlayLogs", dStart, dEnd, ScheduleMask);
}

enVTPlayLogFlags TestPlayoutSystem::PlayLogFlags() const
{
    return static_cast<enVTPlayLogFlags>(m_Class->PlayLogFlags);
}

// Spaces around the digits and leading zeros are accepted: with HighestReference 50, " 007 " gives
// 7, while "0", "51" and "abc" give 0. With the default HighestReference of 0 no reference is
// valid.
int32_t TestPlayoutSystem::Number(const QString& HDRef) const
{
    bool ok = false;
    const qlonglong value = HDRef.trimmed().toLongLong(&ok);
    // The range is tested on the 64-bit value, so a number too large for int32_t is rejected
    // before the cast could change it.
    if (!ok || value < 1 || value > m_Class->HighestReference)
        return 0;
    return static_cast<int32_t>(value);
}

bool TestPlayoutSystem::Used(int32_t number) const
{
    return m_Class->Items.count(number) != 0;
}

std::shared_ptr<clsHardDiskItem> TestPlayoutSystem::GetHardDiskItem(const QString& HDRef, enHDItemType ItemType,
                                                                    bool FullInfo)
{
    const int32_t number = Number(HDRef);
    if (number == 0)
        return nullptr;
    // Tested before the catalogue is looked at, so reading an unused reference can be made to fail
    // as well.
    if (m_Class->FailingReads.count(number) != 0)
        vbrt::Raise(3043, QStringLiteral("Disk or network error."));
    auto item = std::make_shared<clsHardDiskItem>();
    // A valid but unused reference gives an item with TotalLength -1, not null; null is kept for
    // invalid references.
    if (Used(number))
        *item = m_Class->Items.at(number);
    else
        item->TotalLength = -1;
    // These three describe the present request and replace what was stored. The reference is
    // normalised, so "007" comes back as "7".
    item->Reference = QString::number(number);
    item->ItemType = ItemType;
    item->FullInfo = FullInfo;
    return item;
}

// Answers 0 when stored, -1 for an invalid reference or a null item, and 5 for a refused one. The
// override and cart chunk flags are recorded but change nothing: an override does not get past
// RefusedSaves, and bWriteCartChunk keeps the caller's value.
int32_t TestPlayoutSystem::SaveHardDiskItem(const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem,
                                            enHDItemType ItemType, bool FullInfo, bool bOverrideSecurity,
                                            bool& bWriteCartChunk)
{
    m_Class->Calls << QStringLiteral("SaveHardDiskItem(%1)").arg(HDRef);
    m_Class->SaveOptions << QStringLiteral("%1 full=%2 override=%3 chunk=%4")
                                .arg(HDRef)
                                .arg(int(FullInfo))
                                .arg(int(bOverrideSecurity))
                                .arg(int(bWriteCartChunk));
    const int32_t number = Number(HDRef);
    if (number == 0 || !cHDItem)
        return -1;
    if (m_Class->RefusedSaves.count(number) != 0)
        return 5;
    // The caller's own item is updated too, and only then is it assigned to the catalogue entry,
    // replacing any item already there.
    cHDItem->Reference = QString::number(number);
    cHDItem->ItemType = ItemType;
    cHDItem->FullInfo = FullInfo;
    m_Class->Items[number] = *cHDItem;
    return 0;
}

bool TestPlayoutSystem::IsHardDiskReferenceValid(const QString& HDRef)
{
    return Number(HDRef) != 0;
}

bool TestPlayoutSystem::IsHardDiskReferenceInRange(const QString& HDRef, const QString& RangeStart,
                                                   const QString& RangeEnd)
{
    const int32_t n = Number(HDRef);
    const int32_t s = Number(RangeStart);
    const int32_t e = Number(RangeEnd);
    // Both ends belong to the range. An empty bound is invalid here and gives false; it does not
    // mean an open end.
    return n != 0 && s != 0 && e != 0 && s <= n && n <= e;
}

// With HighestReference 50: empty text gives "1", "-5" is raised to "1", "12" stays, and "51" or
// text that is no number gives an empty result. The reference need not be in use.
QString TestPlayoutSystem::GetFirstHardDiskReference(const QString& StartHDRef)
{
    if (m_Class->HighestReference < 1)
        return {};
    if (StartHDRef.trimmed().isEmpty())
        return QStringLiteral("1");
    bool ok = false;
    const qlonglong start = StartHDRef.trimmed().toLongLong(&ok);
    if (!ok || start > m_Class->HighestReference)
        return {};
    return QString::number(std::max<qlonglong>(start, 1));
}

// The mirror of GetFirstHardDiskReference: with HighestReference 50, empty text and "80" both give
// "50", while "0" gives an empty result.
QString TestPlayoutSystem::GetLastHardDiskReference(const QString& EndHDRef)
{
    if (m_Class->HighestReference < 1)
        return {};
    if (EndHDRef.trimmed().isEmpty())
        return QString::number(m_Class->HighestReference);
    bool ok = false;
    const qlonglong end = EndHDRef.trimmed().toLongLong(&ok);
    if (!ok || end < 1)
        return {};
    return QString::number(std::min<qlonglong>(end, m_Class->HighestReference));
}

QString TestPlayoutSystem::GetFirstEmptyHardDiskReference(const QString& StartHDRef)
{
    const QString first = GetFirstHardDiskReference(StartHDRef);
    if (first.isEmpty())
        return {};
    // The start itself counts: with 1, 2 and 4 in use, a search from "1" finds "3", and one from
    // "3" finds "3" again.
    for (int32_t n = first.toInt(); n <= m_Class->HighestReference; ++n)
        if (!Used(n))
            return QString::number(n);
    return {};
}

QString TestPlayoutSystem::GetFirstUsedHardDiskReference(const QString& StartHDRef)
{
    const QString first = GetFirstHardDiskReference(StartHDRef);
    if (first.isEmpty())
        return {};
    // The map is ordered by number, so lower_bound finds the first used reference at or after the
    // start: with 3 and 9 in use, "4" leads to "9".
    const auto found = m_Class->Items.lower_bound(first.toInt());
    // A test can fill Items directly, so entries above HighestReference are possible; they count
    // as absent.
    if (found == m_Class->Items.end() || found->first > m_Class->HighestReference)
        return {};
    return QString::number(found->first);
}

QString TestPlayoutSystem::GetPreviousHardDiskReference(const QString& StartHDRef)
{
    const int32_t n = Number(StartHDRef);
    // Steps by number, whether or not the neighbour is in use. Reference 1 and an invalid one both
    // give an empty text.
    return n > 1 ? QString::number(n - 1) : QString();
}

QString TestPlayoutSystem::GetNextHardDiskReference(const QString& StartHDRef)
{
    const int32_t n = Number(StartHDRef);
    // The test for 0 is needed: an invalid reference would otherwise pass the upper limit and
    // answer "1".
    return n != 0 && n < m_Class->HighestReference ? QString::number(n + 1) : QString();
}

bool TestPlayoutSystem::CopyHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool)
{
    m_Class->Calls << QStringLiteral("CopyHardDiskItem(%1,%2)").arg(SourceHDRef, DestHDRef);
    const int32_t source = Number(SourceHDRef);
    const int32_t dest = Number(DestHDRef);
    // The source has to be in use; the destination only has to be valid, and an item already there
    // is overwritten.
    if (source == 0 || dest == 0 || !Used(source) || m_Class->FailingCopies.count(source) != 0)
        return false;
    clsHardDiskItem copy = m_Class->Items.at(source);
    copy.Reference = QString::number(dest);
    m_Class->Items[dest] = copy;
    return true;
}

bool TestPlayoutSystem::MoveHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool)
{
    m_Class->Calls << QStringLiteral("MoveHardDiskItem(%1,%2)").arg(SourceHDRef, DestHDRef);
    const int32_t source = Number(SourceHDRef);
    const int32_t dest = Number(DestHDRef);
    if (source == 0 || dest == 0 || !Used(source) || m_Class->FailingMoves.count(source) != 0)
        return false;
    // Moving an item onto itself succeeds and leaves the catalogue alone, unless the source is set
    // to fail, which was tested above.
    if (source == dest)
        return true;
    // Taken before the erase, which destroys the stored item.
    clsHardDiskItem moved = m_Class->Items.at(source);
    moved.Reference = QString::number(dest);
    m_Class->Items.erase(source);
    m_Class->Items[dest] = moved;
    return true;
}

bool TestPlayoutSystem::DeleteHardDiskItem(const QString& HDRef, bool)
{
    m_Class->Calls << QStringLiteral("DeleteHardDiskItem(%1)").arg(HDRef);
    const int32_t number = Number(HDRef);
    if (number == 0 || m_Class->FailingDeletes.count(number) != 0)
        return false;
    // Erasing an unused reference does nothing, so deleting an empty place also succeeds.
    m_Class->Items.erase(number);
    return true;
}

std::shared_ptr<iEditHardDiskItem> TestPlayoutSystem::EditHardDiskItem(const QString& HDRef, iAudioCallback*, bool)
{
    // The test system has no item editor.
    m_Class->Calls << QStringLiteral("EditHardDiskItem(%1)").arg(HDRef);
    return nullptr;
}

bool TestPlayoutSystem::CreateHardDiskItemTransportFile(const QString& HDRef, const QString&,
                                                        std::shared_ptr<zipctl::ZipControl>&, const QString&, bool,
                                                        QString& strError, bool)
{
    m_Class->Calls << QStringLiteral("CreateHardDiskItemTransportFile(%1)").arg(HDRef);
    strError = QStringLiteral("The test playout system cannot pack items");
    return false;
}

bool TestPlayoutSystem::UpdateHardDiskItemCartChunk(const QString& HDRef)
{
    m_Class->Calls << QStringLiteral("UpdateHardDiskItemCartChunk(%1)").arg(HDRef);
    const int32_t number = Number(HDRef);
    // Only the answer is simulated: the catalogue is not consulted, so a valid but unused
    // reference succeeds too.
    return number != 0 && m_Class->FailingCartChunks.count(number) == 0;
}

QString TestPlayoutSystem::PlayLogOptionsDescription() const
{
    return m_Class->PlayLogOptionsDescription;
}

int16_t TestPlayoutSystem::PlayLogOptionsCount() const
{
    // Gives the highest option index, not the number of texts: three texts give 2. An empty list
    // would give -1 and is raised to 0, the same answer as for a single text.
    return static_cast<int16_t>(std::max<qsizetype>(m_Class->PlayLogOptions.size() - 1, 0));
}

QString TestPlayoutSystem::PlayLogOptionItem(int16_t index) const
{
    // value() gives an empty text for an index outside the list.
    return m_Class->PlayLogOptions.value(index);
}

QStringList TestPlayoutSystem::GetChainReferences()
{
    return m_Class->ChainReferences;
}
QStringList TestPlayoutSystem::GetRotateReferences()
{
    return m_Class->RotateReferences;
}
QStringList TestPlayoutSystem::GetCommandReferences()
{
    return m_Class->CommandReferences;
}
QStringList TestPlayoutSystem::GetTimeDescriptions()
{
    return m_Class->TimeDescriptions;
}

PlayoutAdapterClass TestPlayoutAdapterClass(std::shared_ptr<TestPlayoutSystemClass> adapterClass)
{
    // The lambda shares ownership of the class, keeping it alive as long as the entry exists. Each
    // call builds a new prototype and reads the short name at that moment. If the class is null,
    // each prototype gets a default class of its own.
    return [adapterClass = std::move(adapterClass)] {
        std::shared_ptr<iPlayoutSystem> prototype = std::make_shared<TestPlayoutSystem>(adapterClass);
        return PlayoutSystemType{prototype->ShortName(), prototype};
    };
}

void RegisterTestPlayoutSystems(const std::vector<std::shared_ptr<TestPlayoutSystemClass>>& classes)
{
    // Earlier entries are dropped, so only the given classes remain, in the given order; the list
    // has to be complete before the registration below.
    State().PlayoutAdapterClasses.clear();
    for (const auto& adapterClass : classes)
        State().PlayoutAdapterClasses.push_back(TestPlayoutAdapterClass(adapterClass));
    Sonavel_FN::RegisterPlayoutSystems();
}
