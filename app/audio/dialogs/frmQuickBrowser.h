#pragma once
// The quick web search window: a small modal window with a line that says what is searched and a
// web view under it. Navigate posts a form-encoded body to an address and shows the answer; the
// user reads and follows the pages until Escape or the close box. Only http and https pages are
// opened, the first address as every link followed; the body is sent as given.

#include <QByteArray>
#include <QDialog>
#include <QString>

class QLabel;
class QWebEngineView;

class frmQuickBrowser : public QDialog {
    Q_OBJECT

public:
    explicit frmQuickBrowser(QWidget* parent = nullptr);
    ~frmQuickBrowser() override;

    QLabel* lblDescription = nullptr;
    QWebEngineView* WebBrowser1 = nullptr;

    // Opens `url` and posts `postHeaders` (the name=value pairs joined by "&") to it as
    // application/x-www-form-urlencoded, converted to Windows-1252 and otherwise unchanged. False,
    // opening nothing, for an address that is not http or https.
    bool Navigate(const QString& url, const QString& postHeaders);
    // The same with the body's bytes as they go out.
    bool Navigate(const QString& url, const QByteArray& body);

    // Whether a navigation is under way (the hourglass shows).
    bool Navigating() const { return m_navigating; }

    // Whether an address may be opened: http or https with a host.
    static bool IsWebAddress(const QString& url);

    // The song card's web search: a fresh window over the main window with `caption`, posting
    // `body` to `address`, shown modally until it is closed. An address the window refuses is
    // reported and nothing opens.
    static void Browse(const QString& caption, const QString& address, const QByteArray& body);

signals:
    // A navigation has ended (its page arrived or failed).
    void NavigationComplete(bool ok);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void navigationStarted();
    void navigationFinished(bool ok);
    bool m_navigating = false;
};
