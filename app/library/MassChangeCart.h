#pragma once
// The mass changers' cart row: the reference box names one audio item of the primary playout
// system (State().PrimaryPlayoutSystem). A change of the reference shows the item's times and
// enables Play, Start and End while it holds audio, then fills the empty description fields from
// it; Browse picks an item through the services' PickAudioItem; Play, Start and End hand the cart
// to the cart players (CartPlayers()); after a mass change the window's end type, copyright texts,
// web notes and notes are written back into that one item, and a refusal is given back as a text
// for the run's list instead of a box. Both changers (songs and links) share this class; each
// names its description fields.

#include "app/library/CardCart.h"
#include "classes/clsHardDiskItem.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
namespace rtf {
class RichTextBox;
}

class MassChangeCart : public QObject {
public:
    // The fields an item reading fills (each only while empty after trimming) or a forced reading
    // empties. Year is filled but never emptied; Promoter is never filled.
    enum class Field {
        Title,
        Artist1,
        Artist2,
        Artist3,
        Year,
        OtherInformation,
        MusicTitle,
        RecordLabel,
        RecordNumber,
        Composer,
        Performer,
        Publisher,
        Promoter,
        WebNotes,
    };
    // A text field of the window: how to read and set its text.
    struct TextField {
        Field Role = Field::Title;
        std::function<QString()> Get;
        std::function<void(const QString&)> Set;
    };
    // The text field of a line box and of a memo box.
    static TextField LineField(Field role, QLineEdit* box);
    static TextField MemoField(Field role, QPlainTextEdit* box);
    struct Controls {
        QWidget* Window = nullptr;
        QLineEdit* Reference = nullptr;
        // Overall length, intro start, intro end, extro.
        std::array<QLineEdit*, 4> Times{};
        QPushButton* Browse = nullptr;
        QPushButton* Play = nullptr;
        QPushButton* Start = nullptr;
        QPushButton* End = nullptr;
        // The end type list; each entry's data is its end-type code.
        QComboBox* EndType = nullptr;
        rtf::RichTextBox* Notes = nullptr;
    };

    // itemType: hitSong or hitLink. markEdited runs after every reference change. Connects the
    // reference box (its change, keys and focus), Browse, Play, Start and End.
    MassChangeCart(const Controls& controls, enHDItemType itemType, std::vector<TextField> fields,
                   std::function<void()> markEdited);

    // The cart-descriptions flag: set when a reading filled the empty title.
    bool DescriptionsFlag() const { return m_descriptionsFlag; }
    void SetDescriptionsFlag(bool value) { m_descriptionsFlag = value; }
    // Back to the state of a new window (the flag cleared, no field counted as filled).
    void Clear();

    // The handling of a change of the reference: the times and buttons from the item (without a
    // system or an item, the time boxes enabled and Play, Start and End disabled), then the
    // descriptions with the flag, then the window marked edited.
    void ReferenceChanged();
    // Reads the item into the empty description fields. While forceReadDescriptions is set, the
    // fields that still hold what a reading put there are emptied first (a text the user typed
    // stays), also when no item is found.
    void GetCartDetails(bool forceReadDescriptions);
    // Writes the end type, web notes, notes and (with the station's playout-copyright setting) the
    // copyright texts into the item, when there is a system, the station updates the playout
    // system on saving, the reference is not empty and names an item. Empty when written or
    // nothing was to be written; otherwise the text of the refusal (the playout system's answer,
    // or the error it raised).
    QString SetCartDetails();

    // Browse: the chosen reference into the box, then the change handling once more; nothing
    // chosen changes nothing.
    void Browse();
    // Play, Start and End.
    void Play();
    void PlayStart();
    void PlayEnd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The item under the reference, or null (no system, an empty or unused reference, a failure
    // of the playout system, which is traced and passed over).
    std::shared_ptr<clsHardDiskItem> ReadItem(bool fullInfo) const;
    void Fill(const TextField& field, const QString& value);
    const TextField* FieldOf(Field role) const;

    Controls m_controls;
    enHDItemType m_itemType;
    std::vector<TextField> m_fields;
    std::function<void()> m_markEdited;
    CardCart m_players;
    bool m_descriptionsFlag = false;
    // What the readings put into each field (the notes: their plain text), for the forced reading.
    std::map<Field, QString> m_filled;
    bool m_notesFilled = false;
    QString m_filledNotes;
};
