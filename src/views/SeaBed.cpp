// The sea-bed picture: read once from the data folder, tinted toward the sea colour, stretched once per size.
#include "views/SeaBed.h"

#include "foundation/DataFolder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// How many stretched copies are kept: the window's map, an export or print at another size, the night
// layer of a vector page.
constexpr std::size_t KeptCopies = 3;

int Red(Colour c) {
    return c & 0xFF;
}
int Green(Colour c) {
    return (c >> 8) & 0xFF;
}
int Blue(Colour c) {
    return (c >> 16) & 0xFF;
}

} // namespace

Colour SeaBedColour(Colour picture, Colour sea) {
    // How shallow the floor is, from the picture's lightness: 0 on the deep plains (lightness about 0.02),
    // 1 on the shelves and in the shallows (0.35 and more), eased so that the ridges and fracture zones of
    // the deep ocean keep their contrast.
    const double lightness = (299 * Red(picture) + 587 * Green(picture) + 114 * Blue(picture)) / 255000.0;
    const double shallow = std::pow(std::clamp(lightness / 0.35, 0.0, 1.0), 0.6);
    // The deep floor: the sea colour deepened toward blue; the shallows: the sea colour itself.
    const auto channel = [shallow](int c, double deep) {
        return std::clamp(int(std::lround(c * (deep + (1 - deep) * shallow))), 0, 255);
    };
    return Rgb(channel(Red(sea), 0.55), channel(Green(sea), 0.68), channel(Blue(sea), 0.88));
}

SeaBedPicture::SeaBedPicture(IndexedBitmap bitmap) : bitmap(std::move(bitmap)) {}

QImage SeaBedPicture::Find(QSize size, Colour sea) const {
    for (std::size_t i = 0; i < made.size(); ++i)
        if (made[i].Size == size && made[i].Sea == sea) {
            std::rotate(made.begin(), made.begin() + std::ptrdiff_t(i), made.begin() + std::ptrdiff_t(i) + 1);
            return made.front().Image;
        }
    return QImage();
}

QImage SeaBedPicture::Tinted(Colour sea) const {
    const std::lock_guard<std::mutex> lock(mutex);
    if (QImage found = Find(QSize(), sea); !found.isNull()) return found;
    QImage image(Size(), QImage::Format_RGB32);
    if (image.isNull()) return image;
    std::vector<QRgb> colours;
    for (const Colour c : bitmap.Palette) {
        const Colour shown = SeaBedColour(c, sea);
        colours.push_back(qRgb(Red(shown), Green(shown), Blue(shown)));
    }
    const std::uint8_t* index = bitmap.Pixels.data();
    for (int y = 0; y < bitmap.Height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width; ++x) line[x] = colours[*index++];
    }
    made.insert(made.begin(), Made{QSize(), sea, image});
    if (made.size() > KeptCopies + 1) made.pop_back();
    return image;
}

QImage SeaBedPicture::Scaled(QSize size, Colour sea) const {
    if (size.isEmpty()) return QImage();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (QImage found = Find(size, sea); !found.isNull()) return found;
    }
    const QImage tinted = Tinted(sea);
    if (tinted.isNull()) return tinted;
    QImage image = tinted.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const std::lock_guard<std::mutex> lock(mutex);
    if (QImage found = Find(size, sea); !found.isNull()) return found; // made meanwhile by another thread
    made.insert(made.begin(), Made{size, sea, image});
    if (made.size() > KeptCopies + 1) made.pop_back();
    return image;
}

namespace {

// The picture read last and the state of the file it was read from.
struct ReadState {
    std::string File;
    std::uintmax_t Bytes = 0;
    std::filesystem::file_time_type Time;
    bool Present = false;
    std::shared_ptr<const SeaBedPicture> Picture;
    std::string Error;
};

std::mutex readMutex;
ReadState lastRead;

} // namespace

std::shared_ptr<const SeaBedPicture> DataFolderSeaBed(std::string& error) {
    const std::string file = DataDir + SeaBedFileName;
    namespace fs = std::filesystem;
    std::error_code code;
    const bool present = !DataDir.empty() && fs::is_regular_file(file, code);
    const std::uintmax_t bytes = present ? fs::file_size(file, code) : 0;
    const fs::file_time_type time = present ? fs::last_write_time(file, code) : fs::file_time_type();

    const std::lock_guard<std::mutex> lock(readMutex);
    if (!(lastRead.File == file && lastRead.Present == present && lastRead.Bytes == bytes &&
          lastRead.Time == time && (lastRead.Picture || !lastRead.Error.empty()))) {
        lastRead = ReadState{file, bytes, time, present, nullptr, {}};
        IndexedBitmap bitmap;
        if (!present)
            lastRead.Error = "The sea-bed picture " + file + " is missing";
        else if (!ReadIndexedBmpFile(file, bitmap, lastRead.Error))
            lastRead.Error = "The sea-bed picture cannot be read: " + lastRead.Error;
        else
            lastRead.Picture = std::make_shared<const SeaBedPicture>(std::move(bitmap));
    }
    error = lastRead.Error;
    return lastRead.Picture;
}

bool SeaBedOffered() {
    std::string error;
    return DataFolderSeaBed(error) != nullptr;
}
