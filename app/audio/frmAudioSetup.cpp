// The audio set-up dialog: loading from the settings in memory, the enabling rules, the typing
// rules of the number boxes, the choosers and OK.

#include "app/audio/frmAudioSetup.h"

#include "app/audio/AudioSettings.h"
#include "app/common/EngineSettingsStarter.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramState.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioFormatChoice.h"
#include "platform/audio/SoundDevices.h"
#include "platform/paths/Folders.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Belvora_Cart_Routines;

namespace {

// Shows the audio settings on four tabs, lets the user edit them and writes them back. The
// constructor builds the controls, connects their rules and then loads them from the shared
// settings record and the cart player table, so loading already sets off the enabling rules.
// Nothing typed reaches that record until Accept, which checks the entries, converts them, updates
// record and table and then has them saved. OK, Cancel, Escape and the close box all end in
// HideDialog, which hides the window and does not destroy it. Limited mode swaps one volume group
// for another, and Accept reads the group that is showing.
constexpr int kMaxPlayers = 6;
// Serves both as the top of the priority slider and as the limit LoadValues puts on the stored
// priority, so the two cannot drift apart.
constexpr int kPriorityMaximum = 20;

// The number in a box, read leniently; text that is no number, or a number too large to read,
// counts as 0.
double NumberIn(const QLineEdit* box)
{
    // Callers compare and round the result straight away, so neither an exception nor an infinity
    // may get out of here. An empty or half-typed box simply reads as 0.
    try {
        const double value = vbrt::Val(box->text());
        return std::isfinite(value) ? value : 0;
    } catch (...) {
        return 0;
    }
}

// A box's number as a whole percentage: rounded (halves to the even neighbour) and kept within
// 0 to 100.
int16_t PercentIn(const QLineEdit* box)
{
    // The clamp comes before the cast, so a huge entry cannot overflow the 16-bit result. For
    // example 62.5 gives 62, 63.5 gives 64, 250 gives 100 and -3 gives 0.
    return static_cast<int16_t>(std::clamp(vbrt::RoundHalfEven(NumberIn(box)), 0.0, 100.0));
}

// Enables or greys a control and changes its background to match, since the palette's Base colour
// is set by hand here. A disabled control takes the button face colour; an enabled one takes the
// caller's colour, or the window background when none is given.
void SetEnabledColour(QWidget* control, bool enabled,
                      uint32_t enabledColour = ui::kSystemColourFlag | ui::scWindowBackground)
{
    control->setEnabled(enabled);
    QPalette palette = control->palette();
    const uint32_t colour = enabled ? enabledColour : ui::kSystemColourFlag | ui::scButtonFace;
    // Base is the role Qt uses for the background of text entry widgets. The other roles are left
    // as they were, because the palette is a changed copy of the control's own.
    palette.setColor(QPalette::Base, ui::ColourFromNumber(colour));
    control->setPalette(palette);
}

// Which keys a number box lets through.
enum class TypingRule { None, WholeNumber, Decimal };

// The object name is set only when one is given, so plain caption labels stay unnamed. The parent
// owns the label.
QLabel* NewLabel(const QString& text, QWidget* parent, const QString& name = QString())
{
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// The width is worked out from the digit 0 in the box's own font, with three digits' room to
// spare: the default of 5 gives a box at most 8 digits wide. It limits the size on screen, not how
// much can be typed.
QLineEdit* NewBox(QWidget* parent, const QString& name, int widthChars = 5)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (widthChars + 3));
    return box;
}

// Numbers are 1-based, as in the player table. The edit and instant cart lists both use this text,
// but the same player sits at a different index in each.
QString PlayerItem(int n)
{
    return QStringLiteral("Player ") + QString::number(n);
}

} // namespace

// BuildPages must come before LoadValues, which writes to the controls through their member
// pointers. The optional folder says where to look for the engine settings program; an empty one
// means the program's library folder.
frmAudioSetup::frmAudioSetup(QWidget* owner, const QString& engineSettingsFolder)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_engineSettingsFolder(engineSettingsFolder)
{
    setObjectName(QStringLiteral("frmAudioSetup"));
    setWindowTitle(QStringLiteral("Audio Setup"));
    BuildPages();
    LoadValues();
}

frmAudioSetup::~frmAudioSetup() = default;

frmAudioSetup* frmAudioSetup::Instance()
{
    // The guarded pointer turns null when the dialog is destroyed, so the next call makes a new
    // one instead of handing out a dangling address. The dialog has no owner window.
    static QPointer<frmAudioSetup> instance;
    if (!instance)
        instance = new frmAudioSetup();
    return instance;
}

// Each page is built on its own, and the order of the calls is the order of the tabs. ConnectRules
// has to be last because it uses controls from all four pages and the two buttons.
void frmAudioSetup::BuildPages()
{
    auto* outer = new QVBoxLayout(this);
    tabPages = new QTabWidget(this);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    outer->addWidget(tabPages);

    BuildCartPlayersPage();
    BuildPlaybackPage();
    BuildRecordingPage();
    BuildAdvancedPage();
    BuildButtons(outer);
    ConnectRules();
}

void frmAudioSetup::BuildCartPlayersPage()
{
    // Made without a parent; addTab at the end of the method hands the page, and with it the
    // controls on it, to the tab widget.
    auto* players = new QWidget;
    auto* pl = new QGridLayout(players);
    pl->addWidget(
        NewLabel(QStringLiteral("Number of Cart Players to use (normally the number of soundcards):"), players), 0, 0,
        1, 3);
    txtNumberCartPlayers = NewBox(players, QStringLiteral("txtNumberCartPlayers"), 3);
    pl->addWidget(txtNumberCartPlayers, 0, 3);
    optCartPlayerAutoMode =
        new QRadioButton(QStringLiteral("Automatically assign soundcards to Cart Players"), players);
    optCartPlayerAutoMode->setObjectName(QStringLiteral("optCartPlayerAutoMode"));
    optCartPlayerManualMode =
        new QRadioButton(QStringLiteral("Manually assign soundcards to individual Cart Players"), players);
    optCartPlayerManualMode->setObjectName(QStringLiteral("optCartPlayerManualMode"));
    pl->addWidget(optCartPlayerAutoMode, 1, 0, 1, 4);
    pl->addWidget(optCartPlayerManualMode, 2, 0, 1, 4);
    // Slot 0 of the label and list arrays is not filled, so the index is the player number itself.
    for (int n = 1; n <= kMaxPlayers; ++n) {
        lblCartPlayer[n] = NewLabel(QStringLiteral("Player %1:").arg(n), players);
        listCartPlayer[n] = new QComboBox(players);
        listCartPlayer[n]->setObjectName(QStringLiteral("listCartPlayer%1").arg(n));
        // Players are laid out two to a row from row 3, each taking a label column and a list
        // column. Player 4 gives row 3 + 3 / 2 = 4 and column (3 % 2) * 2 = 2, so its label is in
        // column 2 and its list in column 3.
        const int row = 3 + (n - 1) / 2;
        const int column = ((n - 1) % 2) * 2;
        pl->addWidget(lblCartPlayer[n], row, column);
        pl->addWidget(listCartPlayer[n], row, column + 1);
    }
    lblICPlayer = NewLabel(QStringLiteral("Play IC's using:"), players);
    listICPlayer = new QComboBox(players);
    listICPlayer->setObjectName(QStringLiteral("listICPlayer"));
    pl->addWidget(lblICPlayer, 6, 0);
    pl->addWidget(listICPlayer, 6, 1);
    pl->addWidget(NewLabel(QStringLiteral("Record into:"), players), 6, 2);
    listRecordPlayer = new QComboBox(players);
    listRecordPlayer->setObjectName(QStringLiteral("listRecordPlayer"));
    pl->addWidget(listRecordPlayer, 6, 3);
    chkPlayersAsToolbars = new QCheckBox(QStringLiteral("Register the Cart Players with Windows(TM), so other "
                                                        "applications don't get \"stuck\" behind."),
                                         players);
    chkPlayersAsToolbars->setObjectName(QStringLiteral("chkPlayersAsToolbars"));
    pl->addWidget(chkPlayersAsToolbars, 7, 0, 1, 4);
    pl->setRowStretch(8, 1);
    tabPages->addTab(players, QStringLiteral("Cart Players"));
}

