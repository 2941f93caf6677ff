// The columns a table fills itself (see server_filled_columns.h).
#include "grid/server_filled_columns.h"

#include "grid/sqlite_table_columns.h"

namespace {

// The names of the columns the table fills, as each product tells them; false when it cannot
// say.
bool ReadFilledNames(CRDatabase& db, const CString& table, std::vector<CString>& names)
{
    CStringPair name;
    if (!SplitTableName(table, name))
        return false;
    if (db.IsSQLite())
        return ReadSQLiteGeneratedColumns(db, name, names, /*bDefaultsToo=*/true);
    if (db.GetDBMSKind() == DBMS_POSTGRESQL)
    {
        // A stored generated column has a default of its own (atthasdef); an identity has none.
        // to_regclass reads the name as the session's statements do, and answers NULL for a
        // name that is not there instead of failing the user's transaction.
        return db.ReadOwnColumn(
            L"SELECT a.attname::text FROM pg_catalog.pg_attribute a WHERE a.attrelid = "
            L"pg_catalog.to_regclass(" +
                db.StringLiteral(table) +
                L") AND a.attnum > 0 AND NOT a.attisdropped AND (a.atthasdef OR "
                L"a.attidentity <> '')",
            names);
    }
    if (db.GetDBMSKind() == DBMS_MYSQL)
    {
        // The name as the query wrote it (a name, not a value: it cannot be a literal). A column
        // without a default shows a NULL one; a generated column says so in Extra, as does
        // AUTO_INCREMENT.
        return db.ReadOwnColumn(L"SHOW COLUMNS FROM " + table +
                                    L" WHERE `Default` IS NOT NULL OR Extra LIKE '%GENERATED%' "
                                    L"OR Extra LIKE '%auto_increment%'",
                                names);
    }
    return false;
}

} // namespace

std::vector<bool> ReadServerFilledColumns(CRDatabase& db, Zelt::ICursor* cursor)
{
    std::vector<bool> filled;
    const int count = cursor != nullptr ? cursor->GetColumnCount() : 0;
    if (count <= 0)
        return filled;
    std::vector<CString> names;
    if (!ReadFilledNames(db, cursor->GetTableName(), names) || names.empty())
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
