// The mass changer window of either kind, from one table over the song and the link window: its
// load and greying, each change box opening and greying its controls, the Category and Collection
// rule, the collections that follow the category, the throw's bounds and the reset.

#include "MassChangerTestSupport.h"

#include "app/library/CardWindow.h"
#include "app/library/MassChangeAids.h"
#include "app/library/frmMassLinkChanger.h"
#include "app/library/frmMassSongChanger.h"
#include "platform/rtf/RichTextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace masschangertest;

namespace {

using ChangeBoxRows = std::vector<std::pair<QCheckBox*, std::vector<QWidget*>>>;

// The category to choose and the collections then listed; the number of the second one when
// it is checked.
struct CollectionStep {
    // An index into comboCategory, not a category number: the test passes it to setCurrentIndex,
    // so 0 is the first category listed.
    int category;
    QStringList collections;
    // Read from the item data at index 1, so a step that sets it must list at least two
    // collections. In the link row, 5 is the number behind "Jingle Pack", the second name of the
    // first step.
    std::optional<int> secondNumber;
};

// A field the reset puts back: its change box (none: a control the reset also sets), the control,
// the value put in before the reset (none: left as it is) and the value after it. A list's value
// is the tick of its first entry ("ticked" or "unticked"), a fixed list's its index.
struct ResetField {
    QCheckBox* box;
    // May be null only where both before and after are left out, since each of those two makes the
    // reset test use the control. The two separation rows of the song window check nothing but
    // their tick.
    QWidget* control;
    std::optional<QString> before;
    std::optional<QString> after;
};

// What one kind's window shows and does.
struct ChangerRow {
    QString title;
    QStringList media, categories, types, genders;
    QString notesTab;
    // The widget pointers belong to the window the row was built from. A test that reloads its
    // window therefore builds the row it works with afterwards.
    std::vector<QWidget*> greyedAtLoad;
    ChangeBoxRows changeBoxes;
    // Whether chkCollection can be ticked before Category is. It also decides how many messages
    // CollectionNeedsTheCategoryBox expects: two where it can, one where it cannot.
    bool collectionBoxAtLoad;
    QString collectionMessage; // the start of the Collection rule's message
    std::vector<CollectionStep> collectionSteps;
    bool resetWithPlayout; // the reset is tried with a playout system holding the carts
    std::vector<ResetField> resetFields;
    std::vector<QWidget*> greyedAfterReset;
};

// The two overloads are chosen by the window's type, so the typed tests write KindRow(*window)
// once and get the table of their own kind. A const window is enough, because constness does not
// reach the controls its members point to.
ChangerRow KindRow(const frmMassSongChanger& w)
{
    // The values are matched to ChangerRow by position alone. A field added to that struct must be
    // added at the same place in both overloads, or the values after it shift.
    return {
        "Mass Song Changer",
        {"<Not Used>", "CD", "Vinyl"},
        {"Gold", "Current"},
        {"<No Specific Type>", "Up"},
        {" ", "Male"},
        "Song Notes",
        {w.comboMedia,
         w.comboSongTitle,
         w.comboArtist[0],
         w.txtOtherArtists,
         w.cmdMoreArtists,
         w.txtYear,
         w.txtBPM,
         w.comboCategory,
         w.comboCollection,
         w.txtHDRef,
         w.cmdBrowse,
         w.txtThrow,
         w.listAddStyles,
         w.mskLength,
         w.dtStartDate,
         w.chkEnableSeparationOverride,
         w.txtSeparationOverride,
         w.lblHourRestrictionsTitle,
         w.rtfNotes,
         w.txtPromoter,
         w.chkItemNumber},
        {
            {w.chkSongTitle, {w.comboSongTitle}},
            {w.chkArtist[1], {w.comboArtist[1]}},
            {w.chkOtherArtists, {w.txtOtherArtists, w.cmdMoreArtists}},
            {w.chkYear, {w.txtYear}},
            {w.chkBPM, {w.txtBPM}},
            {w.chkSongType, {w.ComboType}},
            {w.chkThrow, {w.txtThrow}},
            {w.chkAddStyles, {w.listAddStyles}},
            {w.chkRemoveStyles, {w.listRemoveStyles}},
            {w.chkHourRestrictions,
             {w.lblHourRestrictionsTitle, w.cmdLoadHourRestrictions, w.cmdClearHourRestrictions}},
            {w.chkCharacteristic[0], {w.comboCharacteristic[0], w.comboCharacteristic[5]}},
            {w.chkCategory, {w.comboCategory, w.chkCollection}},
            {w.chkSeparationOverride, {w.chkEnableSeparationOverride}},
        },
        true,
        "Becuase all Songs in a Collection must be in the same Category, you cannot assign Songs",
        {{1, {"Current Set"}, std::nullopt}, {0, {"Alpha", "Zed Pack"}, 5}}, // the Null name left out
        false,
        {
            {w.chkSongTitle, w.comboSongTitle, "T", ""},
            {w.chkYear, w.txtYear, "1999", ""},
            {w.chkAddStyles, w.listAddStyles, "ticked", "unticked"},
            {w.chkSeparationOverride, nullptr, std::nullopt, std::nullopt},
            {w.chkEnableSeparationOverride, nullptr, std::nullopt, std::nullopt},
        },
        {w.txtSeparationOverride},
    };
}

// The link table differs in rule as well as in names: the Collection box is grey at load, the
// third category lists no collection at all, and the reset runs with a playout system. Reference 5
// in its reset rows makes the window read a cart, which is why the end type and the length need no
// value put in: the reading fills them, and the reset has to take them back to index 0 and
// 00:00:00.00.
ChangerRow KindRow(const frmMassLinkChanger& w)
{
    return {
        "Mass Link Changer",
        {"<Not Used>", "CD", "Vinyl"},
        {"Jingles", "Sweepers", "Promos"},
        {"<No Specific Type>", "Station ID"},
        {" ", "Male", "Female"},
        "Link Notes",
        {w.comboMedia, w.txtLinkTitle, w.txtOtherInformation, w.chkSweeper, w.comboCategory, w.comboCollection,
         w.txtHDRef, w.cmdBrowse, w.txtThrow, w.listSongFollow, w.mskLength, w.dtStartDate, w.lblHourRestrictionsTitle,
         w.rtfNotes, w.txtWebNotes, w.txtPromoter, w.chkCollection, w.chkItemNumber, w.chkTrackNumber},
        {
            {w.chkLinkTitle, {w.txtLinkTitle}},
            {w.chkOther, {w.txtOtherInformation}},
            {w.chkChangeSweeper, {w.chkSweeper}},
            {w.chkOtherLocations, {w.txtOtherLocations, w.cmdMoreLocations}},
            {w.chkGender, {w.comboGender}},
            {w.chkType, {w.ComboType}},
            {w.chkHDReference, {w.txtHDRef, w.cmdBrowse}},
            {w.chkEndingType, {w.comboEndType}},
            {w.chkThrow, {w.txtThrow}},
            {w.chkSongFollow, {w.fraSongFollow, w.listSongFollow}},
            {w.chkLength, {w.mskLength}},
            {w.chkExtro, {w.mskExtro}},
            {w.chkStartDate, {w.dtStartDate}},
            {w.chkHourRestrictions,
             {w.lblHourRestrictionsTitle, w.cmdLoadHourRestrictions, w.cmdClearHourRestrictions}},
            {w.chkNotes, {w.rtfNotes}},
            {w.chkWebNotes, {w.txtWebNotes}},
            {w.chkPromoter, {w.txtPromoter}},
            {w.chkCharacteristic[0], {w.comboCharacteristic[0], w.comboCharacteristic[5]}},
            {w.chkCategory, {w.comboCategory, w.chkCollection}},
        },
        false,
        "Becuase all Links in a Collection must be in the same Category",
        {{0, {"Another", "Jingle Pack"}, 5}, {1, {"Sweep Set"}, std::nullopt}, {2, {}, std::nullopt}},
        true,
        {
            {w.chkLinkTitle, w.txtLinkTitle, "X", ""},
            {w.chkThrow, w.txtThrow, "7", "100"},
            // The follow list keeps its ticks for the next time its box is ticked.
            {w.chkSongFollow, w.listSongFollow, "ticked", "ticked"},
            {w.chkHDReference, w.txtHDRef, "5", ""},
            {w.chkHourRestrictions, w.lblHourRestrictionsTitle, "Mornings", ""},
            {w.chkCharacteristic[0], w.comboCharacteristic[0], "3", "0"},
            {w.chkEndingType, w.comboEndType, std::nullopt, "0"},
            {nullptr, w.mskLength, std::nullopt, "00:00:00.00"},
        },
        {w.mskLength, w.listSongFollow},
    };
}

// A control's value as the reset rows write it.
QString ValueOf(const QWidget* control)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(control))
        return line->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    // An editable combo box is compared by its text, as the user may have typed a value that is
    // not listed. A fixed one gives its index, so "3" for comboCharacteristic[0] means the fourth
    // entry.
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->isEditable() ? combo->currentText() : QString::number(combo->currentIndex());
    // The last case is used without a check, so a reset row may name only a line edit, a label, a
    // combo box or a list with at least one entry. A control of a further kind needs its own
    // branch here and in SetValue.
    const auto* list = qobject_cast<const QListWidget*>(control);
    return list->item(0)->checkState() == Qt::Checked ? QStringLiteral("ticked") : QStringLiteral("unticked");
}

