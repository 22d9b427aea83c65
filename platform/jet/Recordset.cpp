/*
 * Gives cursors their shared behaviour: field lookup by name, reading a value in pieces, and
 * searches built on the virtual moves, IsEOF, IsBOF and bookmarks. The editing methods here
 * refuse, so a cursor that overrides none of them is read-only. Searches report their outcome both
 * as the return value and in m_noMatch.
 */
#include "platform/jet/Recordset.h"

#include "platform/jet/JetErrors.h"

namespace jet {

int Recordset::FieldIndex(const QString& name) const
{
    const int found = fieldNames().find(Fields(), name);
    if (found < 0)
        RaiseJet(errItemNotFound);
    return found;
}

bool Recordset::HasField(const QString& name) const
{
    return fieldNames().find(Fields(), name) >= 0;
}

// Offsets count bytes, not characters: a value that is no byte array is cut from its UTF-8 text,
// so a piece can end inside a character. A 10-byte value read from offset 8 for 5 bytes gives the
// last 2, and from offset 10 an empty array, as Null does.
QByteArray Recordset::Chunk(int field, qint64 offset, qint64 length) const
{
    const QVariant v = Value(field);
    if (!v.isValid() || offset < 0 || length <= 0)
        return QByteArray();
    const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    if (offset >= bytes.size())
        return QByteArray();
    return bytes.mid(offset, length);
}

// Counts in the same bytes as Chunk, so it can bound a loop of Chunk calls.
qint64 Recordset::FieldSize(int field) const
{
    const QVariant v = Value(field);
    if (!v.isValid())
        return 0;
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray().size() : v.toString().toUtf8().size();
}

void Recordset::SetValue(int, const QVariant&)
{
    RaiseJet(errReadOnly);
}

// Goes row by row, so an error from a step leaves the cursor where the earlier steps took it. Zero
// does not move.
void Recordset::Move(int rows)
{
    for (; rows > 0; --rows)
        MoveNext();
    for (; rows < 0; ++rows)
        MovePrevious();
}

double Recordset::PercentPosition() const
{
    return 0.0;
}

QString Recordset::CurrentIndex() const
{
    return QString();
}

void Recordset::SetIndex(const QString&)
{
    RaiseJet(errNotSupportedForObject);
}

void Recordset::Seek(const QString&, const QVariantList&)
{
    RaiseJet(errNotSupportedForObject);
}

bool Recordset::FindFirst(const std::function<bool(const Recordset&)>& test)
{
    MoveFirst();
    while (!IsEOF()) {
        // The assignment clears m_noMatch and its negation returns true. A failed search from here
        // ends at EOF.
        if (test(*this))
            return !(m_noMatch = false);
        MoveNext();
    }
    m_noMatch = true;
    return false;
}

bool Recordset::FindLast(const std::function<bool(const Recordset&)>& test)
{
    MoveLast();
    while (!IsBOF()) {
        if (test(*this))
            return !(m_noMatch = false);
        MovePrevious();
    }
    m_noMatch = true;
    return false;
}

bool Recordset::FindNext(const std::function<bool(const Recordset&)>& test)
{
    const QByteArray start = HasCurrent() ? Bookmark() : QByteArray();
    if (!HasCurrent()) {
        m_noMatch = true;
        return false;
    }
    MoveNext();
    while (!IsEOF()) {
        if (test(*this))
            return !(m_noMatch = false);
        MoveNext();
    }
    SetBookmark(start); // a failed find leaves the current row where it was
    m_noMatch = true;
    return false;
}

bool Recordset::FindPrevious(const std::function<bool(const Recordset&)>& test)
{
    // Tested before Bookmark(), which may raise when there is no current record.
    if (!HasCurrent()) {
        m_noMatch = true;
        return false;
    }
    const QByteArray start = Bookmark();
    MovePrevious();
    while (!IsBOF()) {
        if (test(*this))
            return !(m_noMatch = false);
        MovePrevious();
    }
    SetBookmark(start);
    m_noMatch = true;
    return false;
}

void Recordset::AddNew()
{
    RaiseJet(errReadOnly);
}

void Recordset::Edit()
{
    RaiseJet(errReadOnly);
}

void Recordset::Update()
{
    // No edit can be pending while AddNew and Edit refuse and GetEditMode answers None; a cursor
    // that allows edits has to override these together.
    RaiseJet(errUpdateWithoutAddNewOrEdit);
}

void Recordset::CancelUpdate()
{
    RaiseJet(errUpdateWithoutAddNewOrEdit);
}

void Recordset::Delete()
{
    RaiseJet(errReadOnly);
}

EditMode Recordset::GetEditMode() const
{
    return EditMode::None;
}

QByteArray Recordset::LastModified() const
{
    RaiseJet(errNoCurrentRecord);
}

void Recordset::Requery()
{
    MoveFirst();
}

} // namespace jet
