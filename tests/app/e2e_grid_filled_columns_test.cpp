// End to end on each real database: a new row leaves to its table the columns the table fills
// itself (generated ones, a default) where nothing was typed in their cells, in a table window
// and in a query result alike, and shows the values the table gave them; a value typed in such a
// cell is still written. Generated columns (and PostgreSQL's identity GENERATED ALWAYS) take no
// value from the grid at all: a value typed in one is refused with a word why, and a row pasted
// as a new one leaves them out. A row a trigger changes as it is saved is shown as the table holds
// it. Each step is checked in the database.
#include "tests/app/e2e_grid_typing.h"
#include "tests/support/e2e_tables.h"
#include "tests/support/program_driver.h"

#include "framework/command_ids.h"
#include "resources/resource.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using ql::CProgram;
using ql::Narrow;

using GridFilledColumnsE2E = ql::CProductScenario;

TEST_P(GridFilledColumnsE2E, ANewRowLeavesGeneratedAndDefaultColumnsToTheTable)
{
    const int product = m_db.Product();
    const bool sqlite = product == ql::kE2ESQLite;
    const std::wstring name = ql::CScratchDatabase::NewName(L"ql_e2e_filled_");
    const std::wstring table = m_db.Quoted(name);
    m_db.CreateTable(
        name, product == ql::kE2EMariaDB
                  ? L"id INT PRIMARY KEY, b VARCHAR(20), s VARCHAR(30) AS (CONCAT(b, '!')) "
                    L"PERSISTENT, v INT AS (id * 2) VIRTUAL, d VARCHAR(10) DEFAULT 'dflt'"
              : product == ql::kE2EPostgres
                  ? L"id INT PRIMARY KEY, b TEXT, s TEXT GENERATED ALWAYS AS (b || '!') STORED, "
                    L"v INT GENERATED ALWAYS AS (id * 2) STORED, d TEXT DEFAULT 'dflt'"
                  : L"id INTEGER PRIMARY KEY, b TEXT, s TEXT GENERATED ALWAYS AS (b || '!') "
                    L"STORED, v INT GENERATED ALWAYS AS (id * 2) VIRTUAL, d TEXT DEFAULT 'dflt'");
    m_db.Exec(L"INSERT INTO " + table + L" (id, b) VALUES (1, 'p')");
    const auto stored = [&](int id) {
        return m_db.Text(L"SELECT s FROM " + table + L" WHERE id = " + std::to_wstring(id)) + L"|" +
               m_db.Text(L"SELECT d FROM " + table + L" WHERE id = " + std::to_wstring(id));
    };
    const auto refused = [](const std::wstring& said) {
        return said.find(L"is generated from other columns") != std::wstring::npos;
    };
    ASSERT_TRUE(program.StartConnected(m_db.Connect()));

    HWND grid = ql::GridOf(ql::OpenTable(program, m_db.Schema(), name));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(ql::WaitFor([&] { return ListView_GetItemCount(grid) == 1; }));
    EXPECT_EQ(ql::SaveNewRow(program, grid, {L"2", L"q"}), L"");
    EXPECT_EQ(stored(2), L"q!|dflt");
    EXPECT_TRUE(ql::WaitFor([&] {
        return ql::GridRowOf(program, grid, L"2", 5) == L"2|q|q!|4|dflt";
    })) << Narrow(ql::GridRowOf(program, grid, L"2", 5));
    // A value typed over the default is the row's. (Tab passes over the generated columns,
    // which take no value.)
    EXPECT_EQ(ql::SaveNewRow(program, grid, {L"3", L"r", L"own"}), L"");
    EXPECT_EQ(stored(3), L"r!|own");

    if (sqlite)
    {
        // An edit of another column is saved; a value typed in a generated one is refused.
        const auto ids = program.ListItems(grid);
        const int one = (int)(std::find(ids.begin(), ids.end(), L"1") - ids.begin());
        EXPECT_EQ(ql::SaveCell(program, grid, one, 1, L"edited"), L"");
        EXPECT_EQ(stored(1), L"edited!|dflt");
        for (int column : {2, 3})
        {
            const std::wstring refusal = ql::SaveCell(program, grid, one, column, L"x");
            EXPECT_TRUE(refused(refusal)) << Narrow(refusal);
            EXPECT_EQ(CProgram::InPlaceEditor(grid), nullptr);
        }
        // A row copied and pasted as a new one leaves them to the database too.
        ASSERT_TRUE(program.ClickListCell(grid, one, 0));
        program.PostCommand(ID_EDIT_COPY);
        ASSERT_TRUE(program.Settle());
        program.PostCommand(ID_EDIT_PASTE);
        ASSERT_TRUE(ql::WaitFor([&] { return ListView_GetItemCount(grid) == 4; }));
        EXPECT_EQ(ql::SaveCell(program, grid, 3, 0, L"5"), L"");
        EXPECT_EQ(stored(5), L"edited!|dflt");
        m_db.Exec(L"DELETE FROM " + table + L" WHERE id = 5");
    }

    // A query result of the table's rows is keyed by its primary key and leaves them alike.
    ASSERT_TRUE(ql::RunQuery(program, L"SELECT * FROM " + table + L" ORDER BY id"));
    ASSERT_TRUE(program.WaitForActiveChild(L"SELECT"));
    HWND result = ql::GridOf(program.ActiveChild());
    ASSERT_TRUE(ql::WaitFor([&] { return ListView_GetItemCount(result) == 3; }));
    EXPECT_EQ(ql::SaveNewRow(program, result, {L"4", L"t"}), L"");
    EXPECT_EQ(stored(4), L"t!|dflt");
    EXPECT_TRUE(ql::WaitFor([&] {
        return ql::GridRowOf(program, result, L"4", 5) == L"4|t|t!|8|dflt";
    })) << Narrow(ql::GridRowOf(program, result, L"4", 5));
    if (sqlite)
    {
        const std::wstring refusal = ql::SaveCell(program, result, 1, 2, L"x");
        EXPECT_TRUE(refused(refusal)) << Narrow(refusal);
    }
    EXPECT_TRUE(program.Close());
}

