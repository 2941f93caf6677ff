// The catalog readers.
#include "dbaccess/catalog.h"

#include <cwchar>

namespace {

SQLWCHAR* Arg(const wchar_t* psz)
{
    // The ODBC catalog functions take non-const SQLWCHAR pointers to input they only read. On
    // Windows wchar_t and SQLWCHAR are both two bytes, so the cast keeps the text as it is.
    return reinterpret_cast<SQLWCHAR*>(const_cast<wchar_t*>(psz));
}

SQLSMALLINT ArgLength(const wchar_t* psz)
{
    // A null argument gets length 0; ODBC ignores the length when the pointer is null. The length
    // counts characters, as the W functions expect.
    return psz ? static_cast<SQLSMALLINT>(wcslen(psz)) : 0;
}

// Compares at most nMax characters, folding only A to Z.
int CompareAsciiNoCase(const wchar_t* a, const wchar_t* b, size_t nMax)
{
    // Only a to z are folded, by subtracting 32. For example, "abc" against "ABD" compares C with
    // D and gives -1, while accented letters compare by code unit. Equal strings stop at their
    // shared terminator, and strings equal for nMax characters count as equal.
    for (size_t i = 0; i < nMax; ++i)
    {
        wchar_t ca = a[i], cb = b[i];
        if (ca >= L'a' && ca <= L'z')
            ca = static_cast<wchar_t>(ca - 32);
        if (cb >= L'a' && cb <= L'z')
            cb = static_cast<wchar_t>(cb - 32);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
    }
    return 0;
}

} // namespace

// ---- common part ----------------------------------------------------------------------------

const wchar_t* const kAbortedCatalogRead =
    L"The current transaction is aborted: the server refuses every statement in it, reads of the "
    L"catalog included, until the transaction is ended. End it first (ROLLBACK, or End "
    L"Transaction), then read again.";

CRCatalogStmt::CRCatalogStmt(CRDatabase* pDatabase) : m_pDatabase(pDatabase)
{
    // Read-aheads are held before each ODBC call on the connection: here, and again in Close and
    // FetchRow.
    if (pDatabase)
        pDatabase->HoldReadAheads();
    SQLRETURN nRet;
    // The allocation is repeated for as long as the driver answers SQL_STILL_EXECUTING, so an
    // asynchronous connection still yields a handle.
    do
        nRet = SQLAllocStmt(pDatabase ? pDatabase->GetConnectionHandle() : SQL_NULL_HDBC, &m_hStmt);
    while (nRet == SQL_STILL_EXECUTING);
    if (!SQL_SUCCEEDED(nRet))
    {
        // No statement handle exists, so the error is built from the connection alone. The null
        // handle also makes Close do nothing.
        m_hStmt = SQL_NULL_HSTMT;
        ThrowRDBException(pDatabase, nRet, SQL_NULL_HSTMT);
    }
}

CRCatalogStmt::~CRCatalogStmt()
{
    Close();
}

void CRCatalogStmt::Close()
{
    // The null check makes Close safe to call twice. CheckConstruction closes before throwing, and
    // the base destructor then runs again when a derived constructor throws.
    if (m_hStmt != SQL_NULL_HSTMT)
    {
        if (m_pDatabase)
            m_pDatabase->HoldReadAheads();
        // SQL_DROP frees the handle itself, not just its cursor. The handle is reset so it is
        // never used again.
        SQLFreeStmt(m_hStmt, SQL_DROP);
        m_hStmt = SQL_NULL_HSTMT;
    }
}

const wchar_t* CRCatalogStmt::PatternArgument(const wchar_t* pszName, CString& strStorage)
{
    if (!pszName)
        return nullptr;
    // The driver's escape string is asked for at most once per statement and cached for the other
    // pattern arguments.
    if (!m_bEscapeRead)
    {
        m_strEscape = m_pDatabase->GetSearchPatternEscape();
        m_bEscapeRead = true;
    }
    // With no escape character, the name goes as it is, and any underscore or percent sign in it
    // still acts as a wildcard.
    if (m_strEscape.IsEmpty())
        return pszName;
    wchar_t chEscape = m_strEscape[0];
    strStorage.Empty();
    for (const wchar_t* p = pszName; *p; ++p)
    {
        // Underscore, percent and the escape character itself each get the escape put before them.
        // For example, with a backslash escape, my_tab becomes my\_tab.
        if (*p == L'_' || *p == L'%' || *p == chEscape)
            strStorage += chEscape;
        strStorage += *p;
    }
    // The pointer is into strStorage, so the caller's CString must live until the catalog call has
    // run. The constructors keep it in their own scope for this reason.
    return strStorage.GetString();
}

