// The catalog reads behind CRDatabaseHelper's catalog members, on a given connection, and the
// SELECT a table or view is opened with.
#pragma once

#include "dbaccess/sql_names.h"
#include "services/catalog_arrays.h"

// Appends the records of one reader; failures throw.
void ReadTables(CRDatabase* pDatabase, LPCWSTR pszSchema, int nObjectKind, bool bSystemTables,
                CTableInfoArray& tables);
// Replaces the array's contents. An IS_NULLABLE the driver does not give (no such column in
// ODBC 2, or NULL) is filled from NULLABLE ("YES" for SQL_NULLABLE, else "NO"). A SQLite table
// that a temporary one hides from the driver (sqlite_shadowed_tables.h) has its keys read from
// SQLite itself, and its columns refused.
void ReadColumns(CRDatabase* pDatabase, const CStringPair& table, CColumnInfoArray& columns);
void ReadPrimaryKeys(CRDatabase* pDatabase, const CStringPair& table, CPrimaryKeyArray& keys);
void ReadForeignKeys(CRDatabase* pDatabase, const CStringPair& table, CForeignKeyArray& keys);
// Appends the rows of the table's indexes that the driver's SQLStatistics gives (its row of the
// table's own statistics, which names no index, is left out).
void ReadStatistics(CRDatabase* pDatabase, const CStringPair& table, CIndexRowArray& rows);

// "SELECT * FROM name", or where some column is not read whole as it is, the column list with such
// columns read as text: on Oracle an XMLType, "sys.xmltype.getstringval(DOC) AS DOC"; on
// PostgreSQL a timestamptz, "ts::text AS ts". pColumns: the object's columns (read only for
// Oracle and PostgreSQL; null when they could not be read).
CString BuildObjectSelect(CRDatabase* pDatabase, const CStringPair& name,
                          const CColumnInfoArray* pColumns);

// "SELECT TEXT FROM ALL_VIEWS WHERE OWNER='..' AND VIEW_NAME='..'".
CString BuildOracleViewTextSQL(LPCWSTR pszSchema, LPCWSTR pszView);
