// Excel 97-2003 workbooks opened as read-only databases through FreeXL: every sheet and named
// range read whole when the workbook opens, each a table of text fields. FreeXL does not give the
// defined names, so they are read here from the workbook stream's NAME records.

#include "platform/jet/Workbook.h"

#include "platform/jet/JetErrors.h"
#include "platform/jet/MemoryRecordset.h"
#include "platform/late/LateLibrary.h"

#include "platform/vbrt/Err.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <optional>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SONAVEL_WORKBOOK_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(SONAVEL_WORKBOOK_SANITIZED)
#define SONAVEL_WORKBOOK_SANITIZED 1
#endif
#ifndef SONAVEL_WORKBOOK_SANITIZED
#define SONAVEL_WORKBOOK_SANITIZED 0
#endif
#if SONAVEL_WORKBOOK_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace jet::detail {

int& WorkbookReadTimeoutMs()
{
    static int timeout = 60000;
    return timeout;
}

namespace {

[[noreturn]] void refuse(const QString& text)
{
    vbrt::Raise(errUnrecognizedFormat, text, QStringLiteral("Database engine"));
}

// The library's functions, loaded at the first file opened (platform/late).
struct FreeXLApi {
    decltype(&::freexl_close) freexl_close = nullptr;
    decltype(&::freexl_get_cell_value) freexl_get_cell_value = nullptr;
    decltype(&::freexl_get_info) freexl_get_info = nullptr;
    decltype(&::freexl_get_worksheet_name) freexl_get_worksheet_name = nullptr;
    decltype(&::freexl_open) freexl_open = nullptr;
    decltype(&::freexl_select_active_worksheet) freexl_select_active_worksheet = nullptr;
    decltype(&::freexl_worksheet_dimensions) freexl_worksheet_dimensions = nullptr;
};

// The library's functions, bound at the first call; nullptr (with the reason in `why` when given)
// when the library cannot be loaded.
const FreeXLApi* FreeXL(QString* why = nullptr)
{
    return late::Bound<FreeXLApi>("libfreexl.so.1", "The Excel workbook reader library (FreeXL)", why,
                                  [](FreeXLApi& api) {
                                      return late::Entries{
                                          {"freexl_close", api.freexl_close},
                                          {"freexl_get_cell_value", api.freexl_get_cell_value},
                                          {"freexl_get_info", api.freexl_get_info},
                                          {"freexl_get_worksheet_name", api.freexl_get_worksheet_name},
                                          {"freexl_open", api.freexl_open},
                                          {"freexl_select_active_worksheet", api.freexl_select_active_worksheet},
                                          {"freexl_worksheet_dimensions", api.freexl_worksheet_dimensions},
                                      };
                                  });
}

// A FreeXL handle, closed when it goes (FreeXL wants its handle closed after a failed open too).
class Handle {
public:
    Handle() = default;
    ~Handle()
    {
        if (m_handle)
            FreeXL()->freexl_close(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    const void** out() { return &m_handle; }
    const void* get() const { return m_handle; }

private:
    const void* m_handle = nullptr;
};

QString cellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return NumberCellText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return QString();
    }
}

bool holdsSomething(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
    case FREEXL_CELL_DOUBLE:
        return true;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value && *cell.value.text_value;
    default:
        return false;
    }
}

// A sheet as read: its table, or why it has none.
using Sheet = std::variant<std::shared_ptr<const MemoryTable>, QString>;

// The cells of a sheet a table covers (rows and columns from 0, both ends included); the whole
// sheet unless a named range's.
struct Area {
    unsigned int firstRow = 0;
    unsigned int lastRow = 0xffffffffu;
    unsigned int firstColumn = 0;
    unsigned int lastColumn = 0xffffu;
};

