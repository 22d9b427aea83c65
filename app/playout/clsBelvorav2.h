#pragma once
// The playout adapter for version 2.6 of the maker's playout system (ShortName "Belvorav2",
// HumanName "Belvora v2.6"). It works over three stores of that system:
// - the station database (db_Routines_v25, a file of our own format), into whose Log table the
//   scheduled hours are written as rows and from which they are removed, and into whose Songs,
//   Jingles, Schedule and Settings tables the scheduler's information is copied;
// - the cart store (Belvora_Cart_Routines), whose carts are the adapter's hard-disk items;
// - the day play logs (PlayLogRecord), imported into the scheduler's PLY day files.
//
// A new object (a registered prototype or an EmptyCopy) has Reference 0, nothing open, and empty
// settings strings but for
//     LogSettings           "AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=1
//                            PurgePlayoutLogsDays=5"
//     AudioAdvancedSettings "SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1
//                            LinkOtherInfo=2"
// Every settings string is kept as given and handed back unchanged.
//
// The station database is named by the Database key of LogSettings: a value holding a backslash
// is the path itself, any other a file in the SCHEDULE folder of the playout data folder. It
// counts as present only when the file holds more than 0 bytes.
//
// The update: BeginUpdate validates the station database (making or completing its tables),
// shows a progress window of its own and opens the database on a connection of the adapter's own,
// whose transactions the sending uses (one per hour). FinishUpdate closes whatever is open; a
// second call does nothing. The log members (LogSendToPlayout, UpdateSVInformation) run only
// inside an update; the cart members need none.
//
// The terminal list ("Terminal.Lst" in the playout data folder, 128-byte records whose first 30
// bytes hold a terminal's name) gives the play-log options; only whole records are read and no
// list is created. The command files ("*.MCD" in COMMANDS of the playout data folder) give the
// command references.

#include "app/playout/BelvoraAdapter.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class clsBelvorav2 : public BelvoraAdapter {
public:
    clsBelvorav2();
    ~clsBelvorav2() override = default;

    // ---- Identity and capabilities (the rest is BelvoraAdapter's) -------------------------------

    std::shared_ptr<iPlayoutSystem> EmptyCopy() const override;
    // The station database's title (its description in the database information); empty when
    // the file is not present or its information cannot be read.
    QString Description() const override;

    // False at once when the station database is not present (nothing shown); False after
    // closing the progress window when the validation failed (it reported why). Otherwise the
    // database is open and True.
    bool BeginUpdate() override;

    // Removal, auto purge, fade and drop, command events, the scheduler's information (-24303).
    enVTLogFlags LogFlags() const override;

    // Play logs with options (69632).
    enVTPlayLogFlags PlayLogFlags() const override;
    QString PlayLogOptionsDescription() const override; // "On-Air Workstation"
    // The number of the last terminal of the terminal list with a name; 0 without a list.
    int16_t PlayLogOptionsCount() const override;
    // index + " : " + the terminal's trimmed name ("(Not in Use)" when blank); index + " : "
    // alone past the list's end; empty when there is no list.
    QString PlayLogOptionItem(int16_t index) const override;

    // An empty element 0, then the name of every command file in listing order.
    QStringList GetCommandReferences() override;

    // ---- Sending and removing hours (clsBelvorav2Send.cpp) ---------------------------------------

    // Writes every selected hour of the range that the day logs hold and the station database
    // does not, one transaction per hour; see clsBelvorav2Send.cpp. The mask comes back with every
    // selected hour of the range that was not written blanked. False when a day log failed to
    // open, or for a range ending before it starts.
    bool LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask) override;
    // Removes the selected hours of the range from the station database (its own connection);
    // the mask is unchanged.
    bool LogRemoveFromPlayout(double dStart, double dEnd, QString& ScheduleMask) override;

    // ---- Carts (clsBelvorav2Carts.cpp; the others are BelvoraAdapter's) ---------------------------

    // "0" when no empty cart is found.
    QString GetFirstEmptyHardDiskReference(const QString& StartHDRef) override;

    // ---- Play logs (clsBelvorav2PlayLogs.cpp) -----------------------------------------------------

    bool GetPlayLogs(double dStart, double dEnd, QString& ScheduleMask) override;

    // ---- The open update ----------------------------------------------------------------------------

    // The station database path of the settings (resolved as told above); empty without a
    // Database key.
    QString ResolveStationDatabasePath() const;

protected:
    // ---- The scheduler's information (UpdateSVInformation; clsBelvorav2Information.cpp) ---------
    bool CopySchedulerInformation(clsSVDatabase& database, jet::Database& station, bool ForceUpdate) override;
};

// The problems of a long operation of the adapter (one line each, ended by a line feed), shown
// once at its end under the heading in the text preview window, the progress window hidden
// meanwhile; in a start with the scheduling switch each line goes to the debug trace instead
// (and, in an unattended run, the text is printed as boxes are). Nothing when there are none.
void ShowBelvoraProblems(const QString& heading, const QString& problems, frmPlayoutProgress* progress);