const wchar_t* CRCatalogStmt::CatalogArgument(const wchar_t*& pszSchema) const
{
    // Only for MySQL connections and a non-empty schema. Otherwise no catalog is passed and the
    // schema stays as it is.
    if (m_pDatabase == nullptr || m_pDatabase->GetDBMSKind() != DBMS_MYSQL ||
        pszSchema == nullptr || *pszSchema == 0)
        return nullptr;
    const wchar_t* pszCatalog = pszSchema;
    // The schema is nulled through the reference, so the same name is not also sent as a schema.
    // In CRColumns, CRProcedures and CRProcedureColumns this happens before PatternArgument, which
    // then gets null.
    pszSchema = nullptr;
    return pszCatalog;
}

void CRCatalogStmt::NameSchemaByCatalog(wchar_t* pszSchema, const wchar_t* pszCatalog) const
{
    // Only an empty schema on MySQL is filled in. A schema the driver did give is kept.
    if (m_pDatabase == nullptr || m_pDatabase->GetDBMSKind() != DBMS_MYSQL || pszSchema[0] != 0)
        return;
    // Copies the catalog into the schema buffer, truncating to QL_CATALOG_TEXT and always adding
    // the terminator.
    wcsncpy_s(pszSchema, QL_CATALOG_TEXT, pszCatalog, _TRUNCATE);
}

void CRCatalogStmt::CheckConstruction(SQLRETURN nRet)
{
    if (SQL_SUCCEEDED(nRet))
        return;
    // The error text is built from the statement before Close, while the handle still holds the
    // diagnostics.
    auto* pException = new Zelt::CRDBException(nRet);
    pException->BuildErrorString(m_pDatabase, m_hStmt);
    // Closing before the throw frees the statement even though the derived constructor never
    // finishes.
    Close();
    SayAbortedCatalogRead(m_pDatabase, *pException);
    // Thrown by pointer; the catcher owns the exception object.
    throw pException;
}

void SayAbortedCatalogRead(CRDatabase* pDatabase, Zelt::CRDBException& e)
{
    // psqlODBC's catalog functions run queries of their own, which an aborted transaction
    // refuses; the driver then reports only its own function's name ("PGAPI_Procedures query
    // error"). The server's state says what happened.
    if (pDatabase == nullptr || pDatabase->GetDBMSKind() != DBMS_POSTGRESQL)
        return;
    try
    {
        if (!pDatabase->IsTransactionAborted())
            return;
    }
    catch (CException* pAsk)
    {
        // If asking the server fails, that error is dropped and the original catalog error is
        // thrown unchanged.
        pAsk->Delete();
        return;
    }
    // Both the state and the text are replaced, so callers see the aborted transaction instead of
    // the driver's function name.
    e.m_strSQLState = L"25P02";
    e.m_strError = kAbortedCatalogRead;
}

SQLRETURN CRCatalogStmt::BindText(SQLUSMALLINT nColumn, wchar_t* pBuffer, SQLLEN nBytes)
{
    SQLRETURN nRet;
    // Each bind takes the next indicator slot in call order. Per fetch, the driver writes the
    // length or SQL_NULL_DATA into that slot, which is how a NULL column can be told from an empty
    // one.
    SQLLEN* pIndicator = &m_indicators[m_nBound++];
    do
        nRet = SQLBindCol(m_hStmt, nColumn, SQL_C_WCHAR, pBuffer, nBytes, pIndicator);
    while (nRet == SQL_STILL_EXECUTING);
    return nRet;
}

SQLRETURN CRCatalogStmt::BindLong(SQLUSMALLINT nColumn, SQLINTEGER* pValue)
{
    SQLRETURN nRet;
    SQLLEN* pIndicator = &m_indicators[m_nBound++];
    do
        nRet = SQLBindCol(m_hStmt, nColumn, SQL_C_SLONG, pValue, 4, pIndicator);
    while (nRet == SQL_STILL_EXECUTING);
    return nRet;
}

