/*
 * Reads the text forms that drivers write for integers, timestamps, times of day and decimal
 * numbers into values, accepting only strict forms and answering false to anything else. Digits
 * and DaysInMonth check fixed-width digit fields and real dates for the timestamp parsers.
 * ParsePostgresTimestamp adds infinity, " BC" and years past 9999 on top of ParsePlainTimestamp.
 * IsPlainDecimal checks the decimal form and marks where an exponent starts, and ParsePlainDouble,
 * IsDecimalNumberText and DecimalDigitsOf all begin with it. The functions share no state.
 */
#include "dbaccess/recordset_value_parse.h"

#include "dbaccess/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// Exactly n characters must all be digits, so "0A" fails. Callers pass at most 9, so the value
// stays within int (999999999).
bool Digits(const char* p, size_t n, int& value)
{
    value = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (p[i] < '0' || p[i] > '9')
            return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

bool IsLeapYear(int year)
{
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12. The only caller tests month > 12 and month < 1 before reaching this
    // lookup.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

} // namespace

bool ParsePlainInteger(const char* text, size_t length, long long min, long long max,
                       long long& value)
{
    size_t i = 0;
    // Empty text and a lone "-" leave digits at 0 and fail below.
    const bool negative = length > 0 && text[0] == '-';
    if (negative)
        ++i;
    const size_t digits = length - i;
    // Rejects "007" and "-0" but keeps "0".
    if (digits < 1 || digits > 19 || (digits > 1 && text[i] == '0') ||
        (negative && digits == 1 && text[i] == '0'))
        return false;
    unsigned long long magnitude = 0;
    for (; i < length; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - '0');
    }
    // 19 digits stay below 2^64: the range test is exact.
    if (negative)
    {
        // 0ULL - min is the magnitude of min even for INT64_MIN. With INT16_MIN it is 32768, so
        // "-32768" passes and "-32769" fails.
        if (magnitude > 0ULL - static_cast<unsigned long long>(min))
            return false;
        // Unsigned negation wraps to the two's complement bits of the negative value.
        value = static_cast<long long>(0ULL - magnitude);
    }
    else
    {
        if (magnitude > static_cast<unsigned long long>(max))
            return false;
        value = static_cast<long long>(magnitude);
    }
    return true;
}

bool ParsePlainTimestamp(const char* text, size_t length, bool bDateOnly, TIMESTAMP_STRUCT& value,
                         bool bZeroParts)
{
    // The fraction: nanoseconds of its digits, as many as the structure holds.
    SQLUINTEGER fraction = 0;
    if (!bDateOnly && length > 19)
    {
        const size_t digits = length - 20;
        // Trace of ".5": digits is 1, part is 5, and the loop multiplies eight times, giving
        // 500000000 nanoseconds.
        if (text[19] != '.' || digits < 1 || digits > 9)
            return false;
        int part = 0;
        if (!Digits(text + 20, digits, part))
            return false;
        fraction = static_cast<SQLUINTEGER>(part);
        for (size_t i = digits; i < 9; ++i)
            fraction *= 10;
        // Cuts the fraction off so the length test below sees the 19-character form.
        length = 19;
    }
    // The length is tested before any fixed index, so text[4] and text[7] are always inside the
    // text.
    if (length != (bDateOnly ? 10u : 19u) || text[4] != '-' || text[7] != '-')
        return false;
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!Digits(text, 4, year) || !Digits(text + 5, 2, month) || !Digits(text + 8, 2, day))
        return false;
    if (!bDateOnly &&
        (text[10] != ' ' || text[13] != ':' || text[16] != ':' || !Digits(text + 11, 2, hour) ||
         !Digits(text + 14, 2, minute) || !Digits(text + 17, 2, second)))
        return false;
    // These upper bounds hold even with bZeroParts.
    if (hour > 23 || minute > 59 || second > 59 || month > 12 || day > 31)
        return false;
    // Without bZeroParts, "2021-02-29" fails here because DaysInMonth gives 28.
    if (!bZeroParts && (year < 1 || month < 1 || day < 1 || day > DaysInMonth(year, month)))
        return false;
    value.year = static_cast<SQLSMALLINT>(year);
    value.month = static_cast<SQLUSMALLINT>(month);
    value.day = static_cast<SQLUSMALLINT>(day);
    value.hour = static_cast<SQLUSMALLINT>(hour);
    value.minute = static_cast<SQLUSMALLINT>(minute);
    value.second = static_cast<SQLUSMALLINT>(second);
    value.fraction = fraction;
    return true;
}

