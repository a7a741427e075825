#pragma once
// The automation date: days since 30 December 1899 as a double, the time of day as the
// fraction. Used wherever a date crosses a file or a document.
#include <chrono>
#include <string>

namespace drev {

using OleDate = double;

OleDate oleDateFromYmdHms(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
OleDate oleDateNow();
// "yyyy-mm-ddThh:mm:ss"; the date part alone when the time is midnight and dateOnly. A
// date that is not finite or lies outside the years 100 to 9999 raises error 6.
std::string oleDateToIso(OleDate date, bool dateOnly = false);
// Reads "yyyy-mm-dd" or "yyyy-mm-ddThh:mm:ss[.fff]"; raises error 13 for anything else.
OleDate oleDateFromIso(const std::string& text);

}  // namespace drev
