#pragma once
// Recordings into carts as the cart store keeps them, so that a program killed mid-recording
// leaves a cart that can be settled rather than one that lies.
//
// While a recording runs, a note lies in the cart's part folder (".BLV00777.recording"): the cart,
// the computer that records, the recorder's working file and the cart's record as it was. The
// recording program holds an exclusive lock (flock) on the note for the recording's life, as the
// temporaries written beside their targets are told apart: a killed program's lock went with it,
// a live recording's (this program's, another's, another computer's) stays held.
//
// A note whose lock is free and whose recording was this computer's is a recording cut short.
// RecoverCutRecordings settles each once: the user keeps what was recorded (the working file
// becomes the cart's audio and the record its lengths, measured from the file) or puts the cart
// back as it was (the kept record; the old audio was never touched). A note that names a file
// this program does not make is left alone. An unattended run writes nothing: the cart is listed
// in CutRecordingsLeft() and reads from the store without lengths.

#include "app/playout/Belvora_Cart_Routines.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace Belvora_Cart_Routines {

// The local path of the cart's recording note; empty unless the cart is valid and its part
// folder resolves.
QString RecordingNotePath(int32_t cart);

// The note of one running recording, held by the recording program.
class RecordingNote {
public:
    RecordingNote();
    ~RecordingNote(); // closes (and so unlocks) without removing: only End removes
    RecordingNote(const RecordingNote&) = delete;
    RecordingNote& operator=(const RecordingNote&) = delete;

    // Writes the note exclusively (no note of the cart may exist) with its lock taken, and keeps
    // it open. `workingFile` is the recorder's working file and `recordedFile` the local file a
    // recording to the network is kept in before its move (empty when recording in place), both
    // local paths; `previous` is the cart's record before the recording. The note also tells the
    // cart's audio file as it was, so that a keep cut short while it put the audio in place is
    // told from a recording that never got so far. 0 or an errno value (EEXIST: another
    // recording's note).
    int Begin(int32_t cart, const QString& workingFile, const QString& recordedFile, const CartRecord& previous);
    // Removes the note and lets its lock go (nothing when none is held).
    void End();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    QString m_path;
    int32_t m_cart = 0;
};

// A recording of the cart that is not this program's: a note this program does not hold (its lock
// held by a recording elsewhere, or free: a recording cut short and not settled yet), or a stored
// record that says "Currently Recording" while this program holds no note of the cart. Until it is
// settled, the cart's readers write nothing of it (record, side files, cart chunk): the old audio
// and its chunk are what a recording thrown away leaves. Who records it, as the note and the record
// tell it ("being recorded by root on studio-2", each part when known); empty when there is none.
QString RecordingElsewhere(int32_t cart);
// Whether any recording of the cart is not settled, this program's own included: a note lies there
// or the stored record says "Currently Recording" (`stored`: the cart's record as read).
bool RecordingUnsettled(int32_t cart, const CartRecord& stored);

// Stores a kept recording: the cart's audio file already holds the new audio. `record` is the
// recording's record: when the stored record's first line still reads "Currently Recording",
// that line becomes "New Audio Recorded" and the colours the empty-cart colours; its lengths are
// measured from the audio file. The cart's other files go (its audio stays), then the record is
// written with the audio's cart chunk. The record write's result.
int32_t StoreKeptRecording(int32_t cart, CartRecord& record);

// Finds the recordings cut short in the connected part folders and settles each (see above).
// Attended, each is asked about once ("Yes" keeps, "No" puts the cart back); a note whose lock
// is held, of another computer, or naming a working file this program did not make is left
// alone. Returns how many were settled.
int RecoverCutRecordings();

// The carts whose cut recording an unattended run found and left, in cart order.
QList<int32_t> CutRecordingsLeft();
// Whether the cart is one of them (its record then reads without lengths).
bool IsCutRecordingLeft(int32_t cart);
// The line that names them among an unattended run's problems; empty when there are none.
QString CutRecordingsLeftText();

} // namespace Belvora_Cart_Routines
