#pragma once
// The demonstration's second user: a member of staff who may use the program and schedule, and
// nothing more (no administration, no contacts, no directory rights). The user is made in the
// directory (platform/directory) the way the program's Contacts/Users window makes one: by the
// directory's first user (the account that runs the generator, linked to it), with a new
// contact, a login name, the rights, and a password set through the directory, which stores only
// its Argon2id hash. The password is drawn at random from the system's secure source each time;
// it exists in the clear only in the returned value, for the generator to print once.

#include <QString>

namespace stationgen {

struct DemonstrationUser {
    QString LoginName;
    QString FullName;
    QString Password;
    // Whether this call made the directory database (so that a failed generation can take it away).
    bool MadeDirectory = false;
};

// The login name and full name of the second user.
QString DemonstrationUserLogin();
QString DemonstrationUserName();

// A password of `length` characters drawn from QRandomGenerator::system() over letters and digits
// that cannot be mistaken for each other when read off a screen (no 0/O, 1/l/I).
QString RandomPassword(int length = 16);

// Opens (making it on first use) the directory of VTDirectory::clsVTDirectoryLocal::DatabaseFolder(),
// logs in as the user linked to the running account, and makes the second user with CanUse and
// CanSchedule only and a new random password. A second user already there (a demonstration made
// again beside the same directory) gets those rights and a new password. Raises the pending error
// (vbrt::VbError) with the directory's reason when a step fails; a directory this call made is then
// removed again.
DemonstrationUser AddDemonstrationUser();

// Removes the directory database's file set (after a later step of a generation failed).
void RemoveDirectoryDatabase();

} // namespace stationgen
