// Row statements built from real cursors and run on SQLite, PostgreSQL and MariaDB: hostile
// values come back unchanged, no other row is touched, and rows that are not unique in their
// values are never changed together. The positioned form runs through the fake driver.
#include <gtest/gtest.h>

#include "grid/row_in_place.h"
#include "grid/row_sql.h"
#include "grid/server_filled_columns.h"
#include "dbaccess/recordset.h"
#include "grid_test_cursor.h"
#include "../dbaccess/conn_test_util.h"

#include <memory>

using namespace QlConnTest;

namespace {

enum class Product
{
    SQLite,
    PostgreSQL,
    MariaDB
};

struct ProductCase
{
    Product product;
    const char* name;
};

CRowSqlColumn Col(Zelt::ICursor& cursor, LPCWSTR name, const CString& text, UINT kind = 0)
{
    CRowSqlColumn c;
    c.nCursorColumn = static_cast<UINT>(cursor.FindColumn(name));
    c.nListColumn = static_cast<int>(c.nCursorColumn) - 1;
    c.strText = text;
    c.nKind = kind;
    return c;
}

class RowSqlDb : public ::testing::TestWithParam<ProductCase>
{
protected:
    void SetUp() override
    {
        CString connect;
        switch (GetParam().product)
        {
        case Product::SQLite: connect = m_file.Connect(); break;
        case Product::PostgreSQL: connect = QlTestDb::PostgresConnect(); break;
        case Product::MariaDB: connect = QlTestDb::MariaDBConnect(); break;
        }
        OpenOrFail(m_db, connect);
        m_connect = connect;
        m_table.Format(L"ql_gridsql_%ls", QlTestDb::UniqueTag().c_str());
        Exec(L"DROP TABLE IF EXISTS " + m_table);
    }

    void TearDown() override
    {
        if (m_db.IsOpen())
        {
            auto e = Catch([&] { m_db.ExecuteSQL(L"DROP TABLE IF EXISTS " + m_table); });
            if (GetParam().product == Product::PostgreSQL)
                e = Catch([&] {
                    m_db.ExecuteSQL(L"DROP FUNCTION IF EXISTS " + m_table + L"_f() CASCADE");
                });
        }
    }

    void Exec(const CString& sql)
    {
        auto e = Catch([&] { m_db.ExecuteSQL(sql); });
        ASSERT_FALSE(e) << Narrow(sql) << ": " << Narrow(e->m_strError);
    }

    CString Types(LPCWSTR sqlite, LPCWSTR pg, LPCWSTR maria)
    {
        switch (GetParam().product)
        {
        case Product::SQLite: return sqlite;
        case Product::PostgreSQL: return pg;
        default: return maria;
        }
    }

    std::unique_ptr<CRRecordset> OpenAll(LPCWSTR orderBy)
    {
        auto rs = std::make_unique<CRRecordset>(&m_db);
        CString sql = L"SELECT * FROM " + m_table;
        if (orderBy)
            sql += CString(L" ORDER BY ") + orderBy;
        auto e = Catch([&] { EXPECT_TRUE(rs->Open(sql, RS_STATIC, RS_READONLY)); });
        EXPECT_FALSE(e) << (e ? Narrow(e->m_strError) : "");
        return rs;
    }

    CString Query(LPCWSTR sql) { return QueryText(m_db, sql); }

    // Runs a row statement that must change its row.
    void Run(const CRowStatement& st, CRowSqlFailure& f)
    {
        auto e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(m_db, st, f)) << Narrow(f.strText); });
        ASSERT_FALSE(e) << Narrow(st.strSQL) << ": " << Narrow(e->m_strError);
    }

    // A trigger on the table's UPDATEs: SQLite's runs `sqlite` at `when`, MariaDB's runs `maria`
    // before each row, PostgreSQL's the function body `pg` (which TearDown drops).
    void UpdateTrigger(LPCWSTR when, const CString& sqlite, const CString& pg, const CString& maria)
    {
        CString action = GetParam().product == Product::SQLite ? sqlite : L"FOR EACH ROW " + maria;
        if (GetParam().product == Product::PostgreSQL)
        {
            Exec(L"CREATE FUNCTION " + m_table + L"_f() RETURNS trigger LANGUAGE plpgsql AS '" +
                 pg + L"'");
            action = L"FOR EACH ROW EXECUTE FUNCTION " + m_table + L"_f()";
        }
        Exec(L"CREATE TRIGGER " + m_table + L"_t " +
             (GetParam().product == Product::SQLite ? when : L"BEFORE") + L" UPDATE ON " + m_table +
             L" " + action);
    }

    // The table's rows read into a memory cursor, as a window holds them.
    std::unique_ptr<Zelt::CMemCursor> OpenMem(LPCWSTR orderBy, const CString& table = CString())
    {
        auto rs = std::make_unique<CRRecordset>(&m_db);
        auto e = Catch([&] {
            EXPECT_TRUE(rs->Open(L"SELECT * FROM " + (table.IsEmpty() ? m_table : table) +
                                     L" ORDER BY " + orderBy,
                                 RS_FORWARD_ONLY, RS_READONLY | RS_NUMERIC_AS_TEXT));
        });
        EXPECT_FALSE(e) << (e ? Narrow(e->m_strError) : "");
        auto mem = std::make_unique<Zelt::CMemCursor>(std::move(rs));
        mem->ReadToEnd();
        return mem;
    }

    // A new row of the window's cursor, at nRow, saved as the window saves it: the INSERT with
    // the keys it returns (PostgreSQL), or those SQLite tells after it; the row, to be placed.
    CSavedRow SaveNewRow(Zelt::CMemCursor& mem, LPCWSTR key, int nRow,
                         const std::vector<std::pair<LPCWSTR, LPCWSTR>>& written)
    {
        CSavedRow row;
        row.key.keyNames = {key};
        row.bInserted = true;
        row.nRow = nRow;
        for (const auto& [name, text] : written)
            row.written.push_back(Col(mem, name, text));
        CRowStatement st;
        CRowSqlFailure f;
        EXPECT_TRUE(BuildInsertStatement(m_db, nullptr, &mem, row.written, st, f));
        const CString returning = ReturningKeysClause(m_db, nullptr, &mem, row.key.keyNames);
        st.strSQL += returning;
        auto e = Catch([&] {
            EXPECT_TRUE(ExecuteRowStatement(m_db, st, f, nullptr,
                                            returning.IsEmpty() ? nullptr : &row.serverKeys))
                << Narrow(f.strText);
        });
        EXPECT_FALSE(e) << (e ? Narrow(e->m_strError) : "");
        if (GetParam().product == Product::SQLite)
            row.serverKeys = ReadSQLiteInsertedKeys(m_db, nullptr, m_table, row.key.keyNames);
        return row;
    }

    // A text collation in which 'abc' equals 'ABC', for a column's type; empty where there is
    // none. PostgreSQL's is made for the test and dropped by DropCollation.
    CString CaseInsensitiveText()
    {
        switch (GetParam().product)
        {
        case Product::SQLite: return L"TEXT COLLATE NOCASE";
        case Product::MariaDB:
            return L"VARCHAR(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci";
        case Product::PostgreSQL:
            Exec(L"CREATE COLLATION " + m_table +
                 L"_ci (provider = icu, locale = 'und-u-ks-level2', deterministic = false)");
            return L"VARCHAR(20) COLLATE " + m_table + L"_ci";
        }
        return CString();
    }

    void DropCollation()
    {
        if (GetParam().product != Product::PostgreSQL)
            return;
        Exec(L"DROP TABLE IF EXISTS " + m_table);
        Exec(L"DROP COLLATION IF EXISTS " + m_table + L"_ci");
    }

    QlTestDb::TempSQLiteFile m_file;
    CRDatabase m_db;
    CString m_connect;
    CString m_table;
};

// Each row of the cursor as "a|b|c", NULL as <NULL>.
std::vector<std::string> RowsOf(Zelt::CMemCursor& mem)
{
    std::vector<std::string> rows;
    for (bool ok = mem.MoveFirst(); ok && !mem.IsEOF(); ok = mem.MoveNext())
    {
        CString row;
        for (short col = 1; col <= mem.GetColumnCount(); ++col)
        {
            CString text;
            if (!mem.GetFieldText(col, text))
                text = L"<NULL>";
            row += (col > 1 ? L"|" : L"") + text;
        }
        rows.push_back(Narrow(row));
    }
    return rows;
}

} // namespace