// Must read the values in the same notation ValueOf writes, since one reset row holds both the
// value put in and the value expected.
void SetValue(QWidget* control, const QString& value)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // setEditText does nothing on a combo box without an edit line, so a fixed list has to be
        // set by its index.
        if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(value.toInt());
    } else {
        // Any word but "ticked" unticks the entry.
        const Qt::CheckState tick = value == QStringLiteral("ticked") ? Qt::Checked : Qt::Unchecked;
        qobject_cast<QListWidget*>(control)->item(0)->setCheckState(tick);
    }
}

// TYPED_TEST_SUITE needs a class template, and this one adds nothing to the fixture it is given.
// Because the base depends on the template parameter, the tests reach its members through this->.
template <class Fixture> class MassChangerKindsTest : public Fixture {
};

class KindName {
public:
    // Gives the test names a readable kind in place of the type's position in the list, which
    // googletest passes as the int.
    template <class Fixture> static std::string GetName(int)
    {
        // Each fixture other than MassSongTest is called "Links", so a third kind added to Kinds
        // would need a name of its own here.
        return std::is_same_v<Fixture, MassSongTest> ? "Songs" : "Links";
    }
};

using Kinds = ::testing::Types<MassSongTest, MassLinkTest>;
TYPED_TEST_SUITE(MassChangerKindsTest, Kinds, KindName);

