#include "controls/graphics/uDateRange.h"
#include "platform/ui/PropertyBag.h"
#include "platform/ui/Twips.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Pair = uDateRange::DateTimePair;

// A control whose limits run from 1 January 2001 to day 50000, so that the days used here fit.
std::unique_ptr<uDateRange> newRange()
{
    auto range = std::make_unique<uDateRange>();
    range->InitProperties();
    Pair latest{50000, 86399.99f};
    range->SetLatestDate(latest);
    return range;
}

struct Events {
    QStringList list;
    QStringList withEdits;
    explicit Events(uDateRange& range)
    {
        QObject::connect(&range, &uDateRange::StartChanged, &range, [this] { list << "StartChanged"; });
        QObject::connect(&range, &uDateRange::EndChanged, &range, [this] { list << "EndChanged"; });
        QObject::connect(&range, &uDateRange::StartChanged, &range, [this] { withEdits << "StartChanged"; });
        QObject::connect(&range, &uDateRange::EndChanged, &range, [this] { withEdits << "EndChanged"; });
        QObject::connect(&range, &uDateRange::Edited, &range, [this] { withEdits << "Edited"; });
    }
};

void setRow(uDateRange& range, bool end, int day, int hour)
{
    Pair value{day, static_cast<float>(hour * 3600)};
    if (end)
        range.SetEndDate(value);
    else
        range.SetStartDate(value);
}

} // namespace

TEST(uDateRange, ANewControlShowsTheLatestDayWithTheStartingLimits)
{
    uDateRange range;
    range.InitProperties();
    EXPECT_EQ(range.StartDateBox()->text(), uDateRange::DateText(40000));
    EXPECT_EQ(range.EndDateBox()->text(), uDateRange::DateText(40000));
    EXPECT_EQ(range.GetStartDate().day, 40000);
    // The whole latest record is taken, so the start shows its hour too.
    EXPECT_EQ(range.GetStartDate().seconds, 23 * 3600.0f);
    EXPECT_EQ(range.StartHourBox()->text(), "23");
    EXPECT_EQ(range.GetEndDate().seconds, 86399.0f);
    EXPECT_EQ(range.GetEarliestDate().day, 36892);
    EXPECT_EQ(range.GetLatestDate().seconds, 86399.99f);
    EXPECT_EQ(range.Caption(), "Date and Time Range:");
    EXPECT_TRUE(range.Enabled());
    EXPECT_TRUE(range.MonthView()->isHidden());
}

TEST(uDateRange, SettingTheStartDropsTheSecondsWithinTheHour)
{
    auto range = newRange();
    Events events(*range);
    Pair value{45000, 37800.0f}; // 10:30
    range->SetStartDate(value);
    EXPECT_EQ(range->StartHourBox()->text(), "10");
    EXPECT_EQ(range->GetStartDate().seconds, 36000.0f);
    EXPECT_TRUE(events.list.isEmpty());
}

TEST(uDateRange, ARecordOutsideTheLimitsIsLimitedInThePlace)
{
    auto range = newRange();
    Events events(*range);
    Pair before{30000, 500.0f};
    range->SetStartDate(before);
    EXPECT_EQ(before.day, 36892);
    EXPECT_EQ(before.seconds, 0.0f);
    Pair after{60000, 0.0f};
    range->SetEndDate(after);
    EXPECT_EQ(after.day, 50000);
    EXPECT_TRUE(events.list.isEmpty());
}

TEST(uDateRange, LimitsKeepInStepAndSteerTheMonthView)
{
    auto range = newRange();
    Pair late{55000, 100.0f};
    range->SetEarliestDate(late);
    EXPECT_EQ(range->GetLatestDate().day, 55000);
    EXPECT_EQ(range->GetLatestDate().seconds, 100.0f);
    EXPECT_EQ(range->MonthView()->minimumDate(), range->MonthView()->maximumDate());
    Pair early{37000, 0.0f};
    range->SetLatestDate(early);
    EXPECT_EQ(range->GetEarliestDate().day, 37000);
    EXPECT_EQ(range->MonthView()->maximumDate(), range->MonthView()->minimumDate());
}

TEST(uDateRange, AStartMovedPastTheEndDragsTheEndAlong)
{
    auto range = newRange();
    setRow(*range, false, 45000, 8);
    setRow(*range, true, 45001, 12);
    Events events(*range);
    range->StartDateBox()->setText(uDateRange::DateText(45005));
    range->LeaveDate(false);
    EXPECT_EQ(range->EndDateBox()->text(), uDateRange::DateText(45005));
    EXPECT_EQ(events.list, (QStringList{"EndChanged", "StartChanged"}));
    // The dragged row's Edited and changed events come first.
    EXPECT_EQ(events.withEdits, (QStringList{"Edited", "Edited", "EndChanged", "StartChanged"}));
    EXPECT_EQ(range->GetEndDate().day, 45005);
}

