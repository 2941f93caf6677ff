// The object trees: context menus and the commands on their items.
#include "browser/db_tree_ctrl.h"

#include "app/main_frame.h"
#include "browser/object_dialogs.h"
#include "browser/rename_dlg.h"
#include "browser/tree_rules.h"
#include "dbaccess/error_report.h"
#include "resources/resource.h"
#include "services/database_helper.h"
#include "services/wait_dlg.h"
#include "util/utility.h"
#include "windows/filter_dlg.h"

// ---- Menus -------------------------------------------------------------------------------------

UINT CDBTreeCtrl::TrackPopupMenu(CMenu& menu, int nPopup, CPoint point)
{
    m_menuPainter.SetMenu(&menu);
    CMenu* pPopup = menu.GetSubMenu(nPopup);
    if (pPopup == nullptr)
        return 0;
    // When s_nTestMenuCommand is set, its value is returned in place of showing the menu, and
    // std::exchange resets it to 0, so it answers one menu only. This check comes after the
    // submenu lookup, so a missing popup still returns 0 and leaves the value waiting for the next
    // menu.
    if (s_nTestMenuCommand != 0)
        return std::exchange(s_nTestMenuCommand, 0u);
    ClientToScreen(&point);
    // TPM_RETURNCMD makes the call return the chosen command ID instead of posting WM_COMMAND; a
    // dismissed menu gives 0, which callers read as no command.
    UINT nID =
        (UINT)pPopup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, this);
    // Repaints whatever the menu covered before the caller runs the chosen command, which may open
    // dialogs or wait on the database.
    UpdateWindow();
    return nID;
}

// A menu resource that fails to load gives 0, the same as a dismissed menu, so nothing is
// dispatched.
UINT CDBTreeCtrl::TrackPopupMenuById(UINT nMenuID, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(nMenuID))
        return 0;
    return TrackPopupMenu(menu, 0, point);
}

// Every item, whatever it is, gets the schema menu at popup 0; the derived trees fall back to this
// for a null item or a missing helper.
bool CDBTreeCtrl::BuildContextMenu(HTREEITEM, CMenu& menu, int& nPopup)
{
    nPopup = 0;
    return menu.LoadMenu(IDR_DBO_SCHEMA_MENU) != FALSE;
}

// The menu is destroyed before the command is dispatched, so it is not held while the command
// runs; 0 means nothing was chosen.
void CDBTreeCtrl::ShowContextMenu(HTREEITEM hItem, CPoint point)
{
    CMenu menu;
    int nPopup = 0;
    if (!BuildContextMenu(hItem, menu, nPopup))
        return;
    const UINT nID = TrackPopupMenu(menu, nPopup, point);
    menu.DestroyMenu();
    if (nID != 0)
        DispatchCommand(hItem, nID);
}

namespace {

// Removes by command ID. The return of DeleteMenu is ignored, so an ID the menu lacks is simply
// skipped.
void RemoveCommands(CMenu& menu, const std::vector<UINT>& ids)
{
    for (UINT nID : ids)
        menu.DeleteMenu(nID, MF_BYCOMMAND);
}

CMainFrame* Frame()
{
    return GetMainFrame();
}

} // namespace

// Three cases: a null item or no helper falls back to the base schema menu; a schema item gets the
// table-schema menu; an object item gets the table menu, cut down to what the helper's
// capabilities allow.
bool CDBTablesTreeCtrl::BuildContextMenu(HTREEITEM hItem, CMenu& menu, int& nPopup)
{
    nPopup = 0;
    if (hItem == nullptr || m_pHelper == nullptr)
        return CDBTreeCtrl::BuildContextMenu(hItem, menu, nPopup);
    if (!IsObjectItem(hItem))
    {
        if (!menu.LoadMenu(IDR_DBO_TABLE_SCHEMA_MENU))
            return false;
        // The constraints entry is removed when the helper cannot show table constraints.
        if (!m_pHelper->CanShowTableConstraints(DBOBJ_TABLE))
            menu.DeleteMenu(ID_DBO_SCHEMA_CONSTRAINTS, MF_BYCOMMAND);
        return true;
    }
    if (!menu.LoadMenu(IDR_DBO_TABLE_MENU))
        return false;
    // Drop is greyed rather than removed, so it stays visible when CanDropTreeItem refuses the
    // item's data.
    if (!CanDropTreeItem(DBOBJ_TABLE, GetItemData(hItem)))
        menu.EnableMenuItem(ID_DBO_DROP, MF_BYCOMMAND | MF_GRAYED);
    RemoveCommands(menu,
                   GetRemovedObjectCommands(DBOBJ_TABLE, GetMenuCaps(*m_pHelper, DBOBJ_TABLE)));
    return true;
}

