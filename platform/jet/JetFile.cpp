// Real Jet files, read only through libmdb: every table is read whole when it is first opened
// and served by in-memory cursors with the file's own indexes. Any write raises 3027.

#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"
#include "platform/jet/MemoryRecordset.h"
#include "platform/late/LateLibrary.h"
#include "platform/vbrt/Err.h"

#include <QFile>
#include <QHash>

#include <mdbtools.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace jet::detail {

namespace {

// The library's functions, loaded at the first file opened (platform/late).
struct MdbApi {
    decltype(&::mdb_bind_column) mdb_bind_column = nullptr;
    decltype(&::mdb_bind_column_by_name) mdb_bind_column_by_name = nullptr;
    decltype(&::mdb_close) mdb_close = nullptr;
    decltype(&::mdb_fetch_row) mdb_fetch_row = nullptr;
    decltype(&::mdb_free_tabledef) mdb_free_tabledef = nullptr;
    decltype(&::mdb_is_system_table) mdb_is_system_table = nullptr;
    decltype(&::mdb_ole_read_full) mdb_ole_read_full = nullptr;
    decltype(&::mdb_open) mdb_open = nullptr;
    decltype(&::mdb_read_catalog) mdb_read_catalog = nullptr;
    decltype(&::mdb_read_columns) mdb_read_columns = nullptr;
    decltype(&::mdb_read_indices) mdb_read_indices = nullptr;
    decltype(&::mdb_read_table) mdb_read_table = nullptr;
    decltype(&::mdb_rewind_table) mdb_rewind_table = nullptr;
    decltype(&::mdb_set_bind_size) mdb_set_bind_size = nullptr;
    decltype(&::mdb_set_boolean_fmt_numbers) mdb_set_boolean_fmt_numbers = nullptr;
    decltype(&::mdb_set_date_fmt) mdb_set_date_fmt = nullptr;
    decltype(&::mdb_unicode2ascii) mdb_unicode2ascii = nullptr;
};

// The library's functions, bound at the first call; nullptr (with the reason in `why` when given)
// when the library cannot be loaded.
const MdbApi* Mdb(QString* why = nullptr)
{
    return late::Bound<MdbApi>("libmdb.so.3", "The Access database reader library (mdbtools)", why, [](MdbApi& api) {
        return late::Entries{
            {"mdb_bind_column", api.mdb_bind_column},
            {"mdb_bind_column_by_name", api.mdb_bind_column_by_name},
            {"mdb_close", api.mdb_close},
            {"mdb_fetch_row", api.mdb_fetch_row},
            {"mdb_free_tabledef", api.mdb_free_tabledef},
            {"mdb_is_system_table", api.mdb_is_system_table},
            {"mdb_ole_read_full", api.mdb_ole_read_full},
            {"mdb_open", api.mdb_open},
            {"mdb_read_catalog", api.mdb_read_catalog},
            {"mdb_read_columns", api.mdb_read_columns},
            {"mdb_read_indices", api.mdb_read_indices},
            {"mdb_read_table", api.mdb_read_table},
            {"mdb_rewind_table", api.mdb_rewind_table},
            {"mdb_set_bind_size", api.mdb_set_bind_size},
            {"mdb_set_boolean_fmt_numbers", api.mdb_set_boolean_fmt_numbers},
            {"mdb_set_date_fmt", api.mdb_set_date_fmt},
            {"mdb_unicode2ascii", api.mdb_unicode2ascii},
        };
    });
}

int fieldType(int mdbType)
{
    switch (mdbType) {
    case MDB_BOOL:
        return dbBoolean;
    case MDB_BYTE:
        return dbByte;
    case MDB_INT:
        return dbInteger;
    case MDB_LONGINT:
        return dbLong;
    case MDB_MONEY:
        return dbCurrency;
    case MDB_FLOAT:
        return dbSingle;
    case MDB_DOUBLE:
        return dbDouble;
    case MDB_DATETIME:
        return dbDate;
    case MDB_BINARY:
        return dbBinary;
    case MDB_TEXT:
        return dbText;
    case MDB_OLE:
        return dbLongBinary;
    case MDB_MEMO:
        return dbMemo;
    case MDB_REPID:
        return dbGUID;
    case MDB_NUMERIC:
        return dbDouble;
    default:
        return dbMemo;
    }
}

QVariant parseValue(const Field& field, const char* text, int length)
{
    const QString s = QString::fromUtf8(text, length);
    switch (field.Type) {
    case dbBoolean:
        return QVariant(s != QLatin1String("0") && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 &&
                        !s.isEmpty());
    case dbByte:
    case dbInteger:
    case dbLong:
        return QVariant(s.toInt());
    case dbSingle:
        return QVariant(s.toFloat());
    case dbCurrency:
    case dbDouble:
        return QVariant(s.toDouble());
    case dbDate: {
        const QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    default:
        return QVariant(s);
    }
}

// Whether libmdb can walk a table's usage map (the list of its data pages) when it reads the rows:
// it takes the map as it finds it, and reads through a missing one (a map of no bytes) or past the
// end of one too short for its kind (a kind-0 map starts with the first page's 32-bit number).
bool usageMapHolds(const MdbTableDef* table)
{
    if (!table->usage_map || table->map_sz < 1)
        return false;
    return table->usage_map[0] != 0 || table->map_sz >= 5;
}

class JetFileDatabase : public MemoryTablesDatabase {
public:
    JetFileDatabase(QString path, MdbHandle* mdb, FileFormat format)
        : m_path(std::move(path)), m_mdb(mdb), m_format(format)
    {
        Mdb()->mdb_set_date_fmt(m_mdb, "%Y-%m-%d %H:%M:%S");
        Mdb()->mdb_set_boolean_fmt_numbers(m_mdb);
        Mdb()->mdb_set_bind_size(m_mdb, 1 << 20);
    }
    ~JetFileDatabase() override
    {
        // Cursors still open keep the rows they read; only Close() ends them.
        if (m_mdb)
            Mdb()->mdb_close(m_mdb);
    }

    DatabaseKind Kind() const override { return DatabaseKind::Jet; }
    QString Name() const override { return m_path; }
    QString Version() const override
    {
        return m_format == FileFormat::Jet3 ? QStringLiteral("3.0") : QStringLiteral("4.0");
    }
    bool IsOpen() const override { return m_mdb != nullptr; }

    void Close() override
    {
        if (m_mdb) {
            Mdb()->mdb_close(m_mdb);
            m_mdb = nullptr;
        }
        *m_alive = false;
        m_tables.clear();
    }

    QStringList TableNames() const override
    {
        check();
        QStringList names;
        for (unsigned i = 0; i < m_mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && !Mdb()->mdb_is_system_table(entry))
                names << QString::fromUtf8(entry->object_name);
        }
        return names;
    }

    TableDef GetTableDef(const QString& name) const override
    {
        auto table = load(name);
        TableDef def;
        def.Name = table->name;
        def.Fields = table->fields;
        def.Indexes = table->indexes;
        return def;
    }

private:
    std::shared_ptr<const MemoryTable> load(const QString& name) const override
    {
        check();
        const QString key = NameKey(name);
        if (auto it = m_tables.find(key); it != m_tables.end())
            return it.value();
        MdbCatalogEntry* found = nullptr;
        for (unsigned i = 0; i < m_mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && SameName(QString::fromUtf8(entry->object_name), name))
                found = entry;
        }
        if (!found)
            RaiseJet(errItemNotFound);
        MdbTableDef* table = Mdb()->mdb_read_table(found);
        if (!table)
            RaiseJet(errUnrecognizedFormat, m_path);
        if (!usageMapHolds(table)) {
            Mdb()->mdb_free_tabledef(table);
            RaiseJet(errUnrecognizedFormat, m_path);
        }
        auto result = std::make_shared<MemoryTable>();
        result->name = QString::fromUtf8(found->object_name);
        // A table whose columns or indexes libmdb cannot read (it leaves their lists unset) is a
        // damaged file, not a table of none. (mdb_read_indices answers nothing even when it reads.)
        bool read = Mdb()->mdb_read_columns(table) && table->columns;
        if (read) {
            Mdb()->mdb_read_indices(table);
            read = table->num_idxs == 0 || table->indices;
        }
        if (!read) {
            Mdb()->mdb_free_tabledef(table);
            RaiseJet(errUnrecognizedFormat, m_path);
        }
        const unsigned columns = table->num_cols;
        std::vector<std::unique_ptr<char[]>> buffers(columns);
        std::vector<int> lengths(columns, 0);
        for (unsigned c = 0; c < columns; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            Field f;
            f.Name = QString::fromUtf8(col->name);
            f.Type = fieldType(col->col_type);
            f.Size = f.Type == dbText ? (m_format == FileFormat::Jet3 ? col->col_size : col->col_size / 2) : 0;
            f.Attributes = col->is_long_auto ? dbAutoIncrField : 0;
            f.OrdinalPosition = static_cast<int>(c);
            result->fields.push_back(f);
            buffers[c] = std::make_unique<char[]>(m_mdb->bind_size + 1);
            Mdb()->mdb_bind_column(table, static_cast<int>(c) + 1, buffers[c].get(), &lengths[c]);
        }
        for (unsigned i = 0; i < table->num_idxs; ++i) {
            auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(table->indices, i));
            if (idx->index_type == 2)
                continue; // a relationship's foreign key
            Index index;
            index.Name = QString::fromUtf8(idx->name);
            index.Primary = idx->index_type == 1;
            index.Unique = index.Primary || (idx->flags & MDB_IDX_UNIQUE);
            index.IgnoreNulls = idx->flags & MDB_IDX_IGNORENULLS;
            index.Required = idx->flags & MDB_IDX_REQUIRED;
            for (unsigned k = 0; k < idx->num_keys; ++k) {
                const int column = idx->key_col_num[k] - 1;
                if (column >= 0 && column < static_cast<int>(columns))
                    index.Fields.push_back(IndexField{result->fields[column].Name, idx->key_col_order[k] == MDB_DESC});
            }
            if (!index.Fields.isEmpty())
                result->indexes.push_back(index);
        }
        Mdb()->mdb_rewind_table(table);
        while (Mdb()->mdb_fetch_row(table)) {
            QVector<QVariant> row(static_cast<int>(columns));
            for (unsigned c = 0; c < columns; ++c) {
                auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
                const Field& f = result->fields[c];
                if (col->col_type == MDB_OLE) {
                    if (lengths[c] == 0)
                        continue;
                    size_t size = 0;
                    void* data = Mdb()->mdb_ole_read_full(m_mdb, col, &size);
                    if (data) {
                        row[c] = QVariant(QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size)));
                        std::free(data);
                    }
                    continue;
                }
                if (col->col_type == MDB_BOOL) {
                    // A Boolean is held in the row's null mask; it always has a value.
                    row[c] = parseValue(f, buffers[c].get(), lengths[c]);
                    continue;
                }
                if (lengths[c] <= 0)
                    continue; // Null
                row[c] = parseValue(f, buffers[c].get(), std::min(lengths[c], static_cast<int>(m_mdb->bind_size)));
            }
            result->rows.push_back(std::move(row));
        }
        Mdb()->mdb_free_tabledef(table);
        m_tables.insert(key, result);
        return result;
    }

    QString m_path;
    MdbHandle* m_mdb;
    FileFormat m_format;
    mutable QHash<QString, std::shared_ptr<const MemoryTable>> m_tables;
};

