/*
 * Collects small helpers for text, typed keys, colours, numbers and Qt controls, none of which
 * keeps state of its own. Character checks, filters and key handling share the classes decided by
 * inClass; a key press passes IsEditingKey first and then FilterKeyAscii for each character.
 * Padding, width fitting and text selection each have one private worker behind several public
 * functions. Arguments or results that cannot be handled are reported with vbrt::Raise, so callers
 * must expect an error there rather than a special return value.
 */
#include "app/common/GeneralFunctionsText.h"

#include "platform/ui/Colours.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Strings.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTableView>
#include <QTextCursor>
#include <QTextEdit>
#include <QUuid>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace GeneralFunctions {

namespace {

// Marks a colour number that refers to a system colour; the lower bits are then not red, green and
// blue.
constexpr uint32_t kSystemColourBit = 0x80000000u;
// The longest text HexPadded pads to; a longer one is refused rather than allocated.
constexpr int32_t kLongestPadding = 65535;

// Letters are A to Z and a to z only, so accented letters fall outside every listed class. A class
// number not listed accepts any character.
bool inClass(char16_t c, int32_t characterClass)
{
    const bool digit = c >= u'0' && c <= u'9';
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    switch (characterClass) {
    case ccDigits:
        return digit;
    case ccDigitsAndLetters:
        return digit || letter;
    case ccLetters:
        return letter;
    case ccDigitsLettersAndSpace:
        return digit || letter || c == u' ';
    case ccDigitsAndSpace:
        return digit || c == u' ';
    default:
        return true;
    }
}

bool isTrimmedWhitespace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\n' || u == u'\r' || u == u'\t' || u == 0;
}

[[noreturn]] void raiseInvalidArgument()
{
    vbrt::Raise(vbrt::errInvalidProcedureCall);
}

// The length `text` is padded or cut to; a fill character is needed only for padding.
QString padded(const QString& text, int16_t length, const QString& fill, bool inFront)
{
    if (length < 0)
        raiseInvalidArgument();
    // Cutting keeps the start of the text even when padding would go in front: "12345" at length 3
    // gives "123" both ways.
    if (text.size() >= length)
        return text.left(length);
    if (fill.isEmpty())
        raiseInvalidArgument();
    // Only the first character of `fill` is used: "7" at length 3 with "0" in front gives "007".
    const QString padding(length - text.size(), fill.at(0));
    return inFront ? padding + text : text + padding;
}

// The plain 0x00BBGGRR number of a colour; a system colour becomes its current plain colour.
uint32_t plainColour(int32_t colour)
{
    const auto number = static_cast<uint32_t>(colour);
    if (number & kSystemColourBit)
        return ui::NumberFromColour(ui::ColourFromNumber(number));
    return number;
}

// Half of a component 0 to 255, halves rounded to the even neighbour.
uint32_t halfToEven(uint32_t component)
{
    const uint32_t half = component >> 1;
    // An odd component lies halfway between two numbers: 5 has the half 2, already even, and stays
    // 2, while 7 has the half 3 and becomes 4. 255 gives 128, so the result still fits its byte.
    return (component & 1u) && (half & 1u) ? half + 1 : half;
}

// Whether a text reads as the number 0 when read as a number from its start. A number too large
// to read is not 0.
bool readsAsZero(const QString& text)
{
    try {
        return vbrt::Val(text) == 0.0;
    } catch (const vbrt::VbError&) {
        // The error has been dealt with here, so its record is cleared and not left for the caller
        // to find.
        vbrt::Err().Clear();
        return false;
    }
}

