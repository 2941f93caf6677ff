// The object trees: full fill and the refresh of one schema node.
#include "browser/db_tree_ctrl.h"

#include "app/app_settings.h"
#include "app/main_frame.h"
#include "browser/system_schemas.h"
#include "browser/tree_rules.h"
#include "dbaccess/error_report.h"
#include "resources/resource.h"
#include "services/database_helper.h"
#include "services/wait_dlg.h"

#include <algorithm>

namespace {

// The schema filter of a full fill: the remembered current schema when "CurSchema" is on.
CString GetFullFillSchema()
{
    // Answers an empty string when there is no main frame or the setting is off; that empty string
    // becomes a null schema argument through SchemaArg.
    CMainFrame* pFrame = GetMainFrame();
    if (pFrame == nullptr || !theSettings.m_bCurSchema)
        return CString();
    return pFrame->GetCurrentSchema();
}

// The returned pointer aims into the caller's CString, so that string must live as long as the
// read that uses it; an empty schema reaches the reads as null.
LPCWSTR SchemaArg(const CString& schema)
{
    return schema.IsEmpty() ? nullptr : (LPCWSTR)schema;
}

void RepaintMain()
{
    // UpdateWindow paints the pending invalid parts of the main window at once, so the window is
    // repainted just before and just after a read that may take long; a missing window or one
    // without a handle is skipped.
    CWnd* pMain = AfxGetMainWnd();
    if (pMain && pMain->GetSafeHwnd())
        pMain->UpdateWindow();
}

template <class Array, class Less>
void SortArray(Array& list, Less less)
{
    // Sorts in place through the array's raw buffer; arrays of zero or one element need no sort
    // and are left alone.
    if (list.GetSize() > 1)
        std::sort(list.GetData(), list.GetData() + list.GetSize(), less);
}

// Runs a read; a database or framework exception gets the standard report and answers false
// (the user's own Cancel of the wait answers false without one).
template <class Read>
bool ReadReporting(Read&& read)
{
    // bResult stays false when the read throws, so a thrown exception and a read that answers
    // false look the same to the caller.
    bool bResult = false;
    if (!RunReportingErrors([&] { bResult = read(); }))
        return false;
    return bResult;
}

} // namespace

// ---- Tables and views ------------------------------------------------------------------------

void CDBTableListTreeCtrl::Clear()
{
    // The cached records and schema names go with the items, so GetCachedNames and a later merge
    // start from nothing.
    CDBTreeCtrl::Clear();
    m_objects.RemoveAll();
    m_schemas.RemoveAll();
}

void CDBTableListTreeCtrl::GetCachedNames(CStringArray& names) const
{
    // Records with an empty table name add no name.
    for (INT_PTR i = 0; i < m_objects.GetSize(); ++i)
        if (m_objects[i].szTableName[0] != 0)
            names.Add(m_objects[i].szTableName);
}

bool CDBTableListTreeCtrl::ReadList(LPCWSTR pszSchema, CWaitHolder& wait, CTableInfoArray& list)
{
    // System tables are asked for only in the table tree and only when the dialog setting is on; a
    // view tree never asks for them.
    const bool bSystem = m_nListKind == DBOBJ_TABLE && theSettings.m_bTableDialogSysTables != 0;
    RepaintMain();
    bool bRead = ReadReporting(
        [&] { return m_pHelper->GetTables(&wait, pszSchema, m_nListKind, bSystem, list); });
    RepaintMain();
    if (!bRead)
        return false;
    // For MySQL the rows are narrowed to one database: the schema given, or, when that is empty,
    // the current database name; if that lookup throws it is reported and the database stays
    // empty.
    if (m_pHelper->GetDBMSKind() == DBMS_MYSQL)
    {
        // A database's node lists that database; the whole tree the current one.
        CString database = pszSchema;
        if (database.IsEmpty())
            RunReportingErrors([&] { database = m_pHelper->GetCurrentDatabaseName(); });
        FilterCatalogRows(true, database, list);
    }
    // Sorting by schema and then name keeps each schema's records together and orders the items
    // placed under every schema node.
    SortArray(list, CRTables::LessBySchemaAndName);
    return true;
}

