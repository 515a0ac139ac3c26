// Fuzz target: any bytes through the EMF reader; documents it accepts are written back, described
// record by record and played onto a small image with both record filters.
#include "graphics/EmfDecode.h"
#include "graphics/EmfDocument.h"
#include "graphics/EmfPlayer.h"
#include "graphics/PainterCanvas.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <memory>

// Fontconfig's caches, kept by Qt's font database until the process ends, are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "emf_fuzz";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    EmfDocument doc;
    std::string error;
    if (!doc.LoadFromBytes(bytes, "input", error)) {
        if (error.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    if (doc.Bytes() != bytes) std::abort(); // written back byte for byte
    for (std::size_t i = 0; i < doc.RecordCount(); ++i) DescribeRecord(doc.Record(i));

    ForcePenFilter = size % 2 == 1;
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        PainterCanvas canvas(&image);
        PlayEmfFitted(canvas, doc, RectFromEdges(0, 0, 48, 32), true);
    }
    ResetPlayerState();
    return 0;
}
