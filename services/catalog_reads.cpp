// Catalog reads of the database helper.
#include "services/catalog_reads.h"

#include "dbaccess/recordset.h"
#include "services/block_append.h"
#include "services/database_helper.h"
#include "services/postgres_index_rows.h"
#include "services/sqlite_shadowed_tables.h"
#include "services/wait_dlg.h"

namespace {

LPCWSTR SchemaArgument(const CString& strSchema)
{
    // An empty schema is passed on as a null pointer rather than as empty text.
    return strSchema.IsEmpty() ? nullptr : strSchema.GetString();
}

} // namespace

void ReadTables(CRDatabase* pDatabase, LPCWSTR pszSchema, int nObjectKind, bool bSystemTables,
                CTableInfoArray& tables)
{
    // A view kind reads views alone, even with bSystemTables set; any other kind reads tables,
    // adding system tables when bSystemTables is set.
    UINT nTypes = CRTables::typeTable;
    if (nObjectKind == DBOBJ_VIEW)
        nTypes = CRTables::typeView;
    else if (bSystemTables)
        nTypes = CRTables::typeTable | CRTables::typeSystemTable;
    // A null schema and an empty one are both passed as null.
    CRTables reader(pDatabase, nTypes, pszSchema && *pszSchema ? pszSchema : nullptr);
    AppendInBlocks(tables, [&](CRTables::CTableInfo& info) { return reader.Fetch(&info); });
}

void ReadColumns(CRDatabase* pDatabase, const CStringPair& table, CColumnInfoArray& columns)
{
    // The array is cleared before reading; ReadStatistics below does not clear its vector and
    // appends to it.
    columns.RemoveAll();
    RefuseSQLiteHiddenObject(*pDatabase, table, L"columns");
    CRColumns reader(pDatabase, SchemaArgument(table.m_strFirst), table.m_strSecond);
    CRColumns::CColumnInfo info;
    while (reader.Fetch(&info))
    {
        // When the driver gives no IS_NULLABLE text, it is derived from NULLABLE: SQL_NULLABLE
        // gives "YES", and any other value, SQL_NULLABLE_UNKNOWN included, gives "NO".
        if (reader.IsNullableMissing())
            wcscpy_s(info.szIsNullable, info.nNullable == SQL_NULLABLE ? L"YES" : L"NO");
        // CArray::Add stores a copy, so the one info record can be reused for each Fetch.
        columns.Add(info);
    }
}

void ReadPrimaryKeys(CRDatabase* pDatabase, const CStringPair& table, CPrimaryKeyArray& keys)
{
    keys.RemoveAll();
    // When SQLiteTempObjectHiding returns text, the key is read by ReadSQLiteMainPrimaryKey and
    // the driver's SQLPrimaryKeys reader is not used.
    if (!SQLiteTempObjectHiding(*pDatabase, table).IsEmpty())
    {
        ReadSQLiteMainPrimaryKey(*pDatabase, table, keys);
        return;
    }
    CRPrimaryKey reader(pDatabase, SchemaArgument(table.m_strFirst), table.m_strSecond);
    CRPrimaryKey::CPrimaryKeyInfo info;
    while (reader.Fetch(&info))
        keys.Add(info);
}

void ReadForeignKeys(CRDatabase* pDatabase, const CStringPair& table, CForeignKeyArray& keys)
{
    keys.RemoveAll();
    if (!SQLiteTempObjectHiding(*pDatabase, table).IsEmpty())
    {
        ReadSQLiteMainForeignKeys(*pDatabase, table, keys);
        return;
    }
    CRForeignKey reader(pDatabase, nullptr, nullptr, SchemaArgument(table.m_strFirst),
                        table.m_strSecond);
    CRForeignKey::CForeignKeyInfo info;
    while (reader.Fetch(&info))
        keys.Add(info);
}

void ReadStatistics(CRDatabase* pDatabase, const CStringPair& table, CIndexRowArray& rows)
{
    RefuseSQLiteHiddenObject(*pDatabase, table, L"indexes");
    CRStatistics reader(pDatabase, SchemaArgument(table.m_strFirst), table.m_strSecond);
    CRStatistics::CStatisticInfo info;
    // Rows with an empty index name are left out, so rows holds only columns of named indexes.
    while (reader.Fetch(&info))
        if (info.szIndexName[0] != 0)
            rows.push_back(info);
}