void CDBTableListTreeCtrl::AddListItem(HTREEITEM hSchema, const CRTables::CTableInfo& info)
{
    // Views carry item data 0; system tables carry typeSystemTable with their own image; any other
    // table carries its table type as item data.
    if (m_nListKind == DBOBJ_VIEW)
        AddObjectItem(hSchema, info.szTableName, DBOIMG_VIEW, 0);
    else if (info.nTableType == CRTables::typeSystemTable)
        AddObjectItem(hSchema, info.szTableName, DBOIMG_SYSTEM_TABLE, CRTables::typeSystemTable);
    else
        AddObjectItem(hSchema, info.szTableName, DBOIMG_TABLE, (DWORD_PTR)info.nTableType);
}

bool CDBTableListTreeCtrl::BuildTree(CWaitHolder& wait)
{
    // The caches are emptied before the read, so a failed read leaves them empty; Fill then calls
    // Clear on the false answer.
    m_objects.RemoveAll();
    m_schemas.RemoveAll();
    if (!CanRead())
        return false;
    const CString schema = GetFullFillSchema();
    if (!ReadList(SchemaArg(schema), wait, m_objects))
        return false;
    int nCreated = 0;
    HTREEITEM hLast = nullptr;
    // Each record finds or creates the root node of its schema; a schema seen for the first time
    // in this fill is remembered in m_schemas and counted.
    for (INT_PTR i = 0; i < m_objects.GetSize(); ++i)
    {
        OnReadProgress(wait, i);
        bool bAdded = false;
        HTREEITEM hNode = FindOrAddSchemaNode(m_objects[i].szTableSchem, &bAdded);
        if (bAdded)
        {
            m_schemas.Add(m_objects[i].szTableSchem);
            ++nCreated;
            hLast = hNode;
        }
        AddListItem(hNode, m_objects[i]);
    }
    // Only when exactly one schema node was created is it expanded, e.g. with CurSchema on and
    // every row from that schema; two or more new nodes stay collapsed.
    if (nCreated == 1)
        Expand(hLast, TVE_EXPAND);
    m_bFilled = true;
    return true;
}

// The new list is read first; only a successful read deletes the node's children and replaces that
// schema's records in the cache, so a failed read leaves the node as it was.
bool CDBTableListTreeCtrl::MergeSchema(HTREEITEM hSchema, CWaitHolder& wait)
{
    if (!CanRead())
        return false;
    const CString schema = GetSchemaText(hSchema);
    CTableInfoArray list;
    if (!ReadList(SchemaArg(schema), wait, list))
        return false;
    DeleteChildren(hSchema);
    // A node with empty text stands for the read of all schemas, so the whole cache is replaced.
    if (schema.IsEmpty())
    {
        m_objects.RemoveAll();
    }
    else
    {
        // Compacts in place, keeping the other schemas' records in their order: merging A into [A,
        // B, A, C] copies B and C forward, nKept ends at 2 and the array becomes [B, C].
        INT_PTR nKept = 0;
        for (INT_PTR i = 0; i < m_objects.GetSize(); ++i)
        {
            if (schema == m_objects[i].szTableSchem)
                continue;
            if (nKept != i)
                m_objects[nKept] = m_objects[i];
            ++nKept;
        }
        m_objects.SetSize(nKept);
    }
    // The new records, already sorted by ReadList, are appended after the kept ones and placed
    // under the refreshed node.
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
    {
        m_objects.Add(list[i]);
        OnReadProgress(wait, i);
        AddListItem(hSchema, list[i]);
    }
    return true;
}

// ---- Procedures --------------------------------------------------------------------------------

void CDBProcsTreeCtrl::Clear()
{
    CDBTreeCtrl::Clear();
    m_procs.RemoveAll();
    m_schemas.RemoveAll();
}

void CDBProcsTreeCtrl::GetCachedNames(CStringArray& names) const
{
    for (INT_PTR i = 0; i < m_procs.GetSize(); ++i)
        if (!m_procs[i].m_strSecond.IsEmpty())
            names.Add(m_procs[i].m_strSecond);
}

