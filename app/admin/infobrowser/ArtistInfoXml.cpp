/*
 * Turns one artist's XML file into note and picture entries and writes such entries back through a
 * DOM. Read and Write both begin with load, which tells an absent or empty file from a usable one
 * and from one that must be left alone; Write goes on only for the first two. What Write leaves
 * out, such as a date of "n/a" or the type kAllTypes, comes back on reading as the fallback given
 * to attributeOr, so the two directions mirror each other. No state is kept between calls: Write
 * loads the file again, replaces this artist's entries and saves the whole document.
 */
#include "app/admin/infobrowser/ArtistInfoXml.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace ArtistInfoXml {

namespace {

const QString kRoot = QStringLiteral("sonavel");
const QString kArtist = QStringLiteral("artist");
const QString kName = QStringLiteral("name");
const QString kNote = QStringLiteral("note");
const QString kPicture = QStringLiteral("picture");

// The attribute's value, trimmed of spaces when asked; "fallback" when missing or empty.
QString attributeOr(const QDomElement& e, const QString& name, const QString& fallback, bool trim)
{
    if (!e.hasAttribute(name))
        return fallback;
    QString value = e.attribute(name);
    // Only the space character is trimmed; tabs and line breaks at the ends stay part of the
    // value.
    if (trim) {
        qsizetype from = 0;
        qsizetype to = value.size();
        while (from < to && value.at(from) == QLatin1Char(' '))
            ++from;
        while (to > from && value.at(to - 1) == QLatin1Char(' '))
            --to;
        value = value.mid(from, to - from);
    }
    // Tested after trimming, so an attribute holding nothing but spaces also gives the fallback
    // when trim is set.
    return value.isEmpty() ? fallback : value;
}

// The first child element `artist` whose id is the artist's number.
QDomElement artistElement(const QDomElement& root, int32_t artist)
{
    // The ids are compared as text, so id="12" matches artist 12 but id="012" does not.
    const QString id = QString::number(artist);
    for (QDomElement e = root.firstChildElement(kArtist); !e.isNull(); e = e.nextSiblingElement(kArtist))
        if (e.attribute(QStringLiteral("id")) == id)
            return e;
    return {};
}

// Replaces the whole content of the element, nested elements included. Text that is empty once
// XmlSafe has filtered it leaves the element without a text node.
void setText(QDomDocument& doc, QDomElement& e, const QString& text)
{
    // Each removal makes the next child the first one, so the loop asks for firstChild again until
    // none is left.
    while (!e.firstChild().isNull())
        e.removeChild(e.firstChild());
    const QString safe = XmlSafe(text);
    if (!safe.isEmpty())
        e.appendChild(doc.createTextNode(safe));
}

// Only adds attributes and removes none, so it suits the newly created elements that Write passes.
// A left-out attribute reads back as kNoDate.
void setDateAttributes(QDomElement& e, const QString& start, const QString& end)
{
    if (start != kNoDate && !start.isEmpty())
        e.setAttribute(QStringLiteral("startdate"), XmlSafe(start));
    if (end != kNoDate && !end.isEmpty())
        e.setAttribute(QStringLiteral("enddate"), XmlSafe(end));
}

// The file's state and, when it loaded, its document.
ReadStatus load(const QString& localPath, QDomDocument& doc)
{
    const QFileInfo info(localPath);
    // A file of length 0 counts as absent, which lets Write fill it. A folder at this path also
    // ends up here, so Write has to test for that itself.
    if (!info.exists() || !info.isFile() || info.size() <= 0)
        return ReadStatus::NoFile;
    // Checked before readAll, so the size limit also bounds the memory taken.
    if (info.size() > kMaxFileBytes)
        return ReadStatus::NotReadable;
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return ReadStatus::NotReadable;
    const QByteArray bytes = file.readAll();
    if (!doc.setContent(bytes))
        return ReadStatus::NotReadable;
    // Well-formed XML with a foreign root is refused as well; otherwise Write would add an artist
    // to a document of another kind.
    if (doc.documentElement().tagName() != kRoot)
        return ReadStatus::NotReadable;
    return ReadStatus::Read;
}

} // namespace

QString InfoFile(const QString& contentPath, int32_t artist)
{
    return contentPath + QStringLiteral("\\Artists\\") + QString::number(artist) + QStringLiteral(".XML");
}

