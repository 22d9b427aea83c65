#pragma once
// The checkout's and the build folder's files that the tests read or run. Their values are compiled
// in one source the build writes from BuildPaths.cpp.in into the test support library's build
// folder, rather than given to the test programs as definitions: no other object then depends on
// where the checkout and the build folder lie, and a clean checkout at another path takes them all
// from the compiler cache.

#include <QString>

namespace testsupport {

QString SourceDir();         // the checkout
QString JetFixtures();       // the public Jet sample files, kept in the shared folder beside the checkout
QString RtfSamples();        // tests/platform/rtf/samples
QString PlayoutScripts();    // tests/app/playout/scripts, the playout systems' readers
QString LsanSuppressions();  // tests/lsan.supp
QString Program();           // the built program
QString ProgramFolder();     // the built program's folder
QString StationgenProgram(); // the built station generator

} // namespace testsupport
