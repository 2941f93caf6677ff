// The grid window in an MDI frame over the real databases: opening, sorting and filtering by
// rebuilding its SELECT, refreshing with the layout kept, result windows that must not run their
// statement again, plans, and statements without results.
#include "windows/grid_child_frame.h"

#include "app/app_settings.h"
#include "dbaccess/recordset.h"
#include "resources/resource.h"
#include "services/database_helper.h"
#include "window_test_util.h"
#include "windows/filter_condition.h"

#include <gtest/gtest.h>

using namespace gwtest;

namespace {

// Tells apart the database each run of the GridFrame suite uses. It is the int test parameter, so
// kSQLite is 0, kPostgres 1 and kMariaDB 2, and SetUp and the Postgres-only checks compare
// GetParam() against these values.
enum Product
{
    kSQLite,
    kPostgres,
    kMariaDB
};

// A query's result window in the host over the rows the statement gives, as the program opens
// one after running it; null when the statement or the window failed.
CGridChildFrame* OpenResultWindow(CRDatabaseHelper* pHelper, CHostFrame* pHost, const CString& sql)
{
    auto rs = std::make_unique<CRRecordset>(&pHelper->GetDatabase());
    if (!rs->Open(sql, RS_STATIC, RS_NUMERIC_AS_TEXT))
        return nullptr;
    // The recordset becomes the ICursor the frame constructor takes, and rs is null after the
    // move. kGridProcedure with an empty CStringPair gives a window with no table object behind
    // it, unlike OpenTableWindow.
    std::unique_ptr<Zelt::ICursor> cursor = std::move(rs);
    auto* pFrame = new CGridChildFrame(pHelper, cursor, kGridProcedure, CStringPair(), nullptr);
    // Returns null on a failed Create as well as on a failed Open, so callers only test for null.
    if (!pFrame->Create(nullptr, L"Query", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                        CFrameWnd::rectDefault, pHost))
        return nullptr;
    return pFrame;
}

// Each TEST_P below runs once per Product. SetUp gives every run a fresh 1000-row table, so no
// test depends on what another one sorted, filtered or inserted.
class GridFrame : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // theSettings is process-wide, so it is reset before every run rather than trusting what
        // an earlier test left in it.
        theSettings.m_bCancelExec = 0;
        theSettings.m_nNewWindowAction = 0;
        m_pHost = CreateHost();
        ASSERT_NE(m_pHost, nullptr);
        // SQLite runs against the fixture's temporary file; the two servers come from the shared
        // test connections.
        CString connect = GetParam() == kSQLite     ? m_file.Connect()
                          : GetParam() == kPostgres ? QlTestDb::PostgresConnect()
                                                    : QlTestDb::MariaDBConnect();
        ASSERT_TRUE(
            m_helper.GetDatabase().Open(connect, CRDatabase::openNoPrompt, nullptr, 0, 0, 0));
        // The tag keeps this run's table name apart from other tests' tables on the same server.
        m_table.Format(L"ql_grid_%ls", QlTestDb::UniqueTag().c_str());
        CRDatabase& db = m_helper.GetDatabase();
        // Four columns: the tests expect GetColumnCount() to be 4 and refer to them by index 0 id,
        // 1 name, 2 city and 3 note.
        db.ExecuteSQL(L"CREATE TABLE " + m_table +
                      L" (id INTEGER PRIMARY KEY, name VARCHAR(20), city VARCHAR(20), "
                      L"note VARCHAR(20))");
        // All 1000 inserts go into one transaction, ended by EndTrans(true) after the loop.
        db.BeginTrans();
        // name runs opposite to id, city alternates and note is set on every third row. For i=1:
        // id 1, 'n1000', 'x', NULL. For i=3: 'n0998', 'x', 'memo'. For i=1000: 'n0001', 'y', NULL.
        // So 500 rows have city 'x' and 333 have a note.
        for (int i = 1; i <= 1000; ++i)
        {
            CString sql;
            sql.Format(L"INSERT INTO %s VALUES (%d, 'n%04d', '%s', %s)", m_table.GetString(), i,
                       1001 - i, i % 2 ? L"x" : L"y", i % 3 ? L"NULL" : L"'memo'");
            db.ExecuteSQL(sql);
        }
        db.EndTrans(true);
    }
    void TearDown() override
    {
        // The DROP runs only when SetUp got the connection open; a failed Open leaves no table to
        // drop.
        DestroyHost(m_pHost);
        if (m_helper.GetDatabase().IsOpen())
            m_helper.GetDatabase().ExecuteSQL(L"DROP TABLE " + m_table);
    }
    CGridChildFrame* OpenTable()
    {
        return OpenTableWindow(&m_helper, m_pHost, m_table, L"SELECT * FROM " + m_table);
    }
    // Reads the view's display text, not the cursor's value, so the tests compare what the user
    // sees.
    CString Cell(CGridChildFrame* pFrame, int nRow, int nColumn)
    {
        CGridItem item;
        pFrame->GetView().GetCellText(nRow, nColumn, item);
        return item.m_strText;
    }
    // where is appended directly after the table name, so a non-empty argument must begin with a
    // space, as in L" WHERE ...".
    int Count(LPCWSTR where = L"")
    {
        return _wtoi(QlConnTest::QueryText(m_helper.GetDatabase(),
                                           L"SELECT COUNT(*) FROM " + m_table + where));
    }

    QlTestDb::TempSQLiteFile m_file;
    CRDatabaseHelper m_helper;
    CHostFrame* m_pHost = nullptr;
    CString m_table;
};

