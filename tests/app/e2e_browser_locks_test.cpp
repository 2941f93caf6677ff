// End to end on PostgreSQL and MariaDB, each test in a database of its own: commands of the
// object browser that wait on the server for another session's lock are stopped by the wait
// dialog's Cancel with nothing changed and nothing more said (a table's Indexes page, which
// would look as if the table had none, says its indexes were not read), and do their work once
// that session has ended.
#include "tests/app/e2e_browser_fixture.h"

#include "resources/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BrowserLocksE2E : public CBrowserE2ETest,
                        public testing::WithParamInterface<CScratchDatabase::Server>
{
protected:
    BrowserLocksE2E() : CBrowserE2ETest(GetParam()) {}
    bool Postgres() const { return GetParam() == CScratchDatabase::postgres; }
    // Cancels the command once a statement of the program's like the pattern waits for a lock.
    std::string CancelWhenWaitingFor(const CString& pattern)
    {
        return CancelWhenWaiting(
            Postgres() ? L"SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                         L"AND query ILIKE '" +
                             pattern + L"' AND datname = '" + m_db.Name() + L"'"
                       : L"SELECT count(*) FROM information_schema.PROCESSLIST WHERE STATE = "
                         L"'Waiting for table metadata lock' AND DB = database() AND INFO LIKE '" +
                             pattern + L"'");
    }
};

