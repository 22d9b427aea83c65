#include "app/database/DAO_DatabaseFunctionsSettings.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/database/TableDefinition.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"
#include "platform/jet/Text.h"
#include "platform/vbrt/Err.h"

#include <QDateTime>
#include <QLocale>

namespace DAO_DatabaseFunctions {

namespace {

bool isWholeNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant& v)
{
    return isWholeNumber(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool isDate(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

// A number, a flag (True is -1) or a date (its day number) as a number; false when it is none.
bool numericValue(const QVariant& v, double& out)
{
    if (v.typeId() == QMetaType::Bool) {
        out = v.toBool() ? -1.0 : 0.0;
        return true;
    }
    if (isNumber(v)) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QDateTime) {
        out = jet::ToOleDate(v.toDateTime());
        return true;
    }
    if (v.typeId() == QMetaType::QDate) {
        out = jet::ToOleDate(QDateTime(v.toDate(), QTime(0, 0)));
        return true;
    }
    return false;
}

// Whether a value saved equals the caller's default: Null only equals Null; numbers (of any
// width), flags and dates compare by value; texts exactly; a text that reads as a number
// compares with a number by value.
bool sameValue(const QVariant& value, const QVariant& defaultValue)
{
    const bool valueNull = !value.isValid() || value.isNull();
    const bool defaultNull = !defaultValue.isValid() || defaultValue.isNull();
    if (valueNull || defaultNull)
        return valueNull && defaultNull;
    if (value.typeId() == QMetaType::QString && defaultValue.typeId() == QMetaType::QString)
        return value.toString() == defaultValue.toString();
    if (isWholeNumber(value) && isWholeNumber(defaultValue) && value.typeId() != QMetaType::ULongLong &&
        defaultValue.typeId() != QMetaType::ULongLong) {
        const qint64 a = value.typeId() == QMetaType::Bool ? (value.toBool() ? -1 : 0) : value.toLongLong();
        const qint64 b =
            defaultValue.typeId() == QMetaType::Bool ? (defaultValue.toBool() ? -1 : 0) : defaultValue.toLongLong();
        return a == b;
    }
    double a = 0, b = 0;
    const bool aNumber = numericValue(value, a);
    const bool bNumber = numericValue(defaultValue, b);
    if (aNumber && bNumber)
        return a == b;
    // A number against a text: by value when the text reads as a number.
    if (aNumber != bNumber && !isDate(aNumber ? value : defaultValue)) {
        const QVariant& text = aNumber ? defaultValue : value;
        if (text.typeId() != QMetaType::QString)
            return false;
        bool ok = false;
        const double n = QLocale::c().toDouble(text.toString().trimmed(), &ok);
        return ok && n == (aNumber ? a : b);
    }
    return false;
}

// The key as rows hold it: cut to the width of the cursor's Item field.
QString settingKey(const jet::Recordset& settings, const QString& item)
{
    int size = 0;
    try {
        size = settings.Fields()[settings.FieldIndex(QStringLiteral("Item"))].Size;
    } catch (const vbrt::VbError&) {
        size = 0;
    }
    vbrt::Err().Clear();
    if (size <= 0)
        size = kSettingsItemSize;
    return item.left(size);
}

// Moves to the row of the key; returns whether there is one. Raises what the look-up raised.
bool locateSetting(jet::Recordset& settings, const QString& key)
{
    if (settings.Type() == jet::RecordsetType::Table) {
        try {
            settings.SetIndex(QStringLiteral("Main"));
        } catch (const vbrt::VbError&) {
            // An older copy of the table may name its index after the table.
            settings.SetIndex(QStringLiteral("Main") + settings.Name());
        }
        vbrt::Err().Clear();
        settings.Seek(QStringLiteral("="), {key});
        return !settings.NoMatch();
    }
    // Any other cursor is searched row by row for the key as a value, never as SQL text.
    if (settings.RecordCount() == 0)
        return false;
    const QString wanted = key.trimmed();
    const int item = settings.FieldIndex(QStringLiteral("Item"));
    return settings.FindFirst([&](const jet::Recordset& row) {
        const QVariant v = row.Value(item);
        return v.isValid() && jet::CompareText(v.toString(), wanted) == 0;
    });
}

// The value as the Value field takes it: a calendar date goes in as a date and time, so that
// every date is stored as the engine's text of it.
QVariant storedForm(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return QVariant(QDateTime(value.toDate(), QTime(0, 0)));
    return value;
}

} // namespace

TableDefinition SettingsTableDefinition()
{
    TableDefinition t(QStringLiteral("Settings"));
    t.AddField(QStringLiteral("Item"), jet::dbText, kSettingsItemSize);
    t.AddField(QStringLiteral("Value"), jet::dbMemo);
    t.AddIndex(QStringLiteral("Main"), {QStringLiteral("Item")});
    t.PrimaryIndexUnique = true;
    return t;
}

int32_t ValidateSettingsTable(jet::Database& Database)
{
    TableValidationOptions options;
    options.SettingsTableRules = true;
    return ValidateTableFromDefinition(Database, SettingsTableDefinition(), options);
}

QVariant GetDatabaseSetting(jet::Recordset* Settings, const QString& Item, const QVariant& DefaultValue)
{
    if (!Settings || Item.isEmpty())
        return QVariant();
    QVariant result = DefaultValue;
    try {
        const QString key = settingKey(*Settings, Item);
        if (locateSetting(*Settings, key))
            result = Settings->Value(QStringLiteral("Value"));
    } catch (const vbrt::VbError&) {
        result = DefaultValue;
    }
    vbrt::Err().Clear();
    return result;
}

int32_t SaveDatabaseSetting(jet::Recordset* Settings, const QString& Item, const QVariant& Value,
                            const QVariant& DefaultValue, bool Quiet)
{
    if (!Settings || Item.isEmpty())
        return 0;
    bool updatable = false;
    try {
        updatable = Settings->Updatable();
    } catch (const vbrt::VbError&) {
    }
    vbrt::Err().Clear();
    if (!updatable)
        return 0;

    const QString key = settingKey(*Settings, Item);
    auto fail = [&](const char* step, const vbrt::VbError& e) {
        const int32_t number = e.number();
        GeneralFunctions::ReportError(QString::fromLatin1(step) + key, number, Quiet);
        // A row begun or being edited is given up, so that the cursor is left usable.
        try {
            if (Settings->GetEditMode() != jet::EditMode::None)
                Settings->CancelUpdate();
        } catch (const vbrt::VbError&) {
        }
        vbrt::Err().Clear();
        return number;
    };

    bool found = false;
    try {
        found = locateSetting(*Settings, key);
    } catch (const vbrt::VbError& e) {
        return fail("locating the database setting : ", e);
    }

    if (sameValue(Value, DefaultValue)) {
        if (!found)
            return 0;
        try {
            Settings->Delete();
            if (!Settings->IsEOF())
                Settings->MoveNext();
        } catch (const vbrt::VbError& e) {
            return fail("clearing the database setting : ", e);
        }
        return 0;
    }

    if (found) {
        try {
            Settings->Edit();
        } catch (const vbrt::VbError& e) {
            return fail("starting to edit an existing setting : ", e);
        }
    } else {
        try {
            Settings->AddNew();
        } catch (const vbrt::VbError& e) {
            return fail("starting to add a new setting : ", e);
        }
        try {
            Settings->SetValue(QStringLiteral("Item"), key);
        } catch (const vbrt::VbError& e) {
            return fail("setting the item name for a new setting : ", e);
        }
    }
    try {
        Settings->SetValue(QStringLiteral("Value"), storedForm(Value));
    } catch (const vbrt::VbError& e) {
        return fail("setting the value for a setting : ", e);
    }
    try {
        Settings->Update();
    } catch (const vbrt::VbError& e) {
        return fail("updating the database setting : ", e);
    }
    return 0;
}

} // namespace DAO_DatabaseFunctions
