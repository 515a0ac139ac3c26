// Fuzz target: any bytes through the palette BMP reader; a picture it accepts is written back and read
// again to the same picture.
#include "graphics/BmpFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    IndexedBitmap bitmap;
    std::string error;
    if (!DecodeIndexedBmp(std::span<const std::uint8_t>(data, size), bitmap, error)) {
        if (error.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    if (bitmap.Pixels.size() != std::size_t(bitmap.Width) * std::size_t(bitmap.Height)) std::abort();
    IndexedBitmap again;
    if (!DecodeIndexedBmp(EncodeIndexedBmp(bitmap), again, error) || !(again == bitmap)) std::abort();
    return 0;
}
