// The script window's run of its whole text, with the dialogs answered by a scripted host and
// the statements run on SQLite (and PostgreSQL where its transaction rules matter).
#include "windows/script_window_run.h"

#include "dbaccess/database.h"
#include "services/script_worker.h"
#include "tests/dbaccess/conn_test_util.h"
#include "windows/script_dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using QlConnTest::QueryText;

// Answers the run's questions from queues and records what it was shown.
class CScriptedHost : public CScriptWindowHost
{
public:
    CScriptedHost(CRDatabase& db, LPCWSTR text) : m_text(text), m_db(db) {}

    struct Answer
    {
        int button;
        CString edited; // empty: leave the statement as it is
    };
    std::deque<Answer> m_errorAnswers;
    std::vector<CString> m_errorsShown;
    std::vector<CString> m_statementsShown;
    std::vector<CString> m_messages;
    int m_nYesNoAnswer = IDYES;
    int m_nCancelAt = 0; // Progress reports Cancel at this count (0: never)
    bool m_bRefuseReplace = false;
    CString m_text;

    int Message(LPCWSTR pszText, UINT nType) override
    {
        m_messages.push_back(pszText);
        return (nType & MB_YESNO) ? m_nYesNoAnswer : IDOK;
    }
    int ShowError(CString& strStatement, LPCWSTR pszError) override
    {
        m_statementsShown.push_back(strStatement);
        m_errorsShown.push_back(pszError);
        if (m_errorAnswers.empty())
        {
            ADD_FAILURE() << "unexpected error dialog: " << CStringA(pszError).GetString();
            return CSQLError::resultStop;
        }
        Answer answer = m_errorAnswers.front();
        m_errorAnswers.pop_front();
        if (!answer.edited.IsEmpty())
            strStatement = answer.edited;
        return answer.button;
    }
    bool ReplaceText(int nStart, int nEnd, LPCWSTR pszText) override
    {
        if (m_bRefuseReplace)
            return false;
        m_text = m_text.Left(nStart) + pszText + m_text.Mid(nEnd);
        return true;
    }
    CString GetText() override { return m_text; }
    bool Progress(int nCount) override { return m_nCancelAt != 0 && nCount >= m_nCancelAt; }
    bool PumpMessages() override { return false; }
    int RunStatement(LPCWSTR pszSQL) override
    {
        m_db.ExecuteSQL(pszSQL);
        return 0;
    }

private:
    CRDatabase& m_db;
};

class ScriptWindowRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QlConnTest::OpenOrFail(m_db, m_file.Connect());
        m_db.ExecuteSQL(L"create table t (id int)");
    }
    CString Count() { return QueryText(m_db, L"select count(*) from t"); }
    CScriptWindowRunResult Run(CScriptedHost& host, bool bTransaction, LPCWSTR sep = L";")
    {
        const CString text = host.m_text;
        return RunScriptText(m_db, text, sep, bTransaction, host);
    }
    QlTestDb::TempSQLiteFile m_file;
    CRDatabase m_db;
};

TEST_F(ScriptWindowRun, NextSkipsAFailingStatementAndTheSummaryCountsIt)
{
    CScriptedHost host(m_db, L"insert into t values(1); insert into nowhere values(2);\n"
                             L"insert into t values(3);");
    host.m_errorAnswers.push_back({CSQLError::resultNext, L""});
    const CScriptWindowRunResult r = Run(host, false);
    EXPECT_EQ(r.nStatements, 3);
    EXPECT_EQ(r.nSucceeded, 2);
    ASSERT_EQ(host.m_statementsShown.size(), 1u);
    EXPECT_STREQ(host.m_statementsShown[0], L"insert into nowhere values(2)")
        << "shown from its first word, without the blank after the separator";
    EXPECT_EQ(host.m_errorsShown[0].Find(L"ODBC error code: "), 0);
    EXPECT_NE(host.m_errorsShown[0].Find(L"\r\n"), -1);
    ASSERT_EQ(host.m_messages.size(), 1u);
    EXPECT_STREQ(host.m_messages[0], L"Script executed successfully (2 of 3 queries).");
    EXPECT_STREQ(Count(), L"2");
}

