// The steps of a MariaDB table window's read in the reads' transaction (see held_cursor.h): the
// window's SELECT in the order of its table's key (below), each step the rows after the last one
// read:
//
//     SELECT * FROM (<select>) ql_keyed WHERE k1 > v1 OR (k1 = v1 AND (k2 > v2)) ORDER BY k1, k2
//     LIMIT n [OFFSET m]
//
// The driver here (Connector/ODBC 3.1.15) stores a result whole when its statement runs, and
// nothing of it can be let go before the statement is closed: a window that read its table by
// one SELECT held the driver's copy of every row beside its own until the last was read (2.2
// times the table's size as CSV at a million rows). A step holds only its own rows. The server
// merges the derived table into its SELECT and reads each step as a range of the key's index:
// the steps of a million rows read as fast as the one SELECT (mysql, 10,000 rows a step: 1.87 s
// against 1.78 s). All steps read one snapshot, taken by the first: the reads' transaction is
// REPEATABLE READ whatever the session's level (CRDatabase::BeginWindowRead; under SERIALIZABLE
// every row read would be share-locked), so the rows are those of one SELECT at that moment.
//
// Only where the steps read the table as its SELECT does, and as fast: a SELECT of all columns
// of one table with no ORDER BY or LIMIT of its own, whose table (as the session reads its name:
// a temporary table first) is InnoDB's (the other engines keep no snapshot) and has a primary
// key (or else a unique key of columns that cannot be NULL) of whole visible columns in a
// B-tree, each of an integer, decimal or character type (their values are written back as
// literals that compare as the column does: texts of a character set whose values come back
// from Unicode as they were). Anything else is read as it was (mariadb_staged_read.h).
//
// Every read has the snapshot of its first step: one opened while another reads on lets that
// one go first (CRDatabase::BeginWindowRead).
#pragma once

#include "dbaccess/cursor.h"
#include "dbaccess/database.h"
#include "dbaccess/held_cursor.h"

#include <memory>
#include <vector>

namespace Zelt {

class CMariaDBKeyedSteps
{
public:
    using RunStatement = CHeldCursor::RunStatement;
    // The steps of the SELECT on the connection, its table's key read through run as statements
    // of the windows' reads (another window's read goes on meanwhile, and stops only where these
    // steps begin); none where the SELECT or the key
    // cannot be followed (above), where the server refuses to describe the table (the SELECT,
    // read the other way, then says why it fails where it does) or where run was cancelled or
    // refused (then bCancelled).
    static std::unique_ptr<CMariaDBKeyedSteps> Read(CRDatabase& db, LPCWSTR pszSelect,
                                                    const RunStatement& run, bool& bCancelled);

    // A step's statement: at most nRows rows after the last one taken (from the first where none
    // was), nSkip rows after it: a step run ahead while the reader is still on the rows of the
    // step before, whose last row is not taken yet, skips those rows (the server skips them
    // along the key, a few milliseconds for 10,000).
    CString StepText(int nRows, int nSkip) const;
    // Takes the key of the cursor's current row as the last one read. Throws where a value
    // cannot be written back as a literal of its column (the read stops there).
    void TakeLastRow(ICursor& rows);

private:
    CMariaDBKeyedSteps(CRDatabase* pDatabase, LPCWSTR pszSelect);
    // Whether the SELECT's text may be read so (above).
    static bool IsUsable(CRDatabase& db, LPCWSTR pszSelect);
    // The key, by SHOW KEYS, then SHOW COLUMNS for the key's types. Driver failures throw.
    bool ReadKeyColumns(const RunStatement& run, bool& bCancelled);

    struct CKeyColumn
    {
        CString strName;
        bool bNumber = false; // written unquoted (integer, decimal); otherwise a text literal
        int nColumn = 0;      // its column in the steps' rows, once found
        CString strLast;      // the literal of the last row's value (none before the first)
    };
    CRDatabase* m_pDatabase;
    CString m_strSelect;
    CString m_strTable;
    std::vector<CKeyColumn> m_key;
};

} // namespace Zelt
