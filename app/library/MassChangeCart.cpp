/*
 * Links a window's audio reference box to the primary playout system. Each change of the reference
 * reads the item, sets the time boxes and play buttons from it and fills the description fields
 * that are still blank. The texts filled in are remembered, so that the next reference can remove
 * those the user left untouched and keep the user's own. In the other direction, the window's
 * values can be written back into the item, with a failure returned as a message and not shown.
 * The playout system is fetched anew for each of these steps, and without one no item is read or
 * written.
 */
#include "app/library/MassChangeCart.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/CardFields.h"
#include "classes/iPlayoutSystem.h"
#include "platform/rtf/RichTextBox.h"
#include "platform/vbrt/Err.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {

CardCartControls PlayerControls(const MassChangeCart::Controls& c)
{
    return {.Reference = c.Reference, .Times = c.Times, .Play = c.Play, .Start = c.Start, .End = c.End};
}

// Without a database this counts as switched off.
bool CopyrightFromPlayout()
{
    const clsSVDatabase* database = ProgramDatabase();
    return database != nullptr && database->ItemsUsePlayoutSystemCopyright != 0;
}

// Negative times are shown as zero.
QString TimeText(double seconds)
{
    return GeneralFunctions::SecondsToTimeText(std::max(0.0, seconds), 1);
}

} // namespace

// The two functions hold the bare pointer of the box, so the box must live as long as the field is
// used. MemoField works the same way.
MassChangeCart::TextField MassChangeCart::LineField(Field role, QLineEdit* box)
{
    return TextField{role, [box] { return box->text(); }, [box](const QString& t) { box->setText(t); }};
}

MassChangeCart::TextField MassChangeCart::MemoField(Field role, QPlainTextEdit* box)
{
    return TextField{role, [box] { return box->toPlainText(); }, [box](const QString& t) { box->setPlainText(t); }};
}

// The window becomes the Qt parent and deletes this object with itself. Window, Reference and the
// time boxes must exist, as they are used unchecked; the buttons, the end type list and the notes
// may be null.
MassChangeCart::MassChangeCart(const Controls& controls, enHDItemType itemType, std::vector<TextField> fields,
                               std::function<void()> markEdited)
    : QObject(controls.Window), m_controls(controls), m_itemType(itemType), m_fields(std::move(fields)),
      m_markEdited(std::move(markEdited)), m_players(PlayerControls(controls), itemType, false)
{
    QObject::connect(m_controls.Reference, &QLineEdit::textChanged, this, [this] { ReferenceChanged(); });
    m_controls.Reference->installEventFilter(this);
    if (m_controls.Browse)
        QObject::connect(m_controls.Browse, &QPushButton::clicked, this, [this] { Browse(); });
    if (m_controls.Play)
        QObject::connect(m_controls.Play, &QPushButton::clicked, this, [this] { Play(); });
    if (m_controls.Start)
        QObject::connect(m_controls.Start, &QPushButton::clicked, this, [this] { PlayStart(); });
    if (m_controls.End)
        QObject::connect(m_controls.End, &QPushButton::clicked, this, [this] { PlayEnd(); });
}

// Forgets what was filled in without touching the boxes. Texts still standing there count as the
// user's own from now on, and the next reference removes none of them.
void MassChangeCart::Clear()
{
    m_descriptionsFlag = false;
    m_filled.clear();
    m_notesFilled = false;
    m_filledNotes.clear();
}

// Gives null alike for no playout system, an empty reference, an unknown item and a failed read,
// so callers need just one test.
std::shared_ptr<clsHardDiskItem> MassChangeCart::ReadItem(bool fullInfo) const
{
    const std::shared_ptr<iPlayoutSystem> system = State().PrimaryPlayoutSystem;
    const QString reference = m_controls.Reference->text();
    if (!system || reference.isEmpty())
        return nullptr;
    try {
        std::shared_ptr<clsHardDiskItem> item = system->GetHardDiskItem(reference, m_itemType, fullInfo);
        // A negative length is taken as no item; a length of 0 is an item without audio.
        if (item && item->TotalLength >= 0)
            return item;
    } catch (const vbrt::VbError& error) {
        // As a reference that names nothing: the box is read on every key press.
        GeneralFunctions::DebugLog(QStringLiteral("Mass change: reading the item ") + reference +
                                       QStringLiteral(" failed: ") + error.description(),
                                   -1);
        vbrt::Err().Clear();
    }
    return nullptr;
}

