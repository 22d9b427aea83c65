#include "controls/graphics/frmProfiles.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "controls/graphics/cProfiles.h"
#include "controls/graphics/uPanel3.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Twips.h"
#include "tests/controls/graphics/ProfilesTestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace profiletest;

namespace {

frmProfiles* shownChooser()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* chooser = qobject_cast<frmProfiles*>(window); chooser && chooser->isVisible())
            return chooser;
    }
    return nullptr;
}

// Runs `act` on the chooser once it is shown; `shown` tells whether it was.
void whenShown(std::function<void(frmProfiles&)> act, bool* shown = nullptr)
{
    QTimer::singleShot(0, qApp, [act = std::move(act), shown] {
        frmProfiles* chooser = shownChooser();
        if (shown)
            *shown = chooser != nullptr;
        if (chooser)
            act(*chooser);
    });
}

void addProfiles(int count)
{
    for (int i = 0; i < count; ++i)
        AddProfile(QString(QChar('A' + i)), QStringLiteral("Profile %1").arg(QChar('A' + i)));
}

int pressedPanel(const frmProfiles& chooser)
{
    int pressed = 0;
    for (int i = 1; i <= chooser.pnlProfileCount(); ++i) {
        if (chooser.pnlProfile(i)->Value() == 1) {
            EXPECT_EQ(pressed, 0) << "more than one panel is pressed";
            pressed = i;
        }
    }
    return pressed;
}

} // namespace

TEST(frmProfiles, OneProfileIsTheAnswerWithoutAWindow)
{
    AddProfile("Evening", "Evening");
    SetMultiple(1);
    bool shown = true;
    whenShown([](frmProfiles& c) { c.cmdCancel_Click(); }, &shown);
    cProfiles profiles;
    profiles.SetProfileName("Other");
    EXPECT_EQ(profiles.GetProfileName(), "Evening");
    QApplication::processEvents();
    EXPECT_FALSE(shown);
}

TEST(frmProfiles, NoProfileCreatesTheStandardOne)
{
    SetMultiple(1);
    cProfiles profiles;
    EXPECT_EQ(profiles.GetProfileName("Software\\Veltrane\\Belvora v3\\Profiles"), "Profile1");
    EXPECT_EQ(Description("Profile1"), "Standard Profile");
}

TEST(frmProfiles, PanelsShowDescriptionIconAndName)
{
    AddProfile("A", "  Breakfast ");
    AddProfile("B");
    const QString data = "Software\\Veltrane\\Belvora v3\\Profiles";
    // The chooser tries SQLServerConnect before DatabaseConnect.
    Machine().setString(data + "\\A\\FileLocations", "SQLServerConnect", "Server=studio");
    Machine().setString(data + "\\A\\FileLocations", "DatabaseConnect", "\\\\nas\\db");
    frmProfiles chooser;
    EXPECT_EQ(chooser.windowTitle(), "Choose Profile:");
    EXPECT_EQ(chooser.DataLocationRegKey, kProfiles);
    EXPECT_EQ(chooser.palette().color(QPalette::Window),
              ui::ColourFromNumber(chooser.pnlProfile(1)->GraphicsRenderer()->MainColour()));
    chooser.DataLocationRegKey = data;
    chooser.BuildProfilePanels();
    ASSERT_EQ(chooser.ProfileCount, 2);
    const uPanel3* a = chooser.pnlProfile(1);
    const uPanel3* b = chooser.pnlProfile(2);
    EXPECT_EQ(a->Tag, "A");
    EXPECT_EQ(a->Caption(), "Breakfast");
    EXPECT_EQ(a->toolTip(), "Profile Name: A");
    EXPECT_EQ(a->Picture(), GraPicture::FromVariant(QVariant::fromValue(chooser.imgListIcons.value("server"))));
    EXPECT_EQ(b->Caption(), "B Profile");
    EXPECT_EQ(b->toolTip(), "Profile Name: B");
    EXPECT_EQ(b->Picture(), GraPicture::FromVariant(QVariant::fromValue(chooser.imgListIcons.value("localdrive"))));
    EXPECT_EQ(a->Style(), uPanel3::p3sOption);
    EXPECT_EQ(pressedPanel(chooser), 1);
    EXPECT_EQ(chooser.SelectedProfile, "A");
}

TEST(frmProfiles, PreselectionNeedsAnExactName)
{
    addProfiles(3);
    const std::pair<const char*, int> cases[] = {{"B", 2}, {"C", 3}, {"b", 1}, {"Z", 1}, {"", 1}};
    for (const auto& [preselect, panel] : cases) {
        frmProfiles chooser;
        chooser.SelectedProfile = preselect;
        chooser.BuildProfilePanels();
        EXPECT_EQ(pressedPanel(chooser), panel) << preselect;
        EXPECT_EQ(chooser.SelectedIndex, panel);
        EXPECT_EQ(chooser.SelectedProfile, QString(QChar('A' + panel - 1)));
    }
}

