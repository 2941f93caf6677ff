// A MariaDB table or view window's read, on the real driver and server. Read along the table's
// key where it has one the steps can follow: which tables are, every row once in the key's order
// whatever its values, one snapshot for all steps and no row locked whatever the session's
// isolation, and nothing held once the read ends. Otherwise as its first rows and then the rest:
// the rows of one SELECT in order, the rest's statement begun by asking for the next row and
// cancelled when something else wants the session, and a read that stops says why.
#include "conn_test_util.h"
#include "keyed_read.h"

#include "dbaccess/db_exception.h"
#include "dbaccess/mariadb_staged_read.h"
#include "dbaccess/mem_cursor.h"

#include "tests/support/wait_for.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace QlConnTest;
using namespace QlTestDb;
using Zelt::CMariaDBStagedRead;

constexpr int kFirst = CMariaDBStagedRead::kFirstRows;
constexpr int kFirstStep = Zelt::CHeldCursor::kFirstFetchRows;

class MariaDBRead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_table = (L"ql_mread_" + UniqueTag()).c_str();
        OpenOrFail(m_db, MariaDBConnect());
        OpenOrFail(m_other, MariaDBConnect());
        // (A lock the program's session keeps by mistake fails the test rather than hangs it.)
        ExecOrFail(m_other, L"SET SESSION lock_wait_timeout = 20");
    }
    void TearDown() override
    {
        m_read.reset();
        m_db.Close();
        Catch([&] { m_other.ExecuteSQL(L"DROP TABLE IF EXISTS " + m_table); });
        Catch([&] { m_other.ExecuteSQL(L"DROP VIEW IF EXISTS " + m_table + L"_v"); });
        Catch([&] { m_other.ExecuteSQL(L"DROP TABLE IF EXISTS " + m_table + L"_r"); });
    }
    CString StopText() const
    {
        return m_read->IsStopped() ? m_read->GetStopError()->m_strError : CString(L"<no stop>");
    }

    CRDatabase m_db, m_other;
    CString m_table;
    std::unique_ptr<Zelt::CMemCursor> m_read;
};

class MariaDBStagedRead : public MariaDBRead
{
protected:
    void MakeTable(int rows)
    {
        ExecOrFail(m_other, L"CREATE TABLE " + m_table +
                                L" (id int PRIMARY KEY, name varchar(20)) ENGINE=InnoDB");
        if (rows > 0)
            ExecOrFail(m_other, L"INSERT INTO " + m_table +
                                    L" SELECT seq, CONCAT('row ', seq) FROM seq_1_to_" +
                                    CString(std::to_wstring(rows).c_str()));
    }
    // Opens the read of select as a window does, in a memory cursor.
    void Open(const CString& select)
    {
        ASSERT_TRUE(CMariaDBStagedRead::IsUsable(m_db, select));
        auto staged = std::make_unique<CMariaDBStagedRead>(&m_db, select, RS_NUMERIC_AS_TEXT);
        m_staged = staged.get();
        ASSERT_TRUE(staged->Open([](CRRecordset& rs, LPCWSTR text) {
            return rs.Open(text, RS_FORWARD_ONLY, RS_NUMERIC_AS_TEXT);
        }));
        m_read = std::make_unique<Zelt::CMemCursor>(std::move(staged));
        m_read->MoveFirst();
    }
    // The first column of every row the memory cursor holds once read to its end.
    std::vector<int> ReadAll()
    {
        m_read->ReadToEnd();
        std::vector<int> ids;
        for (int row = 1; row <= m_read->GetRecordCount(); ++row)
        {
            m_read->SetAbsolutePosition(row);
            CString id;
            m_read->GetFieldText(1, id);
            ids.push_back(_wtoi(id));
        }
        return ids;
    }
    static std::vector<int> Ids(int n)
    {
        std::vector<int> ids;
        for (int id = 1; id <= n; ++id)
            ids.push_back(id);
        return ids;
    }
    // Until the rest's statement runs on the server, as the other session sees it.
    bool WaitForRunning()
    {
        return ql::WaitFor([&] { return Running() == 1; });
    }
    // Statements of m_db's session running, seen from the other session.
    int Running()
    {
        return _wtoi(QueryText(m_other, L"SELECT COUNT(*) FROM information_schema.processlist "
                                        L"WHERE info LIKE '%" +
                                            m_table + L"%' AND id <> CONNECTION_ID()"));
    }

    CMariaDBStagedRead* m_staged = nullptr;
};

