// A folder of dBASE III tables (".dbf" files, memo texts in ".dbt" files) opened as a read-only
// database: each file is a table named after the file. Tables are read whole when first
// opened; deleted records are left out; texts are read as Windows-1252.

#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"
#include "platform/jet/MemoryRecordset.h"

#include "platform/vbrt/Ansi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace jet::detail {

namespace {

// Each byte goes through quint8 first, since a signed char of 0x80 or more would spread its sign
// over the higher bits. The top byte is widened to quint32 before its shift so that it cannot run
// into the sign bit of an int.
quint32 le32(const QByteArray& b, int at)
{
    return static_cast<quint8>(b[at]) | static_cast<quint8>(b[at + 1]) << 8 | static_cast<quint8>(b[at + 2]) << 16 |
           static_cast<quint32>(static_cast<quint8>(b[at + 3])) << 24;
}

quint16 le16(const QByteArray& b, int at)
{
    return static_cast<quint16>(static_cast<quint8>(b[at]) | static_cast<quint8>(b[at + 1]) << 8);
}

// Where a field sits in each record. The offset counts from the start of the record, whose first
// byte is the deletion flag, so the first column has offset 1.
struct Column {
    char type;
    int offset;
    int length;
    int decimals;
};

// The text of a memo block in a dBASE III memo file: up to the first end-of-text mark.
QString readMemo(QFile* memo, qint64 block)
{
    // Blocks are 512 bytes long, so block 3 starts at byte 1536. Without an open memo file the
    // text is null.
    if (!memo || block <= 0 || !memo->seek(block * 512))
        return QString();
    QByteArray text;
    // The mark may be absent in a damaged file; the loop then ends at the end of the file or once
    // 64 MB have been gathered.
    while (text.size() < (64 << 20)) {
        const QByteArray chunk = memo->read(512);
        if (chunk.isEmpty())
            break;
        const int end = static_cast<int>(chunk.indexOf('\x1a'));
        if (end >= 0) {
            text += chunk.left(end);
            break;
        }
        text += chunk;
    }
    return vbrt::FromAnsi(text);
}

// Reads the whole file, then works through the header, the column descriptors and the records in
// that order. A header that does not fit the file raises errUnrecognizedFormat, while a single
// value that cannot be read only stays Null.
std::shared_ptr<MemoryTable> readTable(const QString& path, const QString& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        RaiseJet(errCantOpenFile, path);
    const QByteArray data = file.readAll();
    // The fixed header takes 32 bytes and at least one more must follow, which also keeps the
    // reads at offsets 4 to 11 inside the data.
    if (data.size() < 33)
        RaiseJet(errUnrecognizedFormat, path);
    const quint32 records = le32(data, 4);
    const int headerLength = le16(data, 8);
    const int recordLength = le16(data, 10);
    if (headerLength < 33 || headerLength > data.size() || recordLength < 1)
        RaiseJet(errUnrecognizedFormat, path);

    auto table = std::make_shared<MemoryTable>();
    table->name = name;
    QVector<Column> columns;
    int offset = 1; // the deletion flag comes first
    // Descriptors are 32 bytes each and end at a 0x0D byte. The bound on headerLength, already
    // checked against the file size, keeps every access below inside the data when that byte is
    // absent.
    for (int at = 32; at + 32 <= headerLength && data[at] != '\x0d'; at += 32) {
        const QByteArray rawName = data.mid(at, 11);
        const int nul = static_cast<int>(rawName.indexOf('\0'));
        Column c{data[at + 11], offset, static_cast<quint8>(data[at + 16]), static_cast<quint8>(data[at + 17])};
        offset += c.length;
        Field f;
        f.Name = vbrt::FromAnsi(nul >= 0 ? rawName.left(nul) : rawName).trimmed();
        f.OrdinalPosition = static_cast<int>(columns.size());
        switch (c.type) {
        case 'C':
            f.Type = dbText;
            f.Size = c.length;
            break;
        case 'N':
        case 'F':
            // Nine characters hold at most 999999999, which fits a Long; ten could pass
            // 2147483647, so wider numbers become doubles even without decimals.
            f.Type = (c.decimals == 0 && c.length < 10) ? dbLong : dbDouble;
            break;
        case 'L':
            f.Type = dbBoolean;
            break;
        case 'D':
            f.Type = dbDate;
            break;
        case 'M':
            f.Type = dbMemo;
            break;
        default:
            f.Type = dbText;
            f.Size = c.length;
            break;
        }
        table->fields.push_back(f);
        columns.push_back(c);
    }
    // The offset is now the end of the last column. Columns of 10 and 5 bytes end at 16, so the
    // record length must be at least 16, or values would be cut out of the next record.
    if (offset > recordLength)
        RaiseJet(errUnrecognizedFormat, path);

    QFile memoFile;
    bool hasMemo = false;
    for (const Column& c : columns)
        hasMemo = hasMemo || c.type == 'M';
    if (hasMemo) {
        const QFileInfo info(path);
        // The folder is searched rather than the name built, because the memo file's name may
        // differ in case from the table's.
        for (const QString& candidate : info.dir().entryList(QDir::Files))
            if (candidate.compare(info.completeBaseName() + ".dbt", Qt::CaseInsensitive) == 0)
                memoFile.setFileName(info.dir().filePath(candidate));
        if (!memoFile.fileName().isEmpty())
            memoFile.open(QIODevice::ReadOnly);
    }

    for (quint32 r = 0; r < records; ++r) {
        // The product is taken in 64 bits, as both the record count and the record length come
        // from the file and could overflow an int.
        const qint64 at = headerLength + static_cast<qint64>(r) * recordLength;
        if (at + recordLength > data.size())
            break; // a short file: the records that are there
        if (data[at] == '*')
            continue;
        // Each value starts as Null and is set only when its text can be read, so a blank number,
        // date or logical field stays Null.
        QVector<QVariant> row(static_cast<int>(columns.size()));
        for (int i = 0; i < columns.size(); ++i) {
            const Column& c = columns[i];
            const QByteArray raw = data.mid(at + c.offset, c.length);
            const QString text = vbrt::FromAnsi(raw);
            switch (c.type) {
            case 'N':
            case 'F': {
                bool ok = false;
                const double d = text.trimmed().toDouble(&ok);
                if (ok)
                    row[i] = table->fields[i].Type == dbLong ? QVariant(static_cast<int>(d)) : QVariant(d);
                break;
            }
            case 'L': {
                // Besides T, Y, F and N, in either case, any other character, such as a blank or a
                // question mark, leaves the field Null.
                const QChar v = text.isEmpty() ? QChar(' ') : text[0].toUpper();
                if (v == 'T' || v == 'Y')
                    row[i] = true;
                else if (v == 'F' || v == 'N')
                    row[i] = false;
                break;
            }
            case 'D': {
                const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyyMMdd"));
                if (d.isValid())
                    row[i] = QDateTime(d, QTime(0, 0));
                break;
            }
            case 'M': {
                bool ok = false;
                const qint64 block = text.trimmed().toLongLong(&ok);
                if (ok && block > 0)
                    row[i] = readMemo(memoFile.isOpen() ? &memoFile : nullptr, block);
                break;
            }
            default: {
                QString value = text;
                // Texts are padded to the column's width. Only the spaces at the end go, and a
                // field of nothing but spaces becomes an empty text, not Null.
                while (value.endsWith(QLatin1Char(' ')))
                    value.chop(1);
                row[i] = value;
            }
            }
        }
        table->rows.push_back(std::move(row));
    }
    return table;
}

// Lists the folder for the table names but reads a file only when its table is first asked for.
// The loaded tables are kept under their NameKey until Close.
class DBaseDatabase : public MemoryTablesDatabase {
public:
    explicit DBaseDatabase(QString folder) : m_folder(std::move(folder)) {}

