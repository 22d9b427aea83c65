// The engine settings program's window.

#include "tools/enginesettings/frmGlissTweak.h"

#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "tools/enginesettings/EngineSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shows the installed versions and the three engine settings in one window and lets them be edited
// when the versions allow it. The constructor builds the widgets, connects them, shows the
// warning, checks the installed files and only then loads the stored values. The outcome of the
// file check stays in m_flag, which decides whether an edit may enable the Save button. Edits by
// mouse or keyboard lead to changed(), and saving hands the widgets' state to SaveSettings, which
// does the checking.
const QString kTitle = QStringLiteral("GlissTweak");
constexpr uint32_t kWindowBackground = 0x80000005u;
constexpr uint32_t kButtonFace = 0x8000000Fu;

int twipsX(int twips)
{
    return ui::TwipsToPixelsX(twips);
}

// Sets both roles because a line edit paints its field with Base, while plain widgets use Window.
void setBackground(QWidget* widget, uint32_t colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, ui::ColourFromNumber(colour));
    palette.setColor(QPalette::Window, ui::ColourFromNumber(colour));
    widget->setPalette(palette);
}

void showProblem(QLabel* label)
{
    // A label does not fill its own background by default, so the Window colour set below would
    // not show without this.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    // Red sits in the lowest byte of these colour numbers, so 0xFF is red and not blue.
    palette.setColor(QPalette::Window, ui::ColourFromNumber(0xFF));
    palette.setColor(QPalette::WindowText, ui::ColourFromNumber(0xFFFFFF));
    label->setPalette(palette);
}

} // namespace