bool ParsePlainTime(const char* text, size_t length, TIMESTAMP_STRUCT& value)
{
    SQLUINTEGER fraction = 0;
    // Any text longer than "HH:MM:SS" must go on with a point and 1 to 9 digits, scaled to
    // nanoseconds as in ParsePlainTimestamp.
    if (length > 8)
    {
        const size_t digits = length - 9;
        int part = 0;
        if (text[8] != '.' || digits < 1 || digits > 9 || !Digits(text + 9, digits, part))
            return false;
        fraction = static_cast<SQLUINTEGER>(part);
        for (size_t i = digits; i < 9; ++i)
            fraction *= 10;
    }
    int hour, minute, second;
    // length < 8 is tested first, so the fixed indexes never pass the end.
    if (length < 8 || text[2] != ':' || text[5] != ':' || !Digits(text, 2, hour) ||
        !Digits(text + 3, 2, minute) || !Digits(text + 6, 2, second) || hour > 23 || minute > 59 ||
        second > 59)
        return false;
    // Clears the date fields and any earlier content.
    value = TIMESTAMP_STRUCT{};
    value.hour = static_cast<SQLUSMALLINT>(hour);
    value.minute = static_cast<SQLUSMALLINT>(minute);
    value.second = static_cast<SQLUSMALLINT>(second);
    value.fraction = fraction;
    return true;
}

bool ParsePostgresTimestamp(const char* text, size_t length, bool bDateOnly,
                            TIMESTAMP_STRUCT& value)
{
    std::string_view rest(text, length);
    if (rest == "infinity" || rest == "-infinity")
    {
        SetInfiniteTimestamp(value, rest[0] == '-');
        return true;
    }
    // The suffix is removed so that the rest parses as a plain timestamp.
    const bool bc = rest.ends_with(" BC");
    if (bc)
        rest.remove_suffix(3);
    // find_first_not_of gives npos when every character is a digit; min clamps that to the size.
    const size_t yearDigits = std::min(rest.find_first_not_of("0123456789"), rest.size());
    if (yearDigits == 4)
    {
        // The server writes only real dates; a year BC has its leap years one off those AD
        // (1 BC is one), which the check of the day would not know.
        if (!ParsePlainTimestamp(rest.data(), rest.size(), bDateOnly, value, bc))
            return false;
        if (bc)
        {
            // bZeroParts let zero fields through; a BC date still needs real ones. "0044-03-15 BC"
            // becomes year -44.
            if (value.year < 1 || value.month < 1 || value.day < 1)
                return false;
            value.year = static_cast<SQLSMALLINT>(-value.year);
        }
        return true;
    }
    // A year past 9999 (none BC is that far back): the structure holds only the year, the rest
    // is checked as a year of four digits would have it.
    int year = 0;
    TIMESTAMP_STRUCT checked{};
    // "12345-06-01" gives yearDigits 5 and checks "2000-06-01"; year 12345 is then stored. At most
    // 9 year digits keeps Digits within int.
    const std::string asYear2000 = "2000" + std::string(rest.substr(yearDigits));
    if (bc || yearDigits < 5 || yearDigits > 9 || !Digits(rest.data(), yearDigits, year) ||
        !ParsePlainTimestamp(asYear2000.data(), asYear2000.size(), bDateOnly, checked))
        return false;
    SetFarFutureTimestamp(value, static_cast<unsigned long>(year));
    return true;
}

