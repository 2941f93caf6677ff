// INSERT scripts recreate rows exactly: hostile values and names are read from PostgreSQL,
// MariaDB and SQLite (forward-only, unbound, numbers as text, as a multi-table save opens
// them; and through a memory cursor), written for the PostgreSQL target in UTF-8, run by psql
// into a fresh schema and compared with the reference rows inside PostgreSQL.
#include "export_test_util.h"

#include "dbaccess/mem_cursor.h"
#include "dbaccess/recordset.h"
#include "services/catalog_reads.h"
#include "services/database_helper.h"
#include "services/sql_data_file.h"
#include "services/wait_dlg.h"
#include "tests/dbaccess/conn_test_util.h"
#include "tests/support/program_driver.h"

#include <gtest/gtest.h>

#include <memory>

using namespace QlExportTest;

namespace {

CString Unique(LPCWSTR base)
{
    return CString(base) + L"_" + QlTestDb::UniqueTag().c_str();
}

// The table of hostile values, named with a blank, mixed case, a double quote and a
// non-ASCII letter; its columns likewise.
const wchar_t kTable[] = L"Ord\"er Items Ж";

// The rows as each product's own SQL (id, text, bytes, timestamp, numeric(38,10), bigint).
struct CProductSQL
{
    LPCWSTR create; // %s: the quoted table name
    std::vector<CString> inserts;
};

CString QuotePg(const CString& name)
{
    CString s = name;
    s.Replace(L"\"", L"\"\"");
    return L"\"" + s + L"\"";
}

CString QuoteMy(const CString& name)
{
    CString s = name;
    s.Replace(L"`", L"``");
    return L"`" + s + L"`";
}

std::vector<CString> RowsSQL(bool mariadb, bool sqlite, const CString& table)
{
    // Text with every hostile piece: quotes, backslash, comment starts, separators, line breaks.
    CString hostile = L"it''s \\ \"q\"; -- x /* y */ GO\r\n/\rz\n";
    if (mariadb)
        hostile.Replace(L"\\", L"\\\\");
    CString bytes = sqlite || mariadb ? L"X'00ff27'" : L"'\\x00ff27'::bytea";
    CString empty = sqlite || mariadb ? L"X''" : L"''::bytea";
    CString head = L"INSERT INTO " + table + L" VALUES ";
    std::vector<CString> rows;
    rows.push_back(head + L"(1, '" + hostile + L"', " + bytes +
                   L", '2024-02-29 23:59:59.123456', '12345678901234567890.1234567890', "
                   L"1234567890123456789)");
    // The SQLite driver garbles a character beyond U+FFFF in statement text; its char() makes it.
    CString emoji = sqlite ? L"'Ж€' || char(128512)" : L"'Ж€😀'";
    rows.push_back(head + L"(2, " + emoji + L", " + empty +
                   L", '1999-12-31 00:00:00', '-0.0000000001', -9223372036854775807)");
    rows.push_back(head + L"(3, '', NULL, NULL, '0', 0)");
    rows.push_back(head + L"(4, NULL, NULL, NULL, NULL, NULL)");
    CString big;
    // About 1 MB of text with line breaks and quotes inside.
    for (int i = 0; i < 20000; ++i)
        big += L"line ''quoted'' Ж and more text to fill a long value\n";
    rows.push_back(head + L"(5, '" + big +
                   L"', NULL, '2000-01-01 12:00:00.000001', "
                   L"'99999999999999999999999999.9999999999', 9223372036854775807)");
    return rows;
}

void Exec(CRDatabase& db, const CString& sql)
{
    db.ExecuteSQL(sql);
}

// Writes every row of the cursor as one table of a script (for PostgreSQL unless said) in UTF-8,
// with a COMMIT after every nCommit rows when given.
void WriteScript(const CString& path, Zelt::ICursor& cursor, CRDatabase* pDatabase,
                 int nTarget = SQLTARGET_POSTGRESQL, LPCWSTR pszTable = kTable, int nCommit = 0)
{
    CSQLScriptOptions options;
    options.strSeparator = L";";
    options.bCommit = nCommit > 0;
    options.nCommitCount = nCommit;
    options.nTarget = nTarget;
    options.nEncoding = SQLENC_UTF8;
    CSQLDataFile file(path, options, pDatabase);
    CStringPair name(L"", pszTable);
    int n = cursor.GetColumnCount();
    file.BeginFile();
    file.BeginTable(name, L"");
    for (int i = 0; i < n; ++i)
        file.AddColumnHeader(&cursor, i);
    file.EndHeader(name);
    if (cursor.GetRecordCount() >= 1 && !cursor.IsEOF())
        do
        {
            file.BeginRow();
            for (int i = 0; i < n; ++i)
                file.AddValue(&cursor, i);
            file.EndRow();
        } while (cursor.MoveNext() && !cursor.IsEOF());
    file.EndTable(name);
    file.EndFile();
}

// Creates the table in a SQLite file, closed again before sqlite3 writes into it.
void CreateIn(const QlTestDb::TempSQLiteFile& file, const CString& create)
{
    CRDatabase db;
    ASSERT_TRUE(db.Open(file.Connect(), CRDatabase::openNoPrompt, nullptr, 0, 0, 0));
    Exec(db, create);
}

// sqlite3 runs the script into the file, stopping at its first error; what it said is returned
// where it fails.
std::string RunInSqlite3(const QlTestDb::TempSQLiteFile& file, const TempOutput& script)
{
    std::string out;
    const int rc = ql::RunNative(L"sqlite3 -bail '" + std::wstring(file.Path()) + L"' '.read " +
                                     std::wstring(script.Unix()) + L"'",
                                 &out);
    return rc == 0 ? std::string() : "sqlite3 ended with " + std::to_string(rc) + ": " + out;
}

// The rows of the query as sqlite3 prints them from the file.
std::string Sqlite3Rows(const QlTestDb::TempSQLiteFile& file, const CString& query)
{
    std::string text;
    ql::RunNative(L"sqlite3 '" + std::wstring(file.Path()) + L"' '" + std::wstring(query) + L"'",
                  &text);
    return text;
}

// Writes the rows of a SQLite table, read as a multi-table save reads them, into a script for
// SQLite.
void WriteSQLiteScript(CRDatabase& lite, const CString& path, LPCWSTR table, int nCommit = 0)
{
    CRRecordset rs(&lite);
    ASSERT_TRUE(rs.Open(CString(L"SELECT * FROM \"") + table + L"\" ORDER BY 1", RS_FORWARD_ONLY,
                        RS_READONLY | RS_UNBOUND | RS_NUMERIC_AS_TEXT));
    WriteScript(path, rs, &lite, SQLTARGET_SQLITE, table, nCommit);
}

class InsertRoundTrip : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            m_pg.Open(QlTestDb::PostgresConnect(), CRDatabase::openNoPrompt, nullptr, 0, 0, 0));
        m_strReference = Unique(L"ql_ref");
        Exec(m_pg, L"CREATE SCHEMA " + m_strReference);
        Exec(m_pg, L"CREATE TABLE " + m_strReference + L"." + QuotePg(kTable) + PgColumns());
        for (const CString& row : RowsSQL(false, false, m_strReference + L"." + QuotePg(kTable)))
            Exec(m_pg, row);
    }
    void TearDown() override
    {
        for (const CString& schema : m_schemas)
            Exec(m_pg, L"DROP SCHEMA " + schema + L" CASCADE");
        Exec(m_pg, L"DROP SCHEMA " + m_strReference + L" CASCADE");
    }

    static CString PgColumns()
    {
        return L" (\"Id\" integer, \"Unit \"\"Text\"\" naïve\" text, payload bytea, "
               L"\"At\" timestamp(6), amount numeric(38,10), \"BIG\" bigint)";
    }

    // A fresh schema (dropped at the end) holding the table, given as its name and columns.
    CString NewSchema(LPCWSTR base, const CString& table)
    {
        const CString schema = Unique(base);
        m_schemas.push_back(schema);
        Exec(m_pg, L"CREATE SCHEMA " + schema);
        Exec(m_pg, L"CREATE TABLE " + schema + L"." + table);
        return schema;
    }

    // psql runs the script in the schema; what it said where it failed.
    static std::string RunInPsql(const CString& scriptUnix, const CString& schema)
    {
        std::string out;
        const int rc = ql::RunPsqlScript(std::wstring(QlTestDb::WindowsPathOf(scriptUnix)),
                                         std::wstring(schema), &out);
        return rc == 0 ? std::string() : "psql ended with " + std::to_string(rc) + ": " + out;
    }

    // Runs the script into a fresh schema and counts the rows that differ from the reference.
    CString RunAndCompare(const CString& scriptUnix)
    {
        const CString schema = NewSchema(L"ql_tgt", QuotePg(kTable) + PgColumns());
        EXPECT_EQ("", RunInPsql(scriptUnix, schema));
        CString ref = m_strReference + L"." + QuotePg(kTable);
        CString tgt = schema + L"." + QuotePg(kTable);
        EXPECT_EQ(CString(L"5"), QlConnTest::QueryText(m_pg, L"SELECT count(*) FROM " + tgt));
        return QlConnTest::CountDifferingRows(m_pg, ref, tgt);
    }

    void FromSQLiteBody();
    void FromMariaDBBody();

    CRDatabase m_pg;
    CString m_strReference;
    std::vector<CString> m_schemas;
};

} // namespace