TEST_P(GridFrame, SortFilterAndRefreshRebuildTheSelect)
{
    CGridChildFrame* pFrame = OpenTable();
    ASSERT_NE(pFrame, nullptr);
    CGridChildView& view = pFrame->GetView();
    EXPECT_GT(view.GetItemCount(), 0);
    EXPECT_EQ(view.GetColumnCount(), 4);

    // Sorting column 1 (name) ascending puts id 1000 ('n0001') first. The shown SQL is the
    // original SELECT with ORDER BY appended after a newline and two spaces.
    pFrame->SortByColumn(1, true);
    // (PostgreSQL names the table's column: see SortsByTheTablesValuesNotTheirText.)
    const std::string sortedBy = GetParam() == kPostgres ? A(m_table) + ".name" : "name";
    EXPECT_EQ(A(pFrame->GetShowSQL()),
              "SELECT * FROM " + A(m_table) + "\nORDER BY  " + sortedBy + " ASC");
    EXPECT_EQ(A(Cell(pFrame, 0, 1)), "n0001");

    CFilterArray filter;
    // Builds one filter row. Its logic joins it to the next row, so the last row's logic never
    // appears in the condition, and kind chooses a value or a NULL test.
    auto row = [](LPCWSTR column, int op, LPCWSTR value, int logic, UINT kind = kGridValue) {
        CFilterInfo info;
        info.m_strColumn = column;
        info.m_nOperation = op;
        info.m_value = CGridItem(value, kind);
        info.m_nLogic = logic;
        return info;
    };
    filter.push_back(row(L"city", kFilterEqual, L"x", kFilterAnd));
    filter.push_back(row(L"id", kFilterGreater, L"5", kFilterOr));
    // A kGridNull row with an empty value becomes note IS NULL rather than a comparison with ''.
    filter.push_back(row(L"note", kFilterEqual, L"", kFilterAnd, kGridNull));
    CColumnInfoArray columns;
    // The table's column list is handed to BuildFilterCondition, which writes
    // filter.m_strCondition.
    m_helper.GetColumnsNow(CStringPair(L"", m_table), &columns);
    ASSERT_TRUE(BuildFilterCondition(filter, &m_helper.GetCatalogDatabase(), columns));
    // The current sort is passed back in so the rebuilt SELECT keeps its ORDER BY along with the
    // new WHERE.
    CSortArray sort = pFrame->GetSort();
    ASSERT_TRUE(pFrame->ApplySortAndFilter(&sort, &filter, 0, true));
    // Only the end of the shown SQL is compared. Each row's logic word closes its own line: AND
    // after city='x', OR after id>5, nothing after the last row.
    const std::string expectedEnd =
        "\nWHERE city='x' AND\nid>5 OR\nnote IS NULL\nORDER BY  " + sortedBy + " ASC";
    const std::string shown = A(pFrame->GetShowSQL());
    ASSERT_GE(shown.size(), expectedEnd.size());
    EXPECT_EQ(shown.substr(shown.size() - expectedEnd.size()), expectedEnd);
    // All rows are read before counting. AND binds tighter than OR: 667 NULL notes plus 166 odd
    // multiples of 3 above 5 with 'memo' give 833 rows.
    view.ReadAllRows();
    EXPECT_EQ(view.GetItemCount(), Count(L" WHERE city='x' AND id>5 OR note IS NULL"));

    // Refresh keeps the user's column order and hidden columns.
    std::vector<int> order = {3, 0, 1, 2};
    ::SendMessageW(view.m_hWnd, LVM_SETCOLUMNORDERARRAY, 4, (LPARAM)order.data());
    view.ShowColumn(2, false);
    pFrame->Refresh(true);
    std::vector<int> after(4);
    ::SendMessageW(view.m_hWnd, LVM_GETCOLUMNORDERARRAY, 4, (LPARAM)after.data());
    // after[0] is the column index shown first, so the order survives when it is still note.
    EXPECT_EQ(A(view.GetColumnObject(after[0])->m_strName), "note");
    EXPECT_FALSE(view.IsColumnShown(2));
    EXPECT_TRUE(view.IsColumnShown(1));
    // The refresh keeps the sort and filter applied above, not just the layout.
    EXPECT_TRUE(HasSortOrder(pFrame->GetSort()));
    EXPECT_FALSE(pFrame->GetFilter().empty());

    // Around a reconnect: the grid lets go of the closed cursor and the refresh after it brings
    // the rows back with the same layout.
    pFrame->CloseCursor();
    EXPECT_EQ(view.GetColumnCount(), 0);
    pFrame->Refresh(false);
    EXPECT_EQ(view.GetColumnCount(), 4);
    ::SendMessageW(view.m_hWnd, LVM_GETCOLUMNORDERARRAY, 4, (LPARAM)after.data());
    EXPECT_EQ(A(view.GetColumnObject(after[0])->m_strName), "note");
    EXPECT_FALSE(view.IsColumnShown(2));
}

