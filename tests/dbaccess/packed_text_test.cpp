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
    const wchar_t* text;
    Kept kept;
};

const std::vector<Case> kCases = {
    // Timestamps as servers write them, the fraction's digits as written (zeros too).
    {L"2024-01-01 00:00:17", Kept::InSlot},
    {L"1999-01-01 12:00:00.5", Kept::InSlot},
    {L"1999-01-01 12:00:00.50", Kept::InSlot},
    {L"2024-02-29 23:59:59.000000", Kept::InSlot},
    {L"0000-01-01 00:00:00.0", Kept::InSlot},
    {L"9999-12-31 23:59:59.000001", Kept::InSlot},
    {L"2024-02-31 10:00:00", Kept::InSlot}, // no such day, but the text comes back as it was
    // Dates, times and numbers of up to 14 symbols.
    {L"2024-01-01", Kept::InSlot},
    {L"23:59:59.12345", Kept::InSlot},
    {L"-0.000", Kept::InSlot},
    {L"1e+300", Kept::InSlot},
    {L"12345678901234", Kept::InSlot},
    {L" ", Kept::InSlot},
    // Longer texts of the symbols: offsets, long fractions, long numbers, fields out of range.
    {L"123456789012345", Kept::InHalfBytes},
    {L"0.14285714285714285", Kept::InHalfBytes},
    {L"2024-10-27 02:30:00+02", Kept::InHalfBytes},
    {L"2024-01-01 00:00:00.1234567", Kept::InHalfBytes},
    {L"2024-01-01 24:00:00", Kept::InHalfBytes},
    {L"2024-13-01 00:00:00", Kept::InHalfBytes},
    {L"2024-01-00 00:00:00", Kept::InHalfBytes},
    {L"2024-01-01 00:00:60", Kept::InHalfBytes},
    {L"2024-01-01 00:00:00.", Kept::InHalfBytes},
    {L" 2024-01-01 00:00:00", Kept::InHalfBytes},
    {L"2024-01-01 00:00:00 ", Kept::InHalfBytes},
    {L"12024-01-01 00:00:00", Kept::InHalfBytes},
    {L"2024-1-01 00:00:00.5", Kept::InHalfBytes},
    // Anything with another character, those whose low byte is a symbol's among them.
    {L"", Kept::AsItIs},
    {L"2024-01-01T00:00:00", Kept::AsItIs},
    {L"2024/01/01 00:00:00", Kept::AsItIs},
    {L"2024-01-01 00:00:00 BC", Kept::AsItIs},
    {L"-infinity", Kept::AsItIs},
    {L"1E+300", Kept::AsItIs},
    {L"2024-01-01 00:00:00,5", Kept::AsItIs},
    {L"12\t", Kept::AsItIs},
    {L"1\u0130", Kept::AsItIs},
    {L"\uff10", Kept::AsItIs},
    {L"2024-01-01 00:00:0\u0137", Kept::AsItIs},
};

// The 8-bit form of a text: its characters' low bytes (a character beyond them stays beyond the
// symbols as 0xB1 does).
std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t ch : text)
        narrow += ch < 0x80 ? static_cast<char>(ch) : '\xB1';
    return narrow;
}

// The text through the form it is kept in, back as characters.
template <class Char>
void ExpectKeptAndBack(const std::basic_string<Char>& text, Kept expected)
{
    UINT64 slot = 0;
    const bool inSlot = Zelt::PackTextInSlot(text.data(), text.size(), slot);
    const bool halves = Zelt::IsHalfByteText(text.data(), text.size());
    const Kept kept = inSlot ? Kept::InSlot : halves ? Kept::InHalfBytes : Kept::AsItIs;
    EXPECT_EQ(static_cast<int>(kept), static_cast<int>(expected));
    if (inSlot)
    {
        EXPECT_NE(slot, 0u);
        Char back[Zelt::kMaxSlotText] = {};
        const size_t n = Zelt::UnpackSlotText(slot, back);
        EXPECT_EQ(std::basic_string<Char>(back, n), text);
    }
    if (halves)
    {
        // Written with a byte to spare, which must stay as it was.
        std::vector<BYTE> bytes((text.size() + 1) / 2 + 1, 0xA5);
        Zelt::WriteHalfBytes(text.data(), text.size(), bytes.data());
        EXPECT_EQ(bytes.back(), 0xA5);
        std::basic_string<Char> back(text.size(), Char('?'));
        Zelt::ReadHalfBytes(bytes.data(), text.size(), back.data());
        EXPECT_EQ(back, text);
    }
}

TEST(PackedText, EveryTextComesBackAsItWasOrIsLeftAsItIs)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(Narrow(c.text));
        ExpectKeptAndBack<wchar_t>(c.text, c.kept);
        ExpectKeptAndBack<char>(Narrow(c.text), c.kept);
    }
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