// Two volume groups are built here, although only one is meant to show at a time: the playback
// volumes normally, the cart volumes in limited mode.
void frmAudioSetup::BuildPlaybackPage()
{
    auto* playback = new QWidget;
    auto* pb = new QVBoxLayout(playback);
    fraPlaybackVolumes = new QGroupBox(QStringLiteral("Playback Volumes:"), playback);
    fraPlaybackVolumes->setObjectName(QStringLiteral("fraPlaybackVolumes"));
    auto* pv = new QGridLayout(fraPlaybackVolumes);
    pv->addWidget(NewLabel(QStringLiteral("Play normal carts at:"), fraPlaybackVolumes), 0, 0);
    txtGeneralVolume = NewBox(fraPlaybackVolumes, QStringLiteral("txtGeneralVolume"));
    pv->addWidget(txtGeneralVolume, 0, 1);
    pv->addWidget(NewLabel(QStringLiteral("% of maximum volume"), fraPlaybackVolumes), 0, 2);
    pv->addWidget(NewLabel(QStringLiteral("When playing a sweeper:"), fraPlaybackVolumes), 1, 0, 1, 3);
    optSweeper = new QRadioButton(QStringLiteral("Play the sweeper at"), fraPlaybackVolumes);
    optSweeper->setObjectName(QStringLiteral("optSweeper"));
    txtSweeperVol = NewBox(fraPlaybackVolumes, QStringLiteral("txtSweeperVol"));
    lblSweeperPercent = NewLabel(QStringLiteral("% of maximum volume"), fraPlaybackVolumes);
    pv->addWidget(optSweeper, 2, 0);
    pv->addWidget(txtSweeperVol, 2, 1);
    pv->addWidget(lblSweeperPercent, 2, 2);
    optDucking = new QRadioButton(QStringLiteral("'Duck' the other cart to"), fraPlaybackVolumes);
    optDucking->setObjectName(QStringLiteral("optDucking"));
    txtDuckVolume = NewBox(fraPlaybackVolumes, QStringLiteral("txtDuckVolume"));
    lblDuckPercent = NewLabel(QStringLiteral("% of maximum volume"), fraPlaybackVolumes);
    pv->addWidget(optDucking, 3, 0);
    pv->addWidget(txtDuckVolume, 3, 1);
    pv->addWidget(lblDuckPercent, 3, 2);
    pv->setColumnStretch(3, 1);
    pb->addWidget(fraPlaybackVolumes);

    fraCartVolumes = new QGroupBox(QStringLiteral("Cart Volumes:"), playback);
    fraCartVolumes->setObjectName(QStringLiteral("fraCartVolumes"));
    auto* cv = new QGridLayout(fraCartVolumes);
    txtCartVolume = NewBox(fraCartVolumes, QStringLiteral("txtCartVolume"));
    txtCartGroupVolume = NewBox(fraCartVolumes, QStringLiteral("txtCartGroupVolume"));
    txtAdvertVolume = NewBox(fraCartVolumes, QStringLiteral("txtAdvertVolume"));
    cv->addWidget(NewLabel(QStringLiteral("Percentage of maximimum Volume to play General Carts at:"), fraCartVolumes),
                  0, 0);
    cv->addWidget(txtCartVolume, 0, 1);
    cv->addWidget(NewLabel(QStringLiteral("Percentage of maximimum Volume to play Cart Groups at:"), fraCartVolumes), 1,
                  0);
    cv->addWidget(txtCartGroupVolume, 1, 1);
    cv->addWidget(NewLabel(QStringLiteral("Percentage of maximimum Volume to play Adverts at:"), fraCartVolumes), 2, 0);
    cv->addWidget(txtAdvertVolume, 2, 1);
    // Starts hidden; SetLimitedMode shows it and hides the playback volumes instead. Its boxes are
    // filled by LoadValues all the same.
    fraCartVolumes->hide();
    pb->addWidget(fraCartVolumes);

    auto* fade = new QHBoxLayout;
    lblFade1 = NewLabel(QStringLiteral("When segueing carts, fire the next when the current has faded to"), playback);
    txtFadePercent = NewBox(playback, QStringLiteral("txtFadePercent"));
    lblFade2 = NewLabel(QStringLiteral("% of maximum volume."), playback);
    fade->addWidget(lblFade1);
    fade->addWidget(txtFadePercent);
    fade->addWidget(lblFade2);
    fade->addStretch(1);
    pb->addLayout(fade);
    chkPlayInstant = new QCheckBox(
        QStringLiteral("When triggering an Instant Cart, Play it immediately (not just cue it up ready to play)"),
        playback);
    chkPlayInstant->setObjectName(QStringLiteral("chkPlayInstant"));
    pb->addWidget(chkPlayInstant);
    fraUsageOrder = new QGroupBox(QStringLiteral("Cart Player Usage Order:"), playback);
    fraUsageOrder->setObjectName(QStringLiteral("fraUsageOrder"));
    auto* uo = new QHBoxLayout(fraUsageOrder);
    lblFirstPlayerOrder = NewLabel(QStringLiteral("Play carts starting with"), fraUsageOrder);
    listFirstPlayerOrder = new QComboBox(fraUsageOrder);
    listFirstPlayerOrder->setObjectName(QStringLiteral("listFirstPlayerOrder"));
    lblLastPlayerOrder = NewLabel(QStringLiteral("and finishing with"), fraUsageOrder);
    listLastPlayerOrder = new QComboBox(fraUsageOrder);
    listLastPlayerOrder->setObjectName(QStringLiteral("listLastPlayerOrder"));
    // Both lists get five numbered players and a closing entry for the last one, six entries in
    // all. Index 0 to 4 stands for player 1 to 5; LoadValues picks the closing entry by count() -
    // 1, so it has to stay at the end.
    for (QComboBox* list : {listFirstPlayerOrder, listLastPlayerOrder}) {
        for (int n = 1; n <= 5; ++n)
            list->addItem(QStringLiteral("Cart Player ") + QString::number(n));
        list->addItem(QStringLiteral("the last Cart Player!"));
    }
    uo->addWidget(lblFirstPlayerOrder);
    uo->addWidget(listFirstPlayerOrder);
    uo->addWidget(lblLastPlayerOrder);
    uo->addWidget(listLastPlayerOrder);
    uo->addStretch(1);
    pb->addWidget(fraUsageOrder);
    chkOnlyAllowEjectStoppedCarts =
        new QCheckBox(QStringLiteral("Only allow carts to be Ejected from players when paused or cued."), playback);
    chkOnlyAllowEjectStoppedCarts->setObjectName(QStringLiteral("chkOnlyAllowEjectStoppedCarts"));
    pb->addWidget(chkOnlyAllowEjectStoppedCarts);
    pb->addStretch(1);
    tabPages->addTab(playback, QStringLiteral("Playback"));
}

