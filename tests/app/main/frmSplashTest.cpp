/*
 * Drives the splash window through its own calls and labels and checks where the steps sit, what
 * they show and how the window comes and goes. Load hands back the same window until Unload or
 * closing ends it, so steps and texts set by one test can still be there in the next one of the
 * same process; the tests of the step row therefore set the number of steps themselves. Layout is
 * compared in twips where it is calculated and in pixels where the labels end up, 15 twips to a
 * pixel at the expected sizes. The two caption tests at the end call static functions and need no
 * window.
 */
#include "app/main/frmSplash.h"

#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "tests/support/WindowShots.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using GeneralFunctions::OsVersionRecord;

class SplashTest : public ::testing::Test {};

// The row leaves 60 twips free at each side and splits the rest into equal slots, with a 480 twip
// icon in the middle of each. On the designed width a slot is (5835 - 120) / 5 = 1143, so icon 1
// starts at (1143 - 480) / 2 + 60 = 391.5 and icon 2 at 1534.5. A caption is 1083 wide, 60 less
// than its slot, which keeps neighbouring captions apart.
TEST_F(SplashTest, FiveStepsShareTheWidthWithNarrowerCentredCaptions)
{
    frmSplash* splash = frmSplash::Load();
    splash->SetNumberIcons(5);
    // (5835 - 120) / 5 on the designed width; the window is wider where the system's name
    // beside the company name needs it.
    const double width = splash->InnerWidthTwips();
    EXPECT_GE(width, 5835);
    const double slot = std::round((width - 120) / 5);
    for (int i = 1; i <= 5; ++i) {
        const QRectF icon = splash->IconRectTwips(i);
        const QRectF caption = splash->CaptionRectTwips(i);
        EXPECT_DOUBLE_EQ(icon.left(), (slot - 480) / 2 + slot * (i - 1) + 60) << i;
        // Counted up from the bottom edge: 90 twips of margin, 435 for the caption, 480 for the
        // icon. The icon's top is thus 4905 and the caption's 5385, exactly where the icon ends.
        EXPECT_DOUBLE_EQ(icon.top(), 5910 - 90 - 480 - 435) << i;
        EXPECT_DOUBLE_EQ(caption.width(), slot - 60) << i;
        EXPECT_DOUBLE_EQ(caption.center().x(), icon.center().x()) << i;
        EXPECT_DOUBLE_EQ(caption.top(), 5910 - 90 - 435) << i;
        EXPECT_FALSE(splash->imgIcon[i]->isHidden()) << i;
        EXPECT_FALSE(splash->lblIconDescription[i]->isHidden()) << i;
    }
    EXPECT_EQ(splash->NumberIcons(), 5);
    // Whole twips: the slot of three steps is rounded (1905 on the designed width).
    splash->SetNumberIcons(3);
    // The division comes out even on the designed width, but 5836 twips would give 1905.33, which
    // has to become 1905. Icon 2 then starts at 712.5 + 1905 + 60 = 2677.5.
    const double third = std::round((width - 120) / 3);
    EXPECT_DOUBLE_EQ(splash->IconRectTwips(2).left(), (third - 480) / 2.0 + third + 60);
}

// Going from five steps to two must drop the pictures of steps 3 to 5 as well as hide them, while
// step 2 keeps the picture it had. Going on to zero also empties the captions of steps 1 and 2,
// which the first reduction had left in use.
TEST_F(SplashTest, FewerIconsHideTheRestAndZeroClearsEveryCaption)
{
    frmSplash* splash = frmSplash::Load();
    splash->SetNumberIcons(5);
    for (int16_t i = 1; i <= 5; ++i)
        splash->SetIconInfo(i, "validate", QStringLiteral("Step %1").arg(i));
    splash->SetNumberIcons(2);
    for (int i = 3; i <= 5; ++i) {
        EXPECT_TRUE(splash->imgIcon[i]->isHidden()) << i;
        EXPECT_TRUE(splash->lblIconDescription[i]->isHidden()) << i;
        EXPECT_TRUE(splash->imgIcon[i]->pixmap().isNull()) << i;
    }
    EXPECT_FALSE(splash->imgIcon[2]->pixmap().isNull());
    splash->SetNumberIcons(0);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(splash->imgIcon[i]->isHidden()) << i;
        EXPECT_TRUE(splash->lblIconDescription[i]->text().isEmpty()) << i;
    }
    EXPECT_EQ(splash->NumberIcons(), 0);
}

