/*
 * Collects the texts and pictures stored beside a cart so that they can be offered as an artist's
 * notes and pictures. CartNotes asks the cart routines for file names and passes each side file
 * through addFileNote, which reads the bytes and lets SideFileText turn them into plain text; the
 * web notes come from an INI value instead. CartPictures only lists paths. An invalid cart number
 * gives an empty list from both.
 */
#include "app/admin/infobrowser/CartContent.h"

#include "app/admin/infobrowser/ArtistPictures.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/inifile/IniFile.h"
#include "platform/rtf/RtfReader.h"
#include "platform/vbrt/Ansi.h"

#include <QFile>
#include <QFileInfo>

namespace CartContent {

namespace {

// The bytes of a side file that exists with a length above 0 (and not too large).
bool readSideFile(const QString& path, QByteArray& bytes)
{
    const QString local = ArtistPictures::LocalPath(path);
    if (local.isEmpty())
        return false;
    const QFileInfo info(local);
    if (!info.isFile() || info.size() <= 0 || info.size() > kMaxSideFileBytes)
        return false;
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return !bytes.isEmpty();
}

void addFileNote(QVector<ImportedNote>& notes, const QString& path, const QString& type, bool rich)
{
    QByteArray bytes;
    if (!readSideFile(path, bytes))
        return;
    // A file that cannot be read adds no entry at all, while rich text that yields nothing adds an
    // entry with Loaded false, so the caller can tell the two apart.
    ImportedNote note{type, {}, false};
    note.Loaded = SideFileText(bytes, rich, note.Text);
    notes.push_back(note);
}

} // namespace

bool SideFileText(const QByteArray& bytes, bool richAllowed, QString& text)
{
    if (richAllowed && rtf::LooksLikeRtf(bytes)) {
        const rtf::PlainTextResult plain = rtf::RtfToPlainText(bytes);
        text = plain.text;
        // Rich text that breaks off with an error still counts as loaded if some text was
        // recovered before it.
        return plain.result.ok() || !plain.text.isEmpty();
    }
    text = vbrt::FromAnsi(bytes);
    return true;
}

QVector<ImportedNote> CartNotes(int32_t cart)
{
    QVector<ImportedNote> notes;
    if (!Belvora_Cart_Routines::IsValidCart(cart))
        return notes;
    bool found = false;
    const QString notesFile = Belvora_Cart_Routines::GetCartNotesFileName(cart, found);
    if (found)
        addFileNote(notes, notesFile, QStringLiteral("Jock"), true);
    const QString base = Belvora_Cart_Routines::GetCartBaseFileName(cart);
    addFileNote(notes, base + QStringLiteral(".DAB"), QStringLiteral("DAB"), true);
    // The RDS text is taken as plain text even when its bytes look like rich text, hence the
    // false.
    addFileNote(notes, base + QStringLiteral(".RT"), QStringLiteral("RDS"), false);

    // The INI reader is given the mapped local path, unlike addFileNote, which takes the program
    // path and maps it itself.
    const QString inf = ArtistPictures::LocalPath(base + QStringLiteral(".INF"));
    if (!inf.isEmpty() && QFileInfo(inf).isFile()) {
        QString web;
        inifile::GetPrivateProfileString(QStringLiteral("Internet"), QStringLiteral("WebNotes"), QString(), web, 2048,
                                         inf);
        // The trimmed copy serves only this test for blank values; the note keeps the text with
        // its spaces.
        if (!web.trimmed().isEmpty()) {
            ImportedNote note{QStringLiteral("Web"), {}, false};
            // The value is already a string here, so SideFileText, which takes bytes, is not used;
            // the rule for Loaded is the same as there.
            if (rtf::LooksLikeRtf(web)) {
                const rtf::PlainTextResult plain = rtf::RtfToPlainText(web);
                note.Text = plain.text;
                note.Loaded = plain.result.ok() || !plain.text.isEmpty();
            } else {
                note.Text = web;
                note.Loaded = true;
            }
            notes.push_back(note);
        }
    }
    return notes;
}

QStringList CartPictures(int32_t cart)
{
    QStringList pictures;
    if (!Belvora_Cart_Routines::IsValidCart(cart))
        return pictures;
    // The counter is wider than the int16_t that is passed on, so the loop can end after
    // INT16_MAX.
    for (int32_t k = 1; k <= INT16_MAX; ++k) {
        const QString path = Belvora_Cart_Routines::GetCartPictureFileName(cart, int16_t(k));
        const QString local = ArtistPictures::LocalPath(path);
        if (local.isEmpty() || !QFileInfo(local).isFile())
            break;
        // Existence is tested on the local path, but the program path is returned; a caller has to
        // map it again to open the file.
        pictures << path;
    }
    return pictures;
}

} // namespace CartContent