// The expression a column is selected as where its value does not come whole as the driver reads
// it: an Oracle XMLType as its text; a PostgreSQL timestamptz as the server's text, which keeps
// the offset (psqlODBC hands the value over as the session's local time alone, in every form: in
// the hour a clock turns back two instants read alike, and written back the time names the
// later one). Empty for a column read as it is.
static CString ColumnReadAs(UINT nDBMS, const CRColumns::CColumnInfo& column,
                            const CString& strName)
{
    // Example: an XMLType column "Doc" is selected as sys.xmltype.getstringval("Doc") AS "Doc",
    // keeping the column's name in the result. The type name is compared without regard to case.
    if (nDBMS == DBMS_ORACLE && _wcsicmp(column.szTypeName, L"XMLType") == 0)
        // The name inside the call is quoted as well: a mixed-case column is not found under
        // its folded name.
        return L"sys.xmltype.getstringval(" + strName + L") AS " + strName;
    // Both spellings of the type name are matched, without regard to case; a column ts becomes
    // ts::text AS ts.
    if (nDBMS == DBMS_POSTGRESQL && (_wcsicmp(column.szTypeName, L"timestamptz") == 0 ||
                                     _wcsicmp(column.szTypeName, L"timestamp with time zone") == 0))
        return strName + L"::text AS " + strName;
    // Empty text tells BuildObjectSelect to select the column under its plain name.
    return CString();
}

CString BuildObjectSelect(CRDatabase* pDatabase, const CStringPair& name,
                          const CColumnInfoArray* pColumns)
{
    CString strList;
    if (pDatabase && pColumns)
    {
        const UINT nDBMS = pDatabase->GetDBMSKind();
        // Set once any column has a read-as form; only then is the explicit list used.
        bool bReadAs = false;
        CString strColumns;
        for (INT_PTR i = 0; i < pColumns->GetSize(); ++i)
        {
            const CRColumns::CColumnInfo& column = pColumns->GetAt(i);
            const CString strName = QuoteSQLNameIfNeeded(column.szColumnName, pDatabase);
            if (!strColumns.IsEmpty())
                strColumns += L", ";
            const CString strReadAs = ColumnReadAs(nDBMS, column, strName);
            bReadAs = bReadAs || !strReadAs.IsEmpty();
            strColumns += strReadAs.IsEmpty() ? strName : strReadAs;
        }
        // Example on PostgreSQL: columns a (integer) and t (timestamptz) give SELECT a, t::text AS
        // t FROM ...; with only a, strList stays empty and the query is SELECT * even though the
        // columns are known.
        if (bReadAs)
            strList = strColumns;
    }
    // A null database or column array, or no column needing a read-as form, gives SELECT * FROM
    // the object's statement name.
    return L"SELECT " + (strList.IsEmpty() ? CString(L"*") : strList) + L" FROM " +
           StatementObjectName(name, pDatabase);
}

CString BuildOracleViewTextSQL(LPCWSTR pszSchema, LPCWSTR pszView)
{
    // OWNER and VIEW_NAME are compared with =, so the names must be given exactly as the data
    // dictionary stores them.
    return CString(L"SELECT TEXT FROM ALL_VIEWS WHERE OWNER=") + QuoteSQLString(pszSchema) +
           L" AND VIEW_NAME=" + QuoteSQLString(pszView);
}

// ---- CRDatabaseHelper ----------------------------------------------------------------------

bool CRDatabaseHelper::SupportsPrimaryKeys()
{
    // Asked of the catalog connection, which every catalog read below uses.
    return GetCatalogDatabase().IsFunctionSupported(SQL_API_SQLPRIMARYKEYS);
}

bool CRDatabaseHelper::SupportsForeignKeys()
{
    return GetCatalogDatabase().IsFunctionSupported(SQL_API_SQLFOREIGNKEYS);
}

void CRDatabaseHelper::ReadTablesNow(CRDatabase* pDatabase, LPCWSTR pszSchema, int nObjectKind,
                                     bool bSystemTables, CTableInfoArray& tables)
{
    ReadTables(pDatabase, pszSchema, nObjectKind, bSystemTables, tables);
}

bool CRDatabaseHelper::GetColumnsNow(const CStringPair& table, CColumnInfoArray* pColumns)
{
    if (!pColumns)
        return false;
    // Exceptions from the read pass to the caller; true whenever pColumns is not null, even when
    // the table has no columns.
    ReadColumns(&GetCatalogDatabase(), table, *pColumns);
    return true;
}

UINT CRDatabaseHelper::DeclaredColumnsOption(const CStringPair& table)
{
    // Only a database that reads results before its statements gets the option; any other gets 0.
    if (!GetDatabase().ReadsResultsBeforeStatements())
        return 0;
    CColumnInfoArray columns;
    try
    {
        GetColumnsNow(table, &columns);
    }
    catch (Zelt::CRDBException* e)
    {
        // A failed column read is not an error here: the exception is freed and the recordset
        // opens without the option.
        e->Delete();
        return 0;
    }
    if (columns.GetSize() == 0)
        return 0;
    // Any column without a type name withdraws the option; OpenRecordset skips BeforeStatement
    // only when RS_DECLARED_COLUMNS is set.
    for (INT_PTR i = 0; i < columns.GetSize(); ++i)
        if (columns[i].szTypeName[0] == 0)
            return 0;
    return RS_DECLARED_COLUMNS;
}

