// PostgreSQL: a table's index rows by the program's own statement.
#include "services/postgres_index_rows.h"

#include "dbaccess/recordset.h"

CString BuildPostgresIndexRowsSQL(const CSQLDialect& dialect, const CStringPair& table)
{
    const CString strSchema = table.m_strFirst.IsEmpty()
                                  ? CString(L"pg_catalog.pg_table_is_visible(d.oid)")
                                  : L"n.nspname = " + dialect.Literal(table.m_strFirst);
    // An expression's text is cast from name to text: a CASE of both would be a name, cut at
    // 63 bytes. indoption has no entries for included columns, which read as ascending. Only an
    // expression column calls pg_get_indexdef, as the driver does: a table without one is read
    // without waiting for a lock of another session's.
    return L"SELECT pg_catalog.current_database(), n.nspname, d.relname, CASE WHEN i.indisunique "
           L"THEN 0 ELSE 1 END, n.nspname, c.relname, CASE WHEN i.indisclustered THEN 1 WHEN "
           L"a.amname = 'hash' THEN 2 ELSE 3 END, k.n + 1, CASE WHEN i.indkey[k.n] = 0 THEN "
           L"pg_catalog.pg_get_indexdef(i.indexrelid, k.n + 1, true) ELSE att.attname::text END, "
           L"CASE WHEN coalesce(i.indoption[k.n], 0) & 1 = 1 THEN 'D' ELSE 'A' END FROM "
           L"pg_catalog.pg_index i JOIN pg_catalog.pg_class d ON d.oid = i.indrelid JOIN "
           L"pg_catalog.pg_namespace n ON n.oid = d.relnamespace JOIN pg_catalog.pg_class c ON "
           L"c.oid = i.indexrelid JOIN pg_catalog.pg_am a ON a.oid = c.relam CROSS JOIN "
           L"pg_catalog.generate_series(0, i.indnatts - 1) k(n) LEFT JOIN pg_catalog.pg_attribute "
           L"att ON att.attrelid = i.indrelid AND att.attnum = i.indkey[k.n] WHERE d.relname = " +
           dialect.Literal(table.m_strSecond) + L" AND " + strSchema +
           L" ORDER BY i.indisprimary DESC, i.indisunique, n.nspname, c.relname, k.n";
}

void ReadPostgresIndexRows(CRDatabase& db, const CStringPair& table, CIndexRowArray& rows)
{
    CRRecordset rs(&db);
    if (!rs.Open(BuildPostgresIndexRowsSQL(CConnectionDialect(&db), table), RS_FORWARD_ONLY,
                 RS_READONLY))
        return;
    CString strText;
    auto text = [&](UINT col, auto& target) {
        rs.GetFieldText(col, strText);
        wcsncpy_s(target, strText, _TRUNCATE);
    };
    auto number = [&](UINT col, auto& target) {
        long nValue = 0;
        rs.GetFieldLong(col, nValue);
        target = nValue;
    };
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        CRStatistics::CStatisticInfo info = {};
        text(1, info.szTableCat);
        text(2, info.szTableSchem);
        text(3, info.szTableName);
        number(4, info.nNonUnique);
        text(5, info.szIndexQualifier);
        text(6, info.szIndexName);
        number(7, info.nType);
        number(8, info.nOrdinalPosition);
        text(9, info.szColumnName);
        text(10, info.szAscOrDesc);
        rows.push_back(info);
    }
}