// Step indexes start at 1 and end at the current number of steps, so with two steps 0, 3 and -1
// are all refused. A refused call must change nothing, not even LastIconChangedIndex, which stays
// at 1 from the accepted call before the loop.
TEST_F(SplashTest, SetIconInfoIgnoresIndexesOutsideTheIconsButNotUnknownPictures)
{
    frmSplash* splash = frmSplash::Load();
    splash->SetNumberIcons(2);
    splash->SetIconInfo(1, "local", "Local");
    for (int16_t index : std::initializer_list<int16_t>{0, 3, -1}) {
        splash->SetIconInfo(index, "localon", "Wrong");
        EXPECT_EQ(splash->LastIconChangedIndex(), 1) << index;
    }
    EXPECT_EQ(splash->lblIconDescription[1]->text(), "Local");

    // A picture name that is not in the list is no reason to refuse the call: the caption and the
    // last index still change, and the icon is left without a picture.
    splash->SetIconInfo(2, "no such picture", "Open Database");
    EXPECT_EQ(splash->LastIconChangedIndex(), 2);
    EXPECT_EQ(splash->lblIconDescription[2]->text(), "Open Database");
    EXPECT_TRUE(splash->imgIcon[2]->pixmap().isNull());

    // Every step picture exists, waiting and lit.
    for (const char* key : {"local", "playout", "security", "validate", "opendatabase"}) {
        EXPECT_TRUE(splash->imgIconList.count(QString::fromLatin1(key))) << key;
        EXPECT_TRUE(splash->imgIconList.count(QString::fromLatin1(key) + "on")) << key;
    }
    // Five names, each with and without "on", make ten. The size check catches an extra entry,
    // which the lookups above would let through.
    EXPECT_EQ(splash->imgIconList.size(), 10u);
}

// Pictures are compared as QImage because QPixmap has no comparison by content. Both sides must be
// made at the same pixel size, since two images of different sizes are never equal.
TEST_F(SplashTest, StepsShowTheirPicturesAtTheIconsSize)
{
    frmSplash* splash = frmSplash::Load();
    const QSize iconSize(ui::TwipsToPixelsX(frmSplash::kIconSizeTwips), ui::TwipsToPixelsY(frmSplash::kIconSizeTwips));
    for (const auto& [key, picture] : splash->imgIconList) {
        EXPECT_TRUE(ui::HasPicture(key)) << key.toStdString();
        EXPECT_EQ(picture.toImage(), ui::Picture(key, iconSize).toImage()) << key.toStdString();
    }
    // The logo is scaled to its label's size, not to the icon size used for the steps.
    EXPECT_EQ(splash->Image2->pixmap().toImage(), ui::Picture("logo", splash->Image2->size()).toImage());

    // The start-up's five steps, the first three lit, as its user sees them.
    splash->SetNumberIcons(5);
    const char* const steps[5][2] = {{"local", "Local Settings"},
                                     {"playout", "Playout Systems"},
                                     {"security", "Load User Security"},
                                     {"validate", "Validate Database"},
                                     {"opendatabase", "Open Database"}};
    // Steps count from 1 and the table from 0, hence i - 1. For i = 3 the name becomes
    // "securityon", for i = 4 it stays "validate".
    for (int16_t i = 1; i <= 5; ++i)
        splash->SetIconInfo(i, QString::fromLatin1(steps[i - 1][0]) + (i <= 3 ? "on" : ""), steps[i - 1][1]);
    splash->lblCurrentAction->setText("Loading User Security");
    for (int16_t i = 1; i <= 5; ++i)
        EXPECT_EQ(splash->imgIcon[i]->pixmap().toImage(),
                  ui::Picture(QString::fromLatin1(steps[i - 1][0]) + (i <= 3 ? "on" : ""), iconSize).toImage())
            << i;
    testsupport::SaveWindowShot(*splash, "splash");
}

