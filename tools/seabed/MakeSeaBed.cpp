// Makes the sea-bed picture "terrain256.bmp" from NASA's Blue Marble Next Generation picture with
// topography and bathymetry: the picture averaged down to the chosen size, its colours reduced to a palette
// of 256 and written as an 8-bit BMP. Every step is integer arithmetic or a fixed order of operations, with
// no random numbers, so the same source gives the same bytes on every run.
#include "foundation/FileIo.h"
#include "graphics/BmpFile.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const DefaultSource = "/usr/share/marble/data/maps/earth/bluemarble/bluemarble.jpg";
constexpr int DefaultWidth = 1350;
constexpr int PaletteSize = 256;
// How much more a pixel of open water counts than one of land when the palette is chosen: the program
// shows the picture only where the sea is, so the sea's shades deserve most of the 256 colours.
constexpr std::uint64_t WaterWeight = 8;
constexpr int RefinementRounds = 12;

struct Rgb8 {
    int r = 0, g = 0, b = 0;
};

Rgb8 Unpack(std::uint32_t c) {
    return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)};
}

// Open water in the source's colours: blue well above red and at least as strong as green (ice, desert and
// forest are not).
bool Water(std::uint32_t c) {
    const Rgb8 p = Unpack(c);
    return p.b >= p.r + 24 && p.b >= p.g;
}

// An image as 0xRRGGBB numbers, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

Picture FromImage(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    Picture p{image.width(), image.height(), {}};
    p.pixels.reserve(std::size_t(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < p.width; ++x) p.pixels.push_back(line[x] & 0xFFFFFF);
    }
    return p;
}

// The share of source pixel j (of `from`) in target pixel i (of `to`), in units of 1/to of a source pixel:
// target pixel i covers [i * from, (i + 1) * from) and source pixel j [j * to, (j + 1) * to).
struct Share {
    int first = 0;                    // the first source pixel
    std::vector<std::uint64_t> parts; // its share and the following ones'
};
std::vector<Share> Shares(int from, int to) {
    std::vector<Share> shares(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        const std::int64_t lo = std::int64_t(i) * from, hi = std::int64_t(i + 1) * from;
        Share& s = shares[std::size_t(i)];
        s.first = int(lo / to);
        for (std::int64_t j = s.first; j * to < hi && j < from; ++j)
            s.parts.push_back(std::uint64_t(std::min(hi, (j + 1) * to) - std::max(lo, j * to)));
    }
    return shares;
}

// Area averaging: every target pixel is the mean of the source area it covers, each source pixel weighted
// by the part of it inside, rounded to the nearest level (exact integers throughout).
Picture Averaged(const Picture& source, int width, int height) {
    const std::vector<Share> across = Shares(source.width, width), down = Shares(source.height, height);
    // Across: sums in units of 1/width of a pixel, three channels.
    std::vector<std::array<std::uint64_t, 3>> rows(std::size_t(width) * source.height);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < width; ++x) {
            const Share& s = across[std::size_t(x)];
            std::array<std::uint64_t, 3> sum{};
            for (std::size_t k = 0; k < s.parts.size(); ++k) {
                const Rgb8 p = Unpack(source.pixels[std::size_t(y) * source.width + s.first + k]);
                sum[0] += s.parts[k] * std::uint64_t(p.r);
                sum[1] += s.parts[k] * std::uint64_t(p.g);
                sum[2] += s.parts[k] * std::uint64_t(p.b);
            }
            rows[std::size_t(y) * width + x] = sum;
        }
    Picture out{width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    const std::uint64_t whole = std::uint64_t(source.width) * std::uint64_t(source.height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Share& s = down[std::size_t(y)];
            std::array<std::uint64_t, 3> sum{};
            for (std::size_t k = 0; k < s.parts.size(); ++k)
                for (int c = 0; c < 3; ++c) sum[c] += s.parts[k] * rows[(s.first + k) * width + x][c];
            std::uint32_t value = 0;
            for (int c = 0; c < 3; ++c) value = value << 8 | std::uint32_t((sum[c] + whole / 2) / whole);
            out.pixels[std::size_t(y) * width + x] = value;
        }
    return out;
}