// ---- The property blocks, checked before libmdb reads them ----------------------------------
// libmdb's catalogue read (mdb_read_catalog) decodes the property block (LvProp of MSysObjects) of
// every object with mdb_kkd_to_props, which trusts the block's lengths: a chunk or a property of
// length 0 makes it loop for ever (allocating as it goes), and a length past the block's end makes
// it read past the buffer. Every block is walked here first with the same rules; a file with one
// that does not hold together is refused as a file in no known format.

uint32_t le16(const unsigned char* at)
{
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8);
}

uint32_t le32(const unsigned char* at)
{
    return le16(at) | (le16(at + 2) << 16);
}

// The bytes libmdb reads for a property value of a fixed-size type; 0 for the others.
size_t fixedValueSize(int type)
{
    switch (type) {
    case MDB_BOOL:
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_FLOAT:
    case MDB_COMPLEX:
        return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME:
        return 8;
    case MDB_REPID:
        return 16;
    case MDB_NUMERIC:
        return 17;
    default:
        return 0;
    }
}

// A chunk of property names: 16-bit length, then the name, up to the chunk's end. The names as
// libmdb decodes them, or false.
bool namesChunk(MdbHandle* mdb, const unsigned char* chunk, size_t length, std::vector<std::string>& names)
{
    names.clear();
    size_t at = 0;
    while (at < length) {
        if (length - at < 2)
            return false;
        const size_t nameLength = le16(chunk + at);
        at += 2;
        if (nameLength > length - at)
            return false;
        std::vector<char> name(3 * nameLength + 1);
        Mdb()->mdb_unicode2ascii(mdb, reinterpret_cast<const char*>(chunk + at), nameLength, name.data(), name.size());
        name.back() = '\0';
        names.emplace_back(name.data());
        at += nameLength;
    }
    return true;
}

