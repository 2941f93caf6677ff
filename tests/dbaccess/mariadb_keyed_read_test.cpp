// A MariaDB table window's read along its table's primary key, on the real driver and server:
// which tables are read so, every row once in the key's order whatever its values, one snapshot
// for all steps and no row locked whatever the session's isolation, and the session the user's
// again once the read ends or the user acts.
#include "conn_test_util.h"
#include "keyed_read.h"

#include "dbaccess/db_exception.h"
#include "dbaccess/mem_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace QlConnTest;
using namespace QlTestDb;
using Zelt::CMariaDBKeyedSteps;

constexpr int kFirst = Zelt::CHeldCursor::kFirstFetchRows;

class MariaDBKeyedRead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_table = (L"ql_keyed_" + UniqueTag()).c_str();
        OpenOrFail(m_db, MariaDBConnect());
        OpenOrFail(m_other, MariaDBConnect());
    }
    void TearDown() override
    {
        m_read.reset();
        m_db.Close();
        Catch([&] { m_other.ExecuteSQL(L"DROP TABLE IF EXISTS " + m_table); });
        Catch([&] { m_other.ExecuteSQL(L"DROP VIEW IF EXISTS " + m_table + L"_v"); });
    }
    // Statements run as the window runs them, not cancellable here.
    static bool Run(CRRecordset& rs, LPCWSTR text, UINT nOptions)
    {
        return rs.Open(text, RS_FORWARD_ONLY, nOptions);
    }
    bool IsKeyed(const CString& columns, const CString& options = CString())
    {
        Catch([&] { m_other.ExecuteSQL(L"DROP TABLE IF EXISTS " + m_table); });
        ExecOrFail(m_other, L"CREATE TABLE " + m_table + L" (" + columns + L")" + options);
        CMariaDBKeyedSteps steps(&m_db, L"SELECT * FROM " + m_table);
        bool bCancelled = false;
        const bool bKeyed = steps.ReadKey(Run, bCancelled);
        EXPECT_FALSE(bCancelled);
        return bKeyed;
    }
    void Open(const CString& select = CString())
    {
        auto held = QlRsTest::OpenKeyedRead(
            &m_db, select.IsEmpty() ? L"SELECT * FROM " + m_table : select, RS_NUMERIC_AS_TEXT);
        ASSERT_NE(held, nullptr);
        m_read = std::make_unique<Zelt::CMemCursor>(std::move(held));
        m_read->MoveFirst();
    }
    // Every row of the memory cursor once read to its end, its columns' texts joined by '|'.
    std::vector<std::wstring> ReadAll()
    {
        m_read->ReadToEnd();
        std::vector<std::wstring> rows;
        for (int row = 1; row <= m_read->GetRecordCount(); ++row)
        {
            m_read->SetAbsolutePosition(row);
            std::wstring text;
            for (UINT col = 1; col <= static_cast<UINT>(m_read->GetColumnCount()); ++col)
            {
                CString value;
                m_read->GetFieldText(col, value);
                text += (col > 1 ? L"|" : L"") + std::wstring(value.GetString());
            }
            rows.push_back(text);
        }
        return rows;
    }
    // The same rows as the other session reads them, in the key's order.
    std::vector<std::wstring> Native(const CString& order, const CString& where = CString())
    {
        std::vector<std::wstring> rows;
        for (const CString& row :
             QueryColumn(m_other, L"SELECT CONCAT_WS('|', " + order + L", v) FROM " + m_table +
                                      where + L" ORDER BY " + order))
            rows.push_back(row.GetString());
        return rows;
    }
    // Another session can change the table's definition at once: the program's session holds
    // no lock of it.
    bool TableIsFree()
    {
        return !Catch([&] {
            m_other.ExecuteSQL(L"SET SESSION lock_wait_timeout = 1");
            m_other.ExecuteSQL(L"ALTER TABLE " + m_table + L" COMMENT = 'free'");
        });
    }

    // Where two lists of rows part, for a failure's message.
    static std::string Difference(const std::vector<std::wstring>& a,
                                  const std::vector<std::wstring>& b)
    {
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        auto row = [](const std::vector<std::wstring>& rows, size_t i) {
            return i < rows.size() ? Narrow(rows[i].c_str()) : std::string("<none>");
        };
        return std::to_string(a.size()) + " rows against " + std::to_string(b.size()) +
               ", first apart at " + std::to_string(at) + ": " + row(a, at) + " against " +
               row(b, at);
    }

    CRDatabase m_db, m_other;
    CString m_table;
    std::unique_ptr<Zelt::CMemCursor> m_read;
};

