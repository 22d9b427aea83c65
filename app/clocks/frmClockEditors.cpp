// The clock editor's in-grid editing: the editor a click on a cell opens (an editing control placed
// over the cell, a dialog or a toggle) and the editing controls' handlers that write what the user
// picks or types into the entries of the selected rows.

#include "app/clocks/AutoHookSettings.h"
#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/ClockGridModel.h"
#include "app/clocks/frmClock.h"
#include "app/clocks/frmLogItemProperties.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/InCellList.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/modGoodInputBox.h"
#include "app/database/clsSVDatabase.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>

#include <algorithm>
#include <cmath>

using namespace ClockEntries;

namespace {

// A click on a grid cell closes the open editor, then fills, places and shows the one that suits
// the column and the entry's type, or toggles a flag or runs a dialog. The controls write into the
// clock model as their value changes, so closing an editor stores nothing more. The Tag property
// links both halves: "1" while code fills a control, which the change handlers ignore, and "False"
// once the user may edit. An opening therefore runs beginEdit, then the filling, then showControl,
// in that order.
const char* const kTag = "Tag";

// The leading number of a text (0 for none); never infinite.
double numericValue(const QString& text)
{
    // A text such as "1e999" can overflow a double. Taking it as 0 keeps infinity out of the
    // entries and out of later arithmetic.
    const double value = vbrt::Val(text);
    return std::isfinite(value) ? value : 0.0;
}

// The nearest whole number, halves to the even one, held to lower..upper.
int32_t wholeWithin(double value, int32_t lower, int32_t upper)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = vbrt::RoundHalfEven(value);
    // Written as a negated comparison so that NaN, which fails any comparison, also ends at lower.
    // The cast below needs a value inside the range, because converting an out-of-range double to
    // an integer is undefined.
    if (!(rounded >= lower))
        return lower;
    if (rounded > upper)
        return upper;
    return static_cast<int32_t>(rounded);
}

// An editor about to be filled: its changes are not edits until it is shown.
void beginEdit(QWidget* control)
{
    // Must come before the first change to the control. Otherwise clearing or filling it would run
    // the change handlers and overwrite the entry with half-built values.
    control->setProperty(kTag, QStringLiteral("1"));
}

// The primary playout system's rotation or chain references (from element 1); none when it has
// no such events.
QStringList playoutReferences(int32_t kind)
{
    QStringList names;
    const int32_t flag = kind == etRotation ? lfRotateEvents : lfChainEvents;
    // The flag tells whether the log supports this kind of event, and the system itself may be
    // absent. Both must hold before the interface is called.
    if ((State().PrimaryLogFlags & flag) && State().PrimaryPlayoutSystem) {
        try {
            names = kind == etRotation ? State().PrimaryPlayoutSystem->GetRotateReferences()
                                       : State().PrimaryPlayoutSystem->GetChainReferences();
        } catch (...) {
            // A failing playout system only costs the suggestions: the list stays empty and the
            // reference can still be typed.
            vbrt::Err().Clear();
        }
    }
    return names;
}

} // namespace

void frmClock::buildEditors()
{
    auto combo = [this](const char* name, bool editable) {
        // ComboInfo alone needs the subclass, whose DropDown hook lets its list be loaded when it
        // is opened. The static_cast below relies on this name test.
        QComboBox* box = QString::fromLatin1(name) == QStringLiteral("ComboInfo") ? new ClockDropDownCombo(picClock)
                                                                                  : new QComboBox(picClock);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(editable);
        // Qt would otherwise add typed text to the list when Enter is pressed. These lists should
        // hold just the values the code put there.
        if (editable)
            box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(16);
        box->hide();
        box->setProperty(kTag, QStringLiteral("False"));
        return box;
    };
    comboEntryType = combo("comboEntryType", false);
    ComboInfo = static_cast<ClockDropDownCombo*>(combo("ComboInfo", true));
    comboSongCats = combo("comboSongCats", false);
    comboLinkCats = combo("comboLinkCats", false);
    comboSongTypes = combo("comboSongTypes", false);
    comboLinkTypes = combo("comboLinkTypes", false);
    comboGeneral = combo("comboGeneral", false);
    comboReference = combo("comboReference", true);
    // Typed references are limited to the length an entry's text can hold, here and in txtEntry.
    comboReference->lineEdit()->setMaxLength(kTextUnits);
    txtEntry = new QLineEdit(picClock);
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    txtEntry->setMaxLength(kTextUnits);
    mtxtInfo = new QLineEdit(picClock);
    mtxtInfo->setObjectName(QStringLiteral("mtxtInfo"));
    for (QLineEdit* box : {txtEntry, mtxtInfo}) {
        box->hide();
        box->setProperty(kTag, QStringLiteral("False"));
    }

    // Lists without typing report by index alone. The signal also fires when code changes the
    // index, which is why commitSelection looks at the tag first.
    for (QComboBox* box : {comboEntryType, comboSongCats, comboLinkCats, comboSongTypes, comboLinkTypes, comboGeneral})
        connect(box, &QComboBox::currentIndexChanged, this, [this, box](int) { commitSelection(box); });
    // Here a value can be picked or typed, so both signals commit. One pick may raise both; that
    // does no harm, since each commit reads the control afresh and writes the same result.
    for (QComboBox* box : {static_cast<QComboBox*>(ComboInfo), comboReference}) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box](int) { commitSelection(box); });
        connect(box, &QComboBox::editTextChanged, this, [this, box](const QString&) { commitSelection(box); });
    }
    ComboInfo->DropDown = [this] { ComboInfo_DropDown(); };
    connect(txtEntry, &QLineEdit::textChanged, this, [this](const QString&) { txtEntry_Change(); });
    connect(mtxtInfo, &QLineEdit::textChanged, this, [this](const QString&) { mtxtInfo_Change(); });
}

