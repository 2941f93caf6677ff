/*
 * Packs the texts of numbers, dates and times into a 64-bit slot or into half bytes, and gives
 * each back character for character. PackSlot tries a plain timestamp first and then a short text
 * of the sixteen symbols; the slot's lowest bit tells UnpackSlot which of the two forms to read.
 * Half-byte texts are tested with IsSymbolText, written two symbols a byte, and read back with a
 * length the caller keeps. Every lookup goes through one constant symbol table that is built at
 * compile time.
 */
#include "dbaccess/packed_text.h"

#include <type_traits>

namespace Zelt {

namespace {

constexpr char kSymbols[] = "0123456789-.: +e";

// Each ASCII character's symbol, or -1: looked up for every character of every text kept.
struct CSymbolTable
{
    signed char of[128];
    // of() zero-fills the array so the constructor can be constexpr. Every entry is then set to
    // -1, and each of the sixteen symbols gets its index: '+' gets 14 and 'e' gets 15.
    constexpr CSymbolTable() : of()
    {
        for (signed char& symbol : of)
            symbol = -1;
        for (int i = 0; i < 16; ++i)
            of[static_cast<int>(kSymbols[i])] = static_cast<signed char>(i);
    }
};
constexpr CSymbolTable kSymbolTable;

// A character's symbol, or -1.
template <class Char>
int SymbolOf(Char c)
{
    using Unsigned = std::make_unsigned_t<Char>;
    // Casting to unsigned first stops a char above 127 from indexing below the table. Such a char,
    // like any wide character from 128 up, gets -1.
    const Unsigned u = static_cast<Unsigned>(c);
    return u < 128 ? kSymbolTable.of[u] : -1;
}

// A slot's lowest bit tells its form: a timestamp's text, or symbols. The symbols' slot holds the
// length in the next four bits and the symbols from bit 5 on; the timestamp's the date (bits 1 to
// 22), the second of the day (23 to 39) and the fraction as written (40 to 60), each a number.
const UINT64 kTimestampForm = 1;
const int kSymbolsShift = 5;
const int kTimeShift = 23;
const int kFractionShift = 40;

// The fraction of d digits (0 to 6) of value v is kept as the count of the fractions of fewer
// digits, (10^d - 1) / 9, plus v: "", ".0" to ".9", ".00" ... are 0, 1 to 10, 11 ...
const UINT32 kFewerDigits[] = {0, 1, 11, 111, 1111, 11111, 111111, 1111111};
const size_t kMaxFractionDigits = 6;
const size_t kPlainTimestampLength = 19; // "YYYY-MM-DD HH:MM:SS"

// n digits at text as a number; false unless all are digits.
template <class Char>
bool Digits(const Char* text, size_t n, UINT32& value)
{
    value = 0;
    for (size_t i = 0; i < n; ++i)
    {
        // Called with at most six digits, so value stays far below UINT32's range.
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + static_cast<UINT32>(text[i] - '0');
    }
    return true;
}

template <class Char>
bool PackTimestamp(const Char* t, size_t length, UINT64& slot)
{
    // Takes 19 characters, or 21 to 26. A length of 20 is a point with no digits after it, which
    // UnpackTimestamp could not give back, since it writes no point for an empty fraction.
    if (length < kPlainTimestampLength || length == kPlainTimestampLength + 1 ||
        length > kPlainTimestampLength + 1 + kMaxFractionDigits)
        return false;
    if (t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return false;
    UINT32 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
    if (!Digits(t, 4, year) || !Digits(t + 5, 2, month) || !Digits(t + 8, 2, day) ||
        !Digits(t + 11, 2, hour) || !Digits(t + 14, 2, minute) || !Digits(t + 17, 2, second))
        return false;
    // Day 31 passes for every month, so "2023-02-31" packs and comes back as written. The check
    // only keeps each field within the bits it gets.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return false;
    size_t fractionDigits = 0;
    if (length > kPlainTimestampLength)
    {
        fractionDigits = length - kPlainTimestampLength - 1;
        if (t[kPlainTimestampLength] != '.' ||
            !Digits(t + kPlainTimestampLength + 1, fractionDigits, fraction))
            return false;
    }
    // For example, 2024-03-05 gives (2024 * 12 + 2) * 31 + 4 = 752994. Year 9999, day 31 of month
    // 12, gives 3719999, still below 2^22.
    const UINT64 date = (static_cast<UINT64>(year) * 12 + (month - 1)) * 31 + (day - 1);
    // At most 86399 (23:59:59), which fits the 17 bits from kTimeShift.
    const UINT64 time = hour * 3600 + minute * 60 + second;
    // Bit 0 is set, so the slot is never 0. For ".05": two digits give 11 + 5 = 16. The largest
    // code is 111111 + 999999 = 1111110, below 2^21.
    slot = kTimestampForm | date << 1 | time << kTimeShift |
           static_cast<UINT64>(kFewerDigits[fractionDigits] + fraction) << kFractionShift;
    return true;
}

template <class Char>
Char* PutDigits(Char* out, UINT32 value, size_t n)
{
    // Fills from the right, so short values get leading zeros: year 5 becomes "0005".
    for (size_t i = n; i-- > 0; value /= 10)
        out[i] = static_cast<Char>('0' + value % 10);
    return out + n;
}

template <class Char>
size_t UnpackTimestamp(UINT64 slot, Char* out)
{
    const UINT32 date = static_cast<UINT32>((slot >> 1) & ((1u << 22) - 1));
    const UINT32 time = static_cast<UINT32>((slot >> kTimeShift) & ((1u << 17) - 1));
    const UINT32 code = static_cast<UINT32>((slot >> kFractionShift) & ((1u << 21) - 1));
    Char* p = out;
    p = PutDigits(p, date / 372, 4);
    *p++ = '-';
    p = PutDigits(p, date / 31 % 12 + 1, 2);
    *p++ = '-';
    p = PutDigits(p, date % 31 + 1, 2);
    *p++ = ' ';
    p = PutDigits(p, time / 3600, 2);
    *p++ = ':';
    p = PutDigits(p, time / 60 % 60, 2);
    *p++ = ':';
    p = PutDigits(p, time % 60, 2);
    size_t digits = 0;
    // Picks the largest d whose kFewerDigits[d] the code reaches. Code 16 passes 1 and 11 but not
    // 111, so d is 2 and the digits are 16 - 11 = 5, written "05".
    while (digits < kMaxFractionDigits && code >= kFewerDigits[digits + 1])
        ++digits;
    if (digits > 0)
    {
        *p++ = '.';
        p = PutDigits(p, code - kFewerDigits[digits], digits);
    }
    return static_cast<size_t>(p - out);
}

template <class Char>
bool IsSymbolText(const Char* text, size_t length)
{
    if (length == 0)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (SymbolOf(text[i]) < 0)
            return false;
    return true;
}

template <class Char>
bool PackSlot(const Char* text, size_t length, UINT64& slot)
{
    // Tried first because a plain timestamp is all symbols, but at 19 or more characters it is too
    // long for the symbol form.
    if (PackTimestamp(text, length, slot))
        return true;
    if (length > kMaxSlotSymbols || !IsSymbolText(text, length))
        return false;
    // Bit 0 stays 0 to mark the symbol form, and IsSymbolText has rejected length 0, so the slot
    // is nonzero. Fourteen symbols of 4 bits from bit 5 end at bit 60. "-1.5" holds length 4 and
    // the symbols 10, 1, 11, 5.
    slot = static_cast<UINT64>(length) << 1;
    for (size_t i = 0; i < length; ++i)
        slot |= static_cast<UINT64>(SymbolOf(text[i])) << (kSymbolsShift + 4 * i);
    return true;
}

template <class Char>
size_t UnpackSlot(UINT64 slot, Char* out)
{
    if (slot & kTimestampForm)
        return UnpackTimestamp(slot, out);
    const size_t length = static_cast<size_t>((slot >> 1) & 0xF);
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<Char>(kSymbols[(slot >> (kSymbolsShift + 4 * i)) & 0xF]);
    return length;
}

template <class Char>
void WriteHalves(const Char* text, size_t length, BYTE* out)
{
    // The even symbol goes in the low half: "12" becomes 0x21. An odd last symbol sits alone with
    // its high half zero.
    for (size_t i = 0; i + 1 < length; i += 2)
        *out++ = static_cast<BYTE>(SymbolOf(text[i]) | SymbolOf(text[i + 1]) << 4);
    if (length % 2)
        *out = static_cast<BYTE>(SymbolOf(text[length - 1]));
}

template <class Char>
void ReadHalves(const BYTE* in, size_t length, Char* out)
{
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<Char>(kSymbols[(in[i / 2] >> (i % 2 * 4)) & 0xF]);
}

} // namespace

bool PackTextInSlot(const wchar_t* text, size_t length, UINT64& slot)
{
    return PackSlot(text, length, slot);
}

bool PackTextInSlot(const char* text, size_t length, UINT64& slot)
{
    return PackSlot(text, length, slot);
}

size_t UnpackSlotText(UINT64 slot, wchar_t* out)
{
    return UnpackSlot(slot, out);
}

size_t UnpackSlotText(UINT64 slot, char* out)
{
    return UnpackSlot(slot, out);
}

bool IsHalfByteText(const wchar_t* text, size_t length)
{
    return IsSymbolText(text, length);
}

bool IsHalfByteText(const char* text, size_t length)
{
    return IsSymbolText(text, length);
}

void WriteHalfBytes(const wchar_t* text, size_t length, BYTE* out)
{
    WriteHalves(text, length, out);
}

void WriteHalfBytes(const char* text, size_t length, BYTE* out)
{
    WriteHalves(text, length, out);
}

void ReadHalfBytes(const BYTE* in, size_t length, wchar_t* out)
{
    ReadHalves(in, length, out);
}

void ReadHalfBytes(const BYTE* in, size_t length, char* out)
{
    ReadHalves(in, length, out);
}

} // namespace Zelt