// A new row of a table without a key is not found again by its values, some of which the table
// gave: the window reads its rows again instead of showing a default as NULL, whatever its type.
TEST_P(GridFilledColumnsE2E, ANewRowWithoutAKeyShowsTheTablesDefault)
{
    const bool mariadb = m_db.Product() == ql::kE2EMariaDB;
    const std::wstring text =
        mariadb ? L"b VARCHAR(20), d VARCHAR(10) DEFAULT 'dflt'" : L"b TEXT, d TEXT DEFAULT 'dflt'";
    const std::wstring number =
        mariadb ? L"b VARCHAR(20), d INT DEFAULT 7" : L"b TEXT, d INT DEFAULT 7";
    const std::wstring first = ql::CScratchDatabase::NewName(L"ql_e2e_filled_keyless_");
    const std::wstring second = ql::CScratchDatabase::NewName(L"ql_e2e_filled_keyless_");
    m_db.CreateTable(first, text);
    m_db.CreateTable(second, number);
    ASSERT_TRUE(program.StartConnected(m_db.Connect()));
    for (const auto& table : {std::make_pair(first, std::wstring(L"q|dflt")),
                              std::make_pair(second, std::wstring(L"q|7"))})
    {
        const std::wstring name = table.first, shown = table.second;
        SCOPED_TRACE(Narrow(shown));
        m_db.Exec(L"INSERT INTO " + m_db.Quoted(name) + L" (b) VALUES ('p')");
        HWND grid = ql::GridOf(ql::OpenTable(program, m_db.Schema(), name));
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(ql::WaitFor([&] { return ListView_GetItemCount(grid) == 1; }));
        EXPECT_EQ(ql::SaveNewRow(program, grid, {L"q"}), L"");
        EXPECT_TRUE(ql::WaitFor([&] { return ql::GridRowOf(program, grid, L"q", 2) == shown; }))
            << Narrow(ql::GridRowOf(program, grid, L"q", 2));
    }
    EXPECT_TRUE(program.Close());
}