TEST_F(ScriptWindowRun, RetryWithAnEditedStatementWritesItBackAndGoesOn)
{
    CScriptedHost host(m_db, L"insert into t values(1);\n-- fix me\ninsert into t valuez(2);\n"
                             L"insert into t values(3);");
    host.m_errorAnswers.push_back(
        {CSQLError::resultRetry, L"-- fix me\ninsert into t values(2), (22)"});
    const CScriptWindowRunResult r = Run(host, false);
    EXPECT_EQ(r.nSucceeded, 3);
    EXPECT_EQ(r.nStatements, 3) << "the edited statement is not run again";
    EXPECT_STREQ(host.m_statementsShown[0], L"-- fix me\ninsert into t valuez(2)")
        << "the dialog shows the statement from its first line, comments kept";
    EXPECT_STREQ(host.m_text, L"insert into t values(1);\n-- fix me\ninsert into t values(2), "
                              L"(22);\ninsert into t values(3);");
    EXPECT_STREQ(Count(), L"4");

    // An editor that refuses the edit stops the run.
    CScriptedHost refused(m_db, L"insert into t valuez(5);insert into t values(6);");
    refused.m_bRefuseReplace = true;
    refused.m_errorAnswers.push_back({CSQLError::resultRetry, L"insert into t values(5)"});
    const CScriptWindowRunResult stopped = Run(refused, false);
    EXPECT_TRUE(stopped.bStopped);
    ASSERT_EQ(refused.m_messages.size(), 2u);
    EXPECT_STREQ(refused.m_messages[0], L"Failed to save changed query");
    EXPECT_STREQ(refused.m_messages[1], L"Script stopped after 1 of 1 queries.");
}

TEST_F(ScriptWindowRun, IgnoreErrorsPassesLaterFailuresSilently)
{
    CScriptedHost host(m_db, L"bad 1; insert into t values(1); bad 2; -- only a comment\n;"
                             L"insert into t values(2);");
    host.m_errorAnswers.push_back({CSQLError::resultIgnoreErrors, L""});
    const CScriptWindowRunResult r = Run(host, false);
    EXPECT_EQ(host.m_errorsShown.size(), 1u);
    EXPECT_EQ(r.nSucceeded, 2);
    EXPECT_STREQ(host.m_messages.back(), L"Script executed successfully (2 of 5 queries).");

    // Without ignoring, a statement of comments only is refused as incorrect syntax.
    CScriptedHost comment(m_db, L"/* nothing */ ;");
    comment.m_errorAnswers.push_back({CSQLError::resultNext, L""});
    Run(comment, false);
    ASSERT_EQ(comment.m_errorsShown.size(), 1u);
    EXPECT_STREQ(comment.m_errorsShown[0], L"Quenlark: Incorect syntax");

    // Those of a statement reach SQLite, as sqlite3 sends them: it keeps them in a view's SQL.
    CScriptedHost view(m_db, L"-- the view\ncreate view v as select id /* the key */ from t;");
    Run(view, false);
    EXPECT_STREQ(QueryText(m_db, L"select sql from sqlite_master where name = 'v'"),
                 L"CREATE VIEW v as select id /* the key */ from t");
}

