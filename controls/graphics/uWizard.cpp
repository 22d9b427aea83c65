/*
 * Runs a step-by-step wizard: a headline strip, a row of navigation buttons and one page panel
 * shown at a time. The constructor puts the welcome and finish records in the page list, and
 * AddPage inserts host pages between them, so front() and back() remain the two built-in pages.
 * Next, Back and StartWizard all go through DisplayPage, which asks listeners first, hides the old
 * panel, shows the new one and copies the button settings from the page record. Each record's
 * m_pageIndex must match its place in the list, because the moves work from the position taken
 * from it. Sizes are written in twips and converted to pixels.
 */
#include "controls/graphics/uWizard.h"

#include "app/common/Registry.h"
#include "controls/graphics/LocalisationFN.h"
#include "controls/graphics/cRegistryHelper.h"
#include "controls/graphics/uHoverButton.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kWelcomeHeadline = QStringLiteral("Introduction");
const QString kWelcomeSubHeadline = QStringLiteral("An Introduction to Veltrane Wizarding");
const QString kFinishHeadline = QStringLiteral("Finished");
const QString kFinishSubHeadline = QStringLiteral("You have completed the Veltrane Wizard");
const QString kSkipIntro = QStringLiteral("SkipIntro");

int px(double twips)
{
    return ui::TwipsToPixelsX(twips);
}

int py(double twips)
{
    return ui::TwipsToPixelsY(twips);
}

// Paints a vertical gradient with a white circle outline. The circle is measured from the width
// alone: a 132 by 297 picture gets one 66 pixels across, starting 33 pixels from the left and from
// the top.
QPixmap drawnPicture(int w, int h, QColor from, QColor to)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QColor(255, 255, 255));
    painter.drawEllipse(QRect(w / 4, w / 4, w / 2, w / 2));
    // The painter has to let go of the image before it is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

QFont tahoma(double points, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Makes a coloured rule one pixel high and only one pixel wide; layoutParts stretches it later,
// finding it by its object name.
QWidget* line(QWidget* parent, QColor colour, int y)
{
    auto* widget = new QWidget(parent);
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    widget->setGeometry(0, y, 1, 1);
    return widget;
}

// Automatic background filling paints with the Window colour, so the colour of the wanted role is
// copied into that one.
void fill(QWidget* widget, QPalette::ColorRole role)
{
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, pal.color(role));
    widget->setPalette(pal);
}

QPixmap pictureOf(const QLabel* label)
{
    return label->pixmap();
}

// Accepts a stored pixmap or image; a value of another type, or none, gives the fallback, so a
// damaged entry can't blank a picture.
QPixmap readPicture(const ui::PropertyBag& bag, const char* name, const QPixmap& fallback)
{
    const QVariant value = bag.ReadProperty(QLatin1String(name), fallback);
    if (value.metaType().id() == QMetaType::QPixmap)
        return value.value<QPixmap>();
    if (value.metaType().id() == QMetaType::QImage)
        return QPixmap::fromImage(value.value<QImage>());
    return fallback;
}

// Checks the type instead of converting: a stored number gives the fallback, not its digits as
// text.
QString readText(const ui::PropertyBag& bag, const char* name, const QString& fallback)
{
    const QVariant value = bag.ReadProperty(QLatin1String(name), fallback);
    return value.metaType().id() == QMetaType::QString ? value.toString() : fallback;
}

} // namespace

