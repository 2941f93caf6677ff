// Texts kept in fewer bytes come back character for character; the texts that no such form would
// give back are left as they are.
#include "dbaccess/packed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

enum class Kept
{
    InSlot,
    InHalfBytes,
    AsItIs
};

// The 8-bit form of a text: a character beyond ASCII stays beyond the symbols, as 0xB1 does.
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
        EXPECT_EQ(std::basic_string<Char>(back, Zelt::UnpackSlotText(slot, back)), text);
    }
    if (halves)
    {
        std::vector<BYTE> bytes((text.size() + 1) / 2 + 1, 0xA5); // a byte to spare, kept
        Zelt::WriteHalfBytes(text.data(), text.size(), bytes.data());
        EXPECT_EQ(bytes.back(), 0xA5);
        std::basic_string<Char> back(text.size(), Char('?'));
        Zelt::ReadHalfBytes(bytes.data(), text.size(), back.data());
        EXPECT_EQ(back, text);
    }
}

TEST(PackedText, EveryTextComesBackAsItWasOrIsLeftAsItIs)
{
    const std::pair<Kept, std::vector<const wchar_t*>> cases[] = {
        // Dates, times and numbers of up to 14 symbols (timestamps: EveryTimestampComesBack).
        {Kept::InSlot,
         {L"2024-01-01", L"23:59:59.12345", L"-0.000", L"1e+300", L"12345678901234", L" "}},
        // Longer texts of the symbols: long numbers, fractions and offsets, fields out of range,
        // of another width or with blanks about them.
        {Kept::InHalfBytes,
         {L"123456789012345", L"0.14285714285714285", L"2024-10-27 02:30:00+02",
          L"2024-01-01 00:00:00.1234567", L"2024-01-01 24:00:00", L"2024-13-01 00:00:00",
          L"2024-01-00 00:00:00", L"2024-01-01 00:00:60", L"2024-01-01 00:00:00.",
          L" 2024-01-01 00:00:00", L"2024-01-01 00:00:00 ", L"12024-01-01 00:00:00",
          L"2024-1-01 00:00:00.5"}},
        // Any other character, those whose low byte is a symbol's among them.
        {Kept::AsItIs,
         {L"", L"2024-01-01T00:00:00", L"2024-01-01 00:00:00 BC", L"1E+300",
          L"2024-01-01 00:00:00,5", L"12\t", L"1\u0130", L"2024-01-01 00:00:0\u0137"}},
    };
    for (const auto& [kept, texts] : cases)
        for (const wchar_t* text : texts)
        {
            SCOPED_TRACE(Narrow(text));
            ExpectKeptAndBack<wchar_t>(text, kept);
            ExpectKeptAndBack<char>(Narrow(text), kept);
        }
}

// Every seventh second of a day with each count of fraction digits, on every day of the calendar
// in the years at the ends of those held and between.
TEST(PackedText, EveryTimestampComesBack)
{
    const int years[] = {0, 1, 1999, 9999};
    const wchar_t* fractions[] = {L"",      L".0",     L".9",      L".05",    L".123",
                                  L".0001", L".99999", L".000000", L".999999"};
    wchar_t text[32];
    for (int i = 0; i < 86400 / 7 && !HasFailure(); ++i)
    {
        const int second = i * 7, day = i % (12 * 31);
        swprintf(text, 32, L"%04d-%02d-%02d %02d:%02d:%02d%ls", years[i / (12 * 31) % 4],
                 day / 31 + 1, day % 31 + 1, second / 3600, second / 60 % 60, second % 60,
                 fractions[i % 9]);
        ExpectKeptAndBack<wchar_t>(text, Kept::InSlot);
        ExpectKeptAndBack<char>(Narrow(text), Kept::InSlot);
    }
}

} // namespace
