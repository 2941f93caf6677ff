// SQLite's main tables hidden from its driver's catalog (see sqlite_shadowed_tables.h).
#include "services/sqlite_shadowed_tables.h"

#include "dbaccess/db_exception.h"
#include "grid/sqlite_table_columns.h"

namespace {

CStringPair MainTable(const CStringPair& table)
{
    return CStringPair(L"main", table.m_strSecond);
}

void Copy(wchar_t (&target)[QL_CATALOG_TEXT], const std::optional<CString>& value)
{
    wcsncpy_s(target, value ? value->GetString() : L"", _TRUNCATE);
}

// The ODBC rule of a foreign key's ON UPDATE or ON DELETE from the on_update and on_delete
// columns of SQLite's foreign_key_list pragma: SQLite's own keywords for the rule, the same in
// every build (not a message, which could be worded otherwise).
SQLINTEGER ForeignKeyRule(const std::optional<CString>& rule)
{
    const CString text = rule.value_or(CString());
    if (text.CompareNoCase(L"CASCADE") == 0)
        return SQL_CASCADE;
    if (text.CompareNoCase(L"RESTRICT") == 0)
        return SQL_RESTRICT;
    if (text.CompareNoCase(L"SET NULL") == 0)
        return SQL_SET_NULL;
    if (text.CompareNoCase(L"SET DEFAULT") == 0)
        return SQL_SET_DEFAULT;
    return SQL_NO_ACTION;
}

[[noreturn]] void ThrowUnread(const CStringPair& table, LPCWSTR pszWhat)
{
    throw new Zelt::CRDBException(CString(L"SQLite did not tell the ") + pszWhat + L" of main." +
                                  table.m_strSecond + L".");
}

} // namespace

CString SQLiteTempObjectHiding(CRDatabase& db, const CStringPair& name)
{
    if (!db.IsSQLite() || name.m_strSecond.IsEmpty() ||
        (!name.m_strFirst.IsEmpty() && name.m_strFirst.CompareNoCase(L"main") != 0))
        return CString();
    // COLLATE NOCASE folds A to Z alone, as SQLite does when it looks a name up.
    CString kind;
    if (!db.AskOneText(L"SELECT type FROM temp.sqlite_master WHERE type IN ('table', 'view') AND "
                       L"name = " +
                           db.StringLiteral(name.m_strSecond) + L" COLLATE NOCASE LIMIT 1",
                       kind))
        return CString();
    return kind;
}

void RefuseSQLiteHiddenObject(CRDatabase& db, const CStringPair& name, LPCWSTR pszWhat)
{
    const CString kind = SQLiteTempObjectHiding(db, name);
    if (kind.IsEmpty())
        return;
    throw new Zelt::CRDBException(
        L"The temporary " + kind + L" " + name.m_strSecond + L" hides main." + name.m_strSecond +
        L" from SQLite's ODBC driver, which would list the temporary " + kind + L"'s " + pszWhat +
        L" in its place. They are shown once the temporary " + kind + L" is dropped or renamed.");
}

void ReadSQLiteMainPrimaryKey(CRDatabase& db, const CStringPair& table, CPrimaryKeyArray& keys)
{
    keys.RemoveAll();
    std::vector<CString> names;
    if (!db.ReadOwnColumn(L"SELECT name FROM " +
                              SQLiteTablePragma(db, L"table_info", MainTable(table)) +
                              L" WHERE pk > 0 ORDER BY pk",
                          names))
        ThrowUnread(table, L"primary key");
    for (size_t i = 0; i < names.size(); ++i)
    {
        CRPrimaryKey::CPrimaryKeyInfo info{};
        Copy(info.szTableName, table.m_strSecond);
        Copy(info.szColumnName, names[i]);
        info.nKeySeq = static_cast<SQLINTEGER>(i + 1);
        keys.Add(info);
    }
}

void ReadSQLiteMainForeignKeys(CRDatabase& db, const CStringPair& table, CForeignKeyArray& keys)
{
    keys.RemoveAll();
    // A parent's column left out ("REFERENCES p") is the column of its primary key at the same
    // place; SQLite keeps the parent in the child's database.
    std::vector<COwnRow> rows;
    if (!db.ReadOwnRows(
            L"SELECT f.\"table\", coalesce(f.\"to\", (SELECT c.name FROM "
            L"pragma_table_info(f.\"table\", 'main') AS c WHERE c.pk = f.seq + 1)), f.\"from\", "
            L"f.seq + 1, f.on_update, f.on_delete FROM " +
                SQLiteTablePragma(db, L"foreign_key_list", MainTable(table)) +
                L" AS f ORDER BY f.id, f.seq",
            rows))
        ThrowUnread(table, L"foreign keys");
    for (const COwnRow& row : rows)
    {
        if (row.size() != 6)
            ThrowUnread(table, L"foreign keys");
        CRForeignKey::CForeignKeyInfo info{};
        Copy(info.szPkTableName, row[0]);
        Copy(info.szPkColumnName, row[1]);
        Copy(info.szFkTableName, table.m_strSecond);
        Copy(info.szFkColumnName, row[2]);
        info.nKeySeq = row[3] ? _wtoi(*row[3]) : 0;
        info.nUpdateRule = ForeignKeyRule(row[4]);
        info.nDeleteRule = ForeignKeyRule(row[5]);
        keys.Add(info);
    }
}