// Builds all widgets and the two built-in pages but displays no page; InitProperties or
// ReadProperties does that. Child widgets belong to their Qt parents, so the destructor doesn't
// delete them.
uWizard::uWizard(QWidget* parent) : QWidget(parent)
{
    LocalisationFN::InitLocalisation(true);
    fill(this, QPalette::Base);
    resize(px(7155), py(5025));

    m_picHeadline = new QWidget(this);
    fill(m_picHeadline, QPalette::Base);
    m_lblCurrentHeadline = new QLabel(m_picHeadline);
    m_lblCurrentHeadline->setFont(tahoma(8.25, true));
    m_lblCurrentHeadline->setGeometry(px(540), py(120), px(4000), py(255));
    m_lblCurrentSubHeadline = new QLabel(m_picHeadline);
    m_lblCurrentSubHeadline->setGeometry(px(780), py(390), px(4000), py(255));
    m_imgPageIcon = new QLabel(m_picHeadline);
    m_imgPageIcon->setScaledContents(true);
    m_imgPageIcon->setGeometry(px(6000), py(90), px(675), py(675));
    line(m_picHeadline, QColor(128, 128, 128), py(825))->setObjectName(QStringLiteral("lineTopDark"));
    line(m_picHeadline, QColor(255, 255, 255), py(840))->setObjectName(QStringLiteral("lineTopLite"));

    m_picNav = new QWidget(this);
    fill(m_picNav, QPalette::Button);
    line(m_picNav, QColor(128, 128, 128), 0)->setObjectName(QStringLiteral("LineBottomDark"));
    line(m_picNav, QColor(255, 255, 255), py(15))->setObjectName(QStringLiteral("lineBottomLite"));
    // Buttons are created at the left edge with their final top and size. Only their horizontal
    // place is left to layoutParts, which reads these widths to work it out.
    const auto button = [this](const QString& caption, double width) {
        auto* b = new uHoverButton(m_picNav);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(8.25);
        b->setFont(font);
        b->SetCaption(caption);
        b->setGeometry(0, py(120), px(width), py(375));
        return b;
    };
    m_cmdHelp = button(QStringLiteral("Help"), 1200);
    m_cmdBack = button(QStringLiteral("< &Back"), 1200);
    m_cmdNext = button(QStringLiteral("&Next >"), 1200);
    m_cmdCancel = button(QStringLiteral("&Cancel"), 1195);
    m_cmdHelp->hide();
    connect(m_cmdHelp, &uHoverButton::Click, this, [this] { Q_EMIT HelpClicked(); });
    connect(m_cmdBack, &uHoverButton::Click, this, &uWizard::MoveBackPage);
    connect(m_cmdNext, &uHoverButton::Click, this, &uWizard::MoveNextPage);
    // Cancel only reports Finished with true; closing or hiding the wizard is left to whoever
    // listens.
    connect(m_cmdCancel, &uHoverButton::Click, this, [this] { raiseFinished(true); });

    m_fraFirstFrame = new QWidget(this);
    fill(m_fraFirstFrame, QPalette::Base);
    m_imgStart = new QLabel(m_fraFirstFrame);
    m_imgStart->setScaledContents(true);
    m_imgStart->setPixmap(BuiltInStartBanner());
    m_lblCapIntroduction = new QLabel(m_fraFirstFrame);
    m_lblCapIntroduction->setFont(tahoma(14.25, false));
    m_lblIntroduction = new QLabel(m_fraFirstFrame);
    m_lblIntroduction->setWordWrap(true);
    m_lblIntroduction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_chkSkipIntro =
        new QCheckBox(QStringLiteral("&Skip this page the next time the Wizard is started"), m_fraFirstFrame);
    // The clicked signal comes from the user's click, not from setCheckState, so StartWizard can
    // preset the box without writing the setting back.
    connect(m_chkSkipIntro, &QCheckBox::clicked, this, &uWizard::skipIntroClicked);

    m_fraLastFrame = new QWidget(this);
    fill(m_fraLastFrame, QPalette::Base);
    m_imgFinish = new QLabel(m_fraLastFrame);
    m_imgFinish->setScaledContents(true);
    m_imgFinish->setPixmap(BuiltInFinishBanner());
    m_lblFinishedCap = new QLabel(m_fraLastFrame);
    m_lblFinishedCap->setFont(tahoma(14.25, false));
    m_lblFinishedDesc = new QLabel(m_fraLastFrame);
    m_lblFinishedDesc->setWordWrap(true);
    m_lblFinishedDesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto welcome = std::make_shared<cWizardPage>();
    welcome->PageFrame = m_fraFirstFrame;
    welcome->BackEnabled = false;
    auto finish = std::make_shared<cWizardPage>();
    // FindPage returns the first match and this page stays last in the list, so an added page with
    // the same reference and user data would be found before it.
    finish->PageReference = 65535;
    finish->PageFrame = m_fraLastFrame;
    finish->BackEnabled = false;
    finish->NextCaption = QStringLiteral("&Finish");
    finish->CancelEnabled = false;
    // Positions are set by hand here because AddPage needs an existing finish page to insert in
    // front of.
    welcome->m_pageIndex = 0;
    finish->m_pageIndex = 1;
    m_pages = {welcome, finish};
    for (QWidget* panel : {m_fraFirstFrame, m_fraLastFrame}) {
        // Both panels wait hidden and far to the left, with their top at 0; DisplayPage later
        // changes only the horizontal position.
        panel->move(-px(10000), 0);
        panel->hide();
    }
    // Must come last, since it places the widgets created above.
    layoutParts();
}