QWidget* frmClock::VisibleEditor() const
{
    // ClearUserEdits walks the same ten controls. A new editor has to be added to both lists, or
    // its keys would not be handled and it would stay open.
    for (QWidget* control :
         std::initializer_list<QWidget*>{mtxtInfo, ComboInfo, comboReference, comboEntryType, txtEntry, comboLinkCats,
                                         comboLinkTypes, comboSongCats, comboSongTypes, comboGeneral}) {
        // isHidden reports whether the control itself was hidden. isVisible would also be false
        // while a parent is not showing and would miss an open editor.
        if (control && !control->isHidden())
            return control;
    }
    return nullptr;
}

void frmClock::ClearUserEdits(bool focusStays)
{
    // Hiding a control or moving the focus can run event handlers at once, and these may ask for
    // the editors to be closed again. The flag turns such a nested call into a no-op.
    if (m_clearing)
        return;
    m_clearing = true;
    for (QWidget* control :
         std::initializer_list<QWidget*>{mtxtInfo, ComboInfo, comboReference, comboEntryType, txtEntry, comboLinkCats,
                                         comboLinkTypes, comboSongCats, comboSongTypes, comboGeneral}) {
        // The list is a window of its own, so it is closed before the combo box it belongs to.
        if (auto* box = qobject_cast<QComboBox*>(control); box && box->view() && box->view()->isVisible())
            box->hidePopup();
        control->hide();
    }
    // A button keeps the focus its press gave it, or its release would not click it.
    if (!focusStays && grdClock->isEnabled() && grdClock->isVisible())
        grdClock->setFocus();
    m_clearing = false;
}

bool frmClock::tagSet(const QWidget* control) const
{
    // "False" and a property that was never set both count as not set, while "1" counts as set.
    // The text is compared first, then read as a number.
    const QString tag = control->property(kTag).toString();
    return tag.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0 && numericValue(tag) != 0;
}

namespace {

// The width a list needs to show its longest entry whole beside its arrow, as the style draws it.
int listWidthNeeded(const QComboBox* box)
{
    int text = 0;
    for (int i = 0; i < box->count(); ++i)
        text = std::max(text, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    // The option describes a closed list of the same font and state. The style adds its own frame,
    // margins and arrow to the text width, so no pixel allowance is fixed here.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    return box->style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, box->fontMetrics().height()), box)
        .width();
}

} // namespace

void frmClock::placeControl(QWidget* control, int row, int column, bool takeHeight, int width)
{
    // Grid rows count from 1 here and model rows from 0, so clock row 1 is model row 0. Columns
    // are the same in both.
    const QRect cell = grdClock->visualRect(grdClockModel->index(row - 1, column));
    // The cell's position is relative to the grid's viewport, but the editors are children of
    // picClock. Without the mapping they would be off by the grid's headers and margins.
    const QPoint topLeft = grdClock->viewport()->mapTo(picClock, cell.topLeft());
    // Text fields fill the cell's height. Combo boxes keep the height their style asks for, which
    // may be more than the row's.
    const int height = takeHeight ? cell.height() : control->sizeHint().height();
    // A negative width asks for the cell's own width; a width given by the caller is used as it
    // is.
    if (width < 0) {
        width = cell.width();
        // A list is wide enough for its longest entry beside its arrow (over the next cells, as far
        // as the grid's right edge), though its cell holds only the texts themselves.
        if (const auto* box = qobject_cast<const QComboBox*>(control); box && !box->isEditable()) {
            // topRight is the last pixel inside the viewport, hence the 1 added: from a cell at x
            // 300 to a last pixel at 799 there are 500 pixels.
            const int room =
                grdClock->viewport()->mapTo(picClock, grdClock->viewport()->rect().topRight()).x() - topLeft.x() + 1;
            // Never narrower than the cell and, beyond that, never past the grid's edge: with a
            // cell of 60, a need of 140 and room for 100, the list gets 100.
            width = std::max(width, std::min(listWidthNeeded(box), room));
        }
    }
    control->setGeometry(topLeft.x(), topLeft.y(), std::max(0, width), std::max(0, height));
}

void frmClock::showControl(QWidget* control, bool openList)
{
    control->show();
    control->raise();
    // From here on changes are the user's and are stored. The line must follow the filling, and it
    // precedes the opening of the list so that the first pick counts.
    control->setProperty(kTag, QStringLiteral("False"));
    control->setFocus();
    // The text is selected so that typing replaces it. Combo boxes are not QLineEdit objects
    // themselves and skip this step.
    if (auto* box = qobject_cast<QLineEdit*>(control))
        box->setSelection(0, static_cast<int>(box->text().trimmed().size()));
    if (openList) {
        if (auto* box = qobject_cast<QComboBox*>(control))
            OpenInCellList(box);
    }
}

void frmClock::selectItemData(QComboBox* box, int32_t value, bool blankFirst)
{
    // With blankFirst, element 0 means no choice. It is selected first and stays selected when the
    // value is 0 or less, or is not in the list. Without blankFirst an unknown value leaves the
    // selection as it was.
    if (blankFirst) {
        if (box->count() > 0)
            box->setCurrentIndex(0);
        if (value <= 0)
            return;
    }
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).toInt() == value) {
            box->setCurrentIndex(i);
            return;
        }
    }
}

