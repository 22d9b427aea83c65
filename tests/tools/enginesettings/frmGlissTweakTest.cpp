/*
 * Drives the real settings window over a made-up program folder, with an answerer in place of the
 * message boxes. Each test installs library files under versioned names, then builds the window,
 * which reads them as it is constructed, and checks its controls, the recorded boxes and the
 * registry. Installing must therefore come before the window. The last test measures the drawn
 * text against the room the style gives it and saves pictures of the window.
 */
#include "tools/enginesettings/frmGlissTweak.h"

#include "platform/registry/RegistryStore.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowShots.h"
#include "tools/enginesettings/EngineSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace enginesettings;

namespace {

// Records every box and answers OK.
class Boxes : public ui::Answerer {
public:
    int msgBox(const QString& prompt, int buttons, const QString& title) override
    {
        EXPECT_EQ(title, "GlissTweak");
        // The low four bits hold the set of buttons; an icon or other flag above them is let
        // through.
        EXPECT_EQ(buttons & 0xF, ui::vbOKOnly);
        shown << prompt;
        return ui::vbOK;
    }
    bool inputBox(const QString&, const QString&, QString&) override { return false; }
    bool browseForFolder(const QString&, QString&) override { return false; }
    bool fileDialog(bool, ui::FileDialogRequest&) override { return false; }
    QStringList shown;
};

// The answerer is a member of the fixture, so TearDown must take it away before the fixture goes,
// or later boxes would reach a destroyed object. SetUp empties the program folder and may be
// called again within a test to start a new case.
class GlissTweakWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::SetAnswerer(&boxes);
        registry::RegistryStore machine(registry::Part::Machine);
        machine.deleteKey(SettingsKey());
        folder = testsupport::TestPath(QStringLiteral("program"));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
    void TearDown() override { ui::SetAnswerer(nullptr); }

    // Installs the two files of the program's folder under names with these versions.
    void install(const QString& engine, const QString& glissey)
    {
        // An empty name installs nothing for that library. A name containing "empty" makes a file
        // of length 0, which the window calls corrupted. The link holds the bare file name, so it
        // resolves within the folder, and the window finds the version through it.
        for (const auto& [link, real] : {std::pair{QStringLiteral("libsonavel_core.so"), engine},
                                         std::pair{QStringLiteral("libGlissey.so"), glissey}}) {
            if (real.isEmpty())
                continue;
            QFile file(QDir(folder).filePath(real));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            if (!real.contains(QStringLiteral("empty")))
                file.write("ELF");
            file.close();
            ASSERT_TRUE(QFile::link(real, QDir(folder).filePath(link)));
        }
    }

    Boxes boxes;
    QString folder;
};

// Expected for an engine of 1.9.0 but not for 2.5.9, which locks the settings without it.
const QString kVersionMessage = QStringLiteral("This utility only works with Fluxtide(TM) v2.6.0 or higher");

} // namespace

