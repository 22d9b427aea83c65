#include "controls/player/GlissPlayer.h"

#include "controls/player/GlissPlayerMedia.h"

GlissPlayer::GlissPlayer(QWidget* parent) : QWidget(parent), media(std::make_unique<Media>())
{
}

GlissPlayer::~GlissPlayer() = default;
