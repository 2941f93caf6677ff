// The transaction a script run opens for itself ("Open transaction"), followed statement by
// statement. A statement of the script may end it (its own COMMIT or ROLLBACK), and the server
// may roll it back at a failure (SQLite's INSERT OR ROLLBACK, a MariaDB deadlock): what the
// script runs afterwards is committed as it runs, and at the end of the run nothing is left to
// commit or roll back. The run then tells the user so, in place of asking "Commit?" or saying
// that the transaction was rolled back.
#pragma once

#include "framework/core.h"

class CRDatabase;

class CScriptRunTransaction
{
public:
    // bOpened: the run began a transaction of its own.
    CScriptRunTransaction(CRDatabase& db, bool bOpened)
        : m_db(db), m_state(bOpened ? State::Open : State::NotOpened)
    {}

    // After each statement of the script; bRan: it succeeded. The first after which the
    // connection holds no transaction is the one that ended the run's.
    void AfterStatement(LPCWSTR pszStatement, bool bRan);
    // Where no transaction is open any more although the run opened one: what the user is
    // told of it (which statement ended it, and how). Empty while one is open (a later BEGIN of
    // the script's own included, which the run's end then asks about) or the run opened none.
    CString EndedNote();

private:
    enum class State
    {
        NotOpened,
        Open,
        EndedByStatement, // the statement that ended it ran (its COMMIT or ROLLBACK)
        EndedAtFailure,   // the server rolled it back as the statement failed
    };

    CRDatabase& m_db;
    State m_state;
    CString m_strEndedAt; // the statement that ended it, by its first line of code
};
