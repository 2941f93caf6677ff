// The plain integer and timestamp forms read back without the driver: what is taken, and that
// anything a driver might read differently is left to it.
#include "dbaccess/recordset_value_parse.h"

#include "dbaccess/value_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Wraps ParsePlainInteger so a test can pass a C string; the length comes from strlen, so each
// text here ends at its terminator.
bool Integer(const char* text, long long min, long long max, long long& value)
{
    return ParsePlainInteger(text, std::strlen(text), min, max, value);
}

TEST(PlainValues, IntegersInRangeAndNothingElse)
{
    // v starts at 99 rather than 0, so the first check, "0" reading as 0, shows that a value was
    // written and not left over.
    long long v = 99;
    EXPECT_TRUE(Integer("0", LLONG_MIN, LLONG_MAX, v));
    EXPECT_EQ(v, 0);
    // Both ends of 64 bits are taken; the minimum's magnitude, 9223372036854775808, is one past
    // LLONG_MAX.
    EXPECT_TRUE(Integer("-9223372036854775808", LLONG_MIN, LLONG_MAX, v));
    EXPECT_EQ(v, LLONG_MIN);
    EXPECT_TRUE(Integer("9223372036854775807", LLONG_MIN, LLONG_MAX, v));
    EXPECT_EQ(v, LLONG_MAX);
    // The min and max arguments bound the value below 64 bits: with INT_MIN..INT_MAX, -2147483648
    // is in range, while 2147483648 and -2147483649, one past each end, are refused below.
    EXPECT_TRUE(Integer("-2147483648", INT_MIN, INT_MAX, v));
    EXPECT_EQ(v, INT_MIN);
    // Beyond the range of the type, or of 64 bits.
    for (const char* text : {"2147483648", "-2147483649"})
        EXPECT_FALSE(Integer(text, INT_MIN, INT_MAX, v)) << text;
    // These texts lie beyond 64 bits, some by far, and must be refused rather than wrap to some
    // value in range.
    for (const char* text : {"9223372036854775808", "-9223372036854775809", "18446744073709551616",
                             "99999999999999999999"})
        EXPECT_FALSE(Integer(text, LLONG_MIN, LLONG_MAX, v)) << text;
    // Forms a driver may read its own way.
    for (const char* text : {"", "-", "-0", "007", "+7", " 7", "7 ", "1.5", "1e3", "12abc", "0x1F"})
        EXPECT_FALSE(Integer(text, LLONG_MIN, LLONG_MAX, v)) << text;
}

