#include "controls/graphics/frmProfiles.h"

#include "controls/graphics/cGeneralHelper.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "controls/graphics/cProfiles.h"
#include "controls/graphics/uPanel3.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Designed positions and sizes, in twips.
constexpr int32_t kGridLeft = 90;
constexpr int32_t kGridTop = 90;
constexpr int32_t kPanelLeft = 60;
constexpr int32_t kPanelTop = 60;
constexpr int32_t kPanelWidth = 1455;
constexpr int32_t kPanelHeight = 1395;
constexpr int32_t kGap = 60;
constexpr int32_t kButtonWidth = 1215;
constexpr int32_t kButtonHeight = 375;
constexpr int kColumns = 5;

QRect twipsRect(int32_t left, int32_t top, int32_t width, int32_t height)
{
    return QRect(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top), ui::TwipsToPixelsX(width),
                 ui::TwipsToPixelsY(height));
}

int32_t widthTwips(const QWidget* widget)
{
    return static_cast<int32_t>(ui::PixelsToTwipsX(widget->width()));
}

int32_t heightTwips(const QWidget* widget)
{
    return static_cast<int32_t>(ui::PixelsToTwipsY(widget->height()));
}

void moveTwips(QWidget* widget, int32_t left, int32_t top)
{
    widget->move(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top));
}

} // namespace