void frmClock::storeEntry(int row, const ClockEntry& entry)
{
    // The model is written before the display is refreshed, so that the row shows the new entry.
    // Just this one row is redrawn.
    m_clock.SetEntry(row, entry);
    Beenedited(true);
    UpdateDisplay(row);
}

void frmClock::grdClock_Click()
{
    // Comes before the checks below, so that clicking the header or the same cell again still
    // closes the open editor.
    ClearUserEdits();
    const int row = Row();
    const int col = Col();
    if (row == 0 || RowSel() == 0)
        return;
    if (col == m_lastEditColumn && row == m_lastEditRow)
        return; // a second click on the cell just opened closes its editor
    m_lastEditColumn = col;
    m_lastEditRow = row;
    // A selection across several columns opens nothing. One spanning several rows in a single
    // column does, and commitSelection then writes to all those rows.
    if (col != ColSel())
        return;

    ClockEntry e = m_clock.Entry(row);
    const int32_t kind = EntryType(e);
    switch (col) {
    case colItemType: {
        beginEdit(comboEntryType);
        placeControl(comboEntryType, row, col, false);
        selectItemData(comboEntryType, kind, false);
        // Taken before the list can be used, because a pick replaces the entries and applyCommit
        // needs them as they were.
        snapshotKindList();
        showControl(comboEntryType, true);
        break;
    }
    case colInfo:
        editInfo(row, e);
        break;
    case colCategory:
        editCategory(row, e);
        break;
    case colType:
        editType(row, e);
        break;
    case colGenders:
        if (kind == etLink || kind == etSong)
            openMultiChoice(row, col);
        break;
    case colStyles:
        if (kind == etSong)
            openMultiChoice(row, col);
        break;
    case colYear:
        if (kind == etSong) {
            beginEdit(ComboInfo);
            placeControl(ComboInfo, row, col, false);
            ComboInfo->clear();
            // The item data are the values stored for the year: 0 for any, -1 for ask. A typed
            // year matches neither text and is read as a number.
            ComboInfo->addItem(QStringLiteral("<Any>"), 0);
            ComboInfo->addItem(QStringLiteral("<Ask>"), -1);
            // Adding the first item to an empty combo box selects it. The selection is dropped so
            // that the cell's present text can be shown instead.
            ComboInfo->setCurrentIndex(-1);
            ComboInfo->setEditText(grdClockModel->Text(row, colYear));
            showControl(ComboInfo, false);
        }
        break;
    case colHEnd: {
        beginEdit(ComboInfo);
        placeControl(ComboInfo, row, col, false);
        // The list stays empty until the user opens it; ComboInfo_DropDown then loads the hardware
        // numbers.
        ComboInfo->clear();
        const int16_t line = HardwareEndTestNumber(e, 1);
        ComboInfo->setEditText(line >= 1 ? QString::number(line) : QString());
        showControl(ComboInfo, false);
        break;
    }
    case colHState:
        // A state has meaning only with an end line, so the list does not open while the line
        // number is 0 or less.
        if (HardwareEndTestNumber(e, 1) > 0) {
            beginEdit(comboGeneral);
            placeControl(comboGeneral, row, col, false);
            comboGeneral->clear();
            // The data must equal the positions, Clear 0 and Set 1: selectItemData searches the
            // data, while applyCommit stores the index for this column.
            comboGeneral->addItem(QStringLiteral("Clear"), 0);
            comboGeneral->addItem(QStringLiteral("Set"), 1);
            selectItemData(comboGeneral, HardwareEndTestState(e, 1), false);
            showControl(comboGeneral, true);
        }
        break;
    case colD:
    case colF:
        if (kind == etSong) {
            // The exclusive or flips one flag and leaves the others, so No Drop and No Fade can be
            // toggled independently.
            SetFlags(e, Flags(e) ^ (col == colD ? flagNoDrop : flagNoFade));
            storeEntry(row, e);
        }
        break;
    case colE:
        if (kind != etEmpty) {
            // Any value other than 0 counts as on and goes to 0; 0 goes to -1.
            SetEFlag(e, EFlag(e) != 0 ? 0 : -1);
            storeEntry(row, e);
        }
        break;
    default:
        // The five characteristic columns lie side by side, so they are handled as a range here
        // and openMultiChoice derives the characteristic from the offset.
        if (col >= colCharacteristic1 && col < colCharacteristic1 + 5 && (kind == etLink || kind == etSong))
            openMultiChoice(row, col);
        break;
    }
}