// Follows the table tree's cases, but with no constraints entry and no drop check.
bool CDBViewsTreeCtrl::BuildContextMenu(HTREEITEM hItem, CMenu& menu, int& nPopup)
{
    nPopup = 0;
    if (hItem == nullptr || m_pHelper == nullptr)
        return CDBTreeCtrl::BuildContextMenu(hItem, menu, nPopup);
    if (!IsObjectItem(hItem))
        return menu.LoadMenu(IDR_DBO_VIEW_SCHEMA_MENU) != FALSE;
    if (!menu.LoadMenu(IDR_DBO_VIEW_MENU))
        return false;
    RemoveCommands(menu, GetRemovedObjectCommands(DBOBJ_VIEW, GetMenuCaps(*m_pHelper, DBOBJ_VIEW)));
    return true;
}

// IsObjectItem is tested before the helper here. Removals apply to the popup that will be shown,
// because packages use a different popup.
bool CDBProcsTreeCtrl::BuildContextMenu(HTREEITEM hItem, CMenu& menu, int& nPopup)
{
    nPopup = 0;
    if (!IsObjectItem(hItem) || m_pHelper == nullptr)
        return CDBTreeCtrl::BuildContextMenu(hItem, menu, nPopup);
    if (!menu.LoadMenu(IDR_DBO_PROC_MENU))
        return false;
    const int nKind = GetObjectKind(hItem);
    // nPopup is written back through the reference, so TrackPopupMenu shows the same popup the
    // removals were made on: 1 for a package, 0 for any other kind.
    nPopup = nKind == DBOBJ_PACKAGE ? 1 : 0;
    CMenu* pPopup = menu.GetSubMenu(nPopup);
    if (pPopup != nullptr)
        RemoveCommands(*pPopup, GetRemovedObjectCommands(nKind, GetMenuCaps(*m_pHelper, nKind)));
    return true;
}

bool CDBTriggersTreeCtrl::BuildContextMenu(HTREEITEM hItem, CMenu& menu, int& nPopup)
{
    nPopup = 0;
    if (!IsObjectItem(hItem) || m_pHelper == nullptr)
        return CDBTreeCtrl::BuildContextMenu(hItem, menu, nPopup);
    if (!menu.LoadMenu(IDR_DBO_TRIGGER_MENU))
        return false;
    RemoveCommands(menu,
                   GetRemovedObjectCommands(DBOBJ_TRIGGER, GetMenuCaps(*m_pHelper, DBOBJ_TRIGGER)));
    return true;
}

// ---- Dispatch ----------------------------------------------------------------------------------