// The order of the later steps matters: the signals are connected before the values are loaded,
// m_flag is set before anything calls changed(), and the lock comes after loading. The message
// boxes come up from in here, before the caller can show the window.
frmGlissTweak::frmGlissTweak(const QString& programFolder, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Veltrane GlissTweak"));
    // The designed places as layouts: every caption whole in the system's font, the window no
    // smaller than designed.
    fraFluxtideInfo = new QGroupBox(QStringLiteral("Fluxtide(TM) Information:"), this);
    lblGlissVersionDesc = new QLabel(QStringLiteral("Fluxtide Version:"), fraFluxtideInfo);
    lblFluxtideVersion = new QLabel(fraFluxtideInfo);
    lblGlisseyVersionDesc = new QLabel(QStringLiteral("Glissey Version:"), fraFluxtideInfo);
    lblGlisseyVersion = new QLabel(fraFluxtideInfo);
    for (QLabel* label : {lblFluxtideVersion, lblGlisseyVersion}) {
        label->setFrameShape(QFrame::Box);
        label->setMinimumWidth(twipsX(3015));
    }
    auto* info = new QGridLayout(fraFluxtideInfo);
    info->addWidget(lblGlissVersionDesc, 0, 0);
    info->addWidget(lblFluxtideVersion, 0, 1);
    info->addWidget(lblGlisseyVersionDesc, 1, 0);
    info->addWidget(lblGlisseyVersion, 1, 1);
    info->setColumnStretch(1, 1);

    fraSettings = new QGroupBox(QStringLiteral("Fluxtide(TM) Advanced Settings:"), this);
    lblFadeMode = new QLabel(QStringLiteral("Fade Mode:"), fraSettings);
    comboFadeMode = new QComboBox(fraSettings);
    comboFadeMode->addItems({QStringLiteral("Normal Fading"), QStringLiteral("Start Fading slowly, then speed up"),
                             QStringLiteral("Start Fading quickly, then slow down")});
    chkFlushBuffers =
        new QCheckBox(QStringLiteral("Flush the Audio Engine with silence prior to each \"Cue\""), fraSettings);
    lblFlushMSDesc = new QLabel(QStringLiteral("Flush Duration (milliseconds):"), fraSettings);
    // The label and the length box start disabled to match the check box, which starts unchecked;
    // chkFlushBuffers_Click keeps the three in step from then on.
    lblFlushMSDesc->setEnabled(false);
    txtFlushMS = new QLineEdit(QStringLiteral("1"), fraSettings);
    txtFlushMS->setFixedWidth(twipsX(555));
    txtFlushMS->setEnabled(false);
    setBackground(txtFlushMS, kButtonFace);
    cmdSave = new QPushButton(QStringLiteral("Save Settings"), fraSettings);
    cmdSave->setEnabled(false);
    auto* fade = new QHBoxLayout;
    fade->addWidget(lblFadeMode);
    fade->addWidget(comboFadeMode, 1);
    auto* flush = new QHBoxLayout;
    flush->addSpacing(twipsX(270));
    flush->addWidget(lblFlushMSDesc);
    flush->addWidget(txtFlushMS);
    flush->addStretch(1);
    auto* settings = new QVBoxLayout(fraSettings);
    settings->addLayout(fade);
    settings->addWidget(chkFlushBuffers);
    settings->addLayout(flush);
    settings->addWidget(cmdSave);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsX(60), 0, twipsX(60), twipsX(60));
    layout->addWidget(fraFluxtideInfo);
    layout->addWidget(fraSettings);
    resize(sizeHint().expandedTo(QSize(ui::TwipsToPixelsX(5175), ui::TwipsToPixelsY(2850))));

    // clicked and activated fire for the user's actions only, not for setChecked or
    // setCurrentIndex, so the loading code below calls the handlers itself. textChanged fires for
    // setText too, whenever the text differs.
    connect(chkFlushBuffers, &QCheckBox::clicked, this, [this] { chkFlushBuffers_Click(); });
    connect(comboFadeMode, &QComboBox::activated, this, [this] { changed(); });
    connect(txtFlushMS, &QLineEdit::textChanged, this, [this] { changed(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    chkFlushBuffers->installEventFilter(this);
    comboFadeMode->installEventFilter(this);
    txtFlushMS->installEventFilter(this);

    ui::MsgBox(QStringLiteral("This utility is used to adjust extremely sensitive settings in the Fluxtide(TM) Audio "
                              "Engine\n\nYou should not alter these settings without consulting with Veltrane directly "
                              "first.\n\nImproper use of this utility will cause your system severe problems.\n\n"
                              "Veltrane Ltd. accepts no responsiblity for the incorrect use of the this utility,\nand "
                              "no warranty is provided, either express or implied for any damage caused by changing "
                              "these settings.\n\nALWAYS MAKE A BACKUP OF YOUR SYSTEM BEFORE USING THIS UTILITY!"),
               ui::vbExclamation, kTitle);

    const enginesettings::InstalledFile engine =
        enginesettings::DescribeInstalled(QStringLiteral("Fluxtide"), enginesettings::EngineClassFile(programFolder));
    const enginesettings::InstalledFile glissey =
        enginesettings::DescribeInstalled(QStringLiteral("Glissey"), enginesettings::GlisseyClassFile(programFolder));
    lblFluxtideVersion->setText(engine.label);
    lblGlisseyVersion->setText(glissey.label);
    if (engine.problem)
        showProblem(lblFluxtideVersion);
    if (glissey.problem)
        showProblem(lblGlisseyVersion);
    int messages = 0;
    // Has to be known before the values are loaded, because changed() reads it.
    m_flag = enginesettings::SettingsEditable(engine, glissey, messages);
    // A missing or empty file adds no message here, as its red label already tells; a message
    // comes only for a major number below 2.
    for (int i = 0; i < messages; ++i)
        ui::MsgBox(QStringLiteral("This utility only works with Fluxtide(TM) v2.6.0 or higher"), ui::vbCritical,
                   kTitle);

    const enginesettings::ShownSettings shown = enginesettings::LoadSettings();
    // A new check box is unchecked, so a stored 0 needs nothing, while a 1 checks it and runs the
    // handler to open the length box.
    if ((shown.flushBuffers != 0) != chkFlushBuffers->isChecked()) {
        chkFlushBuffers->setChecked(shown.flushBuffers != 0);
        chkFlushBuffers_Click();
    }
    // The list stands at 0 once its items are added, so a stored mode of 0 changes nothing here.
    if (comboFadeMode->currentIndex() != shown.fadeMode) {
        comboFadeMode->setCurrentIndex(shown.fadeMode);
        changed();
    }
    txtFlushMS->setText(shown.lengthText);
    // Comes after loading because a stored flush of 1 has just enabled the length box. The stored
    // values stay visible, but none can be edited.
    if (!m_flag) {
        comboFadeMode->setEnabled(false);
        chkFlushBuffers->setEnabled(false);
        setBackground(txtFlushMS, kButtonFace);
        txtFlushMS->setEnabled(false);
        lblFlushMSDesc->setEnabled(false);
    }
    // Loading may have enabled Save through changed(), though the window now shows just what was
    // read.
    cmdSave->setEnabled(false);
}

// Without the m_flag test, loading values into a locked window would enable Save.
void frmGlissTweak::changed()
{
    if (m_flag)
        cmdSave->setEnabled(true);
}

// Expects the check box to be in its new state already, both after a user's click and when the
// constructor calls it after setChecked.
void frmGlissTweak::chkFlushBuffers_Click()
{
    changed();
    const bool on = chkFlushBuffers->isChecked();
    lblFlushMSDesc->setEnabled(on);
    txtFlushMS->setEnabled(on);
    setBackground(txtFlushMS, on ? kWindowBackground : kButtonFace);
}

bool frmGlissTweak::eventFilter(QObject* watched, QEvent* event)
{
    // Any key pressed in these two counts as an edit, even Tab or one that leaves the value as it
    // was. The length box is left out, since its textChanged signal covers typing.
    if (event->type() == QEvent::KeyPress && (watched == chkFlushBuffers || watched == comboFadeMode))
        changed();
    // Selecting at once would be undone by a mouse click, whose press is handled after the focus
    // arrives and places the cursor. The zero timer runs once that event is finished, and with the
    // box as its context it is dropped if the box is gone.
    if (event->type() == QEvent::FocusIn && watched == txtFlushMS)
        QTimer::singleShot(0, txtFlushMS, &QLineEdit::selectAll);
    // The filter only watches: the event goes on to the base class, so the keys and the focus keep
    // their normal effect.
    return QWidget::eventFilter(watched, event);
}

void frmGlissTweak::cmdSave_Click()
{
    enginesettings::ShownSettings settings;
    settings.flushBuffers = chkFlushBuffers->isChecked() ? 1 : 0;
    settings.fadeMode = comboFadeMode->currentIndex();
    // Passed on as typed, since SaveSettings does the parsing. The text of a disabled box goes
    // along too, so its range is checked even with flushing off.
    settings.lengthText = txtFlushMS->text();
    const enginesettings::SaveResult result = enginesettings::SaveSettings(settings);
    // The failures return from inside the switch, which leaves Save enabled so that the user can
    // correct the entry and try again; only Saved reaches the lines below.
    switch (result) {
    case enginesettings::SaveResult::NoLength:
        ui::MsgBox(QStringLiteral("You must enter a number of milliseconds to flush the audio engine with"),
                   ui::vbExclamation, kTitle);
        return;
    case enginesettings::SaveResult::LengthOutOfRange:
        ui::MsgBox(QStringLiteral("The flush duration is too long; nothing was saved."), ui::vbExclamation, kTitle);
        return;
    case enginesettings::SaveResult::WriteFailed:
        ui::MsgBox(QStringLiteral("The settings could not be saved: the machine's settings cannot be written."),
                   ui::vbCritical, kTitle);
        return;
    case enginesettings::SaveResult::Saved:
        break;
    }
    // What is shown now matches what was saved, so the button waits for the next call of
    // changed().
    cmdSave->setEnabled(false);
    ui::MsgBox(QStringLiteral("Your settings have been saved.\n\nRestart any Fluxtide(TM) enabled programs for the "
                              "changes to take effect."),
               ui::vbInformation, kTitle);
}