TEST_F(GlissTweakWindow, VersionsDecideWhetherTheSettingsCanBeEdited)
{
    struct Case {
        const char* name;
        QString engine;
        QString glissey;
        bool editable;
        bool message;
        QString engineLabel;
    };
    const Case cases[] = {
        {"2.6 and 2.6", "libsonavel_core.so.2.6.0", "libGlissey.so.2.6.0", true, false, " Fluxtide v2.6.0 installed"},
        {"2.5.9", "libsonavel_core.so.2.5.9", "libGlissey.so.2.6.0", false, false, " Fluxtide v2.5.9 installed"},
        {"1.9", "libsonavel_core.so.1.9.0", "libGlissey.so.2.6.0", false, true, " Fluxtide v1.9.0 installed"},
        {"engine missing", QString(), "libGlissey.so.2.6.0", false, false, " Fluxtide(TM) 2 is not installed!"},
        {"engine empty", "libsonavel_core.so.2.6.0.empty", "libGlissey.so.2.6.0", false, false,
         " Fluxtide(TM) 2 is corrupted!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs once more for each case, because the links of the case before would still be there
        // and QFile::link does not overwrite an existing name.
        SetUp();
        install(c.engine, c.glissey);
        boxes.shown.clear();
        frmGlissTweak window(folder);
        EXPECT_EQ(window.SettingsEditable(), c.editable);
        EXPECT_EQ(window.lblFluxtideVersion->text(), c.engineLabel);
        EXPECT_EQ(window.chkFlushBuffers->isEnabled(), c.editable);
        EXPECT_EQ(window.comboFadeMode->isEnabled(), c.editable);
        // Save is off even when the settings can be edited, as nothing has been changed yet.
        EXPECT_FALSE(window.cmdSave->isEnabled());
        ASSERT_FALSE(boxes.shown.isEmpty());
        // The introduction comes first in every case, locked or not, so the version message is
        // looked for among all the boxes.
        EXPECT_TRUE(boxes.shown.first().startsWith("This utility is used to adjust"));
        EXPECT_EQ(boxes.shown.contains(kVersionMessage), c.message);
    }
}

TEST_F(GlissTweakWindow, ShowsTheDefaultsAndSavesOnlyTheLength)
{
    install("libsonavel_core.so.2.6.0", "libGlissey.so.2.6.0");
    frmGlissTweak window(folder);
    EXPECT_TRUE(window.chkFlushBuffers->isChecked());
    EXPECT_EQ(window.comboFadeMode->currentIndex(), 2);
    EXPECT_EQ(window.txtFlushMS->text(), "1");
    EXPECT_TRUE(window.txtFlushMS->isEnabled());
    // Flushing is on, so 0 is refused. Changing the text turns Save on, and the refusal leaves it
    // on for another try; only the successful save below turns it off.
    window.txtFlushMS->setText(QStringLiteral("0"));
    EXPECT_TRUE(window.cmdSave->isEnabled());
    boxes.shown.clear();
    window.cmdSave_Click();
    EXPECT_EQ(boxes.shown, QStringList{"You must enter a number of milliseconds to flush the audio engine with"});
    EXPECT_TRUE(window.cmdSave->isEnabled());
    window.txtFlushMS->setText(QStringLiteral("1"));
    boxes.shown.clear();
    window.cmdSave_Click();
    EXPECT_EQ(boxes.shown, QStringList{"Your settings have been saved.\n\nRestart any Fluxtide(TM) enabled programs "
                                       "for the changes to take effect."});
    EXPECT_FALSE(window.cmdSave->isEnabled());
    const registry::RegistryStore machine(registry::Part::Machine);
    EXPECT_FALSE(machine.value(SettingsKey(), QStringLiteral("FlushBuffers")));
    EXPECT_FALSE(machine.value(SettingsKey(), QStringLiteral("FadeMode")));
    EXPECT_TRUE(machine.value(SettingsKey(), QStringLiteral("FlushBufferLengthMS")));

    // click() does nothing on a disabled check box, so this step relies on versions that unlock
    // the settings. Turning flushing off disables the length field and changes its background.
    window.chkFlushBuffers->click();
    EXPECT_FALSE(window.txtFlushMS->isEnabled());
    EXPECT_EQ(window.txtFlushMS->palette().color(QPalette::Base), ui::ColourFromNumber(0x8000000Fu));
}

// Every caption of the window shows whole in the system's font, as the program's window catalogue
// checks its windows: each label, check box, button and frame title has the room its text needs
// (the style's room for it) and lies inside the window parts around it, with every version text.
TEST_F(GlissTweakWindow, EveryTextShowsWhole)
{
    // The second pass installs neither library, so the longer texts for missing files are measured
    // too.
    for (const auto& [engine, glissey] :
         {std::pair{QString("libsonavel_core.so.2.6.0"), QString("libGlissey.so.2.6.0")},
          std::pair{QString(), QString()}}) {
        SetUp();
        install(engine, glissey);
        frmGlissTweak window(folder);
        window.show();
        // Before the window is shown its children do not count as visible, and the loop below
        // would skip them all and find no faults.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QStringList faults;
        // Collects faults instead of stopping at the first, so one run lists every text that
        // doesn't fit.
        auto check = [&](QWidget* control, const QString& text, const QSize& need, const QRect& room) {
            if (need.width() > room.width() || need.height() > room.height())
                faults << QString("%1 \"%2\": needs %3x%4, has %5x%6")
                              .arg(control->metaObject()->className(), text)
                              .arg(need.width())
                              .arg(need.height())
                              .arg(room.width())
                              .arg(room.height());
            // Any parent on the way up can cut a control off, so each level is checked, not just
            // the nearest. Both rectangles are in the parent's coordinates. The walk stops at the
            // window itself, which need not have a parent.
            for (QWidget* w = control; !w->isWindow(); w = w->parentWidget())
                if (!w->parentWidget()->rect().contains(w->geometry()))
                    faults << QString("%1 \"%2\" reaches outside its frame").arg(w->metaObject()->className(), text);
        };
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            const QFontMetrics fm = w->fontMetrics();
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().trimmed().isEmpty()) {
                QRect room = label->contentsRect();
                // QLabel indents the text of a framed label by half the width of an "x", which
                // contentsRect does not take off. With an "x" 7 pixels wide, 3 are lost on the
                // left.
                if (label->frameWidth() > 0)
                    room.adjust(fm.horizontalAdvance('x') / 2, 0, 0, 0);
                check(label, label->text(), fm.size(0, label->text()), room);
            } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
                QStyleOptionButton option;
                option.initFrom(box);
                option.text = box->text();
                // With TextShowMnemonic an "&" marks the underlined letter and takes no room of
                // its own. The room comes from the style and leaves out the box that is ticked.
                check(box, box->text(), fm.size(Qt::TextShowMnemonic, box->text()),
                      box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box));
            } else if (auto* button = qobject_cast<QPushButton*>(w)) {
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = button->text();
                check(button, button->text(), fm.size(Qt::TextShowMnemonic, button->text()),
                      button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button));
            } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
                QStyleOptionGroupBox option;
                option.initFrom(group);
                option.text = group->title();
                // The style places the title in relation to the frame, so both parts are named in
                // the option before the title's rectangle is asked for.
                option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
                const QRect room =
                    group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
                // Only the part of the title's room inside the group box counts, since anything
                // beyond its edge is not drawn.
                check(group, group->title(), QSize(fm.horizontalAdvance(group->title()), fm.height()),
                      room.intersected(group->rect()));
            }
        }
        EXPECT_TRUE(faults.isEmpty()) << engine.toStdString() << "\n" << faults.join("\n").toStdString();
        // The picture is saved even when faults were found, as EXPECT_TRUE lets the test go on,
        // and each pass has its own name so that neither overwrites the other.
        testsupport::SaveWindowShot(window, engine.isEmpty() ? "frmGlissTweak-not-installed" : "frmGlissTweak");
    }
}