void frmAudioSetup::BuildRecordingPage()
{
    auto* recording = new QWidget;
    auto* rl = new QVBoxLayout(recording);
    auto* edit = new QGroupBox(QStringLiteral("Edit Audio Settings:"), recording);
    auto* el = new QGridLayout(edit);
    el->addWidget(
        NewLabel(QStringLiteral("The Audio Editor used to edit existing audio, or to create new audio is:"), edit), 0,
        0, 1, 4);
    txtAudioEditor = new QLineEdit(edit);
    txtAudioEditor->setObjectName(QStringLiteral("txtAudioEditor"));
    cmdSelectAudioEditor = new QPushButton(QStringLiteral("Choose"), edit);
    cmdSelectAudioEditor->setObjectName(QStringLiteral("cmdSelectAudioEditor"));
    el->addWidget(txtAudioEditor, 1, 0, 1, 3);
    el->addWidget(cmdSelectAudioEditor, 1, 3);
    el->addWidget(NewLabel(QStringLiteral("Edit carts and audio using:"), edit), 2, 0);
    listEditPlayer = new QComboBox(edit);
    listEditPlayer->setObjectName(QStringLiteral("listEditPlayer"));
    el->addWidget(listEditPlayer, 2, 1);
    chkRunEditorIdleSpeed = new QCheckBox(QStringLiteral("Run Editor at \"Idle Speed\""), edit);
    chkRunEditorIdleSpeed->setObjectName(QStringLiteral("chkRunEditorIdleSpeed"));
    el->addWidget(chkRunEditorIdleSpeed, 2, 2, 1, 2);
    el->addWidget(NewLabel(QStringLiteral("Priority:"), edit), 3, 0);
    auto* priority = new QHBoxLayout;
    priority->addWidget(NewLabel(QStringLiteral("Veltrane products run faster"), edit));
    sldEditPriority = new QSlider(Qt::Horizontal, edit);
    sldEditPriority->setObjectName(QStringLiteral("sldEditPriority"));
    sldEditPriority->setRange(0, kPriorityMaximum);
    // A middle position that holds only until LoadValues puts in the stored priority.
    sldEditPriority->setValue(10);
    sldEditPriority->setToolTip(
        QStringLiteral("Adjusts how time is shared between this product and the Audio Editor during editing"));
    priority->addWidget(sldEditPriority, 1);
    priority->addWidget(NewLabel(QStringLiteral("Editor runs faster"), edit));
    el->addLayout(priority, 3, 1, 1, 3);
    el->setColumnStretch(2, 1);
    rl->addWidget(edit);
    auto* record = new QGroupBox(QStringLiteral("Record Audio Settings:"), recording);
    auto* rg = new QGridLayout(record);
    rg->addWidget(NewLabel(QStringLiteral("New Audio will be recorded using the audio format:"), record), 0, 0, 1, 2);
    // Left empty here; ShowFormatDescription fills it whenever the chosen format changes.
    lblAudioFormat = NewLabel(QString(), record, QStringLiteral("lblAudioFormat"));
    lblAudioFormat->setFrameShape(QFrame::Panel);
    lblAudioFormat->setFrameShadow(QFrame::Sunken);
    cmdSelectAudioFormat = new QPushButton(QStringLiteral("Choose"), record);
    cmdSelectAudioFormat->setObjectName(QStringLiteral("cmdSelectAudioFormat"));
    rg->addWidget(lblAudioFormat, 1, 0);
    rg->addWidget(cmdSelectAudioFormat, 1, 1);
    chkAllowDifferentFormat =
        new QCheckBox(QStringLiteral("Also allow users to choose a different format to record audio with"), record);
    chkAllowDifferentFormat->setObjectName(QStringLiteral("chkAllowDifferentFormat"));
    chkRecordLocal =
        new QCheckBox(QStringLiteral("Record files to the local disk, then transfer them to the network."), record);
    chkRecordLocal->setObjectName(QStringLiteral("chkRecordLocal"));
    rg->addWidget(chkAllowDifferentFormat, 2, 0, 1, 2);
    rg->addWidget(chkRecordLocal, 3, 0, 1, 2);
    rg->setColumnStretch(0, 1);
    rl->addWidget(record);
    rl->addStretch(1);
    tabPages->addTab(recording, QStringLiteral("Recording/Editing"));
}