void CDBTablesTreeCtrl::DispatchCommand(HTREEITEM hItem, UINT nCommand)
{
    // Null and schema items: Save data saves the schema's tables, and Constraints opens the dialog
    // for the schema with an empty object name. All else goes to OnSchemaCommand, which acts only
    // on refresh.
    if (!IsObjectItem(hItem))
    {
        if (hItem != nullptr && nCommand == ID_DBO_SAVE_DATA)
            SaveData(hItem);
        else if (hItem != nullptr && nCommand == ID_DBO_SCHEMA_CONSTRAINTS)
            ShowConstraintsDialog(m_pHelper, CStringPair(GetSchemaText(hItem), CString()), nullptr);
        else
            OnSchemaCommand(hItem, nCommand);
        return;
    }
    const CStringPair name = GetObjectName(hItem);
    switch (nCommand)
    {
    case ID_QUERY_TABLE_INFO: ShowProperties(name, DBOBJ_TABLE, DBOPAGE_COLUMNS); break;
    case ID_DBO_INDEXES: ShowProperties(name, DBOBJ_TABLE, DBOPAGE_INDEXES); break;
    case ID_DBO_CONSTRAINTS: ShowProperties(name, DBOBJ_TABLE, DBOPAGE_CONSTRAINTS); break;
    case ID_DBO_TRIGGERS: ShowProperties(name, DBOBJ_TABLE, DBOPAGE_TRIGGERS); break;
    // Open passes mode 1, which OpenWithFilter turns into true for OpenDBObject. Open with filter
    // passes mode 0 and asks for a filter first.
    case ID_DBO_OPEN: Open(hItem, 1); break;
    case ID_DBO_OPEN_FILTER: OpenWithFilter(hItem, 0, true); break;
    case ID_DBO_COPY_NAME: CopyName(hItem); break;
    case ID_DBO_RENAME: RenameObject(hItem, DBOBJ_TABLE); break;
    case ID_DBO_DROP: Drop(hItem); break;
    case ID_DBO_SAVE_DATA: SaveData(hItem); break;
    default: break;
    }
}

void CDBViewsTreeCtrl::DispatchCommand(HTREEITEM hItem, UINT nCommand)
{
    if (!IsObjectItem(hItem))
    {
        if (hItem != nullptr && nCommand == ID_DBO_SAVE_DATA)
            SaveData(hItem);
        else
            OnSchemaCommand(hItem, nCommand);
        return;
    }
    const CStringPair name = GetObjectName(hItem);
    switch (nCommand)
    {
    case ID_QUERY_TABLE_INFO: ShowProperties(name, DBOBJ_VIEW, DBOPAGE_COLUMNS); break;
    case ID_DBO_TRIGGERS: ShowProperties(name, DBOBJ_VIEW, DBOPAGE_TRIGGERS); break;
    case ID_DBO_OPEN: Open(hItem, 1); break;
    case ID_DBO_OPEN_FILTER: OpenWithFilter(hItem, 0, true); break;
    // Shows the plan of a SELECT over the whole view, not the view's own text.
    case ID_DBO_OPEN_PLAN: OpenExecutionPlan(hItem); break;
    case ID_DBO_VIEW_TEXT: OpenSourceInSQLWindow(name, DBOBJ_VIEW); break;
    case ID_DBO_COPY_NAME: CopyName(hItem); break;
    case ID_DBO_RENAME: RenameObject(hItem, DBOBJ_VIEW); break;
    case ID_DBO_DROP: Drop(hItem); break;
    case ID_DBO_SAVE_DATA: SaveData(hItem); break;
    default: break;
    }
}

void CDBProcsTreeCtrl::DispatchCommand(HTREEITEM hItem, UINT nCommand)
{
    if (!IsObjectItem(hItem))
    {
        OnSchemaCommand(hItem, nCommand);
        return;
    }
    const int nKind = GetObjectKind(hItem);
    const CStringPair name = GetObjectName(hItem);
    switch (nCommand)
    {
    // Uses the item's own kind (procedure, function or package) for the properties page.
    case ID_QUERY_TABLE_INFO: ShowProperties(name, nKind, DBOPAGE_PARAMETERS); break;
    case ID_DBO_VIEW_ERRORS: ShowProperties(name, nKind, DBOPAGE_ERRORS); break;
    case ID_DBO_OPEN:
    // Both commands run Open, which shows a package's text instead of calling it.
    case ID_DBO_EXECUTE: Open(hItem, 1); break;
    case ID_DBO_VIEW_TEXT: ViewText(hItem); break;
    case ID_DBO_COPY_NAME: CopyName(hItem); break;
    case ID_DBO_RENAME: RenameObject(hItem, nKind); break;
    case ID_DBO_DROP: Drop(hItem); break;
    default: break;
    }
}