QString PictureFile(const QString& contentPath, int32_t artist, int16_t index)
{
    QString name = QString::number(artist);
    if (index >= 2)
        name += QLatin1Char('-') + QString::number(index);
    else if (index <= 0)
        name += QStringLiteral("-*");
    return contentPath + QStringLiteral("\\Artists\\Pics\\") + name + QStringLiteral(".JPG");
}

QString FirstLine(const QString& note)
{
    // For "  Hello\r\nMore" the text from index 2 up to the line feed at index 8 is "Hello\r", and
    // removing the carriage return gives "Hello". A note that begins with a line feed has an empty
    // first line.
    qsizetype from = 0;
    while (from < note.size() && note.at(from) == QLatin1Char(' '))
        ++from;
    qsizetype to = note.indexOf(QLatin1Char('\n'), from);
    if (to < 0)
        to = note.size();
    QString line = note.mid(from, to - from);
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    line.remove(QLatin1Char('\r'));
    return line;
}

QString XmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate()) {
            // A complete pair is copied as two units, and ++i steps over the low half so that the
            // next round does not drop it as a lone one.
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += c;
                out += text.at(++i);
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        // Surrogates are dealt with above, so this range test sees only single units. Tab, line
        // feed and carriage return are the only controls below 0x20 that pass.
        const bool allowed =
            u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD);
        if (allowed)
            out += c;
    }
    return out;
}

QString StoredDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : kNoDate;
}

QDate ReadDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == kNoDate)
        return {};
    // The stored form is tried first because it does not depend on the regional settings; a file
    // written on one machine reads the same on another.
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return d;
    // The regional short form, with four-digit or two-digit years (00 to 29 in this century).
    const QLocale locale;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString four = format;
    QString two = format;
    // "yy" is also found inside "yyyy", so the longer form is tested first. From M/d/yy this makes
    // four = M/d/yyyy and two = M/d/yy.
    if (format.contains(QStringLiteral("yyyy")))
        two.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    else
        four.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    d = locale.toDate(t, four);
    if (d.isValid())
        return d;
    d = locale.toDate(t, two);
    // Two-digit years are read into the 1900s. With M/d/yy, "3/5/24" first gives 1924 and becomes
    // 2024, while "3/5/30" stays 1930.
    if (d.isValid() && d.year() < 1930)
        d = d.addYears(100);
    return d;
}

QString ShownDate(const QString& stored)
{
    if (stored.isEmpty() || stored == kNoDate)
        return kNoDate;
    const QDate d = ReadDate(stored);
    return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : stored;
}

ReadStatus Read(const QString& localPath, int32_t artist, Content& content)
{
    // Emptied before loading, so entries of an artist shown earlier cannot remain when the file is
    // absent or not readable.
    content = Content();
    QDomDocument doc;
    const ReadStatus status = load(localPath, doc);
    if (status != ReadStatus::Read)
        return status;
    const QDomElement a = artistElement(doc.documentElement(), artist);
    // The file was read but has no element for this artist: the status stays Read and both lists
    // are empty.
    if (a.isNull())
        return status;
    for (QDomElement e = a.firstChildElement(kNote); !e.isNull(); e = e.nextSiblingElement(kNote)) {
        NoteEntry note;
        note.Type = attributeOr(e, QStringLiteral("type"), kAllTypes, true);
        note.Start = attributeOr(e, QStringLiteral("startdate"), kNoDate, true);
        note.End = attributeOr(e, QStringLiteral("enddate"), kNoDate, false);
        note.RawNotes = e.text();
        // Derived from RawNotes for display. Write stores RawNotes only, so a change made to Notes
        // alone is lost.
        note.Notes = FirstLine(note.RawNotes);
        content.Notes.push_back(note);
    }
    int32_t k = 0;
    for (QDomElement e = a.firstChildElement(kPicture); !e.isNull(); e = e.nextSiblingElement(kPicture)) {
        PictureEntry picture;
        // Counted in document order. The filename attribute is not read; the position alone ties
        // an entry to its picture file.
        picture.Number = QString::number(++k);
        picture.Start = attributeOr(e, QStringLiteral("startdate"), kNoDate, true);
        picture.End = attributeOr(e, QStringLiteral("enddate"), kNoDate, false);
        picture.Title = e.text();
        content.Pictures.push_back(picture);
    }
    return status;
}