TEST_P(GridFrame, UnsafeRebuildIsRefusedAndTheWindowKeepsItsRows)
{
    // The statement already ends in LIMIT, so an ORDER BY cannot just be appended after it.
    CGridChildFrame* pFrame = OpenResultWindow(
        &m_helper, m_pHost, L"SELECT * FROM " + m_table + L" ORDER BY id DESC LIMIT 3");
    ASSERT_NE(pFrame, nullptr);
    pFrame->GetView().ReadAllRows();
    EXPECT_EQ(pFrame->GetView().GetItemCount(), 3);
    // MessageBoxes() records the boxes shown, so clearing it first makes the count cover only this
    // sort.
    MessageBoxes().clear();
    pFrame->SortByColumn(1, true);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_NE(A(LastMessageBox()).find("cannot be sorted"), std::string::npos);
    // The refused sort leaves the three rows and the current SELECT as they were, with no ORDER BY
    // added.
    EXPECT_EQ(pFrame->GetView().GetItemCount(), 3);
    EXPECT_EQ(A(pFrame->GetCurrentSelect()).find("\nORDER BY"), std::string::npos);
}

// A result window sorts by the column clicked even where its name orders by nothing (SQLite
// reads an expression's name as a string) or by another column (two columns of one name); the
// Sort dialog and the header mark name that column alone.
TEST_P(GridFrame, ResultWindowSortsByTheColumnClicked)
{
    // For ids 1, 2 and 3, column 1 (10 - id) is 9, 8, 7 and column 2 (named id) is 3, 2, 1.
    // Sorting either ascending lists ids "321", and descending lists "123", whatever the name id
    // would order by.
    CGridChildFrame* pFrame =
        OpenResultWindow(&m_helper, m_pHost,
                         L"SELECT id, 10 - id, 4 - id AS id FROM " + m_table + L" WHERE id <= 3");
    ASSERT_NE(pFrame, nullptr);
    auto firstColumn = [&] {
        pFrame->GetView().ReadAllRows();
        std::string ids;
        for (int row = 0; row < pFrame->GetView().GetItemCount(); ++row)
            ids += A(Cell(pFrame, row, 0));
        return ids;
    };
    MessageBoxes().clear();
    for (int column : {1, 2})
    {
        SCOPED_TRACE(column);
        pFrame->SortByColumn(column, true);
        EXPECT_EQ(firstColumn(), "321");
        // Sorting column 0 descending also gives "321". The next descending sort on the clicked
        // column then yields "123" only if it really orders by that column.
        pFrame->SortByColumn(0, false);
        EXPECT_EQ(firstColumn(), "321");
        pFrame->SortByColumn(column, false);
        EXPECT_EQ(firstColumn(), "123");
    }
    EXPECT_TRUE(MessageBoxes().empty()) << A(LastMessageBox());
    // Each click replaces the sort, so one entry is left: the last clicked column, index 2.
    const CSortArray& sort = pFrame->GetSort();
    ASSERT_EQ(sort.size(), 1u);
    // The entry matches position 3 with the name id, the clicked index 2 counted from one. It does
    // not match the first column, which has the same name.
    EXPECT_TRUE(sort[0].IsColumn(3, L"id"));
    EXPECT_FALSE(sort[0].IsColumn(1, L"id"));
    pFrame->DestroyWindow();
}

