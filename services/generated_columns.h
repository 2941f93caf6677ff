// The columns of a table whose values the database makes itself, which an INSERT of the table's
// rows must leave to it: PostgreSQL's and SQLite's GENERATED ALWAYS AS (...) columns and
// MariaDB's virtual and persistent ones take no value at all (the statement fails), and a
// PostgreSQL identity column GENERATED ALWAYS takes one only with OVERRIDING SYSTEM VALUE.
#pragma once

#include "framework/core.h"

#include "dbaccess/cursor.h"
#include "dbaccess/sql_names.h"

#include <vector>

class CRDatabase;

struct CGeneratedColumns
{
    std::vector<CString> computed;       // computed from other columns
    std::vector<CString> alwaysIdentity; // PostgreSQL: numbered by the server unless overridden
    bool bExactCase = false;             // PostgreSQL tells column names apart by case
};

// Asks the table's own database (schema and name as the object browser names them). False, and
// nothing found, when the database cannot say (another product, a failed question).
bool ReadGeneratedColumns(CRDatabase& db, const CStringPair& table, CGeneratedColumns& columns);

// The 0-based cursor columns, in cursor order, that are not computed ones.
std::vector<int> ColumnsTakingValues(Zelt::ICursor* pCursor, const CGeneratedColumns& columns);
// Whether one of the cursor's columns is an identity column GENERATED ALWAYS.
bool HasAlwaysIdentity(Zelt::ICursor* pCursor, const CGeneratedColumns& columns);