TEST_F(InsertRoundTrip, FromPostgreSQLRecordsetAndMemoryCursor)
{
    for (bool memory : {false, true})
    {
        TempOutput script(L".sql");
        auto rs = std::make_unique<CRRecordset>(&m_pg);
        ASSERT_TRUE(
            rs->Open(L"SELECT * FROM " + m_strReference + L"." + QuotePg(kTable) + L" ORDER BY 1",
                     RS_FORWARD_ONLY, RS_READONLY | RS_UNBOUND | RS_NUMERIC_AS_TEXT));
        if (memory)
        {
            // A grid's forward-only result kept in memory: the literals come from the main
            // connection, not from a recordset.
            Zelt::CMemCursor mem(std::move(rs));
            mem.MoveFirst();
            WriteScript(script.Path(), mem, &m_pg);
        }
        else
            WriteScript(script.Path(), *rs, &m_pg);
        std::string text = ReadBytes(script.Path());
        EXPECT_EQ(std::string::npos, text.find("VALUES()"));
        EXPECT_EQ(CString(L"0"), RunAndCompare(script.Unix())) << (memory ? "memory" : "recordset");
    }
}

TEST_F(InsertRoundTrip, FromMariaDB)
{
    try
    {
        FromMariaDBBody();
    }
    catch (Zelt::CRDBException* e)
    {
        ADD_FAILURE() << CStringA(e->m_strError).GetString();
        e->Delete();
    }
}

