#include "app/playout/frmPlayoutProgress.h"

#include "app/common/ProgramState.h"
#include "app/common/frmPrintPreview.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Events.h"
#include "platform/vbrt/HolderResets.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace {

// The client area, in twips.
constexpr int kWidth = 5475;
constexpr int kHeight = 810;
// Light blue, 0x00BBGGRR.
constexpr uint32_t kBackColour = 0x00FFC0C0;

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top), ui::TwipsToPixelsX(width),
                 ui::TwipsToPixelsY(height));
}

QPointer<frmPlayoutProgress>& sharedWindow()
{
    static QPointer<frmPlayoutProgress> window;
    return window;
}

} // namespace

// The child frame of the window in the main window's area. It tells the window when it goes
// first (the main window closing), before it destroys the window with its other children.
class PlayoutProgressFrame : public QMdiSubWindow {
public:
    explicit PlayoutProgressFrame(frmPlayoutProgress* window) : m_window(window) {}
    ~PlayoutProgressFrame() override
    {
        if (m_window)
            m_window->m_subWindow = nullptr;
    }
    void Release() { m_window = nullptr; }

private:
    frmPlayoutProgress* m_window;
};

PercentBar::PercentBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void PercentBar::SetValue(float percent)
{
    m_value = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
    setValue(static_cast<int>(std::lround(m_value)));
}

frmPlayoutProgress::frmPlayoutProgress(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmPlayoutProgress"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Sonavel - Task Progress"));
    setFixedSize(ui::TwipsToPixelsX(kWidth), ui::TwipsToPixelsY(kHeight));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ui::ColourFromNumber(kBackColour));
    setPalette(palette);

    lblCurrentTaskDesc = new QLabel(QStringLiteral("Current Task:"), this);
    lblCurrentTaskDesc->setObjectName(QStringLiteral("lblCurrentTaskDesc"));
    lblCurrentTaskDesc->move(ui::TwipsToPixelsX(120), ui::TwipsToPixelsY(120));
    lblCurrentTaskDesc->adjustSize();

    lblCurrentTask = new CaptionLabel(this);
    lblCurrentTask->setObjectName(QStringLiteral("lblCurrentTask"));
    lblCurrentTask->setGeometry(twipsRect(1500, 120, 3855, 315));
    lblCurrentTask->setFrameShape(QFrame::Box);
    lblCurrentTask->setLineWidth(1);
    lblCurrentTask->setAutoFillBackground(true);
    lblCurrentTask->setPalette(palette);
    lblCurrentTask->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCurrentTask->SetChangeHandler([this] {
        fitTask();
        vbrt::DoEvents();
    });

    progOverallProcess = new PercentBar(this);
    progOverallProcess->setObjectName(QStringLiteral("progOverallProcess"));
    progOverallProcess->setGeometry(twipsRect(1500, 480, 3855, 195));

    rtfText = new rtf::RichTextBox(this);
    rtfText->setObjectName(QStringLiteral("rtfText"));
    rtfText->setGeometry(twipsRect(1980, 0, 1515, 795));
    rtfText->hide();
}

frmPlayoutProgress::~frmPlayoutProgress()
{
    // The child frame goes with the window; the window leaves it first so that it is not
    // destroyed twice.
    if (PlayoutProgressFrame* frame = m_subWindow) {
        m_subWindow = nullptr;
        frame->Release();
        setParent(nullptr);
        delete frame;
    }
}

frmPlayoutProgress& frmPlayoutProgress::Shared()
{
    QPointer<frmPlayoutProgress>& window = sharedWindow();
    if (!window)
        window = new frmPlayoutProgress();
    return *window;
}

void frmPlayoutProgress::UnloadShared()
{
    if (frmPlayoutProgress* window = sharedWindow().data()) {
        window->Unload();
        delete window;
    }
}

void frmPlayoutProgress::fitTask()
{
    // The task box keeps its designed width unless a task needs more: then the box, the bar below
    // it and the window widen by as much (never narrowing again while the window lives), and the
    // window keeps its corner.
    const int margin = lblCurrentTask->frameWidth() + lblCurrentTask->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    const int needed = lblCurrentTask->fontMetrics().horizontalAdvance(lblCurrentTask->text()) + 2 * margin;
    const int grow = needed - lblCurrentTask->width();
    if (grow <= 0)
        return;
    lblCurrentTask->resize(lblCurrentTask->width() + grow, lblCurrentTask->height());
    progOverallProcess->resize(progOverallProcess->width() + grow, progOverallProcess->height());
    setFixedSize(width() + grow, height());
    if (m_subWindow)
        m_subWindow->setFixedSize(m_subWindow->width() + grow, m_subWindow->height());
    if (m_placed)
        place();
}