void frmClock::editInfo(int row, const ClockEntry& e)
{
    const int col = colInfo;
    const int32_t kind = EntryType(e);
    const double number = Number(e);
    switch (kind) {
    case etAbsoluteTime:
        editMaskedInfo(row, QStringLiteral("00:00.00"),
                       number > 0 ? GeneralFunctions::SecondsToTimeText(number, 0) : QStringLiteral("00:00.00"));
        break;
    case etCart:
    case etSplitHardDisk:
    case etSplitCartGroup:
        beginEdit(txtEntry);
        placeControl(txtEntry, row, col, true);
        txtEntry->setText(Text(e).trimmed());
        showControl(txtEntry, false);
        break;
    case etLink:
    case etSong:
    case etHardware:
        beginEdit(ComboInfo);
        placeControl(ComboInfo, row, col, false);
        ComboInfo->clear();
        // Fifteen digits keep large whole numbers readable: 123456789 stays as it is, where the
        // default of six digits would show 1.23457e+08.
        ComboInfo->setEditText(number > 0 ? QString::number(number, 'g', 15) : QString());
        showControl(ComboInfo, false);
        break;
    case etAdvertBreak:
    case etSplitAdvertBreak:
        // X is a mask character in Qt, so the backslashes make both of them fixed text. Only the
        // two minute digits can be typed, which is why the value is capped at 99. A break of 150
        // seconds is 2.5 minutes and shows as XX:02; the entry keeps its 150 unless the user
        // changes the field.
        editMaskedInfo(row, QStringLiteral("\\X\\X:00"),
                       QStringLiteral("XX:") +
                           QString::number(static_cast<qint64>(vbrt::RoundHalfEven(std::min(number / 60.0, 99.0))))
                               .rightJustified(2, QLatin1Char('0')));
        break;
    case etShowRules:
        editReference(row, e, showRulesReferences(), -1);
        break;
    case etCommand:
        openCommand(row);
        break;
    case etAutoHook:
        openAutoHook(row);
        break;
    case etRotation:
    case etChain:
        // The list covers the Category column as well, giving long references more room.
        editReference(row, e, playoutReferences(kind),
                      grdClock->columnWidth(colInfo) + grdClock->columnWidth(colCategory));
        break;
    case etAutoFillStart:
        editMaskedInfo(row, QStringLiteral("00:00:00"),
                       number > 0 ? GeneralFunctions::SecondsToTimeText(number, 2) : QStringLiteral("00:00:00"));
        break;
    default:
        break;
    }
}

void frmClock::editMaskedInfo(int row, const QString& mask, const QString& text)
{
    beginEdit(mtxtInfo);
    placeControl(mtxtInfo, row, colInfo, true);
    // The mask goes first because it decides which characters of the text are accepted. The same
    // field serves several entry types, so the mask is set at each opening.
    mtxtInfo->setInputMask(mask);
    mtxtInfo->setText(text);
    showControl(mtxtInfo, false);
}

void frmClock::editReference(int row, const ClockEntry& e, const QStringList& names, int width)
{
    beginEdit(comboReference);
    placeControl(comboReference, row, colInfo, false, width);
    comboReference->clear();
    comboReference->addItems(names.mid(1)); // element 0 is unused
    const QString text = Text(e).trimmed();
    // The match ignores case and gives -1 for a reference that is not in the list. Setting the
    // edit text afterwards shows the stored reference in either case, spelt as it is in the entry.
    comboReference->setCurrentIndex(comboReference->findText(text, Qt::MatchFixedString));
    comboReference->setEditText(text);
    showControl(comboReference, true);
}

// The station's show rules sets, by reference, from element 1 as the playout system's lists.
QStringList frmClock::showRulesReferences()
{
    QStringList references;
    try {
        jet::RecordsetPtr rules =
            database()->SVDatabase->OpenSnapshot(QStringLiteral("SELECT Reference FROM ShowRules ORDER BY Reference"));
        for (; !rules->IsEOF(); rules->MoveNext())
            references << rules->Value(0).toString();
        rules->Close();
    } catch (const vbrt::VbError& error) {
        // After a failed read, the references collected so far are still offered, and others can
        // be typed.
        GeneralFunctions::ReportError(QStringLiteral("reading the Show Rules"), error.number(), false);
        vbrt::Err().Clear();
    }
    references.prepend(QString()); // as the playout system's lists, from element 1
    return references;
}

