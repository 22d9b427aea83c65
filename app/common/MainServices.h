#pragma once
// The program's one services holder, beside State(): what the main window, its start-up and the
// windows of every layer ask of parts of the program that live above them or are not built yet:
// the maker's audio wall (Wendral), the cart players and the audio engine, the file locations
// window, the splash window, the schedule window and the windows the menus open. Each is a member
// that the part providing it fills in (InstallProgramServices, or frmMain); an empty member answers
// "not available", does nothing and writes a trace line. A layer that needs something from above
// adds a std::function member here rather than including the layer above. Tests fill the members
// with stand-ins.

#include "app/common/ScheduleRunReport.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QDate;
class QMenu;
class QWidget;
class iMainWindowHost;

namespace MainWindow {

// The splash window's side of the start-up: five (or two) step icons lit in order and an action
// line. The start-up and the working-database choice share one.
class iSplashWindow {
public:
    virtual ~iSplashWindow() = default;
    virtual void SetNumberIcons(int16_t count) = 0;
    // Sets icon `index` (1-based) and makes it the last icon changed.
    virtual void SetIconInfo(int16_t index, const QString& pictureKey, const QString& caption) = 0;
    virtual int16_t LastIconChangedIndex() const = 0;
    virtual void SetLastIconChangedIndex(int16_t index) = 0;
    // The action line; the splash repaints (pending events run).
    virtual void SetAction(const QString& text) = 0;
    virtual void ShowSplash() = 0;
    // Closes the splash; the object stays usable until the next MakeSplash.
    virtual void UnloadSplash() = 0;
};

// The schedule window as the side menu and the command-line scheduling pass drive it.
class iScheduleWindow {
public:
    virtual ~iScheduleWindow() = default;
    // Shows it modeless and brings it to the front.
    virtual void ShowAndBringToFront() = 0;
    virtual void DisplaySchedule() = 0;
    virtual void DisplayUnSchedule() = 0;
    virtual void DisplayPlayout() = 0;
    virtual void DisplayRemovePlayout() = 0;
    // Writes the start (or end) date and hour boxes and runs the date box's lost-focus handling.
    virtual void SetStart(const QString& dateText, const QString& hourText) = 0;
    virtual void SetEnd(const QString& dateText, const QString& hourText) = 0;
    // Presses Schedule. True when the range was scheduled and every playout system's send
    // succeeded (what an unattended run reports as its exit code).
    virtual bool ClickSchedule() = 0;
    // What the last Schedule press scheduled and sent (nothing scheduled when not known).
    virtual ScheduleRunReport LastRun() const { return {}; }
};

struct MainServices {
    // ---- The maker's audio wall and the cart players ----
    // Reads the audio wall's settings from the profile's ini file and the registry key; also sets
    // the number of cart players.
    std::function<void(const QString& iniFile, const QString& registryKey)> LoadWendralSettings;
    // Connects the audio wall's parts (0: all); 0 means ready.
    std::function<int32_t(int32_t part, bool messages)> ConnectWendralParts;
    // The number of wave-out devices of the computer.
    std::function<int32_t()> WaveOutDeviceCount;
    std::function<void()> InitialiseAudio;
    std::function<void(QWidget* window, int32_t mask)> RegisterPlayerNoticeForm;
    std::function<void(QWidget* window)> UnregisterPlayerNoticeForm;
    std::function<void()> TerminateAudio;
    // Creates (when missing) the cart player windows 1..count inside the strip and shows them.
    std::function<void(QWidget* strip, int32_t count)> ShowCartPlayers;
    // Places each cart player window in its slot of the strip.
    std::function<void(QWidget* strip, int32_t count)> PlaceCartPlayers;
    // The number of cart players (0 when none).
    int32_t NumberOfCartPlayers = 0;

    // ---- Windows ----
    // The file locations window, modal; `highlight` gives it the start-up's background colour.
    std::function<void(QWidget* owner, bool highlight)> ShowFileLocations;
    // A new splash window; when empty, a splash that shows nothing and keeps its state.
    std::function<std::unique_ptr<iSplashWindow>()> MakeSplash;
    // The one schedule window (made when first asked for); none when not available.
    std::function<iScheduleWindow*()> ScheduleWindow;
    // Replaces the start-up's showing of the update notes (tests).
    std::function<void()> ShowUpdateInformation;

    // The makers of the other windows the menus and the side menu open, by window name
    // ("frmSong", "frmReports" ...). A maker returns the new window, loaded but not shown, or
    // null. A name without a maker is not available: its menu entries are shown disabled.
    std::map<QString, std::function<QWidget*()>> WindowMakers;
    // Menu commands that other areas carry out, by the menu item's name ("mnuCompactDatabase" ...).
    // An item without one is not available and is shown disabled.
    std::map<QString, std::function<void()>> Commands;

