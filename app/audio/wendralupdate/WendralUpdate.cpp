#include "app/audio/wendralupdate/WendralUpdate.h"

#include "app/audio/wendralupdate/CartFileBatch.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsExport.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/BelvoraCartItems.h"
#include "platform/inifile/IniFile.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/paths/Paths.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Err.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <optional>

namespace WendralUpdate {

using namespace Belvora_Cart_Routines;

namespace {

const QString kCopyright = QStringLiteral("Copyright");
const QString kInternet = QStringLiteral("Internet");
const QString kWebNotes = QStringLiteral("WebNotes");

// A .INF value is read as far as a buffer of this many characters holds.
constexpr int32_t kInfReadBuffer = 1024;
constexpr int32_t kWebNotesReadBuffer = 8192;
// Rows saved in one transaction into the database.
constexpr int32_t kRowsPerGroup = 250;
// Rows whose carts are written in one batch into the carts: two syncs of the store's file systems
// a batch, each of them a journal commit and a flush of the disk's cache whatever the batch holds.
constexpr int32_t kRowsPerCartBatch = 1000;
// A text field without a size holds 255 characters.
constexpr int32_t kDefaultTextSize = 255;

// A copyright key of the .INF file and the field of each table that holds it.
struct CopyrightKey {
    const char* Key;
    const char* Field;
    bool LinksOnly;
};

// In the order the carts are written.
constexpr std::array<CopyrightKey, 8> kCopyrightKeys = {{
    {"MusicTitle", "MusicTitle", false},
    {"ProductTitle", "ProductTitle", true},
    {"RecordLabel", "RecordLabel", false},
    {"RecordNumber", "RecordingNumber", false},
    {"Composer", "Composer", false},
    {"Performer", "Performer", false},
    {"Publisher", "Publisher", false},
    {"Promoter", "Promoter", false},
}};

// The local path of a file to read or write (the existing one in any letter case).
QString Local(const QString& path)
{
    return paths::TryResolve(path).value_or(QString());
}

// Removes a file that exists; true when it is gone.
bool RemoveFile(const QString& path)
{
    const QString local = Local(path);
    if (local.isEmpty() || !QFileInfo(local).isFile())
        return true;
    return QFile::remove(local);
}

QString ReadInf(const QString& file, const QString& section, const QString& key, int32_t room)
{
    QString value;
    inifile::GetPrivateProfileString(section, key, QString(), value, room, file);
    return value;
}

// A key as a buffer of `room` characters holds it (a missing key reads as empty).
QString ReadInf(const inifile::IniFile& file, const QString& section, const QString& key, int32_t room)
{
    QString value = file.string(section, key);
    if (const qsizetype nul = value.indexOf(QChar(0)); nul >= 0)
        value.truncate(nul);
    QString returned;
    inifile::LimitToBuffer(value, room, returned);
    return returned;
}

QString TextOf(const QVariant& value)
{
    return value.isValid() ? value.toString() : QString();
}

// The characters a text field holds.
int32_t FieldSize(const jet::Recordset& row, const QString& field)
{
    const int size = row.Fields().at(row.FieldIndex(field)).Size;
    return size > 0 ? size : kDefaultTextSize;
}

// The cart a row names: 0 when its reference gives no number above 0 (Null included).
int32_t CartOfRow(const jet::Recordset& row)
{
    const QVariant reference = row.Value(QStringLiteral("HDReference"));
    if (!reference.isValid())
        return 0;
    const QString text = reference.toString();
    if (BelvoraCartItems::ReferenceValue(text) <= 0)
        return 0;
    return BelvoraCartItems::ReferenceCart(text);
}

// Reads the row's cart: Skipped for no cart, Failed for a read that failed, Done with the record.
RowResult ReadRowCart(const jet::Recordset& row, int32_t& cart, CartRecord& record)
{
    cart = CartOfRow(row);
    if (cart <= 0)
        return RowResult::Skipped;
    const int16_t read = ReadCartRecord(record, cart);
    if (read != 0 && read != -1)
        return RowResult::Failed;
    if (read != 0 || record.TotalLength < 0)
        return RowResult::Skipped;
    return RowResult::Done;
}

void CancelEdit(jet::Recordset& row)
{
    vbrt::IgnoringErrors([&] {
        if (row.GetEditMode() != jet::EditMode::None)
            row.CancelUpdate();
    });
}

QString Line(const QString& text)
{
    return text.left(kCartDescriptionLength).leftJustified(kCartDescriptionLength, QLatin1Char(' '));
}

// A looked-up text of a main-key cursor: the field of the row numbered `number`, or none.
std::optional<QString> LookUp(jet::Recordset* cursor, int32_t number, const QString& field)
{
    if (!cursor)
        return std::nullopt;
    cursor->Seek(QStringLiteral("="), {number});
    if (cursor->NoMatch())
        return std::nullopt;
    const QVariant value = cursor->Value(field);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

enum class Mark { None, Changed, Descriptions };

void MarkChanged(Mark& mark)
{
    if (mark == Mark::None)
        mark = Mark::Changed;
}

int32_t WholeNumber(const QVariant& value)
{
    return value.isValid() ? value.toInt() : 0;
}

} // namespace

bool ShouldUpdateField(const QVariant& field, qsizetype sourceLength, bool overwriteAll)
{
    if (sourceLength <= 0)
        return false;
    if (overwriteAll)
        return true;
    return !field.isValid() || field.toString().isEmpty();
}

bool WriteCartInfValue(const QVariant& value, const QString& section, const QString& key, const QString& fileName,
                       bool overwriteAll)
{
    if (!overwriteAll && !ReadInf(fileName, section, key, kInfReadBuffer).isEmpty())
        return true;
    return inifile::WritePrivateProfileString(section, key, TextOf(value), fileName);
}

bool WriteCartInfValue(const QVariant& value, const QString& section, const QString& key, inifile::IniFile& file,
                       bool overwriteAll)
{
    if (!overwriteAll && !ReadInf(file, section, key, kInfReadBuffer).isEmpty())
        return true;
    return file.setString(section, key, TextOf(value));
}

// ---- Notes converter ------------------------------------------------------------------------

NotesConverter::NotesConverter() : m_box(std::make_unique<rtf::RichTextBox>())
{
    m_box->setObjectName(QStringLiteral("rtfTester"));
}

NotesConverter::~NotesConverter() = default;

void NotesConverter::LoadCartNotes(const QString& txtFile, const QString& rtfFile)
{
    m_box->SetTextRTF(QString());
    vbrt::IgnoringErrors([&] {
        if (GeneralFunctions::GetFileSize(txtFile) > 0) {
            m_box->LoadFile(Local(txtFile), rtf::rtfText);
        } else if (GeneralFunctions::GetFileSize(rtfFile) > 0) {
            try {
                m_box->LoadFile(Local(rtfFile), rtf::rtfRTF);
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
                m_box->LoadFile(Local(rtfFile), rtf::rtfText);
            }
        }
    });
    vbrt::Err().Clear();
}

void NotesConverter::SetRichText(const QVariant& notes)
{
    m_box->SetTextRTF(TextOf(notes));
}

QString NotesConverter::PlainText() const
{
    return m_box->Text();
}

QString NotesConverter::RichText() const
{
    return m_box->TextRTF();
}

// ---- Carts into the database ----------------------------------------------------------------

RowResult UpdateRowFromCart(clsSVDatabase& database, jet::Recordset& row, bool songs, const Choices& choices,
                            NotesConverter& notes)
{
    int32_t cart = 0;
    CartRecord record;
    if (const RowResult read = ReadRowCart(row, cart, record); read != RowResult::Done)
        return read;
    const QString base = GetCartBaseFileName(cart);
    const QString inf = base + QStringLiteral(".INF");
    const QString txt = base + QStringLiteral(".txt");
    const QString rtfFile = base + QStringLiteral(".rtf");
    const bool overwrite = choices.OverwriteAll;
    const inifile::IniFile info(Local(inf));

    row.Edit();
    bool moves = false;
    if (songs && choices.ItemCategory && record.ContentTypeNumber == 1) {
        const QVariant category = row.Value(QStringLiteral("Category"));
        if (category.isValid() && category.toInt() != record.CategoryNumber) {
            row.SetValue(QStringLiteral("Category"), static_cast<int16_t>(record.CategoryNumber));
            moves = true;
        }
    }
    if (choices.Copyright && info.exists()) {
        for (const CopyrightKey& key : kCopyrightKeys) {
            if (key.LinksOnly && songs)
                continue;
            if (QLatin1String(key.Key) == QLatin1String("Promoter"))
                continue; // the carts' promoter is not read back
            const QString field = QString::fromLatin1(key.Field);
            // At most the field's size less one character (a link's value would fit 1023).
            const int32_t room = std::min(kInfReadBuffer, FieldSize(row, field));
            const QString value = ReadInf(info, kCopyright, QString::fromLatin1(key.Key), room);
            if (ShouldUpdateField(row.Value(field), value.size(), overwrite))
                row.SetValue(field, value);
        }
    }
    if (choices.Notes) {
        const QString web = ReadInf(info, kInternet, kWebNotes, kWebNotesReadBuffer);
        if (!web.isEmpty() && (!songs || ShouldUpdateField(row.Value(kWebNotes), web.size(), overwrite)))
            row.SetValue(kWebNotes, GeneralFunctions::UnescapeText(web));
        notes.LoadCartNotes(txt, rtfFile);
        const QString field = songs ? QStringLiteral("Notes") : QStringLiteral("LinkNotes");
        if (ShouldUpdateField(row.Value(field), notes.PlainText().size(), overwrite))
            row.SetValue(field, notes.RichText());
    }
    if (choices.EndingType)
        row.SetValue(QStringLiteral("EndingType"), record.EndType);
    if (choices.Timing) {
        row.SetValue(QStringLiteral("Length"), record.AudioLength);
        row.SetValue(QStringLiteral("IntroStart"), record.IntroStart);
        row.SetValue(QStringLiteral("IntroEnd"), record.IntroEnd);
        row.SetValue(QStringLiteral("Extro"), record.Extro);
    }
    const int32_t itemNumber = WholeNumber(row.Value(QStringLiteral("ItemNumber")));
    RowResult result = RowResult::Done;
    try {
        row.Update();
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        CancelEdit(row);
        result = RowResult::Failed;
    }
    if (moves)
        database.MoveSongToCategory(itemNumber, static_cast<int16_t>(record.CategoryNumber));
    return result;
}

// ---- The database into the carts ------------------------------------------------------------

RowResult UpdateCartFromRow(clsSVDatabase& database, jet::Recordset& row, bool songs, const Choices& choices,
                            NotesConverter& notes, CartFileBatch* batch, int32_t rowIndex)
{
    int32_t cart = 0;
    CartRecord record;
    if (const RowResult read = ReadRowCart(row, cart, record); read != RowResult::Done)
        return read;
    // A row written alone is a batch of its own.
    CartFileBatch own;
    CartFileBatch& files = batch ? *batch : own;
    files.HoldCart(cart);
    bool notesPending = false;
    const QString base = GetCartBaseFileName(cart);
    const QString inf = base + QStringLiteral(".INF");
    const bool overwrite = choices.OverwriteAll;
    bool written = true;
    Mark mark = Mark::None;
    // The cart's .INF keys are written together once the row's keys are known.
    inifile::IniFile info(Local(inf));
    info.HoldSaves();

    if (choices.EndingType) {
        const QVariant ending = row.Value(QStringLiteral("EndingType"));
        if (ending.isValid())
            record.EndType = static_cast<int16_t>(ending.toInt());
        MarkChanged(mark);
    }
    if (songs && choices.ItemCategory) {
        record.ContentTypeNumber = 1;
        record.CategoryNumber = static_cast<uint8_t>(WholeNumber(row.Value(QStringLiteral("Category"))));
        MarkChanged(mark);
    }
    if (choices.Descriptions) {
        std::array<QString, 3> lines;
        bool write = true;
        if (songs) {
            lines[0] = LookUp(database.tbSongTitles.get(), WholeNumber(row.Value(QStringLiteral("TitleNumber"))),
                              QStringLiteral("ItemTitle"))
                           .value_or(QString());
            for (int artist = 1; artist <= 2; ++artist) {
                const int32_t number = WholeNumber(row.Value(QStringLiteral("ArtistNumber%1").arg(artist)));
                if (number != 0)
                    lines[static_cast<size_t>(artist)] =
                        LookUp(database.tbArtists.get(), number, QStringLiteral("ArtistName")).value_or(QString());
            }
        } else {
            const QVariant title = row.Value(QStringLiteral("ItemTitle"));
            write = title.isValid();
            lines[0] = TextOf(title);
            lines[1] = TextOf(row.Value(QStringLiteral("OtherInformation")))
                           .remove(QLatin1Char('\r'))
                           .remove(QLatin1Char('\n'));
        }
        if (write) {
            for (size_t i = 0; i < lines.size(); ++i)
                record.Description[i] = Line(lines[i]);
            mark = Mark::Descriptions;
        }
    }
    if (choices.Copyright) {
        for (const CopyrightKey& key : kCopyrightKeys) {
            if (key.LinksOnly && songs)
                continue;
            written = WriteCartInfValue(row.Value(QString::fromLatin1(key.Field)), kCopyright,
                                        QString::fromLatin1(key.Key), info, overwrite) &&
                      written;
        }
        written = info.setString(kCopyright, QStringLiteral("CopyrightCode"),
                                 songs ? QStringLiteral("D") : QStringLiteral("S")) &&
                  written;
    }
    if (choices.Notes) {
        const QVariant web = row.Value(kWebNotes);
        if (web.isValid()) {
            written = WriteCartInfValue(GeneralFunctions::EscapeText(web.toString()), kInternet, kWebNotes, info,
                                        overwrite) &&
                      written;
            if (!web.toString().isEmpty())
                record.ExtraContentFlags |= kExtraWebNotes;
            else
                record.ExtraContentFlags &= ~kExtraWebNotes;
            MarkChanged(mark);
        }
        notes.SetRichText(row.Value(songs ? QStringLiteral("Notes") : QStringLiteral("LinkNotes")));
        const QString txt = base + QStringLiteral(".TXT");
        const QString rtfFile = base + QStringLiteral(".RTF");
        if (!notes.PlainText().trimmed().isEmpty()) {
            const bool hasNotes = GeneralFunctions::GetFileSize(txt) >= 0 || GeneralFunctions::GetFileSize(rtfFile) > 0;
            if (overwrite || !hasNotes) {
                // The rich text goes in beside the old file; the .TXT goes only once it is in place.
                const QString local = Local(rtfFile);
                if (!local.isEmpty()) {
                    files.Replace(rowIndex, local, vbrt::ToAnsi(notes.RichText()), txt, true);
                    notesPending = true;
                } else {
                    written = false;
                }
            } else {
                record.ExtraContentFlags |= kExtraNotes;
            }
        } else {
            if (overwrite)
                written = RemoveFile(txt) && RemoveFile(rtfFile) && written;
            record.ExtraContentFlags &= ~kExtraNotes;
        }
        MarkChanged(mark);
    }
    if (QByteArray bytes; info.TakeHeldSaves(bytes))
        files.Replace(rowIndex, info.path(), bytes);
    if (mark != Mark::None)
        files.Record(rowIndex, record, cart, mark == Mark::Descriptions, notesPending);
    if (!batch && !own.Commit().empty())
        written = false;
    return written ? RowResult::Done : RowResult::Failed;
}

// ---- Passes ---------------------------------------------------------------------------------

PassCounts RunPass(clsSVDatabase& database, jet::Recordset& cursor, bool songs, Direction direction,
                   const Choices& choices, NotesConverter& notes, const RowStep& step)
{
    PassCounts counts;
    // Most carts have no notes or audio under the exact names asked for: their folders are read
    // once for the pass, not once for each name.
    const paths::FolderListingScope listings;
    // Rows into the database are saved in groups, one transaction each, so that a row does not cost
    // a sync of the database file; each row is whole in its group, and a stop or a failure keeps
    // the rows saved before it.
    std::unique_ptr<jet::Transaction> group;
    int32_t grouped = 0;
    const auto commitGroup = [&database, &group, &grouped] {
        if (group) {
            group->Commit();
            // What the category moves of the group met is shown once the group is in.
            vbrt::IgnoringErrors([&] { database.ShowPendingDeckReports(); });
        }
        group.reset();
        grouped = 0;
    };
    // Rows into the carts are written in batches (CartFileBatch): one sync before their files go
    // in and one after. The rows of a batch counted done become failed when its commit fails them.
    CartFileBatch batch;
    std::vector<int32_t> batchDone;
    int32_t batched = 0;
    const auto commitBatch = [&batch, &batchDone, &batched, &counts] {
        for (const int32_t row : batch.Commit()) {
            if (std::find(batchDone.begin(), batchDone.end(), row) == batchDone.end())
                continue;
            --counts.Done;
            ++counts.Failed;
        }
        batchDone.clear();
        batched = 0;
    };
    try {
        if (cursor.RecordCount() <= 0 && cursor.IsEOF())
            return counts;
        cursor.MoveLast();
        cursor.MoveFirst();
        for (int32_t index = 0; !cursor.IsEOF(); ++index) {
            if (step && !step(index)) {
                counts.Stopped = true;
                break;
            }
            ++counts.Rows;
            RowResult result = RowResult::Skipped;
            if (direction == Direction::IntoDatabase) {
                if (!group && database.SVDatabase)
                    group = std::make_unique<jet::Transaction>(*database.SVDatabase);
                result = UpdateRowFromCart(database, cursor, songs, choices, notes);
                if (++grouped >= kRowsPerGroup)
                    commitGroup();
            } else {
                // A row whose cart the batch holds reads it once the batch is in.
                if (const int32_t cart = CartOfRow(cursor); cart > 0 && batch.Holds(cart))
                    commitBatch();
                result = UpdateCartFromRow(database, cursor, songs, choices, notes, &batch, index);
                if (result == RowResult::Done)
                    batchDone.push_back(index);
                if (++batched >= kRowsPerCartBatch)
                    commitBatch();
            }
            if (result == RowResult::Done)
                ++counts.Done;
            else if (result == RowResult::Failed)
                ++counts.Failed;
            cursor.MoveNext();
        }
        commitGroup();
        commitBatch();
    } catch (const vbrt::VbError& error) {
        CancelEdit(cursor);
        counts.DatabaseFailed = true;
        vbrt::IgnoringErrors(commitGroup);
        vbrt::IgnoringErrors(commitBatch);
        group.reset();
        const QString what = songs ? QStringLiteral("songs") : QStringLiteral("links");
        GeneralFunctions::ReportError(direction == Direction::IntoDatabase
                                          ? QStringLiteral("updating the ") + what + QStringLiteral(" from the Wendral")
                                          : QStringLiteral("updating the Wendral from the ") + what,
                                      error.number(), false);
        vbrt::Err().Clear();
    }
    return counts;
}

void RemoveDeadTemporaries()
{
    std::vector<QString> folders;
    for (int part = 1; part <= kWendralPartCount; ++part) {
        const QString& folder = WendralParts()[size_t(part)].Folder;
        const QString local = folder.isEmpty() ? QString() : paths::TryResolve(folder).value_or(QString());
        if (local.isEmpty() || std::find(folders.begin(), folders.end(), local) != folders.end())
            continue;
        folders.push_back(local);
        GeneralFunctions::RemoveDeadTemporaries(local);
    }
}

QString OutcomeText(Direction direction, const PassCounts& links, const PassCounts& songs)
{
    const int32_t failed = links.Failed + songs.Failed;
    const bool stopped = links.Stopped || songs.Stopped || links.DatabaseFailed || songs.DatabaseFailed;
    if (failed == 0 && !stopped)
        return direction == Direction::IntoDatabase ? QStringLiteral("The information has been successfully updated.")
                                                    : QStringLiteral("The information has been updated");
    QString text = stopped ? QStringLiteral("The update was stopped before every item was updated.")
                           : QStringLiteral("The information has been updated.");
    if (failed > 0) {
        text += QStringLiteral(" ") +
                (failed == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(failed)) +
                (direction == Direction::IntoDatabase ? QStringLiteral(" could not be read or saved.")
                                                      : QStringLiteral(" could not be written to their carts."));
    }
    return text;
}

} // namespace WendralUpdate