void CDBTriggersTreeCtrl::DispatchCommand(HTREEITEM hItem, UINT nCommand)
{
    if (!IsObjectItem(hItem))
    {
        OnSchemaCommand(hItem, nCommand);
        return;
    }
    switch (nCommand)
    {
    // Only this case needs the object name, so it is read here rather than before the switch.
    case ID_DBO_VIEW_ERRORS:
        ShowProperties(GetObjectName(hItem), DBOBJ_TRIGGER, DBOPAGE_ERRORS);
        break;
    case ID_DBO_VIEW_TEXT: ViewText(hItem); break;
    case ID_DBO_COPY_NAME: CopyName(hItem); break;
    case ID_DBO_RENAME: RenameObject(hItem, DBOBJ_TRIGGER); break;
    case ID_DBO_DROP: Drop(hItem); break;
    default: break;
    }
}

// ---- Operations --------------------------------------------------------------------------------

void CDBTreeCtrl::OnSchemaCommand(HTREEITEM hItem, UINT nCommand)
{
    // Refresh is the only schema command; any other ID is ignored.
    if (nCommand != ID_DBO_REFRESH)
        return;
    // The inner braces end CWaitHolder before ShowLoading(false), so the loading state outlasts
    // the wait.
    ShowLoading(true);
    {
        CWaitHolder wait;
        // A null item rebuilds the whole tree: Clear, then Fill. A schema item refreshes only that
        // schema.
        if (hItem == nullptr)
        {
            Clear();
            Fill(wait);
        }
        else
        {
            RefreshSchema(hItem, wait);
        }
    }
    ShowLoading(false);
}

void CDBTreeCtrl::ShowProperties(const CStringPair& name, int nKind, int nPage)
{
    ShowDBObjectProperties(m_pHelper, name, nKind, nPage, this);
}

void CDBTreeCtrl::Drop(HTREEITEM hItem)
{
    if (!IsObjectItem(hItem) || m_pHelper == nullptr)
        return;
    const int nKind = GetObjectKind(hItem);
    const CString question = MakeDropQuestion(nKind, GetQuotedName(hItem));
    // MB_DEFBUTTON2 makes No the default, so pressing Enter keeps the object.
    if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return;
    const CStringPair name = GetObjectName(hItem);
    bool bDropped = false;
    // A Cancel of the wait is the user's own: it needs no word more.
    RunReportingErrors([&] {
        // The wait dialog lives inside the lambda and is closed before the tree item is deleted.
        CWaitDlg wait(nullptr, CWaitDlg::flagCancel);
        wait.SetProcessText(L"Dropping...");
        wait.SetInfoText(GetQuotedName(hItem));
        bDropped = m_pHelper->RunObjectStatement(
            &wait, [&] { return m_pHelper->DropObject(nKind, name); });
    });
    // The item is removed only when RunObjectStatement reports success; a failure or a cancel
    // leaves the tree as it was.
    if (bDropped)
        DeleteItem(hItem);
}

void CDBTreeCtrl::CopyName(HTREEITEM hItem)
{
    if (!IsObjectItem(hItem))
        return;
    CopyTextToClipboard(this, GetQuotedName(hItem));
}

void CDBTreeCtrl::RenameObject(HTREEITEM hItem, int nKind)
{
    if (!IsObjectItem(hItem) || m_pHelper == nullptr)
        return;
    CStringPair name = GetObjectName(hItem);
    // The dialog gets the current name by pointer. GetNewName is read only after OK.
    CRenameDBObjDlg dlg(nKind, &name, nullptr, nullptr);
    if (dlg.DoModal() != IDOK)
        return;
    const CString newName = dlg.GetNewName();
    bool bRenamed = false;
    RunReportingErrors([&] {
        CWaitDlg wait(nullptr, CWaitDlg::flagCancel);
        wait.SetProcessText(L"Renaming...");
        wait.SetInfoText(GetQuotedName(hItem));
        bRenamed = m_pHelper->RunObjectStatement(
            &wait, [&] { return m_pHelper->RenameObject(nKind, name, newName); });
    });
    // The item shows the new name exactly as the dialog returned it.
    if (bRenamed)
        SetItemText(hItem, newName);
}

void CDBTreeCtrl::ViewText(HTREEITEM hItem)
{
    // The item's data is passed as the kind, as the procedure tree's GetObjectKind reads it.
    if (IsObjectItem(hItem))
        OpenSourceInSQLWindow(GetObjectName(hItem), (int)GetItemData(hItem));
}

