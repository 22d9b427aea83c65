#include "controls/graphics/uWizard.h"
#include "app/common/Registry.h"
#include "controls/graphics/cRegistryHelper.h"
#include "controls/graphics/cWizardPage.h"
#include "controls/graphics/uHoverButton.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/PropertyBag.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Page = uWizard::Page;

const QString kKey = QStringLiteral("SOFTWARE\\Veltrane\\TestWizard");

// A host form with the wizard and its page panels side by side in one container.
struct Host {
    QWidget form;
    uWizard* wizard;
    QStringList events;
    explicit Host()
    {
        form.resize(800, 600);
        wizard = new uWizard(&form);
        wizard->move(10, 20);
        QObject::connect(wizard, &uWizard::PageChanging, wizard, [this](Page& current, Page& next, int32_t& d, bool&) {
            events << QStringLiteral("Changing %1>%2 %3").arg(ref(current), ref(next)).arg(d);
        });
        QObject::connect(wizard, &uWizard::PageChanged, wizard, [this](Page& current, int32_t& d) {
            events << QStringLiteral("Changed %1 %2").arg(ref(current)).arg(d);
        });
        QObject::connect(wizard, &uWizard::Finished, wizard,
                         [this](bool& early) { events << QStringLiteral("Finished %1").arg(early); });
        wizard->InitProperties();
        events.clear();
    }
    static QString ref(const Page& page)
    {
        return page ? QString::number(page->PageReference) : QStringLiteral("none");
    }
    Page addPage(int reference, const QString& userData = QString(), QSize size = QSize(300, 200))
    {
        auto page = std::make_shared<cWizardPage>();
        auto* panel = new QWidget(&form);
        panel->resize(size);
        page->PageFrame = panel;
        page->PageReference = reference;
        page->UserData = userData;
        page->Headline = QStringLiteral("Page %1").arg(reference);
        EXPECT_TRUE(wizard->AddPage(page));
        return page;
    }
    QStringList take()
    {
        QStringList taken = events;
        events.clear();
        return taken;
    }
};

registry::RegistryStore Machine()
{
    return registry::RegistryStore(registry::Part::Machine);
}

} // namespace

TEST(cWizardPage, ANewRecordShowsAllButtonsWithNextAsDefault)
{
    cWizardPage page;
    EXPECT_TRUE(page.BackVisible && page.BackEnabled && page.NextVisible && page.NextEnabled);
    EXPECT_TRUE(page.CancelVisible && page.CancelEnabled);
    EXPECT_TRUE(page.NextDefault);
    EXPECT_FALSE(page.BackDefault || page.CancelDefault);
    EXPECT_TRUE(page.CancelCancel);
    EXPECT_FALSE(page.BackCancel || page.NextCancel);
    EXPECT_EQ(page.BackCaption, "< &Back");
    EXPECT_EQ(page.NextCaption, "&Next >");
    EXPECT_EQ(page.CancelCaption, "&Cancel");
    EXPECT_EQ(page.PageReference, 0);
    EXPECT_TRUE(page.UserData.isEmpty());
    EXPECT_EQ(uWizard::PageIndexOf(page), -1);
}

TEST(cWizardPage, ACopyShowsEveryButtonAndSharesThePanel)
{
    QWidget panel;
    cWizardPage page;
    page.PageFrame = &panel;
    page.PageReference = 7;
    page.UserData = "seven";
    page.BackVisible = page.NextVisible = page.CancelVisible = false;
    page.BackEnabled = false;
    page.NextCaption = "Go";
    page.CancelDefault = true;
    page.BackCancel = true;
    page.Headline = "H";
    page.SubHeadline = "S";
    page.PageIcon = uWizard::BuiltInIcon();
    const auto copy = page.Copy();
    EXPECT_TRUE(copy->BackVisible && copy->NextVisible && copy->CancelVisible);
    EXPECT_EQ(copy->PageFrame, &panel);
    EXPECT_EQ(copy->PageReference, 7);
    EXPECT_EQ(copy->UserData, "seven");
    EXPECT_FALSE(copy->BackEnabled);
    EXPECT_EQ(copy->NextCaption, "Go");
    EXPECT_TRUE(copy->CancelDefault);
    EXPECT_TRUE(copy->BackCancel);
    EXPECT_EQ(copy->Headline, "H");
    EXPECT_EQ(copy->SubHeadline, "S");
    EXPECT_EQ(copy->PageIcon.cacheKey(), page.PageIcon.cacheKey());
}

