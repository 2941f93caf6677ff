/*
 * Keeps the rows of a source cursor in memory and answers for them as a cursor of its own. The
 * constructor copies the source's columns. Rows are then read on demand (a move past the last kept
 * row, ReadOn, ReadOnUntil, ReadToEnd) and stored by StoreRow into blocks taken by Allocate: each
 * row is an array of value slots followed by one flag byte per column, and texts, bytes and larger
 * structures sit in the same blocks behind the slot's pointer. When the source reaches its end,
 * EndSource runs its end callback and drops it; a read that throws goes through Stop, which keeps
 * the error and drops the source too, and from then on every answer comes from the kept rows. Rows
 * can be replaced, inserted or removed in place, from a cursor with the same columns or from field
 * texts, and the row storage is freed only by Close.
 */
#include "dbaccess/mem_cursor.h"

#include "dbaccess/sqlite_blob_form.h"

#include "dbaccess/db_exception.h"
#include "dbaccess/error_report.h"
#include "dbaccess/field_text.h"
#include "dbaccess/packed_text.h"
#include "dbaccess/recordset_value_parse.h"
#include "dbaccess/value_text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace Zelt {

namespace {

// Row storage blocks grow from the first size, doubling up to the last: a short result takes
// little room, and a long one few blocks. Each block is a call into the system to map it (and one
// to unmap it), which under Wine costs about as much as storing a few hundred rows. The last size
// is also what is held beside the rows: the block made ahead, and the unused end of the last.
const size_t kFirstBlockSize = 64 << 10;
// With the doubling in Allocate, blocks run 64, 128, 256 and 512 KiB, then 1 and 2 MiB, then 4 MiB
// from the seventh block on.
const size_t kLastBlockSize = 4 << 20;

// Text or bytes in the row storage: the length (characters for text, bytes for binary) doubled,
// plus one for wide text kept one byte per character (see StoreWideText), written 7 bits a byte,
// the lowest first, the high bit set on all but the last; the data follows, unaligned (for a text
// kept two symbols a byte, see StoreCompactText, half as many bytes as characters, rounded up).
// (A short value's length takes a byte: a fixed header and aligned data took a tenth of a wide
// table.)
struct CBlob
{
    // First byte of the value's data, just past the length prefix that At decoded.
    const BYTE* pData = nullptr;
    // Characters for text (half-byte text included), bytes for binary or 8-bit text: the decoded
    // value shifted right by one.
    UINT32 nLength = 0;
    // The prefix's lowest bit: the data holds one byte per character, widened again on loading.
    bool bLatin1 = false;
    const void* Data() const { return pData; }
    UINT32 Length() const { return nLength; }

    // Decodes the prefix seven bits at a time up to a byte without the high bit. Bytes 0x91 0x03
    // give 0x11 | 3 << 7 = 401, so a length of 200 with bLatin1 set, and the data starts at the
    // third byte.
    static CBlob At(const void* p)
    {
        const BYTE* in = static_cast<const BYTE*>(p);
        UINT64 v = 0;
        int shift = 0;
        BYTE b = 0;
        do
        {
            b = *in++;
            v |= static_cast<UINT64>(b & 0x7F) << shift;
            shift += 7;
        } while (b & 0x80);
        CBlob blob;
        blob.pData = in;
        blob.nLength = static_cast<UINT32>(v >> 1);
        blob.bLatin1 = (v & 1) != 0;
        return blob;
    }
};

// Stores the length of a value of dataBytes bytes in room of the row storage for both; pStart:
// the value's place (what CBlob::At reads); answers where its data goes.
template <class Allocate>
BYTE* NewBlob(Allocate allocate, size_t length, bool latin1, size_t dataBytes, const void*& pStart)
{
    // The length goes above the flag bit, and prefix counts the 7-bit groups needed. For 200
    // Latin-1 characters v is 401, which needs two groups, so 2 + 200 bytes are taken.
    UINT64 v = (static_cast<UINT64>(length) << 1) | (latin1 ? 1u : 0u);
    size_t prefix = 1;
    for (UINT64 rest = v >> 7; rest; rest >>= 7)
        ++prefix;
    // Prefix and data come from one allocation, so the data follows the prefix directly, as
    // CBlob::At expects.
    BYTE* out = static_cast<BYTE*>(allocate(prefix + dataBytes));
    pStart = out;
    do
    {
        const BYTE low = static_cast<BYTE>(v & 0x7F);
        v >>= 7;
        *out++ = static_cast<BYTE>(low | (v ? 0x80 : 0));
    } while (v);
    return out;
}

// Stores wide text in the row storage, one byte per character where it can.
template <class Allocate>
const void* StoreWideText(const wchar_t* text, size_t n, Allocate allocate)
{
    // OR of every character: the result is below 0x100 only when each character is, since any
    // character at 0x100 or above sets a bit that stays set. An empty text gives 0 and is stored
    // as a one-byte prefix with no data.
    wchar_t all = 0;
    for (size_t i = 0; i < n; ++i)
        all |= text[i];
    const void* start = nullptr;
    if (all < 0x100)
    {
        // Latin-1 form: a text of 4 characters takes 4 data bytes instead of 8, flagged so that
        // LoadWideText widens them back.
        BYTE* out = NewBlob(allocate, n, true, n, start);
        for (size_t i = 0; i < n; ++i)
            out[i] = static_cast<BYTE>(text[i]);
        return start;
    }
    BYTE* out = NewBlob(allocate, n, false, n * sizeof(wchar_t), start);
    std::memcpy(out, text, n * sizeof(wchar_t));
    return start;
}

// Stores bytes (8-bit text, binary data) in the row storage.
template <class Allocate>
const void* StoreBytes(const void* data, size_t n, Allocate allocate)
{
    // An empty value still takes its one prefix byte, so the returned start points into the row
    // storage even for zero bytes.
    const void* start = nullptr;
    BYTE* out = NewBlob(allocate, n, false, n, start);
    if (n)
        std::memcpy(out, data, n);
    return start;
}

// Keeps a text in fewer bytes than its characters where packed_text.h has a form for it: in the
// field's slot, or two symbols a byte in the row storage (its length, in characters, in front as
// for any text). Answers the flag that tells which, or 0 where the text is to be stored as it is.
template <class Char, class Allocate>
BYTE StoreCompactText(const Char* text, size_t n, CMemCursor::CItemValue& item, Allocate allocate)
{
    // The slot form is tried before the half-byte form. Where neither fits, the item is left
    // untouched and the caller stores the text itself.
    UINT64 slot = 0;
    if (PackTextInSlot(text, n, slot))
    {
        item.u64 = slot;
        return CMemCursor::kFieldTextInSlot;
    }
    if (!IsHalfByteText(text, n))
        return 0;
    const void* start = nullptr;
    // Two symbols a byte: 5 characters take (5 + 1) / 2 = 3 data bytes, while the prefix still
    // counts 5.
    WriteHalfBytes(text, n, NewBlob(allocate, n, false, (n + 1) / 2, start));
    item.p = start;
    return CMemCursor::kFieldTextInHalfBytes;
}

// The text StoreCompactText kept, as wide or 8-bit characters (alike: the symbols are ASCII);
// false for a text kept as it is.
template <class Char>
bool LoadCompactText(const CMemCursor::CItemValue& item, BYTE flags, CStringT<Char>& value)
{
    // The slot flag is checked first, in the same order in which StoreCompactText tries the forms.
    if (flags & CMemCursor::kFieldTextInSlot)
    {
        Char text[kMaxSlotText];
        value.SetString(text, static_cast<int>(UnpackSlotText(item.u64, text)));
        return true;
    }
    if (!(flags & CMemCursor::kFieldTextInHalfBytes))
        return false;
    // The blob's length is in characters, so n is both the symbol count to unpack and the string's
    // new length.
    const CBlob blob = CBlob::At(item.p);
    const int n = static_cast<int>(blob.Length());
    ReadHalfBytes(blob.pData, static_cast<size_t>(n), value.GetBuffer(n));
    value.ReleaseBuffer(n);
    return true;
}

// Loads a text stored by StoreWideText, or 8-bit bytes flagged Latin-1, widening one-byte
// characters and copying two-byte ones.
void LoadWideText(const void* p, CString& value)
{
    const CBlob blob = CBlob::At(p);
    const int n = static_cast<int>(blob.Length());
    // An empty value needs no buffer, so GetBuffer is never called for zero.
    if (n == 0)
    {
        value.Empty();
        return;
    }
    const BYTE* in = blob.pData;
    wchar_t* out = value.GetBuffer(n);
    if (blob.bLatin1)
        for (int i = 0; i < n; ++i)
            out[i] = in[i];
    else
        std::memcpy(out, in, static_cast<size_t>(n) * sizeof(wchar_t));
    value.ReleaseBuffer(n);
}

// The kinds that StoreRow keeps in the 32-bit slot, read through GetFieldLong; the 64-bit kinds
// are not among them.
bool IsIntegerKind(int cType)
{
    switch (cType)
    {
    case SQL_C_UTINYINT:
    case SQL_C_ULONG:
    case SQL_C_USHORT:
    case SQL_C_TINYINT:
    case SQL_C_LONG:
    case SQL_C_SHORT: return true;
    default: return false;
    }
}

// Of those, the kinds whose getters read the slot as unsigned (u32).
bool IsUnsigned32Kind(int cType)
{
    return cType == SQL_C_UTINYINT || cType == SQL_C_ULONG || cType == SQL_C_USHORT;
}

// Columns whose values a source may hold as text of another kind (numbers, dates).
bool MayBeHeldAsText(int cType)
{
    return cType == SQL_C_SBIGINT || cType == SQL_C_DOUBLE || cType == SQL_C_FLOAT ||
           cType == SQL_C_TIMESTAMP || IsIntegerKind(cType);
}

// Kinds whose slot may hold a pointer into the row storage; the getters check that pointer for
// null. A packed timestamp's slot is never zero because its tag bit is set, so that check lets it
// through.
bool IsPointerKind(int cType)
{
    switch (cType)
    {
    case SQL_C_WCHAR:
    case SQL_C_CHAR:
    case SQL_C_BINARY:
    case SQL_C_GUID:
    case SQL_C_TIMESTAMP:
    case SQL_C_SS_TIMESTAMPOFFSET: return true;
    default: return false;
    }
}

// A timestamp whose parts fit is kept in its field's slot, tagged by the lowest bit (which a
// pointer into the row storage never has): the year from 0, the other parts as they come, and a
// fraction of whole microseconds (a server's own precision), 62 bits in all. Others are stored.
bool PackTimestamp(const TIMESTAMP_STRUCT& t, UINT64& out)
{
    // Field widths: year 15 bits, month 4, day 5, hour 5, minute 6, second 6, microseconds 20. A
    // fraction of 123456000 ns packs as 123456; one of 123456789 ns is not whole microseconds and
    // is stored as a structure instead.
    if (t.year < 0 || t.month > 15 || t.day > 31 || t.hour > 31 || t.minute > 63 || t.second > 63 ||
        t.fraction % 1000 != 0 || t.fraction / 1000 >= (1u << 20))
        return false;
    // Bit 0 is the tag. The year starts at bit 1, month at 16, day at 20, hour at 25, minute at
    // 30, second at 36 and microseconds at 42, ending at bit 61.
    out = 1 | static_cast<UINT64>(t.year) << 1 | static_cast<UINT64>(t.month) << 16 |
          static_cast<UINT64>(t.day) << 20 | static_cast<UINT64>(t.hour) << 25 |
          static_cast<UINT64>(t.minute) << 30 | static_cast<UINT64>(t.second) << 36 |
          static_cast<UINT64>(t.fraction / 1000) << 42;
    return true;
}

// The timestamp of a field kept as SQL_C_TIMESTAMP: unpacked into scratch, or the stored one.
const TIMESTAMP_STRUCT* TimestampOf(const CMemCursor::CItemValue& item, TIMESTAMP_STRUCT& scratch)
{
    // A stored structure was allocated on 4 bytes, so its address's lowest bit is clear, which
    // tells it from a packed value.
    if (!(item.u64 & 1))
        return static_cast<const TIMESTAMP_STRUCT*>(item.p);
    const UINT64 v = item.u64;
    scratch.year = static_cast<SQLSMALLINT>((v >> 1) & 0x7FFF);
    scratch.month = static_cast<SQLUSMALLINT>((v >> 16) & 0xF);
    scratch.day = static_cast<SQLUSMALLINT>((v >> 20) & 0x1F);
    scratch.hour = static_cast<SQLUSMALLINT>((v >> 25) & 0x1F);
    scratch.minute = static_cast<SQLUSMALLINT>((v >> 30) & 0x3F);
    scratch.second = static_cast<SQLUSMALLINT>((v >> 36) & 0x3F);
    // Whole microseconds are turned back into the nanoseconds that TIMESTAMP_STRUCT holds.
    scratch.fraction = static_cast<SQLUINTEGER>(((v >> 42) & 0xFFFFF) * 1000);
    return &scratch;
}

} // namespace

