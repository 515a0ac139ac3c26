// The sea-bed picture: "terrain256.bmp" of the data folder, a world picture of the ocean floor that the
// world map shows where its sea is ("show sea bed"), read once and stretched once for each size.
#pragma once

#include "foundation/Colour.h"
#include "graphics/BmpFile.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The picture's file name in the data folder.
inline constexpr const char* SeaBedFileName = "terrain256.bmp";

// The picture, equirectangular from 180 W to 180 E and from 90 N to 90 S like the map, in the colours the
// map shows: each colour of its palette is taken toward the map's sea colour (SeaBedColour), so that the
// floor reads as sea beside the zones' hour colours. Safe to share between threads.
class SeaBedPicture {
public:
    explicit SeaBedPicture(IndexedBitmap bitmap);
    SeaBedPicture(const SeaBedPicture&) = delete;
    SeaBedPicture& operator=(const SeaBedPicture&) = delete;

    QSize Size() const { return QSize(bitmap.Width, bitmap.Height); }
    const IndexedBitmap& Bitmap() const { return bitmap; }

    // The picture at its own size in the colours of a sea colour (for devices that stretch it themselves).
    QImage Tinted(Colour sea) const;
    // The picture stretched smoothly to a size, in the colours of a sea colour: made at the first call for a
    // size and kept (the last few sizes), so that a map drawn again at its size only copies pixels.
    QImage Scaled(QSize size, Colour sea) const;

private:
    struct Made {
        QSize Size; // empty: the picture at its own size
        Colour Sea = 0;
        QImage Image;
    };
    QImage Find(QSize size, Colour sea) const;

    IndexedBitmap bitmap;
    mutable std::mutex mutex;
    mutable std::vector<Made> made; // the most recent first
};

// A colour of the picture as the map shows it over a sea of the given colour: the picture's lightness
// (the floor's depth: light shelves and ridges, dark deep plains) as a shade between the sea colour (the
// shallows) and the sea colour deepened toward blue (the deep plains), never lighter than the sea colour.
Colour SeaBedColour(Colour picture, Colour sea);

// The data folder's picture (DataDir + SeaBedFileName). It is read again only when the file changes (its
// size or time); the same file gives the same picture object. Null, with what is wrong in error, when it is
// missing or damaged.
std::shared_ptr<const SeaBedPicture> DataFolderSeaBed(std::string& error);
// Whether the general options offer "show sea bed": the data folder's picture is there and can be read.
bool SeaBedOffered();