TEST(uWizard, ANewWizardShowsTheWelcomePage)
{
    Host host;
    uWizard& w = *host.wizard;
    EXPECT_EQ(w.CurrentPage(), w.GetFirstPage());
    EXPECT_EQ(w.GetFirstPage()->PageReference, 0);
    EXPECT_EQ(w.GetLastPage()->PageReference, 65535);
    EXPECT_TRUE(w.HeadlineBand()->isHidden());
    EXPECT_FALSE(w.BackButton()->Enabled());
    EXPECT_EQ(w.NextButton()->Caption(), "&Next >");
    EXPECT_TRUE(w.NextButton()->Default());
    EXPECT_TRUE(w.CancelButton()->Cancel());
    EXPECT_TRUE(w.HelpButton()->isHidden());
    EXPECT_FALSE(w.WelcomePanel()->isHidden());
    EXPECT_EQ(w.WelcomePanel()->x(), 0);
    EXPECT_EQ(w.FinishPanel()->x(), -667);
    EXPECT_EQ(w.WelcomeHeadline(), "Introduction");
    EXPECT_EQ(w.WelcomeSubHeadline(), "An Introduction to Veltrane Wizarding");
    EXPECT_EQ(w.FinishHeadline(), "Finished");
    EXPECT_EQ(w.FinishSubHeadline(), "You have completed the Veltrane Wizard");
}

TEST(uWizard, NextRunsThroughThePagesAndFinishesOnTheLast)
{
    Host host;
    uWizard& w = *host.wizard;
    const Page one = host.addPage(1);
    QWidget* panel = one->PageFrame;
    EXPECT_EQ(panel->y(), 20 + w.HeadlineBand()->height()); // below the band, in the host's container
    EXPECT_TRUE(panel->isHidden());
    w.MoveNextPage();
    EXPECT_EQ(w.CurrentPage(), one);
    EXPECT_EQ(panel->x(), 10);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_FALSE(w.HeadlineBand()->isHidden());
    EXPECT_EQ(w.Headline()->text(), "Page 1");
    EXPECT_TRUE(w.WelcomePanel()->isHidden());
    w.MoveNextPage();
    EXPECT_EQ(w.CurrentPage(), w.GetLastPage());
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->x(), 10 - 667);
    EXPECT_EQ(w.NextButton()->Caption(), "&Finish");
    EXPECT_FALSE(w.CancelButton()->Enabled());
    EXPECT_TRUE(w.HeadlineBand()->isHidden());
    w.MoveNextPage();
    EXPECT_EQ(w.CurrentPage(), w.GetLastPage());
    EXPECT_EQ(host.take(),
              (QStringList{"Changing 0>1 0", "Changed 1 0", "Changing 1>65535 0", "Changed 65535 0", "Finished 0"}));
    w.MoveBackPage();
    EXPECT_EQ(w.CurrentPage(), one);
    EXPECT_EQ(host.take(), (QStringList{"Changing 65535>1 1", "Changed 1 1"}));
}

TEST(uWizard, WithoutHostPagesNextGoesStraightToTheFinish)
{
    Host host;
    host.wizard->MoveNextPage();
    EXPECT_EQ(host.wizard->CurrentPage(), host.wizard->GetLastPage());
    host.wizard->MoveBackPage();
    host.wizard->MoveBackPage();
    EXPECT_EQ(host.wizard->CurrentPage(), host.wizard->GetFirstPage());
    host.take();
    host.wizard->MoveBackPage(); // at the welcome page: nothing
    EXPECT_TRUE(host.take().isEmpty());
}

TEST(uWizard, TheButtonsMoveAndCancelFinishesEarly)
{
    Host host;
    uWizard& w = *host.wizard;
    host.addPage(1);
    Q_EMIT w.NextButton()->Click();
    EXPECT_EQ(w.CurrentPosition(), 1);
    Q_EMIT w.CancelButton()->Click();
    Q_EMIT w.BackButton()->Click();
    EXPECT_EQ(w.CurrentPosition(), 0);
    int help = 0;
    QObject::connect(&w, &uWizard::HelpClicked, [&] { ++help; });
    Q_EMIT w.HelpButton()->Click();
    EXPECT_EQ(help, 1);
    EXPECT_EQ(host.take(),
              (QStringList{"Changing 0>1 0", "Changed 1 0", "Finished 1", "Changing 1>0 1", "Changed 0 1"}));
}