// Takes ownership of the source and copies its settings and column descriptions. No row is read
// here: the first comes with a move or a ReadOn call.
CMemCursor::CMemCursor(std::unique_ptr<ICursor> source) : m_source(std::move(source))
{
    if (!m_source)
        return;
    m_nQueryTimeout = m_source->GetQueryTimeout();
    m_nExecutionTime = m_source->GetExecutionTime();
    m_bNumericAsText = m_source->IsNumericAsText();
    m_strSQL = m_source->GetSQL();
    m_strTableName = m_source->GetTableName();
    const short count = m_source->GetColumnCount();
    // A source reporting no columns leaves m_columns empty.
    if (count < 1)
        return;
    m_columns.reserve(static_cast<size_t>(count));
    for (UINT col = 1; col <= static_cast<UINT>(count); ++col)
    {
        CColumnEntry entry;
        if (const CColumnDesc* desc = m_source->GetColumn(col))
        {
            entry.desc = *desc;
            entry.nCType = m_source->GetColumnCType(col);
            entry.nSize = m_source->GetColumnSize(col);
            // Stored as reported unless the numeric-as-text case below applies. StoreRow and the
            // getters go by nStoreType, while the column functions report nCType.
            entry.nStoreType = entry.nCType;
            // Numbers the source holds as text are kept as text; the C type reported stays the
            // source's (8, or 7 for REAL), so both cursors describe the column alike.
            if (m_bNumericAsText && IsDecimalSQLType(desc->nSQLType))
                entry.nStoreType = SQL_C_WCHAR;
        }
        else
        {
            // A column the source cannot describe gets a default entry, with its nullability
            // marked unknown.
            entry.desc.nNullable = SQL_NULLABLE_UNKNOWN;
        }
        m_columns.push_back(entry);
    }
}

// Closing drops the source, and with it any registration with its database.
CMemCursor::~CMemCursor()
{
    Close();
}

// Drops the source first (its database registration and the block made ahead), then every row
// pointer and block. Afterwards the cursor has no rows and no columns.
void CMemCursor::Close()
{
    DeleteSource();
    m_rows.clear();
    m_rows.shrink_to_fit();
    // Releasing the blocks frees every value the rows pointed into, so no row pointer is usable
    // after this.
    m_blocks.clear();
    m_pFree = nullptr;
    m_nFreeLeft = 0;
    m_nArenaUsed = 0;
    m_columns.clear();
}

// These throw a CRDBException allocated with new; the catcher owns it and deletes it.
void CMemCursor::ThrowNoColumn(UINT col)
{
    throw new CRDBException((L"No column #" + std::to_wstring(static_cast<int>(col))).c_str());
}

void CMemCursor::ThrowNoData(UINT col)
{
    throw new CRDBException(
        (L"No data for field #" + std::to_wstring(static_cast<int>(col))).c_str());
}

void CMemCursor::ThrowUnknownType(int cType)
{
    throw new CRDBException((L"Unknown data type " + std::to_wstring(cType)).c_str());
}

