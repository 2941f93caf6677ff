// CMariaDBKeyedSteps: a MariaDB table window's read in steps along its table's key (see
// mariadb_keyed_steps.h).
#include "dbaccess/mariadb_keyed_steps.h"

#include "dbaccess/db_exception.h"
#include "dbaccess/recordset.h"
#include "dbaccess/sql_names.h"
#include "dbaccess/sql_text.h"

#include <algorithm>
#include <map>

namespace Zelt {

namespace {

// The SHOW statements run beside the windows' reads, in their transaction where one is open.
constexpr UINT kShow = RS_READONLY | RS_WINDOW_READ;

// The type's name as SHOW COLUMNS writes it, without its size or attributes ("int(10) unsigned"
// is "int").
CString TypeWord(const CString& strType)
{
    CString word = strType.SpanExcluding(L"( ");
    word.MakeLower();
    return word;
}

// Digits with a sign and a fraction, as the driver gives an integer or a decimal: written back
// unquoted, it is that number.
bool IsNumberLiteral(const CString& text)
{
    const wchar_t* p = text.GetString();
    if (*p == L'-')
        ++p;
    const wchar_t* pDigits = p;
    while (*p >= L'0' && *p <= L'9')
        ++p;
    if (p == pDigits)
        return false;
    if (*p == L'.')
    {
        const wchar_t* pFraction = ++p;
        while (*p >= L'0' && *p <= L'9')
            ++p;
        if (p == pFraction)
            return false;
    }
    return *p == 0;
}

// Whether a text key column's values, read as Unicode and written back as literals, compare as
// the column's own: its character set is one of Unicode's (or Latin-1, ASCII), whose every value
// comes back the same (cp932, sjis, big5 and others map some values to a character that is
// written back as another), and a CHAR column's collation pads (the index holds CHAR values
// padded with spaces; a NO PAD comparison of a row's value, where the server reads the step by
// another index, does not: a tab sorts after 'a' in one and before it in the other).
bool IsTextKeyCollation(CString strCollation, bool bChar)
{
    strCollation.MakeLower();
    const CString strCharset = strCollation.SpanExcluding(L"_");
    static const wchar_t* const kRoundTrip[] = {L"utf8",  L"utf8mb3", L"utf8mb4",
                                                L"ucs2",  L"utf16",   L"utf16le",
                                                L"utf32", L"latin1",  L"ascii"};
    if (std::none_of(std::begin(kRoundTrip), std::end(kRoundTrip),
                     [&](const wchar_t* p) { return strCharset == p; }))
        return false;
    return !bChar || strCollation.Find(L"_nopad_") < 0;
}

// A field of the current row of a SHOW statement, by its column's name ("" for NULL or none).
CString ShowField(CRRecordset& rs, LPCWSTR pszColumn, bool* pbNull = nullptr)
{
    const int nColumn = rs.FindColumn(pszColumn);
    CString text;
    const bool bNull = nColumn <= 0 || rs.IsFieldNull(nColumn);
    if (!bNull)
        rs.GetFieldText(nColumn, text);
    if (pbNull)
        *pbNull = bNull;
    return text;
}

} // namespace

CMariaDBKeyedSteps::CMariaDBKeyedSteps(CRDatabase* pDatabase, LPCWSTR pszSelect)
    : m_pDatabase(pDatabase), m_strSelect(pszSelect)
{}

bool CMariaDBKeyedSteps::IsUsable(CRDatabase& db, LPCWSTR pszSelect)
{
    if (db.GetDBMSKind() != DBMS_MYSQL || db.IsInTransaction() ||
        db.GetConnectionHandle() == SQL_NULL_HDBC)
        return false;
    // All the table's columns, the window's own filter at most.
    CString strSelect(pszSelect);
    strSelect.TrimLeft();
    const CString strAll = L"SELECT * FROM ";
    return strSelect.Left(strAll.GetLength()).CompareNoCase(strAll) == 0 &&
           !ParseSelectTableName(strSelect).IsEmpty() &&
           FindSQLKeyword(strSelect, L"ORDER BY") < 0 && FindSQLKeyword(strSelect, L"LIMIT") < 0;
}

std::unique_ptr<CMariaDBKeyedSteps> CMariaDBKeyedSteps::Read(CRDatabase& db, LPCWSTR pszSelect,
                                                             const RunStatement& run,
                                                             bool& bCancelled)
{
    bCancelled = false;
    if (!IsUsable(db, pszSelect))
        return nullptr;
    std::unique_ptr<CMariaDBKeyedSteps> steps(new CMariaDBKeyedSteps(&db, pszSelect));
    steps->m_strTable = ParseSelectTableName(pszSelect);
    try
    {
        if (steps->ReadKeyColumns(run, bCancelled))
            return steps;
    }
    catch (CRDBException* e)
    {
        // The SELECT itself is read as it was, and says why it fails where it does.
        e->Delete();
    }
    return nullptr;
}

bool CMariaDBKeyedSteps::ReadKeyColumns(const RunStatement& run, bool& bCancelled)
{
    // Only InnoDB reads every step in the snapshot of the first: a MyISAM, Aria or MEMORY table
    // shows each step another session's changes since the one before (a row moved along the key
    // would show twice or not at all). SHOW CREATE TABLE names a temporary table's engine too;
    // its table options follow the line that closes the columns (a comment's or default's line
    // break is written as \n).
    {
        CRRecordset rs(m_pDatabase);
        if (!run(rs, L"SHOW CREATE TABLE " + m_strTable, kShow))
        {
            bCancelled = true;
            return false;
        }
        if (rs.IsEOF())
            return false;
        const CString strCreate = ShowField(rs, L"Create Table");
        const int nOptions = strCreate.Find(L"\n) ENGINE=");
        if (nOptions < 0 ||
            strCreate.Mid(nOptions + 10).SpanExcluding(L" \n").CompareNoCase(L"InnoDB") != 0)
            return false;
    }
    // The table's unique keys as SHOW KEYS lists them (the primary key first), each with its
    // columns by their place in it; one the steps cannot follow is marked so.
    struct CUniqueKey
    {
        CString strName;
        std::vector<std::pair<int, CString>> columns;
        bool bFollowed = true;
    };
    std::vector<CUniqueKey> keys;
    {
        CRRecordset rs(m_pDatabase);
        if (!run(rs, L"SHOW KEYS FROM " + m_strTable + L" WHERE Non_unique = 0", kShow))
        {
            bCancelled = true;
            return false;
        }
        for (; !rs.IsEOF(); rs.MoveNext())
        {
            const CString strKey = ShowField(rs, L"Key_name");
            if (keys.empty() || keys.back().strName != strKey)
                keys.push_back(CUniqueKey{strKey});
            bool bWhole = false;
            ShowField(rs, L"Sub_part", &bWhole);
            // A part of a column's value, a hash or a descending part: its order is not the
            // column's, or not one the server reads along the index. A column that may be NULL:
            // the key does not tell its rows apart.
            if (!bWhole || ShowField(rs, L"Index_type").CompareNoCase(L"BTREE") != 0 ||
                ShowField(rs, L"Collation") != L"A" || !ShowField(rs, L"Null").IsEmpty())
                keys.back().bFollowed = false;
            keys.back().columns.emplace_back(_wtoi(ShowField(rs, L"Seq_in_index")),
                                             ShowField(rs, L"Column_name"));
        }
    }
    if (keys.empty())
        return false;
    // Each column's kind: 1 written as a number (integer, decimal), 2 as a text literal, which
    // compares in the column's collation; 0 neither, and an invisible column, which is not among
    // the SELECT's (nothing could be ordered by it).
    std::map<CString, int> kinds;
    {
        CRRecordset rs(m_pDatabase);
        if (!run(rs, L"SHOW FULL COLUMNS FROM " + m_strTable, kShow))
        {
            bCancelled = true;
            return false;
        }
        for (; !rs.IsEOF(); rs.MoveNext())
        {
            const CString strWord = TypeWord(ShowField(rs, L"Type"));
            CString strExtra = ShowField(rs, L"Extra");
            strExtra.MakeUpper();
            int nKind = 0;
            if (strWord == L"tinyint" || strWord == L"smallint" || strWord == L"mediumint" ||
                strWord == L"int" || strWord == L"bigint" || strWord == L"decimal")
                nKind = 1;
            else if ((strWord == L"varchar" || strWord == L"char") &&
                     IsTextKeyCollation(ShowField(rs, L"Collation"), strWord == L"char"))
                nKind = 2;
            if (strExtra.Find(L"INVISIBLE") >= 0)
                nKind = 0;
            CString strField = ShowField(rs, L"Field");
            strField.MakeUpper();
            kinds[strField] = nKind;
        }
    }
    for (CUniqueKey& key : keys)
    {
        std::sort(key.columns.begin(), key.columns.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<CKeyColumn> columns;
        for (const auto& [nSeq, strName] : key.columns)
        {
            CString strUpper = strName;
            strUpper.MakeUpper();
            const auto found = kinds.find(strUpper);
            if (!key.bFollowed || found == kinds.end() || found->second == 0)
                break;
            CKeyColumn column;
            column.strName = strName;
            column.bNumber = found->second == 1;
            columns.push_back(column);
        }
        if (columns.size() == key.columns.size())
        {
            m_key = std::move(columns);
            return true;
        }
    }
    return false;
}

CString CMariaDBKeyedSteps::StepText(int nRows, int nSkip) const
{
    // (A line comment at the SELECT's end ends before the parenthesis.)
    CString strText = L"SELECT * FROM (\n" + m_strSelect + L"\n) ql_keyed";
    CString strOrder;
    for (const CKeyColumn& column : m_key)
        strOrder += (strOrder.IsEmpty() ? L"" : L", ") + QuoteSQLName(column.strName, m_pDatabase);
    // (No literal is empty: the first step has none.)
    if (!m_key.empty() && !m_key.front().strLast.IsEmpty())
    {
        // k1 > v1 OR (k1 = v1 AND (k2 > v2 OR (k2 = v2 AND (...)))): ranges of the index.
        CString strAfter;
        for (size_t i = m_key.size(); i-- > 0;)
        {
            const CString strName = QuoteSQLName(m_key[i].strName, m_pDatabase);
            const CString strGreater = strName + L" > " + m_key[i].strLast;
            strAfter = strAfter.IsEmpty() ? strGreater
                                          : strGreater + L" OR (" + strName + L" = " +
                                                m_key[i].strLast + L" AND (" + strAfter + L"))";
        }
        strText += L" WHERE " + strAfter;
    }
    CString strRows;
    strRows.Format(nSkip > 0 ? L"%d OFFSET %d" : L"%d", nRows, nSkip);
    return strText + L" ORDER BY " + strOrder + L" LIMIT " + strRows;
}

void CMariaDBKeyedSteps::TakeLastRow(ICursor& rows)
{
    // All the key's values or none: a step begins after the whole key of one row.
    std::vector<CString> values;
    for (CKeyColumn& column : m_key)
    {
        if (column.nColumn <= 0)
        {
            for (int c = 1; c <= rows.GetColumnCount() && column.nColumn <= 0; ++c)
                if (rows.GetColumnName(c).CompareNoCase(column.strName) == 0)
                    column.nColumn = c;
        }
        CString text;
        if (column.nColumn <= 0 || rows.IsFieldNull(column.nColumn) ||
            !rows.GetFieldText(column.nColumn, text) || (column.bNumber && !IsNumberLiteral(text)))
            throw new CRDBException(L"The rows after these could not be read: the value of the "
                                    L"table's key column " +
                                    column.strName + L" in the last of them could not be read.");
        // (An empty text as a literal of its bytes: under EMPTY_STRING_IS_NULL the server reads
        // '' as NULL, and a step after it would match nothing.)
        values.push_back(column.bNumber   ? text
                         : text.IsEmpty() ? CString(L"_utf8mb4 X''")
                                          : m_pDatabase->StringLiteral(text));
    }
    for (size_t i = 0; i < m_key.size(); ++i)
        m_key[i].strLast = values[i];
}

} // namespace Zelt