TEST_P(RowSqlDb, HostileValuesSurviveAndOtherRowsStayUntouched)
{
    Exec(L"CREATE TABLE " + m_table + L" (id INTEGER PRIMARY KEY, name " +
         Types(L"TEXT", L"VARCHAR(8000)", L"TEXT") + L", amount " +
         Types(L"NUMERIC", L"NUMERIC(20,4)", L"DECIMAL(20,4)") + L", stamp " +
         Types(L"TIMESTAMP", L"TIMESTAMP", L"DATETIME(6)") + L", data " +
         Types(L"BLOB", L"BYTEA", L"VARBINARY(100)") + L")" +
         Types(L"", L"", L" DEFAULT CHARSET=utf8mb4"));
    Exec(L"INSERT INTO " + m_table + L" (id, name, amount) VALUES (1, 'one', 1)");
    Exec(L"INSERT INTO " + m_table + L" (id, name, amount) VALUES (2, 'two', 2)");
    Exec(L"INSERT INTO " + m_table + L" (id, name, amount) VALUES (3, 'three', 3)");

    CString hostile = L"O'Brien \\'; \"q\" 0 -- \\\\n \x00FC\x00DF \x65E5\x672C ";
    CString longText;
    for (int i = 0; i < 500; ++i)
        longText += L"0123456789";
    CString text = hostile + longText;

    auto rs = OpenAll(L"id");
    ASSERT_FALSE(rs->GetTableName().IsEmpty());
    ASSERT_TRUE(rs->SetAbsolutePosition(2));
    CRowKeyRequest key;
    key.keyNames = {L"id"};
    CRowStatement st;
    CRowSqlFailure f;

    // A statement-shaping number is refused before anything runs.
    EXPECT_FALSE(
        BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"amount", L"0 --")}, key, st, f));
    EXPECT_EQ((UINT)kRowSqlInvalidData, f.nKind);

    ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(),
                                     {Col(*rs, L"name", text),
                                      Col(*rs, L"stamp", L"2024-02-29 13:14:15.123456"),
                                      Col(*rs, L"data", L"DEADBEEF00")},
                                     key, st, f))
        << f.nKind << Narrow(f.strText);
    LONGLONG count = 0;
    auto e =
        Catch([&] { EXPECT_TRUE(ExecuteRowStatement(m_db, st, f, &count)) << Narrow(f.strText); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    EXPECT_EQ(1, count);
    rs.reset();

    EXPECT_EQ(Narrow(text), Narrow(Query(L"SELECT name FROM " + m_table + L" WHERE id=2")));
    EXPECT_EQ("one", Narrow(Query(L"SELECT name FROM " + m_table + L" WHERE id=1")));
    EXPECT_EQ("three", Narrow(Query(L"SELECT name FROM " + m_table + L" WHERE id=3")));
    EXPECT_EQ("1", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE stamp IS NOT NULL")));
    CString stamp = Query(L"SELECT stamp FROM " + m_table + L" WHERE id=2");
    EXPECT_NE(-1, stamp.Find(L"13:14:15.123")) << Narrow(stamp);

    // The row now holds a timestamp with a fraction and a binary value: a condition over all
    // its values (no key) still finds exactly it.
    rs = OpenAll(L"id");
    ASSERT_TRUE(rs->SetAbsolutePosition(2));
    ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(),
                                     {Col(*rs, L"amount", L"12345678901234.5678")},
                                     CRowKeyRequest(), st, f));
    EXPECT_TRUE(st.bValueKey);
    e = Catch([&] {
        EXPECT_TRUE(ExecuteRowStatement(m_db, st, f, &count))
            << f.nKind << " " << Narrow(f.strText) << " " << Narrow(st.strSQL.Left(200));
    });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    rs.reset();
    CString amount = Query(L"SELECT amount FROM " + m_table + L" WHERE id=2");
    // SQLite keeps NUMERIC values as doubles; the servers keep every digit.
    EXPECT_EQ(0, amount.Find(GetParam().product == Product::SQLite ? L"12345678901234."
                                                                   : L"12345678901234.5678"))
        << Narrow(amount);
    EXPECT_EQ("3", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table)));

    // Inserting, then deleting by key.
    rs = OpenAll(L"id");
    ASSERT_TRUE(
        BuildInsertStatement(m_db, nullptr, rs.get(),
                             {Col(*rs, L"id", L"4"), Col(*rs, L"name", L"x'); DELETE FROM t; --"),
                              Col(*rs, L"amount", L""), Col(*rs, L"data", L"")},
                             st, f));
    e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(m_db, st, f)) << Narrow(f.strText); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    rs.reset();
    EXPECT_EQ("x'); DELETE FROM t; --",
              Narrow(Query(L"SELECT name FROM " + m_table + L" WHERE id=4")));
    EXPECT_EQ("<NULL>", Narrow(Query(L"SELECT amount FROM " + m_table + L" WHERE id=4")));
    rs = OpenAll(L"id");
    ASSERT_TRUE(rs->SetAbsolutePosition(1));
    ASSERT_TRUE(BuildDeleteStatement(m_db, nullptr, rs.get(), key, st, f));
    e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(m_db, st, f)); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    rs.reset();
    EXPECT_EQ("3", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table)));
    EXPECT_EQ("0", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE id=1")));
}

TEST_P(RowSqlDb, TwinRowsWithoutKeyAreNeverChangedTogether)
{
    Exec(L"CREATE TABLE " + m_table + L" (a INTEGER, b VARCHAR(20))");
    Exec(L"INSERT INTO " + m_table + L" VALUES (1, 'x')");
    Exec(L"INSERT INTO " + m_table + L" VALUES (1, 'x')");
    Exec(L"INSERT INTO " + m_table + L" VALUES (2, 'y')");

    auto rs = OpenAll(L"a");
    ASSERT_TRUE(rs->SetAbsolutePosition(1));
    CRowStatement st;
    CRowSqlFailure f;
    ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"b", L"z")},
                                     CRowKeyRequest(), st, f));
    EXPECT_TRUE(st.bValueKey);
    auto e = Catch([&] { EXPECT_FALSE(ExecuteRowStatement(m_db, st, f)); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    EXPECT_EQ((UINT)kRowSqlRowCount, f.nKind);
    EXPECT_NE(-1, f.strText.Find(L"not unique"));

    ASSERT_TRUE(BuildDeleteStatement(m_db, nullptr, rs.get(), CRowKeyRequest(), st, f));
    e = Catch([&] { EXPECT_FALSE(ExecuteRowStatement(m_db, st, f)); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    rs.reset();
    EXPECT_EQ("0", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE b='z'")));
    EXPECT_EQ("3", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table)));
    EXPECT_FALSE(m_db.IsInTransaction());

    // The unique row is changed; a row that is gone changes nothing, nor one a trigger skips
    // (MariaDB's can only fail the statement), and each says why.
    const auto changeThird = [&](LPCWSTR value) {
        rs = OpenAll(L"a");
        ASSERT_TRUE(rs->SetAbsolutePosition(3));
        ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"b", value)},
                                         CRowKeyRequest(), st, f));
    };
    const auto changesNothing = [&](LPCWSTR why) {
        e = Catch([&] { EXPECT_FALSE(ExecuteRowStatement(m_db, st, f)); });
        ASSERT_FALSE(e) << Narrow(e->m_strError);
        EXPECT_EQ((UINT)kRowSqlRowCount, f.nKind);
        EXPECT_NE(-1, f.strText.Find(why)) << Narrow(f.strText);
        rs.reset();
        EXPECT_EQ("1", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE b='z'")));
    };
    changeThird(L"z");
    Run(st, f);
    changesNothing(L"changed or deleted since the window read it");
    if (GetParam().product == Product::MariaDB)
        return;
    UpdateTrigger(L"BEFORE", L"BEGIN SELECT RAISE(IGNORE); END", L"BEGIN RETURN NULL; END", L"");
    changeThird(L"w");
    changesNothing(L"the statement changed no row");
}

// PostgreSQL's infinite dates and timestamps and its years BC find their rows when they are the
// key, and typed as they are shown they are saved as the same values.
TEST_P(RowSqlDb, PostgreSQLInfiniteAndBCDatesAreKeysAndValues)
{
    if (GetParam().product != Product::PostgreSQL)
        GTEST_SKIP();
    Exec(L"CREATE TABLE " + m_table + L" (ts TIMESTAMP, d DATE, b VARCHAR(20))");
    Exec(L"INSERT INTO " + m_table +
         L" VALUES ('infinity', '-infinity', 'a'), ('-infinity', 'infinity', 'b'), "
         L"('0044-03-15 12:00:00 BC', '2024-03-05', 'c'), ('9999-12-31 23:59:59', NULL, 'd')");
    const wchar_t* letters[] = {L"a", L"b", L"c", L"d"};
    for (int row = 1; row <= 4; ++row)
    {
        auto rs = OpenAll(L"b");
        ASSERT_TRUE(rs->SetAbsolutePosition(row));
        CRowStatement st;
        CRowSqlFailure f;
        // The condition over every column holds the row's own dates.
        ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(),
                                         {Col(*rs, L"b", CString(letters[row - 1]) + L"2")},
                                         CRowKeyRequest(), st, f));
        auto e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(m_db, st, f)) << row; });
        ASSERT_FALSE(e) << Narrow(e->m_strError);
    }
    EXPECT_EQ("4", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE b LIKE '_2'")));

    auto rs = OpenAll(L"b");
    ASSERT_TRUE(rs->SetAbsolutePosition(4));
    CRowStatement st;
    CRowSqlFailure f;
    ASSERT_TRUE(BuildUpdateStatement(
        m_db, nullptr, rs.get(),
        {Col(*rs, L"ts", L"0001/01/01 00:00:00 BC"), Col(*rs, L"d", L"-infinity")},
        CRowKeyRequest(), st, f));
    auto e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(m_db, st, f)); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    rs.reset();
    EXPECT_EQ("0001-01-01 00:00:00 BC|-infinity",
              Narrow(Query(L"SELECT ts || '|' || d FROM " + m_table + L" WHERE b = 'd2'")));
}

// PostgreSQL's booleans and bit strings are compared and stored only as their text (b1 = 1 is
// refused: there is no operator for a bit and an integer): a row without a key is found by them
// as they are shown, and the texts shown for another row are saved as that row's values. So is a
// row by its json, xml, geometric and array values.
TEST_P(RowSqlDb, PostgreSQLBooleansBitStringsAndJsonAreKeysAndValues)
{
    if (GetParam().product != Product::PostgreSQL)
        GTEST_SKIP();
    Exec(L"CREATE TABLE " + m_table +
         L" (b BOOLEAN, b1 BIT(1), b3 BIT(3), vb BIT VARYING(5), n VARCHAR(20))");
    Exec(L"INSERT INTO " + m_table +
         L" VALUES (true, '1', '101', '10', 'a'), (false, '0', '000', '', 'b')");
    const LPCWSTR columns[] = {L"b", L"b1", L"b3", L"vb"};
    std::vector<CString> shown[2];
    for (int row = 1; row <= 2; ++row)
    {
        auto rs = OpenAll(L"n");
        ASSERT_TRUE(rs->SetAbsolutePosition(row));
        for (LPCWSTR column : columns)
        {
            CString text;
            EXPECT_TRUE(rs->GetFieldText(static_cast<UINT>(rs->FindColumn(column)), text));
            shown[row - 1].push_back(text);
        }
        CRowStatement st;
        CRowSqlFailure f;
        ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(),
                                         {Col(*rs, L"n", CString(row == 1 ? L"a" : L"b") + L"2")},
                                         CRowKeyRequest(), st, f));
        EXPECT_TRUE(st.bValueKey);
        auto e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(m_db, st, f)) << row; });
        ASSERT_FALSE(e) << Narrow(st.strSQL) << ": " << Narrow(e->m_strError);
    }
    EXPECT_EQ("t 1 101 10",
              Narrow(shown[0][0] + L" " + shown[0][1] + L" " + shown[0][2] + L" " + shown[0][3]));
    EXPECT_EQ("f 0 000 ",
              Narrow(shown[1][0] + L" " + shown[1][1] + L" " + shown[1][2] + L" " + shown[1][3]));
    EXPECT_EQ("2", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE n LIKE '_2'")));

    // The first row takes the second's values as shown, found by its own.
    auto rs = OpenAll(L"n");
    ASSERT_TRUE(rs->SetAbsolutePosition(1));
    std::vector<CRowSqlColumn> values;
    for (size_t i = 0; i < 4; ++i)
        values.push_back(Col(*rs, columns[i], shown[1][i]));
    CRowStatement st;
    CRowSqlFailure f;
    ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(), values, CRowKeyRequest(), st, f));
    auto e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(m_db, st, f)); });
    ASSERT_FALSE(e) << Narrow(st.strSQL) << ": " << Narrow(e->m_strError);
    rs.reset();
    EXPECT_EQ("false|0|000||a2",
              Narrow(Query(L"SELECT b::text || '|' || b1::text || '|' || b3::text || "
                           L"'|' || vb::text || '|' || n FROM " +
                           m_table + L" WHERE n = 'a2'")));

    // Where the connection string has the driver describe a boolean as SQL_BIT, it is still read
    // and written as its text: the server has no operator for a boolean and an integer.
    CRDatabase bits;
    OpenOrFail(bits, m_connect + L"BoolsAsChar=0;");
    CRRecordset described(&bits);
    ASSERT_TRUE(
        described.Open(L"SELECT b, n FROM " + m_table + L" ORDER BY n", RS_STATIC, RS_READONLY));
    CString text;
    EXPECT_TRUE(described.GetFieldText(1, text));
    EXPECT_EQ("f", Narrow(text));
    ASSERT_TRUE(BuildUpdateStatement(bits, nullptr, &described,
                                     {Col(described, L"b", L"t"), Col(described, L"n", L"a3")},
                                     CRowKeyRequest(), st, f));
    e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(bits, st, f)); });
    ASSERT_FALSE(e) << Narrow(st.strSQL) << ": " << Narrow(e->m_strError);
    described.Close();
    EXPECT_EQ("1", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE n = 'a3' AND b")));

    // json, xml and point have no "=" and a box's compares its area: the first row is changed
    // and the second deleted, each found by the text shown, which tells the twins apart.
    Exec(L"DROP TABLE " + m_table);
    Exec(L"CREATE TABLE " + m_table + L" (j JSON, x XML, p POINT, bx BOX, a INT[], n VARCHAR(20))");
    Exec(L"INSERT INTO " + m_table +
         L" VALUES ('{\"a\":1}', '<a/>', '(1,2)', '(2,2),(0,0)', '{1,2}', 'a'), "
         L"('{\"a\": 1}', '<a/>', '(1,2)', '(4,1),(0,0)', '{1,2}', 'b')");
    for (int row = 1; row <= 2; ++row)
    {
        rs = OpenAll(L"n");
        ASSERT_TRUE(rs->SetAbsolutePosition(row));
        ASSERT_TRUE(row == 1
                        ? BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"n", L"a2")},
                                               CRowKeyRequest(), st, f)
                        : BuildDeleteStatement(m_db, nullptr, rs.get(), CRowKeyRequest(), st, f));
        Run(st, f);
    }
    rs.reset();
    EXPECT_EQ("{\"a\":1}|(2,2),(0,0)|a2",
              Narrow(Query(L"SELECT string_agg(j::text || '|' || bx::text || '|' || n, ';') FROM " +
                           m_table)));

    // A primary key of such a type keeps its own "=", which its index answers.
    Exec(L"ALTER TABLE " + m_table + L" ADD PRIMARY KEY (a)");
    rs = OpenAll(L"n");
    ASSERT_TRUE(rs->SetAbsolutePosition(1));
    CRowKeyRequest key;
    key.keyNames = {L"a"};
    ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"n", L"a4")}, key, st, f));
    EXPECT_EQ(-1, st.strSQL.Find(L"CAST")) << Narrow(st.strSQL);
    Run(st, f);
    rs.reset();
    EXPECT_EQ("a4", Narrow(Query(L"SELECT n FROM " + m_table)));
}