TEST_F(MariaDBStagedRead, WhichSelectsAndTheirFirstStatement)
{
    EXPECT_EQ(CMariaDBStagedRead::FirstRowsText(L"SELECT * FROM t # note"),
              CString(L"SELECT * FROM t # note\nLIMIT 200"));
    EXPECT_TRUE(CMariaDBStagedRead::IsUsable(m_db, L"SELECT * FROM limits WHERE limit_x = 1"));
    EXPECT_FALSE(CMariaDBStagedRead::IsUsable(m_db, L"SELECT * FROM t limit 5"));
    EXPECT_FALSE(CMariaDBStagedRead::IsUsable(m_db, L"SELECT * FROM t WHERE a = 'Limit'"));
    ASSERT_TRUE(m_db.BeginTrans());
    EXPECT_FALSE(CMariaDBStagedRead::IsUsable(m_db, L"SELECT * FROM t"));
    m_db.EndTrans(false);
}

// Fewer rows than the first statement asks for, exactly as many, and more: every row once, in
// order, the count final at the end; a table of at most kFirst rows takes one statement.
TEST_F(MariaDBStagedRead, ReadsEveryRowOnceInOrder)
{
    for (int rows : {0, 7, kFirst, kFirst + 1, 2500})
    {
        SCOPED_TRACE(rows);
        Catch([&] { m_other.ExecuteSQL(L"DROP TABLE IF EXISTS " + m_table); });
        MakeTable(rows);
        ASSERT_NO_FATAL_FAILURE(Open(L"SELECT * FROM " + m_table));
        EXPECT_EQ(m_staged->ReadsOnByItself(), rows >= kFirst);
        EXPECT_EQ(ReadAll(), Ids(rows));
        EXPECT_FALSE(m_read->IsStopped()) << Narrow(StopText());
        Zelt::ICursor::CStatus status;
        m_read->GetStatus(status);
        EXPECT_TRUE(status.bCountFinal);
        EXPECT_EQ(Running(), 0);
    }
}

// A row of the first ones changed by another session before the rest is read: the window's rows
// would not be one SELECT's, so the read stops after the first rows and says why.
TEST_F(MariaDBStagedRead, FirstRowsChangedMeanwhileStopTheRead)
{
    MakeTable(1000);
    ASSERT_NO_FATAL_FAILURE(Open(L"SELECT * FROM " + m_table));
    ExecOrFail(m_other, L"UPDATE " + m_table + L" SET name = 'changed' WHERE id = 5");
    EXPECT_EQ(ReadAll(), Ids(kFirst));
    EXPECT_NE(StopText().Find(L"were not the ones shown"), -1) << Narrow(StopText());
    // A change past the first rows is the rest's: it reads as the server has it then.
    m_read.reset();
    ASSERT_NO_FATAL_FAILURE(Open(L"SELECT * FROM " + m_table));
    ExecOrFail(m_other, L"DELETE FROM " + m_table + L" WHERE id = 900");
    std::vector<int> expected = Ids(1000);
    expected.erase(expected.begin() + 899);
    EXPECT_EQ(ReadAll(), expected);
}

// A transaction begun after the first rows: the rest is not read in it, and the stop says so.
TEST_F(MariaDBStagedRead, TransactionBegunAfterTheFirstRowsStopsTheRead)
{
    MakeTable(500);
    ASSERT_NO_FATAL_FAILURE(Open(L"SELECT * FROM " + m_table));
    ASSERT_TRUE(m_db.BeginTrans());
    EXPECT_EQ(ReadAll(), Ids(kFirst));
    EXPECT_NE(StopText().Find(L"A transaction was begun"), -1) << Narrow(StopText());
    EXPECT_TRUE(m_db.EndTrans(false));
}

// The rest's statement runs once asked for the next row; a statement of the user's cancels it
// at once (not after the seconds the rest would take), the read stops quietly with its rows, and
// nothing stays running.
TEST_F(MariaDBStagedRead, StatementOfTheUsersCancelsTheRest)
{
    MakeTable(3000);
    ASSERT_NO_FATAL_FAILURE(
        Open(L"SELECT t.*, SLEEP(0.005) AS s FROM " + m_table + L" t ORDER BY t.id"));
    ASSERT_TRUE(m_staged->ReadsOnByItself());
    // Reading on takes the first rows, asks for the next and does not wait for it.
    EXPECT_TRUE(m_read->ReadOnUntil(GetTickMs() + 50));
    EXPECT_EQ(m_read->GetRecordCount(), kFirst);
    EXPECT_TRUE(m_staged->IsReadingRest());
    ASSERT_TRUE(WaitForRunning());
    {
        // As the program's statements run (QueryText goes to the driver directly).
        CRRecordset rs(&m_db);
        ASSERT_TRUE(rs.Open(L"SELECT 6 * 7", RS_FORWARD_ONLY, RS_READONLY));
        CString answer;
        rs.GetFieldText(1, answer);
        EXPECT_EQ(answer, CString(L"42"));
    }
    // The rest's statement was cancelled for it: nothing of it runs on.
    EXPECT_EQ(Running(), 0);
    EXPECT_FALSE(m_read->ReadOnUntil(GetTickMs() + 1000));
    EXPECT_EQ(m_read->GetRecordCount(), kFirst);
    ASSERT_TRUE(m_read->IsStopped());
    EXPECT_TRUE(m_read->GetStopError()->m_bStopAsked);
    EXPECT_NE(StopText().Find(L"stopped after row 200"), -1) << Narrow(StopText());
}

