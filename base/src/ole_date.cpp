/*
 * Converts between calendar fields, ISO text and a day count from 1899-12-30 whose fraction is the
 * time of day. Calendar fields and parsed text both pass through daysFromCivil, and writing text
 * uses its inverse, civilFromDays. Those two count from 1970-01-01, so kEpochOffsetDays is added
 * on the way in and subtracted on the way out. Bad input ends in raise: Overflow when writing,
 * TypeMismatch when reading.
 */
#include "drev/base/ole_date.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "drev/base/error.h"
#include "drev/base/text.h"

namespace drev {
namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(int y, unsigned m, unsigned d) {
    // Years here begin in March, so a leap day comes last and one formula fits the month lengths.
    y -= m <= 2;
    // Rounds down for negative years too, keeping yoe within 0 to 399: year -1 gives era -1 and
    // yoe 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing: the last day of an era, 146096, becomes
    // 145999 and gives year 399, where a plain division by 365 would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400) + (m <= 2);
}

constexpr long long kEpochOffsetDays = 25569;  // 1899-12-30 to 1970-01-01
// The automation dates of 0100-01-01 and of the day after 9999-12-31: the years an
// automation date can name.
constexpr double kFirstDate = -657434.0;
constexpr double kEndDate = 2958466.0;

}  // namespace

// The fields are not checked here. 1900-01-01 12:00:00 is day 2 plus 43200 / 86400, so 2.5.
OleDate oleDateFromYmdHms(int year, int month, int day, int hour, int minute, int second) {
    long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochOffsetDays;
    return static_cast<double>(days) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

OleDate oleDateNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return oleDateFromYmdHms(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                             local.tm_sec);
}

std::string oleDateToIso(OleDate date, bool dateOnly) {
    // NaN must be caught here, since both comparisons of the range check below are false for it.
    if (!std::isfinite(date)) raise(err::Overflow, "Date is not a finite number");
    if (date < kFirstDate || date >= kEndDate) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", date);
        raise(err::Overflow, std::string("The date value ") + shown + " lies outside the years 100 to 9999");
    }
    double whole = std::floor(date);
    long long seconds = std::llround((date - whole) * 86400.0);
    long long days = static_cast<long long>(whole);
    // Rounding can reach a full day: 1.999999 gives 86400 seconds, which must become midnight of
    // day 2, not hour 24.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    int y;
    unsigned m, d;
    civilFromDays(days - kEpochOffsetDays, y, m, d);
    char buffer[40];
    // A time other than midnight is written even when dateOnly is set, so it is not lost silently.
    if (dateOnly && seconds == 0) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", y, m, d);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02lld:%02lld:%02lld", y, m, d, seconds / 3600,
                      (seconds / 60) % 60, seconds % 60);
    }
    return buffer;
}

OleDate oleDateFromIso(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    double s = 0;
    int consumed = 0;
    // The count of 10 enforces padded fields: "2024-1-5" yields three numbers but consumes only 8
    // characters.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3 || consumed != 10)
        raise(err::TypeMismatch, "Not a date: " + QuotedValue(text));
    if (mo < 1 || mo > 12 || d < 1 || d > 31) raise(err::TypeMismatch, "Not a date: " + QuotedValue(text));
    if (text.size() > 10) {
        int more = 0;
        if ((text[10] != 'T' && text[10] != ' ') ||
            std::sscanf(text.c_str() + 11, "%2d:%2d:%2d%n", &h, &mi, &sec, &more) != 3)
            raise(err::TypeMismatch, "Not a date: " + QuotedValue(text));
        // An optional fraction of a second, read digit by digit (no locale involved).
        std::size_t pos = 11 + static_cast<std::size_t>(more);
        s = sec;
        if (pos < text.size() && text[pos] == '.') {
            double scale = 0.1;
            for (++pos; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, scale /= 10)
                s += (text[pos] - '0') * scale;
        }
        // Anything after the seconds or their fraction is refused, a zone suffix such as "Z"
        // included.
        if (pos != text.size()) raise(err::TypeMismatch, "Not a date: " + QuotedValue(text));
    }
    // One expression with oleDateFromYmdHms, so that a date written and read back is the
    // same double to the last bit.
    long long days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) + kEpochOffsetDays;
    return static_cast<double>(days) + (h * 3600.0 + mi * 60.0 + s) / 86400.0;
}

}  // namespace drev