TEST_P(GridFrame, PlainSelectResultRefreshesAndTableWithoutResultsFailsToOpen)
{
    // A statement without a result set says so and leaves no window.
    auto* pFrame = new CGridChildFrame(&m_helper, L"UPDATE " + m_table + L" SET note = 'u'", L"",
                                       nullptr, kGridProcedure, CStringPair(), nullptr);
    MessageBoxes().clear();
    EXPECT_FALSE(pFrame->Create(nullptr, L"Update", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                CFrameWnd::rectDefault, m_pHost));
    ASSERT_EQ(MessageBoxes().size(), 1u) << A(m_helper.GetDatabase().GetConnect());
    // rfind with position 0 tests that the only message begins with "Executed OK.".
    EXPECT_EQ(A(LastMessageBox()).rfind("Executed OK.", 0), 0u);
    // No MDI child is active after the failed Create, so the statement left no window behind.
    EXPECT_EQ(m_pHost->MDIGetActive(), nullptr);
}

// A PostgreSQL table's timestamptz is selected as the server's text under its own name: sorted
// by it, the window orders the instants (the hour a clock turns back, a year past 9999), read
// through a held cursor and inside the user's transaction alike.
TEST_P(GridFrame, SortsByTheTablesValuesNotTheirText)
{
    // Only PostgreSQL is checked; the other runs report the test as skipped.
    if (GetParam() != kPostgres)
        GTEST_SKIP();
    CRDatabase& db = m_helper.GetDatabase();
    const CString table = m_table + L"_tz";
    // In this zone the clocks turn back on 2024-10-27. 02:15+01 is 01:15 UTC, while 02:30+02 is
    // the earlier 00:30 UTC, so the text order and the instant order of ids 1 and 2 disagree.
    db.ExecuteSQL(L"SET TimeZone = 'Europe/Berlin'");
    db.ExecuteSQL(L"CREATE TABLE " + table + L" (id int, ts timestamptz)");
    // By instant the order is 4 (January), 2, 1, then 3 (year 12345). As text, "12345" would sort
    // before "2024", so "4213" is only reached by sorting the values.
    db.ExecuteSQL(L"INSERT INTO " + table +
                  L" VALUES (1, '2024-10-27 02:15:00+01'), (2, '2024-10-27 02:30:00+02'), "
                  L"(3, '12345-01-01 00:00:00+00'), (4, '2024-01-01 00:00:00+00')");
    CString select;
    // The window opens on the SELECT the helper builds for the table, which is the statement the
    // sort rebuilds.
    ASSERT_TRUE(m_helper.BuildSelectStatement(nullptr, CStringPair(L"", table), select));
    CGridChildFrame* pFrame = OpenTableWindow(&m_helper, m_pHost, table, select);
    ASSERT_NE(pFrame, nullptr);
    // The second pass opens a transaction and sorts again inside it; EndTrans(false) after the
    // loop closes it.
    for (bool inTransaction : {false, true})
    {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "outside one");
        if (inTransaction)
            db.BeginTrans();
        pFrame->SortByColumn(1, true);
        pFrame->GetView().ReadAllRows();
        std::string ids;
        for (int row = 0; row < pFrame->GetView().GetItemCount(); ++row)
            ids += A(Cell(pFrame, row, 0));
        EXPECT_EQ(ids, "4213");
        // Row 1 is id 2, still shown in the server's text with its own +02 offset.
        EXPECT_EQ(A(Cell(pFrame, 1, 1)), "2024-10-27 02:30:00+02");
    }
    db.EndTrans(false);
    pFrame->DestroyWindow();
    db.ExecuteSQL(L"DROP TABLE " + table);
}