// After Unload, Loaded gives null at once, and the next Load starts with no steps and a last index
// of 0, although step 1 had been changed before.
TEST_F(SplashTest, UnloadResetsTheStepsSoTheNextLoadStartsFresh)
{
    frmSplash* splash = frmSplash::Load();
    EXPECT_EQ(frmSplash::Load(), splash);
    splash->SetNumberIcons(5);
    splash->SetIconInfo(1, "localon", "Local");
    frmSplash::Unload();
    EXPECT_EQ(frmSplash::Loaded(), nullptr);
    frmSplash* again = frmSplash::Load();
    EXPECT_EQ(again->LastIconChangedIndex(), 0);
    EXPECT_EQ(again->NumberIcons(), 0);

    // Closing the window unloads it too.
    QPointer<frmSplash> closing = again;
    again->show();
    again->close();
    // The window is deleted through a deferred delete event, which Qt handles only in an event
    // loop. None runs here, so the event is sent by hand; without this line the QPointer could
    // still point to the closed window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(frmSplash::Loaded(), nullptr);
}

// Needs a newly built window, as Load would otherwise return one whose texts are already set.
TEST_F(SplashTest, TextsOnLoad)
{
    QCoreApplication::setApplicationVersion("3.01.0053");
    frmSplash* splash = frmSplash::Load();
    // The version is emptied again before the label is read, so the expected text proves that it
    // was taken during Load. Each part is shown as a number: "3.01.0053" loses its leading zeros
    // and becomes 3.1.53.
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(splash->lblVersion->text(), "Version 3.1.53");
    EXPECT_EQ(splash->lblCompany->text(), "Veltrane ");
    EXPECT_FALSE(splash->lblCopyright->text().isEmpty());
    EXPECT_EQ(splash->lblCurrentAction->text(), "Loading");
    EXPECT_FALSE(splash->lblPlatform->text().isEmpty());
    // 5835 x 5910 twips, wider only where the texts need it.
    EXPECT_GE(splash->width(), 389);
    EXPECT_EQ(splash->width(), ui::TwipsToPixelsX(splash->InnerWidthTwips()));
    // The height is fixed, 5910 / 15 = 394 pixels, while the width of 5835 / 15 = 389 is only a
    // minimum.
    EXPECT_EQ(splash->height(), 394);
    splash->lblCurrentAction->setText("Reading settings");
    EXPECT_EQ(splash->lblCurrentAction->text(), "Reading settings");
}