// A PostgreSQL date past 9999 is known by its year alone: it never stands in a row's condition
// (without another key the row cannot be identified), and its shown text is no date to save.
TEST_P(RowSqlDb, PostgreSQLDatesPastTheYear9999AreNeitherKeysNorValues)
{
    if (GetParam().product != Product::PostgreSQL)
        GTEST_SKIP();
    Exec(L"CREATE TABLE " + m_table + L" (d DATE, b VARCHAR(20))");
    Exec(L"INSERT INTO " + m_table + L" VALUES ('12345-06-07', 'a')");
    auto rs = OpenAll(L"b");
    ASSERT_TRUE(rs->SetAbsolutePosition(1));
    CString shown;
    ASSERT_TRUE(rs->GetFieldText(1, shown));
    CRowStatement st;
    CRowSqlFailure f;
    EXPECT_FALSE(BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"b", L"a2")},
                                      CRowKeyRequest(), st, f));
    EXPECT_EQ((UINT)kRowSqlRowCount, f.nKind);

    CRowKeyRequest key;
    key.keyNames = {L"b"};
    f = CRowSqlFailure();
    EXPECT_FALSE(
        BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"d", shown)}, key, st, f));
    EXPECT_EQ((UINT)kRowSqlInvalidData, f.nKind) << Narrow(shown);
    rs.reset();
    EXPECT_EQ("12345-06-07 a", Narrow(Query(L"SELECT d || ' ' || b FROM " + m_table)));
}

// A negative zero typed into a float column is stored as the product stores that number written
// into a statement by hand, except on PostgreSQL, which would make the bare -0 an integer 0:
// there the zero keeps its sign.
TEST_P(RowSqlDb, NegativeZeroTypedIntoFloatColumnsIsStoredAsTheProductKeepsIt)
{
    Exec(L"CREATE TABLE " + m_table + L" (id INTEGER PRIMARY KEY, r " +
         Types(L"REAL", L"REAL", L"FLOAT") + L", d " +
         Types(L"DOUBLE", L"DOUBLE PRECISION", L"DOUBLE") + L")");
    Exec(L"INSERT INTO " + m_table + L" VALUES (1, -0, -0.000e0), (3, 7, 7)");

    auto rs = OpenAll(L"id");
    CRowStatement st;
    CRowSqlFailure f;
    ASSERT_TRUE(BuildInsertStatement(
        m_db, nullptr, rs.get(),
        {Col(*rs, L"id", L"2"), Col(*rs, L"r", L" -0 "), Col(*rs, L"d", L"-0.000e0")}, st, f));
    auto e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(m_db, st, f)) << Narrow(f.strText); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    ASSERT_TRUE(rs->SetAbsolutePosition(2));
    CRowKeyRequest key;
    key.keyNames = {L"id"};
    ASSERT_TRUE(BuildUpdateStatement(
        m_db, nullptr, rs.get(), {Col(*rs, L"r", L"-0"), Col(*rs, L"d", L"-0.000e0")}, key, st, f));
    e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(m_db, st, f)) << Narrow(f.strText); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    rs.reset();

    const CString text = Types(L"CAST(r AS TEXT) || '|' || CAST(d AS TEXT)",
                               L"r::text || '|' || d::text", L"CONCAT(r, '|', d)");
    const CString select = L"SELECT " + text + L" FROM " + m_table + L" WHERE id=";
    const std::string byHand = Narrow(Query(select + L"1"));
    for (LPCWSTR id : {L"2", L"3"})
    {
        const std::string saved = Narrow(Query(select + id));
        if (GetParam().product == Product::PostgreSQL)
            EXPECT_EQ("-0|-0", saved) << id;
        else
            EXPECT_EQ(byHand, saved) << id;
    }
    EXPECT_EQ("3", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE r = 0 AND d = 0")));
}