SQLRETURN CRCatalogStmt::BindShort(SQLUSMALLINT nColumn, SQLSMALLINT* pValue)
{
    SQLRETURN nRet;
    SQLLEN* pIndicator = &m_indicators[m_nBound++];
    do
        nRet = SQLBindCol(m_hStmt, nColumn, SQL_C_SSHORT, pValue, 2, pIndicator);
    while (nRet == SQL_STILL_EXECUTING);
    return nRet;
}

bool CRCatalogStmt::FetchRow()
{
    if (m_pDatabase)
        m_pDatabase->HoldReadAheads();
    const SQLRETURN nRet = Stoppable([&] { return SQLFetch(m_hStmt); });
    // SQL_SUCCESS_WITH_INFO counts as a row, and SQL_NO_DATA ends the rows. Any other result
    // throws, and the statement stays open until the destructor.
    if (SQL_SUCCEEDED(nRet))
        return true;
    if (nRet == SQL_NO_DATA)
        return false;
    auto* pException = new Zelt::CRDBException(nRet);
    pException->BuildErrorString(m_pDatabase, m_hStmt);
    SayAbortedCatalogRead(m_pDatabase, *pException);
    throw pException;
}

// ---- tables ---------------------------------------------------------------------------------

CRTables::CRTables(CRDatabase* pDatabase, UINT nTypeBits, LPCWSTR pszSchema)
    : CRCatalogStmt(pDatabase)
{
    ZeroMemory(&m_info, sizeof m_info);
    CString strTypes;
    // The requested kinds become a comma-separated list. For example, typeTable | typeView gives
    // "TABLE,VIEW".
    if (nTypeBits & typeTable)
        strTypes = L"TABLE";
    if (nTypeBits & typeView)
        strTypes += strTypes.IsEmpty() ? L"VIEW" : L",VIEW";
    if (nTypeBits & typeSystemTable)
        strTypes += strTypes.IsEmpty() ? L"SYSTEM TABLE" : L",SYSTEM TABLE";
    // With no type bits the list is null, and ODBC then returns tables of every type.
    const wchar_t* pszTypes = strTypes.IsEmpty() ? nullptr : strTypes.GetString();
    CString strSchema;
    const wchar_t* pszSchemaArg = PatternArgument(pszSchema, strSchema);
    // The database of MariaDB and MySQL is a search pattern here, as the schema is.
    const wchar_t* pszCatalogArg = CatalogArgument(pszSchemaArg);

    CheckConstruction(Stoppable([&] {
        // The table name is null, so every table in the schema is listed.
        return SQLTablesW(m_hStmt, Arg(pszCatalogArg), ArgLength(pszCatalogArg), Arg(pszSchemaArg),
                          ArgLength(pszSchemaArg), nullptr, 0, Arg(pszTypes), ArgLength(pszTypes));
    }));
    CheckConstruction(BindText(1, m_info.szTableCat));
    CheckConstruction(BindText(2, m_info.szTableSchem));
    CheckConstruction(BindText(3, m_info.szTableName));
    CheckConstruction(BindText(4, m_info.szTableType));
    CheckConstruction(BindText(5, m_info.szRemarks));
}

bool CRTables::Fetch(CTableInfo* pInfo)
{
    if (!IsOpen() || !pInfo)
        return false;
    // A NULL column leaves its bound buffer untouched, so the buffers are cleared first and a NULL
    // reads as an empty string.
    m_info.szTableCat[0] = m_info.szTableSchem[0] = m_info.szTableName[0] = 0;
    m_info.szTableType[0] = m_info.szRemarks[0] = 0;
    // -1 stays for any type other than the three exact, case-sensitive names, such as a driver's
    // own table types.
    m_info.nTableType = -1;
    if (!FetchRow())
        return false;
    if (wcscmp(m_info.szTableType, L"TABLE") == 0)
        m_info.nTableType = typeTable;
    else if (wcscmp(m_info.szTableType, L"VIEW") == 0)
        m_info.nTableType = typeView;
    else if (wcscmp(m_info.szTableType, L"SYSTEM TABLE") == 0)
        m_info.nTableType = typeSystemTable;
    // Runs after the type check, on the buffer copied out to pInfo.
    NameSchemaByCatalog(m_info.szTableSchem, m_info.szTableCat);
    *pInfo = m_info;
    return true;
}