TEST(frmProfiles, GridOfFivePanelsARow)
{
    addProfiles(6);
    frmProfiles chooser;
    chooser.BuildProfilePanels();
    ASSERT_EQ(chooser.ProfileCount, 6);
    const int w = 1455;
    const int h = 1395;
    for (int i = 1; i <= 6; ++i) {
        const int column = (i - 1) % 5;
        const int row = (i - 1) / 5;
        EXPECT_EQ(chooser.pnlProfile(i)->pos(),
                  QPoint(ui::TwipsToPixelsX(60 + column * (w + 60)), ui::TwipsToPixelsY(60 + row * (h + 60))))
            << i;
        EXPECT_TRUE(!chooser.pnlProfile(i)->isHidden());
    }
    EXPECT_EQ(chooser.picProfiles->width(), ui::TwipsToPixelsX(w + 4 * (w + 60) + 180));
    EXPECT_EQ(chooser.picProfiles->height(), ui::TwipsToPixelsY(h + 60 + (h + 60) + 120));
    // The buttons sit below the grid, Cancel 150 from the right, OK 60 to its left.
    const int innerWidth = 2 * 90 + (w + 4 * (w + 60) + 180);
    EXPECT_EQ(chooser.InnerWidthTwips(), innerWidth);
    EXPECT_EQ(chooser.cmdCancel->x(), ui::TwipsToPixelsX(innerWidth - 150 - 1215));
    EXPECT_EQ(chooser.cmdOk->x(), ui::TwipsToPixelsX(innerWidth - 150 - 1215 - 60 - 1215));
    EXPECT_EQ(chooser.cmdOk->y(), chooser.cmdCancel->y());
    EXPECT_GT(chooser.cmdOk->y(), chooser.picProfiles->geometry().bottom());

    // Fewer profiles on a rebuild unload the panels beyond them.
    Machine().deleteKey(kProfiles + "\\F");
    Machine().deleteKey(kProfiles + "\\E");
    chooser.BuildProfilePanels();
    EXPECT_EQ(chooser.pnlProfileCount(), 4);
    EXPECT_EQ(chooser.findChildren<uPanel3*>().size(), 4);
}

TEST(frmProfiles, ArrowKeysMoveWithinRowsOfFive)
{
    addProfiles(7);
    frmProfiles chooser;
    chooser.BuildProfilePanels();
    struct Step {
        int from;
        Qt::Key key;
        int to;
    };
    const Step steps[] = {
        {7, Qt::Key_Right, 7}, {7, Qt::Key_Down, 7},  {7, Qt::Key_Up, 2},   {7, Qt::Key_Left, 6},
        {5, Qt::Key_Right, 5}, {6, Qt::Key_Left, 6},  {2, Qt::Key_Down, 7}, {3, Qt::Key_Down, 3},
        {1, Qt::Key_Up, 1},    {4, Qt::Key_Right, 5}, {2, Qt::Key_Left, 1},
    };
    for (const Step& s : steps) {
        chooser.pnlProfile(s.from)->SetValue(1);
        ASSERT_EQ(chooser.SelectedIndex, s.from);
        QTest::keyClick(chooser.picProfiles, s.key);
        EXPECT_EQ(chooser.SelectedIndex, s.to) << s.from << " " << s.key;
        EXPECT_EQ(pressedPanel(chooser), s.to);
        EXPECT_EQ(chooser.SelectedProfile, QString(QChar('A' + s.to - 1)));
    }
    // The window sees the arrows first, also while a button has the focus.
    chooser.pnlProfile(3)->SetValue(1);
    QTest::keyClick(chooser.cmdOk, Qt::Key_Left);
    EXPECT_EQ(chooser.SelectedIndex, 2);
}

TEST(frmProfiles, ConfirmingAndCancelling)
{
    addProfiles(3);
    SetMultiple(1);
    using Act = std::function<void(frmProfiles&)>;
    const std::pair<const char*, Act> cases[] = {
        {"B", [](frmProfiles& c) { c.cmdOk->click(); }},
        {"B", [](frmProfiles& c) { QTest::keyClick(c.picProfiles, Qt::Key_Return); }},
        {"C", [](frmProfiles& c) { RealDoubleClick(c.pnlProfile(3), QPoint(5, 5)); }},
        {"A",
         [](frmProfiles& c) {
             QTest::mouseClick(c.pnlProfile(1), Qt::LeftButton, {}, QPoint(5, 5));
             c.cmdOk->click();
         }},
        {"", [](frmProfiles& c) { c.cmdCancel->click(); }},
        {"", [](frmProfiles& c) { QTest::keyClick(c.picProfiles, Qt::Key_Escape); }},
        {"", [](frmProfiles& c) { c.close(); }},
    };
    int index = 0;
    for (const auto& [expected, act] : cases) {
        ++index;
        bool shown = false;
        whenShown(act, &shown);
        cProfiles profiles;
        profiles.SetProfileName("B");
        EXPECT_EQ(profiles.GetProfileName(), QString(expected)) << "case " << index;
        EXPECT_TRUE(shown);
        EXPECT_EQ(shownChooser(), nullptr);
    }
}

TEST(frmProfiles, TheCloseBoxHidesWithoutUnloading)
{
    addProfiles(2);
    frmProfiles chooser;
    chooser.BuildProfilePanels();
    chooser.show();
    chooser.close();
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.SelectedIndex, 0);
    EXPECT_EQ(chooser.SelectedProfile, "");
    // OK is ignored after it.
    chooser.show();
    chooser.cmdOk_Click();
    EXPECT_TRUE(chooser.isVisible());
    chooser.hide();
}

TEST(frmProfiles, TheMousePointerComesBack)
{
    addProfiles(2);
    SetMultiple(1);
    ui::SetMousePointer(ui::vbHourglass);
    whenShown([](frmProfiles& c) {
        ui::SetMousePointer(ui::vbArrow);
        c.cmdOk->click();
    });
    cProfiles profiles;
    EXPECT_EQ(profiles.GetProfileName(), "A");
    EXPECT_EQ(ui::MousePointer(), ui::vbHourglass);
}

TEST(frmProfilesDeathTest, AnUnattendedRunThatNeedsTheChooserEnds)
{
    addProfiles(2);
    SetMultiple(1);
    EXPECT_EXIT(
        {
            ui::SetUnattended(true);
            cProfiles profiles;
            profiles.GetProfileName();
        },
        ::testing::ExitedWithCode(ui::exitDialogNeeded), "profile chooser");
}