// The source has a flat, almost black patch off Antarctica (about 60 W to 95 E, 62 S to 70 S) where it has
// no depths. Its pixels (red and green at most 3, blue at most 24, between 55 S and 75 S, where the real
// deep floor is blue 35 and more) take the mean colour of the open water of their own row, so that the
// patch shows as the deep floor round it instead of a dark rectangle.
bool NoDepth(std::uint32_t c) {
    const Rgb8 p = Unpack(c);
    return p.r <= 3 && p.g <= 3 && p.b <= 24;
}
void FillNoDepthPatch(Picture& p) {
    const int top = p.height * (90 + 55) / 180, bottom = p.height * (90 + 75) / 180;
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = p.pixels.data() + std::size_t(y) * p.width;
        std::array<std::uint64_t, 3> sum{};
        std::uint64_t count = 0;
        for (int x = 0; x < p.width; ++x)
            if (Water(row[x]) && !NoDepth(row[x])) {
                const Rgb8 c = Unpack(row[x]);
                sum[0] += std::uint64_t(c.r), sum[1] += std::uint64_t(c.g), sum[2] += std::uint64_t(c.b);
                ++count;
            }
        if (count == 0) continue;
        std::uint32_t mean = 0;
        for (int c = 0; c < 3; ++c) mean = mean << 8 | std::uint32_t((sum[c] + count / 2) / count);
        for (int x = 0; x < p.width; ++x)
            if (NoDepth(row[x])) row[x] = mean;
    }
}

// ---- the palette -----------------------------------------------------------------------------------------

// One colour of the picture and how much it counts.
struct Entry {
    std::uint32_t colour = 0;
    std::uint64_t weight = 0;
};

int Channel(std::uint32_t c, int channel) {
    return int((c >> (16 - 8 * channel)) & 0xFF);
}

// The picture's colours, each once, with their weights (water counts WaterWeight times), in colour order.
std::vector<Entry> Histogram(const Picture& p) {
    std::vector<std::uint32_t> sorted = p.pixels;
    std::sort(sorted.begin(), sorted.end());
    std::vector<Entry> entries;
    for (const std::uint32_t c : sorted) {
        const std::uint64_t w = Water(c) ? WaterWeight : 1;
        if (!entries.empty() && entries.back().colour == c)
            entries.back().weight += w;
        else
            entries.push_back({c, w});
    }
    return entries;
}

// A box of the median cut: a run of entries, with the weighted sums that give its mean and spread.
struct Box {
    std::size_t begin = 0, end = 0;
    std::uint64_t weight = 0;
    std::array<double, 3> spread{}; // weighted sum of squared distances from the mean, per channel
    std::array<std::uint64_t, 3> sum{};
};

Box Measure(const std::vector<Entry>& entries, std::size_t begin, std::size_t end) {
    Box box{begin, end, 0, {}, {}};
    std::array<std::uint64_t, 3> squares{};
    for (std::size_t i = begin; i < end; ++i)
        for (int c = 0; c < 3; ++c) {
            const std::uint64_t v = std::uint64_t(Channel(entries[i].colour, c));
            box.sum[c] += entries[i].weight * v;
            squares[c] += entries[i].weight * v * v;
        }
    for (std::size_t i = begin; i < end; ++i) box.weight += entries[i].weight;
    for (int c = 0; c < 3; ++c)
        box.spread[c] = double(squares[c]) - double(box.sum[c]) * double(box.sum[c]) / double(box.weight);
    return box;
}

double Total(const Box& box) {
    return box.spread[0] + box.spread[1] + box.spread[2];
}