// Returns the longest leading part no wider than `width`, with nothing added to show the cut;
// empty when not even the first character fits.
QString fitText(const QString& text, int32_t width, const QFontMetricsF& metrics)
{
    if (text.isEmpty())
        return QString();
    // The places where the text may be cut (never inside a surrogate pair), shortest first.
    std::vector<qsizetype> cuts;
    cuts.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 1; i <= text.size(); ++i) {
        // Cutting here would leave half of a character that takes two code units.
        if (i < text.size() && text[i - 1].isHighSurrogate() && text[i].isLowSurrogate())
            continue;
        cuts.push_back(i);
    }
    // Widths grow with the length: find the longest leading part that fits by halving.
    size_t fitting = 0; // number of cut places whose part fits
    // Cut places below `low` are known to fit and those from `high` on are known to be too wide.
    // With 4 places of which 3 fit, the search tries 2, then 3, and ends with `fitting` 3.
    size_t low = 0;
    size_t high = cuts.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (metrics.horizontalAdvance(text.left(cuts[middle])) <= width) {
            fitting = middle + 1;
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return fitting == 0 ? QString() : text.left(cuts[fitting - 1]);
}

// Does nothing for a null control or a kind not listed.
void selectAll(QWidget* control)
{
    if (!control)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setSelection(0, static_cast<int>(line->text().size()));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A combo box that cannot be edited has no line edit, so there is nothing to select.
        if (QLineEdit* edit = combo->lineEdit())
            edit->setSelection(0, static_cast<int>(edit->text().size()));
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        // textCursor() hands out a copy; the selection shows only once the cursor is set back.
        // QPlainTextEdit does not derive from QTextEdit and needs its own branch.
        QTextCursor cursor = rich->textCursor();
        cursor.select(QTextCursor::Document);
        rich->setTextCursor(cursor);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        QTextCursor cursor = plain->textCursor();
        cursor.select(QTextCursor::Document);
        plain->setTextCursor(cursor);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        spin->selectAll();
    }
}

} // namespace

// Trims the caller's variable as well, but the quotes appear only in the returned text. A text
// that already starts with a double quote is taken as quoted.
QString QuoteIfSpaces(QString& text)
{
    text = vbrt::Trim(text);
    if (text.contains(u' ') && !text.startsWith(u'"'))
        return u'"' + text + u'"';
    return text;
}

// An empty text is valid, as no character in it can fail.
bool IsValidCharacters(const QString& text, int32_t characterClass)
{
    bool valid = true;
    for (QChar c : text) {
        if (!inClass(c.unicode(), characterClass))
            valid = false;
    }
    return valid;
}

// Each refused character is replaced by the whole replacement, which is not checked against the
// class itself: "a1-b" with ccDigits and "_" gives "_1__". An empty replacement drops the
// character.
QString FilterCharacters(const QString& text, int32_t characterClass, const QString& replacement)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (inClass(c.unicode(), characterClass))
            result.append(c);
        else
            result.append(replacement);
    }
    return result;
}

// Returns the key code when it is accepted and 0 when it is refused.
int16_t FilterKeyAscii(int16_t keyAscii, int32_t characterClass)
{
    // These codes pass in every class: the full stop, backspace, tab, escape and carriage return.
    switch (keyAscii) {
    case 46:
    case 8:
    case 9:
    case 27:
    case 13:
        return keyAscii;
    default:
        break;
    }
    // A negative code stands for a character beyond the 16-bit signed range. It is tested as
    // 0xFFFF, which no listed class contains, so only an unlisted class lets it through.
    if (keyAscii < 0)
        return inClass(0xFFFF, characterClass) ? keyAscii : int16_t(0);
    return inClass(static_cast<char16_t>(keyAscii), characterClass) ? keyAscii : int16_t(0);
}

bool IsEditingKey(const QKeyEvent& key)
{
    static constexpr QKeySequence::StandardKey kShortcuts[] = {
        QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
        QKeySequence::Paste,     QKeySequence::Undo, QKeySequence::Redo,
    };
    for (const QKeySequence::StandardKey shortcut : kShortcuts)
        if (key.matches(shortcut))
            return true;
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// Decides from the text the key would enter. A key without text, such as Shift alone, is not
// refused.
bool KeyRefused(const QKeyEvent& key, int32_t characterClass)
{
    // Must come first: Ctrl+C, for one, can carry a control character as its text, which the class
    // test below would refuse.
    if (IsEditingKey(key))
        return false;
    const QString text = key.text();
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // Characters above 0x7FFF do not fit the signed 16-bit code, so they are all passed on as
        // -1.
        const auto ascii = code > 0x7FFF ? int16_t(-1) : static_cast<int16_t>(code);
        if (FilterKeyAscii(ascii, characterClass) == 0)
            return true;
    }
    return false;
}

