// End to end on SQLite tables and views of their own kind: a view whose INSTEAD OF triggers
// change its table saves an edit and a new row through them as saved, and a table beside a
// temporary one of its name is the one its window reads and writes, each step checked in the
// file. (A table's generated columns: e2e_grid_filled_columns_test.cpp.)
#include "tests/app/e2e_grid_typing.h"
#include "tests/support/e2e_tables.h"
#include "tests/support/program_driver.h"

#include <gtest/gtest.h>

namespace {

using ql::CProgram;
using ql::Narrow;

class GridSQLiteTablesE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ql::CleanSettings();
        m_db.Open(ql::kE2ESQLite);
    }
    void TearDown() override
    {
        program.Kill();
        ql::CleanSettings();
    }

    ql::CScratchDatabase m_db;
    CProgram program;
};

// SQLite counts no row an INSTEAD OF trigger changes: the window said that no row changed, and
// the row stayed to be saved again, though the trigger had saved it.
TEST_F(GridSQLiteTablesE2E, AViewsTriggersSaveItsRows)
{
    const std::wstring name = ql::CScratchDatabase::NewName(L"ql_e2e_viewed_");
    const std::wstring table = m_db.Quoted(name), view = m_db.Quoted(name + L"_v");
    m_db.CreateTable(name, L"id INTEGER PRIMARY KEY, v TEXT");
    m_db.Exec(L"INSERT INTO " + table + L" VALUES (1, 'one'), (2, 'two')");
    m_db.Exec(L"CREATE VIEW " + view + L" AS SELECT id, v FROM " + table);
    m_db.Exec(L"CREATE TRIGGER " + m_db.Quoted(name + L"_u") + L" INSTEAD OF UPDATE ON " + view +
              L" BEGIN UPDATE " + table + L" SET v = NEW.v WHERE id = OLD.id; END");
    m_db.Exec(L"CREATE TRIGGER " + m_db.Quoted(name + L"_i") + L" INSTEAD OF INSERT ON " + view +
              L" BEGIN INSERT INTO " + table + L" VALUES (NEW.id, NEW.v); END");
    const std::wstring stored =
        L"SELECT group_concat(id || v, ',') FROM (SELECT * FROM " + table + L" ORDER BY id)";
    ASSERT_TRUE(program.StartConnected(m_db.Connect()));
    ASSERT_TRUE(program.OpenViewGrid(L"", name + L"_v"));
    HWND grid = ql::GridOf(program.ActiveChild());
    ASSERT_TRUE(ql::WaitFor([&] { return ListView_GetItemCount(grid) == 2; }));
    const int row = program.ListItemText(grid, 0) == L"2" ? 0 : 1;
    const std::wstring question = ql::SaveCell(program, grid, row, 1, L"");
    EXPECT_EQ(question.rfind(L"No key identifies the rows of this window", 0), 0u)
        << Narrow(question);
    ASSERT_TRUE(CProgram::SetInPlaceValue(grid, L"deux", false, VK_RETURN));
    CProgram::PressKey(grid, VK_RETURN);
    EXPECT_EQ(ql::SaidAfterSave(program), L"");
    EXPECT_EQ(m_db.Text(stored), L"1one,2deux");
    EXPECT_EQ(ql::SaveNewRow(program, grid, {L"3", L"trois"}), L"");
    EXPECT_EQ(m_db.Text(stored), L"1one,2deux,3trois");
    // Nothing is left to save: the window closes without a question.
    EXPECT_TRUE(program.Close());
    EXPECT_EQ(m_db.Text(stored), L"1one,2deux,3trois");
}

// The user made a temporary table of a main table's name in the program's session, where a
// name without schema reaches it first. The main table, opened from the list of tables (which
// holds the main database's alone), shows its own rows; an edit, a new row and Delete All
// Records there change it, and the temporary table keeps its rows.
TEST_F(GridSQLiteTablesE2E, ATemporaryTableOfItsNameLeavesTheMainTablesWindowAlone)
{
    const std::wstring name = ql::CScratchDatabase::NewName(L"ql_e2e_shadowed_");
    const std::wstring table = m_db.Quoted(name);
    m_db.CreateTable(name, L"id INTEGER PRIMARY KEY, v TEXT");
    m_db.Exec(L"INSERT INTO " + table + L" VALUES (1, 'main one'), (2, 'main two')");
    const std::wstring stored =
        L"SELECT group_concat(id || v, ',') FROM (SELECT * FROM " + table + L" ORDER BY id)";
    ASSERT_TRUE(program.StartConnected(m_db.Connect()));
    for (const std::wstring& sql :
         {L"CREATE TEMP TABLE " + table + L" (id INTEGER PRIMARY KEY, v TEXT)",
          L"INSERT INTO temp." + table + L" VALUES (1, 'temp one'), (3, 'temp three')"})
    {
        ASSERT_TRUE(ql::RunQuery(program, sql));
        const std::wstring said = program.TakeMessageBox();
        ASSERT_EQ(said.rfind(L"Executed OK.", 0), 0u) << Narrow(said);
    }

    HWND child = ql::OpenTable(program, m_db.Schema(), name);
    ASSERT_NE(child, nullptr) << program.Describe();
    HWND grid = ql::GridOf(child);
    ASSERT_TRUE(ql::WaitFor([&] { return ListView_GetItemCount(grid) == 2; }));
    EXPECT_EQ(ql::GridRowOf(program, grid, L"1", 2), L"1|main one");
    EXPECT_EQ(ql::GridRowOf(program, grid, L"2", 2), L"2|main two");

    const int row = program.ListItemText(grid, 0) == L"1" ? 0 : 1;
    EXPECT_EQ(ql::SaveCell(program, grid, row, 1, L"uno"), L"");
    EXPECT_EQ(m_db.Text(stored), L"1uno,2main two");
    EXPECT_EQ(ql::SaveNewRow(program, grid, {L"4", L"four"}), L"");
    EXPECT_EQ(m_db.Text(stored), L"1uno,2main two,4four");
    // Delete All Records empties the main table.
    program.PostCommand(ID_QUERY_DELETE_ALL);
    const std::wstring ask = program.TakeMessageBox(20000, IDYES);
    EXPECT_EQ(ask.rfind(L"Data from '", 0), 0u) << Narrow(ask);
    EXPECT_TRUE(ql::WaitFor([&] { return m_db.Count(name) == 0; }));
    ASSERT_TRUE(program.Settle());

    // The temporary table, which only the program's session sees, as it was.
    ASSERT_TRUE(ql::RunQuery(program, L"SELECT group_concat(id || v, ',') AS rows FROM (SELECT "
                                      L"* FROM temp." +
                                          table + L" ORDER BY id)"));
    ASSERT_TRUE(program.WaitForActiveChild(L"SELECT")) << Narrow(program.TakeMessageBox(1000));
    HWND query = ql::GridOf(program.ActiveChild());
    ASSERT_TRUE(ql::WaitFor([&] { return ListView_GetItemCount(query) == 1; }));
    EXPECT_EQ(program.ListItemText(query, 0), L"1temp one,3temp three");
    EXPECT_TRUE(program.Close());
}

} // namespace