// Read so: a SELECT of all of one table's columns (its filter at most), a primary key of whole
// integer, decimal or character columns in a B-tree; as the session names the table, a
// temporary one first.
TEST_F(MariaDBKeyedRead, WhichTablesAreReadAlongTheirKey)
{
    EXPECT_TRUE(CMariaDBKeyedSteps::IsUsable(m_db, L"SELECT * FROM t\nWHERE a = 'ORDER BY'"));
    EXPECT_FALSE(CMariaDBKeyedSteps::IsUsable(m_db, L"SELECT a FROM t"));
    EXPECT_FALSE(CMariaDBKeyedSteps::IsUsable(m_db, L"SELECT * FROM t\nORDER BY a"));
    EXPECT_FALSE(CMariaDBKeyedSteps::IsUsable(m_db, L"SELECT * FROM t LIMIT 5"));
    EXPECT_FALSE(CMariaDBKeyedSteps::IsUsable(m_db, L"SELECT * FROM t, u"));

    EXPECT_TRUE(IsKeyed(L"id int PRIMARY KEY, v text"));
    EXPECT_TRUE(IsKeyed(L"g bigint unsigned, n varchar(20), d decimal(9,2), v int, "
                        L"PRIMARY KEY (d, n, g)"));
    EXPECT_FALSE(IsKeyed(L"id int, v text"));
    EXPECT_FALSE(IsKeyed(L"id int UNIQUE, v text"));
    EXPECT_TRUE(IsKeyed(L"id int NOT NULL UNIQUE, v text"));
    // (Its rows stored out of the key's order: the window reads them in it.)
    ExecOrFail(m_other, L"INSERT INTO " + m_table +
                            L" SELECT 2000 - seq, CONCAT('v', seq) FROM seq_1_to_1500");
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(ReadAll(), Native(L"id"));
    EXPECT_TRUE(IsKeyed(L"f double PRIMARY KEY, n varchar(9) NOT NULL UNIQUE, v text"));
    EXPECT_FALSE(IsKeyed(L"n varchar(200), v text, PRIMARY KEY (n(10))"));
    EXPECT_FALSE(IsKeyed(L"f double PRIMARY KEY, v text"));
    EXPECT_FALSE(IsKeyed(L"t datetime PRIMARY KEY, v text"));
    EXPECT_FALSE(IsKeyed(L"id int, v text, PRIMARY KEY (id DESC)"));
    EXPECT_FALSE(IsKeyed(L"id int PRIMARY KEY, v int", L" ENGINE=MEMORY"));
    EXPECT_FALSE(IsKeyed(L"id int INVISIBLE DEFAULT 0 PRIMARY KEY, v int"));

    // A temporary table of the same name without a key hides the table for the session.
    EXPECT_TRUE(IsKeyed(L"id int PRIMARY KEY, v text"));
    ExecOrFail(m_db, L"CREATE TEMPORARY TABLE " + m_table + L" (id int, v text)");
    CMariaDBKeyedSteps steps(&m_db, L"SELECT * FROM " + m_table);
    bool bCancelled = false;
    EXPECT_FALSE(steps.ReadKey(Run, bCancelled));
    ExecOrFail(m_db, L"DROP TEMPORARY TABLE " + m_table);
    ExecOrFail(m_other, L"CREATE VIEW " + m_table + L"_v AS SELECT * FROM " + m_table);
    // A table the server will not describe is read the other way, whose SELECT says why.
    CMariaDBKeyedSteps missing(&m_db, L"SELECT * FROM " + m_table + L"_none");
    EXPECT_FALSE(missing.ReadKey(Run, bCancelled));
    CMariaDBKeyedSteps view(&m_db, L"SELECT * FROM " + m_table + L"_v");
    EXPECT_FALSE(view.ReadKey(Run, bCancelled));
}

// A key of three columns whose texts hold quotes, backslashes, letters that sort alike in the
// column's collation and other scripts, under either way of writing backslashes, as the first
// step and over many: every row once, in the order the server sorts the key, and the session
// holds nothing once the last row is read.
TEST_F(MariaDBKeyedRead, ReadsEveryRowOnceInTheKeysOrder)
{
    // (Names that must be quoted, one holding the quote.)
    const CString key = L"`g``1`, `n n`, d";
    ExecOrFail(m_other, L"CREATE TABLE " + m_table +
                            L" (`g``1` int, `n n` varchar(20), d decimal(6,1), v varchar(10), "
                            L"PRIMARY KEY (" +
                            key + L")) COLLATE utf8mb4_general_ci");
    // (As SQL literals: a'b, a\b, b\'c ...)
    const std::vector<std::wstring> names = {
        L"a''b", L"a\\\\b", L"b\\\\''c", L"\u00e9t\u00e9", L"E", L"\u65e5\u672c", L"z "};
    for (const std::wstring& name : names)
        ExecOrFail(m_other, L"INSERT INTO " + m_table + L" SELECT seq % 311, '" +
                                CString(name.c_str()) +
                                L"', seq / 10 - 40, CONCAT('v', seq) FROM seq_1_to_" +
                                CString(std::to_wstring(2 * kFirst + 13).c_str()));
    const std::vector<std::wstring> native = Native(key);
    for (const bool bNoBackslashEscapes : {false, true})
    {
        SCOPED_TRACE(bNoBackslashEscapes);
        if (bNoBackslashEscapes)
            ExecOrFail(m_db, L"SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')");
        ASSERT_NO_FATAL_FAILURE(Open());
        const std::vector<std::wstring> rows = ReadAll();
        EXPECT_TRUE(rows == native) << Difference(rows, native);
        EXPECT_FALSE(m_read->IsStopped()) << Narrow(m_read->GetStopError()->m_strError);
        Zelt::ICursor::CStatus status;
        m_read->GetStatus(status);
        EXPECT_TRUE(status.bCountFinal);
        EXPECT_TRUE(TableIsFree());
        EXPECT_EQ(QueryText(m_db, L"SELECT @@autocommit"), CString(L"1"));
    }
    // Fewer rows than the first step asks for, and the window's own filter.
    const CString where = L"\nWHERE `g``1` = 7 AND `n n` <> 'E'";
    ASSERT_NO_FATAL_FAILURE(Open(L"SELECT * FROM " + m_table + where));
    EXPECT_EQ(ReadAll(), Native(key, where));
    EXPECT_TRUE(TableIsFree());
}

