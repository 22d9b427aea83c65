#pragma once
// The artist's picture files: picture k of artist n is the file ArtistInfoXml::PictureFile gives
// for n and k, so the files must follow the entries' positions. Each step here either completes
// or leaves the files as they were. An empty content folder names no file.

#include <QString>

#include <cstdint>

namespace ArtistPictures {

struct FileResult {
    bool Ok = true;
    QString Context; // the step in words for the error report ("deleting the picture file ...")
    QString Error;   // what the file system said
};

// Deletes picture k of the artist's `count` pictures and moves each later file one number down.
// The file of k is first moved aside; when a later file cannot be moved, every move is undone, the
// file of k comes back, and the result names the step. Only after every move succeeded is the
// moved-aside file deleted. A picture without a file moves nothing but keeps its place.
FileResult DeletePicture(const QString& contentPath, int32_t artist, int16_t k, int16_t count);

// Deletes every picture file of the artist: <n>.JPG, then <n>-2.JPG, <n>-3.JPG ... as long as
// they exist (a name with a wildcard is never given to the file system). Returns how many went.
int32_t DeleteAllPictures(const QString& contentPath, int32_t artist);

// The local path of a program path, or empty when it cannot be mapped.
QString LocalPath(const QString& path);

} // namespace ArtistPictures