uWizard::~uWizard()
{
    ClearPages();
    m_currentPage.reset();
    m_pages.clear();
}

// ---- Built-in pictures -------------------------------------------------------------------------

QPixmap uWizard::BuiltInIcon()
{
    // Built on the first call and then shared by all wizards. A QPixmap needs the running GUI
    // application, so it can't be a namespace-level constant like the texts.
    static const QPixmap icon = drawnPicture(45, 45, QColor(40, 80, 160), QColor(120, 170, 230));
    return icon;
}

QPixmap uWizard::BuiltInStartBanner()
{
    static const QPixmap banner = drawnPicture(132, 297, QColor(30, 60, 130), QColor(150, 190, 240));
    return banner;
}

QPixmap uWizard::BuiltInFinishBanner()
{
    static const QPixmap banner = drawnPicture(158, 201, QColor(30, 110, 60), QColor(160, 220, 170));
    return banner;
}

// ---- Persistence -------------------------------------------------------------------------------

void uWizard::InitProperties()
{
    SetWelcomeHeadline(kWelcomeHeadline);
    SetWelcomeSubHeadline(kWelcomeSubHeadline);
    SetFinishHeadline(kFinishHeadline);
    SetFinishSubHeadline(kFinishSubHeadline);
    // Set before DisplayPage, which falls back to this icon when the page has none of its own.
    m_defaultIcon = BuiltInIcon();
    DisplayPage(m_pages.front(), Forward);
    SetHelpVisible(false);
}

void uWizard::ReadProperties(const ui::PropertyBag& bag)
{
    SetWelcomeHeadline(readText(bag, "WelcomeHeadline", kWelcomeHeadline));
    // The default here is empty, unlike the text a new wizard gets. WriteProperties passes the
    // same empty default, and the two must stay equal.
    SetWelcomeSubHeadline(readText(bag, "WelcomeSubHeadline", QString()));
    SetFinishHeadline(readText(bag, "FinishHeadline", kFinishHeadline));
    SetFinishSubHeadline(readText(bag, "FinishSubHeadline", kFinishSubHeadline));
    // With no usable entry the label keeps the picture it has, which is the built-in banner unless
    // another was set.
    m_imgStart->setPixmap(readPicture(bag, "StartSideBanner", pictureOf(m_imgStart)));
    m_imgFinish->setPixmap(readPicture(bag, "FinishSideBanner", pictureOf(m_imgFinish)));
    m_defaultIcon = readPicture(bag, "BannerIcon", BuiltInIcon());
    const QVariant help = bag.ReadProperty(QStringLiteral("HelpVisible"), false);
    // Only a stored boolean true shows Help; a number 1 counts as false.
    SetHelpVisible(help.metaType().id() == QMetaType::Bool && help.toBool());
    DisplayPage(m_pages.front(), Forward);
}