// Dates are checked against the calendar: 2024 and 2000 are leap years, so February 29 is taken,
// while 2023 and 1900 (a century not divisible by 400) are refused below.
TEST(PlainValues, TimestampsOfRealDatesAndTimes)
{
    // ts is reused by every call; after each success the checked fields come from that call, and
    // after a failure its contents are not looked at.
    TIMESTAMP_STRUCT ts{};
    const char* leap = "2024-02-29 23:59:59";
    ASSERT_TRUE(ParsePlainTimestamp(leap, std::strlen(leap), false, ts));
    EXPECT_EQ(ts.year, 2024);
    EXPECT_EQ(ts.month, 2);
    EXPECT_EQ(ts.day, 29);
    EXPECT_EQ(ts.hour, 23);
    EXPECT_EQ(ts.minute, 59);
    EXPECT_EQ(ts.second, 59);
    // With no fraction in the text, the fraction field is set to 0.
    EXPECT_EQ(ts.fraction, 0u);
    const char* date = "2000-02-29";
    // The third argument asks for a date alone: "2000-02-29" is taken with true, and the full
    // timestamp leap is refused with true further on.
    ASSERT_TRUE(ParsePlainTimestamp(date, std::strlen(date), true, ts));
    EXPECT_EQ(ts.day, 29);
    // A date alone leaves the time at midnight; the ODBC time fields are unsigned, so a sum of 0
    // means each is 0.
    EXPECT_EQ(ts.hour + ts.minute + ts.second, 0);
    // Each text breaks one rule of the plain form: a day past its month, a field out of range, a T
    // separator, no seconds, a five-digit year, a one-digit month, a lone dot, ten fraction
    // digits, a comma, or a suffix after the seconds.
    for (const char* text :
         {"2023-02-29 10:00:00", "1900-02-29 10:00:00", "2024-04-31 10:00:00",
          "2024-13-01 10:00:00", "0000-01-01 10:00:00", "2024-06-30 24:00:00",
          "2024-06-30 10:60:00", "2024-06-30 10:00:60", "2024-06-30T10:00:00", "2024-06-30 10:00",
          "12024-01-01 10:00:00", "2024-6-30 10:00:00", "2024-06-30", "2024-06-30 10:00:00.",
          "2024-06-30 10:00:00.1234567890", "2024-06-30 10:00:00,5", "2024-06-30 10:00:00.5Z",
          "2024-06-30 10:00:00.-5", "2024-06-30 10:00:00+02"})
        EXPECT_FALSE(ParsePlainTimestamp(text, std::strlen(text), false, ts)) << text;
    // Fractions of 1 to 9 digits, in nanoseconds.
    const struct
    {
        const char* text;
        // In nanoseconds, as the fraction field of an ODBC timestamp holds them.
        SQLUINTEGER fraction;
    } fractions[] = {{"2024-06-30 10:00:00.5", 500000000u},
                     {"2024-06-30 10:00:00.000999", 999000u},
                     {"2024-06-30 10:00:00.123456789", 123456789u},
                     {"2024-06-30 10:00:00.000000001", 1u}};
    // The digits are scaled to nine places: ".5" becomes 500000000 and ".000999" becomes 999000.
    for (const auto& f : fractions)
    {
        ASSERT_TRUE(ParsePlainTimestamp(f.text, std::strlen(f.text), false, ts)) << f.text;
        EXPECT_EQ(ts.fraction, f.fraction) << f.text;
        // The fraction must not spill into the seconds.
        EXPECT_EQ(ts.second, 0);
    }
    // A date alone only where a date is expected.
    EXPECT_FALSE(ParsePlainTimestamp(leap, std::strlen(leap), true, ts));

    // MariaDB's dates with zero parts, and days its modes let past their month's end, where
    // they are asked for; the fields themselves keep their ranges.
    for (const char* text : {"0000-00-00", "2020-00-00", "2020-01-00", "2020-02-31"})
    {
        // Without the last argument, a zero month or day, or February 31, is refused even where a
        // date alone is expected.
        ASSERT_FALSE(ParsePlainTimestamp(text, std::strlen(text), true, ts)) << text;
        ASSERT_TRUE(ParsePlainTimestamp(text, std::strlen(text), true, ts, true)) << text;
        // Reads the month and day from the text: for "2020-02-31", atoi(text + 5) stops at the
        // dash and gives 2, atoi(text + 8) gives 31, so 231 must equal month * 100 + day.
        EXPECT_EQ(ts.month * 100 + ts.day, std::atoi(text + 5) * 100 + std::atoi(text + 8)) << text;
    }
    const char* zero = "0000-00-00 00:00:00.000001";
    ASSERT_TRUE(ParsePlainTimestamp(zero, std::strlen(zero), false, ts, true));
    EXPECT_EQ(ts.year + ts.month + ts.day, 0);
    // The six digits "000001" scale to 1000 nanoseconds.
    EXPECT_EQ(ts.fraction, 1000u);
    // With zero parts allowed, each field still keeps its range: month 13, day 32 and hour 24 are
    // refused.
    for (const char* text : {"2020-13-00 10:00:00", "2020-00-32 10:00:00", "2020-00-00 24:00:00"})
        EXPECT_FALSE(ParsePlainTimestamp(text, std::strlen(text), false, ts, true)) << text;
}