// PostgreSQL's and MariaDB's generated columns and PostgreSQL's identity GENERATED ALWAYS take no
// value, as SQLite's generated ones (e2e_grid_sqlite_tables_test): an edit of one is refused by
// the grid with a word why, and a row copied and pasted as a new one leaves them to the server.
// An identity BY DEFAULT and AUTO_INCREMENT take values; an identity key still finds its rows.
TEST_P(GridFilledColumnsE2E, ColumnsTakingNoValueAreLeftToTheServer)
{
    if (m_db.Product() == ql::kE2ESQLite)
        GTEST_SKIP() << "SQLite's are those of ANewRowLeavesGeneratedAndDefaultColumnsToTheTable";
    const bool postgres = m_db.Product() == ql::kE2EPostgres;
    const std::wstring name = ql::CScratchDatabase::NewName(L"ql_e2e_novalue_");
    const std::wstring table = m_db.Quoted(name);
    m_db.CreateTable(name, postgres ? L"id INT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, a INT, "
                                      L"total INT GENERATED ALWAYS AS (a * 3) STORED, "
                                      L"n INT GENERATED BY DEFAULT AS IDENTITY"
                                    : L"id INT AUTO_INCREMENT PRIMARY KEY, a INT, "
                                      L"total INT AS (a * 3) PERSISTENT, n INT AS (a + 1) VIRTUAL");
    m_db.Exec(L"INSERT INTO " + table + L" (a) VALUES (2)");
    const std::wstring stored =
        (postgres ? L"SELECT string_agg(concat_ws(':', id, a, total, n), ',' ORDER BY id) FROM "
                  : L"SELECT GROUP_CONCAT(CONCAT_WS(':', id, a, total, n) ORDER BY id) FROM ") +
        table;
    ASSERT_TRUE(program.StartConnected(m_db.Connect()));
    HWND grid = ql::GridOf(ql::OpenTable(program, m_db.Schema(), name));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(ql::WaitFor([&] { return ListView_GetItemCount(grid) == 1; }));
    for (int column : postgres ? std::vector<int>{0, 2} : std::vector<int>{2, 3})
    {
        const std::wstring refusal = ql::SaveCell(program, grid, 0, column, L"9");
        EXPECT_NE(refusal.find(L"it takes no value of its own"), std::wstring::npos)
            << Narrow(refusal);
        EXPECT_EQ(CProgram::InPlaceEditor(grid), nullptr);
    }
    if (postgres)
    {
        EXPECT_EQ(ql::SaveCell(program, grid, 0, 3, L"7"), L"");
    }
    EXPECT_EQ(ql::SaveCell(program, grid, 0, 1, L"4"), L"");
    EXPECT_EQ(m_db.Text(stored), postgres ? L"1:4:12:7" : L"1:4:12:5");

    // Pasted, the row takes the server's identity and generated values, and shows them.
    // (MariaDB's AUTO_INCREMENT key takes the copied value, which is typed over here.)
    ASSERT_TRUE(program.ClickListCell(grid, 0, 1));
    program.PostCommand(ID_EDIT_COPY);
    ASSERT_TRUE(program.Settle());
    program.PostCommand(ID_EDIT_PASTE);
    ASSERT_TRUE(ql::WaitFor([&] { return ListView_GetItemCount(grid) == 2; }));
    if (postgres)
        CProgram::PressKey(grid, VK_RETURN);
    EXPECT_EQ(postgres ? ql::SaidAfterSave(program) : ql::SaveCell(program, grid, 1, 0, L"5"), L"");
    EXPECT_EQ(m_db.Text(stored), postgres ? L"1:4:12:7,2:4:12:7" : L"1:4:12:5,5:4:12:5");
    const std::wstring added = postgres ? L"2" : L"5";
    EXPECT_TRUE(ql::WaitFor([&] {
        return ql::GridRowOf(program, grid, added, 4) ==
               added + L"|4|12|" + (postgres ? L"7" : L"5");
    })) << Narrow(ql::GridRowOf(program, grid, added, 4));

    // The first row deleted by its key.
    ASSERT_TRUE(program.ClickListCell(grid, 0, 1));
    program.PostCommand(ID_EDIT_DELETE);
    program.TakeMessageBox(20000, IDYES);
    ASSERT_TRUE(program.Settle());
    EXPECT_EQ(m_db.Text(stored), postgres ? L"2:4:12:7" : L"5:4:12:5");

    // A query result of the table is keyed by its identity all the same.
    ASSERT_TRUE(ql::RunQuery(program, L"SELECT * FROM " + table));
    ASSERT_TRUE(program.WaitForActiveChild(L"SELECT"));
    grid = ql::GridOf(program.ActiveChild());
    ASSERT_TRUE(ql::WaitFor([&] { return ListView_GetItemCount(grid) == 1; }));
    const std::wstring refusal = ql::SaveCell(program, grid, 0, 2, L"9");
    EXPECT_NE(refusal.find(L"it takes no value of its own"), std::wstring::npos) << Narrow(refusal);
    EXPECT_EQ(ql::SaveCell(program, grid, 0, 1, L"5"), L"");
    EXPECT_EQ(m_db.Text(stored), postgres ? L"2:5:15:7" : L"5:5:15:6");
    EXPECT_TRUE(program.Close());
}

