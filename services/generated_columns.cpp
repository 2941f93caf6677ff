/*
 * Finds the columns a table fills by itself and filters a cursor's columns against them.
 * ReadGeneratedColumns picks a catalogue query by database kind (SQLite goes to its own reader),
 * ReadNamedKinds runs it and sorts each returned name into the computed or always-identity list by
 * its kind letter, and the two cursor functions compare the cursor's column names with those
 * lists, case-sensitively only when bExactCase was set for PostgreSQL.
 */
#include "services/generated_columns.h"

#include "dbaccess/database.h"
#include "dbaccess/sql_names.h"
#include "grid/sqlite_table_columns.h"

namespace {

// Rows of a name and a kind ('c' computed, 'i' identity); false when the question failed.
bool ReadNamedKinds(CRDatabase& db, const CString& question, CGeneratedColumns& columns)
{
    std::vector<COwnRow> rows;
    CGeneratedColumns found;
    // A failed question returns false before anything is touched.
    if (!db.ReadOwnRows(question, rows))
        return false;
    for (const COwnRow& row : rows)
    {
        // A row short of two fields or with a null field fails the whole read; because rows gather
        // in found and are moved into columns only after every row passed, columns then keeps what
        // the caller had. Only a kind starting with 'i' counts as identity, any other text as
        // computed.
        if (row.size() < 2 || !row[0] || !row[1])
            return false;
        (row[1]->Left(1) == L"i" ? found.alwaysIdentity : found.computed).push_back(*row[0]);
    }
    columns = std::move(found);
    return true;
}

bool Listed(const std::vector<CString>& names, const CString& name, bool bExactCase)
{
    // With bExactCase false, "ID" matches "id".
    for (const CString& listed : names)
        if (bExactCase ? listed == name : listed.CompareNoCase(name) == 0)
            return true;
    return false;
}

} // namespace

bool ReadGeneratedColumns(CRDatabase& db, const CStringPair& table, CGeneratedColumns& columns)
{
    // Reset first, so the early false returns below leave both lists empty and bExactCase false.
    columns = CGeneratedColumns();
    if (table.m_strSecond.IsEmpty())
        return false;
    // For SQLite only the computed list is filled, and bExactCase stays false.
    if (db.IsSQLite())
        return ReadSQLiteGeneratedColumns(db, table, columns.computed);
    CString question;
    // to_regclass gives null for a name that does not exist, so the query returns no rows instead
    // of failing; attidentity 'a' keeps only ALWAYS identities, not BY DEFAULT ones.
    if (db.GetDBMSKind() == DBMS_POSTGRESQL)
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
    // Set only after a successful read.
    columns.bExactCase = db.GetDBMSKind() == DBMS_POSTGRESQL;
    return true;
}

// Indexes are 0-based while the cursor numbers its columns from 1: columns a, b and c with b
// computed give {0, 2}.
std::vector<int> ColumnsTakingValues(Zelt::ICursor* pCursor, const CGeneratedColumns& columns)
{
    std::vector<int> taking;
    const int nCount = pCursor->GetColumnCount();
    for (int i = 0; i < nCount; ++i)
        if (!Listed(columns.computed, pCursor->GetColumnName(i + 1), columns.bExactCase))
            taking.push_back(i);
    return taking;
}

// Stops at the first match; the MySQL query yields only 'c' kinds and SQLite fills only computed,
// so for those this is always false.
bool HasAlwaysIdentity(Zelt::ICursor* pCursor, const CGeneratedColumns& columns)
{
    const int nCount = pCursor->GetColumnCount();
    for (int i = 0; i < nCount; ++i)
        if (Listed(columns.alwaysIdentity, pCursor->GetColumnName(i + 1), columns.bExactCase))
            return true;
    return false;
}
