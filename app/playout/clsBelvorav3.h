#pragma once
// The Belvora v3 playout adapter: scheduled hours written into the Log table of a Belvora
// station database, the scheduler's songs, links and default clock grid copied into that
// database, the Belvora cart store reached as hard-disk items, and the playout system's day play
// logs read back into the scheduler's play logs.
//
// Settings. A new object (a registered prototype or an EmptyCopy) has Reference 0, nothing open,
//     AudioAdvancedSettings "SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1
//                            LinkOtherInfo=2"
//     LogSettings "AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=1
//                  PurgePlayoutLogsDays=5"
// and the other four settings strings empty. LogSettings' Database names the station database:
// a value holding a backslash is the full path, any other value a file in the folder SCHEDULE of
// the playout data folder. Without a Database key, or with a bare value that could name another
// folder ("/", ":" and the other characters no file name holds, "." and ".."), there is no station
// database.
//
// The update bracket (clsBelvorav3.cpp, BelvoraAdapter). BeginUpdate validates the station database (makes or
// completes its tables), opens it in a connection of the adapter's own, whose transactions are
// the adapter's, and shows a progress window; FinishUpdate closes both. UpdateSVInformation,
// LogSendToPlayout, LogRemoveFromPlayout and GetPlayLogs run between the two. Our database layer
// has no accounts, so no user name or password is stored or passed.
//
// Sending (clsBelvorav3Send.cpp): each selected hour of the range is written as one transaction
// of rows keyed 30 seconds apart from the hour's start; an hour already in the station log, one
// that is not in the day log, one whose rows could not be saved and one that would need more than
// 120 rows are not written and come back blanked in the mask. The hours are chosen from the mask
// as passed in. Information (clsBelvorav3Information.cpp): songs and links into the station
// table Database, the default clock grid into Schedule. Carts (BelvoraAdapter) and play
// logs (clsBelvorav3PlayLogs.cpp) work on the cart store and the playout data folder and need no
// open update.

#include "app/playout/BelvoraAdapter.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class clsBelvorav3 : public BelvoraAdapter {
public:
    clsBelvorav3();
    ~clsBelvorav3() override = default;

    // ---- Identity (clsBelvorav3.cpp; the settings, captions and carts are BelvoraAdapter's) ----
    // A new clsBelvorav3 in its initial state; nothing is copied from this object.
    std::shared_ptr<iPlayoutSystem> EmptyCopy() const override;
    // The description kept in the station database's information record; empty when the file is
    // missing, empty or cannot be read. Needs no open update.
    QString Description() const override;

    // ---- The update bracket (clsBelvorav3.cpp; FinishUpdate is BelvoraAdapter's) ----
    // False without a message when the station database file is missing or empty; False after
    // the validation's own warning when it cannot be made ready. Otherwise True with the station
    // database open and the progress window shown.
    bool BeginUpdate() override;

    // ---- Logs (clsBelvorav3Send.cpp) ----
    // lfCanRemove, lfAutoPurgeable, lfAutoHookEvents, lfFadeableDroppable, lfCommandEvents,
    // lfStoresSVInfo (-24175; lfAdvancedSettings reads as set).
    enVTLogFlags LogFlags() const override;
    // Writes the selected hours of the range into the station Log table (see the header comment).
    // False when no update is open, when the range ends before it starts, when a day log exists
    // but cannot be opened, or when the station database cannot be written to (another writer
    // holds it); the hours not written then come back blanked.
    bool LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask) override;
    // Removes the selected hours of the range from the station log; the mask is not changed.
    bool LogRemoveFromPlayout(double dStart, double dEnd, QString& ScheduleMask) override;

    // ---- Play logs (clsBelvorav3PlayLogs.cpp) ----
    // Imports the day play logs of the range into the scheduler's play logs.
    bool GetPlayLogs(double dStart, double dEnd, QString& ScheduleMask) override;
    // plfAutomaticOnAir, plfPlayLogs, plfOptions (71680).
    enVTPlayLogFlags PlayLogFlags() const override;
    // "On-Air Computer"; the number of computer records; an option's display text.
    QString PlayLogOptionsDescription() const override;
    int16_t PlayLogOptionsCount() const override;
    QString PlayLogOptionItem(int16_t index) const override;

    // ---- Reference lists (clsBelvorav3.cpp; the others are BelvoraAdapter's) ----
    // Element 0 empty, then the name without extension of each file matching *.cm3 in the folder
    // Commands of the playout data folder, in listing order.
    QStringList GetCommandReferences() override;

    // ---- The open update, for the members that work inside it ----
    // The station database's full path worked out from LogSettings (see the header comment);
    // empty without a Database key.
    QString ConfiguredStationDatabasePath() const;

    // Most rows one hour of the station log can hold: keys are 30 seconds apart.
    static constexpr int kRowsPerHour = 120;

protected:
    // ---- Scheduler information (UpdateSVInformation; clsBelvorav3Information.cpp) ----
    // Copies songs and links into the station table Database and the default clock grid into
    // Schedule, each when the scheduler's stamps are newer than the station's or ForceUpdate.
    // False when the table Database is missing or lacks its indexes (after a warning).
    bool CopySchedulerInformation(clsSVDatabase& database, jet::Database& station, bool ForceUpdate) override;
};