// PostgreSQL's own text of its dates and timestamps, read whole: its words for the infinities,
// years BC (with their own leap years: 1 BC, 5 BC) and years past 9999.
TEST(PlainValues, PostgresTimestampTextsOfEveryRange)
{
    auto parse = [](const char* text, bool dateOnly, TIMESTAMP_STRUCT& ts) {
        return ParsePostgresTimestamp(text, std::strlen(text), dateOnly, ts);
    };
    TIMESTAMP_STRUCT ts{};
    ASSERT_TRUE(parse("2024-03-05 07:08:09.000001", false, ts));
    EXPECT_EQ(ts.year * 10000 + ts.month * 100 + ts.day, 20240305);
    EXPECT_EQ(ts.fraction, 1000u);
    ASSERT_TRUE(parse("infinity", false, ts));
    // The infinity is read back from the structure alone: 1 for "infinity" and -1 for "-infinity".
    EXPECT_EQ(TimestampInfinity(ts), 1);
    ASSERT_TRUE(parse("-infinity", true, ts));
    EXPECT_EQ(TimestampInfinity(ts), -1);
    ASSERT_TRUE(parse("0044-03-15 12:00:00.25 BC", false, ts));
    // A year BC is held as a negative year, and formatting writes it back with the BC suffix and a
    // four-digit year.
    EXPECT_EQ(ts.year, -44);
    EXPECT_EQ(ts.fraction, 250000000u);
    // 250000000 nanoseconds show as the three digits ".250".
    EXPECT_STREQ(FormatTimestamp(&ts, SQL_TYPE_TIMESTAMP).GetString(),
                 L"0044/03/15 12:00:00.250 BC");
    for (const char* leapBC : {"0001-02-29 BC", "0005-02-29 BC"})
    {
        ASSERT_TRUE(parse(leapBC, true, ts)) << leapBC;
        EXPECT_EQ(ts.day, 29) << leapBC;
    }
    // A five-digit year is taken here, unlike ParsePlainTimestamp, which refused "12024-01-01
    // 10:00:00".
    ASSERT_TRUE(parse("12345-06-07 01:02:03", false, ts));
    EXPECT_TRUE(IsFarFutureTimestamp(ts));
    EXPECT_STREQ(FarFutureText(ts, SQL_TYPE_DATE).GetString(), L"12345/?\?/?\?");
    // A six-digit year is taken too, as a date alone.
    ASSERT_TRUE(parse("294276-12-31", true, ts));
    EXPECT_TRUE(IsFarFutureTimestamp(ts));
    // Other DateStyles and anything else are not taken for some date.
    for (const char* text :
         {"", "BC", " BC", "0000-01-01 BC", "12345-13-01", "12345-06-07 BC", "05.03.2024",
          "03/05/2024 07:08:09", "Tue Mar 05 07:08:09 2024", "Infinity", "infinity ",
          "2024-03-05 07:08:09+01", "2024-03-05 07:08:09 AD", "1234567890-01-01"})
        EXPECT_FALSE(parse(text, false, ts) || parse(text, true, ts)) << text;
}

