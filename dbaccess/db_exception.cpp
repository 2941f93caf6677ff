// The database exception, the reading of diagnostic records and the throw helper.
#include "dbaccess/db_exception.h"

#include "dbaccess/database.h"
#include "dbaccess/lost_connection.h"

namespace {

// Fallback text used wherever no diagnostic record can be read, so a failed read still yields a
// non-empty message.
const wchar_t kOdbcError[] = L"ODBC error";

} // namespace

namespace Zelt {

// The text and SQLSTATE stay empty here; ThrowRDBException fills them through BuildErrorString
// when the code is non-zero.
CRDBException::CRDBException(int nRetCode) : m_nRetCode(static_cast<WORD>(nRetCode)) {}

CRDBException::CRDBException(LPCWSTR pszMessage) : m_nRetCode(0), m_strError(pszMessage) {}

// Diagnostics are read from the most specific handle given: statement first, then connection, then
// environment.
CRDBException::CRDBException(SQLHENV hEnv, SQLHDBC hDbc, SQLHSTMT hStmt, int nRetCode)
    : m_nRetCode(static_cast<WORD>(nRetCode))
{
    SQLSMALLINT nType = SQL_HANDLE_ENV;
    SQLHANDLE hHandle = hEnv;
    if (hStmt)
    {
        nType = SQL_HANDLE_STMT;
        hHandle = hStmt;
    }
    else if (hDbc)
    {
        nType = SQL_HANDLE_DBC;
        hHandle = hDbc;
    }

    SQLWCHAR szState[6];
    SQLWCHAR szMessage[514];
    SQLINTEGER nNative = 0;
    SQLSMALLINT nLength = 0;
    SQLINTEGER nCount = 0;
    // Record 0 is the diagnostic header, and its SQL_DIAG_NUMBER field holds the count of status
    // records.
    SQLRETURN nRet = SQLGetDiagFieldW(nType, hHandle, 0, SQL_DIAG_NUMBER, &nCount, 0, nullptr);
    if (SQL_SUCCEEDED(nRet) && nCount >= 1)
    {
        for (SQLINTEGER i = 1; i <= nCount; ++i)
        {
            ZeroMemory(szState, sizeof szState);
            ZeroMemory(szMessage, sizeof szMessage);
            // Only 513 of the 514 elements are offered to the driver, and the buffer was zeroed
            // just before.
            nRet = SQLGetDiagRecW(nType, hHandle, static_cast<SQLSMALLINT>(i), szState, &nNative,
                                  szMessage, 513, &nLength);
            // A record that fails to read ends the loop but keeps the records already gathered;
            // kOdbcError is used only when nothing was gathered.
            if (!SQL_SUCCEEDED(nRet))
            {
                if (m_strError.IsEmpty())
                    m_strError = kOdbcError;
                return;
            }
            // A newline goes before every record, the first included, so a single record "X"
            // becomes "\nX".
            m_strError += L"\n";
            // With several records each line carries its quoted state, and m_strSQLState is then
            // left empty; it is set only for a lone record.
            if (nCount > 1)
            {
                m_strError += L"'";
                m_strError += reinterpret_cast<LPCWSTR>(szState);
                m_strError += L"' ";
            }
            m_strError += reinterpret_cast<LPCWSTR>(szMessage);
            if (m_strSQLState.IsEmpty() && nCount <= 1)
                m_strSQLState = reinterpret_cast<LPCWSTR>(szState);
        }
        return;
    }

    // Falls back to SQLErrorW when the count can't be read or is zero; here only SQL_SUCCESS
    // counts, so SQL_SUCCESS_WITH_INFO also gives kOdbcError.
    ZeroMemory(szState, sizeof szState);
    ZeroMemory(szMessage, sizeof szMessage);
    nRet = SQLErrorW(hEnv, hDbc, hStmt, szState, &nNative, szMessage, 513, &nLength);
    if (nRet != SQL_SUCCESS)
    {
        m_strError = kOdbcError;
        return;
    }
    m_strError = reinterpret_cast<LPCWSTR>(szMessage);
    m_strSQLState = reinterpret_cast<LPCWSTR>(szState);
}

// The CException base is default-constructed rather than copied from other; only the four fields
// are taken over.
CRDBException::CRDBException(const CRDBException& other)
    : CException(), m_nRetCode(other.m_nRetCode), m_strError(other.m_strError),
      m_strSQLState(other.m_strSQLState), m_bStopAsked(other.m_bStopAsked)
{}

CRDBException& CRDBException::operator=(const CRDBException& other)
{
    if (this != &other)
    {
        m_nRetCode = other.m_nRetCode;
        m_strError = other.m_strError;
        m_strSQLState = other.m_strSQLState;
        m_bStopAsked = other.m_bStopAsked;
    }
    return *this;
}

CRDBException::~CRDBException() = default;

// The non-const overload forwards to the const one so both give the same result.
BOOL CRDBException::GetErrorMessage(LPWSTR pszError, UINT nMaxError, PUINT pnHelpContext)
{
    return static_cast<const CRDBException*>(this)->GetErrorMessage(pszError, nMaxError,
                                                                    pnHelpContext);
}

BOOL CRDBException::GetErrorMessage(LPWSTR pszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!pszError || nMaxError == 0)
        return FALSE;
    // Room for the text and two terminators; a buffer of one character gets only the last.
    UINT nCopy = nMaxError >= 2 ? nMaxError - 2 : 0;
    // Example: nMaxError 10 with a 20-character text copies 8 characters and writes terminators at
    // 8 and 9; nMaxError 1 copies nothing and writes index 0 twice.
    UINT nLength = static_cast<UINT>(m_strError.GetLength());
    if (nCopy > nLength)
        nCopy = nLength;
    if (nCopy)
        memcpy(pszError, m_strError.GetString(), nCopy * sizeof(wchar_t));
    pszError[nCopy] = L'\0';
    pszError[nMaxError - 1] = L'\0';
    return TRUE;
}