// The median cut: the box of the largest spread is cut across its widest channel where half its weight
// lies on either side, until there are `count` boxes or none can be cut. Ties go to the earlier box and the
// lower channel, so the order of the cuts never depends on anything but the colours.
std::vector<Box> MedianCut(std::vector<Entry>& entries, int count) {
    std::vector<Box> boxes{Measure(entries, 0, entries.size())};
    while (int(boxes.size()) < count) {
        std::size_t pick = boxes.size();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].end - boxes[i].begin > 1 &&
                (pick == boxes.size() || Total(boxes[i]) > Total(boxes[pick])))
                pick = i;
        if (pick == boxes.size()) break;
        const Box box = boxes[pick];
        int channel = 0;
        for (int c = 1; c < 3; ++c)
            if (box.spread[c] > box.spread[channel]) channel = c;
        std::sort(entries.begin() + std::ptrdiff_t(box.begin), entries.begin() + std::ptrdiff_t(box.end),
                  [channel](const Entry& a, const Entry& b) {
                      const int ka = Channel(a.colour, channel), kb = Channel(b.colour, channel);
                      return ka != kb ? ka < kb : a.colour < b.colour;
                  });
        std::uint64_t below = 0;
        std::size_t cut = box.begin + 1;
        for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
            below += entries[i].weight;
            cut = i + 1;
            if (2 * below >= box.weight) break;
        }
        boxes[pick] = Measure(entries, box.begin, cut);
        boxes.insert(boxes.begin() + std::ptrdiff_t(pick) + 1, Measure(entries, cut, box.end));
    }
    return boxes;
}

std::uint32_t Mean(const std::array<std::uint64_t, 3>& sum, std::uint64_t weight) {
    std::uint32_t value = 0;
    for (int c = 0; c < 3; ++c) value = value << 8 | std::uint32_t((sum[c] + weight / 2) / weight);
    return value;
}

int Distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int c = 0; c < 3; ++c) {
        const int e = Channel(a, c) - Channel(b, c);
        d += e * e;
    }
    return d;
}

// The nearest palette colour; of equal ones the first.
std::size_t Nearest(const std::vector<std::uint32_t>& palette, std::uint32_t colour) {
    std::size_t best = 0;
    int bestDistance = Distance(palette[0], colour);
    for (std::size_t i = 1; i < palette.size() && bestDistance > 0; ++i)
        if (const int d = Distance(palette[i], colour); d < bestDistance) best = i, bestDistance = d;
    return best;
}

// The palette: the boxes' means, moved a few rounds to the mean of the colours nearest to each (k-means
// from the median cut's start), then ordered by brightness.
std::vector<std::uint32_t> ChoosePalette(const Picture& picture) {
    std::vector<Entry> entries = Histogram(picture);
    std::vector<std::uint32_t> palette;
    for (const Box& box : MedianCut(entries, PaletteSize)) palette.push_back(Mean(box.sum, box.weight));
    for (int round = 0; round < RefinementRounds; ++round) {
        std::vector<std::array<std::uint64_t, 3>> sums(palette.size());
        std::vector<std::uint64_t> weights(palette.size(), 0);
        for (const Entry& e : entries) {
            const std::size_t k = Nearest(palette, e.colour);
            for (int c = 0; c < 3; ++c) sums[k][c] += e.weight * std::uint64_t(Channel(e.colour, c));
            weights[k] += e.weight;
        }
        for (std::size_t k = 0; k < palette.size(); ++k)
            if (weights[k] > 0) palette[k] = Mean(sums[k], weights[k]);
    }
    std::sort(palette.begin(), palette.end());
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    std::stable_sort(palette.begin(), palette.end(), [](std::uint32_t a, std::uint32_t b) {
        const auto luma = [](std::uint32_t c) {
            return 299 * Channel(c, 0) + 587 * Channel(c, 1) + 114 * Channel(c, 2);
        };
        return luma(a) < luma(b);
    });
    return palette;
}

IndexedBitmap Quantised(const Picture& picture) {
    const std::vector<std::uint32_t> palette = ChoosePalette(picture);
    IndexedBitmap bitmap;
    bitmap.Width = picture.width;
    bitmap.Height = picture.height;
    for (const std::uint32_t c : palette)
        bitmap.Palette.push_back(Rgb(Channel(c, 0), Channel(c, 1), Channel(c, 2)));
    // Each colour of the picture looked up once.
    std::vector<std::uint32_t> colours = picture.pixels;
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    std::vector<std::uint8_t> index(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) index[i] = std::uint8_t(Nearest(palette, colours[i]));
    bitmap.Pixels.reserve(picture.pixels.size());
    for (const std::uint32_t c : picture.pixels)
        bitmap.Pixels.push_back(
            index[std::size_t(std::lower_bound(colours.begin(), colours.end(), c) - colours.begin())]);
    return bitmap;
}