TEST_F(ScriptWindowRun, EmptyStatementsAndMissingSeparators)
{
    CScriptedHost separators(m_db, L";;;");
    Run(separators, false);
    EXPECT_STREQ(separators.m_messages.back(), L"Script executed successfully (0 of 3 queries).");

    CScriptedHost none(m_db, L"insert into t values(1)");
    const CScriptWindowRunResult r = Run(none, true);
    EXPECT_STREQ(none.m_messages.back(),
                 L"No queries found.\nMay be incorrect separator was selected.");
    EXPECT_TRUE(r.bRolledBack);
    EXPECT_FALSE(m_db.IsInTransaction());
    EXPECT_STREQ(Count(), L"0");

    // A statement after the last separator runs nowhere: said before the summary.
    CScriptedHost unended(m_db, L"insert into t values(1);\ninsert into t values(2)");
    Run(unended, false);
    ASSERT_EQ(unended.m_messages.size(), 2u);
    EXPECT_EQ(unended.m_messages[0].Find(L"Not run: "), 0);
    EXPECT_NE(unended.m_messages[0].Find(L"\ninsert into t values(2)"), -1);
    EXPECT_STREQ(unended.m_messages[1], L"Script executed successfully (1 of 1 queries).");
    EXPECT_STREQ(Count(), L"1");
}

TEST_F(ScriptWindowRun, TransactionEndsAsTheUserSays)
{
    // No to "Commit?" leaves the table as it was.
    CScriptedHost no(m_db, L"insert into t values(1);insert into t values(2);");
    no.m_nYesNoAnswer = IDNO;
    CScriptWindowRunResult r = Run(no, true);
    EXPECT_STREQ(no.m_messages.back(), L"Script executed successfully (2 of 2 queries).\nCommit?");
    EXPECT_TRUE(r.bRolledBack);
    EXPECT_STREQ(Count(), L"0");

    CScriptedHost yes(m_db, L"insert into t values(1);insert into t values(2);");
    r = Run(yes, true);
    EXPECT_TRUE(r.bCommitted);
    EXPECT_STREQ(Count(), L"2");

    // Cancel rolls back.
    CScriptedHost cancel(m_db, L"insert into t values(3);insert into t values(4);");
    cancel.m_nCancelAt = 2;
    r = Run(cancel, true);
    EXPECT_TRUE(r.bStopped);
    EXPECT_STREQ(cancel.m_messages.back(), L"Transaction was rollbacked");
    EXPECT_STREQ(Count(), L"2");
    EXPECT_FALSE(m_db.IsInTransaction());

    // Stop in the error dialog: the error box, then the roll-back, and no summary.
    CScriptedHost stop(m_db, L"insert into t values(5);bad;insert into t values(6);");
    stop.m_errorAnswers.push_back({CSQLError::resultStop, L""});
    r = Run(stop, true);
    EXPECT_TRUE(r.bAborted);
    ASSERT_EQ(stop.m_messages.size(), 2u);
    EXPECT_EQ(stop.m_messages[0].Find(L"ODBC error code: "), 0);
    EXPECT_STREQ(stop.m_messages[1], L"Transaction was rollbacked");
    EXPECT_STREQ(Count(), L"2");
}

TEST_F(ScriptWindowRun, StoppedWithoutTransactionSaysSo)
{
    CScriptedHost cancel(m_db, L"insert into t values(1);insert into t values(2);");
    cancel.m_nCancelAt = 2;
    Run(cancel, false);
    EXPECT_STREQ(cancel.m_messages.back(), L"Script stopped after 1 of 2 queries.");

    CScriptedHost stop(m_db, L"bad;insert into t values(2);");
    stop.m_errorAnswers.push_back({CSQLError::resultStop, L""});
    const CScriptWindowRunResult r = Run(stop, false);
    EXPECT_TRUE(r.bAborted);
    ASSERT_EQ(stop.m_messages.size(), 1u) << "the error box only";
    EXPECT_STREQ(Count(), L"1");
}