// A row without a key whose key and time a trigger changes as it is saved is shown as the table
// holds it, and is edited on from there (found by that time).
TEST_P(GridFilledColumnsE2E, ARowATriggerChangedOnSaveIsShownAsTheTableHoldsIt)
{
    const int product = m_db.Product();
    const std::wstring name = ql::CScratchDatabase::NewName(L"ql_e2e_stamp_");
    const std::wstring table = m_db.Quoted(name);
    if (product == ql::kE2EPostgres)
    {
        m_db.CreateTable(name, L"id INT, v VARCHAR(20), ts TIMESTAMP(6) DEFAULT now()");
        m_db.Exec(L"CREATE FUNCTION " + name +
                  L"_f() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN NEW.id := NEW.id + 100; "
                  L"NEW.ts := clock_timestamp(); RETURN NEW; END'");
        m_db.Exec(L"CREATE TRIGGER t BEFORE UPDATE ON " + table +
                  L" FOR EACH ROW EXECUTE FUNCTION " + name + L"_f()");
    }
    else if (product == ql::kE2EMariaDB)
    {
        m_db.CreateTable(name, L"id INT, v VARCHAR(20), ts TIMESTAMP(6) NOT NULL DEFAULT "
                               L"CURRENT_TIMESTAMP(6) ON UPDATE CURRENT_TIMESTAMP(6)");
        m_db.Exec(L"CREATE TRIGGER " + name + L"_t BEFORE UPDATE ON " + table +
                  L" FOR EACH ROW SET NEW.id = NEW.id + 100");
    }
    else
    {
        m_db.CreateTable(name, L"id INT, v VARCHAR(20), ts TIMESTAMP DEFAULT "
                               L"(strftime('%Y-%m-%d %H:%M:%f', 'now', '-1 minute'))");
        m_db.Exec(L"CREATE TRIGGER " + name + L"_t AFTER UPDATE OF v ON " + table +
                  L" BEGIN UPDATE " + table +
                  L" SET ts = strftime('%Y-%m-%d %H:%M:%f', 'now'), id = id + 100 "
                  L"WHERE rowid = NEW.rowid; END");
    }
    m_db.Exec(L"INSERT INTO " + table + L" (id, v) VALUES (1, 'a'), (2, 'b')");
    ASSERT_TRUE(program.StartConnected(m_db.Connect()));
    HWND grid = ql::GridOf(ql::OpenTable(program, m_db.Schema(), name));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(ql::WaitFor([&] { return ListView_GetItemCount(grid) == 2; }));
    const auto rowOf = [&](const std::wstring& key) {
        const auto ids = program.ListItems(grid);
        return (int)(std::find(ids.begin(), ids.end(), key) - ids.begin());
    };
    const std::wstring before = ql::GridRowOf(program, grid, L"2", 3);
    ql::SaveCell(program, grid, rowOf(L"2"), 1, L"rekey"); // the first edit's question
    EXPECT_EQ(ql::SaveCell(program, grid, rowOf(L"2"), 1, L"rekey"), L"");
    EXPECT_TRUE(ql::WaitFor([&] {
        const std::wstring shown = ql::GridRowOf(program, grid, L"102", 3);
        return shown.rfind(L"102|rekey|", 0) == 0 && shown.substr(10) != before.substr(4);
    })) << Narrow(ql::GridRowOf(program, grid, L"2", 3));
    EXPECT_EQ(ListView_GetItemCount(grid), 2);
    EXPECT_EQ(ql::SaveCell(program, grid, rowOf(L"102"), 1, L"c"), L"");
    EXPECT_EQ(m_db.Text(L"SELECT v FROM " + table + L" WHERE id = 202"), L"c");
    EXPECT_TRUE(program.Close());
    if (product == ql::kE2EPostgres)
        m_db.Exec(L"DROP FUNCTION " + name + L"_f() CASCADE");
}

QL_ON_EVERY_PRODUCT(GridFilledColumnsE2E);

} // namespace