void MassChangeCart::ReferenceChanged()
{
    const std::shared_ptr<clsHardDiskItem> item = ReadItem(false);
    // With an item the times come from it and the boxes are closed; without one the user can type
    // them.
    for (QLineEdit* box : m_controls.Times)
        box->setEnabled(item == nullptr);
    // An item of length 0 still fills the fields, but the play buttons stay grey.
    const bool audible = item != nullptr && item->TotalLength > 0;
    for (QPushButton* button : {m_controls.Play, m_controls.Start, m_controls.End})
        if (button)
            button->setEnabled(audible);
    if (item) {
        // The order must match that of the Times boxes: length, intro start, intro end, extro.
        const std::array<double, 4> times{item->AudioLength(), item->IntroStart, item->IntroEnd, item->Extro};
        for (size_t i = 0; i < times.size(); ++i)
            m_controls.Times[i]->setText(TimeText(times[i]));
    }
    // The flag is false until a title has been filled from an item. The first item therefore only
    // adds to blank fields, while each later change of the reference first takes out what the
    // previous item left.
    if (State().PrimaryPlayoutSystem)
        GetCartDetails(m_descriptionsFlag);
    if (m_markEdited)
        m_markEdited();
}

const MassChangeCart::TextField* MassChangeCart::FieldOf(Field role) const
{
    const auto found =
        std::find_if(m_fields.begin(), m_fields.end(), [role](const TextField& f) { return f.Role == role; });
    return found == m_fields.end() ? nullptr : &*found;
}

// The text is read back because the box may alter it, as a line box with a maximum length cuts a
// long title. Compared with the raw value, such a text would look like the user's edit and never
// be removed.
void MassChangeCart::Fill(const TextField& field, const QString& value)
{
    field.Set(value);
    m_filled[field.Role] = field.Get();
}

void MassChangeCart::GetCartDetails(bool forceReadDescriptions)
{
    if (!State().PrimaryPlayoutSystem)
        return;
    if (forceReadDescriptions) {
        for (const TextField& field : m_fields) {
            // The year is passed over, so one that is already filled in stays, and the fill below
            // then skips it as not blank.
            if (field.Role == Field::Year)
                continue;
            const auto filled = m_filled.find(field.Role);
            // Only an untouched text is removed: a filled "Blue" goes, but "Blue (live)" as
            // changed by the user stays.
            if (filled != m_filled.end() && field.Get() == filled->second)
                field.Set(QString());
        }
        m_filled.clear();
        if (m_controls.Notes && m_notesFilled && m_controls.Notes->Text() == m_filledNotes)
            m_controls.Notes->SetTextRTF(QString());
        m_notesFilled = false;
    }
    // The removal above comes before this read, so a reference that names nothing leaves the
    // fields without the previous item's texts.
    const std::shared_ptr<clsHardDiskItem> item = ReadItem(true);
    if (!item)
        return;
    const auto empty = [](const TextField& f) { return f.Get().trimmed().isEmpty(); };
    if (const TextField* title = FieldOf(Field::Title); title && empty(*title)) {
        Fill(*title, item->ItemTitle);
        // From here on, a change of reference replaces the filled texts until Clear is called.
        m_descriptionsFlag = true;
    }
    const std::array<Field, 3> artists{Field::Artist1, Field::Artist2, Field::Artist3};
    // ArtistName counts from 1, so n = 0 to 2 asks for artists 1 to 3.
    for (size_t n = 0; n < artists.size(); ++n)
        if (const TextField* artist = FieldOf(artists[n]); artist && empty(*artist))
            Fill(*artist, item->ArtistName(static_cast<int16_t>(n + 1)));
    // An item without a year leaves the box blank instead of showing "0".
    if (const TextField* year = FieldOf(Field::Year); year && empty(*year) && item->Year > 0)
        Fill(*year, QString::number(item->Year));
    if (const TextField* other = FieldOf(Field::OtherInformation); other && empty(*other))
        Fill(*other, item->OtherInformation);
    // Unlike the texts, the end type follows every item found, whatever was chosen before. A type
    // that the list does not hold leaves the choice alone.
    if (m_controls.EndType) {
        const int entry = m_controls.EndType->findData(static_cast<int>(item->EndType));
        if (entry >= 0)
            m_controls.EndType->setCurrentIndex(entry);
    }
    if (CopyrightFromPlayout()) {
        const std::array<std::pair<Field, const QString*>, 6> copyright{{
            {Field::MusicTitle, &item->CopyrightMusicTitle},
            {Field::RecordLabel, &item->CopyrightRecordLabel},
            {Field::RecordNumber, &item->CopyrightRecordNumber},
            {Field::Composer, &item->CopyrightComposer},
            {Field::Performer, &item->CopyrightPerformer},
            {Field::Publisher, &item->CopyrightPublisher},
        }};
        for (const auto& [role, value] : copyright)
            if (const TextField* box = FieldOf(role); box && empty(*box))
                Fill(*box, *value);
    }
    if (const TextField* web = FieldOf(Field::WebNotes); web && empty(*web))
        Fill(*web, item->WebNotes);
    // The plain text is tested, since RTF without any visible text still holds control words.
    if (m_controls.Notes && m_controls.Notes->Text().trimmed().isEmpty()) {
        m_controls.Notes->SetTextRTF(item->NotesRTF);
        m_notesFilled = true;
        m_filledNotes = m_controls.Notes->Text();
    }
}