bool CRTables::ReadAll(CArray<CTableInfo, const CTableInfo&>& list)
{
    CTableInfo info;
    ZeroMemory(&info, sizeof info);
    bool bFetched;
    // Appends every row until Fetch returns false. A fetch error is not a false return; it throws
    // out of FetchRow.
    while ((bFetched = Fetch(&info)))
        list.Add(info);
    return bFetched;
}

bool CRTables::LessBySchemaAndName(const CTableInfo& a, const CTableInfo& b)
{
    // Schema first, then name, both ASCII case-insensitive. For example, dbo and DBO tie, and the
    // names decide.
    int n = CompareAsciiNoCase(a.szTableSchem, b.szTableSchem, QL_CATALOG_TEXT);
    if (n != 0)
        return n < 0;
    return CompareAsciiNoCase(a.szTableName, b.szTableName, QL_CATALOG_TEXT) < 0;
}

// ---- types ----------------------------------------------------------------------------------

CRTypes::CRTypes(CRDatabase* pDatabase) : CRCatalogStmt(pDatabase)
{
    ZeroMemory(&m_info, sizeof m_info);
    // SQL_ALL_TYPES asks for every data type the driver knows.
    CheckConstruction(Stoppable([&] { return SQLGetTypeInfoW(m_hStmt, SQL_ALL_TYPES); }));
    CheckConstruction(BindText(1, m_info.szTypeName));
    CheckConstruction(BindLong(2, &m_info.nDataType));
    CheckConstruction(BindLong(3, &m_info.nColumnSize));
    CheckConstruction(BindText(4, m_info.szLiteralPrefix));
    CheckConstruction(BindText(5, m_info.szLiteralSuffix));
    CheckConstruction(BindText(6, m_info.szCreateParams));
    CheckConstruction(BindLong(7, &m_info.nNullable));
    CheckConstruction(BindLong(8, &m_info.nCaseSensitive));
    CheckConstruction(BindLong(9, &m_info.nSearchable));
    CheckConstruction(BindLong(10, &m_info.nUnsignedAttribute));
    CheckConstruction(BindLong(11, &m_info.nFixedPrecScale));
    CheckConstruction(BindLong(12, &m_info.nAutoUniqueValue));
    CheckConstruction(BindText(13, m_info.szLocalTypeName));
    CheckConstruction(BindLong(14, &m_info.nMinimumScale));
    CheckConstruction(BindLong(15, &m_info.nMaximumScale));
}

bool CRTypes::Fetch(CTypeInfo* pInfo)
{
    return FetchCleared(m_info, pInfo);
}

// ---- columns --------------------------------------------------------------------------------

CRColumns::CRColumns(CRDatabase* pDatabase, LPCWSTR pszSchema, LPCWSTR pszTable)
    : CRCatalogStmt(pDatabase)
{
    ZeroMemory(&m_info, sizeof m_info);
    int nMajor = 0;
    // Columns 13 to 18 exist only in the result sets of drivers at ODBC 3 or above. Binding them
    // on an older driver would fail and throw.
    m_bODBC3 =
        pDatabase->GetInfoVersion(SQL_DRIVER_ODBC_VER, &nMajor, nullptr, nullptr) && nMajor > 2;
    CString strSchema, strTable;
    const wchar_t* pszCatalog = CatalogArgument(pszSchema);
    const wchar_t* pszSchemaArg = PatternArgument(pszSchema, strSchema);
    const wchar_t* pszTableArg = PatternArgument(pszTable, strTable);

    CheckConstruction(Stoppable([&] {
        return SQLColumnsW(m_hStmt, Arg(pszCatalog), ArgLength(pszCatalog), Arg(pszSchemaArg),
                           ArgLength(pszSchemaArg), Arg(pszTableArg), ArgLength(pszTableArg),
                           nullptr, 0);
    }));
    CheckConstruction(BindText(1, m_info.szTableCat));
    CheckConstruction(BindText(2, m_info.szTableSchem));
    CheckConstruction(BindText(3, m_info.szTableName));
    CheckConstruction(BindText(4, m_info.szColumnName));
    CheckConstruction(BindLong(5, &m_info.nDataType));
    CheckConstruction(BindText(6, m_info.szTypeName));
    CheckConstruction(BindLong(7, &m_info.nColumnSize));
    CheckConstruction(BindLong(8, &m_info.nBufferLength));
    CheckConstruction(BindLong(9, &m_info.nDecimalDigits));
    CheckConstruction(BindLong(10, &m_info.nNumPrecRadix));
    CheckConstruction(BindLong(11, &m_info.nNullable));
    CheckConstruction(BindText(12, m_info.szRemarks));
    if (m_bODBC3)
    {
        CheckConstruction(BindText(13, m_info.szColumnDef));
        CheckConstruction(BindLong(14, &m_info.nSQLDataType));
        CheckConstruction(BindLong(15, &m_info.nSQLDatetimeSub));
        CheckConstruction(BindLong(16, &m_info.nCharOctetLength));
        CheckConstruction(BindLong(17, &m_info.nOrdinalPosition));
        CheckConstruction(BindText(18, m_info.szIsNullable));
    }
}