TEST(uWizard, FindPageSearchesFromTheWelcomePage)
{
    Host host;
    uWizard& w = *host.wizard;
    const Page hidden = host.addPage(0, "");
    const Page named = host.addPage(4, "Songs");
    EXPECT_EQ(w.FindPage(0, ""), w.GetFirstPage());
    EXPECT_EQ(w.FindPage(65535, ""), w.GetLastPage());
    EXPECT_EQ(w.FindPage(4, "Songs"), named);
    EXPECT_EQ(w.FindPage(4, "songs"), nullptr);
    EXPECT_EQ(w.FindPage(5, "Songs"), nullptr);
    EXPECT_NE(w.FindPage(0, ""), hidden);
}

TEST(uWizard, AddPageRefusesRecordsItCannotTake)
{
    Host host;
    uWizard& w = *host.wizard;
    const Page one = host.addPage(1);
    EXPECT_FALSE(w.AddPage(one));
    EXPECT_FALSE(w.AddPage(nullptr));
    auto bare = std::make_shared<cWizardPage>();
    EXPECT_FALSE(w.AddPage(bare));
    EXPECT_EQ(w.PageCount(), 3);
    // A copy of a record in the wizard has no position and shares the panel.
    const Page copy = one->Copy();
    EXPECT_TRUE(w.AddPage(copy));
    EXPECT_EQ(copy->PageFrame, one->PageFrame);
    EXPECT_EQ(uWizard::PageIndexOf(*copy), 2);
    EXPECT_EQ(uWizard::PageIndexOf(*w.GetLastPage()), 3);
}

TEST(uWizard, ClearPagesKeepsTheTakenOutRecordsPositions)
{
    Host host;
    uWizard& w = *host.wizard;
    const Page one = host.addPage(1);
    const Page two = host.addPage(2);
    w.MoveNextPage();
    w.ClearPages();
    EXPECT_EQ(w.PageCount(), 2);
    EXPECT_EQ(w.CurrentPosition(), 0);
    EXPECT_EQ(w.CurrentPage(), one); // not redisplayed
    EXPECT_EQ(uWizard::PageIndexOf(*w.GetLastPage()), 1);
    EXPECT_FALSE(w.AddPage(one));
    EXPECT_FALSE(w.AddPage(two));
    host.addPage(3);
    EXPECT_EQ(w.PageCount(), 3);
}

TEST(uWizard, PageChangingMayCancelOrSubstituteThePage)
{
    Host host;
    uWizard& w = *host.wizard;
    const Page one = host.addPage(1);
    const Page two = host.addPage(2);
    {
        const auto c =
            QObject::connect(&w, &uWizard::PageChanging, [](Page&, Page&, int32_t&, bool& cancel) { cancel = true; });
        host.take();
        EXPECT_FALSE(w.DisplayPage(one, uWizard::Forward));
        EXPECT_EQ(w.CurrentPage(), w.GetFirstPage());
        EXPECT_TRUE(w.HeadlineBand()->isHidden());
        EXPECT_TRUE(one->PageFrame->isHidden());
        EXPECT_EQ(host.take(), QStringList{"Changing 0>1 0"});
        QObject::disconnect(c);
    }
    {
        const auto c =
            QObject::connect(&w, &uWizard::PageChanging, [&](Page&, Page& next, int32_t&, bool&) { next = two; });
        EXPECT_TRUE(w.DisplayPage(one, uWizard::Forward));
        EXPECT_EQ(w.CurrentPage(), two);
        EXPECT_EQ(w.CurrentPosition(), 2);
        QObject::disconnect(c);
    }
    {
        const auto c =
            QObject::connect(&w, &uWizard::PageChanging, [&](Page&, Page& next, int32_t&, bool&) { next.reset(); });
        EXPECT_FALSE(w.DisplayPage(one, uWizard::Forward));
        EXPECT_EQ(w.CurrentPage(), two);
        QObject::disconnect(c);
    }
    EXPECT_FALSE(w.DisplayPage(nullptr, uWizard::Forward));
    auto outside = std::make_shared<cWizardPage>();
    outside->PageFrame = one->PageFrame;
    EXPECT_FALSE(w.DisplayPage(outside, uWizard::Forward)); // position -1
    EXPECT_EQ(w.CurrentPage(), two);
}

