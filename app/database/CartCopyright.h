#pragma once
// The copyright details of a cart: the Copyright section of its information file in memory, as the
// copyright report fills it and the scheduler database completes it.

#include <QString>

struct CartCopyright {
    QString ProductTitle;
    QString MusicTitle;
    QString RecordLabel;
    QString RecordNumber;
    QString Composer;
    QString Performer;
    QString Publisher;
    QString CopyrightCode;
    float TotalDuration = 0; // seconds
    float MusicDuration = 0; // seconds
};