// Collects the invalid objects of every listed kind into one array; a kind is skipped when marking
// is off or the helper cannot show its errors, and a read that answers false empties the array,
// after which later kinds may still add to it.
void CDBProcsTreeCtrl::ReadInvalid(CWaitHolder& wait, LPCWSTR pszSchema,
                                   std::initializer_list<int> kinds, CDBObjectsArray& invalid)
{
    invalid.RemoveAll();
    for (int nKind : kinds)
    {
        if (!theSettings.m_bMarkInvalidObjects || !m_pHelper->CanShowObjectErrors(nKind))
            continue;
        RepaintMain();
        bool bRead = m_pHelper->GetInvalidObjects(&wait, pszSchema, nKind, invalid);
        RepaintMain();
        if (!bRead)
            invalid.RemoveAll();
    }
}

void CDBProcsTreeCtrl::AddProcItem(HTREEITEM hSchema, const CDBStoredProcInfo& proc, bool bInvalid)
{
    // Functions get the function images and DBOBJ_FUNCTION as item data; every other type is shown
    // as a procedure.
    if (proc.m_nType == CDBStoredProcInfo::typeFunction)
        AddObjectItem(hSchema, proc.m_strSecond,
                      bInvalid ? DBOIMG_INVALID_FUNCTION : DBOIMG_FUNCTION, DBOBJ_FUNCTION);
    else
        AddObjectItem(hSchema, proc.m_strSecond,
                      bInvalid ? DBOIMG_INVALID_PROCEDURE : DBOIMG_PROCEDURE, DBOBJ_PROCEDURE);
}

// Runs only for Oracle with the package setting on. With hInto null each package goes under its
// own schema node, new nodes are counted and the last one is written through phLast; with hInto
// set every package goes under it and the answer is 0.
int CDBProcsTreeCtrl::AddPackages(CWaitHolder& wait, LPCWSTR pszSchema, HTREEITEM hInto,
                                  HTREEITEM* phLast)
{
    if (!theSettings.m_bTableDialogPackage || !m_pHelper->IsOracle())
        return 0;
    CDBObjectsArray invalid;
    ReadInvalid(wait, pszSchema, {DBOBJ_PACKAGE}, invalid);
    CDBObjectsArray packages;
    RepaintMain();
    bool bRead = m_pHelper->GetPackages(&wait, pszSchema, packages);
    RepaintMain();
    // A failed package read adds nothing and answers 0.
    if (!bRead)
        return 0;
    SortArray(packages, LessByNamePair);
    int nCreated = 0;
    for (INT_PTR i = 0; i < packages.GetSize(); ++i)
    {
        OnReadProgress(wait, i);
        HTREEITEM hNode = hInto;
        if (hNode == nullptr)
        {
            bool bAdded = false;
            hNode = FindOrAddSchemaNode(packages[i].m_strFirst, &bAdded);
            if (bAdded)
            {
                ++nCreated;
                *phLast = hNode;
            }
        }
        // The size test skips the lookup when no object is invalid.
        const bool bInvalid =
            invalid.GetSize() > 0 && invalid.Find(packages[i].m_strFirst, packages[i].m_strSecond);
        AddObjectItem(hNode, packages[i].m_strSecond,
                      bInvalid ? DBOIMG_INVALID_PACKAGE : DBOIMG_PACKAGE, DBOBJ_PACKAGE);
    }
    return nCreated;
}