TEST(uDateRange, AnEndMovedBeforeTheStartDragsTheStartAlong)
{
    auto range = newRange();
    setRow(*range, false, 45000, 8);
    setRow(*range, true, 45002, 12);
    Events events(*range);
    range->EndDateBox()->setText(uDateRange::DateText(44990));
    range->LeaveDate(true);
    EXPECT_EQ(range->StartDateBox()->text(), uDateRange::DateText(44990));
    EXPECT_EQ(events.list, (QStringList{"StartChanged", "EndChanged"}));
}

TEST(uDateRange, OnOneDayALaterStartHourRaisesTheEndHour)
{
    auto range = newRange();
    setRow(*range, false, 45000, 3);
    setRow(*range, true, 45000, 5);
    range->StartHourBox()->setText("9");
    range->LeaveHour(false);
    EXPECT_EQ(range->StartHourBox()->text(), "09");
    EXPECT_EQ(range->EndHourBox()->text(), "09");
    EXPECT_EQ(range->GetEndDate().seconds, 9 * 3600 + 3599.0f);
}

TEST(uDateRange, HourTextsArePulledIntoRangeOnLeaving)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{"7", "07"}, {"99", "23"}, {"", "00"}, {"-3", "00"}, {"5x", "05"}, {"x", "00"}, {"23", "23"}};
    for (const Case& c : cases) {
        auto range = newRange();
        range->EndHourBox()->setText(c.typed);
        range->LeaveHour(true);
        EXPECT_EQ(range->EndHourBox()->text(), c.shown) << c.typed;
    }
}

TEST(uDateRange, DaysOutsideTheLimitsAreLimitedOnLeaving)
{
    auto range = newRange();
    range->StartDateBox()->setText(uDateRange::DateText(30000));
    range->LeaveDate(false);
    EXPECT_EQ(range->StartDateBox()->text(), uDateRange::DateText(36892));
    range->EndDateBox()->setText(uDateRange::DateText(70000));
    range->LeaveDate(true);
    EXPECT_EQ(range->EndDateBox()->text(), uDateRange::DateText(50000));
    // A text that is no date stays as it is, with no event.
    Events events(*range);
    range->StartDateBox()->setText("not a day");
    range->LeaveDate(false);
    EXPECT_EQ(range->StartDateBox()->text(), "not a day");
    EXPECT_TRUE(events.list.isEmpty());
    EXPECT_EQ(range->GetStartDate().day, 0);
    EXPECT_EQ(range->GetStartDate().seconds, 0.0f);
}

TEST(uDateRange, CheckDatesTellsWhatIsWrong)
{
    struct Case {
        QString startDate, startHour, endDate, endHour;
        bool expected;
        QString message;
    };
    const QString a = uDateRange::DateText(45000);
    const QString b = uDateRange::DateText(45001);
    const Case cases[] = {
        {a, "10", a, "10", true, ""},
        {b, "10", a, "10", false, "The start time must be before the end time"},
        {"x", "10", a, "10", false, "You must enter a valid Start Date"},
        {a, "24", a, "10", false, "You must enter a valid Start hour"},
        {a, "10", "", "10", false, "You must enter a valid End Date"},
        {a, "10", a, "-1", false, "You must enter a valid End hour"},
    };
    for (const Case& c : cases) {
        auto range = newRange();
        range->StartDateBox()->setText(c.startDate);
        range->StartHourBox()->setText(c.startHour);
        range->EndDateBox()->setText(c.endDate);
        range->EndHourBox()->setText(c.endHour);
        testsupport::ScriptedAnswerer answerer;
        EXPECT_EQ(range->CheckDates(false, true, true), c.expected) << c.message.toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(answerer.Boxes().isEmpty());
        } else {
            ASSERT_EQ(answerer.Boxes().size(), 1);
            EXPECT_EQ(answerer.Boxes().constFirst().prompt, c.message);
        }
        // Silent checks ask nothing.
        testsupport::ScriptedAnswerer quiet;
        EXPECT_EQ(range->CheckDates(true, true, true), c.expected);
        EXPECT_TRUE(quiet.Boxes().isEmpty());
    }
    auto range = newRange();
    setRow(*range, false, 45000, 10);
    setRow(*range, true, 45000, 10);
    EXPECT_EQ(range->GetEndDate().seconds - range->GetStartDate().seconds, 3599.0f);
}

TEST(uDateRange, TheLayoutKeepsTheMinimumWidthAndTheFrameHeight)
{
    const auto c = uDateRange::Layout(4275);
    EXPECT_EQ(c.minutes, 3840);
    EXPECT_EQ(c.hours, 3495);
    EXPECT_EQ(c.dates, 1815);
    EXPECT_EQ(c.labels, 750);
    EXPECT_EQ(c.checkWidth, 600);
    auto range = newRange();
    int resizes = 0;
    QObject::connect(range.get(), &uDateRange::Resize, [&] { ++resizes; });
    range->show(); // resize events come to a shown control
    range->resize(ui::TwipsToPixelsX(3000), range->height());
    EXPECT_GE(range->MinimumWidth(), 4275);
    EXPECT_EQ(range->width(), ui::TwipsToPixelsX(range->MinimumWidth()));
    // At the narrowest width both captions fit their check boxes.
    EXPECT_GE(range->StartCheck()->width(), range->StartCheck()->sizeHint().width());
    EXPECT_GE(range->EndCheck()->width(), range->EndCheck()->sizeHint().width());
    testsupport::SaveWindowShot(*range, QStringLiteral("uDateRange"));
    range->resize(range->width() + 40, 300);
    EXPECT_EQ(range->height(), range->Frame()->height());
    EXPECT_GE(resizes, 1);
}