void uWizard::WriteProperties(ui::PropertyBag& bag) const
{
    // Each entry has its own try block, so one that fails to write doesn't stop those after it.
    const auto write = [&bag](const char* key, const QVariant& value, const QVariant& defaultValue) {
        try {
            bag.WriteProperty(QLatin1String(key), value, defaultValue);
        } catch (...) {
        }
    };
    // A null pixmap is written as an invalid QVariant, which readPicture answers with its
    // fallback.
    const auto picture = [](const QPixmap& pixmap) { return pixmap.isNull() ? QVariant() : QVariant(pixmap); };
    write("WelcomeHeadline", WelcomeHeadline(), kWelcomeHeadline);
    write("WelcomeSubHeadline", WelcomeSubHeadline(), QString());
    write("FinishHeadline", FinishHeadline(), kFinishHeadline);
    write("FinishSubHeadline", FinishSubHeadline(), kFinishSubHeadline);
    write("BannerIcon", picture(m_defaultIcon), QVariant(BuiltInIcon()));
    write("StartSideBanner", picture(pictureOf(m_imgStart)), QVariant());
    write("FinishSideBanner", picture(pictureOf(m_imgFinish)), QVariant());
    write("HelpVisible", m_helpVisible, false);
}

// ---- Texts and buttons -------------------------------------------------------------------------

QString uWizard::WelcomeHeadline() const
{
    return m_pages.front()->Headline;
}

// Keeps the text in two places: the page record, which DisplayPage copies to the headline strip,
// and the label on the welcome panel, which is the one seen because the strip is hidden on that
// page. The notice is sent even if the text is unchanged.
void uWizard::SetWelcomeHeadline(const QString& text)
{
    m_pages.front()->Headline = text;
    m_lblCapIntroduction->setText(text);
    Q_EMIT PropertyChanged(QStringLiteral("WelcomeHeadline"));
}

QString uWizard::WelcomeSubHeadline() const
{
    return m_pages.front()->SubHeadline;
}

void uWizard::SetWelcomeSubHeadline(const QString& text)
{
    m_pages.front()->SubHeadline = text;
    m_lblIntroduction->setText(text);
    Q_EMIT PropertyChanged(QStringLiteral("WelcomeSubHeadline"));
}

QString uWizard::FinishHeadline() const
{
    return m_pages.back()->Headline;
}

void uWizard::SetFinishHeadline(const QString& text)
{
    m_pages.back()->Headline = text;
    m_lblFinishedCap->setText(text);
    Q_EMIT PropertyChanged(QStringLiteral("FinishHeadline"));
}

QString uWizard::FinishSubHeadline() const
{
    return m_pages.back()->SubHeadline;
}

void uWizard::SetFinishSubHeadline(const QString& text)
{
    m_pages.back()->SubHeadline = text;
    m_lblFinishedDesc->setText(text);
    Q_EMIT PropertyChanged(QStringLiteral("FinishSubHeadline"));
}

uWizard::Page uWizard::GetFirstPage() const
{
    return m_pages.empty() ? Page() : m_pages.front();
}

uWizard::Page uWizard::GetLastPage() const
{
    return m_pages.empty() ? Page() : m_pages.back();
}

void uWizard::SetHelpVisible(bool visible)
{
    m_helpVisible = visible;
    m_cmdHelp->setVisible(visible);
}

bool uWizard::CancelEnabled() const
{
    return m_cmdCancel->Enabled();
}

void uWizard::SetCancelEnabled(bool enabled)
{
    m_cmdCancel->SetEnabled(enabled);
}

bool uWizard::NextEnabled() const
{
    return m_cmdNext->Enabled();
}

void uWizard::SetNextEnabled(bool enabled)
{
    m_cmdNext->SetEnabled(enabled);
}

bool uWizard::BackEnabled() const
{
    return m_cmdBack->Enabled();
}