// With no database the text is emptied, but m_strSQLState keeps whatever it held.
void CRDBException::BuildErrorString(CRDatabase* pDatabase, SQLHSTMT hStmt)
{
    if (pDatabase)
        m_strError = pDatabase->GetErrorText(hStmt, &m_strSQLState);
    else
        m_strError.Empty();
}

} // namespace Zelt

// An empty SQLSTATE gives an empty class, which passes the class test, so only the return code,
// streaming and DBMS checks decide then.
bool LeavesReadAborted(CRDatabase* pDatabase, const Zelt::CRDBException& e)
{
    // The driver's own complaints and warnings abort nothing; a statement it cancelled did reach
    // the server, whose cancel aborts the transaction.
    const CString strClass = e.m_strSQLState.Left(2);
    return pDatabase != nullptr && e.m_nRetCode != 0 &&
           ((strClass != L"HY" && strClass != L"01") || e.m_strSQLState == L"HY008") &&
           pDatabase->IsStreamingResults() && pDatabase->GetDBMSKind() == DBMS_POSTGRESQL;
}

void RollBackAbortedRead(CRDatabase* pDatabase)
{
    if (pDatabase->GetConnectionHandle() == SQL_NULL_HDBC || pDatabase->IsInTransaction())
        return;
    // The driver's own transaction: a ROLLBACK statement ends it and tells the driver so.
    // This runs where a read ahead is held, and a statement of ours there would wait on it: the
    // driver's transaction is rolled back before the next statement.
    pDatabase->MarkDriversTransactionAborted();
}

// The exception is thrown as a heap pointer, so the catcher owns it; with nRetCode 0 the text
// stays empty and LeavesReadAborted returns false.
void ThrowRDBException(CRDatabase* pDatabase, int nRetCode, SQLHSTMT hStmt)
{
    auto* pException = new Zelt::CRDBException(nRetCode);
    if (nRetCode != 0)
        pException->BuildErrorString(pDatabase, hStmt);
    // (The diagnostics were read above.)
    if (!CRDatabase::IsReadAheadThread() && LeavesReadAborted(pDatabase, *pException))
        RollBackAbortedRead(pDatabase);
    throw pException;
}

// Skipped when the text already holds kConnectionLostText, so repeated calls never wrap the
// message twice, and on the read-ahead thread, which doesn't ask about the connection.
void WordLostConnection(CRDatabase* pDatabase, Zelt::CRDBException& e)
{
    if (pDatabase == nullptr || e.m_nRetCode == 0 || CRDatabase::IsReadAheadThread() ||
        e.m_strError.Find(kConnectionLostText) >= 0 || !pDatabase->IsConnectionDead())
        return;
    // The SQLSTATE is kept for a single record only: several keep their words, and the plain
    // words follow.
    std::vector<CString> states;
    if (!e.m_strSQLState.IsEmpty())
        states.push_back(e.m_strSQLState);
    e.m_strError = LostConnectionText(e.m_strError, states);
}

