/*
 * Builds the main window's frame and keeps its strips, logo and mouse handling working while it is
 * open. The constructor creates the frame first, then the menus, side menu and drop target, and
 * last lends its services to the rest of the program; the destructor undoes this. BuildFrame
 * places the strips by layout, but the contents of the progress and player strips are placed by
 * code that eventFilter runs on their resize events. The logo has a filter of its own,
 * MdiLogoFilter, which asks DrawLogo for a new background whenever the child area changes size or
 * is shown.
 */
#include "app/main/frmMain.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/MainServices.h"
#include "app/common/PointerHold.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/main/MainRecorder.h"
#include "app/main/RecorderStrip.h"
#include "app/main/SideMenuPanel.h"
#include "app/main/frmMainDBCallback.h"
#include "app/main/frmMainHost.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/UserInputFilter.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace MainWindow {

// Takes a plain int, so a code outside StartupResult still gets a text: 5 gives "ended with code
// 5". A new enumerator without a case here falls into that default too.
QString StartupResultText(int result)
{
    switch (result) {
    case exitOK:
        return QStringLiteral("finished");
    case exitDialogNeeded:
        return QStringLiteral("a dialog needed an answer from a person");
    case exitComputerRefused:
        return QStringLiteral("this computer does not meet the program's needs");
    case exitAlreadyRunning:
        return QStringLiteral("another copy of the program is running");
    case exitSettingsStopped:
        return QStringLiteral("the start-up settings (profile, data folder or directory) stopped the start");
    case exitLoginFailed:
        return QStringLiteral("no user could be logged in");
    case exitNoDatabase:
        return QStringLiteral("no working database could be opened");
    case exitNoScheduleRight:
        return QStringLiteral("the user may not schedule");
    case exitScheduleNotAvailable:
        return QStringLiteral("the schedule window is not available");
    case exitSchedulingFailed:
        return QStringLiteral("scheduling or sending to a playout system failed");
    case exitNamedDatabaseRefused:
        return QStringLiteral("the station database to schedule was refused");
    default:
        return QStringLiteral("ended with code %1").arg(result);
    }
}

} // namespace MainWindow

namespace {

// Twips to pixels at the 96 dpi the windows are laid out at.
int Px(int twips)
{
    // There are 1440 twips to the inch, and adding 720, half the divisor, rounds to the nearest
    // pixel instead of down: 25 twips give 3120 / 1440 = 2, where plain division would give 1. The
    // rounding holds for values of zero and above.
    return (twips * 96 + 720) / 1440;
}

// The flat fill matters beyond this picture: DrawLogo takes the top-left pixel as the colour of
// the whole area around it, so the text has to stay clear of that corner.
QImage DefaultLogo()
{
    QImage logo(240, 120, QImage::Format_RGB32);
    logo.fill(QColor(128, 128, 160));
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(235, 235, 245));
    QFont font = p.font();
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    // Leaving out the bottom 24 rows centres the name at about row 48; the smaller line below is
    // centred in rows 60 to 120, at about row 90, so the two do not overlap.
    p.drawText(logo.rect().adjusted(0, 0, 0, -24), Qt::AlignCenter, QStringLiteral("Sonavel"));
    font.setPixelSize(13);
    font.setBold(false);
    p.setFont(font);
    p.drawText(logo.rect().adjusted(0, 60, 0, 0), Qt::AlignCenter, QStringLiteral("by Veltrane Ltd."));
    return logo;
}

} // namespace

MdiLogoFilter::MdiLogoFilter(frmMain* owner, QWidget* viewport) : QObject(owner), m_owner(owner), m_viewport(viewport)
{
    // The window owns the filter, not the viewport. Deleting the filter is enough to detach it,
    // which is how UnsubclassMDIClient stops the redrawing.
    viewport->installEventFilter(this);
}

bool MdiLogoFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        // Composed off-screen and set as the area's background in one step.
        ++Paints;
        m_owner->MdiArea()->setBackground(QPixmap::fromImage(m_owner->DrawLogo(m_viewport->size())));
    }
    // The event is passed on, so the viewport still does its own resize and show handling after
    // the background is replaced.
    return QObject::eventFilter(watched, event);
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Veltrane Ltd. Sonavel"));
    // The program's picture is the icon of every window, the child windows' title bars among them.
    QApplication::setWindowIcon(ui::PictureIcon(QStringLiteral("logo"), QSize(32, 32)));
    m_dbCallback = std::make_shared<frmMainDBCallback>();
    // The host has to exist before the commands are installed, because they are given a reference
    // to it.
    m_host = std::make_unique<frmMainHost>(*this);
    m_installedCommands = InstallMainWindowCommands(*this, *m_host);
    // The side-menu button table exists, with its two empty records, before the first tab is built.
    m_sideButtons.resize(2);
    // Index 0 holds a null pointer so that button numbers start at 1; loops over the buttons must
    // start there too.
    m_sftMenu.push_back(nullptr);
    BuildFrame();
    BuildMenus();
    BuildPopupMenus();
    BuildSideMenu();
    InstallDropTarget();
    HideDatabaseControls();
    LendServices();
}