void InsertRoundTrip::FromMariaDBBody()
{
    CRDatabase my;
    ASSERT_TRUE(my.Open(QlTestDb::MariaDBConnect(), CRDatabase::openNoPrompt, nullptr, 0, 0, 0));
    CString table = QuoteMy(Unique(L"Ord\"er Items Ж"));
    Exec(my, L"CREATE TABLE " + table +
                 L" (`Id` int, `Unit \"Text\" naïve` longtext, payload longblob, `At` "
                 L"datetime(6), amount decimal(38,10), `BIG` bigint) CHARACTER SET utf8mb4");
    for (const CString& row : RowsSQL(true, false, table))
        Exec(my, row);
    TempOutput script(L".sql");
    {
        CRRecordset rs(&my);
        ASSERT_TRUE(rs.Open(L"SELECT * FROM " + table + L" ORDER BY 1", RS_FORWARD_ONLY,
                            RS_READONLY | RS_UNBOUND | RS_NUMERIC_AS_TEXT));
        WriteScript(script.Path(), rs, &my);
    }
    Exec(my, L"DROP TABLE " + table);
    EXPECT_EQ(CString(L"0"), RunAndCompare(script.Unix()));
}

TEST_F(InsertRoundTrip, FromSQLite)
{
    try
    {
        FromSQLiteBody();
    }
    catch (Zelt::CRDBException* e)
    {
        ADD_FAILURE() << CStringA(e->m_strError).GetString();
        e->Delete();
    }
}

void InsertRoundTrip::FromSQLiteBody()
{
    QlTestDb::TempSQLiteFile file;
    CRDatabase lite;
    ASSERT_TRUE(lite.Open(file.Connect(), CRDatabase::openNoPrompt, nullptr, 0, 0, 0));
    // SQLite keeps exact decimals only as text.
    CString table = QuotePg(kTable);
    Exec(lite, L"CREATE TABLE " + table +
                   L" (\"Id\" integer, \"Unit \"\"Text\"\" naïve\" text, payload blob, \"At\" "
                   L"timestamp, amount text, \"BIG\" bigint)");
    for (const CString& row : RowsSQL(false, true, table))
        Exec(lite, row);
    TempOutput script(L".sql");
    {
        CRRecordset rs(&lite);
        ASSERT_TRUE(rs.Open(L"SELECT * FROM " + table + L" ORDER BY 1", RS_FORWARD_ONLY,
                            RS_READONLY | RS_UNBOUND | RS_NUMERIC_AS_TEXT));
        WriteScript(script.Path(), rs, &lite);
    }
    EXPECT_EQ(CString(L"0"), RunAndCompare(script.Unix()));
}