    // ---- What the main window lends its child windows (frmMain fills these) ----
    // The main window's hidden pop-up menu of that name ("mnuClock", "mnuDeckView", "mnuPopupEdit",
    // "mnuPopupScheduleViewer"), or null for any other name. Its items call the commands of the
    // active child window; the main window never sets their states, so a borrower sets every item
    // it relies on each time before it shows the menu.
    std::function<QMenu*(const QString& name)> PopupMenu;
    // Opens the one window of that name (made on first use, else brought to the front).
    std::function<void(const QString& name)> SingleWindow;
    // The station's side logo.
    std::function<QPixmap()> SideLogo;
    // Whether the program's help file is there, and showing it at a topic (a context number; 0
    // for its contents). The desktop's viewer takes no topic, so the file opens at its start.
    std::function<bool()> HelpAvailable;
    std::function<void(int32_t context)> ShowHelp;
    // The main window as the host of the database commands and the administration windows; null
    // while there is no main window.
    iMainWindowHost* MainWindowHost = nullptr;

    // ---- Filled by the parts that provide them ----
    // The report of the assignment grids active from `start` to `end`, in a new report window.
    std::function<void(const QDate& start, const QDate& end)> ShowAssignmentGridsReport;
    // Lets the user choose an audio item in the picker audio browser, `owner` (may be null)
    // disabled meanwhile, starting at `reference` (may be empty); the chosen reference, or empty.
    std::function<QString(QWidget* owner, const QString& reference)> PickAudioItem;
    // The cards of the primary playout system's audio items (the main window's routines): the card
    // that uses a reference, or the item editor (True when a window opened); a card existing or
    // new, by smart edit or the side menu's tab; a song or link card existing or new with a category
    // and the review choice (these three: True when a new card was made).
    std::function<bool(const QString& reference, bool& isSong)> OpenCardForAudio;
    std::function<bool(const QString& reference)> OpenOrCreateCardForAudio;
    std::function<bool(const QString& reference, int32_t category, bool review)> OpenOrCreateSongCardForAudio;
    std::function<bool(const QString& reference, int32_t category, bool review)> OpenOrCreateLinkCardForAudio;
    // The name of hardware line `line` of the playout system; empty for an unnamed line.
    std::function<QString(int16_t line)> GetHardwareDefinition;
    // The small web browser (frmQuickBrowser): shows `caption` over the page got by posting `body`
    // (the form's bytes as sent) to `address`, modally, owned by the main window.
    std::function<void(const QString& caption, const QString& address, const QByteArray& body)> QuickBrowse;
    // The mass changer of songs (or links) over a results list's rows: each row's ResultsItemKey
    // and whether it is selected; the changer writes into the selected ones. Empty until the mass
    // changers fill it (the results window then does nothing).
    std::function<void(bool links, const std::vector<std::pair<QString, bool>>& rows)> MassChangeItems;
    // A new pad with the carts appended in order, its times worked out, drawn and shown. Empty until
    // the pad fills it (the results window's export then opens no pad).
    std::function<void(const std::vector<int32_t>& carts)> ShowCartsInNewPad;
};

// The one set of services of the run.
MainServices& Services();
// Empties every member (tests).
void ResetServices();

// Whether a requirement is met: "cmd:<item>" a command of Commands, "frmSchedule" the Schedule
// window (ScheduleWindow), otherwise a window name of WindowMakers.
bool Available(const QString& requirement);
// Runs a command of Commands; false (with a trace line) when it is not available.
bool RunCommand(const QString& item);
// Whether a window of that name can be made.
bool WindowAvailable(const QString& name);
// A new window of that name, or null (with a trace line) when it is not available.
QWidget* MakeWindow(const QString& name);

// The services above as their callers use them; each writes the "not available" trace line and
// gives its empty answer when its member is empty.
// The pop-up menu of that name; null when not available.
QMenu* PopupMenu(const QString& name);
// False when not available (nothing opens).
bool SingleWindow(const QString& name);
// A null picture when not available.
QPixmap SideLogo();
// False when not available: help buttons are then disabled, and ShowHelp opens nothing.
bool HelpAvailable();
bool ShowHelp(int32_t context);
// False when not available (nothing opens).
bool ShowAssignmentGridsReport(const QDate& start, const QDate& end);
// Empty when not available.
QString PickAudioItem(QWidget* owner, const QString& reference);
// False when not available (nothing opens).
bool OpenCardForAudio(const QString& reference, bool& isSong);
bool OpenOrCreateCardForAudio(const QString& reference);
bool OpenOrCreateSongCardForAudio(const QString& reference, int32_t category, bool review);
bool OpenOrCreateLinkCardForAudio(const QString& reference, int32_t category, bool review);
QString GetHardwareDefinition(int16_t line);
// False when not available (nothing opens).
bool QuickBrowse(const QString& caption, const QString& address, const QByteArray& body);

// The splash of the current start-up or database choice; none between them.
iSplashWindow* CurrentSplash();
// Makes a new splash (through MakeSplash, else the silent one) and makes it the current one.
iSplashWindow* LoadSplash();
// Unloads and forgets the current splash.
void UnloadCurrentSplash();
// Sets the current splash's action line, when there is one.
void SplashAction(const QString& text);

// Writes the "not available" trace line of a service.
void NotAvailable(const QString& what);

} // namespace MainWindow
