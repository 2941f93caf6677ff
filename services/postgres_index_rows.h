// PostgreSQL: the rows of a table's indexes read by a statement of the program's own, in the form
// and order of psqlODBC's SQLStatistics.
//
// The driver's SQLStatistics writes an expression column with pg_get_indexdef, which waits for
// another session's lock on the table (an ALTER's, a LOCK TABLE's), and the driver cancels none of
// the queries it runs for its catalog functions: the read could only be waited out. Run as the
// program's own statement it is cancelled as any other is.
#pragma once

#include "services/catalog_arrays.h"
#include "services/sql_dialect.h"

// The query of the rows: one per column of each index of the table (included columns too), the
// primary key first, then the indexes that are not unique, then the unique ones, each set by
// index name (byte order, as the server sorts names); a column by its name, an expression by
// pg_get_indexdef's text. An empty schema is the one the table is found in by the search path.
CString BuildPostgresIndexRowsSQL(const CSQLDialect& dialect, const CStringPair& table);

// Appends the rows of the table's indexes, as SQLStatistics would give them (texts cut to the
// records' size). Database errors throw.
void ReadPostgresIndexRows(CRDatabase& db, const CStringPair& table, CIndexRowArray& rows);
