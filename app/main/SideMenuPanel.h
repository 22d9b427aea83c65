#pragma once
// The side-menu panel (picMenuTab) of the main window: the tab strip picture, the filler tiles and
// the side logo drawn as pixel copies, and the tab choice by mouse press.

#include <QImage>
#include <QWidget>

class frmMain;

class SideMenuPanel : public QWidget {
    Q_OBJECT
public:
    SideMenuPanel(frmMain* owner, QWidget* parent);
    // The hidden pictures: the six-frame tab strip (540 x 460), the tile (90 x 90), the logo (80 x 80).
    QImage picTabpic;
    QImage picBottom;
    QImage picLogo;
    // The panel's drawing as the redraw composes it.
    QImage Surface() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    frmMain* m_owner;
};

// Watches the child area's viewport and paints the logo after its own painting.
class MdiLogoFilter : public QObject {
    Q_OBJECT
public:
    MdiLogoFilter(frmMain* owner, QWidget* viewport);
    int Paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmMain* m_owner;
    QWidget* m_viewport;
};
