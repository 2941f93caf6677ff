// The rows of the program's own small questions (CRDatabase::ReadOwnRows): names of key,
// generated and defaulted columns, the literals of numbers. They go through RunOwnStatement like
// every statement of the program's own: no transaction is begun for them, reads ahead are held,
// and the handle is freed whatever happens.
#include "dbaccess/database.h"

namespace {

// Every answer these questions give is a name or a number's text; a longer value is read as no
// answer rather than cut (a cut name would match another column).
constexpr size_t kMaxOwnValueChars = 4095;

// The values of the row the statement stands on; false when one could not be read whole.
bool ReadRow(SQLHSTMT hStmt, SQLSMALLINT nColumns, COwnRow& row)
{
    std::vector<SQLWCHAR> buffer(kMaxOwnValueChars + 1, 0);
    for (SQLSMALLINT nColumn = 1; nColumn <= nColumns; ++nColumn)
    {
        SQLLEN nIndicator = 0;
        // SQL_SUCCESS_WITH_INFO is above all a value cut short.
        if (SQLGetData(hStmt, nColumn, SQL_C_WCHAR, buffer.data(),
                       static_cast<SQLLEN>(buffer.size() * sizeof(SQLWCHAR)),
                       &nIndicator) != SQL_SUCCESS)
            return false;
        if (nIndicator == SQL_NULL_DATA)
            row.emplace_back();
        else
            row.emplace_back(CString(reinterpret_cast<LPCWSTR>(buffer.data())));
    }
    return true;
}

} // namespace

bool CRDatabase::ReadOwnRows(LPCWSTR pszQuestion, std::vector<COwnRow>& rows)
{
    rows.clear();
    bool bRead = false;
    RunOwnStatement(pszQuestion, [&](SQLHSTMT hStmt, SQLRETURN nRet) {
        SQLSMALLINT nColumns = 0;
        if (hStmt == SQL_NULL_HSTMT || !SQL_SUCCEEDED(nRet) ||
            !SQL_SUCCEEDED(SQLNumResultCols(hStmt, &nColumns)))
            return;
        for (;;)
        {
            const SQLRETURN nFetch = SQLFetch(hStmt);
            if (nFetch == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(nFetch) || !ReadRow(hStmt, nColumns, rows.emplace_back()))
                return;
        }
        bRead = true;
    });
    if (!bRead)
        rows.clear();
    return bRead;
}

bool CRDatabase::ReadOwnColumn(LPCWSTR pszQuestion, std::vector<CString>& values, size_t nColumn)
{
    values.clear();
    std::vector<COwnRow> rows;
    if (!ReadOwnRows(pszQuestion, rows))
        return false;
    for (const COwnRow& row : rows)
    {
        if (nColumn >= row.size() || !row[nColumn])
        {
            values.clear();
            return false;
        }
        values.push_back(*row[nColumn]);
    }
    return true;
}