void CMemCursor::ThrowHeldAsText(UINT col)
{
    throw new CRDBException((L"The value of field #" + std::to_wstring(static_cast<int>(col)) +
                             L" is not of its column's type")
                                .c_str());
}

// ---------------------------------------------------------------------------------------------
// Columns

const CMemCursor::CColumnEntry& CMemCursor::Column(UINT col)
{
    // Columns are numbered from 1. An index of 0, or one past the count, throws rather than
    // answering a default.
    if (col < 1 || col > m_columns.size())
        ThrowNoColumn(col);
    return m_columns[col - 1];
}

int CMemCursor::GetColumnCType(UINT col)
{
    return Column(col).nCType;
}

LONGLONG CMemCursor::GetColumnSize(UINT col)
{
    return Column(col).nSize;
}

// Unlike GetColumnCType, an unknown column gives 0 here instead of throwing.
short CMemCursor::GetColumnSQLType(UINT col)
{
    const CColumnDesc* desc = GetColumn(col);
    return desc ? desc->nSQLType : 0;
}

// Returns the first column whose name matches without regard to case, numbered from 1, or -1 for a
// null name or no match.
int CMemCursor::FindColumn(LPCWSTR name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (_wcsicmp(m_columns[i].desc.strName, name) == 0)
            return static_cast<int>(i + 1);
    return -1;
}

const ICursor::CColumnDesc* CMemCursor::GetColumn(UINT col)
{
    if (col < 1 || col > m_columns.size())
        return nullptr;
    return &m_columns[col - 1].desc;
}

CString CMemCursor::GetColumnName(UINT col)
{
    const CColumnDesc* desc = GetColumn(col);
    return desc ? desc->strName : CString();
}

bool CMemCursor::IsDecimalColumn(UINT col)
{
    const CColumnDesc* desc = GetColumn(col);
    return desc && IsDecimalSQLType(desc->nSQLType);
}

bool CMemCursor::IsColumnNullable(UINT col)
{
    const CColumnDesc* desc = GetColumn(col);
    // Only SQL_NULLABLE counts, so a column of unknown nullability answers false.
    return desc && desc->nNullable == SQL_NULLABLE;
}

// ---------------------------------------------------------------------------------------------
// Reading rows

void* CMemCursor::Allocate(size_t size, size_t align)
{
    // Texts, bytes and rows are packed as they come (align 1; a row's slots are read unaligned,
    // see CItemValue); a stored timestamp's or GUID's structure starts on 4.
    size_t pad = (align - (reinterpret_cast<uintptr_t>(m_pFree) & (align - 1))) & (align - 1);
    // The pad computed above rounds the free pointer up to align, a power of two. Free space at an
    // address ending in 3 with align 4 gives (4 - 3) & 3 = 1 byte of pad, and align 1 always gives
    // 0. A new block is taken when there is none yet or when the value and its pad do not fit; the
    // old block's unused end is left as it is.
    if (m_pFree == nullptr || size + pad > m_nFreeLeft)
    {
        pad = 0; // a new block is aligned for anything
        // Block sizes double from kFirstBlockSize with the block count; the shift is capped at 8
        // and the size at kLastBlockSize.
        auto sizeOf = [](size_t nBlock) {
            return std::min(kFirstBlockSize << std::min<size_t>(nBlock, 8), kLastBlockSize);
        };
        // A value larger than the block due gets a block of exactly its own size, so any single
        // value fits in one block.
        const size_t blockSize = std::max(size, sizeOf(m_blocks.size()));
        // The block comes from m_nextBlocks, which is also given the size the following block will
        // want. That is the block made ahead, which DeleteSource clears.
        m_blocks.push_back(m_nextBlocks.Take(blockSize, sizeOf(m_blocks.size() + 1)));
        m_pFree = m_blocks.back().get();
        m_nFreeLeft = blockSize;
    }
    void* p = m_pFree + pad;
    m_pFree += pad + size;
    m_nFreeLeft -= pad + size;
    // Counts the padding along with the data, but not the unused ends of earlier blocks.
    m_nArenaUsed += pad + size;
    return p;
}

// Answers the compact-form flag to OR into the field's flags, or 0 where the text went into the
// row storage as wide or Latin-1 text.
BYTE CMemCursor::StoreText(const wchar_t* text, size_t n, CItemValue& item)
{
    auto allocate = [this](size_t size) { return Allocate(size, 1); };
    if (const BYTE flag = StoreCompactText(text, n, item, allocate))
        return flag;
    item.p = StoreWideText(text, n, allocate);
    return 0;
}

// 8-bit text is stored compact where possible, otherwise as its bytes. bLatin1 marks bytes that
// LoadWideText widens one for one (the ASCII path of StoreRow) instead of converting them as 8-bit
// text.
BYTE CMemCursor::StoreText(const char* text, size_t n, CItemValue& item, bool bLatin1)
{
    auto allocate = [this](size_t size) { return Allocate(size, 1); };
    if (const BYTE flag = StoreCompactText(text, n, item, allocate))
        return flag;
    const void* start = nullptr;
    BYTE* out = NewBlob(allocate, n, bLatin1, n, start);
    if (n)
        std::memcpy(out, text, n);
    item.p = start;
    return 0;
}

void CMemCursor::DeleteSource()
{
    // The database registration made by ReadToEndBeforeTransactions is undone before the source
    // goes.
    if (m_pWatchedDatabase != nullptr)
    {
        m_pWatchedDatabase->RemoveStreamingResult(this);
        m_pWatchedDatabase = nullptr;
    }
    m_source.reset();
    // No more rows to come: the block made ahead for them goes.
    m_nextBlocks.Clear();
}

void CMemCursor::EndSource()
{
    // The end callback runs only while the source remains. It is moved out and cleared before the
    // call, so it runs at most once.
    if (m_source && m_sourceEnd)
    {
        const std::function<void(ICursor&)> end = std::move(m_sourceEnd);
        m_sourceEnd = nullptr;
        end(*m_source);
    }
    DeleteSource();
}

template <class Read>
bool CMemCursor::ReadSource(Read read)
{
    // Runs a read from the source. A CException it throws is handed to Stop and answered as false,
    // so no caller sees the exception.
    try
    {
        read();
        return true;
    }
    catch (CException* e)
    {
        Stop(e);
        return false;
    }
}

void CMemCursor::Stop(CException* e)
{
    CExceptionHolder held(e);
    // The statement ends here: whatever it holds (a SQLite file's shared lock, a server's
    // cursor) goes with it, and nothing reads the failed source again.
    DeleteSource();
    // A database error is copied whole; any other exception becomes a database error of its
    // formatted text, so ThrowStopError has one kind to throw.
    if (Zelt::CRDBException* pDBError = held.GetDBException())
        m_stopError = std::make_unique<CRDBException>(*pDBError);
    else
        m_stopError = std::make_unique<CRDBException>(FormatErrorText(e));
    // The notice comes after the source is dropped and the error kept, so whoever it tells finds
    // the cursor already stopped.
    if (m_stopNotice)
        m_stopNotice();
}

void CMemCursor::ThrowStopError() const
{
    // Throws a copy, so the kept error stays for later calls. With no error kept, it throws a
    // fixed text.
    throw new CRDBException(m_stopError ? *m_stopError : CRDBException(L"The rows stopped"));
}

void CMemCursor::ReadToEndBeforeTransactions(CRDatabase* pDatabase)
{
    // Registers at most once, and never without a database or a source left to read.
    if (m_pWatchedDatabase != nullptr || pDatabase == nullptr || !m_source)
        return;
    m_pWatchedDatabase = pDatabase;
    pDatabase->AddStreamingResult(this);
}

void CMemCursor::ReadToEnd()
{
    // INT_MAX is a row budget that ReadOnWhile does not run out of, so the source is read until it
    // ends or fails.
    ReadOn(INT_MAX);
}

bool CMemCursor::ReadOn(int nRows)
{
    // The budget is checked before each row. With no rows yet and nRows 3, the checks see 3, 2 and
    // 1 and read a row each, then 0 stops: three rows are read.
    return ReadOnWhile([&nRows] { return nRows-- > 0; });
}