class MariaDBKeyedRead : public MariaDBRead
{
protected:
    // Whether the table's window reads it along a key.
    bool IsKeyed(const CString& select)
    {
        return QlRsTest::OpenKeyedRead(&m_db, select, RS_NUMERIC_AS_TEXT) != nullptr;
    }
    void Open(const CString& select = CString())
    {
        auto held = QlRsTest::OpenKeyedRead(
            &m_db, select.IsEmpty() ? L"SELECT * FROM " + m_table : select, RS_NUMERIC_AS_TEXT);
        ASSERT_NE(held, nullptr);
        m_read = std::make_unique<Zelt::CMemCursor>(std::move(held));
    }
    // Every row of the memory cursor once read to its end, its columns' texts joined by '|'.
    std::vector<std::wstring> Rows()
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
    // The same rows as the other session reads them, in the key's order (the key's columns,
    // then v).
    std::vector<std::wstring> Native(const CString& key, const CString& where = CString())
    {
        std::vector<std::wstring> rows;
        for (const CString& row :
             QueryColumn(m_other, L"SELECT CONCAT_WS('|', " + key + L", v) FROM " + m_table +
                                      where + L" ORDER BY " + key))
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
};

// Read so: a SELECT of all of one table's columns (its filter at most), a primary key (or else a
// unique key of columns that cannot be NULL) of whole visible integer, decimal or character
// columns in a B-tree; as the session names the table, a temporary one first.
TEST_F(MariaDBKeyedRead, WhichTablesAreReadAlongTheirKey)
{
    const struct
    {
        const wchar_t* definition;
        bool keyed;
    } tables[] = {
        {L"(id int PRIMARY KEY, v text)", true},
        {L"(g bigint unsigned, n varchar(20), d decimal(9,2), v int, PRIMARY KEY (d, n, g))", true},
        {L"(f double PRIMARY KEY, n varchar(9) NOT NULL UNIQUE, v text)", true},
        {L"(id int, v text)", false},
        {L"(id int UNIQUE, v text)", false},
        {L"(n varchar(200), v text, PRIMARY KEY (n(10)))", false},
        {L"(t datetime PRIMARY KEY, v text)", false},
        {L"(id int, v text, PRIMARY KEY (id DESC))", false},
        // Engines without a snapshot: each step would see what changed since the one before.
        {L"(id int PRIMARY KEY, v int) ENGINE=MEMORY", false},
        {L"(id int PRIMARY KEY, v int) ENGINE=MyISAM", false},
        {L"(id int PRIMARY KEY, v int) ENGINE=Aria", false},
        // (A comment whose text looks like the table's options: written as '\n) ENGINE=...'.)
        {L"(id int PRIMARY KEY COMMENT '\n) ENGINE=MyISAM', v int) ENGINE=InnoDB", true},
        {L"(id int PRIMARY KEY, v int) PARTITION BY HASH (id) PARTITIONS 3", true},
        // Texts that come back from Unicode as other bytes, and a CHAR key that does not pad.
        {L"(k varchar(4) CHARACTER SET cp932 PRIMARY KEY, v int)", false},
        {L"(k varchar(8) CHARACTER SET latin1 PRIMARY KEY, v int)", true},
        {L"(k char(8) COLLATE utf8mb4_nopad_bin PRIMARY KEY, v int)", false},
        {L"(k varchar(8) COLLATE utf8mb4_nopad_bin PRIMARY KEY, v int)", true},
        {L"(id int INVISIBLE DEFAULT 0 PRIMARY KEY, v int)", false},
        // (Its rows stored out of the key's order: the window reads them in it, below.)
        {L"(id int NOT NULL UNIQUE, v text)", true},
    };
    for (const auto& table : tables)
    {
        Catch([&] { m_other.ExecuteSQL(L"DROP TABLE IF EXISTS " + m_table); });
        ExecOrFail(m_other, L"CREATE TABLE " + m_table + L" " + table.definition);
        EXPECT_EQ(IsKeyed(L"SELECT * FROM " + m_table), table.keyed) << Narrow(table.definition);
    }
    ExecOrFail(m_other, L"INSERT INTO " + m_table +
                            L" SELECT 2000 - seq, CONCAT('v', seq) FROM seq_1_to_1500");
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Rows(), Native(L"id"));

