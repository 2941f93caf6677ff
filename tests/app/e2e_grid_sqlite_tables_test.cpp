// End to end on SQLite views of their own kind: a view whose INSTEAD OF triggers change its
// table saves an edit and a new row through them as saved, each step checked in the file.
// (A table's generated columns: e2e_grid_filled_columns_test.cpp.)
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

} // namespace
