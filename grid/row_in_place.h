// A row the grid has just saved (row_sql.h) put in place in the window's memory cursor, so that
// the window shows it without reading its rows again: every other row keeps its place (a server
// that writes an updated row elsewhere, as PostgreSQL does, would otherwise move it to the end on
// the next read) and a million rows cost no more than a thousand.
//
// The row is read again from the server where the values that find it are known: its key (or,
// in a table without one, all its values) as the statement left them. So the window shows what
// the server holds: a default, a serial number, a trigger's change, a value the server wrote in
// its own form. Where the row cannot be looked for so (a new row of a table without a key, a key
// the server gave and did not say, a NULL key, bytes compared only as a bound parameter) or the
// read finds more than one row (twins of a row without a key, a text equal to another in its
// collation), it shows the values the statement wrote, as typed. A read that finds no row at all
// after an UPDATE (a trigger changed the key or another value the row is found by) leaves the
// window to read its rows again: the values written are not the row's.
#pragma once

#include "dbaccess/mem_cursor.h"
#include "grid/row_sql.h"

#include <vector>

struct CSavedRow
{
    // The row's index in the cursor (0-based); for a new row, the index it takes.
    int nRow = -1;
    bool bInserted = false;
    // The columns the statement wrote, with the texts it wrote (an INSERT leaves out the columns
    // whose empty text let the server give the value).
    std::vector<CRowSqlColumn> written;
    // How the row is found: its key's column names, or every column when there are none.
    CRowKeyRequest key;
    // A new row's key values as the server holds them (a serial, a default, a typed value a
    // trigger changed), as literals, one per name of key.keyNames; empty ones it did not tell.
    std::vector<CString> serverKeys;
    // A new row left a column to the value its table gives it (a default, a generated column),
    // which the values written cannot show.
    bool bLeftToTable = false;
};

enum class RowPlacing
{
    Reread, // read again from the server
    Typed,  // the values the statement wrote
    Failed, // the cursor took neither (the caller reads the window again)
};

// Whether the column's text is one an INSERT leaves out for the server to fill (see CollectValues
// in row_sql.cpp).
bool IsLeftToServer(Zelt::ICursor* cursor, const CRowSqlColumn& column);

// The condition that finds the saved row as the statement left it, over the names of the
// cursor's result (" WHERE ..."): the key's values, changed ones as written, a new row's as the
// server told them (serverKeys); timestamps as literals. Empty when a value is not known, is a
// NULL key value or is bytes, which need a bound parameter.
CString SavedRowCondition(CRDatabase& db, CRDatabase* quoting, Zelt::CMemCursor& cursor,
                          const CSavedRow& row);

// The SELECT of the cursor's own statement that reads only the rows of the condition.
CString RereadSelect(const CString& select, const CString& condition);

// Puts the saved row in place (ReplaceRow or InsertRow at row.nRow): the row read again where
// the condition finds it alone, else the values written; but an updated row the condition finds
// nowhere (the server holds it otherwise than written) and a new row that left a column to its
// table and is not found so are not put in place (Failed: the window reads its rows again).
RowPlacing PlaceSavedRow(CRDatabase& db, CRDatabase* quoting, Zelt::CMemCursor& cursor,
                         const CSavedRow& row);

// PostgreSQL: for an INSERT into a table with a key, the RETURNING clause that gives every key
// value as a literal (quote_nullable), in the order of keyNames: the values that find the new
// row as the server gave them (a serial, a default, a trigger's change of a typed one). Empty
// elsewhere, and where row-level security applies to the user on the table.
CString ReturningKeysClause(CRDatabase& db, CRDatabase* quoting, Zelt::ICursor* cursor,
                            const std::vector<CString>& keyNames);

// MariaDB: the key value of the row the connection inserted last, where the INSERT left exactly
// one key column to the server and that is the table's AUTO_INCREMENT column (LAST_INSERT_ID()),
// one per name of keyNames; the others empty.
std::vector<CString> ReadMariaDBInsertedKeys(CRDatabase& db, Zelt::ICursor* cursor,
                                             const std::vector<CRowSqlColumn>& written,
                                             const std::vector<CString>& keyNames);

// SQLite: the key values of the row the connection inserted last, as literals (quote()), for the
// key names given; empty where the file cannot tell (a table without rowid, a view).
std::vector<CString> ReadSQLiteInsertedKeys(CRDatabase& db, CRDatabase* quoting, LPCWSTR pszTable,
                                            const std::vector<CString>& keyNames);