void frmAudioSetup::BuildAdvancedPage()
{
    auto* advanced = new QWidget;
    auto* al = new QVBoxLayout(advanced);
    auto* caution = NewLabel(QStringLiteral("Changing the following settings could result in losing information from "
                                            "your Wendral, and you should consult Veltrane Ltd. before continuing."),
                             advanced);
    caution->setWordWrap(true);
    al->addWidget(caution);
    chkMaintainLegacy = new QCheckBox(QStringLiteral("Maintain the complete Cart list (recommended)"), advanced);
    chkMaintainLegacy->setObjectName(QStringLiteral("chkMaintainLegacy"));
    chkUseIndividualCartFiles = new QCheckBox(
        QStringLiteral("Store each Carts information in an individual file alongside the complete Cart lists."),
        advanced);
    chkUseIndividualCartFiles->setObjectName(QStringLiteral("chkUseIndividualCartFiles"));
    al->addWidget(chkMaintainLegacy);
    al->addWidget(chkUseIndividualCartFiles);
    auto* lock = new QHBoxLayout;
    const QString lockTip = QStringLiteral("This option should be set if your soundcards do not support Full Duplex.");
    chkLockPlayerWhenRecording = new QCheckBox(QStringLiteral("When recording, lock"), advanced);
    chkLockPlayerWhenRecording->setObjectName(QStringLiteral("chkLockPlayerWhenRecording"));
    comboRecordingLockPlayer = new QComboBox(advanced);
    comboRecordingLockPlayer->setObjectName(QStringLiteral("comboRecordingLockPlayer"));
    auto* lockEnd = NewLabel(QStringLiteral("so it cannot be used."), advanced);
    // The list type is spelled out because the three pointers have different types, from which a
    // plain braced list could not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{chkLockPlayerWhenRecording, comboRecordingLockPlayer, lockEnd})
        w->setToolTip(lockTip);
    lock->addWidget(chkLockPlayerWhenRecording);
    lock->addWidget(comboRecordingLockPlayer);
    lock->addWidget(lockEnd);
    lock->addStretch(1);
    al->addLayout(lock);
    chkUseLargeFSBuffers =
        new QCheckBox(QStringLiteral("Increase the size of the buffers that Fluxtide(TM) uses"), advanced);
    chkUseLargeFSBuffers->setObjectName(QStringLiteral("chkUseLargeFSBuffers"));
    al->addWidget(chkUseLargeFSBuffers);
    cmdCheckVCACHE =
        new QPushButton(QStringLiteral("Check that this computer is fully optimised for Audio playback."), advanced);
    cmdCheckVCACHE->setObjectName(QStringLiteral("cmdCheckVCACHE"));
    al->addWidget(cmdCheckVCACHE, 0, Qt::AlignLeft);
    auto* debug = new QHBoxLayout;
    debug->addWidget(NewLabel(QStringLiteral("Audio Debugging Mode:"), advanced));
    comboDebug = new QComboBox(advanced);
    comboDebug->setObjectName(QStringLiteral("comboDebug"));
    // The index of the entry is the stored debug mode, 0 to 3, so changing the order of these
    // texts would change the meaning of saved settings.
    comboDebug->addItems({QStringLiteral("Play Normally"), QStringLiteral("Use Basic Debugging"),
                          QStringLiteral("Use Medium Debugging"), QStringLiteral("Use Full Debugging!")});
    debug->addWidget(comboDebug);
    debug->addStretch(1);
    al->addLayout(debug);
    cmdGlissTweak = new QPushButton(
        QStringLiteral("Advanced Fluxtide(TM) settings. Only change if directed to by Veltrane."), advanced);
    cmdGlissTweak->setObjectName(QStringLiteral("cmdGlissTweak"));
    al->addWidget(cmdGlissTweak, 0, Qt::AlignLeft);
    chkUseLegacyCopyMode = new QCheckBox(QStringLiteral("Use \"Legacy\" mode to copy/move carts."), advanced);
    chkUseLegacyCopyMode->setObjectName(QStringLiteral("chkUseLegacyCopyMode"));
    al->addWidget(chkUseLegacyCopyMode);
    chkUseCopyrightInCartChunk = new QCheckBox(QStringLiteral("Use/store copyright details in CartChunk"), advanced);
    chkUseCopyrightInCartChunk->setObjectName(QStringLiteral("chkUseCopyrightInCartChunk"));
    chkUseCopyrightInCartChunk->setToolTip(
        QStringLiteral("This overwrites the Cart Descriptions in the Cart Chunk with any Copyright Information"));
    al->addWidget(chkUseCopyrightInCartChunk);
    al->addStretch(1);
    tabPages->addTab(advanced, QStringLiteral("Advanced"));
}

void frmAudioSetup::BuildButtons(QVBoxLayout* outer)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button it is pressed by Enter, but only where eventFilter lets that key
    // through: the whole-number volume boxes pass it on, the decimal boxes drop it.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);
}