// A chunk of properties: its header (a 16-bit name length at 4, the name from 6), then each
// property: 16-bit record length, the type at 3, the name's index at 4, the value's size at 6,
// the value from 8. libmdb stops at an index or a size outside, and at nothing else. It keeps a
// chunk's properties by name and loses the value of a name it meets twice, so a chunk that names
// one property twice does not hold together either.
bool propertiesChunk(const unsigned char* chunk, size_t length, const std::vector<std::string>& names)
{
    if (length < 6)
        return false;
    const size_t nameLength = le16(chunk + 4);
    if (nameLength > length - 6)
        return false;
    std::set<std::string_view> seen;
    size_t at = 6 + nameLength;
    while (at < length) {
        if (length - at < 8)
            return false;
        const size_t recordLength = le16(chunk + at);
        const int type = chunk[at + 3];
        const size_t index = le16(chunk + at + 4);
        const size_t valueSize = le16(chunk + at + 6);
        if (index >= names.size() || valueSize > length - at - 8)
            return true; // where libmdb stops reading the chunk
        if (recordLength == 0 || valueSize < fixedValueSize(type) || !seen.insert(names[index]).second)
            return false;
        at += recordLength;
    }
    return true;
}

// A whole block: "KKD" or "MR2" and a zero byte, then chunks of a 32-bit length (the chunk's
// header included) and a 16-bit type (0x80 names, 0 to 2 properties).
bool propertyBlockHolds(MdbHandle* mdb, const unsigned char* block, size_t length)
{
    if (length < 4 || (std::memcmp(block, "KKD", 4) != 0 && std::memcmp(block, "MR2", 4) != 0))
        return true; // libmdb reads no other block
    bool named = false;
    std::vector<std::string> names;
    size_t at = 4;
    while (at < length) {
        if (length - at < 6)
            return false;
        const size_t chunkLength = le32(block + at);
        const uint32_t type = le16(block + at + 4);
        if (chunkLength < 6 || chunkLength > length - at)
            return false;
        const unsigned char* chunk = block + at + 6;
        if (type == 0x80) {
            named = namesChunk(mdb, chunk, chunkLength - 6, names);
            if (!named)
                return false;
        } else if (type <= 2 && named && !propertiesChunk(chunk, chunkLength - 6, names)) {
            return false;
        }
        at += chunkLength;
    }
    return true;
}

