// SQLite's main tables hidden from its ODBC driver's catalog by temporary ones of the same name.
// The driver's SQLColumns, SQLPrimaryKeys, SQLForeignKeys and SQLStatistics take neither
// catalog nor schema: they describe the table or view that the name alone reaches, and a
// temporary one comes before the main database's. The driver lists the main database's objects
// alone, with no schema, so while the session holds a temporary table or view of a listed
// object's name, the driver's answers for the listed object are the temporary one's.
//
// The listed table's keys, by which its rows are changed, offered values and reached from other
// rows, are then read from SQLite's own pragmas on the main database; its columns and indexes,
// which only the driver describes in its terms, are not shown as the temporary one's.
#pragma once

#include "dbaccess/sql_names.h"
#include "services/catalog_arrays.h"

// "table" or "view": the kind of the temporary object that hides the object (listed without a
// schema or in "main") from the driver's catalog; empty when none does, on other products and
// when SQLite cannot say. Names compare as SQLite compares them (letters A to Z in any case).
CString SQLiteTempObjectHiding(CRDatabase& db, const CStringPair& name);

// Throws a Zelt::CRDBException saying why the object's columns or indexes (pszWhat) are not
// shown, when a temporary object hides it.
void RefuseSQLiteHiddenObject(CRDatabase& db, const CStringPair& name, LPCWSTR pszWhat);

// The main database's table's primary key columns in key order, as SQLPrimaryKeys gives them
// (no key name: SQLite has none). Throws when SQLite cannot say.
void ReadSQLiteMainPrimaryKey(CRDatabase& db, const CStringPair& table, CPrimaryKeyArray& keys);

// The main database's table's own foreign keys, as SQLForeignKeys gives them for a foreign-key
// table: key by key in SQLite's order, a key's columns in their order, no names; a key that
// names no columns of its parent refers to the parent's primary key. Throws when SQLite cannot
// say.
void ReadSQLiteMainForeignKeys(CRDatabase& db, const CStringPair& table, CForeignKeyArray& keys);
