#include "controls/graphics/uStatus.h"

#include "controls/graphics/GraphicFunctions.h"
#include "controls/graphics/LocalisationFN.h"
#include "controls/graphics/cGraphicsRenderer.h"

namespace {

constexpr uint32_t rgbNumber(int red, int green, int blue)
{
    return static_cast<uint32_t>(red) | (static_cast<uint32_t>(green) << 8) | (static_cast<uint32_t>(blue) << 16);
}

QString folded(const QString& text)
{
    // Leading and trailing spaces only, as the messages are compared.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin).toLower();
}

} // namespace

uStatus::uStatus(QWidget* parent) : QWidget(parent)
{
    LocalisationFN::InitLocalisation(true);
    clsRenderer = GraphicFunctions::GetGlobalRenderer();
    m_rendererConnection =
        connect(clsRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, &uStatus::UpdateDisplay);
    pnlStatus = new uPanel3(this);
    pnlStatus->InitProperties();
    pnlStatus->SetValue(1);
    pnlStatus->SetCaption(QStringLiteral("Status"));
    pnlStatus->SetOLEDropMode(0);
    pnlStatus->setGeometry(rect());
    connect(pnlStatus, &uPanel3::Click, this, &uStatus::panelClicked);
}

uStatus::~uStatus()
{
    m_stack.clear();
    disconnect(m_rendererConnection);
    clsRenderer.reset();
    GraphicFunctions::ReleaseGlobalRenderer();
}

void uStatus::InitProperties()
{
    m_statusFont = QFont(QStringLiteral("Arial"));
    m_statusFont.setBold(true);
    m_statusFont.setPointSize(12);
    QFont panelFont = pnlStatus->Font();
    panelFont.setFamily(m_statusFont.family());
    pnlStatus->SetFont(panelFont);
}

void uStatus::ReadProperties(const ui::PropertyBag& bag)
{
    const QVariant font = bag.ReadProperty(QStringLiteral("StatusFont"), m_statusFont);
    if (font.metaType().id() == QMetaType::QFont)
        m_statusFont = font.value<QFont>();
    QFont panelFont = pnlStatus->Font();
    panelFont.setFamily(m_statusFont.family());
    pnlStatus->SetFont(panelFont);
}

void uStatus::WriteProperties(ui::PropertyBag& bag) const
{
    try {
        // No default: the font is always written.
        bag.WriteProperty(QStringLiteral("StatusFont"), m_statusFont, QVariant());
    } catch (...) {
    }
}

void uStatus::SetStatusFont(const QFont& font)
{
    m_statusFont = font;
    Q_EMIT PropertyChanged(QStringLiteral("StatusFont"));
}

bool uStatus::AddStatusMessage(const tyStatusMessage& message)
{
    if (message.Message.isEmpty())
        return false;
    if (message.Interim) {
        for (tyStatusMessage& entry : m_stack) {
            if (entry.Reference == message.Reference && entry.Interim) {
                entry = message;
                UpdateDisplay();
                return true;
            }
        }
    }
    if (m_stack.size() >= kMaxMessages)
        return false;
    m_stack.append(message);
    UpdateDisplay();
    return true;
}

bool uStatus::RemoveStatusMessages(int32_t reference, const QString& message)
{
    if (message.isEmpty() && reference == 0)
        return false;
    if (m_stack.isEmpty())
        return false;
    const QString wanted = folded(message);
    for (qsizetype i = 0; i < m_stack.size();) {
        const tyStatusMessage& entry = m_stack.at(i);
        const bool matches =
            (reference == 0 || entry.Reference == reference) && (message.isEmpty() || folded(entry.Message) == wanted);
        if (!matches) {
            ++i;
            continue;
        }
        m_stack.removeAt(i);
        if (!message.isEmpty())
            break;
    }
    UpdateDisplay();
    return true;
}

bool uStatus::RemoveAllStatusMessages()
{
    m_stack.clear();
    UpdateDisplay();
    return true;
}

tyStatusMessage uStatus::CurrentMessage() const
{
    return m_stack.isEmpty() ? tyStatusMessage() : m_stack.constLast();
}

void uStatus::UpdateDisplay()
{
    if (m_stack.isEmpty()) {
        pnlStatus->SetCaption(QString());
        pnlStatus->SetPressedInnerColour(static_cast<uint32_t>(clsRenderer->InnerColour()));
        pnlStatus->SetTextColour(static_cast<uint32_t>(clsRenderer->InnerTextColour()));
        Q_EMIT Hide();
        return;
    }
    const tyStatusMessage& current = m_stack.constLast();
    switch (current.Status) {
    case cmtCaution:
        pnlStatus->SetPressedInnerColour(rgbNumber(255, 255, 0));
        pnlStatus->SetInnerTextColour(rgbNumber(0, 0, 0));
        pnlStatus->SetTextColour(rgbNumber(0, 0, 0));
        break;
    case cmtCritical:
        pnlStatus->SetPressedInnerColour(rgbNumber(255, 0, 0));
        pnlStatus->SetInnerTextColour(rgbNumber(255, 255, 255));
        pnlStatus->SetTextColour(rgbNumber(255, 255, 255));
        break;
    default:
        pnlStatus->SetPressedInnerColour(static_cast<uint32_t>(clsRenderer->InnerColour()));
        pnlStatus->SetInnerTextColour(static_cast<uint32_t>(clsRenderer->InnerTextColour()));
        pnlStatus->SetTextColour(static_cast<uint32_t>(clsRenderer->TextColour()));
        break;
    }
    pnlStatus->SetCaption(current.Message);
    Q_EMIT Show();
}

void uStatus::SetGraphicsRenderer(const std::shared_ptr<cGraphicsRenderer>& renderer)
{
    if (!renderer)
        return;
    disconnect(m_rendererConnection);
    clsRenderer = renderer;
    m_rendererConnection = connect(renderer.get(), &cGraphicsRenderer::FactorsChanged, this, &uStatus::UpdateDisplay);
    UpdateDisplay();
}

void uStatus::panelClicked()
{
    if (m_stack.isEmpty() || !m_stack.constLast().Clickable)
        return;
    m_stack.removeLast();
    UpdateDisplay();
}

void uStatus::resizeEvent(QResizeEvent*)
{
    pnlStatus->setGeometry(0, 0, width(), height());
}

void uStatus::showEvent(QShowEvent*)
{
    if (AmbientUserMode && pnlStatus->Caption() == QLatin1String("Status"))
        pnlStatus->SetCaption(QString());
}
