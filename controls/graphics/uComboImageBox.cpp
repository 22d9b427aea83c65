// The image combo box: items with texts, images and tags over an inner QComboBox, its key search
// and its properties.

#include "controls/graphics/uComboImageBox.h"

#include "app/common/GeneralFunctionsText.h"
#include "platform/ui/Colours.h"
#include "platform/ui/InputCodes.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>

#include <cmath>

namespace {

// The roles hang each item's extra data on the inner combo's own rows, so it moves with the item
// when rows are inserted or removed and needs no parallel list here.
constexpr int kTagRole = Qt::UserRole;
// Tells an item without a tag from one whose tag was set to an empty value; SetByItemTag skips the
// former.
constexpr int kHasTagRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelImageRole = Qt::UserRole + 3;
// Holds a serial number that identifies the item whatever its row; NewIndex looks the last added
// item up by it.
constexpr int kSerialRole = Qt::UserRole + 4;

// Colours are kept as numbers and turned into real colours by ui::ColourFromNumber when a palette
// is built, so the properties are saved as the numbers that were set.
constexpr uint32_t kWindowBackground = 0x80000005u;
constexpr uint32_t kButtonFace = 0x8000000Fu;
constexpr uint32_t kWindowText = 0x80000008u;

constexpr int16_t kKeyBackspace = 8;
constexpr int16_t kKeyDelete = 46;

// The key code a key event names, as the platform's virtual keys number them.
int16_t keyCodeOf(const QKeyEvent* event)
{
    // The modifier keys are answered here first, before the general key table is asked.
    switch (event->key()) {
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    default:
        break;
    }
    if (const int16_t code = ui::VirtualKeyCode(event->key()); code != 0)
        return code;
    // Last resort for a key the table gives 0 for. The mask keeps the value within 0..32767, so it
    // cannot turn negative in an int16_t. The result can still be 0, and keyDown allows for that.
    return static_cast<int16_t>(event->nativeVirtualKey() & 0x7FFF);
}

int16_t shiftOf(const QKeyEvent* event)
{
    // The result is a bit set: Shift adds 1, Ctrl 2 and Alt 4, so Ctrl with Shift gives 3.
    int16_t shift = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        shift |= 1;
    if (event->modifiers() & Qt::ControlModifier)
        shift |= 2;
    if (event->modifiers() & Qt::AltModifier)
        shift |= 4;
    return shift;
}

bool isArrow(int16_t keyCode)
{
    // The range 37 to 40 covers left, up, right and down, in that order.
    return keyCode >= 37 && keyCode <= 40;
}

// Decides by the stored type and not by whether the value converts: the text "5" is no number here
// although QVariant could turn it into one. A Bool counts as a number, so in tagsEqual a tag of
// true equals 1.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isObject(const QVariant& value)
{
    // Tests the declared type, not the pointer's value, so a null object pointer passes as an
    // object too. SetByItemTag therefore tests for null itself.
    return value.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

// Variant equality: numbers by value whatever their types, texts exactly, dates by their moment,
// objects by identity, empty values with each other. Values of kinds that cannot be compared are
// not equal.
bool tagsEqual(const QVariant& tag, const QVariant& data)
{
    if (isNumber(tag) && isNumber(data))
        return tag.toDouble() == data.toDouble();
    if (tag.typeId() == QMetaType::QString && data.typeId() == QMetaType::QString)
        return tag.toString() == data.toString();
    if (tag.typeId() == QMetaType::QDateTime && data.typeId() == QMetaType::QDateTime)
        return tag.toDateTime() == data.toDateTime();
    if (tag.typeId() == QMetaType::QDate && data.typeId() == QMetaType::QDate)
        return tag.toDate() == data.toDate();
    if (isObject(tag) && isObject(data))
        return tag.value<QObject*>() == data.value<QObject*>();
    if (!tag.isValid() && !data.isValid())
        return true;
    return false;
}

int twipsToPixelsX(double twips)
{
    // Rounds to the nearest pixel instead of cutting off: at 15 twips to the pixel, 1515 twips
    // give 101 pixels and 310 give 21.
    return static_cast<int>(std::lround(twips / ui::TwipsPerPixelX()));
}

int twipsToPixelsY(double twips)
{
    return static_cast<int>(std::lround(twips / ui::TwipsPerPixelY()));
}

} // namespace

void ImageComboItems::showPopup()
{
    // Sent before the list opens, so that a handler can still fill or change the items that are
    // about to be shown.
    Q_EMIT DropDown();
    QComboBox::showPopup();
}

uComboImageBox::uComboImageBox(QWidget* parent) : QWidget(parent), cboItems(new ImageComboItems(this))
{
    cboItems->setObjectName(QStringLiteral("cboItems"));
    // Must come before the completer and line edit calls below: a combo has a line edit only once
    // it is editable, and lineEdit() is null until then.
    cboItems->setEditable(true);
    // Keeps the combo from adding typed text as an item when Enter is pressed.
    cboItems->setInsertPolicy(QComboBox::NoInsert);
    // Qt's own completion would change the text and selection while prefixSearch does the same
    // job.
    cboItems->setCompleter(nullptr);
    cboItems->setMaxCount(kMaxItems);
    cboItems->installEventFilter(this);
    cboItems->lineEdit()->installEventFilter(this);
    cboItems->lineEdit()->setReadOnly(true); // locked while KeySearching is off
    cboItems->setEditText(QStringLiteral("cboItems"));
    // QComboBox sends activated for a choice by the user and not for setCurrentIndex, so a
    // selection made in code gives no Click. The methods that select in code send Change
    // themselves.
    connect(cboItems, &QComboBox::activated, this, [this](int) {
        Q_EMIT Click();
        Q_EMIT Change();
    });
    connect(cboItems, &ImageComboItems::DropDown, this, &uComboImageBox::DropDown);
    // The selected item may show a different image, so each change of selection has to redo the
    // icons. Code that blocks the combo's signals bypasses this and must call refreshImages itself
    // where the selection changes.
    connect(cboItems, &QComboBox::currentIndexChanged, this, [this](int) { refreshImages(); });
    applyBackColour(m_backColor);
    resize(twipsToPixelsX(1515), twipsToPixelsY(330));
}

bool uComboImageBox::SetByItemTag(const QVariant& itemData)
{
    // A null object is refused outright; otherwise it would match an item whose tag is also a null
    // object pointer.
    if (isObject(itemData) && itemData.value<QObject*>() == nullptr)
        return false;
    const int count = cboItems->count();
    for (int i = 0; i < count && i < cboItems->count(); ++i) {
        if (!cboItems->itemData(i, kHasTagRole).toBool())
            continue;
        // The first match wins when several items carry equal tags. Change is sent even if that
        // item was selected already.
        if (tagsEqual(cboItems->itemData(i, kTagRole), itemData)) {
            cboItems->setCurrentIndex(i);
            Q_EMIT Change();
            return true;
        }
    }
    return false;
}

void uComboImageBox::applyBackColour(uint32_t colour)
{
    // Starts from the combo's present palette so that the text colours set by SetForeColor
    // survive. The line edit gets the same palette explicitly.
    QPalette palette = cboItems->palette();
    palette.setColor(QPalette::Base, ui::ColourFromNumber(colour));
    palette.setColor(QPalette::Button, ui::ColourFromNumber(colour));
    cboItems->setPalette(palette);
    cboItems->lineEdit()->setPalette(palette);
}

void uComboImageBox::SetBackColor(uint32_t colour)
{
    m_backColor = colour;
    applyBackColour(colour);
    Q_EMIT PropertyChanged(QStringLiteral("BackColor"));
}

void uComboImageBox::SetForeColor(uint32_t colour)
{
    m_foreColor = colour;
    QPalette palette = cboItems->palette();
    palette.setColor(QPalette::Text, ui::ColourFromNumber(colour));
    palette.setColor(QPalette::ButtonText, ui::ColourFromNumber(colour));
    cboItems->setPalette(palette);
    cboItems->lineEdit()->setPalette(palette);
    Q_EMIT PropertyChanged(QStringLiteral("ForeColor"));
}

// Enabling or disabling also replaces the back colour, including one given through SetBackColor:
// the window colour when enabled, the button face when disabled.
void uComboImageBox::SetEnabled(bool value)
{
    m_enabled = value;
    setEnabled(value);
    // Outside user mode the inner combo keeps its own disabled state. Qt does not enable a child
    // that was disabled explicitly when its parent is enabled.
    if (UserMode)
        cboItems->setEnabled(value);
    m_backColor = value ? kWindowBackground : kButtonFace;
    applyBackColour(m_backColor);
    Q_EMIT PropertyChanged(QStringLiteral("Enabled"));
}

void uComboImageBox::SetFont(const QFont& value)
{
    cboItems->setFont(value);
    Q_EMIT PropertyChanged(QStringLiteral("Font"));
    // A new font can change the height the combo wants, but the widget's size has not changed, so
    // Qt would send no resize event. The handler is called directly to fit the height again.
    QResizeEvent event(size(), size());
    resizeEvent(&event);
}

void uComboImageBox::Refresh()
{
    cboItems->update();
}

void uComboImageBox::AddItem(const QString& itemText, const QVariant& itemTag, const QVariant& itemImage,
                             const QVariant& itemSelImage, const QVariant& index)
{
    if (cboItems->count() >= kMaxItems)
        return;
    int position = cboItems->count();
    // Positions are 1-based for the host and 0-based in the combo. With three items, 1 puts the
    // new one first, 4 appends it, and 0 or 5 adds nothing. An empty index appends.
    if (index.isValid() && !index.isNull()) {
        bool ok = false;
        const qlonglong at = index.toLongLong(&ok);
        if (!ok || at < 1 || at > cboItems->count() + 1)
            return; // no such position: nothing is added
        position = static_cast<int>(at - 1);
    }
    // Adding selects nothing: the combo's own choice of a first current item is undone.
    const int selected = cboItems->currentIndex();
    // The text is saved because inserting into an empty combo makes the first item current and
    // overwrites the edit text. Both are put back below if nothing was selected before.
    const QString text = cboItems->currentText();
    // Blocks what the combo sends to the outside, so hosts get no notice of the passing selection.
    // The combo still follows its model, as the model's signals are not blocked.
    cboItems->blockSignals(true);
    cboItems->insertItem(position, itemText);
    if (selected < 0) {
        cboItems->setCurrentIndex(-1);
        cboItems->setEditText(text);
    }
    cboItems->setItemData(position, itemImage, kImageRole);
    cboItems->setItemData(position, itemSelImage, kSelImageRole);
    // Serial numbers are handed out once and not reused after a removal. In m_lastAdded, 0 stands
    // for no item.
    const uint64_t serial = m_nextSerial++;
    cboItems->setItemData(position, QVariant::fromValue<qulonglong>(serial), kSerialRole);
    m_lastAdded = serial;
    cboItems->setItemData(position, itemTag, kTagRole);
    cboItems->setItemData(position, itemTag.isValid(), kHasTagRole);
    cboItems->blockSignals(false);
    if (m_imageList)
        cboItems->setItemIcon(position, m_imageList->Icon(itemImage));
}

void uComboImageBox::RemoveItem(int16_t index)
{
    if (index < 1 || index > cboItems->count())
        return;
    // Removing the newest item makes NewIndex answer 0; it does not fall back to the item added
    // before it.
    if (cboItems->itemData(index - 1, kSerialRole).toULongLong() == m_lastAdded)
        m_lastAdded = 0;
    // Removing the selected item leaves none selected; the text stays.
    const bool wasSelected = cboItems->currentIndex() == index - 1;
    const QString text = cboItems->currentText();
    cboItems->blockSignals(true);
    // When the current row goes, the combo may pick a neighbour and show its text. The steps after
    // this undo both, and the text must be restored last because setting the index to -1 changes
    // it.
    cboItems->removeItem(index - 1);
    if (wasSelected)
        cboItems->setCurrentIndex(-1);
    cboItems->setEditText(text);
    cboItems->blockSignals(false);
    // The index changed while signals were blocked, so the connection made in the constructor did
    // not redo the icons.
    if (wasSelected)
        refreshImages();
}

void uComboImageBox::Clear()
{
    cboItems->blockSignals(true);
    cboItems->clear();
    cboItems->blockSignals(false);
    m_lastAdded = 0;
}

QVariant uComboImageBox::ItemTag(int16_t index) const
{
    if (index < 1 || index > cboItems->count())
        return QVariant();
    return cboItems->itemData(index - 1, kTagRole);
}

void uComboImageBox::SetItemTag(int16_t index, const QVariant& value)
{
    if (index >= 1 && index <= cboItems->count()) {
        cboItems->setItemData(index - 1, value, kTagRole);
        // A tag set here counts as present even if the value is empty, so SetByItemTag with an
        // empty value finds this item. An item added without a tag is not found that way.
        cboItems->setItemData(index - 1, true, kHasTagRole);
    }
    // Sent for an index out of range too, although nothing was stored.
    Q_EMIT PropertyChanged(QStringLiteral("ItemTag"));
}

QString uComboImageBox::ItemText(int16_t index) const
{
    if (index < 1 || index > cboItems->count())
        return QString();
    return cboItems->itemText(index - 1);
}

void uComboImageBox::SetItemText(int16_t index, const QString& value)
{
    if (index >= 1 && index <= cboItems->count())
        cboItems->setItemText(index - 1, value);
    Q_EMIT PropertyChanged(QStringLiteral("ItemText"));
}

void uComboImageBox::SetImageList(GraImageList* list)
{
    // The old list is only disconnected, not deleted; without this step its changes would go on
    // redoing the icons for the new list.
    if (m_imageListConnection)
        disconnect(m_imageListConnection);
    m_imageList = list;
    if (list)
        m_imageListConnection = connect(list, &GraImageList::Changed, this, [this] { refreshImages(); });
    refreshImages();
    Q_EMIT PropertyChanged(QStringLiteral("ImageList"));
}

// Rebuilds the icon of every item from the image keys stored with it. Without an image list the
// icons are set empty, which also removes those of a former list.
void uComboImageBox::refreshImages()
{
    const int selected = cboItems->currentIndex();
    for (int i = 0; i < cboItems->count(); ++i) {
        QIcon icon;
        if (m_imageList) {
            const QVariant selImage = cboItems->itemData(i, kSelImageRole);
            // An item with no selected image of its own keeps its normal one while it is selected.
            if (i == selected && selImage.isValid())
                icon = m_imageList->Icon(selImage);
            else
                icon = m_imageList->Icon(cboItems->itemData(i, kImageRole));
        }
        cboItems->setItemIcon(i, icon);
    }
}

// Finds the newest item by its serial number, so the answer stays right when rows shift: if the
// newest is third of three and the first is removed, the result is 2.
int16_t uComboImageBox::NewIndex() const
{
    if (m_lastAdded == 0)
        return 0;
    for (int i = 0; i < cboItems->count(); ++i) {
        if (cboItems->itemData(i, kSerialRole).toULongLong() == m_lastAdded)
            return static_cast<int16_t>(i + 1);
    }
    return 0;
}

void uComboImageBox::SetListIndex(int16_t value)
{
    // Three cases, with three items as an example: 2 selects the second, 0 or less clears both
    // selection and text, and 4 leaves everything as it is. The notices are sent in all three.
    if (value >= 1 && value <= cboItems->count()) {
        cboItems->setCurrentIndex(value - 1);
        cboItems->setEditText(cboItems->itemText(value - 1));
    } else if (value < 1) {
        cboItems->setCurrentIndex(-1);
        cboItems->setEditText(QString());
    }
    Q_EMIT Change();
    Q_EMIT PropertyChanged(QStringLiteral("ListIndex"));
}

void uComboImageBox::SetText(const QString& value)
{
    cboItems->setEditText(value);
    Q_EMIT PropertyChanged(QStringLiteral("Text"));
}

void uComboImageBox::SetKeySearching(bool value)
{
    m_keySearching = value;
    // With the search off the text cannot be edited by hand, and keyPress jumps by first letter
    // instead.
    cboItems->lineEdit()->setReadOnly(!value);
    Q_EMIT PropertyChanged(QStringLiteral("KeySearching"));
}

int uComboImageBox::SelStart() const
{
    const QLineEdit* edit = cboItems->lineEdit();
    // QLineEdit gives -1 as the selection start when nothing is selected, so the cursor position
    // stands in for it.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int uComboImageBox::SelLength() const
{
    return static_cast<int>(cboItems->lineEdit()->selectedText().size());
}

void uComboImageBox::selectText(int start, int length)
{
    QLineEdit* edit = cboItems->lineEdit();
    const int size = static_cast<int>(edit->text().size());
    // The start is limited first because the room left for the length depends on it. For "Studio",
    // a request for start 1 and length 6 becomes length 5 and selects "tudio", so callers may pass
    // the whole text length.
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    if (length == 0)
        edit->setCursorPosition(start);
    else
        edit->setSelection(start, length);
}

bool uComboImageBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != cboItems && watched != cboItems->lineEdit())
        return QWidget::eventFilter(watched, event);
    // The line edit sees a key first; the combo then sees what it passed on. Each key is handled once.
    if (watched == cboItems && cboItems->lineEdit())
        return QWidget::eventFilter(watched, event);
    // A result of true swallows the key, so neither the line edit nor the combo acts on it; false
    // lets it travel on as usual.
    if (event->type() == QEvent::KeyPress)
        return keyDown(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyRelease)
        return keyUp(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

bool uComboImageBox::keyDown(QKeyEvent* event)
{
    int16_t keyCode = keyCodeOf(event);
    // Delete is swallowed before KeyDown is sent, so the host hears of this key only through
    // KeyUp.
    if (keyCode == kKeyDelete)
        return true;
    int16_t shift = shiftOf(event);
    const int16_t pressed = keyCode;
    // A handler may delete this control while the signal runs. The guarded pointer shows that, and
    // no member may be touched afterwards.
    const QPointer<uComboImageBox> self(this);
    Q_EMIT KeyDown(keyCode, shift);
    if (!self)
        return true;
    // A key code the host set to 0 discards the key (a key without a code of its own goes on).
    if (keyCode == 0 && pressed != 0)
        return true;
    return keyPress(event);
}

bool uComboImageBox::keyPress(QKeyEvent* event)
{
    int16_t keyAscii = 0;
    // The remaining tests accept a single character from 32 up, and of the control characters only
    // Tab (9), Enter (13) and Escape (27). A key such as Ctrl+C, whose text is the control
    // character 3, yields 0 and passes by the search.
    if (event->key() == Qt::Key_Backspace)
        keyAscii = kKeyBackspace;
    else if (event->text().size() == 1 && !event->text().at(0).isNull() &&
             (event->text().at(0).unicode() >= 32 || event->text().at(0).unicode() == 13 ||
              event->text().at(0).unicode() == 27 || event->text().at(0).unicode() == 9))
        keyAscii = static_cast<int16_t>(event->text().at(0).unicode());
    if (keyAscii == 0)
        return false; // not a character key: the inner combo handles it
    const QPointer<uComboImageBox> self(this);
    const int16_t typed = keyAscii;
    Q_EMIT KeyPress(keyAscii);
    // The host cancels the character by setting it to 0.
    if (!self || keyAscii == 0)
        return true;
    bool discard;
    if (!m_keySearching) {
        discard = firstLetterSearch(QChar(static_cast<char16_t>(keyAscii)));
    } else {
        discard = prefixSearch(keyAscii);
    }
    if (discard)
        return true;
    // Reached only when the search left the key alone. If the host turns "a" (97) into "é" (233),
    // prefixSearch declines it as above 127, and passing the event on would enter the original
    // "a". Backspace is excluded because it is not text to insert.
    if (keyAscii != typed && keyAscii != kKeyBackspace && !cboItems->lineEdit()->isReadOnly()) {
        // The host changed the character: the inner combo takes the changed one.
        cboItems->lineEdit()->insert(QString(QChar(static_cast<char16_t>(keyAscii))));
        return true;
    }
    return false;
}

bool uComboImageBox::firstLetterSearch(QChar character)
{
    if (!GeneralFunctions::IsValidCharacters(QString(character), GeneralFunctions::ccDigitsLettersAndSpace))
        return false;
    const int count = cboItems->count();
    const auto begins = [&](int i) { return cboItems->itemText(i).startsWith(character, Qt::CaseInsensitive); };
    int found = -1;
    // Starts after the current item so that repeated presses walk through the matches, then wraps
    // to the top. With Alpha, Apple and Beta and Alpha current, "a" goes to Apple and a second "a"
    // back to Alpha. The second loop also covers the current item, so a sole match is found again.
    for (int i = cboItems->currentIndex() + 1; i < count && found < 0; ++i) {
        if (begins(i))
            found = i;
    }
    for (int i = 0; i < count && found < 0; ++i) {
        if (begins(i))
            found = i;
    }
    if (found >= 0) {
        SetListIndex(static_cast<int16_t>(found + 1));
        const int length = static_cast<int>(cboItems->currentText().size());
        // Leaves the first letter unselected and marks the rest.
        selectText(1, length);
    }
    // The key is used up even if no item begins with it.
    return true;
}

// The unselected start of the text is what the user has typed so far, and the selected rest is the
// completion. With Sport and Studio, "s" shows Sport with "port" selected; "t" then makes the
// prefix "St" and shows Studio with "udio" selected.
bool uComboImageBox::prefixSearch(int16_t keyAscii)
{
    const QString text = cboItems->currentText();
    const int selStart = SelStart();
    const int selLength = SelLength();
    QString prefix;
    if (keyAscii == kKeyBackspace) {
        // At most one typed character is left, so going back ends at the first item, or at an
        // empty selection if the list is empty.
        if (selStart == 0 || selStart == 1) {
            SetListIndex(cboItems->count() > 0 ? 1 : 0);
            selectText(1, static_cast<int>(cboItems->currentText().size()));
            return true;
        }
        // Without a selection the last character goes. With one, the completion and the last typed
        // character go: in Studio with "udio" selected the start is 2, so the prefix becomes "S".
        prefix = selLength == 0 ? text.left(text.size() - 1) : text.left(selStart - 1);
    } else if (keyAscii >= 32 && keyAscii <= 127) {
        const QChar character(static_cast<char16_t>(keyAscii));
        // Without a selection the character is added at the end of the text, wherever the cursor
        // stands.
        prefix = (selLength == 0 ? text : text.left(selStart)) + character;
    } else {
        return false;
    }
    for (int i = 0; i < cboItems->count(); ++i) {
        const QString item = cboItems->itemText(i);
        if (item.startsWith(prefix, Qt::CaseInsensitive)) {
            cboItems->setCurrentIndex(i);
            cboItems->setEditText(item);
            const int start = static_cast<int>(prefix.size());
            selectText(start, static_cast<int>(item.size()) - start);
            Q_EMIT Change();
            return true;
        }
    }
    // No item fits, so the character is dropped and text and selection stay as they were.
    return true;
}

bool uComboImageBox::keyUp(QKeyEvent* event)
{
    // A held key sends repeated releases; only the real one counts, so the host gets one KeyUp for
    // it.
    if (event->isAutoRepeat())
        return false;
    int16_t keyCode = keyCodeOf(event);
    int16_t shift = shiftOf(event);
    const QPointer<uComboImageBox> self(this);
    // The release of an arrow key is reported as a choice, with Click and Change ahead of KeyUp.
    // Each signal may end the control's life, hence the test after each.
    if (isArrow(keyCode)) {
        Q_EMIT Click();
        if (!self)
            return true;
        Q_EMIT Change();
        if (!self)
            return true;
    }
    Q_EMIT KeyUp(keyCode, shift);
    return false;
}

void uComboImageBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The resize call below can re-enter this handler at once. The flag makes the nested call
    // return, and the outer one then lays out the combo with the final size.
    if (m_resizing)
        return;
    m_resizing = true;
    const int innerHeight = cboItems->sizeHint().height();
    const int minimumWidth = twipsToPixelsX(300);
    QSize wanted = size();
    // The height is not the host's to choose: it follows what the combo wants for its font. The
    // width has a floor of 300 twips, which is 20 pixels at 15 twips to the pixel.
    if (wanted.height() != innerHeight)
        wanted.setHeight(innerHeight);
    if (wanted.width() < minimumWidth)
        wanted.setWidth(minimumWidth);
    if (wanted != size())
        resize(wanted);
    cboItems->setGeometry(0, 0, width(), height());
    m_resizing = false;
}

void uComboImageBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Refresh();
}