INSTANTIATE_TEST_SUITE_P(Databases, GridFrame, testing::Values(kSQLite, kPostgres, kMariaDB));

// A result window of INSERT ... RETURNING runs its statement again (Refresh, a sort) only when the
// user says so.
TEST(GridFrameResult, WritingStatementIsNotRunAgainSilently)
{
    theSettings.m_bCancelExec = 0;
    CHostFrame* pHost = CreateHost();
    ASSERT_NE(pHost, nullptr);
    CRDatabaseHelper helper;
    ASSERT_TRUE(helper.GetDatabase().Open(QlTestDb::PostgresConnect(), CRDatabase::openNoPrompt,
                                          nullptr, 0, 0, 0));
    CString table;
    table.Format(L"ql_returning_%ls", QlTestDb::UniqueTag().c_str());
    helper.GetDatabase().ExecuteSQL(L"CREATE TABLE " + table + L" (id SERIAL, v INTEGER)");
    auto count = [&] {
        return A(QlConnTest::QueryText(helper.GetDatabase(), L"SELECT COUNT(*) FROM " + table));
    };
    {
        CGridChildFrame* pFrame = OpenResultWindow(
            &helper, pHost, L"INSERT INTO " + table + L" (v) VALUES (1) RETURNING id");
        ASSERT_NE(pFrame, nullptr);
        // Opening the window ran the insert once.
        EXPECT_EQ(count(), "1");
        pFrame->Refresh(false); // options, reconnect: never asks, never runs it
        EXPECT_EQ(count(), "1");
        MessageBoxes().clear();
        // With no answer queued the question is not answered Yes, so the statement does not run
        // and the count stays at 1.
        pFrame->Refresh(true); // F5: asks; No keeps the rows as they are
        EXPECT_EQ(MessageBoxes().size(), 1u);
        EXPECT_EQ(count(), "1");
        // The queued IDYES answers the next box, so this refresh inserts a second row.
        MessageBoxAnswers().push_back(IDYES);
        pFrame->Refresh(true);
        EXPECT_EQ(count(), "2");
    }
    {
        // A sort runs the statement again too, and asks alike: the insert inside a WITH is valid
        // with an ORDER BY after it.
        CGridChildFrame* pFrame =
            OpenResultWindow(&helper, pHost,
                             L"WITH i AS (INSERT INTO " + table +
                                 L" (v) VALUES (5) RETURNING id, v) SELECT * FROM i");
        ASSERT_NE(pFrame, nullptr);
        // Two rows came from the first window and one from this statement's first run.
        EXPECT_EQ(count(), "3");
        MessageBoxes().clear();
        pFrame->SortByColumn(0, false);
        EXPECT_EQ(MessageBoxes().size(), 1u);
        EXPECT_EQ(count(), "3");
        // A declined sort leaves the window unsorted as well as leaving the count unchanged.
        EXPECT_FALSE(HasSortOrder(pFrame->GetSort()));
        MessageBoxAnswers().push_back(IDYES);
        pFrame->SortByColumn(0, false);
        EXPECT_EQ(count(), "4");
        EXPECT_TRUE(HasSortOrder(pFrame->GetSort()));
    }
    DestroyHost(pHost);
    helper.GetDatabase().ExecuteSQL(L"DROP TABLE " + table);
}