bool CRDatabaseHelper::GetPrimaryKeys(const CStringPair& table, CPrimaryKeyArray* pKeys)
{
    // No read happens when pKeys is null or the driver lacks SQLPrimaryKeys.
    if (!pKeys || !SupportsPrimaryKeys())
        return false;
    ReadPrimaryKeys(&GetCatalogDatabase(), table, *pKeys);
    return true;
}

bool CRDatabaseHelper::GetForeignKeysNow(const CStringPair& table, CForeignKeyArray* pKeys)
{
    if (!pKeys || !SupportsForeignKeys())
        return false;
    ReadForeignKeys(&GetCatalogDatabase(), table, *pKeys);
    return true;
}

bool CRDatabaseHelper::GetOracleViewText(LPCWSTR pszSchema, LPCWSTR pszView, CString& strText)
{
    CRRecordset rs(&GetCatalogDatabase());
    // False only when Open fails; with no row strText is left unchanged and the result is still
    // true.
    if (!rs.Open(BuildOracleViewTextSQL(pszSchema, pszView), RS_FORWARD_ONLY,
                 RS_READONLY | RS_UNBOUND))
        return false;
    if (rs.MoveFirst() && !rs.IsEOF())
        rs.GetFieldText(1, strText);
    return true;
}

bool CRDatabaseHelper::GetTables(CWaitHolder* pWait, LPCWSTR pszSchema, int nObjectKind,
                                 bool bSystemTables, CTableInfoArray& tables)
{
    CRDatabase* pDatabase = &GetCatalogDatabase();
    // The lambda captures locals by reference; RunCatalogRead waits for the job to end before
    // returning, so they outlive it.
    return RunCatalogRead(pWait, [&] {
        ReadTablesNow(pDatabase, pszSchema, nObjectKind, bSystemTables, tables);
        return true;
    });
}

bool CRDatabaseHelper::GetColumns(CWaitHolder* pWait, const CStringPair& table,
                                  CColumnInfoArray* pColumns)
{
    return RunCatalogRead(pWait, [&] { return GetColumnsNow(table, pColumns); });
}

bool CRDatabaseHelper::GetForeignKeys(CWaitHolder* pWait, const CStringPair& table,
                                      CForeignKeyArray* pKeys)
{
    return RunCatalogRead(pWait, [&] { return GetForeignKeysNow(table, pKeys); });
}

bool CRDatabaseHelper::GetIndexes(CWaitDlg* pWait, const CStringPair& table, CIndexRowArray& rows)
{
    CRDatabase* pDatabase = &GetCatalogDatabase();
    // PostgreSQL index rows come from a statement of the program's own, so BeforeStatement must
    // run here first; other products use the driver's statistics reader.
    const bool bOwnStatement = pDatabase->GetDBMSKind() == DBMS_POSTGRESQL;
    // Results part read belong to this thread's windows: a statement of the program's own lets
    // go of them here, not on the worker.
    if (bOwnStatement)
        pDatabase->BeforeStatement();
    // RunObjectRead always runs the read as a worker job, unlike RunCatalogRead, which runs it
    // here when CancelExec is off.
    return RunObjectRead(pWait, [&] {
        if (bOwnStatement)
            ReadPostgresIndexRows(*pDatabase, table, rows);
        else
            ReadStatistics(pDatabase, table, rows);
        return true;
    });
}

bool CRDatabaseHelper::BuildSelectStatement(CWaitHolder* pWait, const CStringPair& name,
                                            CString& strSQL)
{
    CColumnInfoArray columns;
    bool bColumns = false;
    // Only Oracle and PostgreSQL have columns ColumnReadAs rewrites, so only they spend a column
    // read; any other product gets SELECT *.
    if (GetDBMSKind() == DBMS_ORACLE || GetDBMSKind() == DBMS_POSTGRESQL)
    {
        if (pWait)
            pWait->Begin(FormatObjectName(name, &m_db, true));
        // When the column read reports false, bColumns stays false and the statement falls back to
        // SELECT *.
        bColumns = GetColumns(pWait, name, &columns);
    }
    // The statement is built and quoted for the catalog database; the method always returns true.
    strSQL = BuildObjectSelect(&GetCatalogDatabase(), name, bColumns ? &columns : nullptr);
    return true;
}
