#pragma once
// The numbered pictures of a cart as files of its part folder: picture 1 is the stem with the
// picture extension, picture k above 1 the stem + "-k". The set is dense: picture 1 up to the last
// number before the first missing file. Every operation acts on the files at once and leaves the
// set as it found it when a step fails: nothing is replaced, a removal that cannot renumber the
// pictures after it puts everything back, a swap that cannot finish is undone.

#include <QString>

#include <cstdint>

namespace cartdetails {

// The local path of picture k (names matched without regard to case, as the store's are); empty
// when the cart is not valid or its folder cannot be mapped.
QString PictureLocalPath(int32_t cart, int16_t picture);
// Whether picture k is a file (a folder of that name is no picture).
bool PictureExists(int32_t cart, int16_t picture);
// The number of pictures of the dense set.
int16_t CountPictures(int32_t cart);

// What a picture operation did: done, or the step that failed (the error report's text) with the
// error number it reports.
struct PictureOutcome {
    bool Done = true;
    QString Step;
    int32_t Error = 0;
};

// Copies the file byte for byte as picture `number` (the next after those listed). An entry
// already standing at that name (a picture the list does not show) is never replaced: the copy is
// refused with error 58. The copy is written beside under a temporary name and renamed in.
PictureOutcome ImportPicture(int32_t cart, const QString& localSource, int16_t number);

// Removes picture k: its file is moved aside, the pictures after it take the number below theirs,
// and only then the file is deleted. A failed rename puts every file back where it was (the
// picture stays) and reports "moving the other pictures up"; a failed move aside reports
// "deleting the picture". A picture k that has already gone still lets the later ones move down.
PictureOutcome RemovePicture(int32_t cart, int16_t picture);

// Swaps pictures k and other through a temporary name in the part folder. False, with every file
// where it was, when either is missing or a rename fails.
bool SwapPictures(int32_t cart, int16_t picture, int16_t other);

} // namespace cartdetails
