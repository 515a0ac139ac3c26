// Pictures in memory: images whose allocation is checked, and large ones on memory backed by huge pages.
#include "graphics/PictureMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>

std::string NotEnoughMemoryText(QSize size) {
    return "not enough memory for a " + std::to_string(size.width()) + "\u00D7" +
           std::to_string(size.height()) + " picture";
}

QImage NewImage(QSize size, QImage::Format format) {
    QImage image(size, format);
    // A QImage of an empty size is null in any case, so only a null image for a non-empty size
    // counts as out of memory.
    if (image.isNull() && !size.isEmpty()) throw PictureMemoryError(size);
    return image;
}

QImage LargeImage(QSize size, QImage::Format format) {
    // An empty size gives the null image without throwing, as NewImage does.
    if (size.isEmpty()) return QImage(size, format);
    // Row length in bytes, rounded up to a multiple of 4: width 1001 at 24 bits per pixel gives
    // 3003 + 3 = 3006, masked down to 3004.
    const qsizetype bytesPerLine =
        (qsizetype(size.width()) * QImage::toPixelFormat(format).bitsPerPixel() / 8 + 3) & ~qsizetype(3);
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(std::max(size.height(), 0));
    constexpr std::size_t HugePage = std::size_t(2) << 20;
    // Pictures under two huge pages (4 MiB) use the ordinary allocation. For example, 1000×1000 at
    // 32 bits is 4,000,000 bytes, which goes to NewImage.
    if (bytes < 2 * HugePage) return NewImage(size, format);
    void* memory = nullptr;
    // The buffer starts on a 2 MiB boundary so that whole huge pages can map it.
    if (posix_memalign(&memory, HugePage, bytes) != 0) throw PictureMemoryError(size);
#ifdef MADV_HUGEPAGE
    // The result is ignored: the advice is only a hint, and the image works on ordinary pages too.
    madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    // std::free with the buffer as its argument is the image's cleanup function, so the buffer's
    // lifetime passes to the image and its shared copies.
    QImage image(static_cast<uchar*>(memory), size.width(), size.height(), bytesPerLine, format, std::free,
                 memory);
    if (image.isNull()) {
        std::free(memory);
        throw PictureMemoryError(size);
    }
    return image;
}
