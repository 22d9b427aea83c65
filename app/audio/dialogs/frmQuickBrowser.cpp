/*
 * Posts a search to a web address and shows the answer in a modal window. Browse checks the
 * address, builds the window and calls Navigate; exec then keeps the window open while the page
 * loads. IsWebAddress decides both for the address given to Navigate and, through WebOnlyPage, for
 * the navigations the page asks for. navigationStarted and navigationFinished keep m_navigating
 * and the wait cursor in step.
 */
#include "app/audio/dialogs/frmQuickBrowser.h"

#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Ansi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// A page that follows only http and https links (and the blank page it starts on).
class WebOnlyPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(type);
        Q_UNUSED(isMainFrame);
        // False makes the web engine drop the navigation. The blank page has no host and would
        // fail IsWebAddress, so it is let through by name.
        return url.toString() == QLatin1String("about:blank") || frmQuickBrowser::IsWebAddress(url.toString());
    }
};

} // namespace

frmQuickBrowser::frmQuickBrowser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmQuickBrowser"));
    setWindowTitle(QStringLiteral("Veltrane Web Browser"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
    setPalette(colours);
    setAutoFillBackground(true);

    // 12255 x 7095 twips at fifteen to a pixel; the label one line above the page.
    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setAlignment(Qt::AlignCenter);
    lblDescription->setFrameShape(QFrame::Box);
    lblDescription->setAutoFillBackground(true);
    QPalette labelColours = lblDescription->palette();
    labelColours.setColor(QPalette::Window, Qt::black);
    labelColours.setColor(QPalette::WindowText, Qt::white);
    lblDescription->setPalette(labelColours);
    lblDescription->setMinimumHeight(21);

    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setPage(new WebOnlyPage(WebBrowser1));
    // With margins of 4 and a spacing of 3 this gives the designed size: 809 + 8 = 817 pixels
    // (12255 / 15) across and 441 + 21 + 3 + 8 = 473 pixels (7095 / 15) down.
    WebBrowser1->setFixedSize(809, 441);
    connect(WebBrowser1, &QWebEngineView::loadStarted, this, [this] { navigationStarted(); });
    connect(WebBrowser1, &QWebEngineView::loadFinished, this, [this](bool ok) { navigationFinished(ok); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(lblDescription);
    layout->addWidget(WebBrowser1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Escape reaches the window before the page (key preview). A new view shows the blank page.
    qApp->installEventFilter(this);
}

frmQuickBrowser::~frmQuickBrowser()
{
    qApp->removeEventFilter(this);
}

bool frmQuickBrowser::IsWebAddress(const QString& url)
{
    // An ftp or file address fails on its scheme, and an http address with a path but no host
    // fails on the host test.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !address.host().isEmpty();
}

bool frmQuickBrowser::Navigate(const QString& url, const QString& postHeaders)
{
    return Navigate(url, vbrt::ToAnsi(postHeaders));
}

bool frmQuickBrowser::Navigate(const QString& url, const QByteArray& body)
{
    if (!IsWebAddress(url))
        return false;
    QWebEngineHttpRequest request(QUrl(url, QUrl::StrictMode), QWebEngineHttpRequest::Post);
    request.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setPostData(body);
    // Called here as well as on loadStarted, so Navigating is true as soon as Navigate returns.
    // The second call finds the flag set and leaves the cursor alone.
    navigationStarted();
    WebBrowser1->load(request);
    return true;
}

void frmQuickBrowser::navigationStarted()
{
    if (!m_navigating)
        setCursor(Qt::WaitCursor);
    m_navigating = true;
}

void frmQuickBrowser::navigationFinished(bool ok)
{
    m_navigating = false;
    unsetCursor();
    emit NavigationComplete(ok);
}

bool frmQuickBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application and sees the events of every object in it. Objects that
    // are no QWidget fail the cast and widgets of other windows fail the ancestor test, so their
    // Escape goes on as usual. Returning true keeps the key from the page.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget))) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmQuickBrowser::Browse(const QString& caption, const QString& address, const QByteArray& body)
{
    if (!IsWebAddress(address)) {
        ui::MsgBox(QStringLiteral("The web database search page must be an http or https address:\n") + address,
                   ui::vbExclamation);
        return;
    }
    frmQuickBrowser window(QApplication::activeWindow());
    window.lblDescription->setText(caption);
    // The address has passed the same test above, so the result needs no check.
    window.Navigate(address, body);
    window.exec();
}
