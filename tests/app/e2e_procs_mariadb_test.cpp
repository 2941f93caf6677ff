// End to end on MariaDB, in a database of the test's own: a procedure with IN, INOUT and OUT parameters and a function called
// from the Stored procedures dialog (Ctrl+P); the Results dialog shows what came back.
#include "tests/app/e2e_scratch_program.h"

#include "resources/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using QlConnTest::Catch;

class ProcsMariaDB : public CScratchProgramTest<>
{
protected:
    ProcsMariaDB() : CScratchProgramTest(CScratchDatabase::mariadb) {}
    // Dismisses "Executed OK." and returns the Results dialog's names and values.
    std::vector<std::pair<std::wstring, std::wstring>> Results(HWND box)
    {
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        EXPECT_NE(box, nullptr) << program.Describe();
        if (!box)
            return rows;
        EXPECT_EQ(0u, ql::CProgram::MessageBoxText(box).find(L"Executed OK."))
            << QlConnTest::Narrow(ql::CProgram::MessageBoxText(box).c_str());
        ql::CProgram::Click(box, IDOK);
        HWND results = program.WaitForDialog(L"Results");
        EXPECT_NE(results, nullptr);
        if (!results)
            return rows;
        HWND list = ql::CProgram::Item(results, IDC_PROC_PARAMS_LIST);
        const auto names = program.ListItems(list, 0), values = program.ListItems(list, 3);
        for (size_t i = 0; i < names.size(); ++i)
            rows.emplace_back(names[i], values[i]);
        ql::CProgram::Click(results, IDOK);
        ql::WaitFor([&] { return !IsWindow(results); });
        return rows;
    }
    static std::wstring ValueOf(const std::vector<std::pair<std::wstring, std::wstring>>& rows,
                                const std::wstring& name)
    {
        for (const auto& row : rows)
            if (row.first == name)
                return row.second;
        return L"<missing>";
    }
};

TEST_F(ProcsMariaDB, ProcedureOutputsAndFunctionValue)
{
    // (MariaDB's driver writes an OUT value's text into the buffer bound for it whatever its
    // type: the integer and the date came back empty.)
    Exec(L"CREATE PROCEDURE outputs(IN a int, INOUT b int, OUT c varchar(20), OUT d int, "
         L"OUT e date, OUT f int) "
         L"BEGIN SET b = a + b; SET c = concat('r', a); SET d = 10; SET e = '2024-03-05'; "
         L"SET f = NULL; END");
    Exec(L"CREATE FUNCTION sum_length(a int, b varchar(20)) RETURNS int DETERMINISTIC "
         L"RETURN a + char_length(b)");
    // Run directly, then as a job behind the wait dialog ("Allow to cancel SQL execution").
    for (const wchar_t* cancellable : {L"No", L"Yes"})
    {
        SCOPED_TRACE(QlConnTest::Narrow(cancellable));
        ql::WriteRegString(L"CancelExec", cancellable);
        ASSERT_TRUE(program.StartConnected(std::wstring(m_db.Connect())));

        auto rows = Results(program.CallProcedure(L"outputs", {L"1", L"3"}));
        ASSERT_EQ(5u, rows.size());
        EXPECT_EQ(L"4", ValueOf(rows, L"b"));
        EXPECT_EQ(L"r1", ValueOf(rows, L"c"));
        EXPECT_EQ(L"10", ValueOf(rows, L"d"));
        EXPECT_EQ(L"2024/03/05", ValueOf(rows, L"e"));
        EXPECT_EQ(L"<<NULL>>", ValueOf(rows, L"f"));

        // The function's value is the one row without a direction.
        rows = Results(program.CallProcedure(L"sum_length", {L"1", L"abc"}));
        ASSERT_EQ(1u, rows.size());
        EXPECT_EQ(L"4", rows[0].second);
        EXPECT_EQ(nullptr, program.FindMessageBox()) << program.Describe();
        ASSERT_TRUE(program.Close());
    }
}