// The table of an area of a sheet; `what` names it in the refusals ("The sheet 'Songs'").
Sheet readSheet(const void* handle, unsigned short index, const QString& name, const QString& what, const QString& path,
                const Area& area = {})
{
    const QString noHeader = QStringLiteral("%1 of the workbook '%2' has no header row.").arg(what, path);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (FreeXL()->freexl_select_active_worksheet(handle, index) != FREEXL_OK ||
        FreeXL()->freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return QStringLiteral("%1 of the workbook '%2' cannot be read.").arg(what, path);
    // The range that holds something: a sheet's recorded dimensions (or a range's) may reach far
    // beyond its last cell, and the table keeps only what lies within the cells that are filled.
    const unsigned int endRow = std::min<unsigned long long>(rows, area.lastRow + 1ull);
    const unsigned int endColumn = std::min<unsigned int>(columns, area.lastColumn + 1);
    unsigned int usedRows = 0;
    unsigned int usedColumns = 0;
    for (unsigned int r = area.firstRow; r < endRow; ++r) {
        for (unsigned int c = area.firstColumn; c < endColumn; ++c) {
            FreeXL_CellValue cell{};
            if (FreeXL()->freexl_get_cell_value(handle, r, static_cast<unsigned short>(c), &cell) == FREEXL_OK &&
                holdsSomething(cell)) {
                usedRows = r + 1 - area.firstRow;
                usedColumns = std::max(usedColumns, c + 1 - area.firstColumn);
            }
        }
    }
    if (usedRows == 0 || usedColumns == 0)
        return noHeader;
    const auto at = [&](unsigned int r, unsigned int c, FreeXL_CellValue* cell) {
        return FreeXL()->freexl_get_cell_value(handle, area.firstRow + r,
                                               static_cast<unsigned short>(area.firstColumn + c), cell) == FREEXL_OK;
    };

    auto table = std::make_shared<MemoryTable>();
    table->name = name;
    bool anyName = false;
    for (unsigned int c = 0; c < usedColumns; ++c) {
        FreeXL_CellValue cell{};
        QString fieldName;
        if (at(0, c, &cell))
            fieldName = cellText(cell).trimmed();
        anyName = anyName || !fieldName.isEmpty();
        Field f;
        f.Name = fieldName.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : fieldName;
        f.Type = dbMemo;
        f.OrdinalPosition = static_cast<int>(c);
        table->fields.push_back(f);
    }
    if (!anyName)
        return noHeader;

    table->rows.reserve(static_cast<int>(usedRows - 1));
    for (unsigned int r = 1; r < usedRows; ++r) {
        QVector<QVariant> row(static_cast<int>(usedColumns));
        for (unsigned int c = 0; c < usedColumns; ++c) {
            FreeXL_CellValue cell{};
            if (!at(r, c, &cell))
                continue;
            QString text = cellText(cell);
            if (!text.isEmpty())
                row[static_cast<int>(c)] = text;
        }
        table->rows.push_back(std::move(row));
    }
    return std::shared_ptr<const MemoryTable>(std::move(table));
}

class WorkbookDatabase : public MemoryTablesDatabase {
public:
    WorkbookDatabase(QString path, QStringList names, QVector<Sheet> sheets)
        : m_path(std::move(path)), m_names(std::move(names)), m_sheets(std::move(sheets))
    {
    }

    DatabaseKind Kind() const override { return DatabaseKind::Workbook; }
    QString Name() const override { return m_path; }
    QString Version() const override { return QStringLiteral("Excel 8.0"); }
    bool IsOpen() const override { return *m_alive; }
    void Close() override
    {
        *m_alive = false;
        m_sheets.clear();
    }

    QStringList TableNames() const override
    {
        check();
        return m_names;
    }

    TableDef GetTableDef(const QString& name) const override { return MemoryTableDef(name); }

private:
    std::shared_ptr<const MemoryTable> load(const QString& name) const override
    {
        check();
        for (int i = 0; i < m_names.size(); ++i) {
            if (!SameName(m_names[i], name))
                continue;
            if (const auto* table = std::get_if<std::shared_ptr<const MemoryTable>>(&m_sheets[i]))
                return *table;
            refuse(std::get<QString>(m_sheets[i]));
        }
        RaiseJet(errItemNotFound);
    }

    QString m_path;
    QStringList m_names;
    QVector<Sheet> m_sheets;
};

} // namespace

bool IsWorkbookConnect(const QString& connect)
{
    return connect.trimmed().startsWith(QLatin1String("excel"), Qt::CaseInsensitive);
}

QString NumberCellText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