bool CDBProcsTreeCtrl::BuildTree(CWaitHolder& wait)
{
    if (!CanRead())
        return false;
    // The whole fill runs inside ReadReporting, so a throw from any read is reported and answers
    // false, which Fill turns into Clear.
    return ReadReporting([&] {
        const CString schema = GetFullFillSchema();
        CDBObjectsArray invalid;
        // The invalid objects are read before the caches are emptied, so they are ready when the
        // items are placed.
        ReadInvalid(wait, SchemaArg(schema), {DBOBJ_PROCEDURE, DBOBJ_FUNCTION}, invalid);
        m_procs.RemoveAll();
        m_schemas.RemoveAll();
        RepaintMain();
        bool bRead = m_pHelper->GetProcedures(&wait, SchemaArg(schema), m_procs);
        RepaintMain();
        // System-schema objects are removed only after a successful read and only when
        // HidesSystemSchemas says so for this schema; the lambda gives each record's schema.
        if (bRead && HidesSystemSchemas(*m_pHelper, schema))
            RemoveSystemSchemaObjects(
                m_pHelper->GetDBMSKind(), m_procs,
                [](const CDBStoredProcInfo& proc) { return proc.m_strFirst; });
        int nCreated = 0;
        HTREEITEM hLast = nullptr;
        // A failed procedure read still lets packages be added, and the fill still counts as done.
        if (bRead)
        {
            SortArray(m_procs, LessByNamePair);
            for (INT_PTR i = 0; i < m_procs.GetSize(); ++i)
            {
                OnReadProgress(wait, i);
                bool bAdded = false;
                HTREEITEM hNode = FindOrAddSchemaNode(m_procs[i].m_strFirst, &bAdded);
                if (bAdded)
                {
                    m_schemas.Add(m_procs[i].m_strFirst);
                    ++nCreated;
                    hLast = hNode;
                }
                const bool bInvalid = invalid.GetSize() > 0 &&
                                      invalid.Find(m_procs[i].m_strFirst, m_procs[i].m_strSecond);
                AddProcItem(hNode, m_procs[i], bInvalid);
            }
        }
        // New schema nodes from procedures and packages are added together: one from each gives 2,
        // and then nothing is expanded.
        nCreated += AddPackages(wait, SchemaArg(schema), nullptr, &hLast);
        if (nCreated == 1)
            Expand(hLast, TVE_EXPAND);
        m_bFilled = true;
        return true;
    });
}

bool CDBProcsTreeCtrl::MergeSchema(HTREEITEM hSchema, CWaitHolder& wait)
{
    if (!CanRead())
        return false;
    return ReadReporting([&] {
        const CString schema = GetSchemaText(hSchema);
        CDBObjectsArray invalid;
        ReadInvalid(wait, schema, {DBOBJ_PROCEDURE, DBOBJ_FUNCTION}, invalid);
        CDBStoredProcsArray list;
        RepaintMain();
        bool bRead = m_pHelper->GetProcedures(&wait, schema, list);
        RepaintMain();
        if (bRead)
        {
            // Children are deleted only after a successful read.
            DeleteChildren(hSchema);
            INT_PTR nKept = 0;
            for (INT_PTR i = 0; i < m_procs.GetSize(); ++i)
            {
                // An empty schema skips every record, so nKept stays 0 and the cache keeps only
                // the new list.
                if (schema.IsEmpty() || schema == m_procs[i].m_strFirst)
                    continue;
                if (nKept != i)
                    m_procs[nKept] = m_procs[i];
                ++nKept;
            }
            m_procs.SetSize(nKept);
            // The cache takes the new records in read order; only the items placed below follow
            // the sorted order.
            m_procs.Append(list);
            SortArray(list, LessByNamePair);
            for (INT_PTR i = 0; i < list.GetSize(); ++i)
            {
                OnReadProgress(wait, i);
                const bool bInvalid =
                    invalid.GetSize() > 0 && invalid.Find(list[i].m_strFirst, list[i].m_strSecond);
                AddProcItem(hSchema, list[i], bInvalid);
            }
        }
        HTREEITEM hLast = nullptr;
        // hInto is the refreshed node, so packages go straight under it and no schema node is
        // created.
        AddPackages(wait, schema, hSchema, &hLast);
        return true;
    });
}

// ---- Triggers ----------------------------------------------------------------------------------

int CDBTriggersTreeCtrl::AddTriggers(CWaitHolder& wait, LPCWSTR pszSchema, HTREEITEM hInto,
                                     HTREEITEM* phLast)
{
    // Follows the same layout as AddPackages: with hInto null, triggers go under their own schema
    // nodes and new nodes are counted; with hInto set, they all go under hInto and the answer is
    // 0.
    CDBObjectsArray invalid;
    if (theSettings.m_bMarkInvalidObjects && m_pHelper->CanShowObjectErrors(DBOBJ_TRIGGER))
    {
        RepaintMain();
        // A failed read of invalid triggers leaves no trigger marked.
        if (!m_pHelper->GetInvalidObjects(&wait, pszSchema, DBOBJ_TRIGGER, invalid))
            invalid.RemoveAll();
        RepaintMain();
    }
    CDBObjectsArray triggers;
    RepaintMain();
    bool bRead = m_pHelper->GetTriggers(&wait, pszSchema, triggers);
    RepaintMain();
    // A failed trigger read adds nothing and answers 0.
    if (!bRead)
        return 0;
    SortArray(triggers, LessByNamePair);
    int nCreated = 0;
    for (INT_PTR i = 0; i < triggers.GetSize(); ++i)
    {
        OnReadProgress(wait, i);
        HTREEITEM hNode = hInto;
        if (hNode == nullptr)
        {
            bool bAdded = false;
            hNode = FindOrAddSchemaNode(triggers[i].m_strFirst, &bAdded);
            if (bAdded)
            {
                ++nCreated;
                *phLast = hNode;
            }
        }
        const bool bInvalid =
            invalid.GetSize() > 0 && invalid.Find(triggers[i].m_strFirst, triggers[i].m_strSecond);
        AddObjectItem(hNode, triggers[i].m_strSecond,
                      bInvalid ? DBOIMG_INVALID_TRIGGER : DBOIMG_TRIGGER, DBOBJ_TRIGGER);
    }
    return nCreated;
}