// Names that are PostgreSQL's own reserved words but no general SQL ones: unquoted, the script
// would stop at its first statement with a syntax error.
TEST_F(InsertRoundTrip, NamesReservedByPostgreSQLAreQuoted)
{
    const CString columns = L"\"lateral\" (\"limit\" int, \"offset\" int, \"do\" int, "
                            L"\"window\" text, \"array\" text, \"returning\" int, \"verbose\" int)";
    const CString schema = NewSchema(L"ql_kw", columns);
    Exec(m_pg, L"INSERT INTO " + schema + L".\"lateral\" VALUES (1, 2, 3, 'w', 'a', 4, 5)");
    TempOutput script(L".sql");
    {
        CRRecordset rs(&m_pg);
        ASSERT_TRUE(rs.Open(L"SELECT * FROM " + schema + L".\"lateral\"", RS_FORWARD_ONLY,
                            RS_READONLY | RS_UNBOUND | RS_NUMERIC_AS_TEXT));
        WriteScript(script.Path(), rs, &m_pg, SQLTARGET_POSTGRESQL, L"lateral");
    }
    const CString target = NewSchema(L"ql_kw_t", columns);
    EXPECT_EQ("", RunInPsql(script.Unix(), target));
    EXPECT_EQ(CString(L"0"), QlConnTest::CountDifferingRows(m_pg, schema + L".\"lateral\"",
                                                            target + L".\"lateral\""));
}

// A script for the SQLite target names SQLite's keywords in quotes: sqlite3 runs it into a file
// of the same table, which then holds the row.
TEST(InsertScriptForSQLite, KeywordNamesRunInSqlite3)
{
    QlTestDb::TempSQLiteFile source, target;
    const CString create = L"CREATE TABLE \"notnull\" (\"limit\" int, \"returning\" text, "
                           L"\"isnull\" int, \"autoincrement\" int, plain int)";
    CRDatabase lite;
    ASSERT_TRUE(lite.Open(source.Connect(), CRDatabase::openNoPrompt, nullptr, 0, 0, 0));
    Exec(lite, create);
    Exec(lite, L"INSERT INTO \"notnull\" VALUES (1, 'r', 3, 4, 5)");
    TempOutput script(L".sql");
    WriteSQLiteScript(lite, script.Path(), L"notnull");
    EXPECT_EQ(
        "INSERT INTO \"notnull\" (\"limit\",\"returning\",\"isnull\",\"autoincrement\",plain) "
        "VALUES(1,'r',3,4,5);\n\n",
        ReadBytes(script.Path()));
    CreateIn(target, create);
    EXPECT_EQ("", RunInSqlite3(target, script));
    EXPECT_EQ("1|r|3|4|5\n", Sqlite3Rows(target, L"SELECT * FROM [notnull]"));
}

namespace {

// Saves a table as the object browser and the table window do (the helper's save of one table,
// a forward-only read of its rows) into a script for the target.
void SaveTableScript(CRDatabaseHelper& helper, const CStringPair& table, int nTarget,
                     const CString& path)
{
    CSQLScriptOptions options;
    options.strSeparator = L";";
    options.nTarget = nTarget;
    options.nEncoding = SQLENC_UTF8;
    CSQLDataFile file(path, options, &helper.GetDatabase());
    CRRecordset rs(&helper.GetDatabase());
    ASSERT_TRUE(rs.Open(BuildObjectSelect(&helper.GetDatabase(), table, nullptr) + L" ORDER BY 2",
                        RS_FORWARD_ONLY, RS_READONLY | RS_UNBOUND | RS_NUMERIC_AS_TEXT));
    CWaitHolder wait;
    CSaveStop stop;
    file.BeginFile();
    ASSERT_TRUE(helper.SaveData(wait, &file, &rs, table, nullptr, nullptr, &stop))
        << CStringA(stop.strError).GetString();
    file.EndFile();
}

} // namespace

