// SQLite's account of a table's columns (see sqlite_table_columns.h).
#include "grid/sqlite_table_columns.h"

#include "dbaccess/database.h"
#include "dbaccess/sql_text.h"

// A name of one part gives an empty schema and the name, so "t" becomes (empty, t) and main."T"
// becomes (main, T); a null pointer, no part or more than two parts gives false and leaves table
// as it was.
bool SplitTableName(LPCWSTR pszTable, CStringPair& table)
{
    std::vector<CString> parts;
    if (pszTable == nullptr || !SplitSQLName(pszTable, parts) || parts.empty() || parts.size() > 2)
        return false;
    table = CStringPair(parts.size() == 2 ? parts[0] : CString(), parts.back());
    return true;
}

CString SQLiteTablePragma(CRDatabase& db, LPCWSTR pszPragma, const CStringPair& table)
{
    CString call = CString(L"pragma_") + pszPragma + L"(" + db.StringLiteral(table.m_strSecond);
    if (!table.m_strFirst.IsEmpty())
        call += L", " + db.StringLiteral(table.m_strFirst);
    return call + L")";
}

// With bDefaultsToo a second condition is joined by OR, so a column is listed when it is generated
// or has any default.
bool ReadSQLiteGeneratedColumns(CRDatabase& db, const CStringPair& table,
                                std::vector<CString>& names, bool bDefaultsToo)
{
    // table_xinfo marks a virtual generated column hidden 2 and a stored one 3.
    return db.ReadOwnColumn(L"SELECT name FROM " + SQLiteTablePragma(db, L"table_xinfo", table) +
                                L" WHERE hidden IN (2, 3)" +
                                (bDefaultsToo ? L" OR dflt_value IS NOT NULL" : L""),
                            names);
}