// Rows without a key whose single-precision floats (and PostgreSQL's money, MariaDB's bits) are
// read as the window reads them, as numbers or as their text: each is found by its values and
// changed alone, and after an edit of the float the row is read again by the value written.
TEST_P(RowSqlDb, KeylessRowsOfSingleFloatsMoneyAndBitsAreFoundAsRead)
{
    Exec(L"CREATE TABLE " + m_table + L" (f " + Types(L"REAL", L"REAL", L"FLOAT") + L", m " +
         Types(L"NUMERIC", L"MONEY", L"DECIMAL(12,2)") + L", b VARCHAR(20))");
    Exec(L"INSERT INTO " + m_table +
         L" VALUES (0.1, 1234.5, 'a'), (0.3333333, -7.25, 'b'), (1234567, 0, 'c'), "
         L"(-2.5e-7, 1000000, 'd'), (16777217, 0.01, 'e'), (3.25, 0.5, 'f')");
    const int rows = 6;
    for (UINT options : {0u, static_cast<UINT>(RS_NUMERIC_AS_TEXT)})
    {
        for (int row = 1; row <= rows; ++row)
        {
            auto rs = std::make_unique<CRRecordset>(&m_db);
            auto e = Catch([&] {
                ASSERT_TRUE(rs->Open(L"SELECT * FROM " + m_table + L" ORDER BY b", RS_STATIC,
                                     RS_READONLY | options));
            });
            ASSERT_FALSE(e) << Narrow(e->m_strError);
            ASSERT_TRUE(rs->SetAbsolutePosition(row));
            CString f, m, b;
            rs->GetFieldText(1, f);
            rs->GetFieldText(2, m);
            rs->GetFieldText(3, b);
            CRowStatement st;
            CRowSqlFailure fail;
            ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"b", b + L"x")},
                                             CRowKeyRequest(), st, fail))
                << Narrow(f + L" " + m) << " " << fail.nKind;
            e = Catch([&] {
                EXPECT_TRUE(ExecuteRowStatement(m_db, st, fail))
                    << Narrow(f + L" " + m + L": " + st.strSQL + L": " + fail.strText);
            });
            ASSERT_FALSE(e) << Narrow(e->m_strError);
        }
    }
    EXPECT_EQ(std::to_string(rows),
              Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE b LIKE '_xx'")));

    // Rows whose floats MariaDB writes alike (1234567 and 1234568 as 1234570), read as that text,
    // are never changed for each other.
    if (GetParam().product == Product::MariaDB)
    {
        Exec(L"INSERT INTO " + m_table + L" VALUES (1234567, 1, 'y'), (1234568, 1, 'y')");
        auto rs = std::make_unique<CRRecordset>(&m_db);
        auto e = Catch([&] {
            ASSERT_TRUE(rs->Open(L"SELECT * FROM " + m_table + L" WHERE b='y'", RS_STATIC,
                                 RS_READONLY | RS_NUMERIC_AS_TEXT));
        });
        ASSERT_FALSE(e) << Narrow(e->m_strError);
        ASSERT_TRUE(rs->SetAbsolutePosition(1));
        CRowStatement st;
        CRowSqlFailure fail;
        ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"b", L"w")},
                                         CRowKeyRequest(), st, fail));
        e = Catch([&] { EXPECT_FALSE(ExecuteRowStatement(m_db, st, fail)); });
        ASSERT_FALSE(e) << Narrow(e->m_strError);
        EXPECT_EQ((UINT)kRowSqlRowCount, fail.nKind);
        EXPECT_EQ("0", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE b='w'")));
        Exec(L"DELETE FROM " + m_table + L" WHERE b='y'");
    }

    // The edited float finds its row again, as the window reads it after the change.
    auto memRead = OpenMem(L"b");
    Zelt::CMemCursor& mem = *memRead;
    ASSERT_TRUE(mem.SetAbsolutePosition(1));
    CSavedRow saved;
    saved.nRow = 0;
    saved.written = {Col(mem, L"f", L"0.2")};
    CRowStatement st;
    CRowSqlFailure fail;
    ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, &mem, saved.written, saved.key, st, fail));
    auto e =
        Catch([&] { ASSERT_TRUE(ExecuteRowStatement(m_db, st, fail)) << Narrow(fail.strText); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    EXPECT_EQ(RowPlacing::Reread, PlaceSavedRow(m_db, nullptr, mem, saved))
        << Narrow(SavedRowCondition(m_db, nullptr, mem, saved));

    // MariaDB's BITs, bytes to its driver and numbers to its server: each row is found by them.
    if (GetParam().product != Product::MariaDB)
        return;
    Exec(L"DROP TABLE " + m_table);
    Exec(L"CREATE TABLE " + m_table + L" (v BIT(8), w BIT(64), b VARCHAR(20))");
    Exec(L"INSERT INTO " + m_table +
         L" VALUES (b'101', 18446744073709551615, 'a'), (b'100', 1, 'b'), (0, 0, 'c')");
    memRead = OpenMem(L"b");
    for (const int row : {1, 3})
    {
        ASSERT_TRUE(memRead->SetAbsolutePosition(row));
        saved = CSavedRow();
        saved.nRow = row - 1;
        saved.written = {Col(*memRead, L"b", row == 1 ? L"a1" : L"c1")};
        ASSERT_TRUE(
            BuildUpdateStatement(m_db, nullptr, memRead.get(), saved.written, saved.key, st, fail));
        Run(st, fail);
        EXPECT_EQ(RowPlacing::Reread, PlaceSavedRow(m_db, nullptr, *memRead, saved))
            << Narrow(SavedRowCondition(m_db, nullptr, *memRead, saved));
    }
    ASSERT_TRUE(memRead->SetAbsolutePosition(2));
    ASSERT_TRUE(BuildDeleteStatement(m_db, nullptr, memRead.get(), CRowKeyRequest(), st, fail));
    Run(st, fail);
    EXPECT_EQ(RowsOf(*memRead),
              (std::vector<std::string>{"05|FFFFFFFFFFFFFFFF|a1", "04|0000000000000001|b",
                                        "00|0000000000000000|c1"}));
    EXPECT_EQ(RowsOf(*OpenMem(L"b")),
              (std::vector<std::string>{"05|FFFFFFFFFFFFFFFF|a1", "00|0000000000000000|c1"}));
}

TEST_P(RowSqlDb, TwinRowsInsideAnOpenTransactionStayAndTheTransactionToo)
{
    Exec(L"CREATE TABLE " + m_table + L" (a INTEGER, b VARCHAR(20))");
    Exec(L"INSERT INTO " + m_table + L" VALUES (1, 'x')");
    Exec(L"INSERT INTO " + m_table + L" VALUES (1, 'x')");
    Exec(L"INSERT INTO " + m_table + L" VALUES (2, 'y')");
    auto rs = OpenAll(L"a");
    ASSERT_TRUE(m_db.BeginTrans());
    Exec(L"INSERT INTO " + m_table + L" VALUES (3, 'mine')"); // the user's own work
    ASSERT_TRUE(rs->SetAbsolutePosition(1));
    CRowStatement st;
    CRowSqlFailure f;
    ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"b", L"z")},
                                     CRowKeyRequest(), st, f));
    auto e = Catch([&] { EXPECT_FALSE(ExecuteRowStatement(m_db, st, f)); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    EXPECT_EQ((UINT)kRowSqlRowCount, f.nKind);
    EXPECT_NE(-1, f.strText.Find(L"none of them was changed"));
    EXPECT_TRUE(m_db.IsInTransaction());
    EXPECT_EQ("0", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE b='z'")));
    EXPECT_EQ("1", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE b='mine'")));
    rs.reset();
    ASSERT_TRUE(m_db.EndTrans(true));
    EXPECT_EQ("4", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table)));
}

// A change the server refuses (a check constraint here; a privilege, a unique key or a
// trigger's error fail alike) ran in the guard the program puts around it, which it rolls back:
// the session is in no transaction afterwards, and the failure says nothing of one. In a
// transaction the user began, PostgreSQL holds that transaction aborted, as psql does, and the
// failure says so.
TEST_P(RowSqlDb, ARefusedChangeSaysAbortedOnlyOfTheUsersTransaction)
{
    Exec(L"CREATE TABLE " + m_table + L" (id INTEGER PRIMARY KEY, n INTEGER CHECK (n < 10))");
    Exec(L"INSERT INTO " + m_table + L" VALUES (1, 1)");
    const bool bPostgres = GetParam().product == Product::PostgreSQL;
    for (const bool bUsers : {false, true})
    {
        SCOPED_TRACE(bUsers ? "in the user's transaction" : "outside a transaction");
        auto rs = OpenAll(L"id");
        ASSERT_TRUE(rs->SetAbsolutePosition(1));
        CRowKeyRequest key;
        key.keyNames = {L"id"};
        CRowStatement st;
        CRowSqlFailure f;
        ASSERT_TRUE(
            BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"n", L"20")}, key, st, f));
        if (bUsers)
            Exec(L"BEGIN");
        bool ok = true;
        auto e = Catch([&] { ok = ExecuteRowStatement(m_db, st, f); });
        ASSERT_TRUE(e || !ok) << "the server refused the change";
        const CString said = e ? e->m_strError : f.strText;
        const bool bAbortedSaid = said.Find(L"aborted") >= 0;
        EXPECT_EQ(bAbortedSaid, bUsers && bPostgres) << Narrow(said);
        rs.reset();
        if (!bUsers)
        {
            EXPECT_FALSE(m_db.IsInTransaction());
            // The next change is committed at once, for another session to see.
            Exec(L"UPDATE " + m_table + L" SET n = 2");
            CRDatabase other;
            OpenOrFail(other, m_connect);
            EXPECT_EQ("2", Narrow(QueryText(other, L"SELECT n FROM " + m_table)));
            continue;
        }
        EXPECT_TRUE(m_db.IsInTransaction());
        auto next = Catch([&] { m_db.ExecuteSQL(L"UPDATE " + m_table + L" SET n = 3"); });
        EXPECT_EQ(!!next, bPostgres) << "the server refuses every statement of an aborted one";
        Exec(L"ROLLBACK");
        EXPECT_FALSE(m_db.IsInTransaction());
    }
}