// Peels bracketed tags from the front one at a time: "[A][B] text" becomes "[B] text", then
// "text". A '[' with no ']' stops the loop and leaves the text as it is.
CString StripDriverPrefixes(const CString& text)
{
    CString result = text;
    while (!result.IsEmpty() && result[0] == L'[')
    {
        int nClose = result.Find(L']');
        if (nClose < 0)
            break;
        int nCut = nClose + 1;
        if (nCut < result.GetLength() && result[nCut] == L' ')
            ++nCut;
        result = result.Mid(nCut);
    }
    return result;
}

CString CRDatabase::GetErrorText(SQLHSTMT hStmt, CString* pstrSQLState)
{
    CString result;
    // Cleared first so that a failed read leaves no stale SQLSTATE behind.
    if (pstrSQLState)
        pstrSQLState->Empty();
    std::vector<CString> states;
    const CString strText = ReadErrorText(hStmt, pstrSQLState, states);
    // Asked once the records are read: the question replaces the connection's own. A thread
    // reading ahead calls the connection for its fetches only.
    if (!IsReadAheadThread() && IsConnectionDead())
        return LostConnectionText(strText, states);
    return strText;
}

// Unlike the exception constructor, lines are joined with a newline between them rather than
// before each one, and with several records each is marked "* 'state' ".
CString CRDatabase::ReadErrorText(SQLHSTMT hStmt, CString* pstrSQLState,
                                  std::vector<CString>& states)
{
    CString result;

    SQLWCHAR szState[6];
    SQLWCHAR szMessage[514];
    SQLINTEGER nNative = 0;
    SQLSMALLINT nLength = 0;
    SQLINTEGER nCount = 0;
    SQLRETURN nRet =
        SQLGetDiagFieldW(SQL_HANDLE_STMT, hStmt, 0, SQL_DIAG_NUMBER, &nCount, 0, nullptr);
    if (!SQL_SUCCEEDED(nRet) || nCount < 1)
    {
        ZeroMemory(szState, sizeof szState);
        ZeroMemory(szMessage, sizeof szMessage);
        // This fallback path offers 512 elements of the buffer, not 513 as the record loop does.
        nRet = SQLErrorW(m_hEnv, m_hDbc, hStmt, szState, &nNative, szMessage, 512, &nLength);
        if (nRet != SQL_SUCCESS)
            return kOdbcError;
        if (pstrSQLState)
            *pstrSQLState = reinterpret_cast<LPCWSTR>(szState);
        // Every state read is appended to states, even when several records keep pstrSQLState
        // empty, so LostConnectionText sees them all.
        states.push_back(reinterpret_cast<LPCWSTR>(szState));
        return StripDriverPrefixes(CString(reinterpret_cast<LPCWSTR>(szMessage)));
    }

    for (SQLINTEGER i = 1; i <= nCount; ++i)
    {
        ZeroMemory(szState, sizeof szState);
        ZeroMemory(szMessage, sizeof szMessage);
        nRet = SQLGetDiagRecW(SQL_HANDLE_STMT, hStmt, static_cast<SQLSMALLINT>(i), szState,
                              &nNative, szMessage, 513, &nLength);
        if (!SQL_SUCCEEDED(nRet))
            return result.IsEmpty() ? CString(kOdbcError) : result;
        CString text = StripDriverPrefixes(CString(reinterpret_cast<LPCWSTR>(szMessage)));
        if (!result.IsEmpty())
            result += L"\n";
        if (nCount > 1)
        {
            result += L"* '";
            result += reinterpret_cast<LPCWSTR>(szState);
            result += L"' ";
        }
        result += text;
        states.push_back(reinterpret_cast<LPCWSTR>(szState));
        if (pstrSQLState && pstrSQLState->IsEmpty() && nCount <= 1)
            *pstrSQLState = reinterpret_cast<LPCWSTR>(szState);
    }
    return result;
}

// Reads only the state of the first statement record and returns an empty string when there is
// none; the one-character message buffer makes the driver truncate the text.
CString FirstSQLState(SQLHSTMT hStmt)
{
    SQLWCHAR szState[6] = {};
    SQLINTEGER nNative = 0;
    SQLWCHAR szMessage[2] = {};
    SQLSMALLINT nLength = 0;
    const SQLRETURN nRet =
        SQLGetDiagRecW(SQL_HANDLE_STMT, hStmt, 1, szState, &nNative, szMessage, 1, &nLength);
    // SQL_SUCCESS_WITH_INFO is accepted because truncating the message into the tiny buffer
    // reports success with info.
    if (nRet != SQL_SUCCESS && nRet != SQL_SUCCESS_WITH_INFO)
        return CString();
    return CString(reinterpret_cast<LPCWSTR>(szState));
}
