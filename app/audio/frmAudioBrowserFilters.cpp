/*
 * Puts up the audio browser's two filter dialogs and carries their choices back into the browser.
 * The advanced search works in both directions: Prefill copies the browser's filters into the
 * controls, and OK writes them back through Accept, which keeps the dialog open when it refuses
 * the input. The filter options start from their defaults at each opening and leave the choice in
 * the dialog's own fields, which RunFilterOptions turns into the browser's mode and category
 * settings. In both dialogs ApplyEnabling keeps the dependent controls in step with the boxes and
 * buttons that govern them.
 */
#include "app/audio/frmAudioBrowserFilters.h"

#include "app/audio/Belvora_Audio.h"
#include "app/audio/frmAudioBrowser.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Day 0 of the day numbers.
const QDate kDayZero(1899, 12, 30);

// Puts the browser's word for an item into a caption. The longer mark has to be replaced first,
// because "####" contains "###" and would otherwise leave a stray "#". With the word "Cart",
// "####" becomes "Cart's" and "###s" becomes "Carts"; a caption without marks comes back
// unchanged.
QString WithWord(QString text)
{
    const QString word = HDItemWord();
    text.replace(QStringLiteral("####"), word + QStringLiteral("'s"));
    text.replace(QStringLiteral("###"), word);
    return text;
}

// An explanatory text below an option, set in by 20 pixels and wrapped to the dialog's width. The
// parent owns the label, so nobody has to delete it.
QLabel* Note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setContentsMargins(20, 0, 0, 4);
    return label;
}

// A modal dialog of the audio browser: its name, its title and the browser's dialog colour.
void DressDialog(QDialog* dialog, const QString& name, const QString& title)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    dialog->setAutoFillBackground(true);
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, AudioBrowserDialogColour());
    dialog->setPalette(palette);
}

// The dialog's "OK" (the default) and "Cancel" buttons, in their row.
QHBoxLayout* OkCancelButtons(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    // Both buttons go back through the reference parameters into the caller's members. The caller
    // still has to connect them and add the returned row to its layout.
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    return ui::OkCancelRow(ok, cancel);
}

} // namespace

// Besides the window background, this colours the disabled lists of the filter options, so that
// they blend into the dialog.
QColor AudioBrowserDialogColour()
{
    return QColor(192, 192, 255);
}