namespace {

// Little-endian fields of a byte buffer; reads outside it give 0 (callers check lengths first).
quint32 u8At(const QByteArray& b, qsizetype at)
{
    return at >= 0 && at < b.size() ? static_cast<quint8>(b[at]) : 0;
}
quint32 u16At(const QByteArray& b, qsizetype at)
{
    return u8At(b, at) | (u8At(b, at + 1) << 8);
}
quint32 u32At(const QByteArray& b, qsizetype at)
{
    return u16At(b, at) | (u16At(b, at + 2) << 16);
}

// The streams of a compound file, as far as reading one stream of it needs. Every table and chain
// is held to the sectors the file has: a chain ends at the first sector it reaches a second time
// (a damaged file's loop), so that a stream, the directory or a table is never longer than the
// file, however its sectors point.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& file) : m_file(file)
    {
        static const char signature[] = "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1";
        if (file.size() < 512 || !file.startsWith(QByteArray::fromRawData(signature, 8)))
            return;
        const quint32 shift = u16At(file, 0x1e);
        if ((shift != 9 && shift != 12) || u16At(file, 0x20) != 6)
            return;
        m_sectorSize = qsizetype(1) << shift;
        m_miniCutoff = u32At(file, 0x38);
        // The sectors after the header: the FAT has no use for more entries than that.
        m_sectors = std::max<qsizetype>(file.size() / m_sectorSize - 1, 0);
        QVector<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            fatSectors << u32At(file, 0x4c + 4 * i);
        const qsizetype perDifat = m_sectorSize / 4 - 1;
        std::vector<bool> passed(static_cast<size_t>(m_sectors));
        for (quint32 difat = u32At(file, 0x44); difat < quint32(m_sectors) && !passed[difat];) {
            passed[difat] = true;
            const QByteArray sector = sectorAt(difat);
            for (qsizetype i = 0; i < perDifat; ++i)
                fatSectors << u32At(sector, 4 * i);
            difat = u32At(sector, 4 * perDifat);
        }
        const qsizetype fatCount = std::min<qsizetype>(u32At(file, 0x2c), fatSectors.size());
        for (qsizetype i = 0; i < fatCount && m_fat.size() < m_sectors; ++i) {
            const QByteArray sector = sectorAt(fatSectors[i]);
            for (qsizetype at = 0; at + 4 <= sector.size(); at += 4)
                m_fat << u32At(sector, at);
        }
        m_fat.resize(std::min(m_fat.size(), m_sectors));
        m_directory = fatChain(u32At(file, 0x30));
        const QByteArray miniFatBytes = fatChain(u32At(file, 0x3c));
        for (qsizetype at = 0; at + 4 <= miniFatBytes.size(); at += 4)
            m_miniFat << u32At(miniFatBytes, at);
    }

    // The stream of that name in the root storage (case blind), empty when there is none.
    QByteArray stream(const QString& name) const
    {
        for (qsizetype at = 0; at + 128 <= m_directory.size(); at += 128) {
            const QByteArray entry = m_directory.mid(at, 128);
            const quint32 type = u8At(entry, 0x42);
            const quint32 start = u32At(entry, 0x74);
            const quint32 size = u32At(entry, 0x78);
            const qsizetype nameBytes = std::min<qsizetype>(u16At(entry, 0x40), 64);
            if ((type == 5 && at == 0) || type != 2 || nameBytes < 2)
                continue;
            QString entryName;
            for (qsizetype i = 0; i + 2 <= nameBytes - 2; i += 2)
                entryName += QChar(static_cast<char16_t>(u16At(entry, i)));
            if (entryName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            QByteArray bytes = size < m_miniCutoff ? miniChain(start) : fatChain(start);
            bytes.truncate(std::min<qsizetype>(size, bytes.size()));
            return bytes;
        }
        return {};
    }

private:
    QByteArray sectorAt(quint32 n) const
    {
        const qsizetype at = (qsizetype(n) + 1) * m_sectorSize;
        if (at + m_sectorSize > m_file.size())
            return {};
        return m_file.mid(at, m_sectorSize);
    }

    QByteArray fatChain(quint32 start) const
    {
        return chain(start, m_fat, m_sectors, m_sectorSize, [this](quint32 n) { return sectorAt(n); });
    }

    // A stream in the mini stream: the root entry's stream, in sectors of 64 bytes.
    QByteArray miniChain(quint32 start) const
    {
        const quint32 type = u8At(m_directory, 0x42);
        const QByteArray miniStream = type == 5 ? fatChain(u32At(m_directory, 0x74)) : QByteArray();
        return chain(start, m_miniFat, miniStream.size() / 64, 64,
                     [&miniStream](quint32 n) { return miniStream.mid(qsizetype(n) * 64, 64); });
    }

    // The sectors of a chain joined, of the `count` there are: it ends at its end mark, at a sector
    // that is not there or at the first sector it comes to again, so it takes each sector once.
    template <typename Sector>
    static QByteArray chain(quint32 start, const QVector<quint32>& table, qsizetype count, qsizetype sectorSize,
                            Sector sector)
    {
        const qsizetype reach = std::min(table.size(), count);
        std::vector<bool> passed(static_cast<size_t>(std::max<qsizetype>(reach, 0)));
        QVector<quint32> sectors;
        for (quint32 n = start; n < quint32(passed.size()) && !passed[n]; n = table[n]) {
            passed[n] = true;
            sectors << n;
        }
        QByteArray bytes;
        bytes.reserve(sectors.size() * sectorSize);
        for (const quint32 n : sectors) {
            const QByteArray part = sector(n);
            if (part.size() != sectorSize)
                break;
            bytes += part;
        }
        return bytes;
    }

    const QByteArray& m_file;
    qsizetype m_sectorSize = 512;
    qsizetype m_sectors = 0;
    quint32 m_miniCutoff = 4096;
    QVector<quint32> m_fat;
    QVector<quint32> m_miniFat;
    QByteArray m_directory;
};

// A string of a record whose character count was given before: a flags byte (bit 0: two bytes a
// character), then the characters; nullopt when the record holds fewer bytes.
std::optional<QString> recordString(const QByteArray& data, qsizetype& at, quint32 count)
{
    if (at >= data.size())
        return std::nullopt;
    const bool wide = (u8At(data, at) & 1) != 0;
    ++at;
    const qsizetype bytes = qsizetype(count) * (wide ? 2 : 1);
    if (at + bytes > data.size())
        return std::nullopt;
    QString text;
    for (quint32 i = 0; i < count; ++i)
        text += QChar(static_cast<char16_t>(wide ? u16At(data, at + 2 * i) : u8At(data, at + i)));
    at += bytes;
    return text;
}

} // namespace

