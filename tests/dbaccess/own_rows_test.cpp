// The reader of the program's own small questions (CRDatabase::ReadOwnRows) on the three servers.
#include "recordset_test_util.h"

using namespace QlRsTest;

namespace {

class OwnRows : public testing::TestWithParam<Db>
{};

// A text of n times 'x', as each product writes one.
CString Repeated(Db db, int n)
{
    CString count;
    count.Format(L"%d", n);
    return db == Db::SQLite ? L"replace(hex(zeroblob(" + count + L")), '00', 'x')"
                            : L"repeat('x', " + count + L")";
}

TEST_P(OwnRows, NullEmptyAndLongValuesComeAsTheServerWroteThem)
{
    Connection conn(GetParam());
    CRDatabase& db = *conn.database;
    std::vector<COwnRow> rows;
    ASSERT_TRUE(db.ReadOwnRows(L"SELECT NULL, '', 'a' UNION ALL SELECT 'b', " +
                                   Repeated(GetParam(), 4095) + L", NULL",
                               rows));
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 3u);
    EXPECT_FALSE(rows[0][0].has_value());
    ASSERT_TRUE(rows[0][1].has_value());
    EXPECT_EQ(W(*rows[0][1]), L"");
    EXPECT_EQ(W(rows[1][1].value_or(L"")), std::wstring(4095, L'x'));
    EXPECT_FALSE(rows[1][2].has_value());

    // A longer value would be cut: no answer rather than a wrong one, and no rows kept.
    EXPECT_FALSE(
        db.ReadOwnRows(L"SELECT 'a' UNION ALL SELECT " + Repeated(GetParam(), 4096), rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(db.ReadOwnRows(L"SELECT * FROM no_such_table_of_own_rows", rows));
    EXPECT_TRUE(db.ReadOwnRows(L"SELECT a FROM (SELECT 'a' AS a) t WHERE a = 'b'", rows));
    EXPECT_TRUE(rows.empty());

    // One column of names: a NULL in it is no answer.
    std::vector<CString> names;
    ASSERT_TRUE(db.ReadOwnColumn(L"SELECT 'a', 'b' UNION ALL SELECT NULL, 'c'", names, 1));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(W(names[1]), L"c");
    EXPECT_FALSE(db.ReadOwnColumn(L"SELECT 'a', 'b' UNION ALL SELECT NULL, 'c'", names));
    EXPECT_TRUE(names.empty());
}

INSTANTIATE_TEST_SUITE_P(AllDatabases, OwnRows,
                         testing::Values(Db::SQLite, Db::PostgreSQL, Db::MariaDB),
                         [](const testing::TestParamInfo<Db>& info) {
                             return std::string(DbName(info.param));
                         });

} // namespace