void uWizard::SetBackEnabled(bool enabled)
{
    m_cmdBack->SetEnabled(enabled);
}

QPixmap uWizard::StartSideBanner() const
{
    return pictureOf(m_imgStart);
}

void uWizard::SetStartSideBanner(const QPixmap& picture)
{
    m_imgStart->setPixmap(picture);
}

QPixmap uWizard::FinishSideBanner() const
{
    return pictureOf(m_imgFinish);
}

void uWizard::SetFinishSideBanner(const QPixmap& picture)
{
    m_imgFinish->setPixmap(picture);
}

// The form has one default and one cancel button: a role given takes it from the other two.
void uWizard::setRoles(uHoverButton* button, bool cancelRole, bool defaultRole)
{
    // Runs before the button gets its own roles. DisplayPage calls this for Cancel, Back and Next
    // in that order, so if a record marks both Cancel and Next as default, Next ends up with the
    // role.
    for (uHoverButton* other : {m_cmdCancel, m_cmdBack, m_cmdNext}) {
        if (other == button)
            continue;
        if (cancelRole)
            other->SetCancel(false);
        if (defaultRole)
            other->SetDefault(false);
    }
    button->SetCancel(cancelRole);
    button->SetDefault(defaultRole);
}

// ---- Pages -------------------------------------------------------------------------------------

int uWizard::hostLeft(QWidget* panel) const
{
    // A panel inside the wizard uses the wizard's own coordinates, so its left is 0. Other panels
    // are placed by the wizard's position, which fits a panel that shares the wizard's parent.
    return panel->parentWidget() == this ? 0 : x();
}

int uWizard::hostTop(QWidget* panel) const
{
    return panel->parentWidget() == this ? 0 : y();
}

void uWizard::hidePanel(QWidget* panel)
{
    if (!panel)
        return;
    // The top is left alone so that DisplayPage can bring the panel back by changing its left
    // only.
    panel->move(hostLeft(panel) - px(10000), panel->y());
    panel->hide();
}

