// The columns a table fills itself (see server_filled_columns.h).
#include "grid/server_filled_columns.h"

#include "dbaccess/sql_text.h"

namespace {

// The first column of every row the question answers; false when it failed or a name is NULL.
bool ReadNames(CRDatabase& db, const CString& question, std::vector<CString>& names)
{
    names.clear();
    bool bAnswered = false;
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
            std::vector<SQLWCHAR> buffer(4096, 0);
            SQLLEN nIndicator = 0;
            if (SQLGetData(hStmt, 1, SQL_C_WCHAR, buffer.data(),
                           static_cast<SQLLEN>(buffer.size() * sizeof(SQLWCHAR)),
                           &nIndicator) != SQL_SUCCESS ||
                nIndicator == SQL_NULL_DATA)
                return;
            names.push_back(CString(reinterpret_cast<LPCWSTR>(buffer.data())));
        }
        bAnswered = true;
    });
    if (!bAnswered)
        names.clear();
    return bAnswered;
}

// The question whose rows name the columns the table fills, as each product tells them.
CString FilledColumnsQuestion(CRDatabase& db, const CString& table)
{
    std::vector<CString> parts;
    if (!SplitSQLName(table, parts) || parts.empty() || parts.size() > 2)
        return CString();
    if (db.IsSQLite())
    {
        // table_xinfo, unlike table_info, lists the generated columns (hidden 2 virtual, 3
        // stored).
        CString question = L"SELECT name FROM pragma_table_xinfo(" + db.StringLiteral(parts.back());
        if (parts.size() == 2)
            question += L", " + db.StringLiteral(parts[0]);
        return question + L") WHERE hidden IN (2, 3) OR dflt_value IS NOT NULL";
    }
    if (db.GetDBMSKind() == DBMS_POSTGRESQL)
    {
        // A stored generated column has a default of its own (atthasdef); an identity has none.
        // to_regclass reads the name as the session's statements do, and answers NULL for a
        // name that is not there instead of failing the user's transaction.
        return L"SELECT a.attname::text FROM pg_catalog.pg_attribute a WHERE a.attrelid = "
               L"pg_catalog.to_regclass(" +
               db.StringLiteral(table) +
               L") AND a.attnum > 0 AND NOT a.attisdropped AND (a.atthasdef OR "
               L"a.attidentity <> '')";
    }
    if (db.GetDBMSKind() == DBMS_MYSQL)
    {
        // The name as the query wrote it (a name, not a value: it cannot be a literal). A column
        // without a default shows a NULL one; a generated column says so in Extra, as does
        // AUTO_INCREMENT.
        return L"SHOW COLUMNS FROM " + table +
               L" WHERE `Default` IS NOT NULL OR Extra LIKE '%GENERATED%' OR "
               L"Extra LIKE '%auto_increment%'";
    }
    return CString();
}

} // namespace

std::vector<bool> ReadServerFilledColumns(CRDatabase& db, Zelt::ICursor* cursor)
{
    std::vector<bool> filled;
    const int count = cursor != nullptr ? cursor->GetColumnCount() : 0;
    if (count <= 0)
        return filled;
    const CString question = FilledColumnsQuestion(db, cursor->GetTableName());
    std::vector<CString> names;
    if (question.IsEmpty() || !ReadNames(db, question, names) || names.empty())
        return filled;
    // PostgreSQL tells "A" from "a"; the others take a column's name in any case.
    const bool exact = db.GetDBMSKind() == DBMS_POSTGRESQL;
    filled.resize(count);
    for (int col = 1; col <= count; ++col)
    {
        const CString label = cursor->GetColumnName(col);
        for (const CString& name : names)
            filled[col - 1] =
                filled[col - 1] || (exact ? name == label : name.CompareNoCase(label) == 0);
    }
    return filled;
}
