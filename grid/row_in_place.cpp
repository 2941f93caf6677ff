#include "grid/row_in_place.h"

#include "dbaccess/db_exception.h"
#include "dbaccess/recordset.h"
#include "dbaccess/sql_names.h"
#include "grid/sqlite_table_columns.h"

#include <algorithm>

namespace {

const CRowSqlColumn* WrittenColumn(const CSavedRow& row, UINT nCursorColumn)
{
    for (const CRowSqlColumn& column : row.written)
        if (column.nCursorColumn == nCursorColumn)
            return &column;
    return nullptr;
}

// The texts the statement wrote, as the cursor's fields: NULL where MakeSaveValue wrote NULL.
std::vector<Zelt::CMemCursor::CFieldText> WrittenFields(Zelt::CMemCursor& cursor,
                                                        const CSavedRow& row)
{
    std::vector<Zelt::CMemCursor::CFieldText> fields(
        static_cast<size_t>(std::max<short>(cursor.GetColumnCount(), 0)));
    for (const CRowSqlColumn& column : row.written)
    {
        if (column.nCursorColumn < 1 || column.nCursorColumn > fields.size())
            continue;
        if (row.bInserted && IsLeftToServer(&cursor, column))
            continue;
        const int cType = cursor.GetColumnCType(column.nCursorColumn);
        Zelt::CMemCursor::CFieldText& field = fields[column.nCursorColumn - 1];
        field.bGiven = true;
        field.bNull = column.nKind != 0 || (column.strText.IsEmpty() && cType != SQL_C_CHAR &&
                                            cType != SQL_C_WCHAR && cType != SQL_C_BINARY);
        field.strText = column.strText;
    }
    return fields;
}

RowPlacing PlaceTyped(Zelt::CMemCursor& cursor, const CSavedRow& row)
{
    const std::vector<Zelt::CMemCursor::CFieldText> fields = WrittenFields(cursor, row);
    const bool placed = row.bInserted ? cursor.InsertRowFields(row.nRow, fields)
                                      : cursor.ReplaceRowFields(row.nRow, fields);
    return placed ? RowPlacing::Typed : RowPlacing::Failed;
}

} // namespace

bool IsLeftToServer(Zelt::ICursor* cursor, const CRowSqlColumn& column)
{
    const int cType = cursor->GetColumnCType(column.nCursorColumn);
    return column.nKind == 0 && column.strText.IsEmpty() && cType != SQL_C_CHAR &&
           cType != SQL_C_WCHAR && cType != SQL_C_BINARY;
}

CString SavedRowCondition(CRDatabase& db, CRDatabase* quoting, Zelt::CMemCursor& cursor,
                          const CSavedRow& row)
{
    if (row.key.bPositioned || (row.bInserted && row.key.keyNames.empty()))
        return CString();
    std::vector<UINT> columns;
    if (!FindKeyColumns(&cursor, row.key.keyNames, columns))
        return CString();
    if (!row.bInserted && !cursor.SetAbsolutePosition(row.nRow + 1))
        return CString();
    CString condition;
    CRowSqlParams params;
    CRowSqlFailure failure;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const UINT column = columns[i];
        const CRowSqlColumn* pWritten = WrittenColumn(row, column);
        if (pWritten != nullptr && row.bInserted && IsLeftToServer(&cursor, *pWritten))
            pWritten = nullptr;
        CString value;
        const CString name =
            QuoteSQLNameIfNeeded(cursor.GetColumnName(column), quoting ? quoting : &db);
        CString comparison;
        // A new row's key as the server tells it is the one the row holds, whatever was typed
        // (a trigger may have given another).
        if (row.bInserted && i < row.serverKeys.size() && !row.serverKeys[i].IsEmpty())
            value = row.serverKeys[i];
        else if (pWritten != nullptr)
        {
            const int sqlType = cursor.GetColumnSQLType(column);
            if (!MakeSaveValue(db, pWritten->strText, pWritten->nKind,
                               cursor.GetColumnCType(column), sqlType, value, params, failure))
                return CString();
            // A number written into a MariaDB FLOAT is stored as the float of it.
            if (IsSingleFloatColumn(db.GetDBMSKind(), sqlType) && IsNumberText(value))
                value = SingleFloatLiteral(value);
        }
        else if (!row.bInserted)
        {
            if (!MakeKeyValue(db, &cursor, column, value, params))
                return CString();
            comparison =
                KeyValueComparison(db, &cursor, column, name, value, !row.key.keyNames.empty());
        }
        else
            return CString();
        // A NULL key (SQLite keeps them beside each other) tells its row from no other.
        if (!row.key.keyNames.empty() && value == L"NULL")
            return CString();
        // The read that finds the row is one statement of plain text: a timestamp bound as a
        // parameter is written as its literal (a row without a key is found by every value,
        // and a trigger may have stamped another one as it stored the row); bytes are left to
        // the typed values.
        if (!params.empty())
        {
            comparison = TimestampLiteralComparison(db, cursor.GetColumnSQLType(column),
                                                    params.back(), name);
            if (params.size() != 1 || comparison.IsEmpty())
                return CString();
            params.clear();
        }
        condition += condition.IsEmpty() ? L" WHERE " : L" AND ";
        condition += !comparison.IsEmpty() ? comparison
                                           : name + (value == L"NULL" ? L" IS NULL" : L"=" + value);
    }
    return condition;
}

