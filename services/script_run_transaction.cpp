/*
 * Records the statement that ended the transaction a script run had open, and words a note about
 * it: AfterStatement runs after each statement, and EndedNote reads what it recorded.
 */
#include "services/script_run_transaction.h"

#include "dbaccess/database.h"
#include "resources/resource.h"
#include "services/script_reader.h"
#include "util/utility.h"

void CScriptRunTransaction::AfterStatement(LPCWSTR pszStatement, bool bRan)
{
    // Only the first statement that leaves the connection outside a transaction is recorded,
    // because the state then leaves Open.
    if (m_state != State::Open || m_db.IsInTransaction())
        return;
    m_state = bRan ? State::EndedByStatement : State::EndedAtFailure;
    // Shown by its first line of code: a script's statements often start with comments.
    if (!CSQLScript::StripComments(pszStatement, m_strEndedAt, GetScriptDialect(m_db)))
        m_strEndedAt = pszStatement;
    m_strEndedAt.Trim();
    // Cuts a multi-line statement at its first line break, so "UPDATE t\n SET x = 1" becomes
    // "UPDATE t ...".
    const int nBreak = m_strEndedAt.FindOneOf(L"\r\n");
    if (nBreak >= 0)
        m_strEndedAt = m_strEndedAt.Left(nBreak).TrimRight() + L" ...";
}

CString CScriptRunTransaction::EndedNote()
{
    // Returns "" unless an end was recorded and no transaction has been opened since.
    if ((m_state != State::EndedByStatement && m_state != State::EndedAtFailure) ||
        m_db.IsInTransaction())
        return CString();
    CString text;
    text.Format(LoadResString(m_state == State::EndedByStatement
                                  ? IDS_SCRIPT_ENDED_TRANSACTION
                                  : IDS_SCRIPT_TRANSACTION_ENDED_AT_FAILURE),
                m_strEndedAt.GetString());
    return text;
}
