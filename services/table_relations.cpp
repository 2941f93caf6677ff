// Join trees along foreign keys and the text of their LEFT JOINs.
#include "services/table_relations.h"

#include "dbaccess/sql_names.h"

namespace {

// A node of a join tree: a table, the alias it is joined under and the column pairs that join
// it to its parent. Nodes are values: a copy copies the subtree.
struct CJoinNode
{
    // Index into the builder's entries; a root in m_roots holds its own slot number, so
    // m_roots[nEntry] is always the root grown for that entry.
    size_t nEntry = 0;
    CString strAlias; // empty for a root
    // Column pairs sharing one foreign-key name, one pair per key column. Only a root has none,
    // and WriteNode uses that to choose between the plain table form and the LEFT JOIN form.
    std::vector<CTableRelation> relations;
    std::vector<CJoinNode> children;
};

// Counts, per table name, how many join nodes have taken an alias for it. One counter serves all
// trees of a build, and it is keyed by table name alone, so the same table name in two schemas
// shares a count.
typedef std::map<CString, unsigned> CAliasCounter;

// The first use of a name returns the name itself and records 1; each later use raises the count
// and appends it, e.g. "Orders", then "Orders2", then "Orders3".
CString MakeJoinAlias(CAliasCounter& counter, const CString& strTable)
{
    auto it = counter.find(strTable);
    if (it == counter.end())
    {
        counter[strTable] = 1;
        return strTable;
    }
    ++it->second;
    CString alias;
    alias.Format(L"%s%u", static_cast<LPCWSTR>(strTable), it->second);
    return alias;
}

// Linear search on exact schema and table; the first match wins when entries repeat, and -1 means
// the table is not among the entries.
int FindEntry(const std::vector<CJoinTableEntry>& entries, const CString& strSchema,
              const CString& strTable)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].m_strSchema == strSchema && entries[i].m_strTable == strTable)
            return static_cast<int>(i);
    return -1;
}

class CJoinBuilder
{
public:
    // Holds the entries by reference: Build raises their m_nJoinCount and m_nExpansionCount, and
    // the caller sees those counts afterwards.
    CJoinBuilder(std::vector<CJoinTableEntry>& entries, CRDatabase* pDatabase, int nKind)
        : m_entries(entries), m_pDatabase(pDatabase), m_nKind(nKind)
    {}

    // Two passes with pfnStep called once per entry in each, and a false from it aborts without
    // touching strText. The first pass grows a tree for each entry whose join count is still 0
    // when its turn comes. The second pass writes only the entries whose count is still 0 after
    // all growth. Example: Orders (0) has a key to Customers (1). Orders grows the child
    // Customers, whose count becomes 1, so Customers is neither grown nor written as a root.
    bool Build(CString& strText, const std::function<bool()>& pfnStep)
    {
        // Every root is sized and numbered before any Expand, because Expand may copy
        // m_roots[j].children for any j.
        m_roots.resize(m_entries.size());
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_roots[i].nEntry = i;
        for (size_t i = 0; i < m_roots.size(); ++i)
        {
            if (m_entries[i].m_nJoinCount == 0)
                Expand(m_roots[i], {i});
            if (pfnStep && !pfnStep())
                return false;
        }
        CString collected;
        for (size_t i = 0; i < m_roots.size(); ++i)
        {
            if (m_entries[i].m_nJoinCount == 0)
            {
                CString tree;
                WriteNode(m_roots[i], CString(), tree);
                if (!tree.IsEmpty())
                {
                    if (!collected.IsEmpty())
                        collected += L",\n";
                    collected += tree;
                }
            }
            if (pfnStep && !pfnStep())
                return false;
        }
        strText = collected;
        // Trees are joined by ",\n", giving one FROM list. Without entries, or with every entry
        // joined elsewhere, the result is false with empty text.
        return !collected.IsEmpty();
    }

private:
    // Side 1 of each relation names the table to join and side 2 names this node's table. All
    // relations are grouped into children first, so a composite key becomes one child with several
    // column pairs. Only then is each child grown.
    void Expand(CJoinNode& node, const std::vector<size_t>& path)
    {
        for (const CTableRelation& r : m_entries[node.nEntry].m_relations)
        {
            // Only named relations are used, since the name is what groups the columns of one key.
            if (r.m_strFKName.IsEmpty())
                continue;
            const int j = FindEntry(m_entries, r.m_strSchema1, r.m_strTable1);
            if (j < 0)
                continue;
            bool onPath = false;
            for (size_t p : path)
                onPath = onPath || p == static_cast<size_t>(j);
            if (onPath) // a table is joined once per branch; this also ends cycles
                continue;
            // A child matches only on the same table and the same key name, so two keys to one
            // table give two children, each with its own alias. front() is safe because every
            // child is created with one relation.
            CJoinNode* pSame = nullptr;
            for (CJoinNode& child : node.children)
                if (child.nEntry == static_cast<size_t>(j) &&
                    child.relations.front().m_strFKName == r.m_strFKName)
                    pSame = &child;
            if (pSame)
                pSame->relations.push_back(r);
            else
            {
                CJoinNode child;
                child.nEntry = static_cast<size_t>(j);
                child.strAlias = MakeJoinAlias(m_aliases, m_entries[j].m_strTable);
                child.relations.push_back(r);
                node.children.push_back(child);
            }
        }
        for (CJoinNode& child : node.children)
        {
            CJoinTableEntry& entry = m_entries[child.nEntry];
            // A join count of 0 means the entry was never joined as a child, so a nonzero
            // expansion count means its root tree has been grown already. Raising the join count
            // keeps that root out of the second pass, so its tree, with its aliases, is written
            // once, here.
            if (entry.m_nJoinCount == 0 && entry.m_nExpansionCount != 0)
            {
                // Its own tree was grown already: take that instead of growing it again.
                ++entry.m_nJoinCount;
                child.children = m_roots[child.nEntry].children;
                continue;
            }
            // Counted on the parent before the recursion, so the parent counts as expanded even
            // while its subtree is still growing.
            ++m_entries[node.nEntry].m_nExpansionCount;
            ++entry.m_nJoinCount;
            // Each branch gets its own copy of the path, so sibling branches may each join the
            // same table under different aliases.
            std::vector<size_t> childPath = path;
            childPath.push_back(child.nEntry);
            Expand(child, childPath);
        }
    }