// Takes the page by value, so a PageChanging listener that replaces it changes this call's copy
// and not the entry in the page list. Returns true only when the page has been fully shown and
// PageChanged raised.
bool uWizard::DisplayPage(Page clsPage, int32_t Direction)
{
    if (!clsPage)
        return false;
    bool cancel = false;
    Q_EMIT PageChanging(m_currentPage, clsPage, Direction, cancel);
    // Tested again because a listener may have cleared the page or set cancel. Nothing has been
    // hidden yet, so a refusal leaves the current page as it was.
    if (!clsPage || cancel)
        return false;
    // An index of -1 marks a record that was never added to a list.
    if (clsPage->m_pageIndex == -1)
        return false;
    // The old panel goes first. If the same page is displayed again, the reverse order would hide
    // the panel just shown.
    if (m_currentPosition >= 0 && m_currentPosition < PageCount())
        hidePanel(m_pages[static_cast<size_t>(m_currentPosition)]->PageFrame);
    // A record of another wizard may carry any position; it is kept within the 16-bit range and the
    // moves check it against this list.
    m_currentPosition = static_cast<int16_t>(std::clamp<int32_t>(clsPage->m_pageIndex, 0, INT16_MAX));
    m_currentPage = clsPage;
    QWidget* panel = clsPage->PageFrame;
    if (!panel)
        return false;
    panel->move(hostLeft(panel), panel->y());
    panel->show();
    panel->raise();
    // The strip is for the pages in between; the welcome and finish panels reach up to the top
    // edge and carry their own headings.
    m_picHeadline->setVisible(m_currentPosition != 0 && m_currentPosition != PageCount() - 1);

    setRoles(m_cmdCancel, clsPage->CancelCancel, clsPage->CancelDefault);
    m_cmdCancel->SetCaption(clsPage->CancelCaption);
    m_cmdCancel->SetEnabled(clsPage->CancelEnabled);
    m_cmdCancel->setVisible(clsPage->CancelVisible);
    setRoles(m_cmdBack, clsPage->BackCancel, clsPage->BackDefault);
    m_cmdBack->SetCaption(clsPage->BackCaption);
    m_cmdBack->SetEnabled(clsPage->BackEnabled);
    m_cmdBack->setVisible(clsPage->BackVisible);
    setRoles(m_cmdNext, clsPage->NextCancel, clsPage->NextDefault);
    m_cmdNext->SetCaption(clsPage->NextCaption);
    m_cmdNext->SetEnabled(clsPage->NextEnabled);
    m_cmdNext->setVisible(clsPage->NextVisible);

    m_lblCurrentHeadline->setText(clsPage->Headline);
    m_lblCurrentSubHeadline->setText(clsPage->SubHeadline);
    if (!clsPage->PageIcon.isNull())
        m_imgPageIcon->setPixmap(clsPage->PageIcon);
    else if (!m_defaultIcon.isNull())
        m_imgPageIcon->setPixmap(m_defaultIcon);
    else
        m_imgPageIcon->clear();

    if (isVisible()) {
        // Uses isHidden, which reports whether the button itself was hidden, instead of its
        // visibility on screen, which also depends on its parents.
        const auto usable = [](uHoverButton* b) { return b->Enabled() && !b->isHidden(); };
        // Going forward, focus goes to Next, or to Cancel if Next can't be used, so Enter can
        // carry the user on. Going back it goes to Back, and stays where it was if Back is
        // disabled or hidden.
        if (Direction == Forward) {
            if (usable(m_cmdNext))
                m_cmdNext->setFocus();
            else if (usable(m_cmdCancel))
                m_cmdCancel->setFocus();
        } else if (usable(m_cmdBack)) {
            m_cmdBack->setFocus();
        }
    }
    // Raised last, so listeners see the new page, buttons and focus already in place and may
    // change them.
    Q_EMIT PageChanged(m_currentPage, Direction);
    return true;
}

// Inserts the page just before the finish page. A record without a panel, or one that already has
// a position, is refused, which keeps a page from being listed twice.
bool uWizard::AddPage(const Page& clsPage)
{
    if (!clsPage || !clsPage->PageFrame || clsPage->m_pageIndex != -1)
        return false;
    // Positions are 16-bit: a full list takes no more pages.
    if (PageCount() >= INT16_MAX)
        return false;
    QWidget* panel = clsPage->PageFrame;
    // The panel's top is fixed here, directly under the headline strip; later displays move it
    // sideways only.
    panel->move(hostLeft(panel) - px(10000), hostTop(panel) + m_picHeadline->height());
    panel->hide();
    Page finish = m_pages.back();
    // The new page takes the finish page's slot and the finish page is appended again. With
    // welcome 0 and finish 1, the new page becomes 1 and finish becomes 2.
    m_pages.back() = clsPage;
    clsPage->m_pageIndex = PageCount() - 1;
    m_pages.push_back(finish);
    finish->m_pageIndex = PageCount() - 1;
    return true;
}

void uWizard::ClearPages()
{
    // Removes the next-to-last record until only the two built-in ones remain: four pages lose
    // index 2, then index 1. The rest are renumbered after each removal, so positions match the
    // list throughout.
    while (PageCount() > 2) {
        const auto at = m_pages.begin() + (PageCount() - 2);
        m_pages.erase(at);
        for (int i = 0; i < PageCount(); ++i)
            m_pages[static_cast<size_t>(i)]->m_pageIndex = i;
    }
    m_currentPosition = 0;
}

// Both the reference and the user data must match; without a match the result is a null pointer.
uWizard::Page uWizard::FindPage(int32_t PageReference, const QString& UserData) const
{
    for (const Page& page : m_pages) {
        if (page->PageReference == PageReference && page->UserData == UserData)
            return page;
    }
    return Page();
}

