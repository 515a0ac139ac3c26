// Fuzz target: any bytes as the registry stand-in "registry.ini". A key of the program is opened, its value
// read, written unchanged (the file must not change at all) and changed: every byte of the file outside the
// changed value's line (other programs' sections, comments, long values, lines of no known form) must come
// back as it was, and the values must read back as written.
#include "FuzzFiles.h"

#include "foundation/Registry.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace {

using fuzzfiles::ReadBytes;
using fuzzfiles::WorkFolder;
using fuzzfiles::WriteBytes;

const char* const Key = "software\\Qor\\vantor";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WorkFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = WorkFolder() + "registry.ini";
    const std::string before(reinterpret_cast<const char*>(data), size);
    WriteBytes(file, before);

    RegistryKey key(file);
    if (!key.OpenKey(Key, true)) return 0;
    const std::string directory = key.ReadString("directory");
    FUZZ_CHECK(key.ValueExists("directory") || directory.empty());

    // Written unchanged: the file is not touched.
    if (key.ValueExists("directory")) {
        struct stat old {};
        FUZZ_CHECK(::stat(file.c_str(), &old) == 0);
        FUZZ_CHECK(key.WriteString("directory", directory));
        struct stat now {};
        FUZZ_CHECK(::stat(file.c_str(), &now) == 0);
        FUZZ_CHECK(now.st_ino == old.st_ino);
        FUZZ_CHECK(ReadBytes(file) == before);
    }

    // A changed value: the value reads back, and the file is the old one with one line changed or lines
    // added.
    const std::string value = "/fuzz/" + std::to_string(size) + "/";
    if (key.WriteString("directory", value)) {
        FUZZ_CHECK(key.ReadString("directory") == value);
        const std::string after = ReadBytes(file);
        // Common prefix and suffix: what lies between is the change, which holds the new value.
        std::size_t prefix = 0;
        while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
        std::size_t suffix = 0;
        while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
               before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
            ++suffix;
        // What went lies within one line: every other line, and every line ending, is still there.
        const std::string removed = before.substr(prefix, before.size() - prefix - suffix);
        FUZZ_CHECK(removed.find_first_of("\r\n") == std::string::npos);
        FUZZ_CHECK(after.find("directory=" + value) != std::string::npos);
        // A second key keeps the first one's value.
        RegistryKey other(file);
        FUZZ_CHECK(other.OpenKey("software\\Qor\\other", true));
        FUZZ_CHECK(other.WriteString("v", "1"));
        FUZZ_CHECK(key.ReadString("directory") == value);
        FUZZ_CHECK(other.ReadString("v") == "1");
    }
    return 0;
}