WriteResult Write(const QString& localPath, int32_t artist, const QString& name, const Content& content)
{
    QDomDocument doc;
    const ReadStatus status = load(localPath, doc);
    // Comes before anything that deletes or saves, so a file that did not load keeps its content
    // even when both lists are empty.
    if (status == ReadStatus::NotReadable)
        return {WriteStatus::NotReadable,
                QStringLiteral("the file %1 cannot be read, so it was left as it is").arg(localPath)};
    const QFileInfo info(localPath);
    // load reports a folder as NoFile, so without this test the code below would try to delete or
    // replace it.
    if (info.exists() && !info.isFile())
        return {WriteStatus::Failed, QStringLiteral("%1 is not a file").arg(localPath)};

    if (content.Notes.isEmpty() && content.Pictures.isEmpty()) {
        // An existing file of length 0 also has the status NoFile; it goes on to the removal and
        // is reported as Deleted.
        if (status == ReadStatus::NoFile && !info.exists())
            return {WriteStatus::Unchanged, {}};
        QFile file(localPath);
        if (!file.remove())
            return {WriteStatus::Failed, file.errorString()};
        return {WriteStatus::Deleted, {}};
    }

    if (status == ReadStatus::NoFile)
        doc = QDomDocument();
    QDomElement root = doc.documentElement();
    // The root is missing only when nothing was loaded, because load accepts no document without
    // the expected root.
    if (root.isNull()) {
        root = doc.createElement(kRoot);
        doc.appendChild(root);
    }
    QDomElement a = artistElement(root, artist);
    if (a.isNull()) {
        a = doc.createElement(kArtist);
        root.appendChild(a);
        a.setAttribute(QStringLiteral("id"), QString::number(artist));
    }
    QDomElement nameElement = a.firstChildElement(kName);
    if (nameElement.isNull()) {
        nameElement = doc.createElement(kName);
        a.appendChild(nameElement);
    }
    // Written on each save, so a renamed artist's file gets the new name with its next write.
    setText(doc, nameElement, name);

    for (const QString& tag : {kNote, kPicture}) {
        QDomElement e = a.firstChildElement(tag);
        while (!e.isNull()) {
            // The next sibling is fetched before the removal, since a removed element no longer
            // has siblings to go on from.
            const QDomElement next = e.nextSiblingElement(tag);
            a.removeChild(e);
            e = next;
        }
    }
    for (const NoteEntry& note : content.Notes) {
        QDomElement e = doc.createElement(kNote);
        setText(doc, e, note.RawNotes);
        // A type that begins with "<" is a display marker such as kAllTypes, not a stored type.
        // Without the attribute, Read gives kAllTypes again.
        if (!note.Type.startsWith(QLatin1Char('<')) && !note.Type.isEmpty())
            e.setAttribute(QStringLiteral("type"), XmlSafe(note.Type));
        setDateAttributes(e, note.Start, note.End);
        a.appendChild(e);
    }
    int16_t i = 0;
    for (const PictureEntry& picture : content.Pictures) {
        QDomElement e = doc.createElement(kPicture);
        setText(doc, e, picture.Title);
        ++i;
        QString file = QString::number(artist);
        // Follows the numbering of PictureFile: for artist 12 the first entry names pics/12.JPG
        // and the second pics/12-2.JPG. The name comes from the position in the list, so
        // reordering entries without moving their files pairs titles with the wrong pictures.
        if (i >= 2)
            file += QLatin1Char('-') + QString::number(i);
        e.setAttribute(QStringLiteral("filename"), QStringLiteral("pics/") + file + QStringLiteral(".JPG"));
        setDateAttributes(e, picture.Start, picture.End);
        a.appendChild(e);
    }

    // The declaration a loaded file had stays, naming the encoding that is written.
    const QDomNode first = doc.firstChild();
    if (first.isProcessingInstruction() && first.nodeName() == QStringLiteral("xml"))
        doc.replaceChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                         QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")),
                         first);

    QSaveFile file(localPath);
    // Without the fallback, open fails when no temporary file can be created beside the target,
    // instead of overwriting the old file in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return {WriteStatus::Failed, file.errorString()};
    const QByteArray bytes = doc.toByteArray(1);
    // The old file is replaced only by a successful commit. After a short write the function
    // returns without one, and QSaveFile drops the temporary file.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return {WriteStatus::Failed, file.errorString()};
    return {WriteStatus::Written, {}};
}

} // namespace ArtistInfoXml