// Columns the table computes (GENERATED ALWAYS AS ..., MariaDB's virtual and persistent ones)
// take no value in an INSERT, and a PostgreSQL identity GENERATED ALWAYS takes one only with
// OVERRIDING SYSTEM VALUE: the scripts run whole into a fresh copy of the table, whose computed
// columns come out as in the source.
TEST_F(InsertRoundTrip, ComputedAndAlwaysIdentityColumnsRunInTheNativeClients)
{
    const CString columns = L"g (id int GENERATED ALWAYS AS IDENTITY, a int, "
                            L"\"Twice A\" int GENERATED ALWAYS AS (a * 2) STORED, "
                            L"d int GENERATED BY DEFAULT AS IDENTITY, t text)";
    const CString source = NewSchema(L"ql_gen", columns), target = NewSchema(L"ql_gen_t", columns);
    Exec(m_pg, L"INSERT INTO " + source + L".g (a, t) VALUES (5, 'x'), (NULL, NULL), (7, 'y')");
    Exec(m_pg, L"DELETE FROM " + source + L".g WHERE a IS NULL"); // ids 1 and 3 remain
    CRDatabaseHelper pg;
    ASSERT_TRUE(pg.Connect(QlTestDb::PostgresConnect(), nullptr, 0, 0, 0));
    TempOutput pgScript(L".sql");
    SaveTableScript(pg, CStringPair(source, L"g"), SQLTARGET_POSTGRESQL, pgScript.Path());
    EXPECT_EQ(0u,
              ReadBytes(pgScript.Path())
                  .find("INSERT INTO g (id,a,d,t) OVERRIDING SYSTEM VALUE VALUES(1,5,1,'x');\n"));
    EXPECT_EQ("", RunInPsql(pgScript.Unix(), target));
    EXPECT_EQ(CString(L"0"), QlConnTest::CountDifferingRows(m_pg, source + L".g", target + L".g"));

    // SQLite: a virtual and a stored column, the script run by sqlite3.
    QlTestDb::TempSQLiteFile sourceFile, targetFile;
    const CString create = L"CREATE TABLE g (id integer PRIMARY KEY, a int, v int GENERATED "
                           L"ALWAYS AS (a * 2) VIRTUAL, s text AS (a || '!') STORED, t text)";
    CRDatabaseHelper lite;
    ASSERT_TRUE(lite.Connect(sourceFile.Connect(), nullptr, 0, 0, 0));
    Exec(lite.GetDatabase(), create);
    Exec(lite.GetDatabase(), L"INSERT INTO g (id, a, t) VALUES (1, 5, 'x'), (2, 7, NULL)");
    // A temporary table of the name, which has no computed columns, is none of the listed one's.
    Exec(lite.GetDatabase(), L"CREATE TEMP TABLE g (id integer, a int, v int, s text, t text)");
    Exec(lite.GetDatabase(), L"INSERT INTO temp.g VALUES (9, 9, 9, '9', 'temporary')");
    TempOutput liteScript(L".sql");
    SaveTableScript(lite, CStringPair(L"", L"g"), SQLTARGET_SQLITE, liteScript.Path());
    CreateIn(targetFile, create);
    EXPECT_EQ("", RunInSqlite3(targetFile, liteScript));
    EXPECT_EQ("1|5|10|5!|x\n2|7|14|7!|\n",
              Sqlite3Rows(targetFile, L"SELECT id, a, v, s, t FROM g ORDER BY 1"));

    // MariaDB's virtual and persistent columns are left out for the PostgreSQL target as well.
    CRDatabaseHelper my;
    ASSERT_TRUE(my.Connect(QlTestDb::MariaDBConnect(), nullptr, 0, 0, 0));
    const CString table = Unique(L"ql_gen");
    Exec(my.GetDatabase(), L"CREATE TABLE " + table +
                               L" (id int, a int, v int AS (a * 2) "
                               L"VIRTUAL, p int AS (a + 1) PERSISTENT)");
    Exec(my.GetDatabase(), L"INSERT INTO " + table + L" (id, a) VALUES (1, 5)");
    TempOutput myScript(L".sql");
    SaveTableScript(my, CStringPair(L"", table), SQLTARGET_POSTGRESQL, myScript.Path());
    Exec(my.GetDatabase(), L"DROP TABLE " + table);
    EXPECT_EQ("INSERT INTO " + std::string(CStringA(table)) + " (id,a) VALUES(1,5);\n\n",
              ReadBytes(myScript.Path()));
}