// A function body runs whole inside the run's transaction. A statement that fails there leaves
// the transaction aborted, as in psql: the statements after it are refused, and the commit asked
// for at the end rolls back, which the user is told.
TEST(ScriptWindowRunPostgreSQL, FunctionBodiesRunWholeInsideATransaction)
{
    CRDatabase db;
    QlConnTest::OpenOrFail(db, QlTestDb::PostgresConnect());
    CString f;
    f.Format(L"qs_wf_%ls", QlTestDb::UniqueTag().c_str());
    CScriptedHost host(db, L"create function " + f +
                               L"() returns int as $$ begin return 7; end; $$ language plpgsql;\n"
                               L"select " +
                               f + L"();\nselect qs_no_such_function();\nselect 1;");
    host.m_errorAnswers.push_back({CSQLError::resultNext, L""});
    host.m_errorAnswers.push_back({CSQLError::resultNext, L""});
    const CScriptWindowRunResult r = RunScriptText(db, host.m_text, L";", true, host);
    EXPECT_EQ(r.nSucceeded, 2);
    ASSERT_EQ(host.m_errorsShown.size(), 2u);
    EXPECT_NE(host.m_errorsShown[0].Find(L"The transaction is aborted"), -1);
    EXPECT_NE(host.m_errorsShown[1].Find(L"25P02"), -1);
    EXPECT_FALSE(r.bCommitted);
    EXPECT_TRUE(r.bRolledBack);
    ASSERT_GE(host.m_messages.size(), 2u);
    EXPECT_STREQ(host.m_messages[host.m_messages.size() - 2],
                 L"Script executed successfully (2 of 4 queries).\nCommit?");
    EXPECT_NE(host.m_messages.back().Find(L"rolled back, not committed"), -1);
    EXPECT_FALSE(db.IsInTransaction());
    EXPECT_STREQ(QueryText(db, L"select count(*) from pg_proc where proname = '" + f + L"'"), L"0");
}

// The script's own COMMIT ends the run's transaction: the statements after it are committed as
// they run (another session sees them), and the run asks nothing at its end but says so.
TEST(ScriptWindowRunServers, TheScriptsOwnCommitEndsTheRunsTransaction)
{
    for (const CString& connect : {QlTestDb::PostgresConnect(), QlTestDb::MariaDBConnect()})
    {
        CRDatabase db;
        QlConnTest::OpenOrFail(db, connect);
        CString t;
        t.Format(L"qs_wc_%ls", QlTestDb::UniqueTag().c_str());
        db.ExecuteSQL(L"create table " + t + L" (id int)");
        CScriptedHost host(db, L"insert into " + t +
                                   L" values (1);\n-- all\ncommit;\ninsert into " + t +
                                   L" values (2);\n");
        const CScriptWindowRunResult r = RunScriptText(db, host.m_text, L";", true, host);
        EXPECT_FALSE(r.bCommitted || r.bRolledBack);
        ASSERT_EQ(host.m_messages.size(), 1u);
        EXPECT_EQ(host.m_messages[0].Find(L"Script executed successfully (3 of 3 queries).\n\n"
                                          L"The script's own \"commit\" ended"),
                  0)
            << CStringA(host.m_messages[0]).GetString();
        EXPECT_FALSE(db.IsInTransaction());
        CRDatabase other;
        QlConnTest::OpenOrFail(other, connect);
        EXPECT_STREQ(QueryText(other, L"select count(*) from " + t), L"2");
        db.ExecuteSQL(L"drop table " + t);
    }
}