TEST(GridFramePlan, PostgresPlanWindowReadsEveryRow)
{
    theSettings.m_bCancelExec = 0;
    CHostFrame* pHost = CreateHost();
    ASSERT_NE(pHost, nullptr);
    CRDatabaseHelper helper;
    ASSERT_TRUE(helper.GetDatabase().Open(QlTestDb::PostgresConnect(), CRDatabase::openNoPrompt,
                                          nullptr, 0, 0, 0));
    CString plan;
    UINT32 id = 0;
    // The line comment ends at the newline, so the WHERE after it still reaches the plan. The
    // "Filter" text looked for below depends on that.
    ASSERT_TRUE(helper.ExplainPlan(L"SELECT * FROM pg_class -- all\nWHERE relnatts = 3", plan, id));
    // This constructor gets the plan text and its id rather than a cursor.
    auto* pFrame = new CGridChildFrame(&helper, plan, L"SELECT 1", id);
    ASSERT_TRUE(pFrame->Create(nullptr, L"Plan", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                               CFrameWnd::rectDefault, pHost));
    EXPECT_GT(pFrame->GetView().GetItemCount(), 0);
    // The plan window has every row read right after Create, so all its lines can be searched.
    EXPECT_TRUE(pFrame->GetView().IsFullyLoaded());
    std::string text;
    for (int i = 0; i < pFrame->GetView().GetItemCount(); ++i)
    {
        CGridItem item;
        pFrame->GetView().GetCellText(i, 0, item);
        text += A(item.m_strText);
    }
    EXPECT_NE(text.find("Filter"), std::string::npos) << text;
    DestroyHost(pHost);
}

} // namespace

#include "windows/sql_err_child_frame.h"

namespace {

TEST(SqlErrorWindow, TextAboveInAStaticSplitterOfTwoRows)
{
    CHostFrame* pHost = CreateHost();
    ASSERT_NE(pHost, nullptr);
    auto* pFrame = new CSQLErrChildFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, L"Untitled", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                               CRect(0, 0, 600, 500), pHost));
    pFrame->SetText(L"ORA-00942: table or view does not exist");
    // Pending messages are processed so the splitter's sizes and the text are in place before they
    // are read.
    qltest::PumpPending();
    CSplitterWnd& splitter = pFrame->GetSplitter();
    EXPECT_EQ(splitter.GetRowCount(), 2);
    EXPECT_EQ(splitter.GetColumnCount(), 1);
    int cy = 0, cyMin = 0;
    splitter.GetRowInfo(0, cy, cyMin);
    EXPECT_EQ(cy, 300);
    ASSERT_NE(splitter.GetPane(1, 0), nullptr);
    wchar_t text[128] = {};
    ::GetWindowTextW(pFrame->GetTextWindow(), text, 128);
    EXPECT_EQ(A(text), "ORA-00942: table or view does not exist");
    DestroyHost(pHost);
}

} // namespace

#include "windows/goto_dlg.h"