TEST(uWizard, ARecordOfAnotherWizardNeverMovesOutsideThisList)
{
    Host host;
    Host other;
    const Page far = [&] {
        other.addPage(1);
        other.addPage(2);
        return other.addPage(3); // position 3 there
    }();
    uWizard& w = *host.wizard; // welcome and finish only
    EXPECT_TRUE(w.DisplayPage(far, uWizard::Forward));
    EXPECT_EQ(w.CurrentPosition(), 3);
    host.take();
    w.MoveNextPage();
    w.MoveBackPage();
    EXPECT_EQ(w.CurrentPage(), far);
    EXPECT_TRUE(host.take().isEmpty());
    EXPECT_TRUE(w.DisplayPage(w.GetFirstPage(), uWizard::Forward));
    EXPECT_EQ(w.CurrentPosition(), 0);
}

TEST(uWizard, StartWizardSizesToThePagesAndHonoursSkipIntro)
{
    struct Case {
        QString key;
        std::optional<uint32_t> stored;
        bool boxShown;
        Qt::CheckState box;
        int expectedPosition; // -1: nothing displayed
    };
    const Case cases[] = {
        {QString(), std::nullopt, false, Qt::Unchecked, 0},
        {kKey, std::nullopt, true, Qt::Unchecked, -1},
        {kKey, 1u, true, Qt::Checked, 1},
        {kKey, 0u, true, Qt::Unchecked, -1},
        {kKey, 2u, true, Qt::PartiallyChecked, -1},
        {kKey, 7u, true, Qt::Unchecked, -1},
    };
    for (const Case& c : cases) {
        Machine().deleteKey(kKey);
        if (c.stored)
            Machine().setNumber(kKey, QStringLiteral("SkipIntro"), *c.stored);
        Host host;
        uWizard& w = *host.wizard;
        host.addPage(1, {}, QSize(300, 200));
        host.addPage(2, {}, QSize(250, 260));
        w.SetSkipIntroRegKey(c.key);
        w.StartWizard();
        EXPECT_EQ(w.width(), 300);
        EXPECT_EQ(w.height(), w.HeadlineBand()->height() + 260 + w.NavigationBand()->height());
        EXPECT_EQ(!w.SkipIntroBox()->isHidden(), c.boxShown) << c.key.toStdString();
        EXPECT_EQ(w.SkipIntroBox()->checkState(), c.box) << (c.stored ? *c.stored : 99);
        const QStringList events = host.take();
        if (c.expectedPosition < 0) {
            EXPECT_TRUE(events.isEmpty()) << events.join(";").toStdString();
            EXPECT_EQ(w.CurrentPosition(), 0);
        } else {
            EXPECT_EQ(events.size(), 2);
            EXPECT_EQ(w.CurrentPosition(), c.expectedPosition);
        }
    }
}

TEST(uWizard, TheSkipBoxStoresItsStateAtOnce)
{
    Machine().deleteKey(kKey);
    Host host;
    uWizard& w = *host.wizard;
    w.SetSkipIntroRegKey(kKey);
    w.StartWizard();
    w.SkipIntroBox()->click();
    EXPECT_EQ(RegistryHelper().GetRegLong(Registry::HKEY_LOCAL_MACHINE, kKey, "SkipIntro", 0), 1);
    w.SkipIntroBox()->click();
    // A clear box reads back as 0 (the helper keeps no value equal to the default).
    EXPECT_EQ(RegistryHelper().GetRegLong(Registry::HKEY_LOCAL_MACHINE, kKey, "SkipIntro", 0), 0);
    EXPECT_FALSE(Machine().value(kKey, "SkipIntro"));
}

TEST(uWizard, StartWithoutHostPagesLeavesOnlyTheBands)
{
    Host host;
    host.wizard->StartWizard();
    EXPECT_EQ(host.wizard->width(), 0);
    EXPECT_EQ(host.wizard->height(), host.wizard->HeadlineBand()->height() + host.wizard->NavigationBand()->height());
}

TEST(uWizard, TheNavigationButtonsLineUpFromTheRight)
{
    const auto lefts = uWizard::NavigationLayout(7155);
    EXPECT_EQ(lefts.cancel, 5852);
    EXPECT_EQ(lefts.next, 4544);
    EXPECT_EQ(lefts.back, 3344);
    EXPECT_EQ(lefts.help, 108);
    Host host;
    host.wizard->resize(477, 335); // 7155 twips
    const uWizard& w = *host.wizard;
    EXPECT_EQ(w.CancelButton()->x() + w.CancelButton()->width(), 477 - 7);
    EXPECT_EQ(w.BackButton()->x() + w.BackButton()->width(), w.NextButton()->x());
    EXPECT_EQ(w.HelpButton()->x(), 7);
}

