// PostgreSQL: the index rows the program reads by its own statement are, field for field and in
// order, the rows psqlODBC's SQLStatistics gives, for every kind of index a table can have, in a
// schema whose name needs quotes beside a table of the same name in another schema.
#include "services/catalog_reads.h"
#include "services/database_helper.h"
#include "services/postgres_index_rows.h"
#include "services/service_options.h"

#include "tests/dbaccess/conn_test_util.h"
#include "tests/services/object_sql_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QlConnTest::Catch;
using qlobjsql::A;

std::vector<std::string> RowTexts(const CIndexRowArray& rows)
{
    std::vector<std::string> texts;
    for (const CRStatistics::CStatisticInfo& r : rows)
    {
        CString text;
        text.Format(L"%s|%s|%s|%d|%s|%s|%d|%d|%s|%s|%d|%d|%s", r.szTableCat, r.szTableSchem,
                    r.szTableName, r.nNonUnique, r.szIndexQualifier, r.szIndexName, r.nType,
                    r.nOrdinalPosition, r.szColumnName, r.szAscOrDesc, r.nCardinality, r.nPages,
                    r.szFilterCondition);
        texts.push_back(A(text));
    }
    return texts;
}

class PostgresIndexRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The three option values are bound for the fixture's lifetime; TearDown unbinds them with
        // an empty list only after the connection is closed.
        BindServiceOptions({&m_cancelExec, &m_cursorLib, &m_useCursor});
        // An ASSERT inside the lambda returns only from the lambda, while a thrown database error
        // is caught and handed back for the next line to check.
        auto e = Catch(
            [&] { ASSERT_TRUE(m_helper.Connect(QlTestDb::PostgresConnect(), nullptr, 0, 0, 0)); });
        ASSERT_FALSE(e) << A(e->m_strError);
    }
    void TearDown() override
    {
        // Any message box the code under test raised during the test counts as a failure, even
        // when every row matched.
        for (const CString& box : m_boxes.Take())
            ADD_FAILURE() << "unexpected message box: " << A(box);
        // CASCADE takes each schema's tables and indexes with it, and each drop sits in its own
        // Catch, so one failing drop does not stop the rest.
        for (const CString& schema : m_schemas)
            Catch(
                [&] { m_helper.GetDatabase().ExecuteSQL(L"DROP SCHEMA " + schema + L" CASCADE"); });
        m_helper.Close();
        BindServiceOptions({});
    }
    void Exec(const CString& sql)
    {
        auto e = Catch([&] { m_helper.GetDatabase().ExecuteSQL(sql); });
        ASSERT_FALSE(e) << A(sql) << ": " << A(e->m_strError);
    }
    // A schema of the test's own, dropped at the end; its name as written in statements.
    CString Schema(const CString& name)
    {
        // Embedded double quotes are doubled and the whole name is wrapped in quotes; for example
        // a"b becomes "a""b", which PostgreSQL reads back as a"b.
        CString quoted = name;
        quoted.Replace(L"\"", L"\"\"");
        quoted = L"\"" + quoted + L"\"";
        // The name is recorded before the CREATE, so TearDown also tries the drop when creation
        // fails, and that drop's error is caught.
        m_schemas.push_back(quoted);
        Exec(L"CREATE SCHEMA " + quoted);
        return quoted;
    }
    // The driver's rows and the program's own for the table.
    void ExpectSameRows(const CStringPair& table, size_t nAtLeast)
    {
        SCOPED_TRACE(A(table.m_strFirst + L"." + table.m_strSecond));
        CIndexRowArray driver, own;
        CRDatabase& db = m_helper.GetCatalogDatabase();
        // The driver's rows come from ReadStatistics on the catalog connection, and the program's
        // own come from GetIndexes on the helper; the same table pair goes to both.
        auto e = Catch([&] { ReadStatistics(&db, table, driver); });
        ASSERT_FALSE(e) << A(e->m_strError);
        e = Catch([&] { ASSERT_TRUE(m_helper.GetIndexes(nullptr, table, own)); });
        ASSERT_FALSE(e) << A(e->m_strError);
        // The minimum keeps two empty lists from passing as equal when rows were expected.
        EXPECT_GE(driver.size(), nAtLeast);
        EXPECT_EQ(RowTexts(own), RowTexts(driver));
    }

    int m_cancelExec = 0;
    int m_cursorLib = 1;
    int m_useCursor = 1;
    CRDatabaseHelper m_helper;
    qlobjsql::CMessageBoxCatcher m_boxes;
    std::vector<CString> m_schemas;
};