namespace {

// Go To reads the referenced values from the cursor, not from the display text: a date goes
// into the filter as a date and finds its row; a key of two columns gives both; NULL gives none.
TEST(GoToItems, ValuesComeFromTheCursorAndFindTheParentRow)
{
    theSettings.m_bCancelExec = 0;
    CHostFrame* pHost = CreateHost();
    ASSERT_NE(pHost, nullptr);
    CRDatabaseHelper helper;
    ASSERT_TRUE(helper.GetDatabase().Open(QlTestDb::PostgresConnect(), CRDatabase::openNoPrompt,
                                          nullptr, 0, 0, 0));
    CRDatabase& db = helper.GetDatabase();
    CString parent, child;
    parent.Format(L"ql_goto_parent_%ls", QlTestDb::UniqueTag().c_str());
    child = parent + L"_child";
    // Both parent rows have a = 1 and differ only in d, one day apart. A filter that lost the
    // date, or either key column, would match two rows or none.
    db.ExecuteSQL(L"CREATE TABLE " + parent + L" (a INTEGER, d TIMESTAMP, PRIMARY KEY (a, d))");
    db.ExecuteSQL(L"CREATE TABLE " + child +
                  L" (id INTEGER PRIMARY KEY, pa INTEGER, pd TIMESTAMP, "
                  L"FOREIGN KEY (pa, pd) REFERENCES " +
                  parent + L" (a, d))");
    db.ExecuteSQL(L"INSERT INTO " + parent + L" VALUES (1, '2020-01-31 10:00:00')");
    db.ExecuteSQL(L"INSERT INTO " + parent + L" VALUES (1, '2020-02-01 10:00:00')");
    db.ExecuteSQL(L"INSERT INTO " + child + L" VALUES (1, 1, '2020-01-31 10:00:00')");
    // Child id 2 has both key columns NULL; ORDER BY id makes it view row 1.
    db.ExecuteSQL(L"INSERT INTO " + child + L" VALUES (2, NULL, NULL)");

    {
        auto* pFrame =
            new CGridChildFrame(&helper, L"SELECT * FROM " + child + L" ORDER BY id", L"", nullptr,
                                kGridTable, CStringPair(L"", child), &pHost->m_images);
        ASSERT_TRUE(pFrame->Create(nullptr, child, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                   CFrameWnd::rectDefault, pHost));
        CGridChildView& view = pFrame->GetView();
        // The view knows two foreign-key entries for the one key of two columns.
        ASSERT_EQ(view.m_foreignKeys.GetSize(), 2);
        // Row 0 (child id 1) gives one item per key column, and both name the same key.
        std::vector<CGoToItem> items = CollectGoToItems(view, 0);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].m_strKeyName, items[1].m_strKeyName);
        EXPECT_TRUE(CollectGoToItems(view, 1).empty()); // every key column NULL: nothing to go to

        // Each item becomes an equality row on the parent's column, with the value taken from the
        // cursor. Only the 2020-01-31 parent matches both, giving a count of 1.
        CFilterArray filter;
        for (const CGoToItem& item : items)
        {
            CFilterInfo info;
            info.m_strColumn = item.m_strRefColumn;
            info.m_value = CGridItem(item.m_strFilterValue, kGridValue);
            filter.push_back(info);
        }
        CColumnInfoArray columns;
        helper.GetColumnsNow(CStringPair(L"", parent), &columns);
        ASSERT_TRUE(BuildFilterCondition(filter, &db, columns));
        EXPECT_EQ(A(QlConnTest::QueryText(db, L"SELECT COUNT(*) FROM " + parent + L" WHERE " +
                                                  filter.m_strCondition)),
                  "1")
            << A(filter.m_strCondition);
    }
    DestroyHost(pHost);
    db.ExecuteSQL(L"DROP TABLE " + child);
    db.ExecuteSQL(L"DROP TABLE " + parent);
}

} // namespace