// psql's commands in the editor's text: \gset ends its statement and is shown as an error of its
// own, \q ends the run there; the statements run through the script runner, as the window runs
// them.
TEST(ScriptWindowRunPostgreSQL, PsqlCommandsAreShownAndQuitEndsTheRun)
{
    CRDatabase db;
    QlConnTest::OpenOrFail(db, QlTestDb::PostgresConnect());
    class CRunnerHost : public CScriptedHost
    {
    public:
        CRunnerHost(CRDatabase& db, LPCWSTR text)
            : CScriptedHost(db, text), m_runner(db, false, nullptr)
        {}
        int RunStatement(LPCWSTR pszSQL) override { return (int)m_runner.Run(pszSQL); }

    private:
        CScriptStatementRunner m_runner;
    };
    CString t;
    t.Format(L"qs_wt_%ls", QlTestDb::UniqueTag().c_str());
    CRunnerHost host(db, L"create table " + t + L" (a int[]);\ninsert into " + t +
                             L" values (ARRAY[1]) returning 1 as n \\gset\nselect ARRAY['[']; "
                             L"\\q\ninsert into " +
                             t + L" values (ARRAY[2]);\n");
    host.m_errorAnswers.push_back({CSQLError::resultNext, L""});
    host.m_errorAnswers.push_back({CSQLError::resultNext, L""});
    const CScriptWindowRunResult r = RunScriptText(db, host.m_text, L";", false, host);
    EXPECT_EQ(r.nStatements, 5);
    EXPECT_EQ(r.nSucceeded, 3);
    ASSERT_EQ(host.m_statementsShown.size(), 2u);
    EXPECT_STREQ(host.m_statementsShown[0], L"\\gset");
    EXPECT_NE(host.m_errorsShown[0].Find(L"was not run: it is a command of psql"), -1);
    EXPECT_STREQ(host.m_statementsShown[1], L"\\q");
    EXPECT_NE(host.m_errorsShown[1].Find(L"ends the script"), -1);
    EXPECT_STREQ(host.m_messages.back(), L"Script executed successfully (3 of 5 queries).");
    EXPECT_STREQ(QueryText(db, L"select count(*) from " + t), L"1");

    // SQL after a COPY on its line runs after the COPY's rows, as psql runs it. A statement begun
    // there goes on after them: its text is no one run of the editor's, so an edit of it is not
    // written back over the rows.
    const CString copyText = L"copy " + t + L" from stdin; insert into " + t +
                             L" values (ARRAY[3]); insert into " + t +
                             L"\n{4}\n\\.\nvaluez (ARRAY[5]);\n";
    CRunnerHost copy(db, copyText);
    copy.m_errorAnswers.push_back({CSQLError::resultNext, L""});
    copy.m_errorAnswers.push_back(
        {CSQLError::resultRetry, L"insert into " + t + L" values ('{5}')"});
    const CScriptWindowRunResult copied = RunScriptText(db, copy.m_text, L";", false, copy);
    ASSERT_EQ(copy.m_statementsShown.size(), 2u);
    EXPECT_STREQ(copy.m_statementsShown[0], L"copy " + t + L" from stdin");
    EXPECT_STREQ(copy.m_statementsShown[1], L"insert into " + t + L"\nvaluez (ARRAY[5])");
    EXPECT_EQ(copied.nSucceeded, 2);
    EXPECT_TRUE(copied.bStopped);
    ASSERT_EQ(copy.m_messages.size(), 2u);
    EXPECT_STREQ(copy.m_messages[0], L"Failed to save changed query");
    EXPECT_STREQ(copy.m_text, copyText);
    EXPECT_STREQ(QueryText(db, L"select string_agg(a::text, ' ' order by a) from " + t),
                 L"{1} {3} {5}");

    // An edit of a statement there is written back, and the rows stay passed over after it.
    CRunnerHost edited(db, L"copy " + t + L" from stdin; insert into " + t +
                               L" valuez (ARRAY[6]); insert into " + t +
                               L" values (ARRAY[7]);\n{8}\n\\.\nselect 1;\n");
    edited.m_errorAnswers.push_back({CSQLError::resultNext, L""});
    edited.m_errorAnswers.push_back(
        {CSQLError::resultRetry, L"insert into " + t + L" values ('{6}')"});
    const CScriptWindowRunResult again = RunScriptText(db, edited.m_text, L";", false, edited);
    EXPECT_EQ(edited.m_statementsShown.size(), 2u);
    EXPECT_EQ(again.nSucceeded, 3);
    EXPECT_STREQ(edited.m_messages.back(), L"Script executed successfully (3 of 4 queries).");
    EXPECT_NE(edited.m_text.Find(L" values ('{6}'); insert into "), -1);
    EXPECT_STREQ(QueryText(db, L"select string_agg(a::text, ' ' order by a) from " + t),
                 L"{1} {3} {5} {6} {7}");
    db.ExecuteSQL(L"drop table " + t);
}

} // namespace
