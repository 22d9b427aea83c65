#include "platform/vbrt/Err.h"
#include "platform/vbrt/HolderResets.h"

#include <unordered_map>

namespace vbrt {

namespace {

const char* const kApplicationDefined = "Application-defined or object-defined error";

const std::unordered_map<int32_t, const char*>& standardTexts()
{
    static const std::unordered_map<int32_t, const char*> texts = {
        {3, "Return without GoSub"},
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {10, "This array is fixed or temporarily locked"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {14, "Out of string space"},
        {28, "Out of stack space"},
        {35, "Sub or Function not defined"},
        {48, "Error in loading DLL"},
        {51, "Internal error"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {59, "Bad record length"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {63, "Bad record number"},
        {64, "Bad file name"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {74, "Can't rename with different drive"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {92, "For loop not initialized"},
        {93, "Invalid pattern string"},
        {94, "Invalid use of Null"},
        {321, "Invalid file format"},
        {380, "Invalid property value"},
        {381, "Invalid property array index"},
        {382, "Set not supported at runtime"},
        {383, "Set not supported (read-only property)"},
        {385, "Need property array index"},
        {387, "Set not permitted"},
        {393, "Get not supported at runtime"},
        {394, "Get not supported (write-only property)"},
        {422, "Property not found"},
        {423, "Property or method not found"},
        {424, "Object required"},
        {429, "ActiveX component can't create object"},
        {430, "Class does not support Automation or does not support expected interface"},
        {438, "Object doesn't support this property or method"},
        {440, "Automation error"},
        {445, "Object doesn't support this action"},
        {446, "Object doesn't support named arguments"},
        {447, "Object doesn't support current locale setting"},
        {448, "Named argument not found"},
        {449, "Argument not optional"},
        {450, "Wrong number of arguments or invalid property assignment"},
        {451, "Property let procedure not defined and property get procedure did not return an object"},
        {452, "Invalid ordinal"},
        {453, "Specified DLL function not found"},
        {454, "Code resource not found"},
        {455, "Code resource lock error"},
        {457, "This key is already associated with an element of this collection"},
        {458, "Variable uses an Automation type not supported in Visual Basic"},
        {459, "Object or class does not support the set of events"},
        {460, "Invalid clipboard format"},
        {461, "Method or data member not found"},
        {462, "The remote server machine does not exist or is unavailable"},
        {463, "Class not registered on local machine"},
        {481, "Invalid picture"},
        {482, "Printer error"},
        {735, "Can't save file to TEMP"},
        {744, "Search text not found"},
        {746, "Replacements too long"},
        {32755, "Cancel was selected."},
    };
    return texts;
}

} // namespace

VbError::VbError(int32_t number, const QString& description, const QString& source)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description), m_source(source)
{
}

void ErrObject::Clear()
{
    Number = 0;
    Description.clear();
    Source.clear();
}

void ErrObject::Raise(int32_t number, const QString& source, const QString& description)
{
    QString text = description;
    if (text.isEmpty()) {
        text = StandardErrorText(number);
        if (text.isEmpty())
            text = QString::fromLatin1(kApplicationDefined);
    }
    Set(number, text, source);
    throw VbError(number, text, source);
}

void ErrObject::Set(const VbError& error)
{
    Set(error.number(), error.description(), error.source());
}

void ErrObject::Set(int32_t number, const QString& description, const QString& source)
{
    Number = number;
    Description = description;
    Source = source;
}

ErrObject& Err()
{
    thread_local ErrObject pending;
    return pending;
}

void Raise(int32_t number, const QString& description, const QString& source)
{
    Err().Raise(number, source, description);
}

QString StandardErrorText(int32_t number)
{
    const auto& texts = standardTexts();
    const auto it = texts.find(number);
    return it == texts.end() ? QString() : QString::fromLatin1(it->second);
}

namespace {

const HolderReset resetPendingError(
    QStringLiteral("vbrt::Err"), [] { Err().Clear(); }, ResetStage::Runtime);

} // namespace

} // namespace vbrt