frmProfiles::frmProfiles(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmProfiles"));
    setWindowTitle(QStringLiteral("Choose Profile:"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    picProfiles = new QWidget(this);
    picProfiles->setObjectName(QStringLiteral("picProfiles"));
    picProfiles->setAutoFillBackground(true);
    QPalette white = picProfiles->palette();
    white.setColor(QPalette::Window, Qt::white);
    picProfiles->setPalette(white);
    picProfiles->setFocusPolicy(Qt::StrongFocus);
    picProfiles->setGeometry(
        twipsRect(kGridLeft, kGridTop, kPanelWidth + 2 * kPanelLeft, kPanelHeight + 2 * kPanelTop));

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdOk->setAutoDefault(false);
    cmdOk->resize(ui::TwipsToPixelsX(kButtonWidth), ui::TwipsToPixelsY(kButtonHeight));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdCancel->resize(ui::TwipsToPixelsX(kButtonWidth), ui::TwipsToPixelsY(kButtonHeight));
    setTabOrder(picProfiles, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    connect(cmdOk, &QPushButton::clicked, this, &frmProfiles::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmProfiles::cmdCancel_Click);

    for (const QString& kind : {ProfileLayout::kLocalDrive, ProfileLayout::kNetworkDrive, ProfileLayout::kServer,
                                ProfileLayout::kNetwork, ProfileLayout::kLocal})
        imgListIcons.insert(kind, ProfileLayout::KindIcon(kind));

    m_panels.resize(1, nullptr);
    uPanel3* first = loadPanel(1);

    // Loading: the window takes the main colour of the first panel's renderer.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ui::ColourFromNumber(first->GraphicsRenderer()->MainColour()));
    setPalette(palette);
    setAutoFillBackground(true);
    DataLocationRegKey = ProfileLayout::kProfilesKey;

    // Key preview: the buttons would take the arrow keys to move the focus, so the window looks
    // at them first; the other controls leave them to the window.
    watchKeys(cmdOk);
    watchKeys(cmdCancel);
}

frmProfiles::~frmProfiles() = default;

uPanel3* frmProfiles::pnlProfile(int index) const
{
    if (index < 1 || index >= m_panels.size())
        return nullptr;
    return m_panels[index];
}

void frmProfiles::watchKeys(QWidget* widget)
{
    widget->installEventFilter(this);
}

uPanel3* frmProfiles::loadPanel(int index)
{
    auto* panel = new uPanel3(picProfiles);
    panel->setObjectName(QStringLiteral("pnlProfile(%1)").arg(index));
    panel->InitProperties();
    if (index == 1) {
        // The designed element.
        panel->setGeometry(twipsRect(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight));
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(8.25);
        panel->SetFont(font);
    } else {
        // A copy of element 1, hidden until placed.
        const uPanel3* model = m_panels[1];
        panel->setGeometry(model->geometry());
        panel->SetFont(model->Font());
        panel->SetGraphicsRenderer(model->GraphicsRenderer());
        panel->SetBoxType(model->BoxType());
        panel->SetDisplayPressedBevel(model->DisplayPressedBevel());
        panel->SetDisplayUnPressedBevel(model->DisplayUnPressedBevel());
        panel->SetStyle(model->Style());
        panel->hide();
    }
    panel->setFocusPolicy(Qt::NoFocus);
    connect(panel, &uPanel3::Click, this, [this, index] { pnlProfile_Click(index); });
    connect(panel, &uPanel3::DblClick, this, [this, index] { pnlProfile_DblClick(index); });
    if (index >= m_panels.size())
        m_panels.resize(index + 1, nullptr);
    m_panels[index] = panel;
    return panel;
}

QString frmProfiles::GetProfileName(const QString& DefaultProfile)
{
    if (!DefaultProfile.isEmpty())
        SelectedProfile = DefaultProfile;
    BuildProfilePanels();
    if (ProfileCount > 1) {
        if (ui::Unattended())
            ui::EndUnattendedRun(QStringLiteral("the profile chooser"));
        exec();
    }
    return SelectedProfile;
}

void frmProfiles::BuildProfilePanels()
{
    SelectedIndex = 1;
    QString failure;
    const QStringList names = ProfileLayout::ProfileNamesCreatingStandard(failure);
    ProfileLayout::ShowWriteFailure(failure);
    ProfileCount = static_cast<int16_t>(std::min<qsizetype>(names.size(), INT16_MAX));

    const uPanel3* first = m_panels[1];
    const int32_t panelWidth = widthTwips(first);
    const int32_t panelHeight = heightTwips(first);
    // The running positions are whole numbers of twips; more rows than a 16-bit layout holds
    // simply make a taller window.
    int32_t x = kPanelLeft;
    int32_t y = kPanelTop;
    int column = 0;
    int32_t widestX = 0;
    for (int i = 1; i <= ProfileCount; ++i) {
        const QString& name = names[i - 1];
        const QString description = ProfileLayout::DialogDescription(name);
        const QString kind = ProfileLayout::LocationKind(
            ProfileLayout::DataLocation(DataLocationRegKey, name, ProfileLayout::ConnectOrder::SQLServerFirst));
        uPanel3* panel = pnlProfile(i);
        if (!panel)
            panel = loadPanel(i);
        panel->SetStyle(uPanel3::p3sOption);
        panel->show();
        ++column;
        if (i > 1) {
            if (column < kColumns + 1) {
                x += panelWidth + kGap;
            } else {
                column = 1;
                x = kPanelLeft;
                y += panelHeight + kGap;
            }
        }
        widestX = std::max(widestX, x);
        moveTwips(panel, x, y);
        panel->Tag = name;
        if (name == SelectedProfile)
            SelectedIndex = static_cast<int16_t>(i);
        panel->SetCaption(description);
        panel->SetPicture(GraPicture::FromVariant(QVariant::fromValue(imgListIcons.value(kind))));
        panel->setToolTip(QStringLiteral("Profile Name: ") + name);
    }
    // Unload the panels beyond the list (element 1 is the designed one and stays).
    for (int i = static_cast<int>(m_panels.size()) - 1; i > std::max<int>(ProfileCount, 1); --i) {
        delete m_panels[i];
        m_panels.removeLast();
    }

    SelectedIndex = static_cast<int16_t>(GeneralHelper().LimitToRange(SelectedIndex, 1, ProfileCount));
    if (uPanel3* selected = pnlProfile(SelectedIndex))
        selected->SetValue(1);

    // Size the grid and the window.
    picProfiles->resize(ui::TwipsToPixelsX(panelWidth + (widestX + kGap) + kGap),
                        ui::TwipsToPixelsY(panelHeight + y + 120));
    const int32_t gridLeft = static_cast<int32_t>(ui::PixelsToTwipsX(picProfiles->x()));
    const int32_t gridTop = static_cast<int32_t>(ui::PixelsToTwipsY(picProfiles->y()));
    const int32_t buttonWidth = widthTwips(cmdCancel);
    // As wide as the grid, and never too narrow for the two buttons or the title bar's title.
    m_innerWidth =
        std::max({2 * gridLeft + widthTwips(picProfiles), gridLeft + widthTwips(cmdOk) + 60 + buttonWidth + 150,
                  static_cast<int32_t>(std::ceil(ui::PixelsToTwipsX(ui::TitleBarWidth(this))))});
    const int32_t cancelLeft = m_innerWidth - 150 - buttonWidth;
    const int32_t buttonTop = gridTop + heightTwips(picProfiles) + 120;
    moveTwips(cmdCancel, cancelLeft, buttonTop);
    moveTwips(cmdOk, cancelLeft - 60 - widthTwips(cmdOk), buttonTop);
    m_innerHeight = buttonTop + heightTwips(cmdOk) + 120;
    m_hasLayout = true;
    applyHeight();

    if (!picProfiles->isHidden() && picProfiles->isEnabled())
        picProfiles->setFocus();
}

void frmProfiles::applyHeight()
{
    if (m_hasLayout)
        setFixedSize(ui::TwipsToPixelsX(m_innerWidth), ui::TwipsToPixelsY(m_innerHeight));
}

void frmProfiles::pnlProfile_Click(int index)
{
    SelectedIndex = static_cast<int16_t>(index);
    if (const uPanel3* panel = pnlProfile(index))
        SelectedProfile = panel->Tag;
}

void frmProfiles::pnlProfile_DblClick(int /*index*/)
{
    cmdOk_Click();
}

void frmProfiles::cmdOk_Click()
{
    if (SelectedIndex > 0)
        done(QDialog::Accepted);
}

void frmProfiles::cmdCancel_Click()
{
    SelectedProfile.clear();
    done(QDialog::Rejected);
}

void frmProfiles::reject()
{
    // Esc is the cancel button.
    cmdCancel_Click();
}

void frmProfiles::closeEvent(QCloseEvent* event)
{
    // The close box or the system menu: the window is hidden, not unloaded.
    SelectedIndex = 0;
    done(QDialog::Rejected);
    event->ignore();
    SelectedProfile.clear();
}

void frmProfiles::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        applyHeight();
}

void frmProfiles::selectPanel(int index)
{
    SelectedIndex = static_cast<int16_t>(GeneralHelper().LimitToRange(index, 1, ProfileCount));
    if (uPanel3* panel = pnlProfile(SelectedIndex))
        panel->SetValue(1);
}

bool frmProfiles::Form_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Left:
        if (SelectedIndex % kColumns != 1)
            selectPanel(SelectedIndex - 1);
        return true;
    case Qt::Key_Right:
        if (SelectedIndex % kColumns != 0)
            selectPanel(SelectedIndex + 1);
        return true;
    case Qt::Key_Down:
        if (SelectedIndex + kColumns <= ProfileCount)
            selectPanel(SelectedIndex + kColumns);
        return false;
    case Qt::Key_Up:
        if (SelectedIndex > kColumns)
            selectPanel(SelectedIndex - kColumns);
        return false;
    default:
        return false;
    }
}

namespace {

bool plainKey(const QKeyEvent* key)
{
    return key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
}

} // namespace

bool frmProfiles::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == cmdOk || watched == cmdCancel)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (plainKey(key) && Form_KeyDown(key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmProfiles::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys reach the window from the grid and the panels, which do not use them.
    if (plainKey(event)) {
        const int key = event->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
            Form_KeyDown(key);
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}