TEST_P(RowSqlDb, SettingsChangedBehindTheConnectionDoNotAlterSavedText)
{
    Exec(L"CREATE TABLE " + m_table + L" (id INTEGER PRIMARY KEY, name " +
         Types(L"TEXT", L"TEXT", L"TEXT") + L")" + Types(L"", L"", L" DEFAULT CHARSET=utf8mb4"));
    Exec(L"INSERT INTO " + m_table + L" VALUES (1, 'one'), (2, 'two')");
    // Straight through ODBC, so the connection object does not see the change.
    LPCWSTR setting = GetParam().product == Product::PostgreSQL
                          ? L"SET standard_conforming_strings = off"
                          : L"SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'";
    if (GetParam().product != Product::SQLite)
    {
        SQLHSTMT h = SQL_NULL_HSTMT;
        ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocStmt(m_db.GetConnectionHandle(), &h)));
        EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirectW(h, const_cast<SQLWCHAR*>(setting), SQL_NTS)));
        SQLFreeStmt(h, SQL_DROP);
    }
    const CString hostile = L"a\\' OR 1=1 -- \\\\'' \\x41 end\\";
    auto rs = OpenAll(L"id");
    ASSERT_TRUE(rs->SetAbsolutePosition(1));
    CRowKeyRequest key;
    key.keyNames = {L"id"};
    CRowStatement st;
    CRowSqlFailure f;
    ASSERT_TRUE(
        BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"name", hostile)}, key, st, f));
    LONGLONG count = 0;
    auto e =
        Catch([&] { EXPECT_TRUE(ExecuteRowStatement(m_db, st, f, &count)) << Narrow(f.strText); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    EXPECT_EQ(1, count);
    rs.reset();
    EXPECT_EQ(Narrow(hostile), Narrow(Query(L"SELECT name FROM " + m_table + L" WHERE id=1")));
    EXPECT_EQ("two", Narrow(Query(L"SELECT name FROM " + m_table + L" WHERE id=2")));
}

// A saved row is read again alone and put in place in the window's memory cursor: found by its
// key as the statement left it (a changed key too) or, without a key, by all its values; the
// server's own values show (a default, a number in its column's form). A new row of a table
// without a key, which nothing finds, shows the values written. No other row moves.
TEST_P(RowSqlDb, SavedRowsAreReadAgainInPlace)
{
    Exec(L"CREATE TABLE " + m_table + L" (id INTEGER PRIMARY KEY, v VARCHAR(20), n " +
         Types(L"NUMERIC", L"NUMERIC(10,2)", L"DECIMAL(10,2)") + L" DEFAULT 1.5)");
    Exec(L"INSERT INTO " + m_table + L" (id, v) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    auto memRead = OpenMem(L"id");
    Zelt::CMemCursor& mem = *memRead;
    ASSERT_EQ(mem.GetRecordCount(), 3);
    const CString one = Types(L"1.5", L"1.50", L"1.50");

    CSavedRow row;
    row.key.keyNames = {L"id"};
    row.nRow = 1;
    ASSERT_TRUE(mem.SetAbsolutePosition(2));
    row.written = {Col(mem, L"id", L"20"), Col(mem, L"v", L"x")};
    CRowStatement st;
    CRowSqlFailure f;
    ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, &mem, row.written, row.key, st, f));
    auto e = Catch([&] { ASSERT_TRUE(ExecuteRowStatement(m_db, st, f)) << Narrow(f.strText); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    EXPECT_EQ(" WHERE id=20", Narrow(SavedRowCondition(m_db, nullptr, mem, row)));
    EXPECT_EQ(RowPlacing::Reread, PlaceSavedRow(m_db, nullptr, mem, row));

    // Without a key: every value finds the row.
    row = CSavedRow();
    row.nRow = 0;
    ASSERT_TRUE(mem.SetAbsolutePosition(1));
    row.written = {Col(mem, L"v", L"z")};
    ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, &mem, row.written, row.key, st, f));
    e = Catch([&] { ASSERT_TRUE(ExecuteRowStatement(m_db, st, f)) << Narrow(f.strText); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    EXPECT_EQ(RowPlacing::Reread, PlaceSavedRow(m_db, nullptr, mem, row));

    // New rows: by their key with the server's default beside it, and without one as written.
    row = CSavedRow();
    row.key.keyNames = {L"id"};
    row.bInserted = true;
    row.nRow = 3;
    row.written = {Col(mem, L"id", L"7"), Col(mem, L"v", L"y"), Col(mem, L"n", L"")};
    ASSERT_TRUE(BuildInsertStatement(m_db, nullptr, &mem, row.written, st, f));
    e = Catch([&] { ASSERT_TRUE(ExecuteRowStatement(m_db, st, f)) << Narrow(f.strText); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    EXPECT_EQ(RowPlacing::Reread, PlaceSavedRow(m_db, nullptr, mem, row));
    row.key.keyNames.clear();
    row.nRow = 0;
    row.written = {Col(mem, L"id", L"8"), Col(mem, L"v", L"w")};
    EXPECT_EQ(RowPlacing::Typed, PlaceSavedRow(m_db, nullptr, mem, row));

    std::vector<std::string> rows;
    for (bool ok = mem.MoveFirst(); ok && !mem.IsEOF(); ok = mem.MoveNext())
    {
        CString id, v, n;
        mem.GetFieldText(1, id);
        mem.GetFieldText(2, v);
        if (!mem.GetFieldText(3, n))
            n = L"<NULL>";
        rows.push_back(Narrow(id + L"|" + v + L"|" + n));
    }
    EXPECT_EQ(rows,
              (std::vector<std::string>{"8|w|<NULL>", "1|z|" + Narrow(one), "20|x|" + Narrow(one),
                                        "3|c|" + Narrow(one), "7|y|" + Narrow(one)}));
    EXPECT_EQ("SELECT * FROM (SELECT 1 -- one\n) ql_row WHERE a=1",
              Narrow(RereadSelect(L"SELECT 1 -- one ;\n ", L" WHERE a=1")));

    // A trigger that changes the stored row (its key, a value): no row holds what was written,
    // and the window's rows are left to be read again.
    UpdateTrigger(L"AFTER",
                  L"BEGIN UPDATE " + m_table +
                      L" SET id = id + 100, n = 9 WHERE rowid = NEW.rowid; END",
                  L"BEGIN NEW.id := NEW.id + 100; NEW.n := 9; RETURN NEW; END",
                  L"SET NEW.id = NEW.id + 100, NEW.n = 9");
    for (const bool keyed : {true, false})
    {
        SCOPED_TRACE(keyed ? "keyed" : "without a key");
        row = CSavedRow();
        if (keyed)
            row.key.keyNames = {L"id"};
        row.nRow = keyed ? 3 : 1;
        ASSERT_TRUE(mem.SetAbsolutePosition(row.nRow + 1));
        row.written = {Col(mem, L"v", keyed ? L"k" : L"s")};
        ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, &mem, row.written, row.key, st, f));
        Run(st, f);
        EXPECT_EQ(RowPlacing::Failed, PlaceSavedRow(m_db, nullptr, mem, row));
    }
    EXPECT_EQ(RowsOf(mem), rows);
    const std::string nine = Narrow(Types(L"9", L"9.00", L"9.00"));
    EXPECT_EQ(RowsOf(*OpenMem(L"id")),
              (std::vector<std::string>{"7|y|" + Narrow(one), "20|x|" + Narrow(one),
                                        "101|s|" + nine, "103|k|" + nine}));
}

// A text column that compares in a collation of its own (SQLite's NOCASE and RTRIM, MariaDB's
// _ci, a PostgreSQL collation that is not deterministic) holds 'abc' beside 'ABC': a row without
// a key found by the one is never changed with the other, not even inside the user's transaction,
// where nothing rolls the statement back; and once the rows differ, a row saved and read again
// that finds the other as well shows the values written, not whichever row came first.
TEST_P(RowSqlDb, KeylessTextsEqualInTheirCollationAreNeverTakenForEachOther)
{
    std::vector<std::pair<CString, CString>> cases; // the column's type, the look-alike of 'abc'
    if (GetParam().product == Product::SQLite)
        cases = {{L"TEXT COLLATE NOCASE", L"ABC"}, {L"TEXT COLLATE RTRIM", L"abc  "}};
    else
        cases = {{CaseInsensitiveText(), L"ABC"}};
    if (GetParam().product == Product::MariaDB)
        cases.push_back({cases[0].first, L"abc  "}); // its VARCHAR pads
    for (const auto& [type, twin] : cases)
    {
        SCOPED_TRACE(Narrow(type + L" " + twin));
        Exec(L"DROP TABLE IF EXISTS " + m_table);
        Exec(L"CREATE TABLE " + m_table + L" (name " + type + L", n INT)");
        Exec(L"INSERT INTO " + m_table + L" VALUES ('" + twin + L"', 1), ('abc', 1)");
        // The window's row of 'abc' (its twin sorts beside it).
        std::unique_ptr<Zelt::CMemCursor> mem;
        int row = 0;
        auto openAt = [&] {
            mem = OpenMem(L"name, n");
            CString name;
            for (row = 1;
                 mem->SetAbsolutePosition(row) && mem->GetFieldText(1, name) && name != L"abc";)
                ++row;
        };
        openAt();
        CSavedRow saved;
        saved.nRow = row - 1;
        saved.written = {Col(*mem, L"n", L"2")};
        ASSERT_TRUE(m_db.BeginTrans());
        CRowStatement st;
        CRowSqlFailure f;
        ASSERT_TRUE(
            BuildUpdateStatement(m_db, nullptr, mem.get(), saved.written, CRowKeyRequest(), st, f));
        auto e = Catch([&] { EXPECT_FALSE(ExecuteRowStatement(m_db, st, f)); });
        ASSERT_FALSE(e) << Narrow(e->m_strError);
        EXPECT_EQ((UINT)kRowSqlRowCount, f.nKind);
        EXPECT_NE(-1, f.strText.Find(L"none of them was changed")) << Narrow(f.strText);
        EXPECT_EQ("0", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE n <> 1")));
        ASSERT_TRUE(m_db.EndTrans(false));

        // The twin holding 2 already: the row is changed alone, and read again by its values
        // it finds the twin too.
        Exec(L"DELETE FROM " + m_table);
        Exec(L"INSERT INTO " + m_table + L" VALUES ('" + twin + L"', 2), ('abc', 1)");
        openAt();
        saved.nRow = row - 1;
        ASSERT_TRUE(
            BuildUpdateStatement(m_db, nullptr, mem.get(), saved.written, CRowKeyRequest(), st, f));
        e = Catch([&] { ASSERT_TRUE(ExecuteRowStatement(m_db, st, f)) << Narrow(f.strText); });
        ASSERT_FALSE(e) << Narrow(e->m_strError);
        EXPECT_EQ(RowPlacing::Typed, PlaceSavedRow(m_db, nullptr, *mem, saved));
        CString name, n;
        ASSERT_TRUE(mem->SetAbsolutePosition(row));
        mem->GetFieldText(1, name);
        mem->GetFieldText(2, n);
        EXPECT_EQ("abc|2", Narrow(name + L"|" + n));
        mem.reset();
    }
    DropCollation();
}

// A new row is placed by the key the server kept, whatever was typed: a trigger changes it
// (PostgreSQL's RETURNING and SQLite's rowid tell it; a read by the key typed would show another
// row or none), and a SQLite table's columns may take the rowid's three names (it is found by
// the name left to the rowid, not by a column holding another row's rowid). It shows as written
// where nothing finds it alone: SQLite keeps NULLs in a key that is not the rowid, and under a
// PostgreSQL row-level security policy that hides it from the user RETURNING reads as a SELECT
// would, refusing the INSERT that alone is not.
TEST_P(RowSqlDb, NewRowsArePlacedByTheKeyTheServerKept)
{
    const CString t = m_table;
    struct Case
    {
        const char* what;
        Product product;
        std::vector<CString> setup;
        LPCWSTR key;
        std::vector<std::pair<LPCWSTR, LPCWSTR>> written;
        const char* serverKey; // null: not asked
        RowPlacing placing;
        std::vector<std::string> rows;
        std::vector<CString> after; // before the table is read again
    };
    const std::vector<Case> cases = {
        {"trigger",
         Product::PostgreSQL,
         {L"CREATE TABLE " + t + L" (id INT PRIMARY KEY, v VARCHAR(20))",
          L"INSERT INTO " + t + L" VALUES (5, 'old')",
          L"CREATE FUNCTION " + t +
              L"_f() RETURNS trigger LANGUAGE plpgsql AS "
              L"'BEGIN NEW.id := NEW.id + 100; RETURN NEW; END'",
          L"CREATE TRIGGER " + t + L"_t BEFORE INSERT ON " + t +
              L" FOR EACH ROW EXECUTE FUNCTION " + t + L"_f()"},
         L"id",
         {{L"id", L"5"}, {L"v", L"new"}},
         nullptr,
         RowPlacing::Reread,
         {"5|old", "105|new"},
         {L"DROP FUNCTION " + t + L"_f() CASCADE"}},
        // SQLite's trigger runs after the row is in: a key typed as the other's would be refused.
        {"trigger",
         Product::SQLite,
         {L"CREATE TABLE " + t + L" (id INT PRIMARY KEY, v VARCHAR(20))",
          L"INSERT INTO " + t + L" VALUES (5, 'old')",
          L"CREATE TRIGGER " + t + L"_t AFTER INSERT ON " + t + L" BEGIN UPDATE " + t +
              L" SET id = NEW.id + 99 WHERE rowid = NEW.rowid; END"},
         L"id",
         {{L"id", L"6"}, {L"v", L"new"}},
         nullptr,
         RowPlacing::Reread,
         {"5|old", "105|new"},
         {}},
        {"hidden by a policy",
         Product::PostgreSQL,
         {L"CREATE TABLE " + t + L" (id INT PRIMARY KEY, owner TEXT)",
          L"ALTER TABLE " + t + L" ENABLE ROW LEVEL SECURITY",
          // The owner of the table is held to its policies too.
          L"ALTER TABLE " + t + L" FORCE ROW LEVEL SECURITY",
          L"CREATE POLICY ins ON " + t + L" FOR INSERT WITH CHECK (true)",
          L"CREATE POLICY sel ON " + t + L" FOR SELECT USING (owner = 'me')"},
         L"id",
         {{L"id", L"1"}, {L"owner", L"other"}},
         nullptr,
         RowPlacing::Typed,
         {"1|other"},
         {L"ALTER TABLE " + t + L" NO FORCE ROW LEVEL SECURITY"}},
        {"columns named as the rowid",
         Product::SQLite,
         {L"CREATE TABLE " + t + L" (k TEXT PRIMARY KEY, rowid INT, _rowid_ INT, v TEXT)",
          L"INSERT INTO " + t + L" VALUES ('a', 2, 2, 'old')"},
         L"k",
         {{L"k", L"b"}, {L"rowid", L"7"}, {L"_rowid_", L"8"}, {L"v", L"new"}},
         "'b'",
         RowPlacing::Reread,
         {"a|2|2|old", "b|7|8|new"},
         {}},
        {"a NULL key",
         Product::SQLite,
         {L"CREATE TABLE " + t + L" (k INT PRIMARY KEY, v TEXT)",
          L"INSERT INTO " + t + L" VALUES (NULL, 'old row')"},
         L"k",
         {{L"k", L""}, {L"v", L"new row"}},
         "NULL",
         RowPlacing::Typed,
         {"<NULL>|old row", "<NULL>|new row"},
         {}},
    };
    bool any = false;
    for (const Case& c : cases)
    {
        if (c.product != GetParam().product)
            continue;
        any = true;
        SCOPED_TRACE(c.what);
        Exec(L"DROP TABLE IF EXISTS " + t);
        for (const CString& sql : c.setup)
            Exec(sql);
        auto mem = OpenMem(c.key);
        CSavedRow row = SaveNewRow(*mem, c.key, (int)c.rows.size() - 1, c.written);
        if (c.serverKey)
        {
            ASSERT_EQ(1u, row.serverKeys.size());
            EXPECT_EQ(c.serverKey, Narrow(row.serverKeys[0]));
        }
        EXPECT_EQ(c.placing, PlaceSavedRow(m_db, nullptr, *mem, row));
        EXPECT_EQ(RowsOf(*mem), c.rows);
        mem.reset();
        for (const CString& sql : c.after)
            Exec(sql);
        EXPECT_EQ(RowsOf(*OpenMem(c.key)), c.rows) << "as stored";
    }
    if (!any)
        GTEST_SKIP() << "a window reads its rows again after a new row whose key was typed";
}

// MariaDB's LAST_INSERT_ID() is the connection's last AUTO_INCREMENT value, of whichever table:
// it tells a new row's key only where the key left to the server is this table's AUTO_INCREMENT
// column, not where a trigger or a default gave it.
TEST_P(RowSqlDb, MariaDBNewRowsAreFoundByTheirOwnAutoIncrementOnly)
{
    if (GetParam().product != Product::MariaDB)
        GTEST_SKIP() << "MariaDB's AUTO_INCREMENT";
    const CString counter = m_table + L"_a";
    Exec(L"DROP TABLE IF EXISTS " + counter);
    Exec(L"CREATE TABLE " + counter + L" (id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(20))");
    Exec(L"INSERT INTO " + counter + L" (v) VALUES ('a'), ('b'), ('c'), ('d'), ('e'), ('f')");
    Exec(L"INSERT INTO " + counter + L" (v) VALUES ('g')");
    ASSERT_EQ("7", Narrow(Query(L"SELECT LAST_INSERT_ID()")));
    Exec(L"CREATE TABLE " + m_table + L" (id INT PRIMARY KEY, v VARCHAR(20))");
    Exec(L"CREATE TRIGGER " + m_table + L"_t BEFORE INSERT ON " + m_table +
         L" FOR EACH ROW SET NEW.id = IFNULL(NEW.id, 50)");
    Exec(L"INSERT INTO " + m_table + L" VALUES (7, 'old')");
    for (const CString& table : {m_table, counter})
    {
        SCOPED_TRACE(Narrow(table));
        auto mem = OpenMem(L"id", table);
        const CSavedRow row =
            SaveNewRow(*mem, L"id", (int)mem->GetRecordCount(), {{L"id", L""}, {L"v", L"new"}});
        const std::vector<CString> keys =
            ReadMariaDBInsertedKeys(m_db, mem.get(), row.written, {L"id"});
        ASSERT_EQ(1u, keys.size());
        EXPECT_EQ(table == counter ? "8" : "", Narrow(keys[0]));
    }
    EXPECT_EQ("50", Narrow(Query(L"SELECT id FROM " + m_table + L" WHERE v = 'new'")));
    Exec(L"DROP TABLE " + counter);
}

// A table fills some of its columns itself where an INSERT leaves them out, whatever their type:
// those it generates and those with a default. A new row leaves them to it when nothing was typed
// in their cells (a generated one's empty text was refused, a default's was stored in its place).
TEST_P(RowSqlDb, ColumnsTheTableFillsItselfAreTold)
{
    Exec(L"CREATE TABLE " + m_table + L" (id INT PRIMARY KEY, b " +
         Types(L"TEXT", L"TEXT", L"VARCHAR(20)") + L", s " +
         Types(L"TEXT GENERATED ALWAYS AS (b || '!') STORED",
               L"TEXT GENERATED ALWAYS AS (b || '!') STORED",
               L"VARCHAR(30) AS (CONCAT(b, '!')) PERSISTENT") +
         L", v " +
         Types(L"INT GENERATED ALWAYS AS (id * 2) VIRTUAL",
               L"INT GENERATED ALWAYS AS (id * 2) STORED", L"INT AS (id * 2) VIRTUAL") +
         L", d " +
         Types(L"TEXT DEFAULT 'dflt'", L"TEXT DEFAULT 'dflt'", L"VARCHAR(10) DEFAULT 'dflt'") +
         L", n " + Types(L"TEXT", L"TEXT", L"VARCHAR(10)") + L", i " +
         Types(L"INT DEFAULT (abs(random()) % 1000)", L"INT GENERATED BY DEFAULT AS IDENTITY",
               L"INT AUTO_INCREMENT UNIQUE KEY") +
         L")");
    auto mem = OpenMem(L"id");
    const std::vector<bool> filled = ReadServerFilledColumns(m_db, mem.get());
    EXPECT_EQ(filled, (std::vector<bool>{false, false, true, true, true, false, true}));

    // A new row of which nothing is left to write takes every default, its key's too.
    mem.reset();
    Exec(L"DROP TABLE " + m_table);
    Exec(L"CREATE TABLE " + m_table + L" (id " +
         Types(L"INTEGER PRIMARY KEY", L"INT GENERATED ALWAYS AS IDENTITY PRIMARY KEY",
               L"INT AUTO_INCREMENT PRIMARY KEY") +
         L", d " + Types(L"TEXT", L"TEXT", L"VARCHAR(10)") + L" DEFAULT 'dflt')");
    mem = OpenMem(L"id");
    CRowStatement st;
    CRowSqlFailure f;
    ASSERT_TRUE(BuildInsertStatement(m_db, nullptr, mem.get(), {}, st, f));
    auto e = Catch([&] { ASSERT_TRUE(ExecuteRowStatement(m_db, st, f)) << Narrow(f.strText); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    mem.reset();
    EXPECT_EQ(RowsOf(*OpenMem(L"id")), (std::vector<std::string>{"1|dflt"}));
}

INSTANTIATE_TEST_SUITE_P(Products, RowSqlDb,
                         ::testing::Values(ProductCase{Product::SQLite, "SQLite"},
                                           ProductCase{Product::PostgreSQL, "PostgreSQL"},
                                           ProductCase{Product::MariaDB, "MariaDB"}),
                         [](const ::testing::TestParamInfo<ProductCase>& info) {
                             return std::string(info.param.name);
                         });

// The positioned form: a cursor that names its table and cursor, on the fake driver, which logs
// what it receives.
TEST(RowSqlFake, PositionedStatementsReachTheDriverWithTheirParameters)
{
    QlTestDb::FakeLog log;
    CRDatabase db;
    OpenOrFail(db, log.Connect(L"Oracle"));
    GridTest::TestCursor cursor;
    cursor.table = L"EMP";
    cursor.cursorName = L"SQL_CUR7";
    cursor.AddColumn(L"ID", SQL_C_LONG, SQL_INTEGER);
    cursor.AddColumn(L"HIRED", SQL_C_TIMESTAMP, SQL_TYPE_TIMESTAMP);
    cursor.rows.push_back({GridTest::Text(L"1"), GridTest::Null()});
    cursor.current = 0;

    CRowKeyRequest positioned;
    positioned.bPositioned = true;
    CRowStatement st;
    CRowSqlFailure f;
    CRowSqlColumn c;
    c.nCursorColumn = 2;
    c.strText = L"2001-02-03 04:05:06.789";
    ASSERT_TRUE(BuildUpdateStatement(db, nullptr, &cursor, {c}, positioned, st, f));
    auto e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(db, st, f)) << Narrow(f.strText); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    ASSERT_TRUE(BuildDeleteStatement(db, nullptr, &cursor, positioned, st, f));
    e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(db, st, f)); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    CString logged = log.Read();
    EXPECT_NE(-1, logged.Find(L"UPDATE EMP SET HIRED=? WHERE CURRENT OF SQL_CUR7"))
        << Narrow(logged);
    EXPECT_NE(-1, logged.Find(L"DELETE FROM EMP WHERE CURRENT OF SQL_CUR7")) << Narrow(logged);
}

// Rows that differ in a value the program reads otherwise than it is stored: a double with more
// digits than it is shown with. Editing one of them never changes its look-alike. (A MariaDB
// zero date, which its driver hands over as NULL, is read as the date it is: beside a true NULL
// each row is found.)
TEST_P(RowSqlDb, RowsReadAlikeAreNeverChangedForEachOther)
{
    const bool maria = GetParam().product == Product::MariaDB;
    Exec(L"CREATE TABLE " + m_table + L" (d " + Types(L"DOUBLE", L"DOUBLE PRECISION", L"DOUBLE") +
         L", z " + Types(L"DATE", L"DATE", L"DATE") + L", b VARCHAR(20))");
    if (maria)
        Exec(L"SET SESSION sql_mode = ''");
    Exec(L"INSERT INTO " + m_table +
         L" VALUES (0.1, NULL, 'x'), (0.10000000000000002, NULL, 'x'),"
         L" (123456789.12345679, NULL, 'w')");
    if (maria)
        Exec(L"INSERT INTO " + m_table +
             L" VALUES (7, NULL, 'y'), (7, '0000-00-00', 'y'),"
             L" (8, '0000-00-00', 'z')");
    const CString stored = L"SELECT COUNT(*) FROM " + m_table + L" WHERE b = ";
    auto update = [&](int row, LPCWSTR orderBy, LPCWSTR text, bool expectOk) {
        auto rs = OpenAll(orderBy);
        ASSERT_TRUE(rs->SetAbsolutePosition(row));
        CRowStatement st;
        CRowSqlFailure f;
        if (!BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"b", text)}, CRowKeyRequest(),
                                  st, f))
        {
            // A value of another kind than its column's identifies no row (SQLite's 'abc').
            EXPECT_FALSE(expectOk) << Narrow(f.strText);
            EXPECT_EQ((UINT)kRowSqlRowCount, f.nKind);
            return;
        }
        auto e = Catch(
            [&] { EXPECT_EQ(expectOk, ExecuteRowStatement(m_db, st, f)) << Narrow(st.strSQL); });
        ASSERT_FALSE(e) << Narrow(e->m_strError);
    };
    // The near doubles: the servers tell them apart; SQLite's driver shows both as 0.1, and
    // neither is changed. A double shown shortened but alone in its table is found.
    const bool told = GetParam().product != Product::SQLite;
    update(2, L"d", L"second", told);
    update(1, L"d", L"first", told);
    EXPECT_EQ(told ? "1" : "0", Narrow(Query(stored + L"'second' AND d > 0.1")));
    EXPECT_EQ(told ? "1" : "0", Narrow(Query(stored + L"'first' AND d < 0.10000000000000002")));
    update(-1, L"d", L"third", true);
    EXPECT_EQ("1", Narrow(Query(stored + L"'third' AND d > 123456789")));
    if (GetParam().product == Product::SQLite)
    {
        // Values of another kind in an integer column (reals the driver reads as 1 and 9, a
        // text), read as they are stored: each row is changed alone, beside the integer it begins
        // with. The last row unchanged in this order is changed each time ('changed' sorts
        // first): 'abc', the NULL, 1.5, 1, 2.5, 9.3e+18, 9.
        Exec(L"DROP TABLE " + m_table);
        Exec(L"CREATE TABLE " + m_table + L" (a INTEGER, b TEXT)");
        Exec(L"INSERT INTO " + m_table +
             L" VALUES (1.5, 'x'), (1, 'x'), (9.3e18, 'v'), "
             L"(9, 'v'), ('abc', 'y'), (NULL, 'y'), (2.5, 'w')");
        const char* changedLast[] = {"'abc'", "NULL", "1.5", "1", "2.5", "9.3e+18", "9"};
        for (int n = 1; n <= 7; ++n)
        {
            update(7, L"b, a", L"changed", true);
            EXPECT_EQ(std::to_string(n), Narrow(Query(stored + L"'changed'")));
            EXPECT_EQ(changedLast[n - 1], Narrow(Query(L"SELECT quote(a) FROM " + m_table +
                                                       L" WHERE b = 'changed' AND rowid < 100")))
                << n;
            Exec(L"UPDATE " + m_table +
                 L" SET rowid = rowid + 100 WHERE b = 'changed' AND "
                 L"rowid < 100");
        }
        // A column without a type, or of one without an affinity, keeps every value as given,
        // and compares a text with no number: each row is found by what it holds, and a
        // number beside a text that reads like it is changed for neither.
        Exec(L"DROP TABLE " + m_table);
        Exec(L"CREATE TABLE " + m_table + L" (a, c ANY, e, b TEXT)");
        Exec(L"INSERT INTO " + m_table +
             L" VALUES (5, 5, 'first', 'x'), (2.5, 'p', 7, 'x'), ('6', 6.5, 2.5, 'x'),"
             L" (X'01', 7, X'02', 'x'), (9, 9, 'z', 'y'), ('9', 9, 'z', 'y')");
        for (int n = 1; n <= 4; ++n)
        {
            update(n, L"rowid", L"done", true);
            EXPECT_EQ(std::to_string(n), Narrow(Query(stored + L"'done'"))) << n;
        }
        update(5, L"rowid", L"twin", false);
        update(6, L"rowid", L"twin", false);
        EXPECT_EQ("0", Narrow(Query(stored + L"'twin'")));
    }
    if (!maria)
        return;
    // A zero date beside a true NULL: each row is changed alone.
    update(2, L"b DESC, z", L"null", true);
    EXPECT_EQ("1", Narrow(Query(stored + L"'null' AND z IS NULL")));
    update(2, L"b DESC, z", L"zero", true);
    EXPECT_EQ("1", Narrow(Query(stored + L"'zero' AND z = '0000-00-00' AND d = 7")));
    EXPECT_EQ("1", Narrow(Query(stored + L"'z' AND z = '0000-00-00' AND d = 8")));
    EXPECT_EQ("0", Narrow(Query(stored + L"'y'")));

    // Dates with a zero month or day, keys or not, find their rows, and are written as typed.
    Exec(L"DROP TABLE " + m_table);
    Exec(L"CREATE TABLE " + m_table + L" (k DATE PRIMARY KEY, t DATETIME(6), b VARCHAR(20))");
    Exec(L"INSERT INTO " + m_table +
         L" VALUES ('2020-00-00', '2020-01-00 01:02:03.123456', 'a'), ('2020-01-00', NULL, 'b'),"
         L" ('0000-00-00', '0000-00-00 00:00:00', 'c')");
    for (int row = 1; row <= 3; ++row)
        update(row, L"k", L"changed", true);
    EXPECT_EQ("3", Narrow(Query(stored + L"'changed'")));
    auto rs = OpenAll(L"k");
    ASSERT_TRUE(rs->SetAbsolutePosition(2));
    CRowStatement st;
    CRowSqlFailure f;
    ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(),
                                     {Col(*rs, L"t", L"2021/00/00 10:00:00.000001")},
                                     CRowKeyRequest(), st, f));
    auto e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(m_db, st, f)) << Narrow(st.strSQL); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    EXPECT_EQ("2021-00-00 10:00:00.000001",
              Narrow(Query(L"SELECT t FROM " + m_table + L" WHERE k = '2020-00-00'")));
}