void frmClock::editCategory(int row, const ClockEntry& e)
{
    const int col = colCategory;
    const int32_t kind = EntryType(e);
    const double number = Number(e);
    if (kind == etCart) {
        // A cart has no category of its own; its cell is used to browse for the audio item
        // instead.
        openAudioPick(row);
    } else if (kind == etLink || kind == etSong) {
        QComboBox* box = kind == etLink ? comboLinkCats : comboSongCats;
        beginEdit(box);
        placeControl(box, row, col, false);
        selectItemData(box, Category(e), true);
        showControl(box, true);
    } else if (kind == etHardware && number > 0) {
        beginEdit(comboGeneral);
        placeControl(comboGeneral, row, col, false);
        comboGeneral->clear();
        int data = 0;
        // The data count up from 0, so the order of the names fixes the stored option: Clear 0,
        // Set 1, Flash 2, Pulse 3.
        for (const char* action : {"Clear", "Set", "Flash", "Pulse"})
            comboGeneral->addItem(QString::fromLatin1(action), data++);
        selectItemData(comboGeneral, OptionNumber(e), false);
        showControl(comboGeneral, true);
    }
}

void frmClock::editType(int row, const ClockEntry& e)
{
    const int col = colType;
    const int32_t kind = EntryType(e);
    if (kind == etAbsoluteTime && State().PrimaryLogFlags != 0) {
        beginEdit(comboGeneral);
        placeControl(comboGeneral, row, col, false);
        comboGeneral->clear();
        const QStringList descriptions = primaryTimeDescriptions();
        // Element 0 is unused; the descriptions stand from 1.
        for (int i = 1; i < descriptions.size(); ++i)
            comboGeneral->addItem(descriptions.at(i), i);
        // The first description is the fallback when the entry's option matches none. The tag is
        // still set, so showing it does not change the entry.
        if (comboGeneral->count() > 0)
            comboGeneral->setCurrentIndex(0);
        selectItemData(comboGeneral, OptionNumber(e), false);
        showControl(comboGeneral, true);
    } else if (kind == etLink || kind == etSong) {
        QComboBox* box = kind == etLink ? comboLinkTypes : comboSongTypes;
        beginEdit(box);
        placeControl(box, row, col, false);
        selectItemData(box, ItemType(e), true);
        showControl(box, true);
    }
}

void frmClock::snapshotKindList()
{
    m_kindListEntries.clear();
    const int row = Row();
    // RowSel is above Row when the selection was dragged upwards, so the ends are sorted and then
    // held to the clock's positions.
    const int from = std::min(row, RowSel());
    const int to = std::max(row, RowSel());
    for (int r = std::max(from, 1); r <= std::min(to, ClockModel::kPositions); ++r)
        m_kindListEntries.emplace_back(r, m_clock.Entry(r));
}

void frmClock::openAudioPick(int row)
{
    // Forgets the opened cell. The pick leaves no editor behind, so the next click on the same
    // cell has to open it again rather than count as the closing click.
    m_lastEditColumn = 0;
    if (!(State().PrimaryAudioFlags & afBrowseableAudio))
        return;
    ClockEntry e = m_clock.Entry(row);
    const QString reference = MainWindow::PickAudioItem(this, Text(e).trimmed());
    // An empty reference means nothing was picked, and the entry is left alone.
    if (reference.isEmpty())
        return;
    SetText(e, reference);
    storeEntry(row, e);
}