namespace {

// The form ParsePlainDouble accepts; where the exponent's "e" is (or length).
bool IsPlainDecimal(const char* text, size_t length, size_t& mantissaEnd)
{
    size_t i = 0;
    // ".5", "5." and "-1.5e-3" are accepted; "." and "1.2.3" fail, and so do "1e" and "1e+".
    if (i < length && text[i] == '-')
        ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < length; ++i)
    {
        if (text[i] >= '0' && text[i] <= '9')
            ++digits;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    // Marks the end of the mantissa before any exponent, for DecimalDigitsOf.
    mantissaEnd = i;
    if (i == length)
        return true;
    if (text[i] != 'e' && text[i] != 'E')
        return false;
    ++i;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i == length)
        return false;
    for (; i < length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

} // namespace

bool IsSurelyPlainDouble(const char* text, size_t length)
{
    // Without an exponent, 300 characters cannot reach a double's overflow.
    if (length == 0 || length > 300)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    const size_t first = i;
    bool nonZero = false;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        nonZero = nonZero || text[i] != '0';
    if (i == first)
        return false;
    if (i < length)
    {
        // "5." fails here and ".5" fails at the test above, since both need digits on each side of
        // the point.
        if (text[i] != '.' || ++i == length)
            return false;
        for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
            nonZero = nonZero || text[i] != '0';
        if (i < length)
            return false;
    }
    // "0.00" is true, "-0.0" is false.
    return nonZero || first == 0;
}

bool IsDecimalNumberText(const char* text, size_t length)
{
    size_t mantissaEnd = 0;
    return IsPlainDecimal(text, length, mantissaEnd);
}

bool ParsePlainDouble(const char* text, size_t length, double& value)
{
    size_t mantissaEnd = 0;
    // IsPlainDecimal alone would take a leading point.
    if (!IsPlainDecimal(text, length, mantissaEnd) || (text[0] == '.'))
        return false;
    double parsed = 0;
    const auto r = std::from_chars(text, text + length, parsed, std::chars_format::general);
    // from_chars reports overflow such as "1e400" as an error, so it fails here.
    if (r.ec != std::errc() || r.ptr != text + length)
        return false;
    // isnormal excludes zero, subnormals, infinities and NaN. Zero comes back only without a
    // minus, so "0.0" passes while "-0" and "1e-310" fail.
    if (!std::isnormal(parsed) && !(parsed == 0 && text[0] != '-'))
        return false;
    value = parsed;
    return true;
}

bool DecimalDigitsOf(const char* text, size_t length, bool& negative, char* digits, int& count,
                     int& exponent)
{
    size_t mantissaEnd = 0;
    // The later exponent loop relies on this check having found digits after any "e".
    if (!IsPlainDecimal(text, length, mantissaEnd))
        return false;
    size_t i = 0;
    negative = text[0] == '-';
    if (negative)
        ++i;
    count = 0;
    int pointAt = -1;     // digits before the point
    int firstAt = -1;     // position of the first significant digit among all digits
    int seen = 0;         // digits met
    int lastNonZero = -1; // count when the last non-zero digit was taken
    for (; i < mantissaEnd; ++i)
    {
        if (text[i] == '.')
        {
            pointAt = seen;
            continue;
        }
        const char d = text[i];
        ++seen;
        if (firstAt < 0)
        {
            if (d == '0')
                continue;
            firstAt = seen - 1;
        }
        // Zeros after the first significant digit count toward the 40 until they are trimmed
        // below.
        if (count == 40)
            return false;
        digits[count++] = d;
        if (d != '0')
            lastNonZero = count;
    }
    if (firstAt < 0)
        return false; // zero
    // Trims trailing zeros: "1200" stores "1200" but keeps count 2.
    count = lastNonZero;
    if (pointAt < 0)
        pointAt = seen;
    // "1200" gives pointAt 4 and firstAt 0, so e is 3. "1.5e3" gives 1 - 0 - 1 + 3 = 3.
    long long e = static_cast<long long>(pointAt) - firstAt - 1;
    if (mantissaEnd < length)
    {
        size_t j = mantissaEnd + 1;
        bool negativeExponent = false;
        if (text[j] == '+' || text[j] == '-')
            negativeExponent = text[j++] == '-';
        long long written = 0;
        for (; j < length; ++j)
        {
            written = written * 10 + (text[j] - '0');
            // The cap keeps written from overflowing on long exponents.
            if (written > 100000)
                return false;
        }
        e += negativeExponent ? -written : written;
    }
    if (e < -100000 || e > 100000)
        return false;
    exponent = static_cast<int>(e);
    return true;
}