// The system's name and kernel, right-aligned beside the company name, never run into it; the
// copyright line and the current action show whole, keeping their right edges.
TEST_F(SplashTest, TextsBesideEachOtherNeverOverlapAndShowWhole)
{
    frmSplash* splash = frmSplash::Load();
    // A long action text, so that the label has to grow to the left from its fixed right edge to
    // show it whole.
    splash->lblCurrentAction->setText("Setting Up the Playout Systems and the Audio Wall");
    const QRect company = splash->lblCompany->geometry();
    for (QLabel* label : {splash->lblPlatform, splash->lblPlatformSP}) {
        EXPECT_FALSE(label->geometry().intersects(company)) << label->text().toStdString();
        EXPECT_LE(label->geometry().right(), splash->width()) << label->text().toStdString();
    }
    // The system's lines and the current action below them lie one under another, whatever
    // height the font Arial became gives their lines.
    const QLabel* column[] = {splash->lblPlatform, splash->lblPlatformSP, splash->lblCurrentAction};
    // QRect::bottom() is the last row inside the rectangle, so the next label may start at
    // bottom() + 1 at the earliest.
    for (size_t i = 1; i < std::size(column); ++i)
        EXPECT_GE(column[i]->y(), column[i - 1]->geometry().bottom() + 1) << column[i]->text().toStdString();
    // The cast gives both list entries the same pointer type, without which the braced list has no
    // type to deduce.
    for (QLabel* label : {static_cast<QLabel*>(splash->lblCurrentAction), splash->lblCopyright}) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        EXPECT_GE(label->x(), 0) << label->text().toStdString();
    }
    // The designed right edges (5715 and 5685 twips) move with the window's right edge.
    const int shift = splash->width() - ui::TwipsToPixelsX(frmSplash::kWidthTwips);
    EXPECT_NEAR(splash->lblCurrentAction->geometry().right() + 1, ui::TwipsToPixelsX(5715) + shift, 1);
    EXPECT_NEAR(splash->lblCopyright->geometry().right() + 1, ui::TwipsToPixelsX(5685) + shift, 1);
}

// Qt hides a shown window when setWindowFlags changes its flags. Staying visible and in place is
// therefore something to check after SetFloating, and the window must be shown first for that to
// mean anything.
TEST_F(SplashTest, FloatingKeepsThePosition)
{
    frmSplash* splash = frmSplash::Load();
    splash->show();
    const QPoint before = splash->pos();
    splash->SetFloating(true);
    EXPECT_TRUE(splash->Floating());
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->pos(), before);
    splash->SetFloating(false);
    EXPECT_FALSE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
}

// The second argument is the caption for versions without a name of their own. Both platform and
// version count: 6.1 on platform 3 gives the fallback, as do 4.90 on platform 1 and 10.0 on
// platform 2.
TEST(SplashPlatformCaption, WindowsFamiliesByVersion)
{
    struct Case {
        int32_t platform, major, minor;
        const char* text;
    };
    for (const Case& c :
         {Case{1, 4, 0, "Windows 95"}, Case{1, 4, 10, "Windows 98"}, Case{1, 4, 90, "Platform"},
          Case{2, 3, 51, "Windows NT v3.51"}, Case{2, 4, 0, "Windows NT v4"}, Case{2, 5, 0, "Windows 2000"},
          Case{2, 5, 2, "Windows XP/2003"}, Case{2, 6, 0, "Windows Vista/2008"}, Case{2, 6, 2, "Windows 7/2008 R2"},
          Case{2, 10, 0, "Platform"}, Case{3, 6, 1, "Platform"}}) {
        OsVersionRecord record;
        record.PlatformId = c.platform;
        record.MajorVersion = c.major;
        record.MinorVersion = c.minor;
        EXPECT_EQ(frmSplash::PlatformCaption(record, "Platform"), c.text)
            << c.platform << " " << c.major << "." << c.minor;
    }
}

// The text counts only up to its first NUL. With the NUL at index 14, "Service Pack 3" is kept and
// "junk" dropped. A NUL at index 0, or none at all, leaves nothing to show and gives the fallback.
TEST(SplashPlatformCaption, ServicePackTextEndsAtItsFirstNul)
{
    // Built from a QChar because a NUL inside a plain literal would end the text there.
    const QString nul(QChar(0));
    EXPECT_EQ(frmSplash::ServicePackCaption("Service Pack 3" + nul + "junk", "SP"), "Service Pack 3");
    EXPECT_EQ(frmSplash::ServicePackCaption("X" + nul, "SP"), "X");
    EXPECT_EQ(frmSplash::ServicePackCaption(nul + "after", "SP"), "SP");
    EXPECT_EQ(frmSplash::ServicePackCaption("no terminator", "SP"), "SP");
    EXPECT_EQ(frmSplash::ServicePackCaption(QString(), "SP"), "SP");
}

} // namespace