// While it reads on, the read holds one snapshot and its table's metadata lock, as mysql's
// transaction would, but no row: another session changes rows read and rows to come at once,
// even when the program's session is SERIALIZABLE, and the window shows the rows as they were
// when it opened. The session's own level is the user's again after the read; a statement of
// the user's ends the read where it is, and the table is free at once; a session ended by
// another stops it with the server's words.
TEST_F(MariaDBKeyedRead, OneSnapshotNoRowLockedAndTheReadLetsGo)
{
    ExecOrFail(m_other, L"CREATE TABLE " + m_table + L" (id int PRIMARY KEY, v varchar(20))");
    ExecOrFail(m_other,
               L"INSERT INTO " + m_table + L" SELECT seq, CONCAT('v', seq) FROM seq_1_to_3000");
    const std::vector<std::wstring> before = Native(L"id");
    ExecOrFail(m_db, L"SET SESSION TRANSACTION ISOLATION LEVEL SERIALIZABLE");
    ASSERT_NO_FATAL_FAILURE(Open());
    ExecOrFail(m_other, L"SET SESSION innodb_lock_wait_timeout = 1");
    ExecOrFail(m_other, L"UPDATE " + m_table + L" SET v = 'changed' WHERE id IN (3, 2000)");
    ExecOrFail(m_other, L"DELETE FROM " + m_table + L" WHERE id = 2500");
    ExecOrFail(m_other, L"INSERT INTO " + m_table + L" VALUES (5000, 'new')");
    EXPECT_FALSE(TableIsFree());
    EXPECT_EQ(ReadAll(), before);
    EXPECT_TRUE(TableIsFree());
    EXPECT_EQ(QueryText(m_db, L"SELECT @@tx_isolation"), CString(L"SERIALIZABLE"));

    // A second window opened meanwhile joins the reads' transaction: neither read stops.
    ASSERT_NO_FATAL_FAILURE(Open());
    std::unique_ptr<Zelt::CMemCursor> first = std::move(m_read);
    ASSERT_NO_FATAL_FAILURE(Open());
    for (Zelt::CMemCursor* pRead : {first.get(), m_read.get()})
    {
        pRead->ReadToEnd();
        EXPECT_FALSE(pRead->IsStopped()) << Narrow(pRead->GetStopError()->m_strError);
        EXPECT_EQ(pRead->GetRecordCount(), 3000);
    }
    EXPECT_TRUE(TableIsFree());

    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_FALSE(TableIsFree());
    ExecOrFail(m_db, L"SELECT 1");
    EXPECT_TRUE(TableIsFree());
    m_read->ReadToEnd();
    ASSERT_TRUE(m_read->IsStopped());
    EXPECT_TRUE(m_read->GetStopError()->m_bStopAsked);
    EXPECT_GE(m_read->GetRecordCount(), kFirst);
    EXPECT_LT(m_read->GetRecordCount(), 3000);

    // The session ended by another (an administrator's KILL) while the next step may run ahead:
    // the read stops with the server's words, its rows kept, the count not final.
    const CString id = QueryText(m_db, L"SELECT CONNECTION_ID()");
    ASSERT_NO_FATAL_FAILURE(Open());
    ExecOrFail(m_other, L"KILL " + id);
    m_read->ReadToEnd();
    ASSERT_TRUE(m_read->IsStopped());
    EXPECT_FALSE(m_read->GetStopError()->m_bStopAsked);
    EXPECT_FALSE(m_read->GetStopError()->m_strError.IsEmpty());
    Zelt::ICursor::CStatus status;
    m_read->GetStatus(status);
    EXPECT_FALSE(status.bCountFinal);
    EXPECT_LT(m_read->GetRecordCount(), 3000);
}

} // namespace