// SQLite keeps a DECIMAL or DOUBLE key of 0.1 beside 0.10000000000000002; its driver reads each
// pair alike. Neither row of a pair is changed, and the refusal says it is the key's values that
// read alike. A key that reads as stored is found, a 1.5 in an INT key beside a 1 too.
TEST_P(RowSqlDb, KeysReadAlikeAreNeverChangedForEachOther)
{
    if (GetParam().product != Product::SQLite)
        GTEST_SKIP() << "the servers' keys hold values of their own type only";
    CRowKeyRequest key;
    key.keyNames = {L"id"};
    const CString stored = L"SELECT COUNT(*) FROM " + m_table + L" WHERE b = ";
    auto edit = [&](int row, bool expectOk, bool deleting = false) {
        auto rs = OpenAll(L"b");
        ASSERT_TRUE(rs->SetAbsolutePosition(row));
        CRowStatement st;
        CRowSqlFailure f;
        ASSERT_TRUE(deleting ? BuildDeleteStatement(m_db, nullptr, rs.get(), key, st, f)
                             : BuildUpdateStatement(m_db, nullptr, rs.get(),
                                                    {Col(*rs, L"b", L"changed")}, key, st, f));
        auto e = Catch(
            [&] { EXPECT_EQ(expectOk, ExecuteRowStatement(m_db, st, f)) << Narrow(st.strSQL); });
        ASSERT_FALSE(e) << Narrow(e->m_strError);
        if (!expectOk)
        {
            EXPECT_EQ((UINT)kRowSqlRowCount, f.nKind);
            EXPECT_NE(-1, f.strText.Find(L"key values that read alike")) << Narrow(f.strText);
            EXPECT_EQ(-1, f.strText.Find(L"Give the table a primary key")) << Narrow(f.strText);
        }
    };
    Exec(L"CREATE TABLE " + m_table + L" (id INT PRIMARY KEY, b TEXT)");
    Exec(L"INSERT INTO " + m_table + L" VALUES (1, 'a'), (1.5, 'b'), (2, 'c')");
    edit(2, true);
    EXPECT_EQ("1", Narrow(Query(stored + L"'changed' AND id = 1.5")));
    edit(1, true);
    EXPECT_EQ("1", Narrow(Query(stored + L"'changed' AND id = 1")));
    for (LPCWSTR type : {L"DECIMAL(20,10)", L"DOUBLE"})
    {
        SCOPED_TRACE(Narrow(type));
        Exec(L"DROP TABLE IF EXISTS " + m_table);
        Exec(L"CREATE TABLE " + m_table + L" (id " + type + L" PRIMARY KEY, b TEXT)");
        Exec(L"INSERT INTO " + m_table +
             L" VALUES (0.1, 'a'), (0.10000000000000002, 'b'), (2, 'c')");
        edit(2, false);
        edit(1, false);
        edit(2, false, true);
        EXPECT_EQ("1", Narrow(Query(stored + L"'a'")));
        EXPECT_EQ("1", Narrow(Query(stored + L"'b'")));
        edit(3, true);
        EXPECT_EQ("1", Narrow(Query(stored + L"'changed' AND id = 2")));
    }
    // A key declared without a type keeps 9 beside '9', which the driver reads alike once the
    // first row has typed the column: neither is changed for the other; a text alone is found.
    Exec(L"DROP TABLE IF EXISTS " + m_table);
    Exec(L"CREATE TABLE " + m_table + L" (id PRIMARY KEY, b TEXT)");
    Exec(L"INSERT INTO " + m_table + L" VALUES (9, 'a'), ('9', 'b'), ('7', 'c')");
    edit(1, false);
    edit(2, false);
    edit(3, true);
    EXPECT_EQ("1", Narrow(Query(stored + L"'changed' AND id = '7'")));
}

