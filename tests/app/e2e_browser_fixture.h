// The fixture of the object browser's end-to-end tests: the program on clean settings, connected
// at start-up to a database of the test's own (created before, dropped after each test).
#pragma once

#include "tests/app/e2e_scratch_database.h"
#include "tests/support/program_driver.h"

#include <gtest/gtest.h>

#include <string>

// Text shown in the program with its line ends as the database writes them.
inline std::wstring Lf(std::wstring text)
{
    for (size_t at; (at = text.find(L"\r\n")) != std::wstring::npos;)
        text.erase(at, 1);
    return text;
}

class CBrowserE2ETest : public ::testing::Test
{
protected:
    explicit CBrowserE2ETest(CScratchDatabase::Server server) : m_db(server) {}
    void SetUp() override
    {
        ql::CleanSettings();
        ASSERT_TRUE(m_db.Create());
    }
    void TearDown() override
    {
        m_program.Kill();
        ql::CleanSettings();
        m_db.Drop();
    }
    bool Start() { return m_program.StartConnected(std::wstring(m_db.Connect())); }
    // Starts the program, shows the bar's tab and waits for the item schema / name in the
    // tab's tree (found by its control id); null when it does not come.
    HTREEITEM StartOn(const std::wstring& tab, int treeId, const std::wstring& schema,
                      const std::wstring& name, HWND& tree)
    {
        HTREEITEM item = nullptr;
        if (Start() && m_program.ShowBarTab(tab, tree = m_program.FindChild(treeId)))
            ql::WaitFor([&] { return (item = m_program.FindTreeItem(tree, schema, name)); });
        return item;
    }

    // A command of the program waits on the server for another session (waitingQuery counts
    // the statements that wait): once it does, the wait dialog's Cancel stops it. What went
    // wrong, else what the program said afterwards; empty when nothing. Nothing is sent to the
    // program's windows before its wait dialog shows: its window thread may be held inside the
    // command.
    std::string CancelWhenWaiting(const CString& waitingQuery)
    {
        if (!ql::WaitFor([&] { return m_db.Query(waitingQuery) == L"1"; }))
            return "the statement never waited";
        if (!ql::WaitFor([&] { return m_program.FindDialogQuietly(L"Please wait...") != nullptr; }))
            return "no wait dialog";
        if (!m_program.CancelWaitDialog())
            return "no Cancel";
        if (!ql::WaitFor([&] { return m_program.FindDialog(L"Please wait...") == nullptr; }))
            return "the wait dialog stayed";
        if (!ql::WaitFor([&] { return m_db.Query(waitingQuery) == L"0"; }))
            return "the statement still waits";
        SendMessageW(m_program.MainWindow(), WM_NULL, 0, 0);
        return std::string(CStringA(m_program.TakeMessageBox(1000).c_str()));
    }

    CScratchDatabase m_db;
    ql::CProgram m_program;
};