bool CRColumns::Fetch(CColumnInfo* pInfo)
{
    return FetchCleared(m_info, pInfo);
}

// ---- primary and foreign keys -----------------------------------------------------------------

CRPrimaryKey::CRPrimaryKey(CRDatabase* pDatabase, LPCWSTR pszSchema, LPCWSTR pszTable)
    : CRCatalogStmt(pDatabase)
{
    ZeroMemory(&m_info, sizeof m_info);
    // Primary keys, foreign keys and statistics take plain names, not search patterns, so their
    // schema and table are passed without escaping.
    const wchar_t* pszCatalog = CatalogArgument(pszSchema);
    CheckConstruction(Stoppable([&] {
        return SQLPrimaryKeysW(m_hStmt, Arg(pszCatalog), ArgLength(pszCatalog), Arg(pszSchema),
                               ArgLength(pszSchema), Arg(pszTable), ArgLength(pszTable));
    }));
    CheckConstruction(BindText(1, m_info.szTableCat));
    CheckConstruction(BindText(2, m_info.szTableSchem));
    CheckConstruction(BindText(3, m_info.szTableName));
    CheckConstruction(BindText(4, m_info.szColumnName));
    CheckConstruction(BindLong(5, &m_info.nKeySeq));
    CheckConstruction(BindText(6, m_info.szPkName));
}

bool CRPrimaryKey::Fetch(CPrimaryKeyInfo* pInfo)
{
    return FetchCleared(m_info, pInfo);
}

CRForeignKey::CRForeignKey(CRDatabase* pDatabase, LPCWSTR pszPkSchema, LPCWSTR pszPkTable,
                           LPCWSTR pszFkSchema, LPCWSTR pszFkTable)
    : CRCatalogStmt(pDatabase)
{
    ZeroMemory(&m_info, sizeof m_info);
    // Each side of the key may move its own schema into its catalog on MySQL.
    const wchar_t* pszPkCatalog = CatalogArgument(pszPkSchema);
    const wchar_t* pszFkCatalog = CatalogArgument(pszFkSchema);
    CheckConstruction(Stoppable([&] {
        return SQLForeignKeysW(m_hStmt, Arg(pszPkCatalog), ArgLength(pszPkCatalog),
                               Arg(pszPkSchema), ArgLength(pszPkSchema), Arg(pszPkTable),
                               ArgLength(pszPkTable), Arg(pszFkCatalog), ArgLength(pszFkCatalog),
                               Arg(pszFkSchema), ArgLength(pszFkSchema), Arg(pszFkTable),
                               ArgLength(pszFkTable));
    }));
    CheckConstruction(BindText(1, m_info.szPkTableCat));
    CheckConstruction(BindText(2, m_info.szPkTableSchem));
    CheckConstruction(BindText(3, m_info.szPkTableName));
    CheckConstruction(BindText(4, m_info.szPkColumnName));
    CheckConstruction(BindText(5, m_info.szFkTableCat));
    CheckConstruction(BindText(6, m_info.szFkTableSchem));
    CheckConstruction(BindText(7, m_info.szFkTableName));
    CheckConstruction(BindText(8, m_info.szFkColumnName));
    CheckConstruction(BindLong(9, &m_info.nKeySeq));
    CheckConstruction(BindLong(10, &m_info.nUpdateRule));
    CheckConstruction(BindLong(11, &m_info.nDeleteRule));
    CheckConstruction(BindText(12, m_info.szFkName));
    CheckConstruction(BindText(13, m_info.szPkName));
}