// Values SQLite's driver reads as NULL though they are not ('abc' in an INTEGER column, a date
// that is not in the calendar or a number in a DATE column) are read as their text and find their
// rows; the true NULL beside each is found alone. Dates written in other forms are never taken
// for each other, nor a blob for the text it is shown as (neither of those is changed).
TEST_P(RowSqlDb, ValuesReadAsAnotherAreNeverChangedForIt)
{
    if (GetParam().product != Product::SQLite)
        GTEST_SKIP() << "the servers keep values of their columns' types";
    Exec(L"CREATE TABLE " + m_table + L" (a INTEGER, d DATE, t TEXT, b TEXT)");
    Exec(L"INSERT INTO " + m_table +
         L" VALUES (1, '2024-02-30', 'x', 'p1'), (1, NULL, 'x', 'p2'),"
         L" ('abc', '2024-01-01', 'x', 'q1'), (NULL, '2024-01-01', 'x', 'q2'),"
         L" (3, '2024-02-29 10:00:00', 'x', 'r1'), (3, '2024-02-29', 'x', 'r2'),"
         L" (4, 2460000.5, 'x', 's1'), (4, NULL, 'x', 's2'),"
         L" (5, NULL, x'58', 't1'), (5, NULL, 'X''58''', 't2'),"
         L" (6, '2024-03-01', 'x', 'u'), (7, NULL, 'x', 'v')");
    const CString stored = L"SELECT COUNT(*) FROM " + m_table + L" WHERE b = ";
    // The first row of each pair in this order is the one that is not NULL.
    auto update = [&](LPCWSTR mark, bool expectOk, LPCWSTR orderBy = L"b, d DESC, a DESC") {
        auto rs = OpenAll(orderBy);
        int row = 0;
        CString text;
        for (bool ok = rs->MoveFirst(); ok && !rs->IsEOF(); ok = rs->MoveNext())
        {
            ++row;
            if (rs->GetFieldText(4, text) && text == mark)
                break;
        }
        ASSERT_EQ(CString(mark), text);
        ASSERT_TRUE(rs->SetAbsolutePosition(row));
        CRowStatement st;
        CRowSqlFailure f;
        if (!BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"b", CString(mark) + L"!")},
                                  CRowKeyRequest(), st, f))
        {
            // A value of another kind than its column's identifies no row.
            EXPECT_FALSE(expectOk) << Narrow(mark) << " " << Narrow(f.strText);
            EXPECT_EQ((UINT)kRowSqlRowCount, f.nKind);
            return;
        }
        auto e = Catch([&] {
            EXPECT_EQ(expectOk, ExecuteRowStatement(m_db, st, f))
                << Narrow(mark) << " " << Narrow(st.strCountSQL);
        });
        ASSERT_FALSE(e) << Narrow(e->m_strError);
    };
    // The condition names b, which tells each row apart: without it the rows of a pair are
    // alike in every other column.
    Exec(L"UPDATE " + m_table + L" SET b = substr(b, 1, 1) WHERE length(b) = 2");
    for (LPCWSTR mark : {L"p", L"q", L"r", L"s"})
        update(mark, true);
    update(L"t", false);
    EXPECT_EQ("4", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE b LIKE '%!'")));
    EXPECT_EQ("1", Narrow(Query(stored + L"'p!' AND d = '2024-02-30'")));
    EXPECT_EQ("1", Narrow(Query(stored + L"'q!' AND a = 'abc'")));
    EXPECT_EQ("1", Narrow(Query(stored + L"'r!' AND d = '2024-02-29 10:00:00'")));
    EXPECT_EQ("1", Narrow(Query(stored + L"'s!' AND d = 2460000.5")));
    update(L"u", true);
    update(L"v", true);
    EXPECT_EQ("1", Narrow(Query(stored + L"'u!' AND a = 6 AND d = '2024-03-01'")));
    EXPECT_EQ("1", Narrow(Query(stored + L"'v!' AND a = 7 AND d IS NULL")));
    // NULLs first: the true NULL of each pair.
    for (LPCWSTR mark : {L"p", L"q", L"s"})
        update(mark, true, L"b, d, a");
    EXPECT_EQ("1", Narrow(Query(stored + L"'p!' AND a = 1 AND d IS NULL")));
    EXPECT_EQ("1", Narrow(Query(stored + L"'q!' AND a IS NULL")));
    EXPECT_EQ("1", Narrow(Query(stored + L"'s!' AND a = 4 AND d IS NULL")));
    EXPECT_EQ("0",
              Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE b IN ('p', 'q', 's')")));
}

// A timestamp written in the session's time zone (PostgreSQL's timestamptz, MariaDB's TIMESTAMP)
// names another instant once the session has moved to another zone: the row read at 10:00 UTC
// would be found as 10:00 in Tokyo, the row at 01:00 UTC. Such a row is not identified by its
// values until the session is back in the zone they were read in; a key without such a value
// still finds its row.
TEST_P(RowSqlDb, TimestampsReadInAnotherSessionZoneIdentifyNoRow)
{
    const bool pg = GetParam().product == Product::PostgreSQL;
    if (GetParam().product == Product::SQLite)
        GTEST_SKIP() << "SQLite has no session time zone";
    const CString utc = pg ? L"SET TIME ZONE 'UTC'" : L"SET time_zone = '+00:00'";
    const CString tokyo = pg ? L"SET TIME ZONE 'Asia/Tokyo'" : L"SET time_zone = '+09:00'";
    Exec(L"CREATE TABLE " + m_table + L" (id INTEGER, ts " +
         Types(L"", L"TIMESTAMPTZ", L"TIMESTAMP NULL") + L", plain " +
         Types(L"", L"TIMESTAMP", L"DATETIME") + L", b VARCHAR(20))");
    Exec(utc);
    Exec(L"INSERT INTO " + m_table +
         L" VALUES (1, '2024-01-01 10:00:00', '2024-01-01 10:00:00', 'ten'),"
         L" (2, '2024-01-01 01:00:00', '2024-01-01 01:00:00', 'one')");
    auto rs = OpenAll(L"id");
    EXPECT_TRUE(IsReadInSessionZone(m_db, rs.get(), 2));
    EXPECT_FALSE(IsReadInSessionZone(m_db, rs.get(), 3));
    CRowKeyRequest byValues;
    byValues.readZone = NoteReadZone(&m_db, rs.get());
    ASSERT_TRUE(byValues.readZone.bKnown);
    Exec(tokyo);
    ASSERT_TRUE(rs->SetAbsolutePosition(1));
    CRowStatement st;
    CRowSqlFailure f;
    EXPECT_FALSE(BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"b", L"changed")},
                                      byValues, st, f));
    EXPECT_EQ((UINT)kRowSqlRowCount, f.nKind);
    EXPECT_NE(-1, f.strText.Find(L"time zone")) << Narrow(f.strText);
    EXPECT_FALSE(BuildDeleteStatement(m_db, nullptr, rs.get(), byValues, st, f));

    EXPECT_EQ("ten", Narrow(Query(L"SELECT b FROM " + m_table + L" WHERE id = 1")));
    EXPECT_EQ("one", Narrow(Query(L"SELECT b FROM " + m_table + L" WHERE id = 2")));

    // A key of another type is read alike in every zone.
    CRowKeyRequest byId = byValues;
    byId.keyNames = {L"id"};
    ASSERT_TRUE(rs->SetAbsolutePosition(2));
    ASSERT_TRUE(
        BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"b", L"by id")}, byId, st, f))
        << Narrow(f.strText);
    auto e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(m_db, st, f)) << Narrow(f.strText); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    EXPECT_EQ("by id", Narrow(Query(L"SELECT b FROM " + m_table + L" WHERE id = 2")));

    // Back in the zone the rows were read in, the row is found by its values.
    Exec(utc);
    ASSERT_TRUE(rs->SetAbsolutePosition(1));
    ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"b", L"changed")},
                                     byValues, st, f))
        << Narrow(f.strText);
    e = Catch([&] { EXPECT_TRUE(ExecuteRowStatement(m_db, st, f)) << Narrow(f.strText); });
    ASSERT_FALSE(e) << Narrow(e->m_strError);
    rs.reset();
    EXPECT_EQ("changed", Narrow(Query(L"SELECT b FROM " + m_table + L" WHERE id = 1")));
    EXPECT_EQ("by id", Narrow(Query(L"SELECT b FROM " + m_table + L" WHERE id = 2")));
}