frmMain::~frmMain()
{
    // Destroyed without a close: the notices its parts raise as they go (the recorder closing its
    // recording) must not reach the half-destroyed window.
    MainWindow::MainServices& services = MainWindow::Services();
    if (services.UnregisterPlayerNoticeForm)
        services.UnregisterPlayerNoticeForm(this);
    // A normal close has already run Unload, so it runs here only for a window destroyed without
    // one.
    if (!m_unloaded)
        Unload();
    // The commands were installed with this window and m_host, so their names leave the shared
    // table while both still exist.
    for (const QString& name : m_installedCommands)
        MainWindow::Services().Commands.erase(name);
    TakeBackServices();
}

// The column runs from top to bottom: progress strip, side menu beside the child area, recorder
// strip, status bar, player strip. The progress, recorder and player strips start hidden, and a
// hidden widget takes no room in the layout, so the child area fills their space until they are
// shown.
void frmMain::BuildFrame()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    picProgress = new QWidget(central);
    picProgress->setObjectName(QStringLiteral("picProgress"));
    picProgress->setFixedHeight(Px(345));
    prgProgress = new QProgressBar(picProgress);
    prgProgress->setObjectName(QStringLiteral("prgProgress"));
    prgProgress->setTextVisible(false);
    lblProgress = new QLabel(picProgress);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    cmdProgressStop = new QPushButton(QStringLiteral("Stop"), picProgress);
    cmdProgressStop->setObjectName(QStringLiteral("cmdProgressStop"));
    connect(cmdProgressStop, &QPushButton::clicked, this, &frmMain::cmdProgressStop_Click);
    // The strip's bar, label and button are in no layout; its resize events, seen through this
    // filter, are what place them.
    picProgress->installEventFilter(this);
    picProgress->hide();
    column->addWidget(picProgress);

    auto* middle = new QWidget(central);
    auto* row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_menuTab = new SideMenuPanel(this, middle);
    m_menuTab->setObjectName(QStringLiteral("picMenuTab"));
    m_menuTab->setFixedWidth(90);
    row->addWidget(m_menuTab);
    m_mdi = new QMdiArea(middle);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->viewport()->installEventFilter(this);
    row->addWidget(m_mdi, 1);
    column->addWidget(middle, 1);

    picRecorder = new QWidget(central);
    picRecorder->setObjectName(QStringLiteral("picRecorder"));
    picRecorder->setFixedHeight(Px(435));
    picRecorder->hide();
    column->addWidget(picRecorder);
    recorderStrip = new RecorderStrip(picRecorder, this);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sbStatusBar"));
    auto* panel1 = new QLabel(QStringLiteral("Sonavel by Veltrane Ltd."), status);
    auto* panelDate = new QLabel(status);
    auto* panelTime = new QLabel(status);
    panelDate->setObjectName(QStringLiteral("sbDate"));
    panelTime->setObjectName(QStringLiteral("sbTime"));
    status->addWidget(panel1, 1);
    // The player strip's status line: why a cart the user asked for cannot be played.
    auto* panelPlayers = new QLabel(status);
    panelPlayers->setObjectName(QStringLiteral("sbPlayerStatus"));
    status->addWidget(panelPlayers, 2);
    status->addPermanentWidget(panelDate);
    status->addPermanentWidget(panelTime);
    auto tick = [panelDate, panelTime] {
        const QDateTime now = QDateTime::currentDateTime();
        panelDate->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
        panelTime->setText(QLocale().toString(now.time(), QLocale::ShortFormat));
    };
    // Fills the date and time at once, as the timer first fires only after a second.
    tick();
    auto* clock = new QTimer(status);
    connect(clock, &QTimer::timeout, status, tick);
    clock->start(1000);
    column->addWidget(status);

    picPlayer = new QWidget(central);
    picPlayer->setObjectName(QStringLiteral("picPlayer"));
    picPlayer->setFixedHeight(Px(765));
    picPlayer->installEventFilter(this);
    picPlayer->hide();
    column->addWidget(picPlayer);
    // Comes late in the build because it needs the player strip, the status label and the recorder
    // strip to exist already.
    glRecorder = MainWindow::MakeMainRecorder(this, picPlayer, panelPlayers, recorderStrip);
    recorderStrip->ConnectRecorder(glRecorder); // after the cart players' own handlers

    setCentralWidget(central);
    resize(1000, 720);
    State().MainMdiArea = m_mdi;
    ChildWindowPlacing::KeepChildrenInside(m_mdi);
}