// Reads the number at the start of a text and ignores what follows: "12.5 s" gives 12.5 and
// "1.2.3" gives 1.2. It never fails; empty text, a leading space and a minus sign all give 0, so
// the result is never negative and a caller can't tell a typed 0 from unreadable text.
double LeadingValue(const QString& text)
{
    QString number;
    bool point = false;
    for (const QChar c : text) {
        // isDigit also accepts the digits of other scripts; the limit of 128 leaves only 0 to 9,
        // and any other digit ends the number.
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
        } else if (c == u'.' && !point) {
            point = true;
            number += c;
        } else {
            break;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A lone "." doesn't convert, and a run of digits too long for a double isn't finite; both end
    // up as 0.
    return ok && std::isfinite(value) ? value : 0;
}

const QStringList& AudioPropertyNames()
{
    static const QStringList names = {
        QStringLiteral("Description Line 1"),
        QStringLiteral("Description Line 2"),
        QStringLiteral("Description Line 3"),
        QStringLiteral("Timing: Intro Start"),
        QStringLiteral("Timing: Intro End"),
        QStringLiteral("Timing: Extro"),
        QStringLiteral("Timing: Hook"),
        QStringLiteral("Timing: Loop"),
        QStringLiteral("Infinite Looping"),
        QStringLiteral("Notes: General"),
        QStringLiteral("Notes: DAB"),
        QStringLiteral("Notes: RDS"),
        QStringLiteral("Notes: Web"),
        QStringLiteral("Hardware: Intro Start"),
        QStringLiteral("Hardware: Intro End"),
        QStringLiteral("Hardware: Extro"),
        QStringLiteral("Hardware: Hook Start"),
        QStringLiteral("Hardware: Hook End"),
        QStringLiteral("Copyright: Product Title"),
        QStringLiteral("Copyright: Music Title"),
        QStringLiteral("Copyright: Recording Number"),
        QStringLiteral("Copyright: Composer/Arranger"),
        QStringLiteral("Copyright: Performer"),
        QStringLiteral("Copyright: Publisher"),
        QStringLiteral("Copyright: Record Label"),
        QStringLiteral("Copyright: Copyright Code"),
        QStringLiteral("Copyright: Total Duration"),
        QStringLiteral("Copyright: Music Duration"),
        QStringLiteral("Internet: Artist/Performer Web Page"),
        QStringLiteral("Internet: Store Reference"),
        QStringLiteral("Pictures: No pictures"),
        QStringLiteral("Pictures: At least one picture"),
        QStringLiteral("Pictures: Only one picture"),
        QStringLiteral("Pictures: More than one picture"),
    };
    return names;
}

// ---- Advanced search ----

frmAudioBrowserAdvancedSearch::frmAudioBrowserAdvancedSearch(QWidget* parent) : QDialog(parent)
{
    DressDialog(this, QStringLiteral("frmAudioBrowserAdvancedSearch"), QStringLiteral("Advanced Options:"));

    // The order of these steps matters: the pages are created as children of tabs, LoadChoices
    // fills lists that the build steps have made, and ConnectControls comes last so that filling
    // them doesn't set off ApplyEnabling.
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    BuildGeneralTab();
    BuildAdvancedTab();
    BuildButtons();
    LoadChoices();
    ConnectControls();
}

// The General tab: the format and the filters of one line each.
void frmAudioBrowserAdvancedSearch::BuildGeneralTab()
{
    auto* general = new QWidget(tabs);
    auto* generalLayout = new QVBoxLayout(general);
    auto* frame = new QGroupBox(WithWord(QStringLiteral("Options:")), general);
    auto* grid = new QGridLayout(frame);
    int row = 0;

    auto* formatLabel = new QLabel(WithWord(QStringLiteral("Audio File Format:")), frame);
    comboAudioFormat = new QComboBox(frame);
    comboAudioFormat->setObjectName(QStringLiteral("comboAudioFormat"));
    comboKHz = new QComboBox(frame);
    comboKHz->setObjectName(QStringLiteral("comboKHz"));
    // Each entry carries its rate as item data as well as text, so that a rate can be found with
    // findData whatever its place in the list.
    for (int rate : {8000, 11025, 16000, 22050, 32000, 33075, 44100, 48000, 96000})
        comboKHz->addItem(QString::number(rate), rate);
    comboChannels = new QComboBox(frame);
    comboChannels->setObjectName(QStringLiteral("comboChannels"));
    // The row is the number of channels less one. Prefill, LoadChoices and Accept convert between
    // the two in that way, so the order has to stay Mono, Stereo.
    comboChannels->addItem(QStringLiteral("Mono"), 1);
    comboChannels->addItem(QStringLiteral("Stereo"), 2);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(comboAudioFormat, 1);
    formatRow->addWidget(comboKHz);
    formatRow->addWidget(comboChannels);
    grid->addWidget(formatLabel, row, 0);
    grid->addLayout(formatRow, row++, 1);

    // Builds one filter line: the check box, handed back through box, in the left column, and the
    // field with its optional trailing word in the right. It takes the next grid row by itself and
    // returns the line so that more can be put into it; the stretch at the end keeps the field to
    // the left.
    auto addRow = [&](QCheckBox*& box, const QString& name, const QString& caption, QWidget* field,
                      const QString& after) {
        box = new QCheckBox(WithWord(caption), frame);
        box->setObjectName(name);
        grid->addWidget(box, row, 0);
        auto* line = new QHBoxLayout;
        line->addWidget(field);
        if (!after.isEmpty())
            line->addWidget(new QLabel(after, frame));
        line->addStretch(1);
        grid->addLayout(line, row++, 1);
        return line;
    };
    // A maxLength of 0 sets no limit of its own. The width is that of six digits plus 12 pixels,
    // whatever text the box starts with.
    auto makeBox = [frame](const QString& name, const QString& text, int maxLength) {
        auto* box = new QLineEdit(text, frame);
        box->setObjectName(name);
        if (maxLength > 0)
            box->setMaxLength(maxLength);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
        return box;
    };
    // Five characters still allow 99999, more than the 16-bit setting can hold, which is why
    // Accept tests the upper limit again.
    txtNotPlayedRecently = makeBox(QStringLiteral("txtNotPlayedRecently"), QStringLiteral("20"), 5);
    addRow(chkNotPlayedRecently, QStringLiteral("chkNotPlayedRecently"),
           QStringLiteral("Only show ###s that have not been played in the last:"), txtNotPlayedRecently,
           QStringLiteral("days"));
    dtModifiedBefore = new QDateEdit(QDate::currentDate(), frame);
    dtModifiedBefore->setObjectName(QStringLiteral("dtModifiedBefore"));
    dtModifiedBefore->setCalendarPopup(true);
    addRow(chkModifiedBefore, QStringLiteral("chkModifiedBefore"), QStringLiteral("Only show ###s modified before:"),
           dtModifiedBefore, QString());
    dtModifiedAfter = new QDateEdit(QDate::currentDate(), frame);
    dtModifiedAfter->setObjectName(QStringLiteral("dtModifiedAfter"));
    dtModifiedAfter->setCalendarPopup(true);
    addRow(chkModifiedAfter, QStringLiteral("chkModifiedAfter"), QStringLiteral("Only show ###s modified after:"),
           dtModifiedAfter, QString());
    txtOversizeExtros = makeBox(QStringLiteral("txtOversizeExtros"), QStringLiteral("20"), 0);
    addRow(chkOversizeExtros, QStringLiteral("chkOversizeExtros"),
           QStringLiteral("Only show ###s with e&xtro lengths greater than:"), txtOversizeExtros,
           QStringLiteral("seconds"));
    txtLengthRangeStart = makeBox(QStringLiteral("txtLengthRangeStart"), QStringLiteral("0"), 0);
    txtLengthRangeEnd = makeBox(QStringLiteral("txtLengthRangeEnd"), QStringLiteral("30"), 0);
    QHBoxLayout* lengthLine =
        addRow(chkLengthRange, QStringLiteral("chkLengthRange"), QStringLiteral("Only show ###s from :"),
               txtLengthRangeStart, QStringLiteral("to"));
    // The line already holds the start box, the word "to" and the stretch, at 0, 1 and 2.
    // Inserting at 2 and then 3 puts the end box and its label in front of the stretch, so the
    // line reads "0 to 30 seconds duration".
    lengthLine->insertWidget(2, txtLengthRangeEnd);
    lengthLine->insertWidget(3, new QLabel(QStringLiteral("seconds duration"), frame));
    chkIncorrectLengths = new QCheckBox(
        WithWord(QStringLiteral("Only show ###s with timing discrepancies, or have not been \"seen\" before")), frame);
    chkIncorrectLengths->setObjectName(QStringLiteral("chkIncorrectLengths"));
    grid->addWidget(chkIncorrectLengths, row++, 0, 1, 2);
    chkFixIncorrectLengths = new QCheckBox(QStringLiteral("Automatically correct these discrepancies"), frame);
    chkFixIncorrectLengths->setObjectName(QStringLiteral("chkFixIncorrectLengths"));
    // Has a meaning only together with the box above it, so it stays disabled until ApplyEnabling
    // finds that one ticked.
    chkFixIncorrectLengths->setEnabled(false);
    auto* indent = new QHBoxLayout;
    indent->addSpacing(24);
    indent->addWidget(chkFixIncorrectLengths);
    grid->addLayout(indent, row++, 0, 1, 2);
    generalLayout->addWidget(frame);
    generalLayout->addStretch(1);
    tabs->addTab(general, QStringLiteral("General"));
}

// The Advanced tab: the properties a cart must have and those it must not.
void frmAudioBrowserAdvancedSearch::BuildAdvancedTab()
{
    auto* advanced = new QWidget(tabs);
    auto* advancedLayout = new QHBoxLayout(advanced);
    // Builds one of the two lists, with a tick box for each property. Both are filled from the
    // same names in the same order, so a row number means the same property in either list.
    auto makeList = [advanced, advancedLayout](const QString& caption, const QString& name) {
        auto* group = new QGroupBox(caption, advanced);
        auto* layout = new QVBoxLayout(group);
        auto* list = new QListWidget(group);
        list->setObjectName(name);
        for (const QString& entry : AudioPropertyNames()) {
            auto* item = new QListWidgetItem(entry, list);
            // Without the selectable flag a row can't be highlighted, so the tick is the only
            // state a row can show.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // The state has to be set even though it is unchecked: an item without one is drawn
            // with no box at all.
            item->setCheckState(Qt::Unchecked);
        }
        // Entry 28 is "Internet: Artist/Performer Web Page", the longest name, so the others fit
        // as well; the extra 60 pixels are room beside the text. A longer name added to the list
        // would need this index changed.
        list->setMinimumWidth(list->fontMetrics().horizontalAdvance(AudioPropertyNames().at(28)) + 60);
        layout->addWidget(list);
        advancedLayout->addWidget(group);
        return list;
    };
    listCartsMustHave = makeList(QStringLiteral("Only show carts that have:"), QStringLiteral("listCartsMustHave"));
    listCartsCantHave =
        makeList(QStringLiteral("Only show carts that DO NOT have:"), QStringLiteral("listCartsCantHave"));
    tabs->addTab(advanced, QStringLiteral("Advanced"));
}

// The buttons below the tabs, and the window's column.
void frmAudioBrowserAdvancedSearch::BuildButtons()
{
    QHBoxLayout* buttons = OkCancelButtons(this, cmdOK, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
}

// Load: the rate and channels of the recording settings, the format entries, the General tab.
void frmAudioBrowserAdvancedSearch::LoadChoices()
{
    // These are the fallbacks, 22050 and Stereo. The recording settings replace them only when the
    // lists have a matching entry: a rate of 12000 would leave 22050 selected, where using the -1
    // of a failed findData would clear the selection.
    comboKHz->setCurrentIndex(comboKHz->findData(22050));
    comboChannels->setCurrentIndex(1);
    const Belvora_Cart_Routines::WendralSettingsRecord& settings = Belvora_Cart_Routines::WendralSettings();
    if (const int index = comboKHz->findData(settings.KHz); index >= 0)
        comboKHz->setCurrentIndex(index);
    if (settings.Channels >= 1 && settings.Channels <= comboChannels->count())
        comboChannels->setCurrentIndex(settings.Channels - 1);
    const QString word = HDItemWord();
    comboAudioFormat->clear();
    // The numbers attached to the entries are the values of the browser's AudioFormatMode.
    // ApplyEnabling and Accept both test for 3, the entry that needs the rate and channel lists
    // beside it.
    comboAudioFormat->addItem(QStringLiteral("Display all ") + word + QStringLiteral("s"), 0);
    comboAudioFormat->addItem(QStringLiteral("Display Linear ") + word + QStringLiteral("s"), 1);
    comboAudioFormat->addItem(QStringLiteral("Display Compressed ") + word + QStringLiteral("s"), 2);
    comboAudioFormat->addItem(QStringLiteral("Display ") + word + QStringLiteral("s that aren't:"), 3);
    comboAudioFormat->setCurrentIndex(0);
    comboAudioFormat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Never narrower than its longest entry: the dialog opens narrower than its layout would like,
    // and of the row's controls the list was the one to give way.
    comboAudioFormat->setMinimumWidth(comboAudioFormat->sizeHint().width());
    tabs->setCurrentIndex(0);
}

// What the controls do, and the boxes' first enabling.
void frmAudioBrowserAdvancedSearch::ConnectControls()
{
    // Sends the boxes' focus and key events through eventFilter, which selects the text and limits
    // what can be typed.
    for (QLineEdit* box : {txtNotPlayedRecently, txtOversizeExtros, txtLengthRangeStart, txtLengthRangeEnd})
        box->installEventFilter(this);
    // toggled is also sent when code changes a box, so the ticks that Prefill sets bring the
    // enabling along with them.
    for (QCheckBox* box : {chkNotPlayedRecently, chkOversizeExtros, chkLengthRange, chkModifiedBefore, chkModifiedAfter,
                           chkIncorrectLengths})
        connect(box, &QCheckBox::toggled, this, [this] { ApplyEnabling(); });
    connect(comboAudioFormat, &QComboBox::currentIndexChanged, this, [this] { ApplyEnabling(); });
    // The same state that ApplyEnabling would give with no box ticked and the first format entry
    // selected.
    SetBoxEnabled(txtNotPlayedRecently, false);
    SetBoxEnabled(txtOversizeExtros, false);
    SetBoxEnabled(txtLengthRangeStart, false);
    SetBoxEnabled(txtLengthRangeEnd, false);
    SetBoxEnabled(comboKHz, false);
    SetBoxEnabled(comboChannels, false);
    dtModifiedBefore->setEnabled(false);
    dtModifiedAfter->setEnabled(false);
    // Accept tests the input and writes the filters; the dialog's own accept, which closes it, is
    // called only when that succeeded. Cancel skips both and leaves the browser's filters as they
    // were.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (Accept())
            accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Enables a control and colours its field to match: the application's normal field colour when
// enabled, its button colour when not. The colours are read from the application at each call, not
// from the control, so repeated calls don't build on one another.
void frmAudioBrowserAdvancedSearch::SetBoxEnabled(QWidget* box, bool enabled)
{
    box->setEnabled(enabled);
    QPalette palette = box->palette();
    const QColor colour =
        enabled ? QApplication::palette().color(QPalette::Base) : QApplication::palette().color(QPalette::Button);
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

// Works out the whole enabling from the present ticks and format entry, not from what has just
// changed, so it can be called at any time and more than once. Disabled controls keep their
// contents.
void frmAudioBrowserAdvancedSearch::ApplyEnabling()
{
    SetBoxEnabled(txtNotPlayedRecently, chkNotPlayedRecently->isChecked());
    SetBoxEnabled(txtOversizeExtros, chkOversizeExtros->isChecked());
    SetBoxEnabled(txtLengthRangeStart, chkLengthRange->isChecked());
    SetBoxEnabled(txtLengthRangeEnd, chkLengthRange->isChecked());
    dtModifiedBefore->setEnabled(chkModifiedBefore->isChecked());
    dtModifiedAfter->setEnabled(chkModifiedAfter->isChecked());
    chkFixIncorrectLengths->setEnabled(chkIncorrectLengths->isChecked());
    // Only the "that aren't:" entry, with value 3, makes use of a rate and a channel count.
    const bool notOf = comboAudioFormat->currentData().toInt() == 3;
    SetBoxEnabled(comboKHz, notOf);
    SetBoxEnabled(comboChannels, notOf);
}

// Copies the browser's current filters into the controls. Zero means off for the days, the extro
// length and the two dates. A filter that is off leaves its field alone, so the box still offers
// the value it was built with, such as 20 days.
void frmAudioBrowserAdvancedSearch::Prefill(const frmAudioBrowser& browser)
{
    chkNotPlayedRecently->setChecked(browser.NotPlayedRecently > 0);
    if (browser.NotPlayedRecently > 0)
        txtNotPlayedRecently->setText(QString::number(browser.NotPlayedRecently));
    chkOversizeExtros->setChecked(browser.OversizeExtroLength > 0);
    if (browser.OversizeExtroLength > 0)
        txtOversizeExtros->setText(QString::number(browser.OversizeExtroLength));
    // A length of 0 is a real limit, so off is marked by negative values, and one limit of 0 or
    // more is enough to tick the box.
    const bool range = browser.StartLength >= 0 || browser.EndLength >= 0;
    chkLengthRange->setChecked(range);
    if (range) {
        // A side without a limit is shown as 0: a start of -1 with an end of 30 appears as 0 to
        // 30.
        txtLengthRangeStart->setText(QString::number(std::max(0.0f, browser.StartLength)));
        txtLengthRangeEnd->setText(QString::number(std::max(0.0f, browser.EndLength)));
    }
    chkIncorrectLengths->setChecked(browser.IncorrectLengths != 0);
    chkFixIncorrectLengths->setChecked(browser.FixDiscrepancies != 0);
    // A value that the list doesn't have leaves the selection made by LoadChoices; the same goes
    // for the rate and the channels below.
    if (const int index = comboAudioFormat->findData(static_cast<int>(browser.AudioFormatMode)); index >= 0)
        comboAudioFormat->setCurrentIndex(index);
    if (const int index = comboKHz->findData(browser.AudioSampleRate); index >= 0)
        comboKHz->setCurrentIndex(index);
    if (browser.AudioChannels >= 1 && browser.AudioChannels <= 2)
        comboChannels->setCurrentIndex(browser.AudioChannels - 1);
    // The properties are numbered from 1 and the list rows from 0, so property 34 is row 33.
    for (int k = 1; k <= 34; ++k) {
        listCartsMustHave->item(k - 1)->setCheckState(browser.CartsMustHave[static_cast<size_t>(k)] ? Qt::Checked
                                                                                                    : Qt::Unchecked);
        listCartsCantHave->item(k - 1)->setCheckState(browser.CartsCantHave[static_cast<size_t>(k)] ? Qt::Checked
                                                                                                    : Qt::Unchecked);
    }
    // The dates are kept as day numbers counted from kDayZero: 2 is 1 January 1900. As 0 stands
    // for no filter, day zero itself can't be used as a limit.
    chkModifiedAfter->setChecked(browser.LastModifiedAfter != 0);
    if (browser.LastModifiedAfter != 0)
        dtModifiedAfter->setDate(kDayZero.addDays(browser.LastModifiedAfter));
    chkModifiedBefore->setChecked(browser.LastModifiedBefore != 0);
    if (browser.LastModifiedBefore != 0)
        dtModifiedBefore->setDate(kDayZero.addDays(browser.LastModifiedBefore));
    // Settles the enabling whatever signals the steps above have sent; setting a box to the state
    // it already has sends none.
    ApplyEnabling();
}

// Tests the input and then writes all the filters to the browser. The tests come before the first
// write, so a refused OK leaves the browser untouched. Returns false, after a message, when the
// dialog has to stay open.
bool frmAudioBrowserAdvancedSearch::Accept()
{
    // A ticked range needs both ends filled in; a box with nothing but spaces counts as empty.
    if (chkLengthRange->isChecked() &&
        (txtLengthRangeStart->text().trimmed().isEmpty() || txtLengthRangeEnd->text().trimmed().isEmpty())) {
        ui::MsgBox(QStringLiteral("You must enter a start and end cart length"), ui::vbExclamation);
        return false;
    }
    // LeadingValue gives 0 for empty or unreadable text, so this one test refuses those as well as
    // a typed 0.
    if (chkNotPlayedRecently->isChecked() && !(LeadingValue(txtNotPlayedRecently->text()) > 0)) {
        ui::MsgBox(QStringLiteral("You must enter a number of days that the cart hasn't been played in."),
                   ui::vbExclamation);
        return false;
    }
    // Days above what the setting holds get the days message too.
    const double days = std::nearbyint(LeadingValue(txtNotPlayedRecently->text()));
    // 32767 is the largest value of the int16_t that the days are cast to below; 32768 is refused
    // here, before the cast could change it.
    if (chkNotPlayedRecently->isChecked() && days > 32767) {
        ui::MsgBox(QStringLiteral("You must enter a number of days that the cart hasn't been played in."),
                   ui::vbExclamation);
        return false;
    }
    // With no browser set there is nothing to write, but the input counts as accepted and the
    // dialog may close.
    frmAudioBrowser* browser = ParentAudioBrowser;
    if (!browser)
        return true;
    browser->OversizeExtroLength =
        chkOversizeExtros->isChecked() ? static_cast<float>(LeadingValue(txtOversizeExtros->text())) : 0.0f;
    browser->AudioFormatMode = static_cast<int16_t>(comboAudioFormat->currentData().toInt());
    // In the other modes the browser keeps its previous rate and channels, which Prefill shows
    // again the next time.
    if (browser->AudioFormatMode == 3) {
        browser->AudioSampleRate = comboKHz->currentText().toInt();
        browser->AudioChannels = static_cast<int16_t>(comboChannels->currentIndex() + 1);
    }
    browser->IncorrectLengths = chkIncorrectLengths->isChecked() ? 1 : 0;
    browser->FixDiscrepancies = chkFixIncorrectLengths->isChecked() ? 1 : 0;
    if (chkLengthRange->isChecked()) {
        browser->StartLength = static_cast<float>(LeadingValue(txtLengthRangeStart->text()));
        browser->EndLength = static_cast<float>(LeadingValue(txtLengthRangeEnd->text()));
    } else {
        // Marks the range as off; 0 wouldn't do, since Prefill reads it as a limit.
        browser->StartLength = -1;
        browser->EndLength = -1;
    }
    browser->NotPlayedRecently = chkNotPlayedRecently->isChecked() ? static_cast<int16_t>(days) : int16_t{0};
    for (int k = 1; k <= 34; ++k)
        browser->SetCartsMustHave(k, listCartsMustHave->item(k - 1)->checkState() == Qt::Checked);
    for (int k = 1; k <= 34; ++k)
        browser->SetCartsCantHave(k, listCartsCantHave->item(k - 1)->checkState() == Qt::Checked);
    // Turns the date back into its day number, the reverse of the addDays in Prefill: 1 January
    // 1900 gives 2.
    browser->LastModifiedAfter =
        chkModifiedAfter->isChecked() ? static_cast<int32_t>(kDayZero.daysTo(dtModifiedAfter->date())) : 0;
    browser->LastModifiedBefore =
        chkModifiedBefore->isChecked() ? static_cast<int32_t>(kDayZero.daysTo(dtModifiedBefore->date())) : 0;
    // The link to the browser is used up: a further call would still test the input but write
    // nothing.
    ParentAudioBrowser = nullptr;
    return true;
}

void frmAudioBrowserAdvancedSearch::keyPressEvent(QKeyEvent* event)
{
    // The function keys drive the cart players; a key the players use goes no further.
    const int key = event->key();
    // Qt numbers F1 to F24 in one unbroken run, so a range test finds them and a subtraction gives
    // the position of the key.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        // Shift, Control and Alt are packed into one number as 1, 2 and 4, so Control with Shift
        // is passed as 3.
        int16_t shift = 0;
        if (event->modifiers() & Qt::ShiftModifier)
            shift |= 1;
        if (event->modifiers() & Qt::ControlModifier)
            shift |= 2;
        if (event->modifiers() & Qt::AltModifier)
            shift |= 4;
        // F1 is passed as 112 and the others follow on, so F5 is 116. A result of 0 means the
        // players have used the key.
        if (Belvora_Audio::HandleCartPlayerKey(static_cast<int16_t>(112 + (key - Qt::Key_F1)), shift, 0) == 0)
            return;
    }
    // Other keys, and function keys the players didn't use, get the dialog's normal handling,
    // which Enter and Escape depend on.
    QDialog::keyPressEvent(event);
}

// Watches the number boxes. Returning true swallows an event and returning false lets the box have
// it.
bool frmAudioBrowserAdvancedSearch::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        // The selection waits until the current event is done, because the mouse click that brings
        // the focus would place the cursor and undo it. Naming the box as the timer's context
        // drops the call if the box is deleted first.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
        return false;
    }
    if (box && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        const QString text = e->text();
        // Keys that print nothing, such as Backspace, Tab and the arrows, and combinations with
        // Control or Alt go through, so that editing and shortcuts keep working.
        if (text.isEmpty() || !text[0].isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const bool digit = text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
        // Lengths may have decimals, whereas the days are a whole number and take no point.
        const bool point = text == QStringLiteral(".") && box != txtNotPlayedRecently;
        // Letters, commas and the minus sign are swallowed, so a negative number can't be typed.
        // Pasted text doesn't come through this test; LeadingValue takes what number it can from
        // the start of it.
        return !(digit || point);
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Filter options ----

frmAudioBrowserFilterOptions::frmAudioBrowserFilterOptions(QWidget* parent) : QDialog(parent)
{
    DressDialog(this, QStringLiteral("frmAudioBrowserFilterOptions"), QStringLiteral("Filter Search Results:"));

    auto* layout = new QVBoxLayout(this);
    // Adds one choice with its notes below it. The buttons exclude one another because they share
    // the dialog as their parent, so one moved into a group box of its own would no longer do so.
    auto option = [this, layout](QRadioButton*& button, const QString& name, const QString& caption,
                                 const QStringList& notes) {
        button = new QRadioButton(caption, this);
        button->setObjectName(name);
        layout->addWidget(button);
        for (const QString& note : notes)
            layout->addWidget(Note(note, this));
        // clicked is sent for the user's action and not for setChecked, so selecting a button from
        // code doesn't update the enabling.
        connect(button, &QRadioButton::clicked, this, [this] { ApplyEnabling(); });
    };
    option(optReportAll, QStringLiteral("optReportAll"),
           QStringLiteral("Show &all carts regardless of whether they are in the database or not."),
           {QStringLiteral("This option displays all the Carts on the Wendral.")});
    option(optReportNotInDatabase, QStringLiteral("optReportNotInDatabase"),
           QStringLiteral("&Show carts that are on the Wendral, but are NOT in the database."),
           {QStringLiteral("This option displays all the Carts that have not yet been added to the Database as "
                           "either a Song or a Link.")});
    option(optReportMusicCarts, QStringLiteral("optReportMusicCarts"),
           QStringLiteral("Show Carts categorised as '&Music' that are NOT in the database."),
           {QStringLiteral("This will display any Cart on the Wendral that has its Content Type set to 'Music', "
                           "but has not yet been added to the Database as a Song."),
            QStringLiteral("This is ideal for automatically searching the Wendral for Songs that have been "
                           "imported but have not yet been added to the Database ready for Scheduling.")});
    option(optReportCategoryDiscrepancy, QStringLiteral("optReportCategoryDiscrepancy"),
           QStringLiteral("Shows Carts where the Category on the Cart is different from the Song Card"),
           {QStringLiteral("This will only display Carts that ARE in the database but have the Category set "
                           "differently from the Song Card.")});
    option(optReportSome, QStringLiteral("optReportSome"),
           QStringLiteral("&Limit to only showing carts that ARE in the database:"),
           {QStringLiteral("You will only see Carts that have already been added to the Database as either a "
                           "Song or a Link. You can use the options below to further filter the results.")});

    fraOptions = new QGroupBox(this);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    auto* grid = new QGridLayout(fraOptions);
    // Builds one category line and derives the object names from prefix, without its last letter
    // for the lists: "Songs" gives chkSongs, comboSongCategoryLogic and comboSongCats.
    auto row = [this, grid](int r, QCheckBox*& box, QComboBox*& logic, QComboBox*& cats, const QString& prefix,
                            const QString& label) {
        box = new QCheckBox(QStringLiteral("Show carts"), fraOptions);
        box->setObjectName(QStringLiteral("chk") + prefix);
        logic = new QComboBox(fraOptions);
        logic->setObjectName(QStringLiteral("combo") + prefix.left(prefix.size() - 1) +
                             QStringLiteral("CategoryLogic"));
        // AcceptChoices tells the two apart by row, with 1 as "not in", so their order must not
        // change.
        logic->addItems({QStringLiteral("in"), QStringLiteral("not in")});
        cats = new QComboBox(fraOptions);
        cats->setObjectName(QStringLiteral("combo") + prefix.left(prefix.size() - 1) + QStringLiteral("Cats"));
        cats->setMinimumContentsLength(20);
        grid->addWidget(box, r, 0);
        grid->addWidget(logic, r, 1);
        grid->addWidget(new QLabel(label, fraOptions), r, 2);
        grid->addWidget(cats, r, 3);
        connect(box, &QCheckBox::clicked, this, [this] { ApplyEnabling(); });
    };
    row(0, chkSongs, comboSongCategoryLogic, comboSongCats, QStringLiteral("Songs"), QStringLiteral("Songs category:"));
    row(1, chkLinks, comboLinkCategoryLogic, comboLinkCats, QStringLiteral("Links"), QStringLiteral("Links category:"));
    grid->setColumnStretch(3, 1);
    layout->addWidget(fraOptions);

    QHBoxLayout* buttons = OkCancelButtons(this, cmdOK, cmdCancel);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { AcceptChoices(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });

    // Load.
    setWindowTitle(QStringLiteral("Limit ") + HDItemWord() + QStringLiteral(" Display"));
    optReportAll->setChecked(true);
    clsSVDatabase* database = ProgramDatabase();
    // Fills the two category lists in turn, first for songs and then for links.
    for (bool songs : {true, false}) {
        QComboBox* cats = songs ? comboSongCats : comboLinkCats;
        cats->clear();
        // The 0 attached here stands for every category; the real categories are numbered from 1.
        cats->addItem(QStringLiteral("<All Categories>"), 0);
        // Without a database the loop doesn't run, and "<All Categories>" is the only entry.
        for (int16_t n = 1; n <= 32 && database; ++n) {
            const QString description =
                songs ? database->SongCategory(n).Description : database->LinkCategory(n).Description;
            // Categories without a description are left out, so row and number can drift apart: if
            // 2 has none, category 3 is in row 2. That is why the number is stored with the entry
            // and read back from there.
            if (!description.isEmpty())
                cats->addItem(description, n);
        }
        cats->setCurrentIndex(0);
        (songs ? comboSongCategoryLogic : comboLinkCategoryLogic)->setCurrentIndex(0);
    }
    // The designed state: the frame and everything in it disabled, the lists on light blue.
    fraOptions->setEnabled(false);
    // Disabled one by one as well as through the frame: a control disabled by itself stays so when
    // the frame is enabled, until ApplyEnabling enables it.
    chkSongs->setEnabled(false);
    chkLinks->setEnabled(false);
    for (QComboBox* list : {comboSongCategoryLogic, comboSongCats, comboLinkCategoryLogic, comboLinkCats}) {
        list->setEnabled(false);
        QPalette p = list->palette();
        p.setColor(QPalette::Button, AudioBrowserDialogColour());
        list->setPalette(p);
    }
    // "Show all" is selected at the start and needs no further choice, so OK is available at once.
    cmdOK->setEnabled(true);
}

// Works out the enabling of the category lines and of OK from the selected option and the two
// boxes. It depends on nothing but their present state, so the order of the user's clicks doesn't
// matter.
void frmAudioBrowserFilterOptions::ApplyEnabling()
{
    const bool some = optReportSome->isChecked();
    fraOptions->setEnabled(some);
    chkSongs->setEnabled(some);
    chkLinks->setEnabled(some);
    // A line's lists are usable only when the database option is selected and the line's own box
    // is ticked; otherwise they take the dialog's colour.
    auto rowState = [](QCheckBox* box, QComboBox* logic, QComboBox* cats, bool on) {
        for (QComboBox* list : {logic, cats}) {
            list->setEnabled(on && box->isChecked());
            QPalette p = list->palette();
            p.setColor(QPalette::Button, on && box->isChecked() ? QApplication::palette().color(QPalette::Base)
                                                                : AudioBrowserDialogColour());
            list->setPalette(p);
        }
    };
    rowState(chkSongs, comboSongCategoryLogic, comboSongCats, some);
    rowState(chkLinks, comboLinkCategoryLogic, comboLinkCats, some);
    // Limiting to carts in the database needs at least one kind ticked. Without this,
    // AcceptChoices could end with both categories at -1 and neither songs nor links asked for.
    cmdOK->setEnabled(!some || chkSongs->isChecked() || chkLinks->isChecked());
}

// Turns the controls into the result fields that RunFilterOptions reads. Everything is reset
// first, so only the option now selected leaves a mark.
void frmAudioBrowserFilterOptions::AcceptChoices()
{
    Cancelled = false;
    ReportAll = ReportNotIn = ReportMissingMusic = CategoryDiscrepancy = false;
    // A category of -1 means that kind isn't asked for, 0 means all its categories, and a higher
    // number means that one. With only songs ticked, "not in" selected and category 5 chosen, the
    // result is song category 5 with its exclude flag set, while links stay at -1.
    ReportSongCategory = ReportLinkCategory = -1;
    ExcludeSongCategory = ExcludeLinkCategory = false;
    if (optReportAll->isChecked()) {
        ReportAll = true;
    } else if (optReportNotInDatabase->isChecked()) {
        ReportNotIn = true;
    } else if (optReportMusicCarts->isChecked()) {
        ReportMissingMusic = true;
    } else if (optReportCategoryDiscrepancy->isChecked()) {
        CategoryDiscrepancy = true;
    } else {
        if (chkLinks->isChecked()) {
            ReportLinkCategory = comboLinkCats->currentData().toInt();
            ExcludeLinkCategory = comboLinkCategoryLogic->currentIndex() == 1;
        }
        if (chkSongs->isChecked()) {
            ReportSongCategory = comboSongCats->currentData().toInt();
            ExcludeSongCategory = comboSongCategoryLogic->currentIndex() == 1;
        }
    }
    hide();
    // Ends the dialog's exec. The fields can still be read afterwards, since the dialog object
    // belongs to RunFilterOptions.
    done(QDialog::Accepted);
}

// Sets the flag that RunFilterOptions goes by; it doesn't look at the dialog's result. The other
// result fields are left alone, as they aren't read after a cancel.
void frmAudioBrowserFilterOptions::Cancel()
{
    Cancelled = true;
    hide();
    done(QDialog::Rejected);
}

// ---- The browser's openers ----

bool frmAudioBrowser::RunFilterOptions()
{
    // A new dialog for each call, so nothing is carried over from the last choice.
    frmAudioBrowserFilterOptions dialog(this);
    // A function set in FilterOptionsRunner gets the finished dialog in place of exec and has to
    // make the choice on it.
    if (FilterOptionsRunner)
        FilterOptionsRunner(dialog);
    else
        dialog.exec();
    // Leaves before anything is written, so a cancel keeps the browser's previous mode and
    // categories, and the caller learns of it from the false.
    if (dialog.Cancelled)
        return false;
    // The modes don't follow the order of the tests: 0 is all carts, 1 those not in the database,
    // 2 those in it, 3 missing music and 4 a differing category. Mode 2 is what remains when no
    // flag is set.
    if (dialog.ReportAll)
        CheckCartMode = 0;
    else if (dialog.ReportNotIn)
        CheckCartMode = 1;
    else if (dialog.ReportMissingMusic)
        CheckCartMode = 3;
    else if (dialog.CategoryDiscrepancy)
        CheckCartMode = 4;
    else
        CheckCartMode = 2;
    // Copied in every mode. Outside mode 2 they are -1 and false, because AcceptChoices has reset
    // them, so an earlier category choice doesn't linger.
    SongCategory = dialog.ReportSongCategory;
    LinkCategory = dialog.ReportLinkCategory;
    ExcludeSongCategory = dialog.ExcludeSongCategory;
    ExcludeLinkCategory = dialog.ExcludeLinkCategory;
    return true;
}

bool frmAudioBrowser::RunAdvancedSearch()
{
    frmAudioBrowserAdvancedSearch dialog(this);
    // Has to be set before the dialog runs, or Accept would find no browser and write nothing.
    // Prefill doesn't use it and is given the browser directly.
    dialog.ParentAudioBrowser = this;
    dialog.Prefill(*this);
    if (AdvancedSearchRunner)
        AdvancedSearchRunner(dialog);
    else
        dialog.exec();
    // When OK ends the dialog, the filters are already in the browser by now, written by Accept,
    // so the result only tells the caller whether they were renewed. A function set in
    // AdvancedSearchRunner has to leave the dialog accepted for this to be true.
    return dialog.result() == QDialog::Accepted;
}
