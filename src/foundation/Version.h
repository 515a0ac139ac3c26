// The program's name and version as the build states them.
#pragma once
#include <string>

std::string ProgramVersion();