// ---- the measurement of sizes ----------------------------------------------------------------------------

// How far a picture of the given width, shown on a map 1920 pixels wide (stretched smoothly as the program
// does), is from the source averaged straight to 1920: the mean difference of a channel over open water, in
// levels of 255, and over the water pixels whose neighbourhood is not flat (the shelves' edges and ridges,
// where detail shows).
void Measure(const Picture& source, int width) {
    constexpr int Shown = 1920;
    const Picture reference = Averaged(source, Shown, Shown / 2);
    const IndexedBitmap bitmap = Quantised(Averaged(source, width, width / 2));
    QImage expanded(bitmap.Width, bitmap.Height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height; ++y)
        for (int x = 0; x < bitmap.Width; ++x) {
            const Colour c = bitmap.Palette[bitmap.Pixels[std::size_t(y) * bitmap.Width + x]];
            expanded.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        }
    const Picture shown =
        FromImage(expanded.scaled(Shown, Shown / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    double all = 0, detail = 0;
    std::uint64_t allCount = 0, detailCount = 0;
    for (int y = 1; y + 1 < Shown / 2; ++y)
        for (int x = 1; x + 1 < Shown; ++x) {
            const std::size_t i = std::size_t(y) * Shown + x;
            if (!Water(reference.pixels[i])) continue;
            double d = 0;
            for (int c = 0; c < 3; ++c)
                d += std::abs(Channel(reference.pixels[i], c) - Channel(shown.pixels[i], c));
            d /= 3;
            all += d, ++allCount;
            int edge = 0;
            for (const std::size_t j : {i - 1, i + 1, i - Shown, i + Shown})
                edge = std::max(edge, Distance(reference.pixels[i], reference.pixels[j]));
            if (edge >= 64) detail += d, ++detailCount;
        }
    const std::size_t bytes = EncodeIndexedBmp(bitmap).size();
    std::printf("%5d x %4d  %8zu bytes  water %.2f  water detail %.2f (%llu pixels)\n", width, width / 2,
                bytes, allCount ? all / double(allCount) : 0.0,
                detailCount ? detail / double(detailCount) : 0.0,
                static_cast<unsigned long long>(detailCount));
}

int Usage() {
    std::fprintf(stderr, "usage: vantor_seabed [--source FILE.jpg] [--width W] -o terrain256.bmp\n"
                         "       vantor_seabed [--source FILE.jpg] --measure W...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the JPEG reader is one of Qt's image plugins
    std::string source = DefaultSource, output;
    int width = DefaultWidth;
    std::vector<int> measure;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--source" && value) {
            source = argv[++i];
        } else if (a == "--width" && value) {
            width = std::atoi(argv[++i]);
        } else if (a == "-o" && value) {
            output = argv[++i];
        } else if (a == "--measure") {
            while (i + 1 < argc && argv[i + 1][0] != '-') measure.push_back(std::atoi(argv[++i]));
        } else {
            return Usage();
        }
    }
    if ((output.empty() && measure.empty()) || width < 2 || width % 2 != 0 || width > MaxBmpSide)
        return Usage();
    const QImage image(QString::fromStdString(source));
    if (image.isNull() || image.width() != 2 * image.height()) {
        std::fprintf(stderr, "vantor_seabed: %s is not a readable picture twice as wide as high\n",
                     source.c_str());
        return 1;
    }
    Picture picture = FromImage(image);
    FillNoDepthPatch(picture);
    if (!measure.empty()) {
        for (const int w : measure)
            if (w >= 2 && w % 2 == 0 && w <= MaxBmpSide) Measure(picture, w);
        return 0;
    }
    const std::vector<std::uint8_t> bytes = EncodeIndexedBmp(Quantised(Averaged(picture, width, width / 2)));
    if (bytes.empty() ||
        !WriteFileAtomic(output,
                         std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        std::fprintf(stderr, "vantor_seabed: %s could not be written\n", output.c_str());
        return 1;
    }
    std::printf("%s: %d x %d, %zu bytes\n", output.c_str(), width, width / 2, bytes.size());
    return 0;
}
