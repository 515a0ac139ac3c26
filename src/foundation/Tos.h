// The product's environment (Tos), made once by InitOS: the operating-system code, the special folders,
// the product's registry key and data folders, and the file operations with their reports.
#pragma once

#include "foundation/Registry.h"

#include <memory>
#include <string>

// The operating-system code; on this system always 90 ("anything else"): none of the old
// family's workarounds apply, and translucency is available.
int OsVersion();

// The environment of the product, created once by InitOS.
class Tos {
public:
    explicit Tos(const std::string& name);

    std::string SystemTempDir;        // folder 99
    std::string AppDataDir;           // folder 26
    std::string WindowsDir;           // folder 36
    std::string SystemDir;            // folder 37
    std::string ProgramFilesDir;      // folder 38
    std::unique_ptr<RegistryKey> Key; // "Software\Qor\" + name, or none
    int OsVersion = 90;
    std::string ProgramDir;
    std::string TempDataDir; // application data + "Qor/" + name + "/Temporary data/", else ProgramDir
    std::string ConfigDir;   // application data + "Qor/" + name + "/Configuration/", else ProgramDir
    // What failed while it was made ("InitOS: Location of directories failed", "InitOS: Registry check
    // failed"), empty when nothing did; the one who made it shows it.
    std::string Problem;

    // Deletes a file; true when it does not exist. A failure is shown when report is on.
    bool DeleteFileReport(const std::string& name, bool report) const;
    // Copies a file onto a target in an existing folder, when there is room for it.
    bool GuardedCopyFile(const std::string& source, const std::string& target) const;
};

// Creates the one Tos on the first call; later calls give it back whatever name they pass.
Tos& InitOS(const std::string& name);
// Frees the Tos at program end (and closes its registry key); a later InitOS creates it afresh.
void ReleaseOS();