bool CMemCursor::ReadOnUntil(LONGLONG nUntilMs)
{
    // The clock is looked at before every row: one row of a slow result can take long.
    return ReadOnWhile([this, nUntilMs] {
        // A source whose next row is not ready by nUntilMs stops the reading without a row; the
        // rows already kept stay.
        return GetTickMs() < nUntilMs && m_source->WaitNextRowReady(nUntilMs);
    });
}

template <class More>
bool CMemCursor::ReadOnWhile(More more)
{
    // Nothing to read: either every row is kept already or a failure ended the source.
    if (!m_source)
        return false;
    // Reading ahead never moves the reader: its row is put back afterwards.
    const int current = m_nCurrentRow;
    ReadSource([&] {
        if (m_rows.empty())
        {
            // The first row is read only if the condition allows one.
            if (!more() || !ReadFirstSourceRow())
                return;
        }
        // The condition is asked only while the source has rows left, so no budget is spent on the
        // end itself.
        while (m_source && !m_source->IsEOF() && more())
        {
            // A source move that fails ends this call but keeps the source, so a later call tries
            // again.
            if (!m_source->MoveNext())
                break;
            if (!m_source->IsEOF())
                FetchRow();
        }
        // Once at its end, the source is ended here, so IsEOF and GetStatus answer from the kept
        // rows.
        if (m_source && m_source->IsEOF())
            EndSource();
    });
    m_nCurrentRow = current;
    // True while more rows may still come from the source.
    return m_source != nullptr;
}

void CMemCursor::FetchRow()
{
    if (!m_source)
        return;
    // The row is appended after the kept rows; the current row is left as it is.
    m_rows.push_back(StoreRow(*m_source));
}

CMemCursor::CItemValue* CMemCursor::StoreRow(ICursor& from)
{
    ICursor* const source = &from;
    const size_t count = m_columns.size();
    // A row is one piece holding its slots, followed by one flag byte per column. With 8-byte
    // slots, 3 columns take 3 × 8 + 3 = 27 bytes, packed unaligned.
    const size_t rowBytes = (sizeof(CItemValue) + 1) * count;
    CItemValue* items = static_cast<CItemValue*>(Allocate(rowBytes, 1));
    // Zeroed so that every field starts NULL with no flags; a column skipped below stays that way.
    std::memset(items, 0, rowBytes);
    BYTE* flags = reinterpret_cast<BYTE*>(items + count);
    for (size_t i = 0; i < count; ++i)
    {
        const UINT col = static_cast<UINT>(i + 1);
        CItemValue& item = items[i];
        const int type = m_columns[i].nStoreType;
        // Columns of no known type are not read and stay NULL.
        if (type == SQL_C_DEFAULT)
            continue;
        // Only text and bytes can come cut short; a value of fixed size is never asked about.
        if ((type == SQL_C_WCHAR || type == SQL_C_CHAR || type == SQL_C_BINARY) &&
            source->IsFieldTruncated(col))
            flags[i] = kFieldTruncated;
        // A text that reads as a SQLite blob's keeps what the source tells of it.
        auto keepBlobForm = [&](const auto* text, size_t n) {
            if (ReadsAsSQLiteBlob(text, n))
                flags[i] |= static_cast<BYTE>(source->GetFieldBlobForm(col) << kFieldBlobFormShift);
        };
        if (MayBeHeldAsText(type) && source->IsFieldHeldAsText(col))
        {
            source->GetFieldText(col, m_scratchText);
            const size_t n = static_cast<size_t>(m_scratchText.GetLength());
            // Assigned rather than ORed: the truncation flag above is set only for text and byte
            // columns, and those never come here.
            flags[i] = kFieldNotNull | kFieldHeldAsText;
            flags[i] |= StoreText(m_scratchText.GetString(), n, item);
            keepBlobForm(m_scratchText.GetString(), n);
            continue;
        }
        bool present = false;
        switch (type)
        {
        case SQL_C_UTINYINT:
        case SQL_C_ULONG:
        case SQL_C_USHORT:
        case SQL_C_TINYINT:
        case SQL_C_LONG:
        case SQL_C_SHORT: {
            // Read through a long and kept as 32 bits. The unsigned kinds are read back through
            // u32, so the same bits give their unsigned value.
            long v = 0;
            present = source->GetFieldLong(col, v);
            item.i32 = static_cast<INT32>(v);
            break;
        }
        case SQL_C_UBIGINT:
        case SQL_C_SBIGINT: {
            LONGLONG v = 0;
            present = source->GetFieldBigInt(col, v);
            item.i64 = v;
            break;
        }
        case SQL_C_BIT: {
            bool v = false;
            present = source->GetFieldBool(col, v);
            item.b = v ? 1 : 0;
            break;
        }
        case SQL_C_FLOAT: {
            float v = 0;
            present = source->GetFieldFloat(col, v);
            item.f = v;
            break;
        }
        case SQL_C_DOUBLE: {
            double v = 0;
            present = source->GetFieldDouble(col, v);
            item.d = v;
            break;
        }
        case SQL_C_WCHAR: {
            // Text the source holds as ASCII bytes is kept as they are: the one-byte form it
            // would be narrowed to anyway, without widening it first.
            const char* ascii = nullptr;
            size_t n = 0;
            // ASCII bytes are stored with the Latin-1 flag, so GetFieldText widens them one for
            // one.
            if (source->GetFieldAsciiText(col, ascii, n))
            {
                flags[i] |= StoreText(ascii, n, item, true);
                present = true;
                keepBlobForm(ascii, n);
                break;
            }
            // Not emptied first: a source that gives a value sets the whole text, and the
            // buffer is reused from row to row.
            present = source->GetFieldText(col, m_scratchText);
            if (present)
            {
                const size_t n = static_cast<size_t>(m_scratchText.GetLength());
                flags[i] |= StoreText(m_scratchText.GetString(), n, item);
                keepBlobForm(m_scratchText.GetString(), n);
            }
            break;
        }
        case SQL_C_CHAR: {
            // Emptied first, unlike the wide buffer above.
            m_scratchTextA.Empty();
            present = source->GetFieldTextA(col, m_scratchTextA);
            if (present)
            {
                const size_t n = static_cast<size_t>(m_scratchTextA.GetLength());
                flags[i] |= StoreText(m_scratchTextA.GetString(), n, item, false);
                keepBlobForm(m_scratchTextA.GetString(), n);
            }
            break;
        }
        case SQL_C_BINARY: {
            // Binary data has no compact form and keeps no blob form: its bytes are stored as they
            // are.
            m_scratchBytes.RemoveAll();
            present = source->GetFieldBinary(col, m_scratchBytes);
            if (present)
            {
                const size_t n = static_cast<size_t>(m_scratchBytes.GetSize());
                item.p = StoreBytes(m_scratchBytes.GetData(), n,
                                    [this](size_t size) { return Allocate(size, 1); });
            }
            break;
        }
        case SQL_C_GUID: {
            GUID v{};
            present = source->GetFieldGuid(col, v);
            if (present)
            {
                // The stored GUID starts on 4 bytes, as does every stored structure, and the slot
                // points at it.
                void* p = Allocate(sizeof v, 4);
                std::memcpy(p, &v, sizeof v);
                item.p = p;
            }
            break;
        }
        case SQL_C_TIMESTAMP: {
            TIMESTAMP_STRUCT v{};
            present = source->GetFieldTimestamp(col, v);
            UINT64 packed = 0;
            // Packed into the slot where PackTimestamp allows, otherwise stored on 4 bytes, which
            // keeps the pointer's lowest bit clear for TimestampOf.
            if (present && PackTimestamp(v, packed))
                item.u64 = packed;
            else if (present)
            {
                void* p = Allocate(sizeof v, 4);
                std::memcpy(p, &v, sizeof v);
                item.p = p;
            }
            break;
        }
        case SQL_C_SS_TIMESTAMPOFFSET: {
            SQL_SS_TIMESTAMPOFFSET_STRUCT v{};
            present = source->GetFieldTimestampOffset(col, v);
            if (present)
            {
                void* p = Allocate(sizeof v, 4);
                std::memcpy(p, &v, sizeof v);
                item.p = p;
            }
            break;
        }
        default: break; // not read: NULL
        }
        // NotNull is set only where the source gave a value; a getter answering false leaves the
        // field NULL, whatever the slot holds.
        if (present)
            flags[i] |= kFieldNotNull;
    }
    return items;
}