// Reads MSysObjects as mdb_read_catalog does and checks every object's property block. A file
// whose MSysObjects cannot be read at all is left to mdb_read_catalog, which refuses it.
bool propertyBlocksHold(MdbHandle* mdb)
{
    MdbCatalogEntry objects;
    std::memset(&objects, 0, sizeof objects);
    objects.mdb = mdb;
    objects.object_type = MDB_TABLE;
    objects.table_pg = 2;
    std::snprintf(objects.object_name, sizeof objects.object_name, "%s", "MSysObjects");
    MdbTableDef* table = Mdb()->mdb_read_table(&objects);
    if (!table)
        return true;
    bool holds = usageMapHolds(table); // else the catalogue read walks a map it cannot
    if (holds && Mdb()->mdb_read_columns(table)) {
        std::vector<char> bound(std::max<size_t>(mdb->bind_size, MDB_BIND_SIZE) + 1);
        int boundLength = 0;
        char lvProp[] = "LvProp";
        const int column = Mdb()->mdb_bind_column_by_name(table, lvProp, bound.data(), &boundLength);
        if (column > 0) {
            auto* properties = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, column - 1));
            Mdb()->mdb_rewind_table(table);
            while (holds && Mdb()->mdb_fetch_row(table)) {
                if (boundLength <= 0)
                    continue;
                size_t length = 0;
                void* block = Mdb()->mdb_ole_read_full(mdb, properties, &length);
                if (block)
                    holds = propertyBlockHolds(mdb, static_cast<const unsigned char*>(block), length);
                std::free(block);
            }
        }
    }
    Mdb()->mdb_free_tabledef(table);
    return holds;
}

} // namespace

DatabasePtr OpenJetFile(const QString& path, FileFormat format)
{
    QString why;
    if (!Mdb(&why))
        vbrt::Raise(errUnrecognizedFormat, why, QStringLiteral("Database engine"));
    MdbHandle* mdb = Mdb()->mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        RaiseJet(errUnrecognizedFormat, path);
    if (!propertyBlocksHold(mdb) || !Mdb()->mdb_read_catalog(mdb, MDB_ANY)) {
        Mdb()->mdb_close(mdb);
        RaiseJet(errUnrecognizedFormat, path);
    }
    return std::make_shared<JetFileDatabase>(path, mdb, format);
}

} // namespace jet::detail