bool CDBTriggersTreeCtrl::BuildTree(CWaitHolder& wait)
{
    if (!CanRead())
        return false;
    return ReadReporting([&] {
        // A database that cannot list triggers gets an empty tree that still counts as filled.
        if (m_pHelper->CanListTriggers())
        {
            const CString schema = GetFullFillSchema();
            HTREEITEM hLast = nullptr;
            if (AddTriggers(wait, SchemaArg(schema), nullptr, &hLast) == 1)
                Expand(hLast, TVE_EXPAND);
        }
        m_bFilled = true;
        return true;
    });
}

bool CDBTriggersTreeCtrl::MergeSchema(HTREEITEM hSchema, CWaitHolder& wait)
{
    if (!CanRead())
        return false;
    // Here the children go before the read, so a read that fails or throws leaves the node empty.
    DeleteChildren(hSchema);
    return ReadReporting([&] {
        if (m_pHelper->CanListTriggers())
        {
            HTREEITEM hLast = nullptr;
            AddTriggers(wait, GetSchemaText(hSchema), hSchema, &hLast);
        }
        return true;
    });
}

// ---- The steps around every builder and merge ---------------------------------------------------

bool CDBTreeCtrl::Fill(CWaitHolder& wait)
{
    // The schema nodes found by their text while the builder places the records (the first root
    // item of a text, as a scan of the root items finds it).
    struct CSchemaIndexScope
    {
        // The constructor maps the text of each root item to its node; emplace keeps the first
        // node when two root items share a text. The destructor drops the map and the flag on
        // every exit, a throw included.
        CDBTreeCtrl& tree;
        explicit CSchemaIndexScope(CDBTreeCtrl& t) : tree(t)
        {
            tree.m_schemaNodes.clear();
            for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h))
                tree.m_schemaNodes.emplace(std::wstring(tree.GetSchemaText(h)), h);
            tree.m_bSchemaIndex = true;
        }
        ~CSchemaIndexScope()
        {
            tree.m_bSchemaIndex = false;
            tree.m_schemaNodes.clear();
        }
    };
    // The index is built inside the step and lives only as long as the build.
    return RunFillStep(wait, GetStatusTextID(), [&] {
        CSchemaIndexScope index(*this);
        if (BuildTree(wait))
            return true;
        // A failed build clears the partly filled tree and its caches.
        Clear();
        return false;
    });
}

bool CDBTreeCtrl::RefreshSchema(HTREEITEM hSchema, CWaitHolder& wait)
{
    // The node's items go and come again without redrawing: with it, each item deleted from or
    // placed under an expanded node recomputed the tree's scroll range over all its items, a
    // hundred seconds for a schema of ten thousand tables.
    struct CNoRedrawScope
    {
        CDBTreeCtrl& tree;
        // The destructor turns redrawing back on and invalidates the tree, even when the merge
        // throws, so the tree is painted once after the merge.
        explicit CNoRedrawScope(CDBTreeCtrl& t) : tree(t) { tree.SetRedraw(FALSE); }
        ~CNoRedrawScope()
        {
            tree.SetRedraw(TRUE);
            tree.Invalidate();
        }
    };
    return RunFillStep(wait, GetStatusTextID(), [&] {
        CNoRedrawScope noRedraw(*this);
        return MergeSchema(hSchema, wait);
    });
}