TEST(uWizard, TheDefaultIconShowsFromTheNextDisplay)
{
    Host host;
    uWizard& w = *host.wizard;
    const Page one = host.addPage(1);
    w.MoveNextPage();
    EXPECT_EQ(w.PageIconBox()->pixmap().cacheKey(), uWizard::BuiltInIcon().cacheKey());
    QPixmap red(45, 45);
    red.fill(Qt::red);
    w.SetDefaultPageIcon(red);
    EXPECT_EQ(w.PageIconBox()->pixmap().cacheKey(), uWizard::BuiltInIcon().cacheKey());
    w.DisplayPage(one, uWizard::Forward);
    EXPECT_EQ(w.PageIconBox()->pixmap().toImage(), red.toImage());
}

TEST(uWizard, ButtonStatesHoldOnlyUntilTheNextDisplay)
{
    Host host;
    uWizard& w = *host.wizard;
    const Page one = host.addPage(1);
    w.SetCancelEnabled(false);
    EXPECT_FALSE(w.CancelEnabled());
    EXPECT_TRUE(w.GetFirstPage()->CancelEnabled);
    w.MoveNextPage();
    EXPECT_TRUE(w.CancelEnabled());
    // The roles: a record that makes Back the default takes it from Next.
    one->NextDefault = false;
    one->BackDefault = true;
    one->BackCancel = true;
    w.DisplayPage(one, uWizard::Forward);
    EXPECT_TRUE(w.BackButton()->Default());
    EXPECT_FALSE(w.NextButton()->Default());
    EXPECT_TRUE(w.BackButton()->Cancel());
    EXPECT_FALSE(w.CancelButton()->Cancel());
}

TEST(uWizard, PropertiesRoundTripAndDamagedEntriesReadAsDefaults)
{
    Host host;
    uWizard& w = *host.wizard;
    ui::PropertyBag fresh;
    w.WriteProperties(fresh);
    EXPECT_FALSE(fresh.Contains("WelcomeHeadline"));
    EXPECT_FALSE(fresh.Contains("BannerIcon"));
    EXPECT_TRUE(fresh.Contains("StartSideBanner"));
    EXPECT_TRUE(fresh.Contains("WelcomeSubHeadline"));

    w.SetWelcomeHeadline("Hello");
    w.SetFinishSubHeadline("Done");
    w.SetHelpVisible(true);
    ui::PropertyBag bag;
    w.WriteProperties(bag);
    ui::PropertyBag copy;
    ASSERT_TRUE(copy.FromBytes(bag.ToBytes()));
    Host other;
    other.wizard->ReadProperties(copy);
    EXPECT_EQ(other.wizard->WelcomeHeadline(), "Hello");
    EXPECT_EQ(other.wizard->FinishSubHeadline(), "Done");
    EXPECT_TRUE(other.wizard->HelpVisible());
    EXPECT_FALSE(other.wizard->HelpButton()->isHidden());
    EXPECT_EQ(other.wizard->StartSideBanner().size(), QSize(132, 297));
    EXPECT_EQ(other.take(), (QStringList{"Changing 0>0 0", "Changed 0 0"}));

    ui::PropertyBag damaged;
    damaged.WriteProperty("WelcomeHeadline", 12);
    damaged.WriteProperty("BannerIcon", QString("icon"));
    damaged.WriteProperty("HelpVisible", QString("yes"));
    damaged.WriteProperty("FinishSideBanner", QByteArray("not a picture"));
    Host third;
    third.wizard->ReadProperties(damaged);
    EXPECT_EQ(third.wizard->WelcomeHeadline(), "Introduction");
    EXPECT_EQ(third.wizard->DefaultPageIcon().size(), QSize(45, 45));
    EXPECT_FALSE(third.wizard->HelpVisible());
    EXPECT_EQ(third.wizard->FinishSideBanner().size(), QSize(158, 201));
}

TEST(uWizard, APageWhosePanelWentIsNotShownAndTheWizardGoesOn)
{
    Host host;
    uWizard& w = *host.wizard;
    const Page one = host.addPage(1);
    const Page two = host.addPage(2);
    delete one->PageFrame.data();
    EXPECT_FALSE(w.DisplayPage(one, uWizard::Forward));
    host.take();
    EXPECT_TRUE(w.DisplayPage(two, uWizard::Forward));
    EXPECT_EQ(w.CurrentPage(), two);
    EXPECT_FALSE(two->PageFrame->isHidden());
    w.MoveBackPage(); // back to the record without a panel: nothing to show, no crash
    w.MoveBackPage();
    EXPECT_EQ(w.CurrentPage(), w.GetFirstPage());
}