// An empty result means either saved or nothing to do: no playout system, the setting switched
// off, an empty reference or an unknown item.
QString MassChangeCart::SetCartDetails()
{
    const std::shared_ptr<iPlayoutSystem> system = State().PrimaryPlayoutSystem;
    const clsSVDatabase* database = ProgramDatabase();
    if (!system || database == nullptr || database->ItemsUpdatePlayoutOnSave == 0)
        return {};
    const QString reference = m_controls.Reference->text();
    if (reference.isEmpty())
        return {};
    const QString naming = QStringLiteral("The ") + State().HardDiskItemWord + QStringLiteral(" item ") + reference;
    try {
        // The item is read afresh in full, so that the values not set below are handed back as
        // they were read.
        std::shared_ptr<clsHardDiskItem> item = system->GetHardDiskItem(reference, m_itemType, true);
        if (!item || item->TotalLength < 0)
            return {};
        // With no end type chosen, the item keeps its own.
        if (m_controls.EndType && m_controls.EndType->currentIndex() >= 0)
            item->EndType = static_cast<enHDEND>(m_controls.EndType->currentData().toInt());
        // A role without a field gives an empty text, just as a blank box does, and the
        // assignments below write it over the item's value.
        const auto text = [this](Field role) {
            const TextField* field = FieldOf(role);
            return field ? field->Get().trimmed() : QString();
        };
        if (CopyrightFromPlayout()) {
            item->CopyrightMusicTitle = text(Field::MusicTitle);
            item->CopyrightRecordLabel = text(Field::RecordLabel);
            item->CopyrightRecordNumber = text(Field::RecordNumber);
            item->CopyrightComposer = text(Field::Composer);
            item->CopyrightPerformer = text(Field::Performer);
            item->CopyrightPublisher = text(Field::Publisher);
        }
        item->WebNotes = text(Field::WebNotes);
        // Blank notes are the exception: they leave the item's notes as they are.
        if (m_controls.Notes && !m_controls.Notes->Text().trimmed().isEmpty())
            item->NotesRTF = m_controls.Notes->TextRTF();
        bool writeCartChunk = true;
        const int32_t result = system->SaveHardDiskItem(reference, item, m_itemType, true, false, writeCartChunk);
        // Any answer but 0 counts as a failure and is quoted in the message.
        if (result != 0)
            return naming + QStringLiteral(" was not saved (the playout system answered ") + QString::number(result) +
                   QStringLiteral(").");
    } catch (const vbrt::VbError& error) {
        // The caught error carries its own number and description, so the shared one can be
        // cleared before the message is built.
        vbrt::Err().Clear();
        return naming + QStringLiteral(" was not saved: ") + error.description() + QStringLiteral(" (") +
               QString::number(error.number()) + QStringLiteral(").");
    }
    return {};
}

void MassChangeCart::Browse()
{
    const QString chosen = MainWindow::PickAudioItem(m_controls.Window, m_controls.Reference->text());
    if (chosen.isEmpty())
        return;
    m_controls.Reference->setText(chosen);
    // Picking the reference that already stands in the box emits no textChanged, so the item is
    // read again explicitly.
    ReferenceChanged();
}

void MassChangeCart::Play()
{
    m_players.Play();
}

void MassChangeCart::PlayStart()
{
    m_players.PlayFrom(CardCart::Position::Start);
}

void MassChangeCart::PlayEnd()
{
    m_players.PlayFrom(CardCart::Position::End);
}

bool MassChangeCart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_controls.Reference) {
        // Returning true drops the key before the box sees it; this applies only while the playout
        // system's references are numeric.
        if (event->type() == QEvent::KeyPress && (State().PrimaryAudioFlags & afNumericReference) != 0 &&
            CardFields::DropFromNumberBox(static_cast<QKeyEvent*>(event)))
            return true;
        // The selection is made later because a mouse click that brings the focus would otherwise
        // undo it at once. The event itself still goes on to the box.
        if (event->type() == QEvent::FocusIn)
            CardFields::SelectAllLater(m_controls.Reference);
    }
    return QObject::eventFilter(watched, event);
}
