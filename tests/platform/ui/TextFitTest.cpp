#include "platform/ui/TextFit.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A label too narrow and too low for its text grows to it on the side its alignment says; one
// with room keeps its place and size.
TEST(TextFit, GrowToTextWidensOnTheSideTheTextIsAlignedFrom)
{
    struct Case {
        Qt::Alignment alignment;
        const char* text;
        bool grows;
        int fixedEdge; // -1 left edge stays, 1 right edge stays, 0 the centre stays
    };
    const Case cases[] = {
        {Qt::AlignLeft | Qt::AlignVCenter, "A caption much longer than its box", true, -1},
        {Qt::AlignRight | Qt::AlignVCenter, "A caption much longer than its box", true, 1},
        {Qt::AlignHCenter | Qt::AlignVCenter, "A caption much longer than its box", true, 0},
        {Qt::AlignLeft | Qt::AlignVCenter, "Ok", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QWidget window;
        QLabel label(QString::fromLatin1(c.text), &window);
        label.setAlignment(c.alignment);
        const QRect before(100, 20, 40, 6);
        label.setGeometry(before);
        const int grew = ui::GrowToText(&label);
        EXPECT_EQ(grew > 0, c.grows);
        EXPECT_EQ(label.width(), std::max(before.width(), label.sizeHint().width()));
        EXPECT_EQ(label.height(), std::max(before.height(), label.sizeHint().height()));
        EXPECT_EQ(label.y(), before.y()) << "the top stays";
        if (c.fixedEdge < 0)
            EXPECT_EQ(label.x(), before.x());
        else if (c.fixedEdge > 0)
            EXPECT_EQ(label.geometry().right(), before.right());
        else
            EXPECT_NEAR(label.geometry().center().x(), before.center().x(), 1);
    }
}

// A container grows to hold its visible children with the margin, keeps a fixed size fixed, and
// passes over hidden children.
TEST(TextFit, GrowToHoldMakesRoomForTheVisibleChildren)
{
    QWidget window;
    window.setFixedSize(200, 100);
    QPushButton inside("Inside", &window);
    inside.setGeometry(10, 10, 50, 20);
    EXPECT_FALSE(ui::GrowToHold(&window, 8));
    EXPECT_EQ(window.size(), QSize(200, 100));

    QPushButton below("Below", &window);
    below.setGeometry(150, 90, 70, 25);
    QPushButton hidden("Hidden", &window);
    hidden.setGeometry(500, 500, 10, 10);
    hidden.hide();
    EXPECT_TRUE(ui::GrowToHold(&window, 8));
    EXPECT_EQ(window.size(), QSize(150 + 70 + 8, 90 + 25 + 8));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "still fixed";

    QWidget frame;
    frame.resize(50, 50);
    QLabel text("A label", &frame);
    text.setGeometry(40, 5, 30, 10);
    EXPECT_TRUE(ui::GrowToHold(&frame, 4));
    EXPECT_EQ(frame.size(), QSize(74, 50));
    EXPECT_NE(frame.minimumSize(), frame.maximumSize());
}

// A window's title bar width holds its title in bold beside a frame's icon and buttons: at least
// the 57 pixels each side that openbox's default theme keeps around its "sans 8 bold" title, for
// any title and window font of that size or larger, growing with the title; a window without a
// title needs no width for it.
TEST(TextFit, TitleBarWidthHoldsTheTitleBesideTheFramesButtons)
{
    struct Case {
        const char* title;
        double points;
    };
    const Case cases[] = {
        {"Choose Profile:", 8},
        {"Restore from Sonavel Backup", 8},
        {"Restore from Sonavel Backup", 12},
        {"W", 8},
    };
    constexpr int kOpenboxEachSide = 57;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QWidget window;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(c.points);
        window.setFont(font);
        window.resize(40, 30);
        window.setWindowTitle(QString::fromLatin1(c.title));
        font.setBold(true);
        const int title = QFontMetrics(font).horizontalAdvance(window.windowTitle());
        const int width = ui::TitleBarWidth(&window);
        EXPECT_GE(width, title + 2 * kOpenboxEachSide);
        EXPECT_LE(width, title + 4 * kOpenboxEachSide) << "no more than the buttons need";
        window.setWindowTitle(window.windowTitle() + QStringLiteral(" and more"));
        EXPECT_GT(ui::TitleBarWidth(&window), width) << "a longer title needs more";
    }
    QWidget untitled;
    EXPECT_EQ(ui::TitleBarWidth(&untitled), 0);
}

} // namespace
