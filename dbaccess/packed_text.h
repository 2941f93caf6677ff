// Texts a memory cursor keeps in less room than their characters, each of which gives back every
// character as it was: the texts of numbers, dates and times that fill most fields a server hands
// over as text (a number held as text, a PostgreSQL timestamp with its offset, a date in a text
// column).
//
// Such a text is written in sixteen symbols alone, "0123456789-.: +e", and is kept two symbols a
// byte (half bytes); one of up to kMaxSlotSymbols symbols, or a plain timestamp's text (below),
// fits in 64 bits, a field's slot. Nothing else is taken: a character outside the symbols, a
// field of another width or beyond its range, leaves the text as it is.
#pragma once

#include "framework/core.h"

#include <cstddef>

namespace Zelt {

// The most symbols a slot holds, and the longest text a slot gives back (a timestamp's).
constexpr size_t kMaxSlotSymbols = 14;
constexpr size_t kMaxSlotText = 26;

// The text in a slot: "YYYY-MM-DD HH:MM:SS" with up to 6 digits of a second's fraction after a
// point (the month 01 to 12, the day 01 to 31, the time of day 00:00:00 to 23:59:59), or a text
// of the symbols of 1 to kMaxSlotSymbols characters. The slot is never 0. False for any other.
bool PackTextInSlot(const wchar_t* text, size_t length, UINT64& slot);
bool PackTextInSlot(const char* text, size_t length, UINT64& slot);
// The text of such a slot into out (room for kMaxSlotText); answers its length.
size_t UnpackSlotText(UINT64 slot, wchar_t* out);
size_t UnpackSlotText(UINT64 slot, char* out);

// Whether a text of at least one character is all symbols, to be kept in half bytes.
bool IsHalfByteText(const wchar_t* text, size_t length);
bool IsHalfByteText(const char* text, size_t length);
// Writes such a text into (length + 1) / 2 bytes, the first symbol in the low half.
void WriteHalfBytes(const wchar_t* text, size_t length, BYTE* out);
void WriteHalfBytes(const char* text, size_t length, BYTE* out);
// Reads length symbols back.
void ReadHalfBytes(const BYTE* in, size_t length, wchar_t* out);
void ReadHalfBytes(const BYTE* in, size_t length, char* out);

} // namespace Zelt
