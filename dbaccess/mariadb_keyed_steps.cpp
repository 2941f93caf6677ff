// CMariaDBKeyedSteps: a MariaDB table window's read in steps along its table's primary key (see
// mariadb_keyed_steps.h).
#include "dbaccess/mariadb_keyed_steps.h"

#include "dbaccess/db_exception.h"
#include "dbaccess/recordset.h"
#include "dbaccess/sql_names.h"
#include "dbaccess/sql_text.h"

#include <algorithm>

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

bool CMariaDBKeyedSteps::ReadKey(const RunStatement& run, bool& bCancelled)
{
    bCancelled = false;
    m_key.clear();
    m_strTable = ParseSelectTableName(m_strSelect);
    if (m_strTable.IsEmpty())
        return false;
    try
    {
        if (ReadKeyColumns(run, bCancelled))
            return true;
    }
    catch (CRDBException* e)
    {
        // The SELECT itself is read as it was, and says why it fails where it does.
        e->Delete();
    }
    m_key.clear();
    return false;
}

bool CMariaDBKeyedSteps::ReadKeyColumns(const RunStatement& run, bool& bCancelled)
{
    std::vector<std::pair<int, CKeyColumn>> key;
    {
        CRRecordset rs(m_pDatabase);
        if (!run(rs, L"SHOW KEYS FROM " + m_strTable + L" WHERE Key_name = 'PRIMARY'", kShow))
        {
            bCancelled = true;
            return false;
        }
        for (; !rs.IsEOF(); rs.MoveNext())
        {
            bool bPrefix = false;
            ShowField(rs, L"Sub_part", &bPrefix);
            bPrefix = !bPrefix;
            // A part of a column's value, a hash or a descending part: its order is not the
            // column's, or not one the server reads along the index.
            if (bPrefix || ShowField(rs, L"Index_type").CompareNoCase(L"BTREE") != 0 ||
                ShowField(rs, L"Collation") != L"A")
                return false;
            CKeyColumn column;
            column.strName = ShowField(rs, L"Column_name");
            key.emplace_back(_wtoi(ShowField(rs, L"Seq_in_index")), column);
        }
    }
    if (key.empty())
        return false;
    std::sort(key.begin(), key.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    {
        CRRecordset rs(m_pDatabase);
        if (!run(rs, L"SHOW COLUMNS FROM " + m_strTable, kShow))
        {
            bCancelled = true;
            return false;
        }
        size_t nTyped = 0;
        for (; !rs.IsEOF(); rs.MoveNext())
        {
            const CString strField = ShowField(rs, L"Field");
            for (auto& [nSeq, column] : key)
            {
                if (column.strName.CompareNoCase(strField) != 0)
                    continue;
                const CString strWord = TypeWord(ShowField(rs, L"Type"));
                column.bNumber = strWord == L"tinyint" || strWord == L"smallint" ||
                                 strWord == L"mediumint" || strWord == L"int" ||
                                 strWord == L"bigint" || strWord == L"decimal";
                // Texts compare in the column's collation against a literal of the session's.
                if (!column.bNumber && strWord != L"varchar" && strWord != L"char")
                    return false;
                // An invisible column is not among the SELECT's: nothing could be ordered by it.
                CString strExtra = ShowField(rs, L"Extra");
                strExtra.MakeUpper();
                if (strExtra.Find(L"INVISIBLE") >= 0)
                    return false;
                ++nTyped;
            }
        }
        if (nTyped != key.size())
            return false;
    }
    for (auto& entry : key)
        m_key.push_back(entry.second);
    return true;
}

CString CMariaDBKeyedSteps::StepText(int nRows, int nSkip) const
{
    // (A line comment at the SELECT's end ends before the parenthesis.)
    CString strText = L"SELECT * FROM (\n" + m_strSelect + L"\n) ql_keyed";
    CString strOrder;
    for (const CKeyColumn& column : m_key)
        strOrder += (strOrder.IsEmpty() ? L"" : L", ") + QuoteSQLName(column.strName, m_pDatabase);
    if (m_bTaken)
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
        column.strLast = column.bNumber ? text : m_pDatabase->StringLiteral(text);
    }
    m_bTaken = true;
}

} // namespace Zelt
