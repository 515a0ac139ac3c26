// Shared helpers of the file-reading fuzz targets: a private working folder (in memory where the system
// offers one, so the atomic writes' flushes cost nothing), plain file writing and a UTF-8 check.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

// Stops the run with the failed condition named: a property the code promises does not hold.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);              \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

namespace fuzzfiles {

// A fresh folder for this process, ending in "/", removed at exit. The XDG folders and HOME point into it,
// so nothing the code under test writes for the user lands outside.
inline const std::string& WorkFolder() {
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        std::error_code error;
        const std::string base = fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0
                                     ? "/dev/shm"
                                     : fs::temp_directory_path().string();
        std::string pattern = base + "/vantor-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        const std::string made = pattern + "/";
        for (const char* sub : {"home", "config", "cache", "data"}) fs::create_directories(made + sub);
        ::setenv("HOME", (made + "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (made + "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (made + "cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (made + "data").c_str(), 1);
        static std::string removeAtExit;
        removeAtExit = made;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return made;
    }();
    return folder;
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
inline bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        unsigned long codePoint = lead;
        unsigned long minimum = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, codePoint = lead & 0x1F, minimum = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, codePoint = lead & 0x0F, minimum = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, codePoint = lead & 0x07, minimum = 0x10000;
        else
            return false;
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace fuzzfiles