// Another session holds the objects in its open transaction: a drop waits for it on the server
// (MariaDB's for the metadata lock, as mysql's DROP TABLE does), and so do PostgreSQL's rename,
// a view's text and the Indexes page of a table with an index on an expression. Whatever
// "CancelExec" says, Cancel stops each with its item kept (the Indexes page's, in a transaction
// of the user's, aborts it and says so). Afterwards the Indexes page lists the indexes, an
// expression as the server writes it (postgres_index_rows_test compares every kind with the
// driver's).
TEST_P(BrowserLocksE2E, CommandsWaitingForAnotherSessionsLockAreCancelled)
{
    m_db.Exec(L"CREATE TABLE kept (id int)");
    m_db.Exec(L"CREATE TABLE gone (id int)");
    m_db.Exec(L"CREATE VIEW held_v AS SELECT id FROM kept");
    if (Postgres())
    {
        m_db.Exec(L"CREATE TABLE indexed (id int PRIMARY KEY, a int, name text)");
        m_db.Exec(L"CREATE INDEX indexed_expr ON indexed (a, lower(name))");
    }
    const std::wstring schema = Postgres() ? L"public" : m_db.Name().GetString();
    HWND views = nullptr;
    HTREEITEM item = StartOn(L"Views", IDW_DBO_VIEWS_TREE, schema, L"held_v", views);
    ASSERT_NE(item, nullptr);
    const HWND tables = m_program.FindChild(IDW_DBO_TABLES_TREE);
    const CString stored =
        L"SELECT count(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" +
        CString(schema.c_str()) + L"' AND TABLE_NAME IN ('kept', 'gone')";

    CRDatabase holder;
    m_db.OpenInTransaction(holder);
    holder.ExecuteSQL(L"SELECT count(*) FROM kept, gone");
    if (Postgres())
    {
        // Locks of the view and the table such as their ALTERs take.
        holder.ExecuteSQL(L"LOCK TABLE held_v IN ACCESS EXCLUSIVE MODE");
        holder.ExecuteSQL(L"LOCK TABLE indexed IN ACCESS EXCLUSIVE MODE");
        ql::CProgram::TreeCommand(views, item, ID_DBO_VIEW_TEXT);
        ASSERT_EQ(CancelWhenWaitingFor(L"%pg_views%"), "") << "view text";
        EXPECT_EQ(m_program.ActiveChild(), nullptr) << "no text window";
    }

    ASSERT_TRUE(m_program.ShowBarTab(L"Tables", tables));
    HTREEITEM kept = nullptr, gone = nullptr;
    ASSERT_TRUE(ql::WaitFor([&] {
        return (kept = m_program.FindTreeItem(tables, schema, L"kept")) &&
               (gone = m_program.FindTreeItem(tables, schema, L"gone"));
    }));
    if (Postgres())
    {
        HTREEITEM indexed = m_program.FindTreeItem(tables, schema, L"indexed");
        ASSERT_NE(indexed, nullptr);
        ql::CProgram::TreeCommand(tables, indexed, ID_DBO_INDEXES);
        const std::string said = CancelWhenWaitingFor(L"%pg_get_indexdef%");
        EXPECT_NE(said.find("The indexes of \"public\".indexed were not read"), std::string::npos)
            << said;
        const HWND dlg = m_program.WaitForDialog(L"\"public\".indexed information");
        ASSERT_NE(dlg, nullptr) << m_program.Describe();
        const HWND list = ql::CProgram::WaitForVisibleControl(dlg, IDC_DBO_LIST);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(m_program.ListItems(list).empty());
        PostMessageW(dlg, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(ql::WaitFor([&] { return !IsWindow(dlg); }));
        // In a transaction of the user's, the cancel aborts it, as of a statement of the user's,
        // and the words say so.
        ASSERT_TRUE(ql::RunQuery(m_program, L"BEGIN"));
        EXPECT_NE(m_program.TakeMessageBox().find(L"Executed OK"), std::wstring::npos);
        ql::CProgram::TreeCommand(tables, indexed, ID_DBO_INDEXES);
        const std::string aborted = CancelWhenWaitingFor(L"%pg_get_indexdef%");
        EXPECT_NE(aborted.find("The current transaction is aborted"), std::string::npos) << aborted;
        const HWND again = m_program.WaitForDialog(L"\"public\".indexed information");
        ASSERT_NE(again, nullptr) << m_program.Describe();
        PostMessageW(again, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(ql::WaitFor([&] { return !IsWindow(again); }));
        ASSERT_TRUE(ql::RunQuery(m_program, L"ROLLBACK"));
        EXPECT_NE(m_program.TakeMessageBox().find(L"Executed OK"), std::wstring::npos);

        ql::CProgram::TreeCommand(tables, kept, ID_DBO_RENAME);
        const HWND rename = m_program.WaitForDialog(L"Rename");
        ASSERT_NE(rename, nullptr);
        ql::CProgram::SetText(rename, IDC_DBO_NEW_NAME, L"renamed");
        ql::CProgram::Click(rename, IDOK);
        ASSERT_EQ(CancelWhenWaitingFor(L"alter table%"), "") << "rename";
        EXPECT_EQ(m_program.TreeItemText(tables, kept), L"kept");
    }

    ql::CProgram::TreeCommand(tables, gone, ID_DBO_DROP);
    EXPECT_NE(m_program.AnswerMessageBox(IDYES).find(L"gone' will be dropped."),
              std::wstring::npos);
    ASSERT_EQ(CancelWhenWaitingFor(L"DROP TABLE%"), "") << "drop";
    EXPECT_EQ(m_program.FindTreeItem(tables, schema, L"gone"), gone);
    EXPECT_EQ(m_db.Query(stored), CString(L"2"));

    SQLEndTran(SQL_HANDLE_DBC, holder.GetConnectionHandle(), SQL_ROLLBACK);
    ql::CProgram::TreeCommand(tables, gone, ID_DBO_DROP);
    EXPECT_EQ(m_program.AnswerMessageBox(IDYES).find(L"Table '"), 0u);
    EXPECT_TRUE(
        ql::WaitFor([&] { return m_program.FindTreeItem(tables, schema, L"gone") == nullptr; }));
    EXPECT_EQ(m_db.Query(stored), CString(L"1"));
    if (Postgres())
    {
        ASSERT_TRUE(m_program.ShowBarTab(L"Views", views));
        ql::CProgram::TreeCommand(views, item, ID_DBO_VIEW_TEXT);
        ASSERT_TRUE(m_program.WaitForActiveChild(L"\"public\".held_v text"))
            << m_program.Describe();
        EXPECT_EQ(Lf(m_program.ActiveEditorText()),
                  std::wstring(m_db.Query(L"SELECT definition FROM pg_views WHERE viewname = "
                                          L"'held_v'")
                                   .GetString()));

        ASSERT_TRUE(m_program.ShowBarTab(L"Tables", tables));
        ql::CProgram::TreeCommand(tables, m_program.FindTreeItem(tables, schema, L"indexed"),
                                  ID_DBO_INDEXES);
        const HWND dlg = m_program.WaitForDialog(L"\"public\".indexed information");
        ASSERT_NE(dlg, nullptr) << m_program.Describe();
        const HWND list = ql::CProgram::WaitForVisibleControl(dlg, IDC_DBO_LIST);
        ASSERT_NE(list, nullptr);
        using Texts = std::vector<std::wstring>;
        EXPECT_EQ(m_program.ListItems(list, 0),
                  (Texts{L"indexed_pkey", L"indexed_expr", L"indexed_expr"}));
        EXPECT_EQ(m_program.ListItems(list, 1), (Texts{L"id", L"a", L"lower(name)"}));
        PostMessageW(dlg, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(ql::WaitFor([&] { return !IsWindow(dlg); }));
    }
    EXPECT_EQ(m_program.FindMessageBox(), nullptr);
    EXPECT_TRUE(m_program.Close());
}

INSTANTIATE_TEST_SUITE_P(Servers, BrowserLocksE2E,
                         testing::Values(CScratchDatabase::postgres, CScratchDatabase::mariadb),
                         [](const testing::TestParamInfo<CScratchDatabase::Server>& info) {
                             return std::string(info.param == CScratchDatabase::postgres
                                                    ? "PostgreSQL"
                                                    : "MariaDB");
                         });

} // namespace
