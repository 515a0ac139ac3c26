// The program's name and version as the build states them.
#include "foundation/Version.h"

std::string ProgramVersion() { return VANTOR_VERSION; }