QMdiSubWindow* frmPlayoutProgress::SubWindow() const
{
    return m_subWindow;
}

QWidget* frmPlayoutProgress::Frame()
{
    if (m_subWindow)
        return m_subWindow;
    return this;
}

void frmPlayoutProgress::Show()
{
    if (ui::Unattended())
        return;
    const bool first = !m_placed;
    if (first) {
        m_placed = true;
        m_unloading = false;
        if (QMdiArea* area = State().MainMdiArea) {
            m_cameOver = area->currentSubWindow();
            m_shownBefore.clear();
            for (QMdiSubWindow* shown : area->subWindowList())
                m_shownBefore.append(shown);
            // A child of the main window, above its other children: a fixed tool frame with no
            // minimise or maximise button.
            auto* frame = new PlayoutProgressFrame(this);
            frame->setWidget(this);
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
            area->addSubWindow(frame);
            m_subWindow = frame;
            frame->setWindowTitle(windowTitle());
            connect(this, &QWidget::windowTitleChanged, frame, &QWidget::setWindowTitle);
        }
    }
    QWidget* frame = Frame();
    frame->show();
    if (m_subWindow) {
        show();
        m_subWindow->adjustSize();
        m_subWindow->setFixedSize(m_subWindow->size());
        m_subWindow->raise();
    }
    if (first)
        place(); // now that the frame's border is known
    repaint();
    vbrt::DoEvents();
}

void frmPlayoutProgress::place()
{
    // The bottom right corner of the main window's client area (the screen's work area when the
    // window has none of its own).
    QWidget* frame = Frame();
    if (m_subWindow) {
        const QWidget* client = m_subWindow->mdiArea() ? m_subWindow->mdiArea()->viewport() : nullptr;
        if (!client)
            return;
        frame->move(client->width() - frame->frameGeometry().width(),
                    client->height() - frame->frameGeometry().height());
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize outer = frameGeometry().size().expandedTo(size());
    move(area.right() + 1 - outer.width(), area.bottom() + 1 - outer.height());
}

void frmPlayoutProgress::Unload()
{
    m_unloading = true;
    QWidget* frame = Frame();
    if (m_subWindow) {
        QMdiArea* area = m_subWindow->mdiArea();
        // Hidden, the frame would hand the area to the next window in creation order; the window
        // it came up over (still shown) takes the front again, unless another window has taken it
        // from the progress window meanwhile.
        const bool handsBack = area && area->currentSubWindow() == m_subWindow;
        m_subWindow->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        m_subWindow->hide();
        // A window the operation opened (the newest) is what it was for: it takes the front, not
        // the window the operation was started from.
        QMdiSubWindow* front = m_cameOver;
        if (area) {
            for (QMdiSubWindow* shown : area->subWindowList()) {
                if (shown != m_subWindow && shown->isVisible() && !m_shownBefore.contains(shown))
                    front = shown;
            }
        }
        if (handsBack && front && front->isVisible() && front->mdiArea() == area) {
            area->setActiveSubWindow(front);
            front->raise();
        }
        m_cameOver = nullptr;
        m_shownBefore.clear();
    } else if (windowFlags() & Qt::WindowStaysOnTopHint) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false); // this hides the window
    }
    frame->hide();
}

bool frmPlayoutProgress::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        const bool handled = QWidget::event(event);
        repaint();
        vbrt::DoEvents();
        return handled;
    }
    return QWidget::event(event);
}

void frmPlayoutProgress::closeEvent(QCloseEvent* event)
{
    // The user cannot close the window while its user drives it; Unload allows it.
    if (m_unloading)
        event->accept();
    else
        event->ignore();
}

namespace {

const vbrt::HolderReset resetSharedPlayoutProgress(QStringLiteral("frmPlayoutProgress::Shared"),
                                                   frmPlayoutProgress::UnloadShared, vbrt::ResetStage::Objects);

} // namespace

void ShowBesideProgress(frmPlayoutProgress* progress, const QString& text)
{
    if (progress)
        progress->hide();
    {
        frmPrintPreview preview;
        preview.rtfFile->setPlainText(text);
        preview.exec();
    }
    if (progress)
        progress->Show();
}

DefaultPointerAtEnd::~DefaultPointerAtEnd()
{
    ui::SetMousePointer(ui::vbDefault);
}
