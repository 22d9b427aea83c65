#pragma once
// Driving an item card window as its user does, for the song card's and the link card's tests:
// the card opened on an item and shown, keys typed into a control, a button clicked.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <memory>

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

} // namespace cardwindowtest