void uWizard::MoveBackPage()
{
    // The upper check covers a position taken from another wizard's record: at position 5 in a
    // list of 3, the target 4 doesn't exist and nothing happens.
    if (m_currentPosition > 0 && m_currentPosition - 1 < PageCount())
        DisplayPage(m_pages[static_cast<size_t>(m_currentPosition - 1)], Backward);
}

void uWizard::MoveNextPage()
{
    // Next on the last page doesn't move but reports Finished with false, meaning not cancelled.
    const int last = PageCount() - 1;
    if (m_currentPosition == last)
        raiseFinished(false);
    else if (m_currentPosition < last)
        DisplayPage(m_pages[static_cast<size_t>(m_currentPosition + 1)], Forward);
    // A position beyond this list (a record of another wizard) moves nowhere.
}

void uWizard::raiseFinished(bool cancelledEarly)
{
    // Passes a local variable, so whatever a listener writes to it is dropped.
    bool value = cancelledEarly;
    Q_EMIT Finished(value);
}

void uWizard::StartWizard()
{
    int w = 0;
    int h = 0;
    // Takes the largest width and the largest height of the host's pages, leaving out the two
    // built-in ones, whose size follows the wizard. Panels of 400 by 200 and 450 by 180 give 450
    // by 200.
    for (int i = 1; i < PageCount() - 1; ++i) {
        if (QWidget* panel = m_pages[static_cast<size_t>(i)]->PageFrame) {
            w = std::max(w, panel->width());
            h = std::max(h, panel->height());
        }
    }
    resize(w, m_picHeadline->height() + h + m_picNav->height());
    // Called directly because Qt holds back the resize event of a hidden widget until it is shown.
    layoutParts();
    if (m_skipIntroKey.isEmpty()) {
        m_chkSkipIntro->hide();
        // Without a registry key there is nowhere to remember the choice, so the box is hidden and
        // the welcome page is displayed.
        DisplayPage(m_pages.front(), Forward);
        return;
    }
    m_chkSkipIntro->show();
    int32_t state = RegistryHelper().GetRegLong(Registry::HKEY_LOCAL_MACHINE, m_skipIntroKey, kSkipIntro, 0);
    if (state < 0 || state > 2)
        state = 0; // the box cannot show it
    m_chkSkipIntro->setTristate(state == 2);
    // The stored numbers differ from Qt's own values: here 1 is checked and 2 is partly checked,
    // while in Qt::CheckState it is the other way round. A plain cast would swap them.
    m_chkSkipIntro->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    if (state == 1)
        DisplayPage(m_pages[1], Forward);
}

void uWizard::skipIntroClicked()
{
    if (m_skipIntroKey.isEmpty())
        return;
    // After the first click the box has only two states, so a stored 2 is replaced by 1 or 0.
    m_chkSkipIntro->setTristate(false);
    const int32_t state = m_chkSkipIntro->isChecked() ? 1 : 0;
    try {
        // Writing under HKEY_LOCAL_MACHINE usually needs administrator rights, so a failure here
        // is an ordinary case.
        RegistryHelper().SaveRegLong(Registry::HKEY_LOCAL_MACHINE, m_skipIntroKey, kSkipIntro, state, 0);
    } catch (...) {
        // The click ends here; the box shows what the user chose.
    }
}

// ---- Layout ------------------------------------------------------------------------------------

uWizard::ButtonLefts uWizard::NavigationLayout(double innerWidth, double cancelWidth, double nextWidth,
                                               double backWidth)
{
    ButtonLefts lefts{};
    // Works from the right edge inwards, in twips. With an inner width of 7155 and the designed
    // button widths of 1195, 1200 and 1200, Cancel starts at 5852, Next at 4544 and Back at 3344.
    // Back touches Next, while the other gaps are 108.
    lefts.cancel = innerWidth - cancelWidth - 108;
    lefts.next = lefts.cancel - nextWidth - 108;
    lefts.back = lefts.next - backWidth;
    lefts.help = 108;
    return lefts;
}