// What the controls do.
void frmAudioSetup::ConnectRules()
{
    // textChanged also fires when the program sets the text, so LoadValues and the correction made
    // inside NumberOfPlayersChanged run this rule too.
    connect(txtNumberCartPlayers, &QLineEdit::textChanged, this, [this] { NumberOfPlayersChanged(); });
    // Switching between the two choices toggles both buttons, so the handler can run twice for one
    // click. That does no harm because it works out the whole state afresh from the buttons; the
    // ducking pair below relies on the same thing.
    connect(optCartPlayerAutoMode, &QRadioButton::toggled, this, [this] { UpdateCartPlayersLists(); });
    connect(optCartPlayerManualMode, &QRadioButton::toggled, this, [this] { UpdateCartPlayersLists(); });
    connect(optDucking, &QRadioButton::toggled, this, [this] { DuckingChosen(); });
    connect(optSweeper, &QRadioButton::toggled, this, [this] { DuckingChosen(); });
    connect(chkLockPlayerWhenRecording, &QCheckBox::toggled, this, [this] { LockChanged(); });
    connect(cmdSelectAudioEditor, &QPushButton::clicked, this, [this] { ChooseEditor(); });
    connect(cmdSelectAudioFormat, &QPushButton::clicked, this, [this] { ChooseFormat(); });
    // The path is worked out at the moment of the click, and the folder that holds the program is
    // what gets passed on.
    connect(cmdGlissTweak, &QPushButton::clicked, this,
            [this] { GeneralFunctions::StartGlissTweak(QFileInfo(EngineSettingsProgram()).absolutePath()); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { Accept(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelDialog(); });
    // The filter applies the typing rules to the volume and fade boxes. The player count and the
    // editor path are here for the selecting of their text on entry; their keys are not
    // restricted.
    for (QLineEdit* box : {txtCartVolume, txtCartGroupVolume, txtAdvertVolume, txtGeneralVolume, txtSweeperVol,
                           txtFadePercent, txtNumberCartPlayers, txtAudioEditor})
        box->installEventFilter(this);
}

// Fills the controls from the settings in memory, after the lists have been given their entries.
// Some stored player and device numbers that are too high are also corrected in the record itself,
// not just on screen, so loading can change the settings before OK is pressed.
void frmAudioSetup::LoadValues()
{
    WendralSettingsRecord& s = WendralSettings();
    auto& table = CartPlayerTable();
    tabPages->setCurrentIndex(0);

    // The output devices: the mapper first, so list index k stands for device k - 1.
    audio::DeviceCaps caps;
    QStringList outputs;
    audio::waveOutGetDevCaps(-1, caps);
    outputs.append(caps.Name());
    const int32_t outputCount = audio::waveOutGetNumDevs();
    for (int32_t k = 0; k < outputCount; ++k) {
        audio::DeviceCaps device;
        audio::waveOutGetDevCaps(k, device);
        outputs.append(device.Name());
    }
    // All six lists get the same entries in the same order, which lets the stored card number be
    // used directly as the list index.
    for (int n = 1; n <= kMaxPlayers; ++n)
        listCartPlayer[n]->addItems(outputs);

    if (s.AutomaticPlayerAssignment != 0)
        optCartPlayerAutoMode->setChecked(true);
    else
        optCartPlayerManualMode->setChecked(true);
    // A stored count outside 0 to 6 is not shown; the number of cart players in the program's
    // table is used in its place.
    const int32_t players = s.TotalNumberCartPlayers >= 0 && s.TotalNumberCartPlayers <= kMaxPlayers
                                ? s.TotalNumberCartPlayers
                                : PlayerCount();
    // This sets off NumberOfPlayersChanged while some lists are still empty. That works because
    // the rule only enables and colours controls and does not touch the entries.
    txtNumberCartPlayers->setText(QString::number(players));
    for (int n = 1; n <= kMaxPlayers; ++n) {
        const int16_t card = table[n].SoundCardNumber;
        // The stored card may no longer be there, for instance when it is 3 and the list now has
        // only indexes 0 to 2. Such a card, like that of a player beyond the count, falls back to
        // index 0, the mapper.
        const bool fits = n <= players && card >= 0 && card < listCartPlayer[n]->count();
        listCartPlayer[n]->setCurrentIndex(fits ? card : 0);
        comboRecordingLockPlayer->addItem(QStringLiteral("Cart Player ") + QString::number(n));
    }
    comboRecordingLockPlayer->setCurrentIndex(0);

    // Unlike the outputs, the inputs have no mapper entry in front: list index k is device k, and
    // the setting stores k + 1.
    const int32_t inputCount = audio::waveInGetNumDevs();
    for (int32_t k = 0; k < inputCount; ++k) {
        audio::DeviceCaps device;
        audio::waveInGetDevCaps(k, device);
        // The name is a fixed array of characters that ends at its first NUL. The length is
        // measured inside the array, so a name with no terminator shows the fallback text instead
        // of being read past its end.
        const auto nul = std::find(device.ProductName.begin(), device.ProductName.end(), '\0');
        listRecordPlayer->addItem(
            nul == device.ProductName.end()
                ? QStringLiteral("Unknown recording device!")
                : QString::fromLatin1(device.ProductName.data(), nul - device.ProductName.begin()));
    }

    // This extra first entry makes the index equal to the player number, with 0 for the last
    // player. The instant cart list has no such entry, so there the index is the player number
    // less one.
    listEditPlayer->addItem(QStringLiteral("the last player"));
    for (int n = 1; n <= kMaxPlayers; ++n) {
        listEditPlayer->addItem(PlayerItem(n));
        listICPlayer->addItem(PlayerItem(n));
    }

    txtAudioEditor->setText(s.AudioEditor.trimmed());
    sldEditPriority->setValue(std::clamp<int32_t>(s.AudioEditorPriority, 0, kPriorityMaximum));
    chkRunEditorIdleSpeed->setChecked(s.AudioEditorRunAtIdleSpeed != 0);

    // Only the tag, the channels and the sample rate are kept in the settings, so the format is
    // put together from these three and its other fields keep their defaults.
    audio::WaveFormat format;
    format.FormatTag = static_cast<uint16_t>(s.Format);
    format.Channels = static_cast<uint16_t>(s.Channels);
    format.SamplesPerSec = static_cast<uint32_t>(s.KHz);
    m_format = format;
    chkAllowDifferentFormat->setChecked(s.AllowDifferentFormat != 0);
    chkRecordLocal->setChecked(s.RecordLocal != 0);
    ShowFormatDescription();

    // These limits cap the upper end only. A stored instant player of 0 stays 0 and gives index
    // -1, which leaves the list with nothing selected; an edit player of 0 selects the entry for
    // the last player.
    s.InstantPlayer = std::min<int16_t>(s.InstantPlayer, kMaxPlayers);
    s.EditPlayer = std::min<int32_t>(s.EditPlayer, kMaxPlayers);
    listICPlayer->setCurrentIndex(s.InstantPlayer - 1);
    listEditPlayer->setCurrentIndex(s.EditPlayer);
    // The pairs hold pointers into the settings record, so the cap below changes the setting
    // itself and not a copy.
    for (auto [value, list] : {std::pair{&s.FirstPlayerInOrder, listFirstPlayerOrder},
                               std::pair{&s.LastPlayerInOrder, listLastPlayerOrder}}) {
        // 255 is the stored mark for the last cart player, whatever the count is, and maps to the
        // closing entry. Other values are player numbers: 2 selects index 1, while 6 selects index
        // 5, which is that closing entry too.
        if (*value == 255) {
            list->setCurrentIndex(list->count() - 1);
        } else {
            *value = std::min<int16_t>(*value, kMaxPlayers);
            list->setCurrentIndex(*value - 1);
        }
    }
    // A recording card that is no longer present becomes the highest one there is. With no inputs
    // at all the setting becomes 0 and the list has no selection.
    if (s.RecordingSoundCard > inputCount)
        s.RecordingSoundCard = inputCount;
    listRecordPlayer->setCurrentIndex(s.RecordingSoundCard - 1);

    chkPlayInstant->setChecked(s.PlayCartsInstantly != 0);
    chkOnlyAllowEjectStoppedCarts->setChecked(s.OnlyAllowEjectStoppedCarts != 0);
    chkPlayersAsToolbars->setChecked(s.RegisterAsToolbars != 0);
    chkUseIndividualCartFiles->setChecked(s.UseIndividualCartListFiles != 0);
    chkMaintainLegacy->setChecked(s.MaintainLegacyCartList != 0);
    chkUseLargeFSBuffers->setChecked(s.UseLargeFSBuffers != 0);
    chkUseLegacyCopyMode->setChecked(s.UseLegacyFileCopyMode != 0);
    chkUseCopyrightInCartChunk->setChecked(s.UseCopyrightInCartChunk != 0);
    txtFadePercent->setText(QString::number(s.PlayerFadeFirePercent));
    // The clamp keeps an out-of-range stored mode from leaving the list without a selection.
    comboDebug->setCurrentIndex(std::clamp<int>(s.FSDebugMode, 0, comboDebug->count() - 1));

    // 0 means that no player is locked during recording; any other value is the 1-based number of
    // the player to lock.
    if (s.LockPlayerWhenRecording != 0) {
        chkLockPlayerWhenRecording->setChecked(true);
        comboRecordingLockPlayer->setCurrentIndex(s.LockPlayerWhenRecording - 1);
    } else {
        chkLockPlayerWhenRecording->setChecked(false);
    }
    // Called directly because a check box sends toggled only on a change. It starts unchecked, so
    // when no lock is stored nothing else would grey the player list.
    LockChanged();

    txtSweeperVol->setText(QString::number(s.SweptVolume));
    txtGeneralVolume->setText(QString::number(s.GeneralVolume));
    // The general volume goes into two boxes, one in each volume group. Accept reads back the one
    // that belongs to the current mode.
    txtCartVolume->setText(QString::number(s.GeneralVolume));
    txtDuckVolume->setText(QString::number(s.DuckAudioVolume));
    txtCartGroupVolume->setText(QString::number(s.CartGroupVolume));
    txtAdvertVolume->setText(QString::number(s.AdvertVolume));
    if (s.UsePlayerDucking != 0)
        optDucking->setChecked(true);
    else
        optSweeper->setChecked(true);
    DuckingChosen();

    const QFileInfo engineSettings(EngineSettingsProgram());
    // The button can be used only when the engine settings program is there as a file with
    // something in it; a missing or zero-length file leaves it greyed.
    cmdGlissTweak->setEnabled(engineSettings.isFile() && engineSettings.size() > 0);
    UpdateCartPlayersLists();
    ui::SetMousePointer(ui::vbDefault);
}

// Returns the full path without checking that the file exists. A folder given to the constructor
// takes precedence over the program's library folder.
QString frmAudioSetup::EngineSettingsProgram() const
{
    const QString folder = m_engineSettingsFolder.isEmpty() ? paths::ProgramLibraryFolder() : m_engineSettingsFolder;
    return QDir(folder).filePath(QString::fromLatin1(GeneralFunctions::kEngineSettingsProgram));
}

int32_t frmAudioSetup::NumberOfPlayers() const
{
    // Halves round to the even neighbour, so 2.5 counts as 2 players, and a negative entry counts
    // as 0. The upper bound only keeps the cast within range; the limit of six is enforced by
    // NumberOfPlayersChanged and Accept.
    return static_cast<int32_t>(std::clamp(vbrt::RoundHalfEven(NumberIn(txtNumberCartPlayers)), 0.0, 1000.0));
}

// Runs on every change of the count, including each key typed. It caps the number and then enables
// whatever makes sense only when there is at least one player.
void frmAudioSetup::NumberOfPlayersChanged()
{
    if (NumberIn(txtNumberCartPlayers) > kMaxPlayers) {
        // Setting the text calls this method again through textChanged, and that inner call does
        // the enabling with the corrected number. Typing 12, for example, turns into 6, and this
        // outer call has nothing left to do.
        txtNumberCartPlayers->setText(QString::number(kMaxPlayers));
        return;
    }
    UpdateCartPlayersLists();
    const bool some = NumberIn(txtNumberCartPlayers) != 0;
    if (some) {
        // SetLimitedMode has greyed the instant cart list; without this test a change of the count
        // would enable it again.
        if (!m_limitedMode) {
            SetEnabledColour(listICPlayer, true, 0xFF0000);
            lblICPlayer->setEnabled(true);
        }
    } else {
        SetEnabledColour(listICPlayer, false);
        lblICPlayer->setEnabled(false);
    }
    fraUsageOrder->setEnabled(some);
    lblFirstPlayerOrder->setEnabled(some);
    lblLastPlayerOrder->setEnabled(some);
    SetEnabledColour(listFirstPlayerOrder, some);
    SetEnabledColour(listLastPlayerOrder, some);
}

// Card lists are open only under manual assignment and only for players within the count: with 3
// players, lists 1 to 3 are enabled and 4 to 6 greyed. Selections in greyed lists are kept, so
// switching modes back and forth loses nothing.
void frmAudioSetup::UpdateCartPlayersLists()
{
    const double players = NumberIn(txtNumberCartPlayers);
    const bool manual = optCartPlayerManualMode->isChecked();
    for (int n = 1; n <= kMaxPlayers; ++n) {
        const bool enabled = players >= n && manual;
        SetEnabledColour(listCartPlayer[n], enabled);
        lblCartPlayer[n]->setEnabled(enabled);
    }
}

// Exactly one of the two percentages can be edited, the one that belongs to the chosen way of
// playing sweepers. Accept stores both, whichever is greyed.
void frmAudioSetup::DuckingChosen()
{
    const bool ducking = optDucking->isChecked();
    SetEnabledColour(txtDuckVolume, ducking);
    lblDuckPercent->setEnabled(ducking);
    SetEnabledColour(txtSweeperVol, !ducking);
    lblSweeperPercent->setEnabled(!ducking);
}

void frmAudioSetup::LockChanged()
{
    SetEnabledColour(comboRecordingLockPlayer, chkLockPlayerWhenRecording->isChecked());
}

// Switching the mode on greys the controls that do not apply and swaps the volume groups.
// Switching it off changes the flag alone and leaves the controls as they are.
void frmAudioSetup::SetLimitedMode(bool value)
{
    // The flag is stored before anything else because NumberOfPlayersChanged and Accept both go by
    // it.
    m_limitedMode = value;
    if (!value)
        return;
    SetEnabledColour(listICPlayer, false);
    lblICPlayer->setEnabled(false);
    chkPlayersAsToolbars->setEnabled(false);
    lblFade1->setEnabled(false);
    lblFade2->setEnabled(false);
    // The greyed fade box still counts: Accept compares its number with the cart volume and saves
    // it in this mode as well.
    SetEnabledColour(txtFadePercent, false);
    chkPlayInstant->setEnabled(false);
    fraPlaybackVolumes->hide();
    fraCartVolumes->show();
}

// Keeps the format and its description in step, so a new format should come in through here. It
// reaches the settings only in Accept.
void frmAudioSetup::SetRecordingFormat(const audio::WaveFormat& format)
{
    m_format = format;
    ShowFormatDescription();
}

void frmAudioSetup::ShowFormatDescription()
{
    // A copy is handed over, so m_format keeps its value whatever the call does with its argument.
    audio::WaveFormat shown = m_format;
    lblAudioFormat->setText(MultimediaAPI::GetAudioFormatDescription(shown, false) + QLatin1Char(' '));
}

// Only changes the text of the path box; the setting follows when OK is pressed. The path can also
// be typed by hand, and it is not checked for existence here or in Accept.
void frmAudioSetup::ChooseEditor()
{
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Select Sample Editor Program");
    request.filter = QStringLiteral("Programs|*.EXE;*.COM;*.BAT;*.PIF");
    request.defaultExtension = QStringLiteral("EXE");
    request.flags = ui::cdlOFNFileMustExist;
    const QString current = txtAudioEditor->text().trimmed();
    request.fileName = current;
    // Starts the chooser in the folder of the present editor. With an empty box no folder is set.
    if (!current.isEmpty())
        request.initialFolder = GeneralFunctions::GetParentFolder(current, false);
    try {
        // Cancelling, or coming back with a blank name, leaves the box alone, since the request is
        // a local object.
        if (ui::ShowOpen(request, this) && !request.fileName.trimmed().isEmpty())
            txtAudioEditor->setText(request.fileName.trimmed());
    } catch (...) {
        // A failed chooser leaves the path as it was.
    }
}

void frmAudioSetup::ChooseFormat()
{
    // The chooser works on a copy, so a cancelled choice leaves both m_format and its description
    // unchanged.
    audio::WaveFormat format = m_format;
    int32_t formatSize = 18;
    if (MultimediaAPI::ChooseAudioFormat(format, this, nullptr, 0, formatSize))
        SetRecordingFormat(format);
}

// All checks that can refuse come before the first write, so a refused entry leaves the settings
// as they were and the dialog open. After that come the record in memory, the player table and the
// saving. A failed save also returns false and keeps the dialog open, but by then the record in
// memory holds the new values.
bool frmAudioSetup::Accept()
{
    // With neither form chosen the cart information would have nowhere to be stored, so at least
    // one of the two boxes must be ticked.
    if (!chkMaintainLegacy->isChecked() && !chkUseIndividualCartFiles->isChecked()) {
        ui::MsgBox(QStringLiteral("You must specify either to 'Store each carts information individually' or "
                                  "'Maintain the complete list' or both."),
                   ui::vbInformation);
        return false;
    }
    if (NumberIn(txtNumberCartPlayers) > kMaxPlayers) {
        ui::MsgBox(QStringLiteral("You cannot have more than ") + QString::number(kMaxPlayers) +
                       QStringLiteral(" in Belvora"),
                   ui::vbExclamation);
        return false;
    }
    // The box compared here must be the one whose number is saved as the general volume further
    // down, which depends on the mode.
    const QLineEdit* normal = m_limitedMode ? txtCartVolume : txtGeneralVolume;
    // The comparison is strict: a fade level of 50 is refused against a volume of 50 and accepted
    // against 51. Both numbers are taken as typed, before rounding. A volume of 0 is always
    // refused, because an empty or zero fade level is not below it.
    if (!(NumberIn(txtFadePercent) < NumberIn(normal))) {
        ui::MsgBox(QStringLiteral("The level at which the next cart is fired must be below the volume of normal "
                                  "carts."),
                   ui::vbExclamation);
        return false;
    }
    ui::SetMousePointer(ui::vbHourglass);
    WendralSettingsRecord& s = WendralSettings();
    auto& table = CartPlayerTable();
    // Only the volumes of the visible group are written; the settings that belong to the other
    // group keep their former values.
    if (m_limitedMode) {
        s.CartGroupVolume = PercentIn(txtCartGroupVolume);
        s.GeneralVolume = PercentIn(txtCartVolume);
        s.AdvertVolume = PercentIn(txtAdvertVolume);
    } else {
        s.DuckAudioVolume = PercentIn(txtDuckVolume);
        s.SweptVolume = PercentIn(txtSweeperVol);
        s.GeneralVolume = PercentIn(txtGeneralVolume);
    }
    // Stored as -1 for yes, where the other switches use 1. LoadValues tests for non-zero, so it
    // reads either.
    s.UsePlayerDucking = optDucking->isChecked() ? -1 : 0;
    s.AudioEditor = txtAudioEditor->text().trimmed();
    s.AudioEditorPriority = sldEditPriority->value();
    s.AudioEditorRunAtIdleSpeed = chkRunEditorIdleSpeed->isChecked() ? 1 : 0;
    const int32_t players = NumberOfPlayers();
    s.TotalNumberCartPlayers = players;

    // Having fewer suitable devices than players only brings up a warning; the chosen count is
    // kept and saving goes on.
    const int16_t suitable = MultimediaAPI::CountSuitableWaveOutDevices(44100, 1);
    if (suitable < players) {
        // The hourglass is taken off while the message waits for an answer and put back for the
        // rest of the work.
        ui::SetMousePointer(ui::vbDefault);
        if (suitable <= 0)
            ui::MsgBox(QStringLiteral("Warning : There are no suitable sound devices installed!"), ui::vbExclamation);
        else if (suitable == 1)
            ui::MsgBox(QStringLiteral("Warning : There is only 1 suitable sound device installed!"), ui::vbExclamation);
        else
            ui::MsgBox(QStringLiteral("Warning : There are only ") + QString::number(suitable) +
                           QStringLiteral(" suitable sound devices installed"),
                       ui::vbExclamation);
        ui::SetMousePointer(ui::vbHourglass);
    }

    const bool automatic = optCartPlayerAutoMode->isChecked();
    s.AutomaticPlayerAssignment = automatic ? 1 : 0;
    // Automatic assignment writes 0, the mapper's index, for each player in use. Manual assignment
    // stores the list index as it is, with an empty selection counting as 0. Players beyond the
    // count keep the card they had.
    for (int n = 1; n <= players && n <= kMaxPlayers; ++n)
        table[n].SoundCardNumber = static_cast<int16_t>(automatic ? 0 : std::max(0, listCartPlayer[n]->currentIndex()));

    // With no players the lists have nothing valid to offer, so fixed values are stored: 0 for the
    // player and card numbers and 255 for the end of the usage order.
    if (players < 1) {
        s.FirstPlayerInOrder = 0;
        s.LastPlayerInOrder = 255;
        s.InstantPlayer = 0;
        s.EditPlayer = 0;
        s.RecordingSoundCard = 0;
        s.LockPlayerWhenRecording = 0;
    } else {
        // A player above the count is brought down to the last one: choosing player 5 with 3
        // players stores 3. Without a selection the index is -1, which gives 0 and is raised to 1.
        int32_t instant = std::min(listICPlayer->currentIndex() + 1, players);
        s.InstantPlayer = static_cast<int16_t>(instant <= 0 ? 1 : instant);
        // No + 1 here, since the index of this list already is the player number. 0 stays 0 and
        // goes on meaning the last player.
        s.EditPlayer = std::min(std::max(0, listEditPlayer->currentIndex()), players);
        int32_t first = listFirstPlayerOrder->currentIndex() + 1;
        // A choice at or beyond the count is stored as 255, so it still means the last player if
        // the count is changed later. With 3 players, player 2 is stored as 2 and player 3 as 255.
        if (first >= players && players > 1)
            first = 255;
        s.FirstPlayerInOrder = static_cast<int16_t>(std::max(first, 0));
        int32_t last = listLastPlayerOrder->currentIndex() + 1;
        // Unlike the first player, this applies to a single player too: with a count of 1 the
        // order always ends at 255 once an entry is selected.
        if (last >= players)
            last = 255;
        s.LastPlayerInOrder = static_cast<int16_t>(std::max(last, 0));
        s.RecordingSoundCard = listRecordPlayer->currentIndex() < 0 ? players : listRecordPlayer->currentIndex() + 1;
        // 0 stands for no lock, so the player number is kept at 1 or above when the box is ticked,
        // and at or below the count. Player 5 chosen with 3 players locks player 3.
        s.LockPlayerWhenRecording =
            static_cast<int16_t>(chkLockPlayerWhenRecording->isChecked()
                                     ? std::min(std::max(1, comboRecordingLockPlayer->currentIndex() + 1), players)
                                     : 0);
    }

    s.RegisterAsToolbars = chkPlayersAsToolbars->isChecked() ? 1 : 0;
    s.MaintainLegacyCartList = chkMaintainLegacy->isChecked() ? 1 : 0;
    s.UseIndividualCartListFiles = chkUseIndividualCartFiles->isChecked() ? 1 : 0;
    s.UseCopyrightInCartChunk = chkUseCopyrightInCartChunk->isChecked() ? 1 : 0;
    s.UseLargeFSBuffers = chkUseLargeFSBuffers->isChecked() ? 1 : 0;
    s.UseLegacyFileCopyMode = chkUseLegacyCopyMode->isChecked() ? 1 : 0;
    s.AllowDifferentFormat = chkAllowDifferentFormat->isChecked() ? 1 : 0;
    s.RecordLocal = chkRecordLocal->isChecked() ? 1 : 0;
    s.PlayCartsInstantly = chkPlayInstant->isChecked() ? 1 : 0;
    s.OnlyAllowEjectStoppedCarts = chkOnlyAllowEjectStoppedCarts->isChecked() ? 1 : 0;
    s.FSDebugMode = static_cast<int16_t>(std::max(0, comboDebug->currentIndex()));
    // A tag above 32767 turns negative in this 16-bit setting: 65534 is stored as -2. The cast to
    // uint16_t in LoadValues brings back 65534.
    s.Format = static_cast<int16_t>(m_format.FormatTag);
    s.Channels = static_cast<int16_t>(m_format.Channels);
    s.KHz = static_cast<int32_t>(m_format.SamplesPerSec);
    s.PlayerFadeFirePercent = PercentIn(txtFadePercent);

    // Both writers run whatever the first one reports, and their lists are joined, so a single
    // message can name everything that was not written.
    QStringList failed = WriteLocalInformation(State().ProfileIniFile);
    failed += AudioSettings::WriteCopyrightSetting();
    ui::SetMousePointer(ui::vbDefault);
    if (!failed.isEmpty()) {
        ui::MsgBox(QStringLiteral("The audio settings could not all be saved. These settings were not written:\n") +
                       failed.join(QLatin1Char('\n')),
                   ui::vbExclamation);
        return false;
    }
    // Shown only after a successful save, and before the dialog is hidden.
    if (m_limitedMode)
        ui::MsgBox(QStringLiteral("You will have to restart ") + ui::AppTitle() +
                       QStringLiteral(" for these changes to take effect"),
                   ui::vbInformation);
    HideDialog();
    return true;
}

// Hands the work to AudioSettings and returns its list of the settings that could not be written.
// Accept takes an empty list as success.
QStringList frmAudioSetup::WriteLocalInformation(const QString& iniFile)
{
    return AudioSettings::WriteLocalInformation(iniFile);
}

void frmAudioSetup::CancelDialog()
{
    HideDialog();
}

// The common way out for OK, Cancel, Escape and the close box. Clearing the marker makes the next
// showEvent treat the dialog as newly opened.
void frmAudioSetup::HideDialog()
{
    m_marker.clear();
    hide();
}

// QDialog calls this for Escape. The base version is not called, so no result is set and no
// rejected signal is sent.
void frmAudioSetup::reject()
{
    HideDialog();
}

void frmAudioSetup::closeEvent(QCloseEvent* event)
{
    // Refusing the event keeps Qt from closing the window itself; the dialog is then hidden in the
    // same way as by Cancel.
    event->ignore();
    HideDialog();
}

void frmAudioSetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event can also come when a minimised window is restored. The marker limits the focus
    // change to the first show after HideDialog, so the user's place is not lost in between.
    if (m_marker != QLatin1String("LOADED")) {
        if (txtNumberCartPlayers->isEnabled())
            txtNumberCartPlayers->setFocus();
        m_marker = QStringLiteral("LOADED");
    }
}

// Returning true swallows an event and returning false lets the box have it. Three things are
// handled: which keys a volume or fade box accepts, the selecting of text on entry and the
// correcting of a decimal box on leaving.
bool frmAudioSetup::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    // Whole-number boxes take digits only; decimal boxes take a point as well. A box in neither
    // group, such as the player count, passes all its keys.
    const bool whole = box == txtCartVolume || box == txtCartGroupVolume || box == txtAdvertVolume;
    const bool decimal = box == txtGeneralVolume || box == txtSweeperVol || box == txtFadePercent;
    if (event->type() == QEvent::KeyPress && (whole || decimal)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        const bool editing = code == Qt::Key_Backspace || code == Qt::Key_Tab || code == Qt::Key_Backtab ||
                             code == Qt::Key_Left || code == Qt::Key_Right || code == Qt::Key_Home ||
                             code == Qt::Key_End || code == Qt::Key_Delete;
        const bool enterOrEscape = code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Escape;
        const QString text = key->text();
        // isDigit also accepts digits of other scripts, so the code is limited to ASCII as well. A
        // key with Ctrl held, such as Ctrl+V, gives a control character as its text and is
        // dropped.
        const bool digit = text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128;
        const bool point = decimal && text == QLatin1String(".");
        // Enter and Escape pass only from whole-number boxes, where they can go on to the dialog's
        // OK and Cancel handling. In a decimal box they are dropped like letters.
        if (editing || digit || point || (whole && enterOrEscape))
            return false;
        return true; // every other key is dropped
    }
    if (event->type() == QEvent::FocusIn) {
        // Decimal boxes select their first four characters, so 33.3 is covered completely; the
        // other boxes select everything. Typing then replaces the old number.
        if (decimal)
            box->setSelection(0, 4);
        else
            GeneralFunctions::SelectAllText(box);
    }
    // The number is put right when the user leaves the box, not during typing. 150 becomes 100,
    // while an empty, unreadable or negative entry becomes 0. 33.3 stays as typed and is rounded
    // to 33 by PercentIn on OK. Whole-number boxes are not corrected here; PercentIn limits them
    // when they are saved.
    if (event->type() == QEvent::FocusOut && decimal) {
        const double value = NumberIn(box);
        if (value > 100)
            box->setText(QStringLiteral("100"));
        else if (value <= 0)
            box->setText(QStringLiteral("0"));
    }
    // Focus events are passed on after the work above, because the box needs them itself to show
    // and hide its cursor.
    return QDialog::eventFilter(watched, event);
}