QVector<WorkbookRange> ReadWorkbookRanges(const QByteArray& file)
{
    const QByteArray globals = CompoundFile(file).stream(QStringLiteral("Workbook"));
    QStringList sheets;                              // BOUNDSHEET names, in order
    QVector<bool> internalBooks;                     // per SUPBOOK: the workbook itself
    QVector<std::pair<quint32, quint32>> references; // per EXTERNSHEET entry: book, sheet (one only)
    QVector<QByteArray> names;
    QByteArray externSheet;
    quint32 last = 0;
    for (qsizetype at = 0; at + 4 <= globals.size();) {
        const quint32 id = u16At(globals, at);
        const qsizetype length = u16At(globals, at + 2);
        if (at + 4 + length > globals.size() || (at == 0 && id != 0x0809))
            break;
        const QByteArray data = globals.mid(at + 4, length);
        at += 4 + length;
        if (id == 0x000a)
            break;
        if (id == 0x003c && last == 0x0017) {
            externSheet += data;
            continue;
        }
        last = id;
        if (id == 0x0085) {
            qsizetype from = 7;
            sheets << (length >= 8 ? recordString(data, from, u8At(data, 6)).value_or(QString()) : QString());
        } else if (id == 0x01ae) {
            internalBooks << (length == 4 && u8At(data, 2) == 0x01 && u8At(data, 3) == 0x04);
        } else if (id == 0x0017) {
            externSheet = data;
        } else if (id == 0x0018) {
            names << data;
        }
    }
    const qsizetype referenceCount = std::min<qsizetype>(u16At(externSheet, 0), (externSheet.size() - 2) / 6);
    for (qsizetype i = 0; i < referenceCount; ++i) {
        const qsizetype at = 2 + 6 * i;
        const quint32 first = u16At(externSheet, at + 2);
        references.push_back({u16At(externSheet, at), first == u16At(externSheet, at + 4) ? first : 0xffff});
    }

    QVector<WorkbookRange> ranges;
    for (const QByteArray& data : names) {
        // Hidden, a function, a command, a macro's, built in: not a table.
        const quint32 options = u16At(data, 0);
        if (data.size() < 14 || (options & 0x002f) != 0)
            continue;
        const quint32 nameLength = u8At(data, 3);
        const quint32 formulaLength = u16At(data, 4);
        const quint32 scope = u16At(data, 8);
        qsizetype at = 14;
        const std::optional<QString> name = recordString(data, at, nameLength);
        if (!name || name->isEmpty() || at + formulaLength > data.size() || scope > quint32(sheets.size()))
            continue;
        const QByteArray formula = data.mid(at, formulaLength);
        const quint32 token = u8At(formula, 0);
        WorkbookRange range;
        quint32 reference = 0;
        if (formula.size() == 7 && (token == 0x3a || token == 0x5a || token == 0x7a)) {
            reference = u16At(formula, 1);
            range.firstRow = range.lastRow = static_cast<int>(u16At(formula, 3));
            range.firstColumn = range.lastColumn = static_cast<int>(u16At(formula, 5) & 0x3fff);
        } else if (formula.size() == 11 && (token == 0x3b || token == 0x5b || token == 0x7b)) {
            reference = u16At(formula, 1);
            const int rows[] = {static_cast<int>(u16At(formula, 3)), static_cast<int>(u16At(formula, 5))};
            const int columns[] = {static_cast<int>(u16At(formula, 7) & 0x3fff),
                                   static_cast<int>(u16At(formula, 9) & 0x3fff)};
            range.firstRow = std::min(rows[0], rows[1]);
            range.lastRow = std::max(rows[0], rows[1]);
            range.firstColumn = std::min(columns[0], columns[1]);
            range.lastColumn = std::max(columns[0], columns[1]);
        } else {
            continue;
        }
        if (reference >= quint32(references.size()))
            continue;
        const auto [book, sheet] = references[reference];
        if (book >= quint32(internalBooks.size()) || !internalBooks[book] || sheet >= quint32(sheets.size()) ||
            sheets[sheet].isEmpty())
            continue;
        range.sheet = sheets[sheet];
        range.table = scope == 0 ? *name : sheets[scope - 1] + QLatin1Char('$') + *name;
        ranges.push_back(range);
    }
    return ranges;
}