QString HexPadded(int32_t value, int32_t length)
{
    if (length > kLongestPadding)
        vbrt::Raise(vbrt::errOutOfMemory);
    // Going through the unsigned type shows a negative number by its 32 bits: -1 gives FFFFFFFF.
    QString digits = QString::number(static_cast<uint32_t>(value), 16).toUpper();
    // Only ever lengthens: 255 at length 4 gives 00FF, at length 1 still FF.
    if (length > digits.size())
        digits.prepend(QString(length - digits.size(), u'0'));
    return digits;
}

QString PadRight(const QString& text, int16_t length, const QString& fill)
{
    return padded(text, length, fill, false);
}

QString PadLeftInPlace(QString& text, int16_t length, const QString& fill)
{
    // When padded raises an error the assignment is not reached and the caller's text stays as it
    // was.
    text = padded(text, length, fill, true);
    return text;
}

QString FitTextToWidth(const QFontMetricsF& metrics, const QString& text, int32_t width)
{
    return fitText(text, width, metrics);
}

QString FitTextToWidth(const QPainter& surface, const QString& text, int32_t width)
{
    // The metrics are taken for the device being painted on, since the same font can have other
    // widths at another resolution.
    return fitText(text, width, QFontMetricsF(surface.font(), surface.device()));
}

QString FitTextToWidth(const QWidget& surface, const QString& text, int32_t width)
{
    return fitText(text, width, QFontMetricsF(surface.font(), &surface));
}

QString FitTextToPrinterWidth(const QPrinter& printer, const QFont& font, const QString& text, int32_t width)
{
    // `width` is compared with widths measured for the printer, so it has to be given in the
    // printer's units and not in the screen's.
    return fitText(text, width, QFontMetricsF(font, &printer));
}

// Makes the row under the viewport height `y` current and, on request, selects all of it. Without
// a model, columns or a row at that height the grid is left alone.
void GridSelectRowAtY(QTableView& grid, float y, bool selectWholeRow)
{
    QAbstractItemModel* model = grid.model();
    const QHeaderView* header = grid.verticalHeader();
    if (!model || !header)
        return;
    const QModelIndex root = grid.rootIndex();
    const int columns = model->columnCount(root);
    if (columns <= 0)
        return;

    // From the top visible row down while rows are on the viewport; hidden rows are not shown.
    const int viewportHeight = grid.viewport()->height();
    const int firstVisual = header->visualIndexAt(0);
    if (firstVisual < 0)
        return;
    int found = -1;
    for (int visual = firstVisual; visual < header->count(); ++visual) {
        // Rows are walked in the order shown, which differs from the model's order once rows have
        // been moved.
        const int row = header->logicalIndex(visual);
        if (header->isSectionHidden(row))
            continue;
        const int top = grid.rowViewportPosition(row);
        // Rows further down start lower still, so none of them can be visible.
        if (top >= viewportHeight)
            break;
        // Both edges count. With rows of height 20 from 0, y = 20 touches two rows and goes to the
        // upper one, which is met first.
        if (float(top) <= y && y <= float(top + grid.rowHeight(row))) {
            found = row;
            break;
        }
    }
    if (found < 0)
        return;

    const QModelIndex current = grid.currentIndex();
    // Keeps the column, so that only the row changes; column 0 serves when nothing was current.
    const int currentColumn = current.isValid() ? current.column() : 0;
    if (!current.isValid() || current.row() != found)
        grid.setCurrentIndex(model->index(found, currentColumn, root));

    QItemSelectionModel* selection = grid.selectionModel();
    if (!selectWholeRow || !selection)
        return;
    // A row already selected with its first column current is left as it is, which avoids needless
    // selection changes.
    const bool spansRow = grid.currentIndex().column() == 0 && selection->isRowSelected(found, root);
    if (!spansRow) {
        // Moves the current cell to column 0 and clears the old selection; the next call only
        // adds, extending the selection to the last column.
        selection->setCurrentIndex(model->index(found, 0, root), QItemSelectionModel::ClearAndSelect);
        selection->select(QItemSelection(model->index(found, 0, root), model->index(found, columns - 1, root)),
                          QItemSelectionModel::Select);
    }
}

