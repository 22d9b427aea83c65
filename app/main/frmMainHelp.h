#pragma once
// The main window's Help menu: the help file, the tutorials, the maker's web pages, the update
// notes, the tip of the day and the about box; and the two start-up steps that belong to them
// (showing newer update notes once, hiding the items whose files are missing).
//
// The files live beside the program; every function takes that folder (the program's own folder
// when empty) so that tests can point it elsewhere.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace frmMainHelp {

constexpr const char* kHelpFile = "sonavel.chm";
constexpr const char* kTipFile = "TIPOFDAY.TXT";
constexpr const char* kTutorialsFile = "tutorials\\index.htm";
constexpr const char* kUpdatesFile = "UPDATES.RTF";

// The addresses of the maker's pages and of the product's own web site.
constexpr const char* kForumAddress = "https://www.veltrane.com/forum/";
constexpr const char* kSupportAddress = "https://www.veltrane.com/support/";
constexpr const char* kHomeAddress = "https://www.veltrane.com/";
constexpr const char* kProductAddress = "https://www.sonavel.com/";

// The program folder + "\" + a file name of the table above.
QString ProgramFile(const QString& programFolder, const char* name);
// A file counts as present only when it is longer than 0 bytes (names matched without regard
// to case).
bool FilePresent(const QString& path);

// The names of the Help items the start-up hides because their files are missing.
QStringList HelpItemsToHide(const QString& programFolder = QString());

// The caption of the product's own web site item: the product name and "Homepage", with the
// access key on the first letter.
QString SVHomepageCaption();

// The items' actions. The help file opens in the desktop's viewer for it (there is no separate
// search window here, so Search opens it too); the tutorials page and the web pages open with
// the desktop's default handler. Failures are not reported.
void mnuHelpContents_Click(const QString& programFolder = QString());
void mnuHelpSearch_Click(const QString& programFolder = QString());
void mnuTutorials_Click(const QString& programFolder = QString());
void mnuForum_Click();
void mnuVeltraneSupportWebsite_Click();
void mnuVeltraneWebsite_Click();
void mnuSVHomepage_Click();
// The tip of the day, modal without owner; the about box, modal over the owner.
void mnuHelpTip_Click(const QString& programFolder = QString());
void mnuHelpAbout_Click(QWidget* owner, const QString& programFolder = QString());

// Update Information: shows the update notes (when present) in a print preview window, modal, and
// afterwards stores the file's last-modified time as the time the notes were last shown.
void mnuUpdateInfo_Click(QWidget* owner = nullptr, const QString& programFolder = QString());

// The stored time the notes were last shown, when the stored text reads as a date.
std::optional<QDateTime> StoredUpdateInformationDate();

// The start-up check: unless the command line holds "/SCHEDULE" (in any case), shows the update
// notes when they are present and newer than the time they were last shown (or that time is
// missing or unreadable). Returns whether they were shown.
bool CheckUpdateInformation(const QString& commandLine, QWidget* owner = nullptr,
                            const QString& programFolder = QString());

} // namespace frmMainHelp
