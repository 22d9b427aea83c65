#pragma once
// Driving an item card window as its user does, for the song card's and the link card's tests:
// the card opened on an item and shown, keys typed into a control, a button clicked; and the two
// kinds for the tests that run a case for both.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace cardwindowtest {

template <typename Card> class CardDriver {
protected:
    // The card made anew and showing the item (0: the blank card).
    void Open(int32_t item = 0)
    {
        card = std::make_unique<Card>();
        ASSERT_FALSE(card->SetUpFailed());
        card->DisplayDetails(item);
        card->show();
        QApplication::processEvents();
    }

    // Keys typed into a control, as the user types them.
    static void Type(QWidget* target, const QString& text)
    {
        target->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(target, text);
        QApplication::processEvents();
    }
    static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<Card> card;
};

// The kinds of a test run for songs and links, named "Song" and "Link".
struct SongKind {};
struct LinkKind {};
struct KindNames {
    template <typename Kind> static std::string GetName(int)
    {
        return std::is_same_v<Kind, SongKind> ? "Song" : "Link";
    }
};
using Kinds = ::testing::Types<SongKind, LinkKind>;

} // namespace cardwindowtest