void frmClock::openMultiChoice(int row, int column)
{
    // As with the audio pick, the cell is forgotten so that the next click opens the dialog again.
    m_lastEditColumn = 0;
    ClockEntry e = m_clock.Entry(row);
    clsSVDatabase& db = *database();
    QStringList entries;
    QStringList selected;
    QString prompt;
    int last = 0;
    if (column == colGenders) {
        // Genders 1 to 31: the mask holds no more.
        for (int g = 1; g <= 31; ++g) {
            if (!db.GenderInfo(static_cast<int16_t>(g)).Description.isEmpty())
                last = g;
        }
        for (int g = 1; g <= last; ++g) {
            const QString name = db.GenderInfo(static_cast<int16_t>(g)).Description;
            entries << (name.isEmpty() ? QStringLiteral("<Not Used>") : name);
            if (GenderAllowed(e, g))
                selected << QString::number(g);
        }
        prompt = QStringLiteral("An item will only be scheduled into this slot if it is one of the selected Genders "
                                "below. If you unselect all of the Genders, then any item can be scheduled.");
    } else if (column == colStyles) {
        // Styles follow the same scheme over 64 numbers.
        for (int s = 1; s <= 64; ++s) {
            if (!db.StyleName(static_cast<int16_t>(s)).isEmpty())
                last = s;
        }
        for (int s = 1; s <= last; ++s) {
            const QString name = db.StyleName(static_cast<int16_t>(s));
            entries << (name.isEmpty() ? QStringLiteral("<Not Used>") : name);
            if (StyleAllowed(e, s))
                selected << QString::number(s);
        }
        prompt = QStringLiteral("An item will only be scheduled into this slot if it has at least one of the selected "
                                "Styles below. If you unselect all of the styles, then any item can be scheduled.");
    } else {
        // Turns the column into characteristic 1 to 5. In the name table, element 0 of a
        // characteristic is its own name and elements 1 to 6 are its values.
        const int c = column - colCharacteristic1 + 1;
        const CharacteristicNameTable& names = CharacteristicNames();
        last = 6;
        for (int v = 1; v <= 6; ++v) {
            entries << names[static_cast<size_t>(c)][static_cast<size_t>(v)];
            if (CharacteristicValueAllowed(e, c, v))
                selected << QString::number(v);
        }
        prompt = QStringLiteral("An item will only be scheduled into this slot if it is one of the selected ") +
                 names[static_cast<size_t>(c)][0] +
                 QStringLiteral(" Types below. If you unselect all of the Types, then any item can be scheduled.");
    }

    QString result;
    // The box answers true on cancel. The selection goes in and comes back as a comma-separated
    // list of numbers counted from 1.
    if (modGoodInputBox::GoodInputBoxList(prompt, selected.join(QLatin1Char(',')), result, QStringLiteral("Edit Clock"),
                                          nullptr, true, QVariant(entries), true))
        return; // cancelled
    // Items outside the list's range are dropped.
    QList<int> chosen;
    for (const QString& item : result.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool whole = false;
        const int n = item.trimmed().toInt(&whole);
        // With last at 4, a result of "2,x,9" leaves just 2.
        if (whole && n >= 1 && n <= last)
            chosen << n;
    }
    if (column == colGenders) {
        // The mask is emptied before the chosen bits are set, or genders the user unselected would
        // remain. Choosing none leaves 0, which the prompt describes as no restriction.
        SetGenderMask(e, 0);
        for (int g : chosen)
            SetGenderAllowed(e, g, true);
    } else if (column == colStyles) {
        // The styles are spread over four mask words, and all four are cleared before the chosen
        // ones are set.
        for (int word = 1; word <= 4; ++word)
            SetStyleMask(e, word, 0);
        for (int s : chosen)
            SetStyleAllowed(e, s, true);
    } else {
        const int c = column - colCharacteristic1 + 1;
        SetCharacteristicMask(e, c, 0);
        for (int v : chosen)
            SetCharacteristicValueAllowed(e, c, v, true);
    }
    // The choice goes to the clicked row alone, even when several rows are selected.
    storeEntry(row, e);
}

void frmClock::openAutoHook(int row)
{
    ClockEntry e = m_clock.Entry(row);
    AutoHookSettings settings = AutoHookSettings::Read(Text(e), 1);
    // An hours field that is there but empty or not a whole number reads 0.
    const QStringList fields = Text(e).split(QLatin1Char(','));
    // The hours are the seventh field, index 6. A shorter text keeps the hours that Read returned,
    // while "x" in that place gives 0.
    if (fields.size() >= 7) {
        bool whole = false;
        const int hours = fields.at(6).trimmed().toInt(&whole);
        settings.Hours = whole ? hours : 0;
    }
    // The dialog takes 16-bit numbers. Out-of-range settings are held to the limits instead of
    // wrapping round: 70000 becomes 32767.
    int16_t maximum = static_cast<int16_t>(wholeWithin(settings.MaximumItems, INT16_MIN, INT16_MAX));
    int32_t selection = settings.Selection;
    int16_t hours = static_cast<int16_t>(wholeWithin(settings.Hours, INT16_MIN, INT16_MAX));
    QString pre = settings.PreCart;
    QString separator = settings.SeparatorCart;
    QString post = settings.PostCart;
    QString alternate = settings.AlternateCart;
    if (!frmLogItemProperties::ShowAutoHook(maximum, selection, hours, pre, separator, post, alternate,
                                            ui::kSystemColourFlag | ui::scButtonFace))
        return;
    // The text is rebuilt from the dialog's values, with the cart references trimmed so that stray
    // spaces do not use up the entry's few characters.
    AutoHookSettings changed;
    changed.MaximumItems = maximum;
    changed.Selection = selection;
    changed.Hours = hours;
    changed.PreCart = pre.trimmed();
    changed.SeparatorCart = separator.trimmed();
    changed.PostCart = post.trimmed();
    changed.AlternateCart = alternate.trimmed();
    const QString text = changed.ToText();
    // Settings that do not fit are refused as a whole and the entry keeps its old text. A text of
    // exactly the maximum length is accepted.
    if (text.size() > kTextUnits) {
        // Cut to the entry's 32 characters the settings would lose their last fields.
        ui::MsgBox(QStringLiteral("These Auto-Hook settings need ") + QString::number(text.size()) +
                       QStringLiteral(" characters, but a Clock entry holds only 32. Please use shorter cart "
                                      "references."),
                   ui::vbExclamation);
        return;
    }
    SetText(e, text);
    storeEntry(row, e);
}