CString RereadSelect(const CString& select, const CString& condition)
{
    CString inner = select;
    inner.TrimRight();
    while (!inner.IsEmpty() && inner[inner.GetLength() - 1] == L';')
    {
        inner.Delete(inner.GetLength() - 1);
        inner.TrimRight();
    }
    // On its own line: a comment at the statement's end would take the rest of the line.
    return L"SELECT * FROM (" + inner + L"\n) ql_row" + condition;
}

RowPlacing PlaceSavedRow(CRDatabase& db, CRDatabase* quoting, Zelt::CMemCursor& cursor,
                         const CSavedRow& row)
{
    CString condition;
    try
    {
        condition = SavedRowCondition(db, quoting, cursor, row);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    // The row read is held in the cursor beside the row shown (after it, so that a cursor
    // standing on that row stands on the row read once the shown one is gone) until it is known
    // to be the only row the condition finds.
    const int aside = row.bInserted ? row.nRow : row.nRow + 1;
    bool held = false;
    bool foundNone = false;
    if (!condition.IsEmpty() && !cursor.GetSQL().IsEmpty())
    {
        try
        {
            CRRecordset rs(&db);
            UINT options = RS_READONLY | RS_SERVER_TEXTS;
            if (cursor.IsNumericAsText())
                options |= RS_NUMERIC_AS_TEXT;
            const bool opened =
                rs.Open(RereadSelect(cursor.GetSQL(), condition), RS_FORWARD_ONLY, options);
            foundNone = opened && rs.IsEOF();
            if (opened && !foundNone && rs.MoveFirst() && !rs.IsEOF() &&
                cursor.InsertRow(aside, rs))
            {
                held = true;
                // A second row (a twin of a row without a key, a text equal in its collation, a
                // key a trigger changed) leaves it unknown which of them the statement wrote.
                rs.MoveNext();
                const bool alone = rs.IsEOF();
                rs.Close();
                if (alone)
                {
                    if (!row.bInserted)
                        cursor.RemoveRow(row.nRow);
                    return RowPlacing::Reread;
                }
            }
        }
        catch (CException* e)
        {
            // The row was saved; a read that fails leaves the window the values written.
            e->Delete();
        }
    }
    if (held)
        cursor.RemoveRow(aside);
    // The UPDATE changed its row, but no row holds what it left there: a trigger changed the
    // row as it was stored (its key, a column stamped with the time), or a policy hides it now.
    // The values written are not what the server holds. (A new row that is not found is one a
    // policy hides from the user, shown as written.)
    if ((foundNone && !row.bInserted) || (row.bInserted && row.bLeftToTable))
        return RowPlacing::Failed;
    return PlaceTyped(cursor, row);
}

std::vector<CString> ReadSQLiteInsertedKeys(CRDatabase& db, CRDatabase* quoting, LPCWSTR pszTable,
                                            const std::vector<CString>& keyNames)
{
    std::vector<CString> keys(keyNames.size());
    if (!db.IsSQLite() || pszTable == nullptr || *pszTable == 0)
        return keys;
    // SQLite gives every row of a table with rowid its number, last_insert_rowid() the one the
    // connection inserted last: the INSERT just run (the grid's own statement, one row). The
    // number goes by three names, each of which a column of the table may take for itself (and
    // then a row whose column holds that number is found instead): the first one left.
    CStringPair table;
    CString rowid;
    if (!SplitTableName(pszTable, table))
        return keys;
    const CString columns = SQLiteTablePragma(db, L"table_xinfo", table);
    if (!db.AskOneText(L"SELECT n FROM (SELECT 'rowid' AS n, 1 AS o UNION ALL SELECT '_rowid_', 2 "
                       L"UNION ALL SELECT 'oid', 3) WHERE n NOT IN (SELECT lower(name) FROM " +
                           columns + L") ORDER BY o LIMIT 1",
                       rowid) ||
        rowid.IsEmpty())
        return keys;
    for (size_t i = 0; i < keyNames.size(); ++i)
    {
        CString literal;
        if (db.AskOneText(
                L"SELECT quote(" + QuoteSQLNameIfNeeded(keyNames[i], quoting ? quoting : &db) +
                    L") FROM " + pszTable + L" WHERE " + rowid + L" = last_insert_rowid()",
                literal))
            keys[i] = literal;
    }
    return keys;
}

std::vector<CString> ReadMariaDBInsertedKeys(CRDatabase& db, Zelt::ICursor* cursor,
                                             const std::vector<CRowSqlColumn>& written,
                                             const std::vector<CString>& keyNames)
{
    std::vector<CString> keys(keyNames.size());
    std::vector<UINT> columns;
    if (db.GetDBMSKind() != DBMS_MYSQL || !FindKeyColumns(cursor, keyNames, columns))
        return keys;
    // A table has one AUTO_INCREMENT column at most, and LAST_INSERT_ID() is the value the
    // connection's last INSERT gave one: this INSERT's where it left that column to the server,
    // else an earlier one's, of any table (a key a default or a trigger gave is not told).
    size_t nLeft = keyNames.size();
    for (size_t i = 0; i < columns.size(); ++i)
    {
        bool given = false;
        for (const CRowSqlColumn& w : written)
            given = given || (w.nCursorColumn == columns[i] && !IsLeftToServer(cursor, w));
        if (!given)
            nLeft = nLeft == keyNames.size() ? i : keyNames.size() + 1;
    }
    if (nLeft >= keyNames.size())
        return keys;
    const CString table = cursor->GetTableName();
    CString field, id;
    if (!table.IsEmpty() &&
        db.AskOneText(L"SHOW COLUMNS FROM " + table + L" WHERE Field = " +
                          db.StringLiteral(keyNames[nLeft]) + L" AND Extra LIKE '%auto_increment%'",
                      field) &&
        db.AskOneText(L"SELECT LAST_INSERT_ID()", id) && !id.IsEmpty() && id != L"0")
        keys[nLeft] = id;
    return keys;
}

CString ReturningKeysClause(CRDatabase& db, CRDatabase* quoting, Zelt::ICursor* cursor,
                            const std::vector<CString>& keyNames)
{
    if (db.GetDBMSKind() != DBMS_POSTGRESQL || keyNames.empty())
        return CString();
    // The typed key values too: a trigger may have changed them.
    std::vector<UINT> columns;
    if (!FindKeyColumns(cursor, keyNames, columns))
        return CString();
    // Under row-level security RETURNING reads the new row as a SELECT would, and the server
    // refuses the INSERT itself when a policy hides that row from the user (a table others'
    // rows go into): such a row is not read back.
    if (db.AskOneValue(L"SELECT CASE WHEN pg_catalog.row_security_active(c) THEN 1 ELSE 0 END "
                       L"FROM (SELECT pg_catalog.to_regclass(" +
                       db.StringLiteral(cursor->GetTableName()) + L") AS c) r") == 1)
        return CString();
    CString clause = L" RETURNING ";
    for (size_t i = 0; i < keyNames.size(); ++i)
        clause += (i ? L", quote_nullable(" : L"quote_nullable(") +
                  QuoteSQLNameIfNeeded(keyNames[i], quoting ? quoting : &db) + L")";
    return clause;
}
