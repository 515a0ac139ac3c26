// What the command-line commands share: reading numbers and instants, the computer's clock, JSON text.
#pragma once

#include "astro/Calendar.h"

#include <string>
#include <string_view>

// A finite decimal number, the whole text (a leading "+" allowed).
bool ParseNumber(const std::string& text, double& value);
// One to nine decimal digits, the whole text.
bool ParseDigits(std::string_view text, int& value);
// YYYY-MM-DDTHH:MM[:SS]Z, a valid date of years 1 to 3999; the day of week is filled in.
bool ParseInstant(const std::string& text, SYSTEMTIME& time);
// The computer's clock in universal time, milliseconds included.
SYSTEMTIME UniversalNow();
// YYYY-MM-DDTHH:MM:SS of the record, without offset.
std::string IsoLocalText(const SYSTEMTIME& time);
// A double that reads back to the same value; JSON has no NaN or infinity, so those become null.
std::string JsonNumber(double value);
// A JSON string: quotes, backslashes and control characters escaped; UTF-8 passes as it is, any other
// text is read as Windows-1252 (as the language files are), so the result is always UTF-8.
std::string JsonString(const std::string& text);