void uWizard::resizeEvent(QResizeEvent*)
{
    layoutParts();
}

// Places everything from the current size, so it can be run again at any time. The order matters:
// the headline labels depend on the icon's new position, and the panel height on the button row's
// new top.
void uWizard::layoutParts()
{
    const int w = width();
    const int h = height();
    m_picHeadline->setGeometry(0, 0, w, py(855));
    m_picNav->setGeometry(0, h - py(570), w, py(570));
    // The pixel widths are turned into twips for the calculation, and the results go back to
    // pixels below.
    const ButtonLefts lefts =
        NavigationLayout(w * ui::TwipsPerPixelX(), m_cmdCancel->width() * ui::TwipsPerPixelX(),
                         m_cmdNext->width() * ui::TwipsPerPixelX(), m_cmdBack->width() * ui::TwipsPerPixelX());
    m_cmdCancel->move(px(lefts.cancel), m_cmdCancel->y());
    m_cmdNext->move(px(lefts.next), m_cmdNext->y());
    m_cmdBack->move(px(lefts.back), m_cmdBack->y());
    m_cmdHelp->move(px(lefts.help), m_cmdHelp->y());
    for (QWidget* child : m_picHeadline->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The rules are recognised by the start of their names, so a renamed rule would stay one
        // pixel wide.
        if (child->objectName().startsWith(QLatin1String("lineTop")))
            child->resize(w, 1);
    }
    for (QWidget* child : m_picNav->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The comparison is case-sensitive and the two rules are spelt differently, so both forms
        // are tested.
        if (child->objectName().startsWith(QLatin1String("LineBottom")) ||
            child->objectName().startsWith(QLatin1String("lineBottom")))
            child->resize(w, 1);
    }
    // The right margin equals the icon's top margin. At 477 pixels wide, with a 45-pixel icon 6
    // pixels from the top, its left is 426.
    m_imgPageIcon->move(w - m_imgPageIcon->y() - m_imgPageIcon->width(), m_imgPageIcon->y());
    for (QLabel* label : {m_lblCurrentHeadline, m_lblCurrentSubHeadline})
        label->resize(std::max(0, m_imgPageIcon->x() - label->x() - px(60)), label->height());
    // The built-in panels fill everything above the button row. The limit to 0 keeps a very low
    // window from giving a negative height.
    const int panelHeight = std::max(0, m_picNav->y());
    for (QWidget* panel : {m_fraFirstFrame, m_fraLastFrame})
        panel->resize(w, panelHeight);
    // At the designed size and 15 twips per pixel this is 132 by 297, the size of the built-in
    // start banner; other pictures are stretched to fit.
    m_imgStart->setGeometry(0, 0, px(1980), panelHeight);
    m_imgFinish->setGeometry(0, 0, px(1980), panelHeight);
    // The width of 0 is temporary; the loop at the end sets it from the label's left edge.
    m_lblCapIntroduction->setGeometry(px(2100), py(120), 0, py(405));
    m_lblIntroduction->setGeometry(px(2100), py(600), 0, py(3210));
    // At least the designed width; wider when the panel allows, so that the caption is not cut
    // with fonts wider than the designed one.
    m_chkSkipIntro->setGeometry(px(2100), panelHeight - py(375), std::max(px(3810), w - px(2100) - px(120)), py(255));
    m_lblFinishedCap->setGeometry(px(2280), py(120), 0, py(405));
    m_lblFinishedDesc->setGeometry(px(2280), py(660), 0, py(3690));
    // Leaves 120 twips free at the right. At 477 pixels wide and 15 twips per pixel, a label
    // starting at 140 becomes 329 wide; a window too narrow for it gives 0.
    for (QLabel* label : {m_lblCapIntroduction, m_lblIntroduction, m_lblFinishedCap, m_lblFinishedDesc})
        label->resize(std::max(0, w - label->x() - px(120)), label->height());
}