namespace {

// What reading a workbook gives: the refusal, or the sheets' names and tables.
struct ReadWorkbook {
    QString refusal;
    QStringList names;
    QVector<Sheet> sheets;
};

ReadWorkbook readWorkbook(const QString& path)
{
    ReadWorkbook read;
    const QString notAWorkbook = QStringLiteral("'%1' is not an Excel 97-2003 workbook.").arg(path);
    Handle handle;
    if (FreeXL()->freexl_open(QFile::encodeName(path).constData(), handle.out()) != FREEXL_OK || !handle.get()) {
        read.refusal = notAWorkbook;
        return read;
    }
    unsigned int password = 0;
    unsigned int sheetCount = 0;
    if (FreeXL()->freexl_get_info(handle.get(), FREEXL_BIFF_PASSWORD, &password) != FREEXL_OK ||
        FreeXL()->freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK) {
        read.refusal = notAWorkbook;
        return read;
    }
    if (password == FREEXL_BIFF_OBFUSCATED) {
        read.refusal = QStringLiteral("The workbook '%1' is protected by a password and cannot be read.").arg(path);
        return read;
    }
    QStringList sheets;
    for (unsigned int i = 0; i < sheetCount && i <= 0xffff; ++i) {
        const char* raw = nullptr;
        if (FreeXL()->freexl_get_worksheet_name(handle.get(), static_cast<unsigned short>(i), &raw) != FREEXL_OK ||
            !raw) {
            read.refusal = notAWorkbook;
            return read;
        }
        const QString sheet = QString::fromUtf8(raw);
        read.names << sheet + QLatin1Char('$');
        read.sheets.push_back(readSheet(handle.get(), static_cast<unsigned short>(i), read.names.last(),
                                        QStringLiteral("The sheet '%1'").arg(sheet), path));
        sheets << sheet;
    }
    // The named ranges, after the sheets: each read through the cells of its sheet.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return read;
    for (const WorkbookRange& range : ReadWorkbookRanges(file.readAll())) {
        const qsizetype sheet = sheets.indexOf(range.sheet);
        if (sheet < 0 || std::any_of(read.names.cbegin(), read.names.cend(),
                                     [&](const QString& listed) { return SameName(listed, range.table); }))
            continue;
        read.names << range.table;
        read.sheets.push_back(
            readSheet(handle.get(), static_cast<unsigned short>(sheet), range.table,
                      QStringLiteral("The named range '%1'").arg(range.table), path,
                      {static_cast<unsigned int>(range.firstRow), static_cast<unsigned int>(range.lastRow),
                       static_cast<unsigned int>(range.firstColumn), static_cast<unsigned int>(range.lastColumn)}));
    }
    return read;
}

// The read workbook as bytes, for the way from the reading process back: per sheet its name, then
// its table (field names, then every row's cells, a null text for an empty cell) or why it has none.
QByteArray toBytes(const ReadWorkbook& read)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << read.refusal << read.names;
    for (const Sheet& sheet : read.sheets) {
        if (const auto* table = std::get_if<std::shared_ptr<const MemoryTable>>(&sheet)) {
            QStringList fields;
            for (const Field& f : (*table)->fields)
                fields << f.Name;
            out << true << fields << static_cast<quint32>((*table)->rows.size());
            for (const QVector<QVariant>& row : (*table)->rows)
                for (const QVariant& v : row)
                    out << (v.isValid() ? v.toString() : QString());
        } else {
            out << false << std::get<QString>(sheet);
        }
    }
    out << QStringLiteral("end");
    return bytes;
}

