// Proposed values of the cell editor: times with zone offsets, GUIDs, foreign-key queries.
#include <gtest/gtest.h>

#include "grid/grid_edit.h"
#include "../dbaccess/conn_test_util.h"

namespace {

// Converts through CStringA so EXPECT_EQ can compare and print the text as a plain std::string.
std::string N(const CString& s)
{
    return std::string(CStringA(s).GetString());
}

} // namespace

TEST(ValueSources, TimeProposalsByTypeAndZoneOffsets)
{
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 5;
    t.wHour = 7;
    t.wMinute = 8;
    t.wSecond = 9;
    EXPECT_EQ("2024/03/05 07:08:09", N(FormatTimeProposal(t, SQL_TYPE_TIMESTAMP, 0)));
    // The offset argument is in minutes with the opposite sign of the shown zone: -330 minutes
    // prints as +05:30.
    EXPECT_EQ("2024/03/05 07:08:09 +05:30", N(FormatTimeProposal(t, SQL_SS_TIMESTAMPOFFSET, -330)));
    EXPECT_EQ("07:08:09", N(FormatTimeProposal(t, SQL_SS_TIME2, 0)));
    EXPECT_EQ("2024/03/05", N(FormatTimeProposal(t, SQL_TYPE_DATE, 0)));
    // A type that holds no date or time gets no proposal, only an empty string.
    EXPECT_EQ("", N(FormatTimeProposal(t, SQL_INTEGER, 0)));

    // Offsets between -1 h and 0 keep their sign.
    EXPECT_EQ(" -00:30", N(FormatZoneOffset(30)));
    EXPECT_EQ(" +00:00", N(FormatZoneOffset(0)));
    // 600 minutes is ten hours, so it prints as -10:00; -765 is 12 h 45 min and prints as +12:45.
    EXPECT_EQ(" -10:00", N(FormatZoneOffset(600)));
    EXPECT_EQ(" +12:45", N(FormatZoneOffset(-765)));

    // The time source offers a single value per Open: eight characters, the "hh:mm:ss" form; a
    // second Open starts it over.
    CRGridTimeDataInterface source(SQL_TYPE_TIME);
    CString value;
    ASSERT_TRUE(source.Open());
    ASSERT_TRUE(source.GetNext(value));
    EXPECT_EQ(8, value.GetLength());
    EXPECT_FALSE(source.GetNext(value));
    ASSERT_TRUE(source.Open());
    EXPECT_TRUE(source.GetNext(value));
}

TEST(ValueSources, GuidProposal)
{
    GUID g = {0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};
    // Printed in upper case without braces: 8-4-4-4-12 hex digits, 36 characters in all.
    EXPECT_EQ("6B29FC40-CA47-1067-B31D-00DD010662DA", N(FormatGuidProposal(g)));
    CRGridGuidDataInterface source;
    CString a, b;
    ASSERT_TRUE(source.Open());
    ASSERT_TRUE(source.GetNext(a));
    EXPECT_FALSE(source.GetNext(b));
    ASSERT_TRUE(source.Open());
    ASSERT_TRUE(source.GetNext(b));
    EXPECT_EQ(36, a.GetLength());
    // Each Open makes a new GUID, so the two proposals differ.
    EXPECT_FALSE(a == b);
}

TEST(ValueSources, ForeignKeyValuesFromARealTable)
{
    QlTestDb::TempSQLiteFile file;
    CRDatabase db;
    QlConnTest::OpenOrFail(db, file.Connect());
    db.ExecuteSQL(L"CREATE TABLE dept (code VARCHAR(10) PRIMARY KEY)");
    db.ExecuteSQL(L"INSERT INTO dept VALUES ('b')");
    db.ExecuteSQL(L"INSERT INTO dept VALUES ('a')");
    // The parent the foreign key names is the main database's, which a temporary table of its
    // name would hide from a name without schema.
    db.ExecuteSQL(L"CREATE TEMP TABLE dept (code VARCHAR(10))");
    db.ExecuteSQL(L"INSERT INTO temp.dept VALUES ('temporary')");

    CArray<CRForeignKey::CForeignKeyInfo, const CRForeignKey::CForeignKeyInfo&> keys;
    CRForeignKey::CForeignKeyInfo info{};
    wcscpy(info.szPkTableName, L"dept");
    wcscpy(info.szPkColumnName, L"code");
    wcscpy(info.szFkColumnName, L"Dept");
    keys.Add(info);

    CGridEdit::CDataInterface* source = nullptr;
    // Names are compared exactly.
    EXPECT_FALSE(MakeFKValuesQuery(L"dept", keys, &db, &db, 0, source));
    EXPECT_EQ(nullptr, source);
    // "Dept" matches szFkColumnName exactly, so a query over the parent's key column is built and
    // handed out through source.
    ASSERT_TRUE(MakeFKValuesQuery(L"Dept", keys, &db, &db, 0, source));
    EXPECT_EQ("SELECT DISTINCT code FROM main.dept ORDER BY code",
              N(static_cast<CRGridFKDataInterface*>(source)->m_strSQL));
    CString value;
    ASSERT_TRUE(source->Open());
    ASSERT_TRUE(source->GetNext(value));
    // Rows were inserted as 'b' then 'a', so 'a' first shows the ORDER BY; 'temporary' never
    // appears because main.dept is read.
    EXPECT_EQ("a", N(value));
    ASSERT_TRUE(source->GetNext(value));
    EXPECT_EQ("b", N(value));
    EXPECT_FALSE(source->GetNext(value));
    // The source comes from MakeFKValuesQuery, and this test deletes it.
    delete source;

    // A failing query leaves the source empty instead of throwing.
    CRGridFKDataInterface broken(&db, L"SELECT nothing FROM nowhere", 0);
    EXPECT_FALSE(broken.Open());
    // After a failed Open, GetNext gives nothing.
    EXPECT_FALSE(broken.GetNext(value));
}
