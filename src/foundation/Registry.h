// The registry stand-in: the per-user registry as an INI file, one section per key path, one key
// per value, and the RegistryKey that opens, reads and writes it.
#pragma once

#include <string>

std::string RegistryFileName(); // UserConfigHome() + "Qor/registry.ini"

class RegistryKey {
public:
    explicit RegistryKey(std::string fileName = RegistryFileName());
    // Opens the key; a missing key opens only with canCreate (it is written with its first value).
    bool OpenKey(const std::string& keyPath, bool canCreate);
    void CloseKey();
    bool IsOpen() const { return open; }
    const std::string& CurrentPath() const { return path; }
    bool ValueExists(const std::string& name) const;
    std::string ReadString(const std::string& name) const; // empty when missing or closed
    bool WriteString(const std::string& name, const std::string& value);

private:
    std::string fileName;
    std::string path;
    bool open = false;
};