// The night summer time ends in Berlin, 00:30 and 01:30 UTC both show as 02:30 local time; the
// shown 02:30 finds only one of them. Neither row is changed for the other.
TEST_P(RowSqlDb, TimestampsShownAlikeInTheSessionZoneAreNeverChangedForEachOther)
{
    if (GetParam().product != Product::PostgreSQL)
        GTEST_SKIP() << "MariaDB's test server knows no zone by name; SQLite has no zones";
    Exec(L"SET TIME ZONE 'Europe/Berlin'");
    Exec(L"CREATE TABLE " + m_table + L" (ts TIMESTAMPTZ, b VARCHAR(20))");
    Exec(L"INSERT INTO " + m_table +
         L" VALUES ('2024-10-27 00:30:00+00', 'same'), ('2024-10-27 01:30:00+00', 'same')");
    for (int row = 1; row <= 2; ++row)
    {
        auto rs = OpenAll(L"ts");
        CRowKeyRequest byValues;
        byValues.readZone = NoteReadZone(&m_db, rs.get());
        ASSERT_TRUE(rs->SetAbsolutePosition(row));
        CRowStatement st;
        CRowSqlFailure f;
        ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"b", L"changed")},
                                         byValues, st, f));
        auto e = Catch([&] { EXPECT_FALSE(ExecuteRowStatement(m_db, st, f)) << row; });
        ASSERT_FALSE(e) << Narrow(e->m_strError);
        EXPECT_NE(-1, f.strText.Find(L"not unique")) << Narrow(f.strText);
    }
    EXPECT_EQ("2", Narrow(Query(L"SELECT COUNT(*) FROM " + m_table + L" WHERE b = 'same'")));
}

// SQLite counts none of the rows a view's INSTEAD OF trigger changes for a statement on the view:
// an edit, a new row and a delete through such a view reach its table and are told as done. A
// view without a trigger for the statement still refuses it in SQLite's words, and a table's
// row that is gone still says so.
TEST_P(RowSqlDb, SQLiteViewRowsChangedByItsTriggersAreToldAsSaved)
{
    if (GetParam().product != Product::SQLite)
        GTEST_SKIP() << "the servers count the rows a view's rules change";
    const CString view = m_table + L"_v", bare = m_table + L"_bare";
    Exec(L"CREATE TABLE " + m_table + L" (id INTEGER PRIMARY KEY, v TEXT)");
    Exec(L"INSERT INTO " + m_table + L" VALUES (1, 'one'), (2, 'two')");
    Exec(L"CREATE VIEW " + view + L" AS SELECT id, v FROM " + m_table);
    Exec(L"CREATE VIEW " + bare + L" AS SELECT id, v FROM " + m_table);
    Exec(L"CREATE TRIGGER " + view + L"_u INSTEAD OF UPDATE ON " + view + L" BEGIN UPDATE " +
         m_table + L" SET v = NEW.v WHERE id = OLD.id; END");
    Exec(L"CREATE TRIGGER " + view + L"_i INSTEAD OF INSERT ON " + view + L" BEGIN INSERT INTO " +
         m_table + L" VALUES (NEW.id, NEW.v); END");
    Exec(L"CREATE TRIGGER " + view + L"_d INSTEAD OF DELETE ON " + view + L" BEGIN DELETE FROM " +
         m_table + L" WHERE id = OLD.id; END");
    const CString values =
        L"SELECT group_concat(id || v, ',') FROM (SELECT * FROM " + m_table + L" ORDER BY id)";
    auto open = [&](const CString& name) {
        auto rs = std::make_unique<CRRecordset>(&m_db);
        auto e = Catch([&] {
            EXPECT_TRUE(
                rs->Open(L"SELECT * FROM " + name + L" ORDER BY id", RS_STATIC, RS_READONLY));
        });
        EXPECT_FALSE(e) << (e ? Narrow(e->m_strError) : "");
        EXPECT_EQ(Narrow(name), Narrow(rs->GetTableName()));
        return rs;
    };
    auto run = [&](const CRowStatement& st, CRowSqlFailure& f) {
        bool ok = false;
        auto e = Catch([&] { ok = ExecuteRowStatement(m_db, st, f); });
        EXPECT_FALSE(e) << (e ? Narrow(e->m_strError) : "");
        return ok;
    };

    auto rs = open(view);
    ASSERT_TRUE(rs->SetAbsolutePosition(2));
    CRowStatement st;
    CRowSqlFailure f;
    ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"v", L"deux")},
                                     CRowKeyRequest(), st, f));
    EXPECT_TRUE(run(st, f)) << Narrow(f.strText);
    ASSERT_TRUE(BuildInsertStatement(m_db, nullptr, rs.get(),
                                     {Col(*rs, L"id", L"3"), Col(*rs, L"v", L"trois")}, st, f));
    EXPECT_TRUE(run(st, f)) << Narrow(f.strText);
    ASSERT_TRUE(rs->SetAbsolutePosition(1));
    ASSERT_TRUE(BuildDeleteStatement(m_db, nullptr, rs.get(), CRowKeyRequest(), st, f));
    EXPECT_TRUE(run(st, f)) << Narrow(f.strText);
    rs.reset();
    EXPECT_EQ("2deux,3trois", Narrow(Query(values)));
    EXPECT_FALSE(m_db.IsInTransaction());

    rs = open(bare);
    ASSERT_TRUE(rs->SetAbsolutePosition(1));
    ASSERT_TRUE(BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"v", L"x")},
                                     CRowKeyRequest(), st, f));
    auto e = Catch([&] { ExecuteRowStatement(m_db, st, f); });
    ASSERT_TRUE(e);
    EXPECT_NE(-1, e->m_strError.Find(L"cannot modify")) << Narrow(e->m_strError);
    rs.reset();

    // A table's own row deleted behind the cursor is still no row changed.
    rs = open(m_table);
    ASSERT_TRUE(rs->SetAbsolutePosition(1));
    CRowKeyRequest byKey;
    byKey.keyNames = {L"id"};
    ASSERT_TRUE(
        BuildUpdateStatement(m_db, nullptr, rs.get(), {Col(*rs, L"v", L"x")}, byKey, st, f));
    Exec(L"DELETE FROM " + m_table + L" WHERE id = 2");
    EXPECT_FALSE(run(st, f));
    EXPECT_EQ((UINT)kRowSqlRowCount, f.nKind);
    rs.reset();
    EXPECT_EQ("3trois", Narrow(Query(values)));
}