void CDBTreeCtrl::OpenSourceInSQLWindow(const CStringPair& name, int nKind)
{
    if (m_pHelper == nullptr)
        return;
    CString text;
    bool bRead = false, bTold = false;
    {
        CWaitCursor wait;
        // bTold is set by GetObjectSource when it has already reported the failure itself, which
        // avoids a second message below. The wait cursor ends before any message box.
        bRead = m_pHelper->GetObjectSource(name, nKind, text, &bTold);
    }
    if (!bRead)
    {
        if (!bTold)
            AfxMessageBox(L"Failed to retrieve source", MB_ICONERROR);
        return;
    }
    const CString title = FormatObjectName(name, &m_pHelper->GetCatalogDatabase(), true) + L" text";
    if (CMainFrame* pFrame = Frame())
        pFrame->OpenSQLWindow(nullptr, 0, text, title);
}

// ---- Tables and views --------------------------------------------------------------------------

void CDBTableListTreeCtrl::Open(HTREEITEM hItem, int nMode)
{
    // Plain open: the same path as OpenWithFilter, with no filter dialog.
    OpenWithFilter(hItem, nMode, false);
}

void CDBTableListTreeCtrl::OpenWithFilter(HTREEITEM hItem, int nMode, bool bFilter)
{
    if (!IsObjectItem(hItem) || m_pHelper == nullptr)
        return;
    const CStringPair name = GetObjectName(hItem);
    // The type is 2 for views and 1 for tables, or 6 for a table item whose data equals
    // CRTables::typeSystemTable.
    UINT nType = m_nListKind == DBOBJ_VIEW ? 2 : 1;
    if (m_nListKind == DBOBJ_TABLE && GetItemData(hItem) == CRTables::typeSystemTable)
        nType = 6;
    CFilterArray filter;
    // Without a filter request the array stays empty. A cancel, or an error reported by
    // RunReportingErrors, returns before anything is opened.
    if (bFilter)
    {
        bool bOK = false;
        RunReportingErrors(
            [&] {
                CFilterDlg dlg(m_pHelper, name, m_nListKind, filter, Frame());
                if (dlg.DoModal() == IDOK)
                {
                    filter = dlg.GetFilter();
                    bOK = true;
                }
            },
            nullptr, false);
        if (!bOK)
            return;
    }
    if (CMainFrame* pFrame = Frame())
        pFrame->OpenDBObject(name, &filter, nType, nMode == 1, GetQuotedName(hItem));
}

void CDBTableListTreeCtrl::SaveData(HTREEITEM hItem)
{
    if (!IsObjectItem(hItem))
    {
        // A null item gives an empty schema text, which ReadSchemaTables turns into nullptr, so
        // the catalog read is not narrowed to one schema.
        ReadSchemaTables(hItem ? GetSchemaText(hItem) : CString(), m_nListKind);
        return;
    }
    if (m_pHelper != nullptr)
        m_pHelper->SaveTableData(GetObjectName(hItem), m_nListKind, Frame());
}

// Two stages, each under RunReportingErrors: the catalog read, then the save. The save runs only
// when the read returned true, so a failed read saves nothing.
void CDBTableListTreeCtrl::ReadSchemaTables(LPCWSTR pszSchema, int nKind)
{
    if (m_pHelper == nullptr)
        return;
    CDBObjectsArray objects;
    bool bRead = RunReportingErrors(
        [&] {
            CWaitCursor wait;
            CTableInfoArray list;
            CRTables reader(&m_pHelper->GetCatalogDatabase(),
                            nKind == DBOBJ_VIEW ? CRTables::typeView : CRTables::typeTable,
                            pszSchema != nullptr && *pszSchema ? pszSchema : nullptr);
            reader.ReadAll(list);
            // For MySQL the catalog rows go through FilterCatalogRows with the given schema, or
            // else the current database name.
            if (m_pHelper->GetDBMSKind() == DBMS_MYSQL)
                FilterCatalogRows(true,
                                  pszSchema != nullptr && *pszSchema
                                      ? CString(pszSchema)
                                      : m_pHelper->GetCurrentDatabaseName(),
                                  list);
            // Each table becomes an object with index -1 for SaveTablesData.
            for (INT_PTR i = 0; i < list.GetSize(); ++i)
                objects.Add(CIndexedDBObject(list[i].szTableSchem, list[i].szTableName, -1));
        },
        nullptr, false);
    if (bRead)
        RunReportingErrors([&] { m_pHelper->SaveTablesData(objects, nKind, Frame()); }, nullptr,
                           false);
}

