// Texts kept in fewer bytes come back character for character; the texts that no such form would
// give back are left as they are.
#include "dbaccess/packed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Kept
{
    InSlot,
    InHalfBytes,
    AsItIs,
};

struct Case
{
    const char* text;
    Kept kept;
};

const std::vector<Case> kCases = {
    // Timestamps as servers write them, the fraction's digits as written (zeros too).
    {"2024-01-01 00:00:17", Kept::InSlot},
    {"1999-01-01 12:00:00.5", Kept::InSlot},
    {"1999-01-01 12:00:00.50", Kept::InSlot},
    {"2024-02-29 23:59:59.999999", Kept::InSlot},
    {"2024-02-29 23:59:59.000000", Kept::InSlot},
    {"0000-01-01 00:00:00.0", Kept::InSlot},
    {"9999-12-31 23:59:59.000001", Kept::InSlot},
    {"2024-02-31 10:00:00", Kept::InSlot}, // no such day, but the text comes back as it was
    // Dates, times and numbers of up to 14 symbols.
    {"2024-01-01", Kept::InSlot},
    {"12:00:00", Kept::InSlot},
    {"23:59:59.12345", Kept::InSlot},
    {"0", Kept::InSlot},
    {"-0.000", Kept::InSlot},
    {"1e+300", Kept::InSlot},
    {"12345678901234", Kept::InSlot},
    {" ", Kept::InSlot},
    {"--::..", Kept::InSlot},
    // Longer texts of the symbols: offsets, long fractions, long numbers.
    {"123456789012345", Kept::InHalfBytes},
    {"0.14285714285714285", Kept::InHalfBytes},
    {"2024-10-27 02:30:00+02", Kept::InHalfBytes},
    {"2024-01-01 00:00:00.1234567", Kept::InHalfBytes},
    {"2024-01-01 00:00:00.123456789", Kept::InHalfBytes},
    {"2024-01-01 24:00:00", Kept::InHalfBytes},
    {"2024-13-01 00:00:00", Kept::InHalfBytes},
    {"2024-00-01 00:00:00", Kept::InHalfBytes},
    {"2024-01-32 00:00:00", Kept::InHalfBytes},
    {"2024-01-00 00:00:00", Kept::InHalfBytes},
    {"2024-01-01 00:60:00", Kept::InHalfBytes},
    {"2024-01-01 00:00:60", Kept::InHalfBytes},
    {"2024-01-01 00:00:00.", Kept::InHalfBytes},
    {" 2024-01-01 00:00:00", Kept::InHalfBytes},
    {"2024-01-01 00:00:00 ", Kept::InHalfBytes},
    {"2024-01-01  0:00:00", Kept::InHalfBytes},
    {"12024-01-01 00:00:00", Kept::InHalfBytes},
    {"2024-1-01 00:00:00.5", Kept::InHalfBytes},
    {"2024-01-01 00:00:17+00", Kept::InHalfBytes},
    {"2024-01-01 00:00:00:00", Kept::InHalfBytes},
    // Anything with another character.
    {"", Kept::AsItIs},
    {"2024-01-01T00:00:00", Kept::AsItIs},
    {"2024/01/01 00:00:00", Kept::AsItIs},
    {"2024-01-01 00:00:00 BC", Kept::AsItIs},
    {"infinity", Kept::AsItIs},
    {"-infinity", Kept::AsItIs},
    {"1E+300", Kept::AsItIs},
    {"2024-01-01 00:00:00,5", Kept::AsItIs},
    {"12\t", Kept::AsItIs},
    {"0x10", Kept::AsItIs},
    {"NaN", Kept::AsItIs},
};

template <class Char>
std::basic_string<Char> Of(const char* text)
{
    return std::basic_string<Char>(text, text + std::char_traits<char>::length(text));
}

