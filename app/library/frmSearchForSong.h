#pragma once
// The song search dialog ("Search for a song"): the songs' criteria, with the artist, song title
// and album title look-ups, the year, the separation override and the style filter.

#include "app/library/frmSearchForItem.h"

class frmSearchForSong : public frmSearchForItem {
    Q_OBJECT
public:
    explicit frmSearchForSong(QWidget* parent = nullptr);
};
