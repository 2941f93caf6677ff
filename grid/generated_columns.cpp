// The columns a table makes itself (see generated_columns.h).
#include "grid/generated_columns.h"

#include "dbaccess/database.h"
#include "grid/sqlite_table_columns.h"

namespace {

// Rows of a name and a kind ('c' computed, 'i' identity); false when the question failed.
bool ReadNamedKinds(CRDatabase& db, const CString& question, CGeneratedColumns& columns)
{
    std::vector<COwnRow> rows;
    CGeneratedColumns found;
    if (!db.ReadOwnRows(question, rows))
        return false;
    for (const COwnRow& row : rows)
    {
        if (row.size() < 2 || !row[0] || !row[1])
            return false;
        (row[1]->Left(1) == L"i" ? found.alwaysIdentity : found.computed).push_back(*row[0]);
    }
    columns = std::move(found);
    return true;
}

bool Listed(const std::vector<CString>& names, const CString& name, bool bExactCase)
{
    for (const CString& listed : names)
        if (bExactCase ? listed == name : listed.CompareNoCase(name) == 0)
            return true;
    return false;
}

} // namespace

bool ReadGeneratedColumns(CRDatabase& db, LPCWSTR pszTable, CGeneratedColumns& columns)
{
    columns = CGeneratedColumns();
    // The name goes into the question as written: one that is no name of one or two parts
    // could fail it (to_regclass raises an error on bad syntax) or say something else.
    CStringPair table;
    if (!SplitTableName(pszTable, table))
        return false;
    if (db.IsSQLite())
        return ReadSQLiteGeneratedColumns(db, table, columns.computed);
    if (db.GetDBMSKind() == DBMS_POSTGRESQL)
    {
        // attgenerated came with version 12 and attidentity with 10: read through to_jsonb, an
        // older server answers with no rows instead of failing. to_regclass answers NULL for a
        // table that is not there; a failure would abort the user's transaction.
        const CString question =
            L"SELECT a.attname::text, CASE WHEN coalesce(pg_catalog.to_jsonb(a)->>'attgenerated', "
            L"'') <> '' THEN 'c' ELSE 'i' END FROM pg_catalog.pg_attribute a WHERE a.attrelid = "
            L"pg_catalog.to_regclass(" +
            db.StringLiteral(pszTable) +
            L") AND a.attnum > 0 AND NOT a.attisdropped AND "
            L"(coalesce(pg_catalog.to_jsonb(a)->>'attgenerated', '') <> '' OR "
            L"coalesce(pg_catalog.to_jsonb(a)->>'attidentity', '') = 'a') ORDER BY a.attnum";
        if (!ReadNamedKinds(db, question, columns))
            return false;
        columns.bExactCase = true;
        return true;
    }
    if (db.GetDBMSKind() == DBMS_MYSQL)
    {
        // The name as written (a name, not a value: it cannot be a literal), resolved as the
        // session's statements do, temporary tables included, which information_schema leaves
        // out. A virtual column's Extra reads VIRTUAL GENERATED, a persistent (stored) one's
        // STORED GENERATED; MySQL's DEFAULT_GENERATED is a default, which takes a value, as does
        // auto_increment.
        return db.ReadOwnColumn(CString(L"SHOW COLUMNS FROM ") + pszTable +
                                    L" WHERE Extra LIKE '%VIRTUAL GENERATED%' OR "
                                    L"Extra LIKE '%STORED GENERATED%'",
                                columns.computed);
    }
    return false;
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

void NoteColumnsTakingNoValue(CRDatabase& db, Zelt::ICursor* cursor, LPCWSTR pszTable,
                              std::vector<CString>& reasons)
{
    CGeneratedColumns generated;
    const int count = cursor != nullptr ? cursor->GetColumnCount() : 0;
    if (count <= 0 || !ReadGeneratedColumns(db, pszTable, generated) ||
        (generated.computed.empty() && generated.alwaysIdentity.empty()))
        return;
    if (reasons.empty())
        reasons.resize(count);
    for (int col = 1; col <= count && col <= (int)reasons.size(); ++col)
    {
        const CString name = cursor->GetColumnName(col);
        CString& reason = reasons[col - 1];
        if (!reason.IsEmpty())
            continue;
        if (Listed(generated.computed, name, generated.bExactCase))
            reason = L"The column " + name + L" is generated from other columns of " + pszTable +
                     L" by the database: it takes no value of its own.";
        else if (Listed(generated.alwaysIdentity, name, generated.bExactCase))
            reason = L"The column " + name + L" is numbered by the database for each new row of " +
                     pszTable + L" (an identity GENERATED ALWAYS): it takes no value of its own.";
    }
}
