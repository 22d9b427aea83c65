#pragma once
// The wizard frame: runs a fixed welcome page, the host's pages in the order they were added, and
// a fixed finish page, one at a time. Above a host page it shows a headline band (headline,
// sub-headline, page icon), below every page a navigation band with Help, Back, Next and Cancel.
// The host gives each page as a panel in the same container as the wizard with a cWizardPage
// record; the wizard moves the panel into place, shows and hides it and sets the buttons from the
// record. A check box on the welcome page lets the user skip it on later runs; its state is the
// number "SkipIntro" under a key of the registry's machine part that the host names.
//
// The wizard is a QWidget. Lengths are pixels (the designed twips at the screen's factors); the
// change notice is PropertyChanged(name); persisted properties live in ui::PropertyBag. Events are
// signals whose reference arguments a directly connected handler may change.

#include "controls/graphics/cWizardPage.h"
#include "platform/ui/PropertyBag.h"

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class uHoverButton;

class uWizard : public QWidget {
    Q_OBJECT

public:
    enum enWizDirection : int32_t { Forward = 0, Backward = 1 };
    using Page = std::shared_ptr<cWizardPage>;

    explicit uWizard(QWidget* parent = nullptr);
    ~uWizard() override;

    // A new wizard: the designed texts, the built-in icon, the welcome page on display, no Help.
    void InitProperties();
    // A saved wizard; entries of the wrong kind read as their defaults. Shows the welcome page.
    void ReadProperties(const ui::PropertyBag& bag);
    void WriteProperties(ui::PropertyBag& bag) const;

    // Shows the page (PageChanging may cancel it or give another). True when it was shown.
    bool DisplayPage(Page clsPage, int32_t Direction);
    // Adds a host page before the finish page; false for none, a record without a panel, or one
    // that is already in a wizard.
    bool AddPage(const Page& clsPage);
    Page FindPage(int32_t PageReference, const QString& UserData) const;
    void StartWizard();
    void MoveBackPage();
    void MoveNextPage();
    void ClearPages();

    QString WelcomeHeadline() const;
    void SetWelcomeHeadline(const QString& text);
    QString WelcomeSubHeadline() const;
    void SetWelcomeSubHeadline(const QString& text);
    QString FinishHeadline() const;
    void SetFinishHeadline(const QString& text);
    QString FinishSubHeadline() const;
    void SetFinishSubHeadline(const QString& text);
    QPixmap DefaultPageIcon() const { return m_defaultIcon; }
    void SetDefaultPageIcon(const QPixmap& icon) { m_defaultIcon = icon; }
    Page CurrentPage() const { return m_currentPage; }
    Page GetFirstPage() const;
    Page GetLastPage() const;
    bool HelpVisible() const { return m_helpVisible; }
    void SetHelpVisible(bool visible);
    QString SkipIntroRegKey() const { return m_skipIntroKey; }
    void SetSkipIntroRegKey(const QString& key) { m_skipIntroKey = key; }
    bool CancelEnabled() const;
    void SetCancelEnabled(bool enabled);
    bool NextEnabled() const;
    void SetNextEnabled(bool enabled);
    bool BackEnabled() const;
    void SetBackEnabled(bool enabled);
    QPixmap StartSideBanner() const;
    void SetStartSideBanner(const QPixmap& picture);
    QPixmap FinishSideBanner() const;
    void SetFinishSideBanner(const QPixmap& picture);

    // ---- The parts, for the library and its tests ----
    int32_t CurrentPosition() const { return m_currentPosition; }
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    static int32_t PageIndexOf(const cWizardPage& page) { return page.m_pageIndex; }
    QWidget* HeadlineBand() const { return m_picHeadline; }
    QWidget* NavigationBand() const { return m_picNav; }
    QWidget* WelcomePanel() const { return m_fraFirstFrame; }
    QWidget* FinishPanel() const { return m_fraLastFrame; }
    uHoverButton* HelpButton() const { return m_cmdHelp; }
    uHoverButton* BackButton() const { return m_cmdBack; }
    uHoverButton* NextButton() const { return m_cmdNext; }
    uHoverButton* CancelButton() const { return m_cmdCancel; }
    QCheckBox* SkipIntroBox() const { return m_chkSkipIntro; }
    QLabel* Headline() const { return m_lblCurrentHeadline; }
    QLabel* SubHeadline() const { return m_lblCurrentSubHeadline; }
    QLabel* PageIconBox() const { return m_imgPageIcon; }
    // The navigation buttons' left edges in twips for a band `innerWidth` twips wide, with the
    // designed widths: Cancel, Next, Back, Help.
    struct ButtonLefts {
        double cancel, next, back, help;
    };
    static ButtonLefts NavigationLayout(double innerWidth, double cancelWidth = 1195, double nextWidth = 1200,
                                        double backWidth = 1200);
    // The built-in pictures (page icon 45 x 45, banners 132 x 297 and 158 x 201).
    static QPixmap BuiltInIcon();
    static QPixmap BuiltInStartBanner();
    static QPixmap BuiltInFinishBanner();

Q_SIGNALS:
    void HelpClicked();
    void PageChanging(uWizard::Page& CurrentPage, uWizard::Page& NextPage, int32_t& Direction, bool& Cancel);
    void PageChanged(uWizard::Page& CurrentPage, int32_t& Direction);
    void Finished(bool& CancelledEarly);
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    void hidePanel(QWidget* panel);
    int hostLeft(QWidget* panel) const;
    int hostTop(QWidget* panel) const;
    void setRoles(uHoverButton* button, bool cancelRole, bool defaultRole);
    void skipIntroClicked();
    void raiseFinished(bool cancelledEarly);

    std::vector<Page> m_pages;
    int16_t m_currentPosition = 0;
    Page m_currentPage;
    QPixmap m_defaultIcon;
    bool m_helpVisible = false;
    QString m_skipIntroKey;

    QWidget* m_picHeadline = nullptr;
    QLabel* m_lblCurrentHeadline = nullptr;
    QLabel* m_lblCurrentSubHeadline = nullptr;
    QLabel* m_imgPageIcon = nullptr;
    QWidget* m_picNav = nullptr;
    uHoverButton* m_cmdHelp = nullptr;
    uHoverButton* m_cmdBack = nullptr;
    uHoverButton* m_cmdNext = nullptr;
    uHoverButton* m_cmdCancel = nullptr;
    QWidget* m_fraFirstFrame = nullptr;
    QLabel* m_imgStart = nullptr;
    QLabel* m_lblCapIntroduction = nullptr;
    QLabel* m_lblIntroduction = nullptr;
    QCheckBox* m_chkSkipIntro = nullptr;
    QWidget* m_fraLastFrame = nullptr;
    QLabel* m_imgFinish = nullptr;
    QLabel* m_lblFinishedCap = nullptr;
    QLabel* m_lblFinishedDesc = nullptr;
};