// ---------------------------------------------------------------------------------------------
// Rows changed in place

namespace {

// The whole text, white space around it allowed, as a number: an integer within [lo, hi] or a
// double; false for anything else (the field then keeps the text itself).
bool ParseWholeInteger(const CString& text, long long lo, long long hi, long long& value)
{
    // Narrowed to 8-bit text for ParsePlainInteger; an empty or all-blank text is no number.
    CString trimmed = text;
    trimmed.Trim();
    const CStringA narrow(trimmed);
    if (narrow.IsEmpty())
        return false;
    return ParsePlainInteger(narrow.GetString(), static_cast<size_t>(narrow.GetLength()), lo, hi,
                             value);
}

bool ParseWholeDouble(const CString& text, double& value)
{
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return false;
    wchar_t* end = nullptr;
    // wcstod must consume the whole trimmed text: "1e3" gives 1000, while "1.5 kg" stops at the
    // blank and fails.
    value = wcstod(trimmed.GetString(), &end);
    return end != nullptr && *end == 0;
}

bool ParseHexBytes(const CString& text, std::vector<BYTE>& bytes)
{
    CString hex = text;
    hex.Trim();
    // An optional 0x or 0X prefix, then an even count of hex digits. "0xAB0F" gives the two bytes
    // 0xAB and 0x0F, "ABC" fails, and an empty text (or "0x" alone) gives no bytes and succeeds.
    if (hex.GetLength() >= 2 && hex[0] == L'0' && (hex[1] == L'x' || hex[1] == L'X'))
        hex = hex.Mid(2);
    if (hex.GetLength() % 2 != 0)
        return false;
    bytes.clear();
    for (int i = 0; i < hex.GetLength(); i += 2)
    {
        if (!iswxdigit(hex[i]) || !iswxdigit(hex[i + 1]))
            return false;
        bytes.push_back(static_cast<BYTE>(wcstoul(hex.Mid(i, 2).GetString(), nullptr, 16)));
    }
    return true;
}

} // namespace

bool CMemCursor::HasColumnsOf(ICursor& from)
{
    // Rows from another cursor are stored by position and read by this cursor's store types. So it
    // must match in column count, numeric-as-text mode, and each column's C type and name (without
    // regard to case).
    if (from.GetColumnCount() != static_cast<short>(m_columns.size()) ||
        from.IsNumericAsText() != m_bNumericAsText)
        return false;
    for (size_t i = 0; i < m_columns.size(); ++i)
    {
        const UINT col = static_cast<UINT>(i + 1);
        if (from.GetColumnCType(col) != m_columns[i].nCType ||
            from.GetColumnName(col).CompareNoCase(m_columns[i].desc.strName) != 0)
            return false;
    }
    return true;
}

void CMemCursor::PlaceRow(int nRow, CItemValue* items, bool bInsert)
{
    // A replaced row's old values stay in the row storage; only the pointer changes.
    if (!bInsert)
    {
        m_rows[static_cast<size_t>(nRow)] = items;
        return;
    }
    // Inserting at or before the current row moves its index on by one, so the same row stays
    // current.
    m_rows.insert(m_rows.begin() + nRow, items);
    if (m_nCurrentRow >= nRow)
        ++m_nCurrentRow;
}

bool CMemCursor::ReplaceRow(int nRow, ICursor& from)
{
    // Replacing needs an existing row. Inserting also allows the row count itself, which appends.
    if (nRow < 0 || nRow >= static_cast<int>(m_rows.size()) || !HasColumnsOf(from))
        return false;
    PlaceRow(nRow, StoreRow(from), false);
    return true;
}

bool CMemCursor::InsertRow(int nRow, ICursor& from)
{
    if (nRow < 0 || nRow > static_cast<int>(m_rows.size()) || !HasColumnsOf(from))
        return false;
    PlaceRow(nRow, StoreRow(from), true);
    return true;
}

bool CMemCursor::ReplaceRowFields(int nRow, const std::vector<CFieldText>& fields)
{
    // Fewer fields than columns are allowed; the rest keep the row's values.
    if (nRow < 0 || nRow >= static_cast<int>(m_rows.size()) || fields.size() > m_columns.size())
        return false;
    PlaceRow(nRow, StoreRowFields(nRow, fields), false);
    return true;
}

bool CMemCursor::InsertRowFields(int nRow, const std::vector<CFieldText>& fields)
{
    if (nRow < 0 || nRow > static_cast<int>(m_rows.size()) || fields.size() > m_columns.size())
        return false;
    // -1 means there is no row to copy from, so the new row starts all NULL.
    PlaceRow(nRow, StoreRowFields(-1, fields), true);
    return true;
}

bool CMemCursor::RemoveRow(int nRow)
{
    if (nRow < 0 || nRow >= static_cast<int>(m_rows.size()))
        return false;
    // The row's values stay in the row storage until the cursor closes: it never frees a part.
    m_rows.erase(m_rows.begin() + nRow);
    // Removing a row before the current one moves the index back by one. Removing the current row
    // leaves the index on the row that followed it, or on the end.
    if (m_nCurrentRow > nRow)
        --m_nCurrentRow;
    return true;
}

CMemCursor::CItemValue* CMemCursor::StoreRowFields(int nRow, const std::vector<CFieldText>& fields)
{
    const size_t count = m_columns.size();
    const size_t rowBytes = (sizeof(CItemValue) + 1) * count;
    // The new row is taken fresh from the row storage, so the row it replaces stays readable until
    // PlaceRow swaps the pointer.
    CItemValue* items = static_cast<CItemValue*>(Allocate(rowBytes, 1));
    // The fields not given keep their slots, which point into the row storage as before.
    if (nRow >= 0)
        std::memcpy(items, m_rows[static_cast<size_t>(nRow)], rowBytes);
    else
        std::memset(items, 0, rowBytes);
    // The flag bytes follow the slots as in StoreRow and were copied along with them, so fields
    // not given keep their flags as well.
    BYTE* flags = reinterpret_cast<BYTE*>(items + count);
    auto allocate = [this](size_t size) { return Allocate(size, 1); };
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const CFieldText& field = fields[i];
        if (!field.bGiven)
            continue;
        CItemValue& item = items[i];
        // A given field starts again from an empty slot with no flags; a NULL field, or a column
        // of no known type, stays that way.
        item.u64 = 0;
        flags[i] = 0;
        const int type = m_columns[i].nStoreType;
        if (field.bNull || type == SQL_C_DEFAULT)
            continue;
        flags[i] = kFieldNotNull;
        const CString& text = field.strText;
        long long n = 0;
        double d = 0;
        std::vector<BYTE> bytes;
        bool kept = true;
        switch (type)
        {
        case SQL_C_WCHAR:
            flags[i] |= StoreText(text.GetString(), static_cast<size_t>(text.GetLength()), item);
            break;
        case SQL_C_CHAR: {
            const CStringA narrow(text);
            flags[i] |=
                StoreText(narrow.GetString(), static_cast<size_t>(narrow.GetLength()), item, false);
            break;
        }
        case SQL_C_UTINYINT:
        case SQL_C_ULONG:
        case SQL_C_USHORT:
            // Unsigned kinds take 0 to UINT32_MAX, so "-1" does not parse and is kept as text
            // instead.
            kept = ParseWholeInteger(text, 0, UINT32_MAX, n);
            item.u32 = static_cast<UINT32>(n);
            break;
        case SQL_C_TINYINT:
        case SQL_C_LONG:
        case SQL_C_SHORT:
            kept = ParseWholeInteger(text, INT32_MIN, INT32_MAX, n);
            item.i32 = static_cast<INT32>(n);
            break;
        case SQL_C_UBIGINT:
        case SQL_C_SBIGINT:
            kept = ParseWholeInteger(text, INT64_MIN, INT64_MAX, n);
            item.i64 = n;
            break;
        case SQL_C_BIT:
            // Only 0 or 1 parse as a bit.
            kept = ParseWholeInteger(text, 0, 1, n);
            item.b = static_cast<BYTE>(n);
            break;
        case SQL_C_FLOAT:
            // Parsed as a double, then narrowed to float.
            kept = ParseWholeDouble(text, d);
            item.f = static_cast<float>(d);
            break;
        case SQL_C_DOUBLE:
            kept = ParseWholeDouble(text, d);
            item.d = d;
            break;
        case SQL_C_BINARY:
            kept = ParseHexBytes(text, bytes);
            if (kept)
                item.p = StoreBytes(bytes.data(), bytes.size(), allocate);
            break;
        case SQL_C_TIMESTAMP: {
            CString trimmed = text;
            trimmed.Trim();
            const CStringA narrow(trimmed);
            TIMESTAMP_STRUCT ts{};
            // Parsed from the trimmed 8-bit text, then packed into the slot or stored, as in
            // StoreRow.
            kept = ParsePlainTimestamp(narrow.GetString(), static_cast<size_t>(narrow.GetLength()),
                                       narrow.GetLength() == 10, ts);
            UINT64 packed = 0;
            if (kept && PackTimestamp(ts, packed))
                item.u64 = packed;
            else if (kept)
            {
                void* p = Allocate(sizeof ts, 4);
                std::memcpy(p, &ts, sizeof ts);
                item.p = p;
            }
            break;
        }
        // GUID and offset timestamp columns have no parser here, so their text is always held as
        // text.
        default: kept = false; break;
        }
        if (!kept)
        {
            // Text that does not parse is kept as given and flagged as held text: the typed
            // getters then refuse it, and the text getters return it.
            flags[i] = kFieldNotNull | kFieldHeldAsText;
            flags[i] |= StoreText(text.GetString(), static_cast<size_t>(text.GetLength()), item);
        }
    }
    return items;
}