namespace {

// Closing a window with a row being inserted asks first; Cancel keeps the window.
TEST(GridFrameClose, UnsavedRowIsAskedAbout)
{
    theSettings.m_bCancelExec = 0;
    CHostFrame* pHost = CreateHost();
    ASSERT_NE(pHost, nullptr);
    QlTestDb::TempSQLiteFile file;
    CRDatabaseHelper helper;
    ASSERT_TRUE(
        helper.GetDatabase().Open(file.Connect(), CRDatabase::openNoPrompt, nullptr, 0, 0, 0));
    helper.GetDatabase().ExecuteSQL(L"CREATE TABLE t (id INTEGER PRIMARY KEY, v VARCHAR(9))");
    helper.GetDatabase().ExecuteSQL(L"INSERT INTO t VALUES (1, 'a')");
    auto* pFrame = new CGridChildFrame(&helper, L"SELECT * FROM t", L"", nullptr, kGridTable,
                                       CStringPair(L"", L"t"), nullptr);
    ASSERT_TRUE(pFrame->Create(nullptr, L"t", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                               CFrameWnd::rectDefault, pHost));
    HWND hFrame = pFrame->m_hWnd;
    // A new row is started and not saved, which is what makes closing ask.
    ASSERT_TRUE(pFrame->GetView().InsertRow(false));
    ASSERT_TRUE(pFrame->GetView().IsInserting());
    MessageBoxes().clear();
    // The queued IDCANCEL answers the question WM_CLOSE raises, so the window stays open.
    MessageBoxAnswers().push_back(IDCANCEL);
    ::SendMessageW(hFrame, WM_CLOSE, 0, 0);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_NE(A(MessageBoxes()[0]).find("not saved"), std::string::npos);
    EXPECT_TRUE(::IsWindow(hFrame));
    // IDNO closes without saving. Pumping lets the destruction finish before IsWindow is checked,
    // and the table still holds its one row.
    MessageBoxAnswers().push_back(IDNO); // close without saving
    ::SendMessageW(hFrame, WM_CLOSE, 0, 0);
    qltest::PumpPending();
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(A(QlConnTest::QueryText(helper.GetDatabase(), L"SELECT COUNT(*) FROM t")), "1");
    DestroyHost(pHost);
}

// Table Info opens the object's information dialog on its columns page.
TEST(GridFrameInfo, TableInfoOpensTheObjectInformationDialog)
{
    theSettings.m_bCancelExec = 0;
    CHostFrame* pHost = CreateHost();
    ASSERT_NE(pHost, nullptr);
    QlTestDb::TempSQLiteFile file;
    CRDatabaseHelper helper;
    ASSERT_TRUE(
        helper.GetDatabase().Open(file.Connect(), CRDatabase::openNoPrompt, nullptr, 0, 0, 0));
    helper.GetDatabase().ExecuteSQL(L"CREATE TABLE info_t (id INTEGER PRIMARY KEY, v VARCHAR(9))");
    auto* pFrame = new CGridChildFrame(&helper, L"SELECT * FROM info_t", L"", nullptr, kGridTable,
                                       CStringPair(L"", L"info_t"), nullptr);
    ASSERT_TRUE(pFrame->Create(nullptr, L"info_t", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                               CFrameWnd::rectDefault, pHost));
    qltest::PumpPending();

    // The dialog is modal: a timer of this thread reads its caption and closes it.
    static std::wstring s_caption;
    s_caption.clear();
    // The modal dialog's message loop dispatches this thread timer's WM_TIMER, so tick runs while
    // SendMessageW below has not yet returned.
    auto tick = [](HWND, UINT, UINT_PTR, DWORD) {
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND hWnd, LPARAM) -> BOOL {
                wchar_t text[256] = {};
                ::GetWindowTextW(hWnd, text, 256);
                std::wstring caption = text;
                // Only a visible window whose caption contains " information" counts. Posting IDOK
                // closes it, and returning FALSE stops the enumeration.
                if (::IsWindowVisible(hWnd) && caption.find(L" information") != std::wstring::npos)
                {
                    s_caption = caption;
                    ::PostMessageW(hWnd, WM_COMMAND, IDOK, 0);
                    return FALSE;
                }
                return TRUE;
            },
            0);
    };
    // A null window handle makes this a thread timer, firing every 100 ms, and it is killed once
    // the command returns.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, tick);
    ::SendMessageW(pFrame->m_hWnd, WM_COMMAND, ID_QUERY_TABLE_INFO, 0);
    ::KillTimer(nullptr, timer);
    EXPECT_NE(s_caption.find(L"info_t"), std::wstring::npos) << A(CString(s_caption.c_str()));

    // A result window has no object: nothing opens.
    auto* pResult =
        new CGridChildFrame(&helper, L"SELECT 1", L"", nullptr, kGridQuery, CStringPair(), nullptr);
    ASSERT_TRUE(pResult->Create(nullptr, L"result", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                CFrameWnd::rectDefault, pHost));
    s_caption.clear();
    ::SendMessageW(pResult->m_hWnd, WM_COMMAND, ID_QUERY_TABLE_INFO, 0);
    EXPECT_TRUE(s_caption.empty());
    DestroyHost(pHost);
}

} // namespace