void frmClock::openCommand(int row)
{
    ClockEntry e = m_clock.Entry(row);
    QString name = Text(e);
    // The entry's number doubles as the do-not-wait switch: any value but 0 reads as true, and
    // confirming stores 1 or 0.
    bool doNotWait = Number(e) != 0;
    if (!frmLogItemProperties::ShowCommand(name, doNotWait, ui::kSystemColourFlag | ui::scButtonFace))
        return;
    SetText(e, name);
    SetNumber(e, doNotWait ? 1 : 0);
    storeEntry(row, e);
}

// ---- The value controls ------------------------------------------------------------------------

void frmClock::commitSelection(QComboBox* control)
{
    if (tagSet(control))
        return;
    // With nothing selected the data would read as 0, and the selected entries would be given that
    // type.
    if (control == comboEntryType && control->currentIndex() < 0)
        return;
    const int row = Row();
    const int rowSel = RowSel();
    if (row < 1)
        return;
    // The rows are sorted, so a selection dragged from row 8 up to row 5 writes rows 5 to 8.
    const int from = std::min(row, rowSel);
    const int to = std::max(row, rowSel);
    for (int r = from; r <= to; ++r) {
        ClockEntry entry = m_clock.Entry(r);
        applyCommit(control, r, entry);
        m_clock.SetEntry(r, entry);
    }
    Beenedited(true);
    // A single row is redrawn alone; for several rows 0 is passed in place of a row number.
    UpdateDisplay(row == rowSel ? row : 0);
}

void frmClock::applyCommit(QComboBox* control, int row, ClockEntry& entry)
{
    const int col = Col();
    // No selection counts as 0, the same as the blank first element of the category and type
    // lists.
    const int32_t data = control->currentIndex() >= 0 ? control->currentData().toInt() : 0;
    if (control == comboEntryType) {
        // The rule applies to the entry as it was when the list opened.
        ClockEntry original = entry;
        // Moving through the open list commits each type on the way, so the entry at hand may
        // already have been emptied. The snapshot holds the row as it was before the first pick.
        for (const auto& [r, kept] : m_kindListEntries) {
            if (r == row)
                original = kept;
        }
        // Returning to the original type restores the whole entry. A song of category 3 that is
        // switched to Link and back to Song has category 3 again; any other type starts from the
        // empty entry.
        if (EntryType(original) == data) {
            entry = original;
        } else {
            entry = m_emptyEntry;
            SetEntryType(entry, data);
        }
    } else if (control == comboSongCats || control == comboLinkCats) {
        SetCategory(entry, static_cast<int16_t>(data));
    } else if (control == comboSongTypes || control == comboLinkTypes) {
        SetItemType(entry, static_cast<int16_t>(data));
    } else if (control == comboGeneral) {
        if (col == colCategory) {
            // The selection can include rows of other types, and their option number is left as it
            // is.
            if (EntryType(entry) == etHardware)
                SetOptionNumber(entry, data);
        } else if (col == colType) {
            SetOptionNumber(entry, data);
        } else if (col == colHState) {
            // With no selection the index is -1, which is stored as 0.
            SetHardwareEndTestState(entry, 1, std::max(0, control->currentIndex()));
        }
    } else if (control == ComboInfo) {
        const QString text = control->currentText();
        if (col == colInfo) {
            SetNumber(entry, numericValue(text));
        } else if (col == colHEnd) {
            // An end line beyond the field's 16 bits is held to 0..32767.
            SetHardwareEndTestNumber(entry, 1, static_cast<int16_t>(wholeWithin(numericValue(text), 0, 32767)));
        } else if (col == colYear) {
            // The whole text must match, so this branch serves the <Any> and <Ask> items and
            // stores their data.
            const int item = control->findText(text, Qt::MatchExactly);
            if (item >= 0) {
                SetYear(entry, static_cast<int16_t>(control->itemData(item).toInt()));
            } else {
                // Years outside 1601 to 2100 are stored as 0, the value of <Any>. While 1995 is
                // being typed, "1", "19" and "199" therefore give 0 and the fourth digit gives the
                // year.
                const double year = vbrt::RoundHalfEven(numericValue(text));
                SetYear(entry, year >= 1601 && year <= 2100 ? static_cast<int16_t>(year) : int16_t(0));
            }
        }
    } else if (control == comboReference) {
        SetText(entry, control->currentText());
    }
}

void frmClock::txtEntry_Change()
{
    // Setting the text in editInfo also raises this signal; the tag keeps that from counting as an
    // edit.
    if (tagSet(txtEntry))
        return;
    const int row = Row();
    if (row < 1)
        return;
    // Unlike the lists, the two text fields write to the current row only, not to the whole
    // selection.
    ClockEntry e = m_clock.Entry(row);
    if (Col() == colInfo) {
        const int32_t kind = EntryType(e);
        if (kind == etCart || kind == etSplitHardDisk || kind == etSplitCartGroup)
            SetText(e, txtEntry->text());
        else
            SetNumber(e, numericValue(txtEntry->text()));
    }
    storeEntry(row, e);
}