// The first row the memory cursor keeps is the source's first row: a source that stands on it
// already (a recordset right after its execution) is not moved past it.
bool CMemCursor::ReadFirstSourceRow()
{
    // A source that is both BOF and EOF has no rows and is not moved. Any other source is taken to
    // its first row, and a failed MoveFirst reads nothing.
    if (!(m_source->IsBOF() && m_source->IsEOF()))
    {
        if (!m_source->MoveFirst())
            return false;
    }
    // An empty result ends the source at once and still answers true, since there was nothing to
    // read.
    if (m_source->IsEOF())
        EndSource();
    else
        FetchRow();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Moves

bool CMemCursor::MoveFirst()
{
    // Before any row is kept, the first is read. A failure (through Stop) or a failed MoveFirst
    // answers false.
    if (m_source && m_rows.empty())
    {
        bool bRead = false;
        ReadSource([&] { bRead = ReadFirstSourceRow(); });
        if (!bRead)
            return false;
    }
    if (m_rows.empty())
        return false;
    m_nCurrentRow = 0;
    return true;
}

bool CMemCursor::MoveNext()
{
    // A source already at its end is ended first, so the move below is made among the kept rows
    // only.
    if (m_source && m_source->IsEOF())
        EndSource();
    const int count = static_cast<int>(m_rows.size());
    if (m_source)
    {
        // A failure stops the rows: the step then goes to the end, as after the last row.
        bool bMoved = true;
        ReadSource([&] {
            // Only a move from the last kept row reads from the source; moves among kept rows read
            // nothing.
            if (m_rows.empty())
                bMoved = ReadFirstSourceRow();
            else if (m_nCurrentRow == count - 1)
            {
                // A source move that fails answers false, and the current row stays where it is.
                bMoved = m_source->MoveNext();
                if (!bMoved)
                    return;
                if (m_source->IsEOF())
                    EndSource();
                else
                    FetchRow();
            }
        });
        if (!bMoved)
            return false;
    }
    if (m_rows.empty())
        return false;
    // The move may reach one past the last row, the end position where IsEOF is true, but no
    // further. With 3 rows kept, index 2 moves to 3 (the end), and a move from 3 fails.
    if (m_nCurrentRow + 1 > static_cast<int>(m_rows.size()))
        return false;
    ++m_nCurrentRow;
    return true;
}

bool CMemCursor::IsNextRowReady()
{
    // Ready without waiting where a kept row follows, where the source is gone or at its end, or
    // where the source says its next row is ready.
    return m_nCurrentRow + 1 < static_cast<int>(m_rows.size()) || !m_source || m_source->IsEOF() ||
           m_source->IsNextRowReady();
}

bool CMemCursor::WaitNextRowReady(LONGLONG nUntilMs)
{
    return m_nCurrentRow + 1 < static_cast<int>(m_rows.size()) || !m_source || m_source->IsEOF() ||
           m_source->WaitNextRowReady(nUntilMs);
}

bool CMemCursor::MovePrev()
{
    // From the end position, the previous row is the last one; from the first row or BOF there is
    // none.
    if (m_rows.empty() || m_nCurrentRow < 1)
        return false;
    --m_nCurrentRow;
    return true;
}

bool CMemCursor::MoveLast()
{
    // Reads the rest through MoveNext, which moves the current row along; a failed move answers
    // false wherever it stopped.
    while (m_source && !m_source->IsEOF())
    {
        if (!MoveNext())
            return false;
    }
    // The loop ends when the source reaches its end or is lost through Stop; either way the source
    // is ended here.
    EndSource();
    if (m_rows.empty())
        return false;
    m_nCurrentRow = static_cast<int>(m_rows.size()) - 1;
    return true;
}

bool CMemCursor::SetAbsolutePosition(int row)
{
    // Positions count from 1, so the current index is one less.
    if (row < 1)
        return false;
    if (row <= static_cast<int>(m_rows.size()))
    {
        m_nCurrentRow = row - 1;
        return true;
    }
    if (!m_source)
    {
        // With every row kept, one past the last is the end position. With 5 rows, position 6
        // gives index 5 (EOF) and position 7 fails.
        if (row - 1 <= static_cast<int>(m_rows.size()))
        {
            m_nCurrentRow = row - 1;
            return true;
        }
        return false;
    }
    // Saved so the reader can be put back if the source fails before reaching the row.
    const int from = m_nCurrentRow;
    while (m_source && !m_source->IsEOF())
    {
        if (!MoveNext())
        {
            m_nCurrentRow = from;
            return false;
        }
        if (row <= static_cast<int>(m_rows.size()))
        {
            m_nCurrentRow = row - 1;
            return true;
        }
    }
    // The source ended before the row: one row past the last is the end position, as on a
    // drained cursor; rows further on do not exist and the cursor stays where it was.
    EndSource();
    if (row - 1 <= static_cast<int>(m_rows.size()))
    {
        m_nCurrentRow = row - 1;
        return true;
    }
    m_nCurrentRow = from;
    return false;
}

bool CMemCursor::Move(int rows, USHORT fetchType)
{
    switch (fetchType)
    {
    case SQL_FETCH_NEXT: return MoveNext();
    case SQL_FETCH_FIRST: return MoveFirst();
    case SQL_FETCH_LAST: return MoveLast();
    case SQL_FETCH_PRIOR: return MovePrev();
    case SQL_FETCH_ABSOLUTE: return SetAbsolutePosition(rows);
    // Relative to the current row, turned into an absolute position counted from 1. At index 4
    // (position 5), -2 gives position 3, which is index 2.
    case SQL_FETCH_RELATIVE: return SetAbsolutePosition(m_nCurrentRow + rows + 1);
    default: return false;
    }
}

bool CMemCursor::IsBOF()
{
    // BOF holds when there are no rows, as well as before the first row.
    return m_rows.empty() || m_nCurrentRow < 0;
}

bool CMemCursor::IsEOF()
{
    // Never at the end while the source remains, since rows may still come; MoveNext ends a
    // finished source before moving.
    if (m_source)
        return false;
    if (m_rows.empty())
        return true;
    return m_nCurrentRow >= static_cast<int>(m_rows.size());
}

void CMemCursor::GetStatus(CStatus& status)
{
    status.nCurrentRow = IsBOF() ? -1 : m_nCurrentRow;
    // The row count is final only once the source ended without an error; a stopped read's count
    // is only what it got.
    status.bCountFinal = !m_source && !m_stopError;
}

// ---------------------------------------------------------------------------------------------
// Fields

const CMemCursor::CItemValue* CMemCursor::GetItem(UINT col) const
{
    // Null at BOF, at the end position, or for a column out of range.
    if (m_rows.empty() || m_nCurrentRow < 0 || m_nCurrentRow >= static_cast<int>(m_rows.size()))
        return nullptr;
    if (col < 1 || col > m_columns.size())
        return nullptr;
    return &m_rows[static_cast<size_t>(m_nCurrentRow)][col - 1];
}

const CMemCursor::CItemValue* CMemCursor::GetItemOrThrow(UINT col) const
{
    const CItemValue* item = GetItem(col);
    if (!item)
        ThrowNoColumn(col);
    return item;
}

BYTE CMemCursor::FieldFlags(UINT col) const
{
    // The flag bytes follow the row's slots. There are no checks here, so each caller first checks
    // the row and column through GetItemOrThrow.
    const CItemValue* row = m_rows[static_cast<size_t>(m_nCurrentRow)];
    return reinterpret_cast<const BYTE*>(row + m_columns.size())[col - 1];
}

bool CMemCursor::IsFieldValid(UINT col)
{
    GetItemOrThrow(col);
    return (FieldFlags(col) & kFieldNotNull) != 0;
}

bool CMemCursor::IsFieldNull(UINT col)
{
    GetItemOrThrow(col);
    return (FieldFlags(col) & kFieldNotNull) == 0;
}

bool CMemCursor::IsFieldTruncated(UINT col)
{
    GetItemOrThrow(col);
    return (FieldFlags(col) & kFieldTruncated) != 0;
}

bool CMemCursor::IsFieldHeldAsText(UINT col)
{
    GetItemOrThrow(col);
    return (FieldFlags(col) & kFieldHeldAsText) != 0;
}

// The blob-form bits that StoreRow copied from the source for text that reads as a SQLite blob; 0
// where none was kept.
int CMemCursor::GetFieldBlobForm(UINT col)
{
    GetItemOrThrow(col);
    return (FieldFlags(col) & kFieldBlobFormMask) >> kFieldBlobFormShift;
}

bool CMemCursor::IsFieldTypeUnknown(UINT col)
{
    GetItemOrThrow(col);
    // Goes by the reported C type, not the store type.
    return GetColumnCType(col) == SQL_C_DEFAULT;
}

bool CMemCursor::IsFieldEmpty(UINT col)
{
    const CItemValue* item = GetItemOrThrow(col);
    const int type = m_columns[col - 1].nStoreType;
    // (A text kept in its slot is never empty.)
    if (FieldFlags(col) & kFieldTextInSlot)
        return false;
    // Held text is empty when its stored length is 0; a half-byte text's length counts characters
    // like any other.
    if (FieldFlags(col) & kFieldHeldAsText)
        return CBlob::At(item->p).Length() == 0;
    switch (type)
    {
    case SQL_C_WCHAR:
    case SQL_C_CHAR:
    case SQL_C_BINARY: {
        // A NULL text or binary field counts as empty.
        return !(FieldFlags(col) & kFieldNotNull) || !item->p || CBlob::At(item->p).Length() == 0;
    }
    case SQL_C_SS_TIMESTAMPOFFSET:
    case SQL_C_UTINYINT:
    case SQL_C_ULONG:
    case SQL_C_USHORT:
    case SQL_C_TINYINT:
    case SQL_C_LONG:
    case SQL_C_SHORT:
    case SQL_C_UBIGINT:
    case SQL_C_SBIGINT:
    case SQL_C_BIT:
    case SQL_C_FLOAT:
    case SQL_C_DOUBLE:
    // A number or a timestamp is never empty, NULL or not.
    case SQL_C_TIMESTAMP: return false;
    // Any other kind throws.
    default: ThrowUnknownType(GetColumnCType(col));
    }
}

// The pattern every getter follows: the item (or "No column #"), false for NULL, a value held
// as text refused (the text getters take it first), then the stored C type and, for the kinds
// held in row storage, the pointer (or "No data for field #").
#define QL_MEM_ITEM(col, item, type)                                                               \
    const CItemValue* item = GetItemOrThrow(col);                                                  \
    if (!(FieldFlags(col) & kFieldNotNull))                                                        \
        return false;                                                                              \
    if (FieldFlags(col) & kFieldHeldAsText)                                                        \
        ThrowHeldAsText(col);                                                                      \
    const int type = m_columns[(col)-1].nStoreType;                                                \
    if (IsPointerKind(type) && !item->p)                                                           \
        ThrowNoData(col);

bool CMemCursor::GetFieldDouble(UINT col, double& value)
{
    // Every integer or floating kind converts. The unsigned 32-bit kinds are read as u32 and the
    // signed ones as i32, so the slot's bits give each kind's own value; a bit or text kind
    // throws.
    QL_MEM_ITEM(col, item, type)
    if (IsUnsigned32Kind(type))
        value = static_cast<double>(item->u32);
    else if (IsIntegerKind(type))
        value = static_cast<double>(item->i32);
    else if (type == SQL_C_UBIGINT)
        value = static_cast<double>(item->u64);
    else if (type == SQL_C_SBIGINT)
        value = static_cast<double>(item->i64);
    else if (type == SQL_C_FLOAT)
        value = item->f;
    else if (type == SQL_C_DOUBLE)
        value = item->d;
    else
        ThrowUnknownType(type);
    return true;
}

bool CMemCursor::GetFieldFloat(UINT col, float& value)
{
    double d = 0;
    // Read as a double, then narrowed, so this takes every kind GetFieldDouble takes.
    if (!GetFieldDouble(col, d))
        return false;
    value = static_cast<float>(d);
    return true;
}

bool CMemCursor::GetFieldBigInt(UINT col, LONGLONG& value)
{
    // Integers only: a float or double throws rather than being rounded.
    QL_MEM_ITEM(col, item, type)
    if (IsUnsigned32Kind(type))
        value = static_cast<LONGLONG>(item->u32);
    else if (IsIntegerKind(type))
        value = item->i32;
    else if (type == SQL_C_UBIGINT || type == SQL_C_SBIGINT)
        value = item->i64;
    else
        ThrowUnknownType(type);
    return true;
}

bool CMemCursor::GetFieldShort(UINT col, short& value)
{
    QL_MEM_ITEM(col, item, type)
    LONGLONG n = 0;
    // A signed 64-bit value comes through NarrowIntegerOfWide within the short range. A 32-bit
    // kind gives the slot's low 16 bits: i32 -5 is 0xFFFFFFFB, whose low half 0xFFFB reads as -5.
    if (type == SQL_C_SBIGINT &&
        NarrowIntegerOfWide(GetColumn(col), col, item->i64, INT16_MIN, INT16_MAX, n))
    {
        value = static_cast<short>(n);
        return true;
    }
    // Any other kind throws, including a 64-bit value that NarrowIntegerOfWide did not give.
    if (!IsIntegerKind(type))
        ThrowUnknownType(type);
    value = static_cast<short>(item->u32 & 0xFFFF);
    return true;
}

bool CMemCursor::GetFieldLong(UINT col, long& value)
{
    QL_MEM_ITEM(col, item, type)
    LONGLONG n = 0;
    // Integer kinds come as stored. A signed 64-bit value is narrowed to long's range, floats go
    // through DoubleToLong (out of range throws), and other kinds throw.
    if (IsIntegerKind(type))
    {
        value = item->i32;
    }
    else if (type == SQL_C_SBIGINT &&
             NarrowIntegerOfWide(GetColumn(col), col, item->i64, INT32_MIN, INT32_MAX, n))
    {
        value = static_cast<long>(n);
    }
    else if (type == SQL_C_FLOAT || type == SQL_C_DOUBLE)
    {
        const double d = type == SQL_C_FLOAT ? item->f : item->d;
        if (!DoubleToLong(d, value))
            ThrowValueOutOfRange(col);
    }
    else
    {
        ThrowUnknownType(type);
    }
    return true;
}

bool CMemCursor::GetFieldInt(UINT col, int& value)
{
    {
        // BIT is answered from its byte inside this block; any other kind goes on to GetFieldLong,
        // and a NULL has already returned false here.
        QL_MEM_ITEM(col, item, type)
        if (type == SQL_C_BIT)
        {
            value = item->b;
            return true;
        }
    }
    long v = 0;
    if (!GetFieldLong(col, v))
        return false;
    value = static_cast<int>(v);
    return true;
}

bool CMemCursor::GetFieldByte(UINT col, BYTE& value)
{
    QL_MEM_ITEM(col, item, type)
    if (type != SQL_C_UTINYINT && type != SQL_C_TINYINT)
        ThrowUnknownType(type);
    // Tiny integers only, as the slot's low byte: a stored -1 gives 255.
    value = static_cast<BYTE>(item->u32 & 0xFF);
    return true;
}

bool CMemCursor::GetFieldBool(UINT col, bool& value)
{
    QL_MEM_ITEM(col, item, type)
    if (type != SQL_C_BIT)
        ThrowUnknownType(type);
    // BIT only; no integer kind converts to a bool here.
    value = item->b != 0;
    return true;
}

bool CMemCursor::GetFieldGuid(UINT col, GUID& value)
{
    QL_MEM_ITEM(col, item, type)
    if (type != SQL_C_GUID)
        ThrowUnknownType(type);
    std::memcpy(&value, item->p, sizeof value);
    return true;
}

bool CMemCursor::GetFieldBinary(UINT col, CByteArray& value)
{
    QL_MEM_ITEM(col, item, type)
    if (type == SQL_C_GUID)
    {
        // A GUID column gives its bytes through GuidToBytes; a binary column gives its stored
        // bytes.
        GuidToBytes(*static_cast<const SQLGUID*>(item->p), value);
    }
    else if (type == SQL_C_BINARY)
    {
        const CBlob blob = CBlob::At(item->p);
        value.SetSize(static_cast<INT_PTR>(blob.nLength));
        if (blob.nLength)
            std::memcpy(value.GetData(), blob.Data(), blob.nLength);
    }
    else
    {
        ThrowUnknownType(type);
    }
    return true;
}

bool CMemCursor::GetFieldTimestamp(UINT col, TIMESTAMP_STRUCT& value)
{
    QL_MEM_ITEM(col, item, type)
    TIMESTAMP_STRUCT scratch{};
    if (type == SQL_C_TIMESTAMP)
        value = *TimestampOf(*item, scratch);
    else if (type == SQL_C_SS_TIMESTAMPOFFSET)
        CopyTimestamp(*static_cast<const SQL_SS_TIMESTAMPOFFSET_STRUCT*>(item->p), value);
    else
        ThrowUnknownType(type);
    return true;
}

bool CMemCursor::GetFieldTimestampOffset(UINT col, SQL_SS_TIMESTAMPOFFSET_STRUCT& value)
{
    QL_MEM_ITEM(col, item, type)
    TIMESTAMP_STRUCT scratch{};
    if (type == SQL_C_TIMESTAMP)
        TimestampToTimestampOffset(*TimestampOf(*item, scratch), value);
    else if (type == SQL_C_SS_TIMESTAMPOFFSET)
        std::memcpy(&value, item->p, sizeof value);
    else
        ThrowUnknownType(type);
    return true;
}

bool CMemCursor::GetFieldOleDateTime(UINT col, COleDateTime& value)
{
    TIMESTAMP_STRUCT ts{};
    if (!GetFieldTimestamp(col, ts))
        return false;
    // The fraction is not passed on, so seconds are the finest part kept.
    value.SetDateTime(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second);
    return true;
}

bool CMemCursor::GetFieldTime(UINT col, CTime& value)
{
    TIMESTAMP_STRUCT ts{};
    if (!GetFieldTimestamp(col, ts))
        return false;
    value = TimestampToTime(ts, col);
    return true;
}

bool CMemCursor::GetFieldText(UINT col, CString& value)
{
    // Held text is checked before the macro, which refuses it; IsFieldHeldAsText also throws for a
    // bad column or row.
    if (IsFieldHeldAsText(col))
    {
        // Held text is always stored through the wide StoreText, so it loads as compact or wide
        // text whatever the column's type.
        if (!LoadCompactText(*GetItem(col), FieldFlags(col), value))
            LoadWideText(GetItem(col)->p, value);
        return true;
    }
    QL_MEM_ITEM(col, item, type)
    if ((type == SQL_C_WCHAR || type == SQL_C_CHAR) &&
        LoadCompactText(*item, FieldFlags(col), value))
        return true;
    // Numbers are formatted from the slot: integers are padded and floats shaped by the column's
    // description.
    const CColumnDesc* desc = &m_columns[col - 1].desc;
    switch (type)
    {
    case SQL_C_WCHAR: LoadWideText(item->p, value); return true;
    case SQL_C_CHAR: {
        const CBlob blob = CBlob::At(item->p);
        // Stored 8-bit bytes are turned into wide text through CStringA's conversion.
        value = CString(
            CStringA(static_cast<const char*>(blob.Data()), static_cast<int>(blob.nLength)));
        return true;
    }
    case SQL_C_UTINYINT:
    case SQL_C_ULONG:
    case SQL_C_USHORT:
        SetUnsignedText(value, item->u32);
        PadIntegerText(value, desc);
        return true;
    case SQL_C_TINYINT:
    case SQL_C_LONG:
    case SQL_C_SHORT:
        SetSignedText(value, item->i32);
        PadIntegerText(value, desc);
        return true;
    case SQL_C_UBIGINT: SetUnsignedText(value, item->u64); return true;
    case SQL_C_SBIGINT: SetSignedText(value, item->i64); return true;
    case SQL_C_BIT: SetSignedText(value, item->b); return true;
    case SQL_C_FLOAT: SetDoubleText(value, item->f, desc); return true;
    case SQL_C_DOUBLE: SetDoubleText(value, item->d, desc); return true;
    case SQL_C_GUID: value = FormatGuid(*static_cast<const SQLGUID*>(item->p)); return true;
    case SQL_C_TIMESTAMP: {
        TIMESTAMP_STRUCT scratch{};
        SetTimestampText(value, TimestampOf(*item, scratch), desc->nSQLType);
        return true;
    }
    case SQL_C_SS_TIMESTAMPOFFSET:
        value = FormatTimestampOffset(static_cast<const SQL_SS_TIMESTAMPOFFSET_STRUCT*>(item->p));
        return true;
    case SQL_C_BINARY: {
        const CBlob blob = CBlob::At(item->p);
        value = MakeStringN(blob.pData, blob.nLength, blob.nLength);
        return true;
    }
    default: ThrowUnknownType(type);
    }
}

bool CMemCursor::GetFieldTextA(UINT col, CStringA& value)
{
    // 8-bit text is answered from its stored bytes with no wide round trip. Any other kind, and
    // held text, goes through GetFieldText and is narrowed.
    if (!IsFieldHeldAsText(col))
    {
        QL_MEM_ITEM(col, item, type)
        if (type == SQL_C_CHAR && LoadCompactText(*item, FieldFlags(col), value))
            return true;
        if (type == SQL_C_CHAR)
        {
            const CBlob blob = CBlob::At(item->p);
            value.SetString(static_cast<const char*>(blob.Data()), static_cast<int>(blob.nLength));
            return true;
        }
    }
    CString wide;
    if (!GetFieldText(col, wide))
        return false;
    value = CStringA(wide);
    return true;
}

#undef QL_MEM_ITEM

} // namespace Zelt