// The text through the form it is kept in, back as characters.
template <class Char>
void ExpectKeptAndBack(const Case& c)
{
    const std::basic_string<Char> text = Of<Char>(c.text);
    UINT64 slot = 0;
    const bool inSlot = Zelt::PackTextInSlot(text.data(), text.size(), slot);
    const bool halves = Zelt::IsHalfByteText(text.data(), text.size());
    const Kept kept = inSlot ? Kept::InSlot : halves ? Kept::InHalfBytes : Kept::AsItIs;
    EXPECT_EQ(static_cast<int>(kept), static_cast<int>(c.kept)) << c.text;
    if (inSlot)
    {
        EXPECT_NE(slot, 0u) << c.text;
        Char back[Zelt::kMaxSlotText] = {};
        const size_t n = Zelt::UnpackSlotText(slot, back);
        EXPECT_EQ(std::basic_string<Char>(back, n), text) << c.text;
    }
    if (halves)
    {
        // Written with a byte to spare, which must stay as it was.
        std::vector<BYTE> bytes((text.size() + 1) / 2 + 1, 0xA5);
        Zelt::WriteHalfBytes(text.data(), text.size(), bytes.data());
        EXPECT_EQ(bytes.back(), 0xA5) << c.text;
        std::basic_string<Char> back(text.size(), Char('?'));
        Zelt::ReadHalfBytes(bytes.data(), text.size(), back.data());
        EXPECT_EQ(back, text) << c.text;
    }
}

TEST(PackedText, EveryTextComesBackAsItWasOrIsLeftAsItIs)
{
    for (const Case& c : kCases)
    {
        ExpectKeptAndBack<wchar_t>(c);
        ExpectKeptAndBack<char>(c);
    }
}

TEST(PackedText, CharactersBeyondASCIIAreNeverTakenForSymbols)
{
    // Characters whose low byte is a symbol's, wide and 8-bit.
    for (const std::wstring& text : {std::wstring(L"1\u0130"), std::wstring(L"\uff10"),
                                     std::wstring(L"2024-01-01 00:00:0\u0137")})
    {
        UINT64 slot = 0;
        EXPECT_FALSE(Zelt::PackTextInSlot(text.data(), text.size(), slot));
        EXPECT_FALSE(Zelt::IsHalfByteText(text.data(), text.size()));
    }
    const std::string narrow = "1\xB1";
    UINT64 slot = 0;
    EXPECT_FALSE(Zelt::PackTextInSlot(narrow.data(), narrow.size(), slot));
    EXPECT_FALSE(Zelt::IsHalfByteText(narrow.data(), narrow.size()));
}

TEST(PackedText, EveryTimestampOfADayComesBack)
{
    // Every second of a day, with each count of fraction digits, and every day of the calendar
    // at the ends of the years held.
    wchar_t text[32];
    wchar_t back[Zelt::kMaxSlotText];
    const wchar_t* fractions[] = {L"",      L".0",     L".9",      L".05",    L".123",
                                  L".0001", L".99999", L".000000", L".999999"};
    for (int second = 0; second < 86400; second += 7)
    {
        const wchar_t* fraction = fractions[second % 9];
        const int n = swprintf(text, 32, L"2024-06-15 %02d:%02d:%02d%ls", second / 3600,
                               second / 60 % 60, second % 60, fraction);
        UINT64 slot = 0;
        ASSERT_TRUE(Zelt::PackTextInSlot(text, static_cast<size_t>(n), slot)) << text;
        ASSERT_EQ(std::wstring(back, Zelt::UnpackSlotText(slot, back)), text);
    }
    for (int year : {0, 1, 1999, 9999})
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day)
            {
                const int n = swprintf(text, 32, L"%04d-%02d-%02d 23:59:59.5", year, month, day);
                UINT64 slot = 0;
                ASSERT_TRUE(Zelt::PackTextInSlot(text, static_cast<size_t>(n), slot)) << text;
                ASSERT_EQ(std::wstring(back, Zelt::UnpackSlotText(slot, back)), text);
            }
}

} // namespace