bool CRForeignKey::Fetch(CForeignKeyInfo* pInfo)
{
    if (!FetchCleared(m_info, pInfo))
        return false;
    // Both sides get their schema filled from the catalog, as CRTables::Fetch does for tables.
    NameSchemaByCatalog(pInfo->szPkTableSchem, pInfo->szPkTableCat);
    NameSchemaByCatalog(pInfo->szFkTableSchem, pInfo->szFkTableCat);
    return true;
}

// ---- procedures -----------------------------------------------------------------------------

CRProcedures::CRProcedures(CRDatabase* pDatabase, LPCWSTR pszSchema, LPCWSTR pszProcedure)
    : CRCatalogStmt(pDatabase)
{
    ZeroMemory(&m_info, sizeof m_info);
    CString strSchema, strProcedure;
    const wchar_t* pszCatalog = CatalogArgument(pszSchema);
    const wchar_t* pszSchemaArg = PatternArgument(pszSchema, strSchema);
    const wchar_t* pszProcedureArg = PatternArgument(pszProcedure, strProcedure);
    CheckConstruction(Stoppable([&] {
        return SQLProceduresW(m_hStmt, Arg(pszCatalog), ArgLength(pszCatalog), Arg(pszSchemaArg),
                              ArgLength(pszSchemaArg), Arg(pszProcedureArg),
                              ArgLength(pszProcedureArg));
    }));
    CheckConstruction(BindText(1, m_info.szProcedureCat));
    CheckConstruction(BindText(2, m_info.szProcedureSchem));
    CheckConstruction(BindText(3, m_info.szProcedureName));
    // Columns 4 to 6 are skipped and left unbound; the indicator slots still follow bind order, so
    // the remarks take slot 3.
    CheckConstruction(BindText(7, m_info.szRemarks));
    CheckConstruction(BindShort(8, &m_info.nProcedureType));
}

bool CRProcedures::Fetch(CProcedureInfo* pInfo)
{
    if (!IsOpen() || !pInfo)
        return false;
    // The whole record is zeroed before each fetch, so a NULL column reads as empty text or 0.
    ZeroMemory(&m_info, sizeof m_info);
    if (!FetchRow())
        return false;
    // Slot 3 is the remarks' indicator, because binds take slots in call order.
    if (WasNull(3))
        m_info.szRemarks[0] = 0;
    NameSchemaByCatalog(m_info.szProcedureSchem, m_info.szProcedureCat);
    *pInfo = m_info;
    return true;
}

CRProcedureColumns::CRProcedureColumns(CRDatabase* pDatabase, LPCWSTR pszSchema,
                                       LPCWSTR pszProcedure, LPCWSTR pszColumn)
    : CRCatalogStmt(pDatabase)
{
    ZeroMemory(&m_info, sizeof m_info);
    CString strSchema, strProcedure, strColumn;
    const wchar_t* pszCatalog = CatalogArgument(pszSchema);
    const wchar_t* pszSchemaArg = PatternArgument(pszSchema, strSchema);
    const wchar_t* pszProcedureArg = PatternArgument(pszProcedure, strProcedure);
    const wchar_t* pszColumnArg = PatternArgument(pszColumn, strColumn);
    CheckConstruction(Stoppable([&] {
        return SQLProcedureColumnsW(m_hStmt, Arg(pszCatalog), ArgLength(pszCatalog),
                                    Arg(pszSchemaArg), ArgLength(pszSchemaArg),
                                    Arg(pszProcedureArg), ArgLength(pszProcedureArg),
                                    Arg(pszColumnArg), ArgLength(pszColumnArg));
    }));
    CheckConstruction(BindText(1, m_info.szProcedureCat));
    CheckConstruction(BindText(2, m_info.szProcedureSchem));
    CheckConstruction(BindText(3, m_info.szProcedureName));
    CheckConstruction(BindText(4, m_info.szColumnName));
    CheckConstruction(BindLong(5, &m_info.nColumnType));
    CheckConstruction(BindLong(6, &m_info.nDataType));
    CheckConstruction(BindText(7, m_info.szTypeName));
    CheckConstruction(BindLong(8, &m_info.nColumnSize));
    CheckConstruction(BindLong(9, &m_info.nBufferLength));
    CheckConstruction(BindLong(10, &m_info.nDecimalDigits));
    CheckConstruction(BindLong(11, &m_info.nNumPrecRadix));
    CheckConstruction(BindLong(12, &m_info.nNullable));
    CheckConstruction(BindText(13, m_info.szRemarks));
    SQLSMALLINT nColumns = 0;
    // Column 18 is bound only when the result set has it. A failed count simply leaves the ordinal
    // position at 0.
    if (SQL_SUCCEEDED(SQLNumResultCols(m_hStmt, &nColumns)) && nColumns >= 18)
        CheckConstruction(BindLong(18, &m_info.nOrdinalPosition));
}