void SelectAllText(QWidget* control)
{
    selectAll(control);
}

void SelectAllText2(QWidget* control)
{
    selectAll(control);
}

// Halves each component on its own: 0x00FF8040 gives 0x00804020. A system colour is returned
// unchanged because its number holds no components.
int32_t HalveColour(int32_t colour)
{
    const auto number = static_cast<uint32_t>(colour);
    if (number & kSystemColourBit)
        return colour;
    const uint32_t red = halfToEven(number & 0xFFu);
    const uint32_t green = halfToEven((number >> 8) & 0xFFu);
    const uint32_t blue = halfToEven((number >> 16) & 0xFFu);
    return static_cast<int32_t>(red + green * 256u + blue * 65536u);
}

// A system colour is first resolved by plainColour, so the result follows the current system
// colours. The lowest byte is red, then come green and blue.
int16_t ColourRed(int32_t colour)
{
    return static_cast<int16_t>(plainColour(colour) & 0xFFu);
}

int16_t ColourGreen(int32_t colour)
{
    return static_cast<int16_t>((plainColour(colour) >> 8) & 0xFFu);
}

int16_t ColourBlue(int32_t colour)
{
    return static_cast<int16_t>((plainColour(colour) >> 16) & 0xFFu);
}

int32_t MinLong(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

int32_t MaxLong(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

// When either number is NaN the comparison fails and `b` is returned; MaxDouble does the same.
double MinDouble(double a, double b)
{
    return a < b ? a : b;
}

double MaxDouble(double a, double b)
{
    return a > b ? a : b;
}

int32_t ClampLong(int32_t value, int32_t lower, int32_t upper)
{
    // The upper bound is applied last, so it wins when `lower` is greater than `upper`.
    return MinLong(MaxLong(value, lower), upper);
}

double ClampDouble(double value, double lower, double upper)
{
    // The value is passed first on purpose of the NaN rule above: a NaN value gives way to `lower`
    // before the upper bound is applied.
    return MinDouble(MaxDouble(value, lower), upper);
}

QString LTrimWhitespace(const QString& text)
{
    qsizetype begin = 0;
    // The null character counts as whitespace here, along with blank, tab and line breaks.
    while (begin < text.size() && isTrimmedWhitespace(text[begin]))
        ++begin;
    return text.mid(begin);
}

QString TrimWhitespace(const QString& text, bool trimLeft, bool trimRight)
{
    QString result = trimLeft ? LTrimWhitespace(text) : text;
    if (trimRight) {
        // Runs on what the left trim has left over, so a text of whitespace alone ends empty
        // without the index going below 0.
        qsizetype end = result.size();
        while (end > 0 && isTrimmedWhitespace(result[end - 1]))
            --end;
        result.truncate(end);
    }
    return result;
}

// Tests a square, edges included, and not a circle: with tolerance 2 around (10, 10) the corner
// (12, 12) is near. A negative tolerance matches nothing.
bool IsNearPoint(float x, float y, float referenceX, float referenceY, float tolerance)
{
    const float left = referenceX - tolerance;
    const float right = referenceX + tolerance;
    const float top = referenceY - tolerance;
    const float bottom = referenceY + tolerance;
    return left <= x && x <= right && top <= y && y <= bottom;
}

// `wide` must end with a null character, since its length is found by looking for one; a null
// pointer gives an empty text.
QString WideToAnsiText(const char16_t* wide)
{
    if (!wide)
        return QString();
    const auto length = static_cast<qsizetype>(std::char_traits<char16_t>::length(wide));
    return WideToAnsiText(QString::fromUtf16(wide, length));
}

QString WideToAnsiText(const QString& wide)
{
    // The text is cut before the conversion, so nothing behind the first null character is
    // converted, and once more afterwards, so the result holds no null character either.
    return CutAtNull(vbrt::FromAnsi(vbrt::ToAnsi(CutAtNull(wide), '0')));
}

QString CutAtNull(const QString& text)
{
    const qsizetype at = text.indexOf(QChar(0));
    return at < 0 ? text : text.left(at);
}

QString ToBase(int32_t value, int32_t base)
{
    if (base < 2 || base > 36)
        vbrt::Raise(kErrBaseOutOfRange, QStringLiteral("Bases must be between 2 and 36"),
                    QStringLiteral("Number Base Conversion"));
    // The smallest 32-bit number has no positive counterpart, so the negation below would
    // overflow.
    if (value == std::numeric_limits<int32_t>::min())
        vbrt::Raise(vbrt::errOverflow);
    const bool negative = value < 0;
    uint32_t rest = static_cast<uint32_t>(negative ? -value : value);
    QString digits;
    do {
        const uint32_t digit = rest % static_cast<uint32_t>(base);
        // Digits come out lowest first and are put in front. 10 + 55 is 65, the letter A, so 255
        // in base 16 gives F, then F again. The loop runs at least once, so 0 gives "0".
        digits.prepend(QChar(char16_t(digit < 10 ? u'0' + digit : digit + 55)));
        rest /= static_cast<uint32_t>(base);
    } while (rest != 0);
    return negative ? u'-' + digits : digits;
}

// Adds up the digits from the last to the first: "1A" in base 16 is 10 * 1 + 1 * 16 = 26. An empty
// text gives 0.
int32_t FromBase(const QString& text, int32_t base)
{
    double total = 0;
    const qsizetype length = text.size();
    for (qsizetype place = 1; place <= length; ++place) {
        const char16_t c = text[length - place].unicode();
        // Any character other than a digit or a letter counts as 0 but still takes up a place.
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'Z')
            digit = c - 55;
        else if (c >= u'a' && c <= u'z')
            digit = c - u'a' + 10;
        const double weight = std::pow(static_cast<double>(base), static_cast<double>(place - 1));
        // Checked before the multiplication, because 0 times infinity would be NaN and slip
        // through the range test below. A very long text can therefore overflow even when its
        // leading digits are zeros.
        if (!std::isfinite(weight))
            vbrt::Raise(vbrt::errOverflow);
        total = std::nearbyint(total + digit * weight);
        // Tested at every place, so the final conversion to 32 bits is always in range.
        if (total < std::numeric_limits<int32_t>::min() || total > std::numeric_limits<int32_t>::max())
            vbrt::Raise(vbrt::errOverflow);
    }
    return static_cast<int32_t>(total);
}

QString NewGuidText(bool withDashes)
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return QString();
    // Gives 36 characters with dashes and 32 without, in upper case.
    QString text = id.toString(QUuid::WithoutBraces).toUpper();
    if (!withDashes)
        text.remove(u'-');
    return text;
}

bool IsTrue(int32_t value)
{
    // Only -1, the Visual Basic value of True, counts; 1 gives false.
    return value == -1;
}

bool IsNullOrFalse(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // Numbers are compared as numbers and everything else by its text. Bool needs its own case,
    // since its text would be a word and not a number.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() == 0.0;
    default:
        return readsAsZero(value.toString());
    }
}

// Returns the index of the first entry whose data equals `value`, or -1. A search for 0 also stops
// at an entry without data.
int16_t FindComboItemData(const QComboBox& combo, int32_t value)
{
    for (int i = 0; i < combo.count(); ++i) {
        // An entry without item data holds 0, as a list's item data starts out.
        const QVariant data = combo.itemData(i);
        bool ok = true;
        const qlonglong number = data.isValid() ? data.toLongLong(&ok) : 0;
        // Data that cannot be read as a whole number clears `ok` and never matches, not even a
        // search for 0.
        if (ok && number == value) {
            // The index is returned in 16 bits, so a match beyond 32767 raises an overflow instead
            // of coming back as a wrong index.
            if (i > std::numeric_limits<int16_t>::max())
                vbrt::Raise(vbrt::errOverflow);
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

} // namespace GeneralFunctions
