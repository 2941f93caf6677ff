// SQLite's own account of a table's columns: its table-valued pragmas on a table named as the
// session's statements name it, and the columns the file fills itself, which the driver does not
// tell.
#pragma once

#include "framework/core.h"
#include "dbaccess/sql_names.h"

#include <vector>

class CRDatabase;

// A table's name as a statement writes it ("t", main."T") as schema and name, quotes removed;
// no schema when the name has none. False when the text is no name of one or two parts.
bool SplitTableName(LPCWSTR pszTable, CStringPair& table);

// The call of a table-valued pragma ("table_info", "table_xinfo") on a table. Without a schema
// the pragma reads the table the name resolves to for the session's statements (a temporary one
// first).
CString SQLiteTablePragma(CRDatabase& db, LPCWSTR pszPragma, const CStringPair& table);

// The names of the table's columns that the file generates from its other columns (GENERATED
// ALWAYS AS, virtual or stored), which table_info, and with it the driver's column list, leaves
// out; with bDefaultsToo those with a default as well. False when the file could not say.
bool ReadSQLiteGeneratedColumns(CRDatabase& db, const CStringPair& table,
                                std::vector<CString>& names, bool bDefaultsToo = false);