// ---- Procedures and triggers -------------------------------------------------------------------

void CDBProcsTreeCtrl::Open(HTREEITEM hItem, int)
{
    if (!IsObjectItem(hItem))
        return;
    const int nKind = GetObjectKind(hItem);
    // A package only shows its text. Any other kind is called, as a function when its kind is
    // DBOBJ_FUNCTION and as a procedure otherwise.
    if (nKind == DBOBJ_PACKAGE)
        ViewText(hItem);
    else if (CMainFrame* pFrame = Frame())
        pFrame->CallStoredProcedure(GetObjectName(hItem), nKind == DBOBJ_FUNCTION
                                                              ? CDBStoredProcInfo::typeFunction
                                                              : CDBStoredProcInfo::typeProcedure);
}

void CDBTriggersTreeCtrl::Open(HTREEITEM hItem, int)
{
    // Opening a trigger shows its text; the mode is ignored.
    ViewText(hItem);
}

void CDBViewsTreeCtrl::OpenExecutionPlan(HTREEITEM hItem)
{
    if (!IsObjectItem(hItem))
        return;
    const CString quoted = GetQuotedName(hItem);
    if (CMainFrame* pFrame = Frame())
        pFrame->ShowExecutionPlan(L"SELECT * FROM " + quoted, quoted);
}

// ---- Kinds, status texts, constructors -----------------------------------------------------------

IMPLEMENT_DYNAMIC(CDBTablesTreeCtrl, CDBTreeCtrl)
IMPLEMENT_DYNAMIC(CDBViewsTreeCtrl, CDBTreeCtrl)
IMPLEMENT_DYNAMIC(CDBProcsTreeCtrl, CDBTreeCtrl)
IMPLEMENT_DYNAMIC(CDBTriggersTreeCtrl, CDBTreeCtrl)

CDBTablesTreeCtrl::CDBTablesTreeCtrl(CTreeCtrl* pLoadingTree)
    : CDBTableListTreeCtrl(pLoadingTree, DBOBJ_TABLE)
{}
CDBViewsTreeCtrl::CDBViewsTreeCtrl(CTreeCtrl* pLoadingTree)
    : CDBTableListTreeCtrl(pLoadingTree, DBOBJ_VIEW)
{}
CDBProcsTreeCtrl::CDBProcsTreeCtrl(CTreeCtrl* pLoadingTree) : CDBTreeCtrl(pLoadingTree) {}
CDBTriggersTreeCtrl::CDBTriggersTreeCtrl(CTreeCtrl* pLoadingTree) : CDBTreeCtrl(pLoadingTree) {}

// Each tree has a fixed kind, except the procedure tree, which reads the kind from the item's data
// and gives 0 for a null item.
int CDBTablesTreeCtrl::GetObjectKind(HTREEITEM) const
{
    return DBOBJ_TABLE;
}
int CDBViewsTreeCtrl::GetObjectKind(HTREEITEM) const
{
    return DBOBJ_VIEW;
}
int CDBProcsTreeCtrl::GetObjectKind(HTREEITEM hItem) const
{
    return hItem ? (int)GetItemData(hItem) : 0;
}
int CDBTriggersTreeCtrl::GetObjectKind(HTREEITEM) const
{
    return DBOBJ_TRIGGER;
}

// Each tree reports its own status text while it is being filled.
UINT CDBTablesTreeCtrl::GetStatusTextID() const
{
    return IDS_READING_TABLES;
}
UINT CDBViewsTreeCtrl::GetStatusTextID() const
{
    return IDS_READING_VIEWS;
}
UINT CDBProcsTreeCtrl::GetStatusTextID() const
{
    return IDS_READING_PROCEDURES;
}
UINT CDBTriggersTreeCtrl::GetStatusTextID() const
{
    return IDS_READING_TRIGGERS;
}
