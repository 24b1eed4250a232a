#pragma once

#include "picture/import_rows.h"

#include <QImage>
#include <QString>

#include <optional>

// Reading a picture file through Qt's image plugins, refusing what cannot be imported before
// any of it is decoded.
namespace vextil::picture {

struct PictureRead {
    QImage image;  // ARGB32 or RGB32; null when refused
    QString error; // what to tell the user when refused
    bool ok() const { return !image.isNull(); }
};

// The file's first frame. Refused with a message: a file that cannot be opened, an empty one,
// one no plugin knows, one larger than kMaxPixels (told with its size, checked from the header
// before decoding), and one whose pixels do not decode.
PictureRead readPicture(const QString& path);

// The file name filter of every format the installed plugins read, for the file dialog.
QString pictureFilter();

} // namespace vextil::picture
