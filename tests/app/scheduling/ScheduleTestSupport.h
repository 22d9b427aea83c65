#pragma once
// A station for the schedule window's tests: the text-log station of the adapter tests (day logs,
// an output folder), an activity history that records its entries, and the program's adapter
// classes set to the real generic text adapter beside three test adapters that can remove logs:
// one that works, one that cannot be reached (BeginUpdate False) and one whose log calls fail.

#include "tests/app/playout/TextLogTestSupport.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/playout/clsGeneric.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "classes/PlayoutAdapterClass.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/SignedInDirectory.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <initializer_list>
#include <memory>

namespace schedtest {

using textlogtest::kDay; // Tuesday 13 January 2004

class PlayoutStationTest : public textlogtest::StationTest {
protected:
    void SetUp() override
    {
        textlogtest::StationTest::SetUp();
        history = std::make_shared<RecordingActivityHistory>();
        State().DirectoryHistory = history;
        working = makeClass("TestWorking", "Working Output");
        refusing = makeClass("TestRefusing", "Refusing Output");
        refusing->BeginUpdateResult = false;
        failing = makeClass("TestFailing", "Failing Output");
        failing->OperationResult = false;
        State().PlayoutAdapterClasses = {MakePlayoutAdapterClass<clsGeneric>(), TestPlayoutAdapterClass(working),
                                         TestPlayoutAdapterClass(refusing), TestPlayoutAdapterClass(failing)};
        ASSERT_TRUE(Sonavel_FN::RegisterPlayoutSystems());
    }

    // Signs the directory in as the program's at 10:30 on Tuesday 13 January 2004, the history
    // recorded.
    void SignInOnTheMorning(VTDirectory::clsVTDirectoryLocal& directory)
    {
        vbrt::SetClock([] { return QDateTime(QDate(2004, 1, 13), QTime(10, 30)); });
        ASSERT_NO_FATAL_FAILURE(testsupport::SignInDirectory(directory));
        State().DirectoryHistory = history;
    }

    static std::shared_ptr<TestPlayoutSystemClass> makeClass(const char* shortName, const char* humanName)
    {
        auto c = std::make_shared<TestPlayoutSystemClass>();
        c->ShortName = QString::fromLatin1(shortName);
        c->HumanName = QString::fromLatin1(humanName);
        return c;
    }

    // Stores a configured system of the registered class; its log settings' Path is its
    // description (the generic adapter's is its output folder).
    static void Configure(const QString& shortName, const QString& logSettings)
    {
        std::shared_ptr<iPlayoutSystem> system = State().PlayoutSystemTypes.Item(shortName)->EmptyCopy();
        system->SetLogSettings(logSettings);
        ASSERT_TRUE(ProgramDatabase()->AddPlayoutSystem(system));
    }
    void ConfigureGeneric() { Configure(QStringLiteral("Generic"), Settings(QStringLiteral("G"))); }

    // Sets the status digit of hours first..last of the day (whatever they held).
    static void SetDigits(int32_t day, int first, int last, int digit)
    {
        const QString all(168, QLatin1Char('Y'));
        for (int from : {0, 1, 5, 7, 8})
            if (from != digit)
                Sonavel_FN::MarkScheduleHistory({day, float(first * 3600)}, {day, float(last * 3600 + 3599)}, all, from,
                                                digit);
    }
    static QString Digits(int32_t day, int first, int last)
    {
        QString digits;
        for (int h = first; h <= last; ++h)
            digits += QString::number(Sonavel_FN::GetScheduleHistoryMark(day, int16_t(h)));
        return digits;
    }
    // A week hour mask selecting the hours of the day.
    static QString DayMask(int32_t day, std::initializer_list<int> hours)
    {
        QString mask(168, QLatin1Char(' '));
        for (int h : hours)
            mask[GeneralFunctions::GetHourOfWeek(day, int16_t(h))] = QLatin1Char('Y');
        return mask;
    }
    // The activity entries as "action text result notes".
    QStringList Activity() const
    {
        QStringList entries;
        for (const ActivityHistoryEntry& e : history->Entries)
            entries << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(e.ApplicationCode)
                           .arg(e.ActionCode)
                           .arg(e.ActionText)
                           .arg(e.Result)
                           .arg(e.Notes);
        return entries;
    }
    // The range text of the hours first..last of the day.
    static QString RangeText(int32_t day, int first, int last)
    {
        const QString date = vbrt::FormatDate(day, QStringLiteral("dddddd"));
        return date + QStringLiteral(" %1:00 to ").arg(first, 2, 10, QLatin1Char('0')) + date +
               QStringLiteral(" %1:59").arg(last, 2, 10, QLatin1Char('0'));
    }
    static void WriteDay(int32_t day, int first, int last)
    {
        std::vector<LogEntry> entries;
        for (int h = first; h <= last; ++h) {
            entries.push_back(textlogtest::HourStart(day, h, QStringLiteral("CLK1")));
            entries.push_back(textlogtest::Entry(day, h, 2, 0, QStringLiteral("C%1").arg(h)));
        }
        WriteDayLog(day, entries);
    }

    std::shared_ptr<RecordingActivityHistory> history;
    std::shared_ptr<TestPlayoutSystemClass> working;
    std::shared_ptr<TestPlayoutSystemClass> refusing;
    std::shared_ptr<TestPlayoutSystemClass> failing;
};

} // namespace schedtest
