#include "services/generated_columns.h"

#include "dbaccess/database.h"
#include "dbaccess/sql_names.h"

namespace {

// Rows of a name and a kind ('c' computed, 'i' identity); false when the question failed.
bool ReadNamedKinds(CRDatabase& db, const CString& question, CGeneratedColumns& columns)
{
    bool bAnswered = false;
    CGeneratedColumns found;
    db.RunOwnStatement(question, [&](SQLHSTMT hStmt, SQLRETURN nRet) {
        if (hStmt == SQL_NULL_HSTMT || !SQL_SUCCEEDED(nRet))
            return;
        for (;;)
        {
            const SQLRETURN nFetch = SQLFetch(hStmt);
            if (nFetch == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(nFetch))
                return;
            SQLWCHAR name[1024] = {};
            SQLWCHAR kind[8] = {};
            SQLLEN nName = 0, nKind = 0;
            if (SQLGetData(hStmt, 1, SQL_C_WCHAR, name, sizeof name, &nName) != SQL_SUCCESS ||
                SQLGetData(hStmt, 2, SQL_C_WCHAR, kind, sizeof kind, &nKind) != SQL_SUCCESS ||
                nName == SQL_NULL_DATA || nKind == SQL_NULL_DATA)
                return;
            const CString strName(reinterpret_cast<LPCWSTR>(name));
            if (kind[0] == L'i')
                found.alwaysIdentity.push_back(strName);
            else
                found.computed.push_back(strName);
        }
        bAnswered = true;
    });
    if (bAnswered)
        columns = std::move(found);
    return bAnswered;
}

bool Listed(const std::vector<CString>& names, const CString& name, bool bExactCase)
{
    for (const CString& listed : names)
        if (bExactCase ? listed == name : listed.CompareNoCase(name) == 0)
            return true;
    return false;
}

} // namespace

bool ReadGeneratedColumns(CRDatabase& db, const CStringPair& table, CGeneratedColumns& columns)
{
    columns = CGeneratedColumns();
    if (table.m_strSecond.IsEmpty())
        return false;
    CString question;
    if (db.IsSQLite())
    {
        // table_xinfo marks a virtual generated column hidden 2 and a stored one 3.
        question =
            L"SELECT name, 'c' FROM pragma_table_xinfo(" + db.StringLiteral(table.m_strSecond);
        if (!table.m_strFirst.IsEmpty())
            question += L", " + db.StringLiteral(table.m_strFirst);
        question += L") WHERE hidden IN (2, 3)";
    }
    else if (db.GetDBMSKind() == DBMS_POSTGRESQL)
    {
        // attgenerated came with version 12 and attidentity with 10: read through to_jsonb, an
        // older server answers with no rows instead of failing (a failure would abort the
        // user's transaction).
        question = L"SELECT a.attname, CASE WHEN coalesce(to_jsonb(a)->>'attgenerated', '') <> '' "
                   L"THEN 'c' ELSE 'i' END FROM pg_catalog.pg_attribute a WHERE a.attrelid = "
                   L"to_regclass(" +
                   db.StringLiteral(FormatObjectName(table, &db, true)) +
                   L") AND a.attnum > 0 AND NOT a.attisdropped AND "
                   L"(coalesce(to_jsonb(a)->>'attgenerated', '') <> '' OR "
                   L"coalesce(to_jsonb(a)->>'attidentity', '') = 'a') ORDER BY a.attnum";
    }
    else if (db.GetDBMSKind() == DBMS_MYSQL)
    {
        // The schema is the table's database; virtual and persistent columns are ALWAYS.
        question =
            L"SELECT COLUMN_NAME, 'c' FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = " +
            (table.m_strFirst.IsEmpty() ? CString(L"DATABASE()")
                                        : db.StringLiteral(table.m_strFirst)) +
            L" AND TABLE_NAME = " + db.StringLiteral(table.m_strSecond) +
            L" AND IS_GENERATED = 'ALWAYS' ORDER BY ORDINAL_POSITION";
    }
    else
        return false;
    if (!ReadNamedKinds(db, question, columns))
        return false;
    columns.bExactCase = db.GetDBMSKind() == DBMS_POSTGRESQL && !db.IsSQLite();
    return true;
}

std::vector<int> ColumnsTakingValues(Zelt::ICursor* pCursor, const CGeneratedColumns& columns)
{
    std::vector<int> taking;
    const int nCount = pCursor->GetColumnCount();
    for (int i = 0; i < nCount; ++i)
        if (!Listed(columns.computed, pCursor->GetColumnName(i + 1), columns.bExactCase))
            taking.push_back(i);
    return taking;
}

bool HasAlwaysIdentity(Zelt::ICursor* pCursor, const CGeneratedColumns& columns)
{
    const int nCount = pCursor->GetColumnCount();
    for (int i = 0; i < nCount; ++i)
        if (Listed(columns.alwaysIdentity, pCursor->GetColumnName(i + 1), columns.bExactCase))
            return true;
    return false;
}
