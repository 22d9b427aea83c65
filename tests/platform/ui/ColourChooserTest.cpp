// The colour chooser of the dialog seam: answered by an answerer, Cancel unattended, and recorded.

#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

namespace {

class ColourAnswer : public ui::Answerer {
public:
    int msgBox(const QString&, int, const QString&) override { return ui::vbOK; }
    bool inputBox(const QString&, const QString&, QString&) override { return false; }
    bool browseForFolder(const QString&, QString&) override { return false; }
    bool fileDialog(bool, ui::FileDialogRequest&) override { return false; }
    bool colourChooser(const QString& title, QColor& colour) override
    {
        seenTitle = title;
        seenColour = colour;
        if (!answer.isValid())
            return false;
        colour = answer;
        return true;
    }
    QColor answer;
    QString seenTitle;
    QColor seenColour;
};

TEST(ColourChooserTest, TheAnswerersColourIsTakenAndCancelKeepsTheColour)
{
    struct Case {
        const char* name;
        QColor answer;
        bool accepted;
        QColor result;
        QString recorded;
    };
    const Case cases[] = {
        {"a colour chosen", QColor(10, 20, 30), true, QColor(10, 20, 30), "#0a141e"},
        {"cancelled", QColor(), false, QColor(255, 0, 0), "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColourAnswer answerer;
        answerer.answer = c.answer;
        ui::SetAnswerer(&answerer);
        ui::TakeShownDialogs();
        QColor colour(255, 0, 0);
        EXPECT_EQ(ui::ChooseColour(colour, nullptr, QStringLiteral("Colour")), c.accepted);
        ui::SetAnswerer(nullptr);
        EXPECT_EQ(colour, c.result);
        EXPECT_EQ(answerer.seenTitle, "Colour");
        EXPECT_EQ(answerer.seenColour, QColor(255, 0, 0));
        const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].kind, "ChooseColour");
        EXPECT_EQ(shown[0].text, "#ff0000");
        EXPECT_EQ(shown[0].answer, c.recorded);
    }
}

TEST(ColourChooserTest, AnAnswererWithoutAChooserCancels)
{
    class Plain : public ui::Answerer {
        int msgBox(const QString&, int, const QString&) override { return ui::vbOK; }
        bool inputBox(const QString&, const QString&, QString&) override { return false; }
        bool browseForFolder(const QString&, QString&) override { return false; }
        bool fileDialog(bool, ui::FileDialogRequest&) override { return false; }
    } plain;
    ui::SetAnswerer(&plain);
    QColor colour(1, 2, 3);
    EXPECT_FALSE(ui::ChooseColour(colour));
    ui::SetAnswerer(nullptr);
    EXPECT_EQ(colour, QColor(1, 2, 3));
}

TEST(ColourChooserTest, UnattendedItCancels)
{
    ui::SetUnattended(true);
    QColor colour(1, 2, 3);
    EXPECT_FALSE(ui::ChooseColour(colour));
    ui::SetUnattended(false);
    EXPECT_EQ(colour, QColor(1, 2, 3));
}

} // namespace