TYPED_TEST(MassChangerKindsTest, LoadFillsTheListsAndGreysEveryField)
{
    const auto& window = this->window;
    const ChangerRow row = KindRow(*window);
    EXPECT_EQ(window->windowTitle(), row.title);
    EXPECT_EQ(this->Texts(window->comboMedia), row.media);
    // The item data carries the media number, which is not the position: "Vinyl" stands at index 2
    // and has number 4.
    EXPECT_EQ(window->comboMedia->itemData(2).toInt(), 4);
    EXPECT_EQ(this->Texts(window->comboCategory), row.categories);
    EXPECT_EQ(this->Texts(window->ComboType), row.types);
    EXPECT_EQ(this->Texts(window->comboGender), row.genders);
    EXPECT_EQ(window->tbsTab->tabText(3), row.notesTab);
    for (QWidget* w : row.greyedAtLoad)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(window->cmdOK->isEnabled());
    // The default is already in the box while it is greyed, so ticking Throw alone offers 100.
    EXPECT_EQ(window->txtThrow->text(), QStringLiteral("100"));
}

TYPED_TEST(MassChangerKindsTest, EachChangeBoxOpensAndGreysItsControlsAndATickChangesNoValue)
{
    const auto& window = this->window;
    for (const auto& [box, controls] : KindRow(*window).changeBoxes) {
        // Each round starts from a cleared form, so OK is grey again and a control found open was
        // opened by this box, not by the one before it.
        window->ClearForm();
        ASSERT_FALSE(window->cmdOK->isEnabled());
        box->setChecked(true);
        for (QWidget* c : controls)
            EXPECT_TRUE(c->isEnabled()) << box->objectName().toStdString() << " " << c->objectName().toStdString();
        EXPECT_TRUE(window->cmdOK->isEnabled() && window->cmdReset->isEnabled());
        box->setChecked(false);
        for (QWidget* c : controls)
            EXPECT_FALSE(c->isEnabled()) << box->objectName().toStdString() << " " << c->objectName().toStdString();
        // Unticking the box greys its controls but does not take the edit back: OK stays open
        // until the form is cleared or the change is made.
        EXPECT_TRUE(window->cmdOK->isEnabled());
    }
    // Ticking a box must leave the value in its control alone, shown here with the default throw.
    window->ClearForm();
    window->chkThrow->setChecked(true);
    EXPECT_EQ(window->txtThrow->text(), QStringLiteral("100"));
}

