#include "app/audio/frmAudioPlayer.h"

#include "controls/graphics/uHoverButton.h"
#include "controls/player/GlissPlayer.h"

#include <QLabel>

class frmAudioPlayer::FaceWidget : public QWidget {
public:
    using QWidget::QWidget;
};

frmAudioPlayer::frmAudioPlayer(QWidget* parent) : QWidget(parent)
{
    picPlayer = new FaceWidget(this);
    m_player = new GlissPlayer(this);
    m_player->hide();
}

frmAudioPlayer::~frmAudioPlayer() = default;

void frmAudioPlayer::PlayerStatusNotice(int32_t, int16_t, int32_t)
{
}
void frmAudioPlayer::UpdateCaption()
{
}
void frmAudioPlayer::SetPlayerHookMode(bool newMode)
{
    bHookMode = newMode;
}
QString frmAudioPlayer::TimeText() const
{
    return {};
}
QRect frmAudioPlayer::KnobRect() const
{
    return {};
}
bool frmAudioPlayer::KnobVisible() const
{
    return false;
}
QString frmAudioPlayer::ButtonPicture(int index) const
{
    return m_buttonKeys[index];
}
uHoverButton* frmAudioPlayer::Button(int) const
{
    return nullptr;
}
void frmAudioPlayer::PressButton(int)
{
}
void frmAudioPlayer::HoverButton(int, bool)
{
}
void frmAudioPlayer::FaceMouseDown(int, int)
{
}
void frmAudioPlayer::FaceMouseMove(int, int)
{
}
void frmAudioPlayer::FaceMouseUp()
{
}
void frmAudioPlayer::KnobMouseDown(int)
{
}
void frmAudioPlayer::KnobMouseMove(int)
{
}
void frmAudioPlayer::KnobMouseUp()
{
}
bool frmAudioPlayer::DropData(const QMimeData*)
{
    return false;
}
bool frmAudioPlayer::DropCartTag(const QString&)
{
    return false;
}
void frmAudioPlayer::resizeEvent(QResizeEvent*)
{
}
void frmAudioPlayer::keyPressEvent(QKeyEvent*)
{
}
void frmAudioPlayer::changeEvent(QEvent*)
{
}
void frmAudioPlayer::dragEnterEvent(QDragEnterEvent*)
{
}
void frmAudioPlayer::dropEvent(QDropEvent*)
{
}
bool frmAudioPlayer::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}
void frmAudioPlayer::PaintFace()
{
}
void frmAudioPlayer::PositionRefresh()
{
}
void frmAudioPlayer::StateRefresh()
{
}
void frmAudioPlayer::SetButtonPictures(const QString&, const QString&, const QString&)
{
}
void frmAudioPlayer::PlaceKnob(double)
{
}
void frmAudioPlayer::SeekToFraction(double)
{
}
void frmAudioPlayer::ConnectPlayerEvents()
{
}
int32_t frmAudioPlayer::PlayerState() const
{
    return 0;
}