    DatabaseKind Kind() const override { return DatabaseKind::DBase; }
    QString Name() const override { return m_folder; }
    QString Version() const override { return QStringLiteral("dBASE III"); }
    bool IsOpen() const override { return *m_alive; }
    void Close() override
    {
        *m_alive = false;
        // Only this object's hold on the tables ends here; whoever still has a shared pointer to
        // one keeps it alive.
        m_tables.clear();
    }

    QStringList TableNames() const override
    {
        check();
        QStringList names;
        for (const QFileInfo& info : QDir(m_folder).entryInfoList(QDir::Files, QDir::Name))
            if (info.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0)
                names << info.completeBaseName();
        return names;
    }

    TableDef GetTableDef(const QString& name) const override { return MemoryTableDef(name); }

private:
    std::shared_ptr<const MemoryTable> load(const QString& name) const override
    {
        check();
        const QString key = NameKey(name);
        // A table found here is not read again, so a file changed on disk after its first use
        // keeps showing its earlier rows until the folder is opened anew.
        if (auto it = m_tables.find(key); it != m_tables.end())
            return it.value();
        for (const QFileInfo& info : QDir(m_folder).entryInfoList(QDir::Files, QDir::Name)) {
            if (info.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0 &&
                SameName(info.completeBaseName(), name)) {
                auto table = readTable(info.filePath(), info.completeBaseName());
                m_tables.insert(key, table);
                return table;
            }
        }
        RaiseJet(errItemNotFound);
    }

    QString m_folder;
    // Mutable because load() is const and yet fills it.
    mutable QHash<QString, std::shared_ptr<const MemoryTable>> m_tables;
};

} // namespace

DatabasePtr OpenDBaseFolder(const QString& path)
{
    if (!QFileInfo(path).isDir())
        RaiseJet(errInvalidPath, path);
    return std::make_shared<DBaseDatabase>(path);
}

} // namespace jet::detail