TYPED_TEST(MassChangerKindsTest, CollectionNeedsTheCategoryBox)
{
    const auto& window = this->window;
    const ChangerRow row = KindRow(*window);
    auto& answerer = this->answerer;
    EXPECT_EQ(window->chkCollection->isEnabled(), row.collectionBoxAtLoad);
    // Only a window whose Collection box is open at load can be tried without Category. The tick
    // is then answered with the rule's message and taken back, and the collection list stays grey.
    if (row.collectionBoxAtLoad) {
        window->chkCollection->setChecked(true);
        ASSERT_EQ(answerer.BoxTexts().size(), 1);
        EXPECT_TRUE(answerer.BoxTexts().constFirst().startsWith(row.collectionMessage));
        EXPECT_FALSE(window->chkCollection->isChecked());
        EXPECT_FALSE(window->comboCollection->isEnabled());
    }
    // Category has to be ticked first: it opens the Collection box in the link window and lifts
    // the refusal in the song window.
    window->chkCategory->setChecked(true);
    window->chkCollection->setChecked(true);
    EXPECT_TRUE(window->comboCollection->isEnabled());
    // Taking Category away while Collection is ticked breaks the rule from the other side, so the
    // window reports it once more, unticks Collection and greys both the box and its list.
    window->chkCategory->setChecked(false);
    // The texts add up over the whole test: the song window has shown the message for the early
    // tick and for this one, the link window only for this one.
    ASSERT_EQ(answerer.BoxTexts().size(), row.collectionBoxAtLoad ? 2 : 1);
    EXPECT_TRUE(answerer.BoxTexts().constFirst().startsWith(row.collectionMessage));
    EXPECT_FALSE(window->chkCollection->isChecked());
    EXPECT_FALSE(window->chkCollection->isEnabled());
    EXPECT_FALSE(window->comboCollection->isEnabled());
}

TYPED_TEST(MassChangerKindsTest, CollectionsFollowTheCategoryInNameOrderAndKeepTheTypedName)
{
    const auto& window = this->window;
    window->chkCategory->setChecked(true);
    window->chkCollection->setChecked(true);
    // A name that is in none of the lists, so it can only remain because the window keeps what was
    // typed.
    window->comboCollection->setEditText(QStringLiteral("My New"));
    for (const CollectionStep& step : KindRow(*window).collectionSteps) {
        window->comboCategory->setCurrentIndex(step.category);
        EXPECT_EQ(this->Texts(window->comboCollection), step.collections) << step.category;
        if (step.secondNumber) {
            EXPECT_EQ(window->comboCollection->itemData(1).toInt(), *step.secondNumber);
        }
        // Refilling the list must not touch the edit line, even for the third link category, where
        // no collections are left to list.
        EXPECT_EQ(window->comboCollection->currentText(), QStringLiteral("My New"));
    }
}

TYPED_TEST(MassChangerKindsTest, TheThrowIsHeldToOneTo100)
{
    const auto& window = this->window;
    window->show();
    window->chkThrow->setChecked(true);
    // Values above the range become 100, and zero, several zeros or an empty box become 1. The 42
    // shows that a value within the range is left as it is.
    for (const auto& [typed, kept] :
         std::vector<std::pair<QString, QString>>{{"250", "100"}, {"000", "1"}, {"0", "1"}, {"", "1"}, {"42", "42"}}) {
        window->txtThrow->setText(typed);
        // The bounds are applied when the box loses the focus, not while the text changes. Sending
        // the event straight to the box makes the test independent of whether the desktop really
        // gives the window the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // sendEvent returns only after the box has handled the event, so the corrected text can be
        // read at once.
        QApplication::sendEvent(window->txtThrow, &out);
        EXPECT_EQ(window->txtThrow->text(), kept) << typed.toStdString();
    }
}

TYPED_TEST(MassChangerKindsTest, ResetPutsEveryBoxBack)
{
    // This first row is built only to read the flag. Playout is set up before the reload, and the
    // row used below is built after it.
    if (KindRow(*this->window).resetWithPlayout) {
        this->UsePlayout();
        this->Reload();
    }
    const auto& window = this->window;
    const ChangerRow row = KindRow(*window);
    for (const ResetField& field : row.resetFields) {
        // The box is ticked before its value is put in, the order a user is held to because the
        // control is grey until then.
        if (field.box)
            field.box->setChecked(true);
        if (field.before)
            SetValue(field.control, *field.before);
    }
    window->show();
    // Leaves the first tab on purpose, so that index 0 below is the work of ClearForm and not the
    // state at load.
    window->tbsTab->setCurrentIndex(2);
    window->ClearForm();
    // Fields without an expected value are checked for their tick only.
    for (const ResetField& field : row.resetFields) {
        if (field.box) {
            EXPECT_FALSE(field.box->isChecked()) << field.box->objectName().toStdString();
        }
        if (field.after) {
            EXPECT_EQ(ValueOf(field.control), *field.after) << field.control->objectName().toStdString();
        }
    }
    for (QWidget* w : row.greyedAfterReset)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(window->tbsTab->currentIndex(), 0);
    EXPECT_FALSE(window->cmdOK->isEnabled());
    EXPECT_FALSE(window->cmdReset->isEnabled());
    // Neither the filling nor the reset may show a message; a box that popped up on the way would
    // be counted here.
    EXPECT_EQ(this->answerer.BoxTexts().size(), 0);
}

} // namespace
