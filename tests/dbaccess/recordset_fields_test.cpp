// Field values of the recordset beyond the shared contract: values longer than the declared
// size, unbound reads, unsigned integers, numbers as text, values of unknown length.
#include "recordset_test_util.h"

using namespace QlRsTest;

namespace {

TEST(RecordsetFields, BlobLongerThanItsDeclaredSizeComesWholeUpToTheFieldSize)
{
    // SQLite's driver declares a BLOB as 255 bytes, and SQLite keeps any length in it: a bound
    // read holds up to the field size, and cuts a longer value there and says so.
    Connection conn(Db::SQLite);
    const CString t = conn.Table(L"blob");
    conn.Exec(L"CREATE TABLE " + t + L" (id INTEGER, b BLOB)");
    std::wstring hex;
    // 1000 alternating hex pairs make 1000 bytes, well beyond the 255 the driver declares for the
    // column.
    for (int i = 0; i < 1000; ++i)
        hex += (i % 2) ? L"A5" : L"5A";
    conn.Exec(L"INSERT INTO " + t + L" VALUES (1, X'" + CString(hex.c_str()) + L"')");
    conn.Exec(L"INSERT INTO " + t + L" VALUES (2, zeroblob(70000))");

    CRRecordset rs(conn.database.get());
    ASSERT_TRUE(rs.Open(L"SELECT b FROM " + t + L" ORDER BY id"));
    // A non-null column buffer shows that this recordset binds the column.
    const CSQLColumn* rec = rs.GetColumnBuffer(1);
    ASSERT_NE(rec, nullptr);
    CByteArray bytes;
    ASSERT_TRUE(rs.GetFieldBinary(1, bytes));
    EXPECT_EQ(bytes.GetSize(), 1000);
    EXPECT_FALSE(rs.IsFieldTruncated(1));
    // Text shows binary values as hex, so the bytes compare with the hex they were written from.
    EXPECT_EQ(Text(rs, 1), hex);
    ASSERT_TRUE(rs.MoveNext());
    ASSERT_TRUE(rs.GetFieldBinary(1, bytes));
    EXPECT_EQ(bytes.GetSize(), static_cast<INT_PTR>(Zelt::kMaxFieldLength));
    EXPECT_TRUE(rs.IsFieldTruncated(1));

    // Unbound, the whole value comes.
    CRRecordset whole(conn.database.get());
    // RS_UNBOUND reads each value when it is asked for, with no fixed buffer, so there is no field
    // size to cut at.
    ASSERT_TRUE(whole.Open(L"SELECT b FROM " + t + L" ORDER BY id", RS_FORWARD_ONLY,
                           RS_READONLY | RS_UNBOUND));
    ASSERT_TRUE(whole.GetFieldBinary(1, bytes));
    EXPECT_EQ(bytes.GetSize(), 1000);
    EXPECT_FALSE(whole.IsFieldTruncated(1));
    EXPECT_EQ(Text(whole, 1), hex);
}

TEST(RecordsetFields, UnboundValuesReadAgainGiveTheSameValue)
{
    Connection conn(Db::PostgreSQL);
    CRRecordset rs(conn.database.get());
    // Each column is read twice to show that a second read of an unbound value gives the same
    // value again.
    ASSERT_TRUE(rs.Open(L"SELECT repeat('ab', 15000) AS t, CAST(NULL AS TEXT) AS n, 7 AS i",
                        RS_FORWARD_ONLY, RS_READONLY | RS_UNBOUND));
    CString first, second;
    ASSERT_TRUE(rs.GetFieldText(1, first));
    ASSERT_TRUE(rs.GetFieldText(1, second));
    EXPECT_EQ(first.GetLength(), 30000);
    EXPECT_EQ(W(first), W(second));
    // Text renders NULL as "<null>", and a repeated read of the null stays null.
    EXPECT_EQ(Text(rs, 2), L"<null>");
    EXPECT_EQ(Text(rs, 2), L"<null>");
    long i = 0;
    ASSERT_TRUE(rs.GetFieldLong(3, i));
    ASSERT_TRUE(rs.GetFieldLong(3, i));
    EXPECT_EQ(i, 7);
    // IsFieldNull throws on an unbound recordset, while the truncation and unknown-type checks
    // simply answer false.
    EXPECT_EQ(ThrownMessage([&] { rs.IsFieldNull(1); }), L"Error: check field without bind");
    EXPECT_FALSE(rs.IsFieldTypeUnknown(1));
    EXPECT_FALSE(rs.IsFieldTruncated(1));
}

TEST(RecordsetFields, UnsignedIntegersKeepTheirValue)
{
    Connection conn(Db::MariaDB);
    const CString t = conn.Table(L"unsigned");
    conn.Exec(L"CREATE TABLE " + t + L" (u INT UNSIGNED, ub BIGINT UNSIGNED)");
    conn.Exec(L"INSERT INTO " + t + L" VALUES (4000000000, 18446744073709551615)");
    CRRecordset rs(conn.database.get());
    ASSERT_TRUE(rs.Open(L"SELECT u, ub FROM " + t));
    // The unsigned C types come from the column descriptions, so the test is skipped when the
    // driver lacks that call.
    if (!conn.database->IsFunctionSupported(SQL_API_SQLCOLATTRIBUTES))
        GTEST_SKIP() << "driver does not describe unsigned columns";
    // Unsigned C types keep values beyond the signed range: 4000000000 is above 2147483647, and
    // the BIGINT holds 2^64 - 1.
    EXPECT_EQ(rs.GetColumnCType(1), SQL_C_ULONG);
    EXPECT_EQ(rs.GetColumnCType(2), SQL_C_UBIGINT);
    EXPECT_EQ(Text(rs, 1), L"4000000000");
    EXPECT_EQ(Text(rs, 2), L"18446744073709551615");
    double d = 0;
    ASSERT_TRUE(rs.GetFieldDouble(1, d));
    EXPECT_EQ(d, 4000000000.0);
    ASSERT_TRUE(rs.GetFieldDouble(2, d));
    // The literal rounds to the nearest double, 2^64, which is the same double the conversion
    // gives.
    EXPECT_EQ(d, 18446744073709551615.0);
    LONGLONG big = 0;
    // The unsigned 32-bit value fits a LONGLONG unchanged.
    ASSERT_TRUE(rs.GetFieldBigInt(1, big));
    EXPECT_EQ(big, 4000000000LL);
}

TEST(RecordsetFields, DoublesOutsideTheLongRangeAreRefused)
{
    Connection conn(Db::SQLite);
    CRRecordset rs(conn.database.get());
    const CString t = conn.Table(L"range");
    conn.Exec(L"CREATE TABLE " + t + L" (d DOUBLE)");
    conn.Exec(L"INSERT INTO " + t + L" VALUES (3000000000.5)");
    conn.Exec(L"INSERT INTO " + t + L" VALUES (-2147483648.9)");
    // DESC puts 3000000000.5 first, which is above the long range and throws. -2147483648.9 cut
    // toward zero gives -2147483648, the least long, so it is accepted.
    ASSERT_TRUE(rs.Open(L"SELECT d FROM " + t + L" ORDER BY d DESC"));
    long l = 0;
    EXPECT_EQ(ThrownMessage([&] { rs.GetFieldLong(1, l); }), L"Value out of range for field #1");
    rs.MoveNext();
    ASSERT_TRUE(rs.GetFieldLong(1, l));
    EXPECT_EQ(l, -2147483647L - 1);
}

TEST(RecordsetFields, NumbersAsTextKeepEveryDigit)
{
    Connection conn(Db::PostgreSQL);
    CRRecordset rs(conn.database.get());
    ASSERT_TRUE(
        rs.Open(L"SELECT CAST('12345678901234567890.123456789' AS DECIMAL(38,10)) AS n, "
                L"CAST(1.5e-3 AS DOUBLE PRECISION) AS f, CAST(0.1 AS DOUBLE PRECISION) AS g",
                RS_STATIC, RS_READONLY | RS_NUMERIC_AS_TEXT));
    // The C type stays SQL_C_DOUBLE, yet the text keeps all 30 digits, more than a double can
    // hold.
    EXPECT_EQ(rs.GetColumnCType(1), SQL_C_DOUBLE);
    EXPECT_EQ(Text(rs, 1), L"12345678901234567890.1234567890");
    EXPECT_EQ(Text(rs, 2), L"0.0015");

    // Held as a double, a value prints as the digits it was written with.
    CRRecordset bound(conn.database.get());
    ASSERT_TRUE(bound.Open(
        L"SELECT CAST(0.1 AS DOUBLE PRECISION) AS g, CAST(-2.7 AS DOUBLE PRECISION) AS h"));
    // A bound double prints as the shortest digits it was written with, not as its full binary
    // expansion.
    EXPECT_EQ(Text(bound, 1), L"0.1");
    EXPECT_EQ(Text(bound, 2), L"-2.7");
}

TEST(RecordsetFields, LongColumnNamesComeWholeUpTo256Characters)
{
    Connection conn(Db::SQLite);
    // The second alias has 257 characters, and its name comes back cut to the first 256.
    const std::wstring name256(256, L'n');
    CRRecordset rs(conn.database.get());
    ASSERT_TRUE(rs.Open((L"SELECT 1 AS " + name256 + L", 2 AS " + name256 + L"x").c_str()));
    EXPECT_EQ(W(rs.GetColumnName(1)), name256);
    EXPECT_EQ(W(rs.GetColumnName(2)), name256);
}

TEST(RecordsetFields, ValueOfUnknownLengthIsReadInPieces)
{
    CRDatabase db;
    db.Open(QlTestDb::FakeConnect(L"QuenlarkFake"), CRDatabase::openNoPrompt, nullptr, 0, 0, 0);
    CRRecordset rs(&db);
    // The fake statement gives values of unknown length; columns 2 and 3 must still come back
    // whole after being read in pieces.
    ASSERT_TRUE(rs.Open(L"FAKE NOTOTAL", RS_FORWARD_ONLY, RS_READONLY | RS_UNBOUND));
    EXPECT_EQ(Text(rs, 2), L"name 1");
    EXPECT_EQ(Text(rs, 3), L"a longer note for row 1");
}

} // namespace