TEST_F(PostgresIndexRows, AreTheDriversRowsForEveryKindOfIndex)
{
    const std::wstring tag = QlTestDb::UniqueTag();
    // The name holds a space, a double quote, an apostrophe and a non-ASCII letter, so it only
    // works quoted and escaped; the unique tag keeps parallel runs apart.
    const CString oddName = CString(L"Ql Ix \"q'\u00e4 ") + tag.c_str();
    const CString plainName = CString(L"ql_ix_") + tag.c_str();
    const CString odd = Schema(oddName), plain = Schema(plainName);
    // odd is already in its quoted form, so t can go straight into statements.
    const CString t = odd + L".t";
    Exec(L"CREATE TABLE " + t +
         L" (id int PRIMARY KEY, name text, code varchar(10) UNIQUE, a int, b int, "
         L"\"Mixed Col\" int, \"sp ace\" text, r int4range, EXCLUDE USING gist (r WITH &&))");
    const LPCWSTR indexes[] = {
        L"t_multi ON %s (a, b)",
        L"t_expr ON %s (lower(name))",
        L"t_expr_mixed ON %s (a, (b + 1), upper(name) DESC, \"Mixed Col\")",
        L"t_expr_quoted ON %s (lower(\"sp ace\"), (\"Mixed Col\" * 2) DESC)",
        L"t_partial ON %s (b) WHERE b > 10 AND name IS NOT NULL",
        L"t_desc ON %s (a DESC, b ASC)",
        L"t_nulls ON %s (a NULLS FIRST, b DESC NULLS LAST)",
        L"t_hash ON %s USING hash (name)",
        L"t_gin ON %s USING gin (to_tsvector('english', name))",
        L"t_brin ON %s USING brin (id)",
        L"t_incl ON %s (a) INCLUDE (b, name)",
        L"t_coll ON %s (name COLLATE \"C\" text_pattern_ops)",
        // Longer than a record's text: cut alike.
        L"t_long ON %s ((a + 1111111111 + 2222222222 + 3333333333 + 4444444444 + 5555555555 + "
        L"6666666666 + 7777777777 + 8888888888 + 9999999999 + 1111111111 + 2222222222 + "
        L"3333333333 + 4444444444 + 5555555555 + 6666666666 + 7777777777 + 8888888888))",
        L"UNIQUE INDEX \"T Quoted Idx\" ON %s (\"Mixed Col\", \"sp ace\")",
        L"UNIQUE INDEX t_uexpr ON %s (upper(code)) WHERE a IS NOT NULL",
    };
    for (LPCWSTR index : indexes)
    {
        CString statement;
        statement.Format(index, t.GetString());
        // Entries that begin with UNIQUE carry their own INDEX keyword and get only "CREATE ";
        // every other entry gets "CREATE INDEX ".
        Exec((wcsncmp(index, L"UNIQUE", 6) == 0 ? L"CREATE " : L"CREATE INDEX ") + statement);
    }
    // A clustered index is of another type.
    Exec(L"CLUSTER " + t + L" USING t_multi");
    // A table named t also exists here, so both reads must pick the table by schema; the primary
    // key lists x before id.
    Exec(L"CREATE TABLE " + plain + L".t (id int, x int, CONSTRAINT t_pk PRIMARY KEY (x, id))");
    Exec(L"CREATE INDEX t_x ON " + plain + L".t (x DESC)");
    Exec(L"CREATE TABLE " + odd + L".\"no index\" (x int)");
    // The partitioned parent and its partition parts_1 are both checked, including the expression
    // index made on the parent.
    Exec(L"CREATE TABLE " + plain +
         L".parts (id int, k int, PRIMARY KEY (id, k)) PARTITION BY "
         L"RANGE (k)");
    Exec(L"CREATE INDEX parts_sum ON " + plain + L".parts ((id + k))");
    Exec(L"CREATE TABLE " + plain + L".parts_1 PARTITION OF " + plain +
         L".parts FOR VALUES FROM (0) TO (10)");

    // Schemas are passed as bare names, not in the quoted form used in statements.
    ExpectSameRows(CStringPair(oddName, L"t"), 28);
    ExpectSameRows(CStringPair(plainName, L"t"), 3);
    // A table without any index must give no rows on either side.
    ExpectSameRows(CStringPair(oddName, L"no index"), 0);
    ExpectSameRows(CStringPair(plainName, L"parts"), 3);
    ExpectSameRows(CStringPair(plainName, L"parts_1"), 3);
    // Without a schema, the table the search path finds.
    Exec(L"SET search_path = " + plain + L", " + odd);
    // With an empty schema, the search path puts plain first, so plain.t is the table read, not
    // odd.t.
    ExpectSameRows(CStringPair(L"", L"t"), 3);
    // The path is reset so the schema drops in TearDown run under the default path.
    Exec(L"RESET search_path");
}

} // namespace