TEST(uDateRange, TheMonthViewOpensOverItsRowAndEscapeClosesIt)
{
    auto range = newRange();
    range->show();
    setRow(*range, true, 45000, 10);
    range->EndCheck()->setChecked(true);
    range->CheckClicked(true);
    EXPECT_FALSE(range->MonthView()->isHidden());
    EXPECT_EQ(range->MonthView()->pos(), range->EndDayLabel()->pos());
    EXPECT_EQ(range->MonthView()->selectedDate(), QDate(2023, 3, 15)); // day 45000
    EXPECT_GT(range->height(), range->MonthView()->y() + range->MonthView()->height());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(range->MonthView(), &escape);
    EXPECT_FALSE(range->EndCheck()->isChecked());
    EXPECT_TRUE(range->MonthView()->isHidden());
    EXPECT_EQ(range->height(), ui::TwipsToPixelsY(1065));
}

TEST(uDateRange, ADayClickedInTheMonthViewFillsTheRow)
{
    auto range = newRange();
    range->show();
    setRow(*range, false, 45000, 10);
    setRow(*range, true, 45010, 10);
    range->StartCheck()->setChecked(true);
    range->CheckClicked(false);
    Events events(*range);
    range->MonthDayClicked(QDate(2023, 3, 20)); // day 45005
    EXPECT_EQ(range->StartDateBox()->text(), uDateRange::DateText(45005));
    EXPECT_EQ(range->GetStartDate().day, 45005);
    EXPECT_EQ(events.list, QStringList{"StartChanged"});
    EXPECT_TRUE(range->MonthView()->isHidden());
    EXPECT_FALSE(range->StartCheck()->isChecked());
}

TEST(uDateRange, HourBoxesTakeDigitsAndEditingKeysOnly)
{
    auto range = newRange();
    EXPECT_EQ(range->HourKey('5'), '5');
    EXPECT_EQ(range->HourKey('a'), 0);
    EXPECT_EQ(range->HourKey(8), 8);
    EXPECT_EQ(range->HourKey(' '), 0);
}

TEST(uDateRange, PropertiesRoundTripAndDamagedEntriesReadAsDefaults)
{
    auto range = newRange();
    range->SetCaption("Window");
    range->SetEnabled(false);
    range->SetBackColour(0x00FF00);
    QFont font("Arial");
    font.setPointSize(14);
    range->SetFont(font);
    ui::PropertyBag bag;
    range->WriteProperties(bag);
    ui::PropertyBag copy;
    ASSERT_TRUE(copy.FromBytes(bag.ToBytes()));
    uDateRange loaded;
    loaded.ReadProperties(copy);
    EXPECT_EQ(loaded.Caption(), "Window");
    EXPECT_FALSE(loaded.Enabled());
    EXPECT_EQ(loaded.BackColour(), 0x00FF00u);
    EXPECT_EQ(loaded.ForeColour(), 0x80000012u);
    EXPECT_EQ(loaded.Font().pointSize(), 14);
    EXPECT_EQ(loaded.StartDateBox()->font().pointSize(), 14);

    ui::PropertyBag damaged;
    damaged.WriteProperty("Caption", 5);
    damaged.WriteProperty("Enabled", QString("no"));
    damaged.WriteProperty("BackColour", QString("red"));
    damaged.WriteProperty("Font", 3);
    uDateRange third;
    third.ReadProperties(damaged);
    EXPECT_EQ(third.Caption(), "Date and Time Range:");
    EXPECT_TRUE(third.Enabled());
    EXPECT_EQ(third.BackColour(), 0x8000000Fu);
}

TEST(uDateRange, TheFocusAndKeyRulesRunOnTheBoxes)
{
    auto range = newRange();
    range->StartDateBox()->setText(uDateRange::DateText(30000));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(range->StartDateBox(), &out);
    EXPECT_EQ(range->StartDateBox()->text(), uDateRange::DateText(36892));
    range->EndHourBox()->clear();
    QTest::keyClicks(range->EndHourBox(), "a7b");
    EXPECT_EQ(range->EndHourBox()->text(), "7");
    QApplication::sendEvent(range->EndHourBox(), &out);
    EXPECT_EQ(range->EndHourBox()->text(), "07");
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(range->EndDateBox(), &in);
    EXPECT_EQ(range->EndDateBox()->selectedText(), range->EndDateBox()->text());
}