void frmClock::mtxtInfo_Change()
{
    if (tagSet(mtxtInfo))
        return;
    const int row = Row();
    if (row < 1)
        return;
    ClockEntry e = m_clock.Entry(row);
    const QString text = mtxtInfo->text();
    switch (EntryType(e)) {
    case etAbsoluteTime:
        // The time is held to one hour, 0 to 3600 seconds.
        SetNumber(e, GeneralFunctions::ClampDouble(GeneralFunctions::TimeTextToSeconds(text, 0), 0, 3600));
        break;
    case etCart:
    case etSplitHardDisk:
    case etSplitCartGroup:
        SetText(e, text);
        break;
    case etAdvertBreak:
    case etSplitAdvertBreak:
        // Skips the fixed "XX:" and turns minutes into seconds: "XX:05" gives 300.
        SetNumber(e, 60 * numericValue(text.mid(3)));
        break;
    case etAutoFillStart:
        // 86399 is 23:59:59, the last second of a day.
        SetNumber(e, wholeWithin(GeneralFunctions::TimeTextToSeconds(text, 2), 0, 86399));
        break;
    default:
        SetNumber(e, numericValue(text));
        break;
    }
    storeEntry(row, e);
}

void frmClock::ComboInfo_DropDown()
{
    // The year cell fills its list beforehand and must keep it. For the number columns the list
    // was cleared when the editor opened, so it is read once and then reused until the next
    // opening.
    if (ComboInfo->count() > 0)
        return;
    const int row = Row();
    if (row < 1)
        return;
    const int32_t kind = EntryType(m_clock.Entry(row));
    QString table;
    if (Col() == colInfo)
        table = kind == etLink       ? QStringLiteral("Links")
                : kind == etSong     ? QStringLiteral("Songs")
                : kind == etHardware ? QStringLiteral("Hardware")
                                     : QString();
    else if (Col() == colHEnd)
        table = QStringLiteral("Hardware");
    // Columns and entry types without a table of numbers have nothing to load.
    if (table.isEmpty())
        return;
    ui::BusyPointer wait;
    QStringList numbers;
    try {
        // One read of the numbers for this opening.
        jet::RecordsetPtr rows = database()->SVDatabase->OpenSnapshot(QStringLiteral("SELECT ItemNumber FROM ") +
                                                                      table + QStringLiteral(" ORDER BY ItemNumber"));
        for (; !rows->IsEOF(); rows->MoveNext())
            numbers << rows->Value(0).toString();
        rows->Close();
    } catch (const vbrt::VbError& error) {
        // The normal pointer is restored before the message appears. The list is still empty at
        // this point, so opening it again repeats the read.
        wait.Restore();
        GeneralFunctions::ReportError(QStringLiteral("reading the numbers of the ") + table, error.number(), false);
        vbrt::Err().Clear();
        return;
    }
    // Filling the empty list selects its first item and replaces what the user typed. The text is
    // put back afterwards, and the tag keeps these changes from being stored as the entry's
    // number.
    const QString kept = ComboInfo->currentText();
    ComboInfo->setProperty(kTag, QStringLiteral("1"));
    ComboInfo->addItems(numbers);
    ComboInfo->setCurrentIndex(-1);
    ComboInfo->setEditText(kept);
    ComboInfo->setProperty(kTag, QStringLiteral("False"));
}

bool frmClock::editorKey(QWidget* control, QKeyEvent* event)
{
    QWidget* editor = VisibleEditor();
    // The key may come from a part of the editor, such as the line edit inside an editable combo
    // box, so descendants count too. A true result tells the caller that the key has been dealt
    // with.
    if (!editor || (control != editor && !editor->isAncestorOf(control)))
        return false;
    const int key = event->key();
    // All three keys just close the editor. Escape does not bring back the old value, because the
    // changes were stored as they were made.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        ClearUserEdits();
        return true;
    }
    const QString text = event->text();
    if (text.isEmpty() || GeneralFunctions::IsEditingKey(*event))
        return false;
    // Characters beyond ASCII become 0, which the digit test below rejects.
    const int16_t ascii = static_cast<int16_t>(text.at(0).unicode() < 128 ? text.at(0).unicode() : 0);
    if (editor == ComboInfo && Col() == colYear)
        return GeneralFunctions::KeyRefused(*event, GeneralFunctions::ccDigits);
    // Where the audio system uses numeric references, a cart field takes only digits, backspace
    // (8) and escape (27). True swallows the key, so a letter never reaches the field.
    if (editor == txtEntry && (State().PrimaryAudioFlags & afNumericReference) && Row() >= 1) {
        const int32_t kind = EntryType(m_clock.Entry(Row()));
        if (kind == etCart || kind == etSplitHardDisk || kind == etSplitCartGroup) {
            const bool digit = ascii != 0 && GeneralFunctions::IsValidCharacters(QString(QChar(ascii)), 1);
            return !(digit || ascii == 8 || ascii == 27);
        }
    }
    return false;
}