std::optional<ReadWorkbook> fromBytes(const QByteArray& bytes)
{
    ReadWorkbook read;
    QDataStream in(bytes);
    in >> read.refusal >> read.names;
    for (int i = 0; i < read.names.size() && in.status() == QDataStream::Ok; ++i) {
        bool hasTable = false;
        in >> hasTable;
        if (!hasTable) {
            QString why;
            in >> why;
            read.sheets.push_back(why);
            continue;
        }
        QStringList fields;
        quint32 rows = 0;
        in >> fields >> rows;
        auto table = std::make_shared<MemoryTable>();
        table->name = read.names[i];
        for (int c = 0; c < fields.size(); ++c) {
            Field f;
            f.Name = fields[c];
            f.Type = dbMemo;
            f.OrdinalPosition = c;
            table->fields.push_back(f);
        }
        for (quint32 r = 0; r < rows && in.status() == QDataStream::Ok; ++r) {
            QVector<QVariant> row(fields.size());
            for (int c = 0; c < fields.size(); ++c) {
                QString text;
                in >> text;
                if (!text.isNull())
                    row[c] = text;
            }
            table->rows.push_back(std::move(row));
        }
        read.sheets.push_back(std::shared_ptr<const MemoryTable>(std::move(table)));
    }
    QString end;
    in >> end;
    if (in.status() != QDataStream::Ok || end != QLatin1String("end"))
        return std::nullopt;
    return read;
}

// FreeXL trusts what a damaged file says of its strings and can write past its own buffers (a
// stack buffer overrun found by fuzzing), so the workbook is read in a process of its own: a fault
// or a hang there ends only that process, and the workbook is refused. Nothing else of the program
// runs in the reading process, which leaves without running the program's exit handlers.
std::optional<ReadWorkbook> readIsolated(const QString& path)
{
    const int timeoutMs = WorkbookReadTimeoutMs();
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(fds[0]);
        // A fault of the reader here is this process's end and the workbook's refusal: nothing of
        // it reaches the program's error output, nor a sanitizer's or fuzzer's handler of faults.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            dup2(quiet, STDERR_FILENO);
#if SONAVEL_WORKBOOK_SANITIZED
        __sanitizer_set_death_callback(nullptr);
#endif
        const QByteArray bytes = toBytes(readWorkbook(path));
        const char* at = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = write(fds[1], at, static_cast<size_t>(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                _exit(2);
            at += written;
            left -= written;
        }
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    char buffer[65536];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0) {
            timedOut = true;
            break;
        }
        const int ready = poll(&p, 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buffer, got);
    }
    close(fds[0]);
    if (timedOut)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return fromBytes(bytes);
}

} // namespace

DatabasePtr OpenWorkbook(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        if (!QFileInfo(info.absolutePath()).isDir())
            RaiseJet(errInvalidPath, path);
        RaiseJet(errFileNotFound, path);
    }
    if (info.isDir())
        RaiseJet(errInvalidPath, path);

    // Loaded here, before the reading process is made, so that the reader only calls it.
    QString why;
    if (!FreeXL(&why))
        refuse(why);
    std::optional<ReadWorkbook> read = readIsolated(path);
    if (!read)
        refuse(QStringLiteral("'%1' is not an Excel 97-2003 workbook that can be read.").arg(path));
    if (!read->refusal.isEmpty())
        refuse(read->refusal);
    return std::make_shared<WorkbookDatabase>(path, std::move(read->names), std::move(read->sheets));
}

} // namespace jet::detail