namespace {

TEST(RecordsetFields, HugeDeclaredSizesGetBoundedBuffers)
{
    // MariaDB declares LONGTEXT and LONGBLOB with 4 GB; a bound buffer that size would fail.
    Connection conn(Db::MariaDB);
    const CString t = conn.Table(L"huge");
    conn.Exec(L"CREATE TABLE " + t + L" (lt LONGTEXT, lb LONGBLOB)");
    conn.Exec(L"INSERT INTO " + t + L" VALUES (REPEAT('x', 70000), REPEAT('y', 70000))");
    CRRecordset rs(conn.database.get());
    ASSERT_TRUE(rs.Open(L"SELECT lt, lb FROM " + t));
    // A declared size above 65536 is what makes the bound buffers capped.
    ASSERT_GT(rs.GetColumnSize(1), 65536);
    const CSQLColumn* text = rs.GetColumnBuffer(1);
    const CSQLColumn* blob = rs.GetColumnBuffer(2);
    ASSERT_TRUE(text && blob);
    // 65,536 UTF-16 units, held as such or as UTF-8 with room for them.
    EXPECT_EQ(text->bUtf8 ? text->nCharCapacity : text->nBufferSize / 2, 65536);
    EXPECT_EQ(blob->nBufferSize, 65536);
    // bCapped marks the capped buffer: 70000 characters come back as 65536 and are flagged as
    // truncated.
    EXPECT_TRUE(text->bCapped);
    EXPECT_EQ(Text(rs, 1).size(), 65536u);
    EXPECT_TRUE(rs.IsFieldTruncated(1));
    CByteArray bytes;
    // The LONGBLOB is cut at its 65536-byte buffer in the same way.
    ASSERT_TRUE(rs.GetFieldBinary(2, bytes));
    EXPECT_EQ(bytes.GetSize(), 65536);
    EXPECT_TRUE(rs.IsFieldTruncated(2));
}

} // namespace