// A procedure that goes on after its first result ("Allow to cancel SQL execution" on): the
// driver hands that result over at once and waits for the rest as it is read. The wait stays
// behind the wait dialog, whose Cancel ends it, and the connection takes the next call.
TEST_F(ProcsMariaDB, CallGoingOnAfterItsFirstResultCanBeCancelled)
{
    Exec(L"CREATE PROCEDURE slow_tail(OUT x int) BEGIN SELECT 1; DO SLEEP(60); SET x = 1; END");
    Exec(L"CREATE PROCEDURE quick(OUT y int) SET y = 7");
    ql::WriteRegString(L"CancelExec", L"Yes");
    ASSERT_TRUE(program.StartConnected(std::wstring(m_db.Connect())));
    ASSERT_TRUE(program.PickProcedure(L"slow_tail"));
    EXPECT_TRUE(program.CancelWaitDialog()) << program.Describe();
    // The SLEEP(60) ended by the cancel, not by running out.
    EXPECT_TRUE(program.WaitUntilIdle());
    ASSERT_TRUE(program.Settle());
    EXPECT_EQ(program.TakeMessageBox(0), L"");
    const auto rows = Results(program.CallProcedure(L"quick", {}));
    EXPECT_EQ(L"7", ValueOf(rows, L"y"));
    EXPECT_EQ(nullptr, program.FindMessageBox()) << program.Describe();
}

// A procedure and a function of one name, both listed: each row calls its own routine with its
// own parameter, the procedure by CALL (its row goes into the table), the function by SELECT (its
// value shows).
TEST_F(ProcsMariaDB, ProcedureAndFunctionOfOneNameEachCallTheirOwn)
{
    Exec(L"CREATE TABLE calls (v int)");
    Exec(L"CREATE PROCEDURE d(IN a int) INSERT INTO calls VALUES (a)");
    Exec(L"CREATE FUNCTION d(b int) RETURNS int RETURN b * 2");
    ASSERT_TRUE(program.StartConnected(std::wstring(m_db.Connect())));
    std::vector<std::wstring> calls;
    for (int pick = 0; pick < 2; ++pick)
    {
        SCOPED_TRACE(pick);
        HWND dlg = program.PostCommandForDialog(32829, L"Stored procedures");
        ASSERT_NE(dlg, nullptr);
        HWND list = ql::CProgram::Item(dlg, 1055);
        std::vector<int> rows;
        const auto names = program.ListItems(list, 0);
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == L"d")
                rows.push_back(static_cast<int>(i));
        ASSERT_EQ(rows.size(), 2u);
        program.SelectListRows(list, {rows[pick]});
        ql::CProgram::Click(dlg, IDOK);
        HWND params = program.WaitForDialog(L"Parameters");
        ASSERT_NE(params, nullptr);
        HWND plist = ql::CProgram::Item(params, 1054);
        const auto paramNames = program.ListItems(plist, 0);
        // The one input, of this routine alone (a function's value row has no name).
        std::wstring input;
        for (const auto& name : paramNames)
            if (!name.empty())
                input += name;
        ASSERT_TRUE(input == L"a" || input == L"b") << QlConnTest::Narrow(input.c_str());
        const int row = static_cast<int>(std::find(paramNames.begin(), paramNames.end(), input) -
                                         paramNames.begin());
        ASSERT_TRUE(program.EditParamValue(plist, row, L"7"));
        ql::CProgram::Click(params, IDOK);
        HWND box = program.WaitForMessageBox();
        if (input == L"a")
        {
            ASSERT_NE(box, nullptr) << program.Describe();
            EXPECT_EQ(0u, ql::CProgram::MessageBoxText(box).find(L"Executed OK."))
                << QlConnTest::Narrow(ql::CProgram::MessageBoxText(box).c_str());
            ql::CProgram::Click(box, IDOK);
            EXPECT_EQ(L"7", std::wstring(QlConnTest::QueryText(m_db.Db(), L"SELECT "
                                                                          L"group_concat(v) FROM "
                                                                          L"calls")));
        }
        else
        {
            const auto rows = Results(box);
            ASSERT_EQ(1u, rows.size());
            EXPECT_EQ(L"14", rows[0].second);
        }
        calls.push_back(input);
    }
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(nullptr, program.FindMessageBox()) << program.Describe();
    ASSERT_TRUE(program.Close());
}

} // namespace
