#pragma once
// The item cards' week grid of hour restrictions: seven rows "Mon" to "Sun" of 24 hour cells, an
// allowed hour green and a barred one red. A press and release of the mouse over the grid gives
// every cell of the block between them the opposite of the colour of the cell where the press
// began, and leaves the cell where the button came up selected; a release without a press on the
// grid does nothing. Day texts are HourRestrictionString: 24 characters, the letter of code
// 64 + h ("A" for hour 0 to "X" for hour 23) where hour h - 1 is allowed, a blank where barred.

#include <QColor>
#include <QString>
#include <QTableWidget>
#include <QVariant>

#include <functional>

class CardHourGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kDays = 7;
    static constexpr int kHours = 24;
    static const QColor kAllowed; // colour value 65280
    static const QColor kBarred;  // colour value 255

    explicit CardHourGrid(QWidget* parent = nullptr);

    // Every hour of every day allowed (the current cell Monday, hour 0).
    void AllowAll();
    // Day 1 (Monday) to 7: the day's 24-character text; other days give the empty text.
    QString GetHourRestrictions(int day) const;
    // Paints the day from a stored day text (ItemCardEncodings::HoursFromStored): an hour is allowed
    // when its letter stands anywhere in the text (case counts); a Null day allows every hour.
    void SetHourRestrictions(int day, const QVariant& hours);
    bool Allowed(int day, int hour) const;

    // Told after a press and release changed the grid (the card marks itself edited).
    std::function<void()> Changed;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void paint(int row, int column, bool allowed);
    QModelIndex cellAt(const QPoint& pos) const;

    bool m_pressed = false;
    QModelIndex m_pressCell;
};