    EXPECT_TRUE(IsKeyed(L"SELECT * FROM " + m_table + L"\nWHERE v <> 'ORDER BY'"));
    EXPECT_FALSE(IsKeyed(L"SELECT * FROM " + m_table + L"\nORDER BY v"));
    EXPECT_FALSE(IsKeyed(L"SELECT id, v FROM " + m_table));
    EXPECT_FALSE(IsKeyed(L"SELECT * FROM " + m_table + L"_none"));
    ExecOrFail(m_other, L"CREATE VIEW " + m_table + L"_v AS SELECT * FROM " + m_table);
    EXPECT_FALSE(IsKeyed(L"SELECT * FROM " + m_table + L"_v"));
    ExecOrFail(m_db, L"CREATE TEMPORARY TABLE " + m_table + L" (id int, v text)");
    EXPECT_FALSE(IsKeyed(L"SELECT * FROM " + m_table));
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
        L"", L"a''b", L"a\\\\b", L"b\\\\''c", L"\u00e9t\u00e9", L"E", L"\u65e5\u672c", L"z "};
    for (const std::wstring& name : names)
        ExecOrFail(m_other, L"INSERT INTO " + m_table + L" SELECT seq % 311, '" +
                                CString(name.c_str()) +
                                L"', seq / 10 - 40, CONCAT('v', seq) FROM seq_1_to_" +
                                CString(std::to_wstring(2 * kFirstStep + 13).c_str()));
    const std::vector<std::wstring> native = Native(key);
    // (Under EMPTY_STRING_IS_NULL the server reads '' as NULL.)
    for (const wchar_t* mode : {L"", L"NO_BACKSLASH_ESCAPES", L"EMPTY_STRING_IS_NULL"})
    {
        SCOPED_TRACE(Narrow(mode));
        if (*mode)
            ExecOrFail(m_db,
                       L"SET SESSION sql_mode = CONCAT(@@sql_mode, '," + CString(mode) + L"')");
        ASSERT_NO_FATAL_FAILURE(Open());
        EXPECT_EQ(Rows(), native);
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
    EXPECT_EQ(Rows(), Native(key, where));
    EXPECT_TRUE(TableIsFree());
}

// A window opened while another reads on reads what is committed when it opens, also of a
// table altered meanwhile: the other's read stops where it is (its snapshot is the
// transaction's) and says so.
TEST_F(MariaDBKeyedRead, AReadOpenedBesideAnotherReadsItsOwnSnapshot)
{
    const CString reading = m_table + L"_r";
    ExecOrFail(m_other, L"CREATE TABLE " + reading + L" (id int PRIMARY KEY)");
    ExecOrFail(m_other, L"INSERT INTO " + reading + L" SELECT seq FROM seq_1_to_3000");
    ExecOrFail(m_other, L"CREATE TABLE " + m_table + L" (id int PRIMARY KEY, v varchar(20))");
    ExecOrFail(m_other, L"INSERT INTO " + m_table + L" VALUES (1, 'v1')");
    ASSERT_NO_FATAL_FAILURE(Open(L"SELECT * FROM " + reading));
    ASSERT_TRUE(m_read->IsSourceOpen());
    auto first = std::move(m_read);
    ExecOrFail(m_other, L"INSERT INTO " + m_table + L" VALUES (5000, 'new')");
    ExecOrFail(m_other, L"ALTER TABLE " + m_table + L" ADD COLUMN w int");
    ExecOrFail(m_other, L"UPDATE " + m_table + L" SET v = 'changed', w = 7 WHERE id = 1");
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"1|changed|7", L"5000|new|"}));
    first->ReadToEnd();
    EXPECT_TRUE(first->IsStopped());
    EXPECT_LT(first->GetRecordCount(), 3000);
    first.reset();
    EXPECT_TRUE(TableIsFree());
}

// While it reads on, the read holds one snapshot and its table's metadata lock, as mysql's
// transaction would, but no row: another session changes rows read and rows to come at once,
// even when the program's session is SERIALIZABLE, and the window shows the rows as they were
// when it opened. The session's own level is the user's again after the read. (Letting go when
// the user acts, windows beside each other and a session ended are the stepped read's, as on
// PostgreSQL: the sequence test and the end-to-end tests meet them.)
TEST_F(MariaDBKeyedRead, OneSnapshotAndNoRowLocked)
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
    EXPECT_EQ(Rows(), before);
    EXPECT_TRUE(TableIsFree());
    EXPECT_EQ(QueryText(m_db, L"SELECT @@tx_isolation"), CString(L"SERIALIZABLE"));
}

} // namespace