TEST(PlainValues, DoublesOfPlainDecimalsOnly)
{
    double v = 0;
    const struct
    {
        const char* text;
        double value;
    } taken[] = {{"0", 0.0},
                 {"0.1", 0.1},
                 {"-2.5", -2.5},
                 {"1e+15", 1e15},
                 {"1.0e-5", 1e-5},
                 {"0.14285714285714285", 1.0 / 7.0},
                 {"-1.7976931348623157e308", -1.7976931348623157e308},
                 {"2.2250738585072014e-308", 2.2250738585072014e-308},
                 {"123456789012345678", 123456789012345678.0},
                 {"5.", 5.0},
                 {"1E3", 1000.0}};
    // Each accepted text must give exactly the double the compiler makes of the same literal,
    // since the values are compared with ==.
    for (const auto& t : taken)
    {
        ASSERT_TRUE(ParsePlainDouble(t.text, std::strlen(t.text), v)) << t.text;
        EXPECT_EQ(v, t.value) << t.text;
    }
    // A minus zero, subnormal values, overflows, words, other signs and forms: the driver's.
    for (const char* text : {"",       "-",     "-0",     "-0.0",  "4.9406564584124654e-324",
                             "1e-310", "1e400", "-1e400", "inf",   "Infinity",
                             "NaN",    "nan",   "+1",     " 1",    "1 ",
                             "1e",     "1e+",   "0x1p3",  "1.5.2", "12abc",
                             ".5",     "1,5",   "1e5.5"})
    {
        // Neither function may take these texts: the parse refuses them, and the form check never
        // reports them as plain.
        EXPECT_FALSE(ParsePlainDouble(text, std::strlen(text), v)) << text;
        EXPECT_FALSE(IsSurelyPlainDouble(text, std::strlen(text))) << text;
    }
    // Known by their form alone: plain decimals without an exponent, as long as any double's
    // text; whatever else is left to the parse.
    const std::string longest = "1" + std::string(299, '0');
    // Both strings are 300 characters long: "1" and 299 zeros, and "0." with 297 zeros and a final
    // 1.
    const std::string smallest = "0." + std::string(297, '0') + "1";
    for (const std::string& text : {std::string("0"), std::string("-2.5"), std::string("007.50"),
                                    std::string("0.14285714285714285"), longest, smallest})
    {
        EXPECT_TRUE(IsSurelyPlainDouble(text.data(), text.size())) << text;
        EXPECT_TRUE(ParsePlainDouble(text.data(), text.size(), v)) << text;
    }
    // "5." and exponents are left to the parse, which takes them above; "-0.000" is a minus zero,
    // which the parse refuses too.
    for (const char* text : {"5.", "1e+15", "1E3", "-0.000"})
        EXPECT_FALSE(IsSurelyPlainDouble(text, std::strlen(text))) << text;
    // One more zero, 301 characters, is too long to be known by its form; the temporary string
    // lives to the end of this statement, so its data stays valid for the call.
    EXPECT_FALSE(IsSurelyPlainDouble((longest + "0").data(), longest.size() + 1));
}

TEST(PlainValues, SignificantDigitsAndExponentOfADecimal)
{
    bool negative = false;
    // The digits are not terminated; the lambda builds its string from count alone.
    char digits[40];
    int count = 0, exponent = 0;
    // Gives "none" on a failure, or else the sign, the significant digits with leading and
    // trailing zeros dropped, and the power of ten of the first digit: "0.00012e+3" is 0.12, so
    // "12 e-1".
    auto digitsOf = [&](const char* text) {
        if (!DecimalDigitsOf(text, std::strlen(text), negative, digits, count, exponent))
            return std::string("none");
        return std::string(negative ? "-" : "") + std::string(digits, static_cast<size_t>(count)) +
               " e" + std::to_string(exponent);
    };
    EXPECT_EQ(digitsOf("-0.0125"), "-125 e-2");
    EXPECT_EQ(digitsOf("1200"), "12 e3");
    EXPECT_EQ(digitsOf("1200.000"), "12 e3");
    EXPECT_EQ(digitsOf("007.50"), "75 e0");
    EXPECT_EQ(digitsOf("1.5e-7"), "15 e-7");
    EXPECT_EQ(digitsOf("0.00012e+3"), "12 e-1");
    EXPECT_EQ(digitsOf("98765.4321E10"), "987654321 e14");
    // Zero has no significant digit, so "0", "-0.000" and "0e5" give none, as do malformed texts
    // and an exponent of eight digits.
    for (const char* text : {"0", "-0.000", "0e5", "abc", "1e", "1.2.3", "1e99999999"})
        EXPECT_EQ(digitsOf(text), "none") << text;
    // More digits than the caller's room.
    EXPECT_EQ(digitsOf("1234567890123456789012345678901234567890123"), "none");
}

} // namespace