    CString TableName(const CString& strSchema, const CString& strTable)
    {
        return StatementObjectName(CStringPair(strSchema, strTable), m_pDatabase);
    }

    CString Quoted(const CString& strName) { return QuoteSQLNameIfNeeded(strName, m_pDatabase); }

    // Writes depth first into text: the node's own table, then each child with this node's alias
    // as the parent alias, so every ON clause names only tables already written.
    void WriteNode(const CJoinNode& node, const CString& strParentAlias, CString& text)
    {
        const CJoinTableEntry& entry = m_entries[node.nEntry];
        if (node.relations.empty())
        {
            if (!text.IsEmpty())
                text += L", ";
            text += TableName(entry.m_strSchema, entry.m_strTable);
            if (!node.strAlias.IsEmpty())
                text += L" AS " + Quoted(node.strAlias);
        }
        else
        {
            if (!text.IsEmpty())
                text += L"\nLEFT JOIN ";
            text += TableName(entry.m_strSchema, entry.m_strTable);
            if (!node.strAlias.IsEmpty())
                text += L" " + Quoted(node.strAlias);
            text += L" ON\n";
            for (size_t i = 0; i < node.relations.size(); ++i)
            {
                const CTableRelation& r = node.relations[i];
                if (i)
                    text += L" AND\n";
                // Aliases and columns are quoted like any name: an alias is a table name, and a
                // column in mixed case is folded by PostgreSQL unless quoted.
                text += strParentAlias.IsEmpty() ? TableName(r.m_strSchema2, r.m_strTable2)
                                                 : Quoted(strParentAlias);
                text += L"." + Quoted(r.m_strColumn2) + L"=";
                text += node.strAlias.IsEmpty() ? TableName(r.m_strSchema1, r.m_strTable1)
                                                : Quoted(node.strAlias);
                text += L"." + Quoted(r.m_strColumn1);
            }
            // Access wants nested joins in parentheses, so the whole tree text so far is wrapped
            // after each join, e.g. "((A LEFT JOIN B ON …) LEFT JOIN C ON …)". This applies per
            // tree, since Build passes each tree its own string.
            if (m_nKind == DBMS_ACCESS)
                text = L"(" + text + L")";
        }
        for (const CJoinNode& child : node.children)
            WriteNode(child, node.strAlias, text);
    }

    std::vector<CJoinTableEntry>& m_entries;
    CRDatabase* m_pDatabase;
    int m_nKind;
    std::vector<CJoinNode> m_roots;
    CAliasCounter m_aliases;
};

} // namespace

// Swaps the two sides, so the table that was referenced becomes side 2.
void CTableRelation::Reverse()
{
    std::swap(m_strSchema1, m_strSchema2);
    std::swap(m_strTable1, m_strTable2);
    std::swap(m_strColumn1, m_strColumn2);
}

// One relation per key column row: side 1 is the primary-key table and side 2 is the foreign-key
// table.
void AppendForeignKeyRelations(const CForeignKeyArray& keys, std::vector<CTableRelation>& out)
{
    // Both values persist across rows. Consecutive columns of one unnamed key share strRunName,
    // and nUnnamed numbers the unnamed keys across the whole array.
    int nUnnamed = 0;
    CString strRunName;
    for (INT_PTR i = 0; i < keys.GetSize(); ++i)
    {
        const auto& k = keys[i];
        CTableRelation r;
        r.m_strSchema1 = k.szPkTableSchem;
        r.m_strTable1 = k.szPkTableName;
        r.m_strColumn1 = k.szPkColumnName;
        r.m_strSchema2 = k.szFkTableSchem;
        r.m_strTable2 = k.szFkTableName;
        r.m_strColumn2 = k.szFkColumnName;
        r.m_strPKName = k.szPkName;
        r.m_strFKName = k.szFkName;
        // Unnamed keys get a made-up name so Expand can still group their columns; e.g. Orders
        // rows with KEY_SEQ 1, 2, 1 become "Orders#1", "Orders#1", "Orders#2".
        if (r.m_strFKName.IsEmpty())
        {
            // A KEY_SEQ of 1 (or none) starts the next unnamed key.
            if (k.nKeySeq <= 1 || strRunName.IsEmpty())
                strRunName.Format(L"%s#%d", k.szFkTableName, ++nUnnamed);
            r.m_strFKName = strRunName;
        }
        out.push_back(r);
    }
}

// strText is emptied first, so an abort leaves it empty. The counts in entries are used as the
// caller left them: an entry that arrives with a nonzero join count is never a root.
bool BuildJoinText(std::vector<CJoinTableEntry>& entries, CRDatabase* pDatabase, int nDBMSKind,
                   CString& strText, const std::function<bool()>& pfnStep)
{
    strText.Empty();
    CJoinBuilder builder(entries, pDatabase, nDBMSKind);
    return builder.Build(strText, pfnStep);
}