void uComboImageBox::InitProperties()
{
    m_keySearching = false;
    cboItems->lineEdit()->setReadOnly(true);
    // In a designer the inner combo must not react to the mouse or keys.
    if (!UserMode)
        cboItems->setEnabled(false);
}

void uComboImageBox::ReadProperties(const ui::PropertyBag& bag)
{
    // A damaged or wrong-kind entry reads as its default.
    const auto boolValue = [&bag](const char* key, bool fallback) {
        const QVariant value = bag.ReadProperty(QLatin1String(key), fallback);
        // The type is tested because toBool would also accept numbers and texts.
        return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
    };
    const auto colourValue = [&bag](const char* key, uint32_t fallback) {
        const QVariant value = bag.ReadProperty(QLatin1String(key), static_cast<qint32>(fallback));
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        // Both readings of a 32-bit colour are accepted: 0x8000000F may arrive as -2147483633, as
        // WriteProperties stores it, or as 2147483663, and the cast gives the same number for
        // either.
        if (!ok || !isNumber(value) || number < INT32_MIN || number > UINT32_MAX)
            return fallback;
        return static_cast<uint32_t>(number);
    };
    SetKeySearching(boolValue("KeySearching", false));
    SetBackColor(colourValue("BackColor", kButtonFace));
    SetForeColor(colourValue("ForeColor", kWindowText));
    // Only noted here; SetEnabled applies it at the end, after the colours, font and text.
    m_enabled = boolValue("Enabled", true);
    const QWidget* host = parentWidget();
    const QFont ambient = host ? host->font() : QApplication::font();
    const QVariant font = bag.ReadProperty(QStringLiteral("Font"), ambient);
    SetFont(font.typeId() == QMetaType::QFont ? font.value<QFont>() : ambient);
    const QVariant images = bag.ReadProperty(QStringLiteral("ImageList"));
    if (images.typeId() == QMetaType::QByteArray && !images.toByteArray().isEmpty()) {
        // The control is the parent and so owns a list it loads itself; one that cannot be read is
        // deleted at once.
        auto* list = new GraImageList(this);
        if (list->FromBytes(images.toByteArray())) {
            SetImageList(list);
        } else {
            delete list;
            SetImageList(nullptr);
        }
    } else {
        SetImageList(nullptr);
    }
    const QVariant text = bag.ReadProperty(QStringLiteral("Text"), QStringLiteral("cboItems"));
    SetText(text.typeId() == QMetaType::QString ? text.toString() : QStringLiteral("cboItems"));
    if (!UserMode)
        cboItems->setEnabled(false);
    SetEnabled(m_enabled);
}

void uComboImageBox::WriteProperties(ui::PropertyBag& bag) const
{
    const QWidget* host = parentWidget();
    // The default font is worked out just as in ReadProperties. Names and defaults of all entries
    // must agree between the two methods, or a saved control would come back changed.
    const QFont ambient = host ? host->font() : QApplication::font();
    bag.WriteProperty(QStringLiteral("KeySearching"), m_keySearching, false);
    bag.WriteProperty(QStringLiteral("BackColor"), static_cast<qint32>(m_backColor), static_cast<qint32>(kButtonFace));
    bag.WriteProperty(QStringLiteral("ForeColor"), static_cast<qint32>(m_foreColor), static_cast<qint32>(kWindowText));
    bag.WriteProperty(QStringLiteral("Enabled"), m_enabled, true);
    bag.WriteProperty(QStringLiteral("Font"), cboItems->font(), ambient);
    // Without an image list an empty array is written, which ReadProperties takes as no list.
    bag.WriteProperty(QStringLiteral("ImageList"), m_imageList ? m_imageList->ToBytes() : QByteArray(), QByteArray());
    bag.WriteProperty(QStringLiteral("Text"), cboItems->currentText(), QStringLiteral("cboItems"));
}