// SQLite's driver reads a REAL to 15 digits (0.30000000000000004 as 0.3, as sqlite3 prints it),
// and a column without a declared type as numbers or as texts after its first value: a text
// SQLite would never write as a number ('007', '.5', '-0') is no number the file holds, nor is a
// number read as text (7 where the first value is a text) a text. The script writes each value
// as the number or text the file holds, which sqlite3 inserts alike, and commits every two rows
// in transactions it begins (sqlite3 refuses a COMMIT without one). Values of a column that
// read alike cannot be told apart, and the script says so.
TEST(InsertScriptForSQLite, ValuesKeepTheirDigitsAndKindInSqlite3)
{
    struct Case
    {
        LPCWSTR table, columns, rows, quoted;
        // Changes that make two values read alike, and the words of the refusal.
        std::vector<std::pair<std::vector<CString>, LPCWSTR>> alike;
    };
    const Case cases[] = {
        {L"r",
         L"id integer, x real, i integer, n, m numeric",
         L"(1, 0.1 + 0.2, 1.0000000000000002, 1.2345678901234567, 12345678901234567890), "
         L"(2, 0.5, 7, 1.7976931348623157e308, 2), (3, NULL, NULL, 'x', NULL), "
         L"(4, -2.5e-300 / 3, 4.9e-324, 100.0 / 3, 0.1 * 3)",
         L"quote(x), quote(i), quote(n), quote(m)",
         {{{L"UPDATE r SET x = 0.3 WHERE id = 2"},
           L"several numbers that SQLite's driver reads as 0.3"},
          // The integer 2 beside 2.0000000000000004.
          {{L"UPDATE r SET x = 0.5 WHERE id = 2",
            L"UPDATE r SET m = 2.0000000000000004 WHERE id = 3"},
           L"reads as 2 "}}},
        {L"u",
         L"id integer, v",
         L"(1, 7), (2, '007'), (3, '.5'), (4, '-0'), (5, 1.5), (6, '5.'), (7, 0), (8, -12)",
         L"quote(v)",
         {}},
        {L"w",
         L"id integer, v",
         L"(1, 'abc'), (2, 7), (3, 1.5), (4, '12'), (5, 0.1 + 0.2), (6, -4), (7, '1.5x')",
         L"quote(v)",
         {{{L"INSERT INTO w VALUES (8, 8), (9, '8')"},
           L"a number and a text that SQLite's driver reads as 8"}}},
    };
    QlTestDb::TempSQLiteFile source, target;
    CRDatabase lite;
    ASSERT_TRUE(lite.Open(source.Connect(), CRDatabase::openNoPrompt, nullptr, 0, 0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(CStringA(c.table).GetString());
        const CString create = CString(L"CREATE TABLE ") + c.table + L" (" + c.columns + L")";
        Exec(lite, create);
        Exec(lite, CString(L"INSERT INTO ") + c.table + L" VALUES " + c.rows);
        TempOutput script(L".sql");
        WriteSQLiteScript(lite, script.Path(), c.table, 2);
        CreateIn(target, create);
        EXPECT_EQ("", RunInSqlite3(target, script));
        const CString query =
            CString(L"SELECT id, ") + c.quoted + L" FROM " + c.table + L" ORDER BY 1";
        const std::string rows = Sqlite3Rows(source, query);
        EXPECT_EQ(rows, Sqlite3Rows(target, query)) << ReadBytes(script.Path());
        if (c.table == CString(L"r"))
        {
            EXPECT_NE(std::string::npos, rows.find("1|3.00000000000000044408e-01|")) << rows;
        }
        // BEGIN, two rows, COMMIT, BEGIN, the next two...
        const std::string text = ReadBytes(script.Path()), commit = "COMMIT ;\n";
        EXPECT_EQ(0u, text.find("BEGIN ;\nINSERT INTO "));
        const size_t next = text.find(commit + "BEGIN ;\n");
        EXPECT_EQ(text.find(" VALUES(3,"), text.find(" VALUES(", next)) << text;
        EXPECT_EQ(text.size() - commit.size(), text.rfind(commit));

        for (const auto& [changes, said] : c.alike)
        {
            for (const CString& sql : changes)
                Exec(lite, sql);
            TempOutput refused(L".sql");
            const auto error =
                QlConnTest::Catch([&] { WriteSQLiteScript(lite, refused.Path(), c.table); });
            ASSERT_TRUE(error != nullptr) << CStringA(said).GetString();
            EXPECT_NE(-1, error->m_strError.Find(said)) << CStringA(error->m_strError).GetString();
        }
    }
}