bool CRProcedureColumns::Fetch(CProcedureColumnInfo* pInfo)
{
    if (!IsOpen() || !pInfo)
        return false;
    ZeroMemory(&m_info, sizeof m_info);
    // A NULL nullable column keeps this default rather than the zero left by ZeroMemory.
    m_info.nNullable = SQL_NULLABLE_UNKNOWN;
    if (!FetchRow())
        return false;
    // Slots follow bind order from 0: slot 12 is the remarks, slot 7 the column size and slot 9
    // the decimal digits.
    if (WasNull(12))
        m_info.szRemarks[0] = 0;
    if (WasNull(7))
        m_info.nColumnSize = 0;
    if (WasNull(9))
        m_info.nDecimalDigits = 0;
    *pInfo = m_info;
    return true;
}

// ---- statistics -----------------------------------------------------------------------------

CRStatistics::CRStatistics(CRDatabase* pDatabase, LPCWSTR pszSchema, LPCWSTR pszTable)
    : CRCatalogStmt(pDatabase)
{
    ZeroMemory(&m_info, sizeof m_info);
    const wchar_t* pszCatalog = CatalogArgument(pszSchema);
    CheckConstruction(Stoppable([&] {
        // SQL_INDEX_ALL lists unique and non-unique indexes. SQL_QUICK lets the driver leave
        // cardinality and pages out rather than compute them.
        return SQLStatisticsW(m_hStmt, Arg(pszCatalog), ArgLength(pszCatalog), Arg(pszSchema),
                              ArgLength(pszSchema), Arg(pszTable), ArgLength(pszTable),
                              SQL_INDEX_ALL, SQL_QUICK);
    }));
    CheckConstruction(BindText(1, m_info.szTableCat));
    CheckConstruction(BindText(2, m_info.szTableSchem));
    CheckConstruction(BindText(3, m_info.szTableName));
    CheckConstruction(BindLong(4, &m_info.nNonUnique));
    CheckConstruction(BindText(5, m_info.szIndexQualifier));
    CheckConstruction(BindText(6, m_info.szIndexName));
    CheckConstruction(BindLong(7, &m_info.nType));
    CheckConstruction(BindLong(8, &m_info.nOrdinalPosition));
    CheckConstruction(BindText(9, m_info.szColumnName));
    // 4 bytes hold one wide character and its terminator, which fits the one-letter sort order
    // column.
    CheckConstruction(BindText(10, m_info.szAscOrDesc, 4));
    CheckConstruction(BindLong(11, &m_info.nCardinality));
    CheckConstruction(BindLong(12, &m_info.nPages));
    CheckConstruction(BindText(13, m_info.szFilterCondition));
}

bool CRStatistics::Fetch(CStatisticInfo* pInfo)
{
    if (!IsOpen() || !pInfo)
        return false;
    ZeroMemory(&m_info, sizeof m_info);
    // These defaults stay when the driver returns NULL for them. Because Fetch sets them itself,
    // each row has a known uniqueness and index type.
    m_info.nNonUnique = 1;
    m_info.nType = SQL_INDEX_OTHER;
    if (!FetchRow())
        return false;
    *pInfo = m_info;
    return true;
}
