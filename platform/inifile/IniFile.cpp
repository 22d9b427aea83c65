#include "platform/inifile/IniFile.h"

#include "platform/paths/Folders.h"
#include "platform/paths/Paths.h"

#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/GroupFolders.h"
#include "platform/vbrt/HolderResets.h"

#include <QFile>
#include <QSaveFile>

#include <utility>

namespace inifile {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// A text as the platform's C strings see it: up to its first NUL.
QString cutAtNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString trimmedBlanks(const QString& text)
{
    qsizetype a = 0;
    qsizetype b = text.size();
    while (a < b && text.at(a).unicode() < 0x80 && isBlank(char(text.at(a).unicode())))
        ++a;
    while (b > a && text.at(b - 1).unicode() < 0x80 && isBlank(char(text.at(b - 1).unicode())))
        --b;
    return text.mid(a, b - a);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString stripQuotes(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// The default of a read: up to its first NUL, without trailing blanks.
QString defaultText(const QString& defaultValue)
{
    QString def = cutAtNul(defaultValue);
    while (!def.isEmpty() && (def.back() == QLatin1Char(' ') || def.back() == QLatin1Char('\t')))
        def.chop(1);
    return def;
}

int32_t parseProfileInteger(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    uint32_t base = 10;
    if (i + 1 < n && text.at(i) == QLatin1Char('0') &&
        (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    uint32_t value = 0;
    for (; i < n; ++i) {
        int hex = -1;
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            hex = c - u'0';
        else if (c >= u'a' && c <= u'f')
            hex = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            hex = c - u'A' + 10;
        if (hex < 0 || uint32_t(hex) >= base)
            break;
        value = value * base + uint32_t(hex); // wraps at 32 bits
    }
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

// A name for writing: cut at NUL, blanks around it removed; empty when refused.
QString writableKey(const QString& key)
{
    QString name = trimmedBlanks(cutAtNul(key));
    if (name.isEmpty() || name.contains(QLatin1Char('=')) || name.contains(QLatin1Char('\r')) ||
        name.contains(QLatin1Char('\n')) || name.front() == QLatin1Char('[') || name.front() == QLatin1Char(';'))
        return QString();
    return name;
}

QString writableSection(const QString& section)
{
    QString name = trimmedBlanks(cutAtNul(section));
    if (name.isEmpty() || name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
        return QString();
    return name;
}

QString writableValue(const QString& value)
{
    QString text = cutAtNul(value);
    for (QChar& c : text) {
        if (isLineBreak(c))
            c = QLatin1Char(' ');
    }
    return text;
}

const QByteArray kLineEnd("\r\n");

FileNameResolver& resolver()
{
    static FileNameResolver r;
    return r;
}

} // namespace

// ---- IniFile --------------------------------------------------------------------------------

IniFile::IniFile(const QString& path) : m_path(path)
{
    reload();
}

void IniFile::reload()
{
    m_bytes.clear();
    QFile file(m_path);
    m_exists = !m_path.isEmpty() && file.exists();
    m_unreadable = false;
    if (m_exists) {
        if (file.open(QIODevice::ReadOnly))
            m_bytes = file.readAll();
        m_unreadable = !file.isOpen() || file.error() != QFileDevice::NoError;
        if (m_unreadable)
            m_bytes.clear();
    }
    parse();
}

void IniFile::parse()
{
    m_lines.clear();
    m_sections.clear();
    const char* d = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    // A UTF-8 byte-order mark at the start is not part of the first line's text.
    const qsizetype bom = m_bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    qsizetype pos = 0;
    while (pos < n) {
        Line line;
        line.begin = pos;
        const qsizetype lf = m_bytes.indexOf('\n', pos);
        line.next = lf < 0 ? n : lf + 1;
        qsizetype textEnd = lf < 0 ? n : lf;
        if (lf >= 0 && textEnd > pos && d[textEnd - 1] == '\r')
            --textEnd;
        line.end = textEnd;

        qsizetype a = pos == 0 ? bom : pos;
        qsizetype b = textEnd;
        while (a < b && isBlank(d[a]))
            ++a;
        while (b > a && isBlank(d[b - 1]))
            --b;

        if (a == b) {
            line.kind = Kind::Blank;
        } else if (d[a] == ';') {
            line.kind = Kind::Comment;
        } else {
            qsizetype close = -1;
            if (d[a] == '[') {
                for (qsizetype i = b - 1; i > a; --i) {
                    if (d[i] == ']') {
                        close = i;
                        break;
                    }
                }
            }
            if (close > a) {
                line.kind = Kind::Section;
                line.name = trimmedBlanks(vbrt::FromAnsi(d + a + 1, close - a - 1));
            } else {
                line.kind = Kind::Entry;
                qsizetype eq = -1;
                for (qsizetype i = a; i < b; ++i) {
                    if (d[i] == '=') {
                        eq = i;
                        break;
                    }
                }
                qsizetype nameEnd = eq < 0 ? b : eq;
                while (nameEnd > a && isBlank(d[nameEnd - 1]))
                    --nameEnd;
                line.name = vbrt::FromAnsi(d + a, nameEnd - a);
                if (eq >= 0) {
                    line.hasValue = true;
                    qsizetype v = eq + 1;
                    while (v < b && isBlank(d[v]))
                        ++v;
                    line.valueBegin = v;
                    line.valueEnd = b;
                } else {
                    line.valueBegin = line.valueEnd = nameEnd;
                }
            }
        }
        m_lines.append(line);
        pos = line.next;
    }

    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).kind != Kind::Section)
            continue;
        if (!m_sections.isEmpty())
            m_sections.last().end = i;
        m_sections.append(Section{m_lines.at(i).name, i, int(m_lines.size())});
    }
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    const QString wanted = trimmedBlanks(cutAtNul(name));
    for (const Section& s : m_sections) {
        if (sameName(s.name, wanted))
            return &s;
    }
    return nullptr;
}

int IniFile::findEntry(const Section& section, const QString& key) const
{
    const QString wanted = trimmedBlanks(cutAtNul(key));
    for (int i = section.header + 1; i < section.end; ++i) {
        const Line& line = m_lines.at(i);
        if (line.kind == Kind::Entry && sameName(line.name, wanted))
            return i;
    }
    return -1;
}

QString IniFile::valueText(const Line& line) const
{
    return vbrt::FromAnsi(m_bytes.constData() + line.valueBegin, line.valueEnd - line.valueBegin);
}

std::optional<QString> IniFile::rawValue(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    const int i = findEntry(*s, key);
    if (i < 0 || !m_lines.at(i).hasValue)
        return std::nullopt;
    return valueText(m_lines.at(i));
}

QString IniFile::string(const QString& section, const QString& key, const QString& defaultValue) const
{
    if (const std::optional<QString> value = rawValue(section, key))
        return stripQuotes(*value);
    return defaultText(defaultValue);
}

int32_t IniFile::integer(const QString& section, const QString& key, int32_t defaultValue) const
{
    const std::optional<QString> value = rawValue(section, key);
    if (!value)
        return defaultValue;
    const QString text = cutAtNul(stripQuotes(*value));
    if (text.isEmpty())
        return defaultValue;
    return parseProfileInteger(text);
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const Section& s : m_sections) {
        if (!names.contains(s.name, Qt::CaseInsensitive))
            names.append(s.name);
    }
    return names;
}

QStringList IniFile::keyNames(const QString& section) const
{
    QStringList names;
    if (const Section* s = findSection(section)) {
        for (int i = s->header + 1; i < s->end; ++i) {
            const Line& line = m_lines.at(i);
            if (line.kind == Kind::Entry && !line.name.isEmpty() && !names.contains(line.name, Qt::CaseInsensitive))
                names.append(line.name);
        }
    }
    return names;
}

QStringList IniFile::sectionLines(const QString& section) const
{
    QStringList lines;
    if (const Section* s = findSection(section)) {
        for (int i = s->header + 1; i < s->end; ++i) {
            const Line& line = m_lines.at(i);
            if (line.kind != Kind::Entry || line.name.isEmpty())
                continue;
            lines.append(line.hasValue ? line.name + QLatin1Char('=') + valueText(line) : line.name);
        }
    }
    return lines;
}

bool IniFile::save(const QByteArray& bytes)
{
    // A file that is there but could not be read is never replaced by what was not read.
    if (m_path.isEmpty() || m_unreadable)
        return false;
    if (m_holding) {
        m_bytes = bytes;
        m_held = true;
        parse();
        return true;
    }
    const bool existed = QFile::exists(m_path);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.commit())
        return false;
    // A file replaced keeps its mode; a new one in a group's folder is the group's to change.
    if (!existed)
        (void)vbrt::KeepGroupBits(m_path, 0666);
    m_bytes = bytes;
    m_exists = true;
    parse();
    return true;
}

bool IniFile::Flush()
{
    m_holding = false;
    if (!m_held)
        return true;
    m_held = false;
    return save(m_bytes);
}

bool IniFile::TakeHeldSaves(QByteArray& bytes)
{
    m_holding = false;
    if (!m_held)
        return false;
    m_held = false;
    bytes = m_bytes;
    m_exists = true;
    return true;
}

QByteArray IniFile::appendedSection(const QString& section, const QList<QByteArray>& lines) const
{
    QByteArray out = m_bytes;
    if (!out.isEmpty()) {
        if (!out.endsWith('\n'))
            out += kLineEnd;
        if (!m_lines.isEmpty() && m_lines.last().kind != Kind::Blank)
            out += kLineEnd;
    }
    out += '[' + vbrt::ToAnsi(section) + ']' + kLineEnd;
    for (const QByteArray& line : lines)
        out += line + kLineEnd;
    return out;
}

bool IniFile::setString(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = writableSection(section);
    const QString keyName = writableKey(key);
    if (sectionName.isEmpty() || keyName.isEmpty())
        return false;
    const QByteArray data = vbrt::ToAnsi(writableValue(value));

    const Section* s = findSection(sectionName);
    if (!s)
        return save(appendedSection(sectionName, {vbrt::ToAnsi(keyName) + '=' + data}));

    const int i = findEntry(*s, keyName);
    QByteArray out = m_bytes;
    if (i >= 0) {
        const Line& line = m_lines.at(i);
        if (line.hasValue) {
            if (m_bytes.mid(line.valueBegin, line.valueEnd - line.valueBegin) == data)
                return true;
            out.replace(line.valueBegin, line.valueEnd - line.valueBegin, data);
        } else {
            out.insert(line.valueBegin, '=' + data);
        }
        return save(out);
    }

    int after = s->header;
    for (int j = s->header + 1; j < s->end; ++j) {
        if (m_lines.at(j).kind == Kind::Entry)
            after = j;
    }
    const Line& last = m_lines.at(after);
    QByteArray insert;
    if (last.next == last.end) // the file's last line, without a line end
        insert += kLineEnd;
    insert += vbrt::ToAnsi(keyName) + '=' + data + kLineEnd;
    out.insert(last.next, insert);
    return save(out);
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    const Section* s = findSection(section);
    if (!s)
        return true;
    const QString wanted = trimmedBlanks(cutAtNul(key));
    QByteArray out = m_bytes;
    bool changed = false;
    for (int i = s->end - 1; i > s->header; --i) {
        const Line& line = m_lines.at(i);
        if (line.kind == Kind::Entry && sameName(line.name, wanted)) {
            out.remove(line.begin, line.next - line.begin);
            changed = true;
        }
    }
    return changed ? save(out) : true;
}

bool IniFile::deleteSection(const QString& section)
{
    const QString wanted = trimmedBlanks(cutAtNul(section));
    QByteArray out = m_bytes;
    bool changed = false;
    for (qsizetype k = m_sections.size() - 1; k >= 0; --k) {
        const Section& s = m_sections.at(k);
        if (!sameName(s.name, wanted))
            continue;
        const qsizetype begin = m_lines.at(s.header).begin;
        const qsizetype end = s.end < m_lines.size() ? m_lines.at(s.end).begin : m_bytes.size();
        out.remove(begin, end - begin);
        changed = true;
    }
    return changed ? save(out) : true;
}

bool IniFile::replaceSection(const QString& section, const QStringList& lines)
{
    const QString sectionName = writableSection(section);
    if (sectionName.isEmpty())
        return false;
    QList<QByteArray> body;
    for (const QString& text : lines) {
        const QString line = trimmedBlanks(writableValue(text));
        if (line.isEmpty() || line.front() == QLatin1Char('[') || line.front() == QLatin1Char('='))
            continue;
        body.append(vbrt::ToAnsi(line));
    }

    const Section* s = findSection(sectionName);
    if (!s)
        return save(appendedSection(sectionName, body));

    const Line& header = m_lines.at(s->header);
    qsizetype begin = header.next;
    qsizetype end = begin;
    for (int j = s->header + 1; j < s->end; ++j) {
        if (m_lines.at(j).kind == Kind::Entry)
            end = m_lines.at(j).next;
    }
    QByteArray text;
    if (header.next == header.end && !body.isEmpty())
        text += kLineEnd;
    for (const QByteArray& line : body) {
        text += line;
        text += kLineEnd;
    }
    if (m_bytes.mid(begin, end - begin) == text)
        return true;
    QByteArray out = m_bytes;
    out.replace(begin, end - begin, text);
    return save(out);
}

// ---- the platform's argument shapes ---------------------------------------------------------

void SetFileNameResolver(FileNameResolver r)
{
    resolver() = std::move(r);
}

QString ResolveFileName(const QString& fileName)
{
    if (resolver())
        return resolver()(fileName);
    // A bare name lives in the Windows folder, as the platform keeps profile files; any other name
    // is a Windows or local path. A path that cannot be mapped (an unmapped drive) names no file.
    if (!fileName.contains(QLatin1Char('\\')) && !fileName.contains(QLatin1Char('/')))
        return paths::WindowsFolder() + QLatin1Char('/') + fileName;
    return paths::TryResolve(fileName).value_or(QString());
}

int32_t LimitToBuffer(const QString& text, int32_t size, QString& returned)
{
    if (size <= 0) {
        returned.clear();
        return 0;
    }
    returned = text.size() <= qsizetype(size) - 1 ? text : text.left(size - 1);
    return int32_t(returned.size());
}

int32_t LimitListToBuffer(const QStringList& texts, int32_t size, QString& returned)
{
    QString joined;
    for (const QString& t : texts) {
        joined += cutAtNul(t);
        joined += QChar(0);
    }
    returned.clear();
    if (size <= 0)
        return 0;
    if (joined.size() + 1 <= qsizetype(size)) {
        returned = joined;
        return int32_t(joined.size());
    }
    if (size < 2)
        return 0;
    returned = joined.left(size - 2);
    return size - 2;
}

int32_t GetPrivateProfileString(const IniText& section, const IniText& key, const IniText& defaultValue,
                                QString& returned, int32_t size, const QString& fileName)
{
    const IniFile file(ResolveFileName(fileName));
    if (!section)
        return LimitListToBuffer(file.sectionNames(), size, returned);
    const QString def = defaultValue ? *defaultValue : QString();
    if (!key) {
        const QStringList keys = file.keyNames(*section);
        if (keys.isEmpty())
            return LimitToBuffer(defaultText(def), size, returned);
        return LimitListToBuffer(keys, size, returned);
    }
    return LimitToBuffer(cutAtNul(file.string(*section, *key, def)), size, returned);
}

int32_t GetPrivateProfileSectionNames(QString& returned, int32_t size, const QString& fileName)
{
    return LimitListToBuffer(IniFile(ResolveFileName(fileName)).sectionNames(), size, returned);
}

int32_t GetPrivateProfileSection(const QString& section, QString& returned, int32_t size, const QString& fileName)
{
    return LimitListToBuffer(IniFile(ResolveFileName(fileName)).sectionLines(section), size, returned);
}

int32_t GetPrivateProfileInt(const QString& section, const QString& key, int32_t defaultValue, const QString& fileName)
{
    return IniFile(ResolveFileName(fileName)).integer(section, key, defaultValue);
}

bool WritePrivateProfileString(const IniText& section, const IniText& key, const IniText& value,
                               const QString& fileName)
{
    if (!section || fileName.isEmpty())
        return false;
    IniFile file(ResolveFileName(fileName));
    if (!key)
        return file.deleteSection(*section);
    if (!value)
        return file.deleteKey(*section, *key);
    return file.setString(*section, *key, *value);
}

bool WritePrivateProfileSection(const QString& section, const IniText& data, const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    IniFile file(ResolveFileName(fileName));
    if (!data)
        return file.deleteSection(section);
    QStringList lines;
    for (const QString& part : data->split(QChar(0))) {
        if (part.isEmpty())
            break; // an empty text ends the list
        lines.append(part);
    }
    return file.replaceSection(section, lines);
}

namespace {

const vbrt::HolderReset resetFileNameResolver(
    QStringLiteral("inifile::FileNameResolver"), [] { SetFileNameResolver(nullptr); }, vbrt::ResetStage::Platform);

} // namespace

} // namespace inifile