QImage frmMain::DrawLogo(const QSize& area) const
{
    // An area of zero width or height would make a null image that cannot be painted on, so at
    // least one pixel is kept.
    QImage surface(area.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    surface.fill(LogoImage.isNull() ? QColor(Qt::darkGray) : QColor(LogoImage.pixel(0, 0)));
    if (!LogoImage.isNull()) {
        QPainter p(&surface);
        // Integer division truncating towards zero, as the offsets of a small area are negative.
        const int x = (area.width() - LogoImage.width()) / 2;
        // In an area of 1000 by 700 the 240 by 120 default logo lands at (380, 290). In one 100
        // wide x is -70, so both sides are cut off equally.
        const int y = (area.height() - LogoImage.height()) / 2;
        p.drawImage(QPoint(x, y), LogoImage);
    }
    return surface;
}

void frmMain::SubclassMDIClient()
{
    if (State().CommandLine.contains(QStringLiteral("/NOLOGO"), Qt::CaseInsensitive))
        return;
    // A second call while the logo is installed changes nothing, so there is never more than one
    // filter on the viewport.
    if (m_logoFilter)
        return;
    // The logo is drawn when the area first shows it (the window's first drawing of text).
    if (!m_logoDrawn) {
        // Made only once: LogoImage is kept when the logo is taken off, and putting it back shows
        // the same picture.
        LogoImage = DefaultLogo();
        m_logoDrawn = true;
    }
    m_logoFilter = new MdiLogoFilter(this, m_mdi->viewport());
    // An area already on screen may get no resize or show event for some time, so the first
    // background is set here directly.
    m_mdi->setBackground(QPixmap::fromImage(DrawLogo(m_mdi->viewport()->size())));
}

void frmMain::UnsubclassMDIClient()
{
    if (!m_logoFilter)
        return;
    delete m_logoFilter;
    m_logoFilter = nullptr;
    m_mdi->setBackground(palette().brush(QPalette::Dark));
}

void frmMain::WindowOpened(const QString&, QWidget*)
{
}
void frmMain::UpdateWindowCaption(const QString&, QWidget*)
{
}
void frmMain::WindowClosed(QWidget*)
{
}

void frmMain::PlayerStatusNotice(int32_t Code, int16_t, int32_t)
{
    // Codes 55 and 247 are the recorder strip's.
    if (Code == 55 || Code == 247)
        recorderStrip->Notice(Code);
}

void frmMain::cmdProgressStop_Click()
{
    // Only records the request; the work in progress has to look at the flag to end early. The
    // button is disabled so that the request is made once.
    ProgressStopRequested = true;
    cmdProgressStop->setEnabled(false);
}

// The Stop button sits at the right edge, and the bar and label share the rest about equally. In a
// strip 1000 wide with a 75 wide button, the button starts at 924, the bar is (924 - 2 - 2) / 2 =
// 460 wide, and the label runs from 465 for 457 pixels.
void frmMain::LayoutProgressStrip()
{
    if (isMinimized())
        return;
    const int margin = Px(15);
    const int gap = Px(30);
    const int w = picProgress->width();
    const int h = picProgress->height();
    cmdProgressStop->resize(cmdProgressStop->sizeHint().width(), h - 4);
    cmdProgressStop->move(w - margin - cmdProgressStop->width(), 2);
    const int barLeft = 2;
    // A strip too narrow for the bar leaves it with no width.
    prgProgress->setGeometry(barLeft, 2, std::max(0, (cmdProgressStop->x() - gap - barLeft) / 2), h - 4);
    lblProgress->setGeometry(prgProgress->geometry().right() + 4, 2,
                             std::max(0, cmdProgressStop->x() - gap - prgProgress->geometry().right() - 4), h - 4);
}

QMdiSubWindow* frmMain::ShowChild(QWidget* window)
{
    return Sonavel_FN::ShowChildWindow(window, m_mdi);
}

void frmMain::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (QMenu* file = Menu(QStringLiteral("mnuFile"))) {
            // Run before the menu is shown, so that its items are prepared by the time it appears.
            mnuFile_Opening();
            const QPoint at = event->globalPosition().toPoint();
            ShowHoldingPointer(this, [file, at] { file->popup(at); });
        }
        return;
    }
    QMainWindow::mouseReleaseEvent(event);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Highlighting does not consume the event; it goes on to the checks below and then to the base
    // class.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        for (int i = 1; i < static_cast<int>(m_sftMenu.size()); ++i)
            if (watched == m_sftMenu[i])
                SideMenuHighlight(i, event->type() == QEvent::Enter);
    }
    if (watched == picProgress && event->type() == QEvent::Resize) {
        LayoutProgressStrip();
    } else if (watched == picPlayer && event->type() == QEvent::Resize) {
        MainWindow::MainServices& services = MainWindow::Services();
        // The players are placed only when there are some, the placing service is set, and the
        // window is not minimized.
        if (!isMinimized() && services.NumberOfCartPlayers > 0 && services.PlaceCartPlayers)
            services.PlaceCartPlayers(picPlayer, services.NumberOfCartPlayers);
    } else if (m_mdi && watched == m_mdi->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            if (QMenu* file = Menu(QStringLiteral("mnuFile"))) {
                mnuFile_Opening();
                const QPoint at = mouse->globalPosition().toPoint();
                ShowHoldingPointer(m_mdi->viewport(), [file, at] { file->popup(at); });
            }
            // The right-button release ends here even when there is no File menu, so the viewport
            // does not handle it as well.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
