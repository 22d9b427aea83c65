// Excel 97-2003 workbooks opened as read-only databases through FreeXL: every sheet read whole
// when the workbook opens, each a table of text fields.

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

Sheet readSheet(const void* handle, unsigned short index, const QString& name, const QString& path)
{
    const QString noHeader =
        QStringLiteral("The sheet '%1' of the workbook '%2' has no header row.").arg(name.chopped(1), path);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (FreeXL()->freexl_select_active_worksheet(handle, index) != FREEXL_OK ||
        FreeXL()->freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return QStringLiteral("The sheet '%1' of the workbook '%2' cannot be read.").arg(name.chopped(1), path);
    // The range that holds something: a sheet's recorded dimensions may reach far beyond its
    // last cell, and the table keeps only what lies within the cells that are filled.
    unsigned int usedRows = 0;
    unsigned short usedColumns = 0;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell{};
            if (FreeXL()->freexl_get_cell_value(handle, r, c, &cell) == FREEXL_OK && holdsSomething(cell)) {
                usedRows = r + 1;
                usedColumns = std::max<unsigned short>(usedColumns, c + 1);
            }
        }
    }
    rows = usedRows;
    columns = usedColumns;
    if (rows == 0 || columns == 0)
        return noHeader;

    auto table = std::make_shared<MemoryTable>();
    table->name = name;
    bool anyName = false;
    for (unsigned short c = 0; c < columns; ++c) {
        FreeXL_CellValue cell{};
        QString fieldName;
        if (FreeXL()->freexl_get_cell_value(handle, 0, c, &cell) == FREEXL_OK)
            fieldName = cellText(cell).trimmed();
        anyName = anyName || !fieldName.isEmpty();
        Field f;
        f.Name = fieldName.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : fieldName;
        f.Type = dbMemo;
        f.OrdinalPosition = c;
        table->fields.push_back(f);
    }
    if (!anyName)
        return noHeader;

    table->rows.reserve(static_cast<int>(rows - 1));
    for (unsigned int r = 1; r < rows; ++r) {
        QVector<QVariant> row(columns);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell{};
            if (FreeXL()->freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                continue;
            QString text = cellText(cell);
            if (!text.isEmpty())
                row[c] = text;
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
    for (unsigned int i = 0; i < sheetCount && i <= 0xffff; ++i) {
        const char* raw = nullptr;
        if (FreeXL()->freexl_get_worksheet_name(handle.get(), static_cast<unsigned short>(i), &raw) != FREEXL_OK ||
            !raw) {
            read.refusal = notAWorkbook;
            return read;
        }
        const QString name = QString::fromUtf8(raw) + QLatin1Char('$');
        read.names << name;
        read.sheets.push_back(readSheet(handle.get(), static_cast<unsigned short>(i), name, path));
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
