// CMainFrame: window class, construction and layout of the bars, the message map, command and
// notification routing, closing and destruction.
#include "app/main_frame.h"

#include "app/app_settings.h"
#include "app/running_instance.h"
#include "app/window_menu_items.h"
#include "app/windows_array.h"
#include "controls/icon_strip.h"
#include "editor/color_edit_ctrl.h"
#include "editor/rce_messages.h"
#include "framework/recent_file_list.h"
#include "resources/resource.h"

// Builds and runs the program's MDI main window. Construction loads the icons and the recent-file
// list and publishes the frame through GetMainFrame, and PreCreateWindow registers the named
// window class. OnCreate makes the toolbar, status bar and docking bars and restores their saved
// state under one deferred layout. OnCommand routes recent files and connections by ID range,
// OnNotify handles toolbar drop-down arrows and clicks on the transaction pane, and
// PreTranslateMessage leaves editing keys with a focused editor. OnClose marks the frame as
// closing, waits by timer for tree fills, then settles rows, transaction, windows and connection
// in that order.
IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

// One entry per line, grouped by topic; each topic's handlers live in main_frame_<topic>.cpp.
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    // ---- Frame
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_WM_MENUCHAR()
    ON_WM_INITMENUPOPUP()
    ON_COMMAND(ID_APP_EXIT, &CMainFrame::OnAppExit)
    // ---- Status panes and commands enabled while connected
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_TRANS, &CMainFrame::OnUpdateTransPane)
    ON_UPDATE_COMMAND_UI(ID_CONNECT_CLOSE, &CMainFrame::OnUpdateConnected)
    ON_UPDATE_COMMAND_UI(ID_CONNECT_RECONNECT, &CMainFrame::OnUpdateConnected)
    ON_UPDATE_COMMAND_UI(ID_CONNECT_PROPERTIES, &CMainFrame::OnUpdateConnected)
    ON_UPDATE_COMMAND_UI(ID_CONNECT_TYPES, &CMainFrame::OnUpdateConnected)
    ON_UPDATE_COMMAND_UI(ID_CONNECT_FUNCTIONS, &CMainFrame::OnUpdateConnected)
    ON_UPDATE_COMMAND_UI(ID_QUERY_SQL, &CMainFrame::OnUpdateConnected)
    ON_UPDATE_COMMAND_UI(ID_QUERY_TABLES, &CMainFrame::OnUpdateConnected)
    ON_UPDATE_COMMAND_UI(ID_QUERY_VIEWS, &CMainFrame::OnUpdateConnected)
    ON_UPDATE_COMMAND_UI(ID_QUERY_PROCEDURES, &CMainFrame::OnUpdateConnected)
    ON_UPDATE_COMMAND_UI(ID_SCRIPT_EXECUTE_FILE, &CMainFrame::OnUpdateConnected)
    // ---- Recent lists
    ON_UPDATE_COMMAND_UI(ID_RECENT_FILE_FIRST, &CMainFrame::OnUpdateRecentFiles)
    ON_UPDATE_COMMAND_UI(ID_RECENT_CONNECTION_FIRST, &CMainFrame::OnUpdateRecentConnections)
    // ---- Connecting, files, tracing
    ON_COMMAND(ID_CONNECT_DSN, &CMainFrame::OnConnectDSN)
    ON_COMMAND(ID_CONNECT_DRIVER, &CMainFrame::OnConnectDriver)
    ON_COMMAND(ID_CONNECT_STRINGS, &CMainFrame::OnConnectionStrings)
    ON_COMMAND(ID_CONNECT_FILE, &CMainFrame::OnConnectFile)
    ON_COMMAND(ID_CONNECT_CLOSE, &CMainFrame::OnCloseConnection)
    ON_COMMAND(ID_CONNECT_RECONNECT, &CMainFrame::OnReconnect)
    ON_COMMAND(ID_CONNECT_PROPERTIES, &CMainFrame::OnConnectionProperties)
    ON_COMMAND(ID_CONNECT_TYPES, &CMainFrame::OnConnectionTypes)
    ON_COMMAND(ID_CONNECT_FUNCTIONS, &CMainFrame::OnConnectionFunctions)
    ON_COMMAND(ID_DB_TRACE_ON, &CMainFrame::OnTraceOn)
    ON_COMMAND(ID_DB_TRACE_OFF, &CMainFrame::OnTraceOff)
    ON_UPDATE_COMMAND_UI(ID_DB_TRACE_ON, &CMainFrame::OnUpdateTraceOn)
    ON_UPDATE_COMMAND_UI(ID_DB_TRACE_OFF, &CMainFrame::OnUpdateTraceOff)
    ON_WM_COPYDATA()
    ON_WM_DROPFILES()
    // ---- View, window, help, options
    ON_COMMAND(ID_VIEW_OUTPUT, &CMainFrame::OnViewOutput)
    ON_UPDATE_COMMAND_UI(ID_VIEW_OUTPUT, &CMainFrame::OnUpdateViewOutput)
    ON_COMMAND(ID_VIEW_SWITCH_OUTPUT, &CMainFrame::OnSwitchToOutput)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SWITCH_OUTPUT, &CMainFrame::OnUpdateSwitchToOutput)
    ON_COMMAND(ID_VIEW_SWITCH_WORK, &CMainFrame::OnSwitchToWorkingWindow)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SWITCH_WORK, &CMainFrame::OnUpdateChildActive)
    ON_COMMAND(ID_WINDOW_NEXT, &CMainFrame::OnWindowNext)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEXT, &CMainFrame::OnUpdateChildActive)
    ON_COMMAND(ID_WINDOW_PREVIOUS, &CMainFrame::OnWindowPrevious)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_PREVIOUS, &CMainFrame::OnUpdateChildActive)
    ON_COMMAND(ID_WINDOW_CLOSE_ALL, &CMainFrame::OnWindowCloseAll)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CLOSE_ALL, &CMainFrame::OnUpdateChildActive)
    ON_UPDATE_COMMAND_UI(ID_DB_COMPACT, &CMainFrame::OnUpdateCompactRepair)
    ON_UPDATE_COMMAND_UI(ID_DB_REPAIR, &CMainFrame::OnUpdateCompactRepair)
    ON_COMMAND(ID_HELP_FINDER, &CMainFrame::OnHelpContents)
    ON_COMMAND(ID_HELP_INDEX, &CMainFrame::OnHelpIndex)
    ON_COMMAND(ID_VIEW_OPTIONS, &CMainFrame::OnOptions)
    ON_COMMAND(ID_DB_DSN_ADMINISTRATOR, &CMainFrame::OnDSNAdministrator)
    // ---- SQL query and scripts
    ON_COMMAND(ID_QUERY_SQL, &CMainFrame::OnSQLQuery)
    ON_COMMAND(ID_QUERY_TABLES, &CMainFrame::OnTables)
    ON_COMMAND(ID_QUERY_VIEWS, &CMainFrame::OnViews)
    ON_COMMAND(ID_QUERY_PROCEDURES, &CMainFrame::OnStoredProcedures)
    ON_COMMAND(ID_SCRIPT_EXECUTE_FILE, &CMainFrame::OnExecuteSQLScript)
    ON_COMMAND(ID_FILE_NEW, &CMainFrame::OnNewScript)
    ON_COMMAND(ID_SCRIPT_OPEN, &CMainFrame::OnOpenScript)
    // ---- Objects and transactions
    ON_COMMAND(ID_VIEW_DBBAR, &CMainFrame::OnShowDatabaseBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_DBBAR, &CMainFrame::OnUpdateShowDatabaseBar)
    ON_COMMAND(ID_VIEW_DBBAR_BUTTON, &CMainFrame::OnShowDatabaseBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_DBBAR_BUTTON, &CMainFrame::OnUpdateShowDatabaseBar)
    ON_COMMAND(ID_DB_END_TRANS, &CMainFrame::OnEndTransaction)
    ON_UPDATE_COMMAND_UI(ID_DB_END_TRANS, &CMainFrame::OnUpdateEndTransaction)
    ON_COMMAND(ID_DB_BEGIN_TRANS, &CMainFrame::OnBeginTransaction)
    ON_UPDATE_COMMAND_UI(ID_DB_BEGIN_TRANS, &CMainFrame::OnUpdateBeginTransaction)
    ON_COMMAND(ID_VIEW_SWITCH_DBBAR, &CMainFrame::OnSwitchToDatabaseBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SWITCH_DBBAR, &CMainFrame::OnUpdateSwitchToDatabaseBar)
    ON_COMMAND(ID_QUERY_CONSTRAINTS, &CMainFrame::OnConstraints)
    ON_UPDATE_COMMAND_UI(ID_QUERY_CONSTRAINTS, &CMainFrame::OnUpdateConstraints)
    // ---- Object browser
    ON_COMMAND(ID_VIEW_REFRESH_DBBAR, &CMainFrame::OnRefreshDatabaseBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_REFRESH_DBBAR, &CMainFrame::OnUpdateRefreshDatabaseBar)
END_MESSAGE_MAP()

namespace {

// Set by the constructor and cleared by the destructor only while it still points to that frame,
// so GetMainFrame returns null before and after the frame's life.
CMainFrame* g_pMainFrame = nullptr;

// Retries a close request that came while a database bar tree was being filled.
constexpr UINT_PTR kCloseRetryTimer = 0x5142;

// The order fixes the pane indexes: index 0 is the message pane. OnNotify finds the transaction
// pane through CommandToIndex, not by a fixed index.
const UINT kIndicators[] = {ID_SEPARATOR,       ID_INDICATOR_ROWS, ID_INDICATOR_PANE2,
                            ID_INDICATOR_TRANS, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                            ID_INDICATOR_SCRL};

// The profile name under which OnCreate loads and OnDestroy saves the bar states; both must use
// the same name for the layout to come back.
const WCHAR kProfileName[] = L"Quenlark";

} // namespace

CWindowsArray<CGridChildFrame> theGridWindows;
CWindowsArray<CSQLChildFrame> theSQLWindows;

CMainFrame* GetMainFrame()
{
    return g_pMainFrame;
}

// The icons are loaded at the system's large and small icon sizes for PreCreateWindow's class and
// OnCreate's SetIcon. The recent-file list is read before any window exists, so OnCommand and
// OnNotify can index it from the first message; the frame owns the list and the destructor deletes
// it.
CMainFrame::CMainFrame()
{
    m_hIconLarge =
        (HICON)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                            ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0);
    m_hIconSmall =
        (HICON)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                            ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0);
    m_pRecentFiles =
        new CRecentFileList(ID_RECENT_FILE_FIRST, L"Recent file list", L"File%d", 10, 30);
    m_pRecentFiles->ReadList();
    g_pMainFrame = this;
}

// Icons loaded by LoadImageW without LR_SHARED must be destroyed by their owner; each is checked
// because its load may have failed.
CMainFrame::~CMainFrame()
{
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
    if (m_hIconLarge != nullptr)
        ::DestroyIcon(m_hIconLarge);
    if (m_hIconSmall != nullptr)
        ::DestroyIcon(m_hIconSmall);
    delete m_pRecentFiles;
}

// The class is registered only once per process; a later frame finds it by name and reuses it. It
// copies the class the framework chose in cs.lpszClass, so that class's styles and background
// carry over; when that lookup fails, a minimal class on DefWindowProcW stands in. Returning FALSE
// aborts window creation.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CMDIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // A second instance finds this one by the class name.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (!::GetClassInfoExW(AfxGetInstanceHandle(), L"Quenlark", &wc))
    {
        if (!::GetClassInfoExW(AfxGetInstanceHandle(), cs.lpszClass, &wc))
        {
            wc.cbSize = sizeof(wc);
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = ::DefWindowProcW;
            wc.hInstance = AfxGetInstanceHandle();
            wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        }
        // These fields are set after either branch and override what the copied class held; the
        // class brings no menu of its own.
        wc.cbSize = sizeof(wc);
        wc.hInstance = AfxGetInstanceHandle();
        wc.hIcon = m_hIconLarge;
        wc.hIconSm = m_hIconSmall;
        wc.lpszClassName = L"Quenlark";
        wc.lpszMenuName = nullptr;
        if (!::RegisterClassExW(&wc))
            return FALSE;
    }
    cs.lpszClass = L"Quenlark";
    return TRUE;
}

// False when the bar or its IDR_MAINFRAME buttons cannot be made, which makes OnCreate fail.
bool CMainFrame::CreateToolBar()
{
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS |
                                   CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
                               CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return false;

    // True-colour images where the screen shows them; else the resource's own bitmap stays.
    HDC hdc = ::GetDC(nullptr);
    // Colour depth is bits per pixel times planes. A 32-bit display with one plane gives 32 and
    // takes the 24-bit images; a 16-bit display keeps the resource bitmap.
    int nBits = ::GetDeviceCaps(hdc, BITSPIXEL) * ::GetDeviceCaps(hdc, PLANES);
    ::ReleaseDC(nullptr, hdc);
    if (nBits >= 24)
    {
        // Each image is 18 by 18 pixels, and pixels of crMask become transparent. The bitmap is
        // deleted after adding because the image list keeps its own copy.
        auto load = [](CImageList& list, UINT nBitmap, COLORREF crMask) {
            HBITMAP hBitmap =
                (HBITMAP)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nBitmap),
                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
            if (hBitmap == nullptr)
                return false;
            bool bOk = list.Create(18, 18, ILC_COLOR24 | ILC_MASK, 20, 1) &&
                       ImageList_AddMasked(list.m_hImageList, hBitmap, crMask) >= 0;
            ::DeleteObject(hBitmap);
            return bOk;
        };
        // Neither list is set unless both load, so the normal and disabled images always come from
        // the same set.
        if (load(m_imlToolBar, IDB_TOOLBAR_NORMAL, RGB(0xC0, 0xC0, 0xC0)) &&
            load(m_imlToolBarDisabled, IDB_TOOLBAR_DISABLED, 0x00FFFF))
        {
            m_wndToolBar.GetToolBarCtrl().SetImageList(m_imlToolBar.m_hImageList);
            m_wndToolBar.GetToolBarCtrl().SetDisabledImageList(m_imlToolBarDisabled.m_hImageList);
        }
    }

    // TBSTYLE_EX_DRAWDDARROWS draws the arrow as a separate part. A click on the arrow sends
    // TBN_DROPDOWN to OnNotify, while a click on the button still runs its command.
    m_wndToolBar.GetToolBarCtrl().SetExtendedStyle(
        m_wndToolBar.GetToolBarCtrl().GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
    for (UINT nID : {ID_CONNECT_STRINGS, ID_SCRIPT_OPEN})
    {
        // A command with no button in the resource gives -1 and is skipped.
        int nIndex = m_wndToolBar.CommandToIndex(nID);
        if (nIndex >= 0)
            m_wndToolBar.SetButtonStyle(nIndex,
                                        m_wndToolBar.GetButtonStyle(nIndex) | TBSTYLE_DROPDOWN);
    }
    // The caption the bar shows while it floats.
    m_wndToolBar.SetWindowText(L"Standard");
    return true;
}

bool CMainFrame::CreateStatusBar()
{
    // The pane count comes from the array size; a failure makes OnCreate return -1.
    return m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) &&
           m_wndStatusBar.SetIndicators(kIndicators, (int)(sizeof(kIndicators) / sizeof(UINT)));
}

// Each bar's EnableDocking and then the frame's must come before DockControlBar. DockControlBar
// places the toolbar at the top, the database bar on the left and the output bar at the bottom.
bool CMainFrame::CreateDockingBars()
{
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP;
    const DWORD dwBarStyle = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    if (!m_wndDBBar.Create(L"Database", this, CSize(250, 250), TRUE, IDW_DATABASE_BAR, dwStyle))
        return false;
    m_wndDBBar.SetBarStyle(m_wndDBBar.GetBarStyle() | dwBarStyle);
    if (!m_wndOutputBar.Create(L"Output", this, CSize(500, 150), TRUE, IDW_OUTPUT_BAR, dwStyle))
        return false;
    m_wndOutputBar.SetBarStyle(m_wndOutputBar.GetBarStyle() | dwBarStyle);

    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndDBBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndOutputBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    DockControlBar(&m_wndDBBar, AFX_IDW_DOCKBAR_LEFT);
    DockControlBar(&m_wndOutputBar, AFX_IDW_DOCKBAR_BOTTOM);
    return true;
}

void CMainFrame::CreateSmallIcons()
{
    const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
    // The list is sized to the system's small icons. If it cannot be made, the function returns
    // and the list stays empty; otherwise the three key icons are added in the order given.
    if (!m_imlSmallIcons.Create(cx, cy, ILC_COLOR32 | ILC_MASK, 3, 1))
        return;
    AddIconResources(m_imlSmallIcons.m_hImageList, AfxGetResourceHandle(),
                     {IDI_PRIMARY_KEY, IDI_FOREIGN_KEY, IDI_PRIMARY_FOREIGN_KEY});
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes window creation fail.
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    {
        // One layout once the bars are in place and restored, not one for each bar docked,
        // restored and hidden: each would size the database bar's trees again (about 10 ms in
        // all under Wine).
        struct CLayoutOnce
        {
            CMainFrame& frame;
            // The destructor runs on every exit from the block, the early return -1 included. So
            // m_bBuildingBars never stays set, and a layout requested during the block is done
            // once here.
            explicit CLayoutOnce(CMainFrame& f) : frame(f) { frame.m_bBuildingBars = true; }
            ~CLayoutOnce()
            {
                frame.m_bBuildingBars = false;
                if (frame.m_bLayoutPending)
                    frame.RecalcLayout();
            }
        } layout(*this);
        if (!CreateToolBar() || !CreateStatusBar() || !CreateDockingBars())
            return -1;

        SetIcon(m_hIconLarge, TRUE);
        SetIcon(m_hIconSmall, FALSE);
        DragAcceptFiles(TRUE);

        // The timer starts only when auto-save is on with a positive period.
        if (theSettings.m_bAutosave && theSettings.m_nAutosaveTime > 0)
            StartAutoSaveTimer();

        // States are loaded only after all bars exist, because saved states are applied to bars by
        // their IDs; the database bar restores its own state first. The output bar then starts
        // hidden whatever its saved state held.
        m_wndDBBar.LoadState(kProfileName);
        LoadBarState(kProfileName);
        ShowDatabaseBar(false, false);
        ShowControlBar(&m_wndOutputBar, FALSE, FALSE);
    }

    // The painters take their item images from the toolbar, so they load only after CreateToolBar;
    // the popup painter gets no menu here.
    m_menuPainter.LoadToolBarImages(GetMenu(), &m_wndToolBar, true);
    m_popupPainter.LoadToolBarImages(nullptr, &m_wndToolBar, true);
    CreateSmallIcons();
    // The editor calls this static function to fill its auto-complete words.
    CColorEditCtrl::SetAutoCompleteFiller(&CMainFrame::FillAutoCompleteWords);
    // The first paint comes before any idle time: without this the toolbar would show every
    // button enabled for a moment, then paint itself again (a few milliseconds under Wine) once
    // the first idle update or the start-up connect disables what needs a connection.
    UpdateBarsNow();
    return 0;
}

// Example: docking three bars and loading their states in OnCreate asks for several layouts. Each
// request only sets m_bLayoutPending, and CLayoutOnce's destructor then does one real layout.
void CMainFrame::RecalcLayout(BOOL bNotify)
{
    if (m_bBuildingBars)
    {
        m_bLayoutPending = true;
        return;
    }
    m_bLayoutPending = false;
    CMDIFrameWnd::RecalcLayout(bNotify);
}

void CMainFrame::UpdateBarsNow()
{
    // The messages are sent, not posted, so the update handlers run before this returns. The
    // descendant call reaches every permanent child window, including the bars.
    SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
}

// Placement is saved before any question is asked, so it is stored even when the close is then
// cancelled.
void CMainFrame::OnClose()
{
    // From here until the close is cancelled the frame takes no script from a new start: the
    // questions below run message loops that would open it, and the close would then take the
    // new window down with the rest.
    SetClosing(true);
    // A tree of the database bar is being filled: the wait dialog it opens runs the messages
    // already queued, this one too. Close once the fill is over (a timer, not a new WM_CLOSE,
    // which that dialog would run again at once).
    if (CDBTreeCtrl::IsAnyFillRunning())
    {
        // OnTimer kills this timer and posts WM_CLOSE, and this handler sets the timer again while
        // a fill still runs, so the close is retried every 100 ms.
        SetTimer(kCloseRetryTimer, 100, nullptr);
        return;
    }
    theSettings.SaveWindowPlacement(this);
    // The rows being edited, then an open transaction are asked about before any window closes:
    // Cancel keeps them all.
    const bool bClose = SettleEditedRows() && SettleTransaction() && CloseAllChildren(true) &&
                        (!IsConnected() || CloseConnection());
    // The && chain stops at the first step that returns false, so after a Cancel no later question
    // is asked and no window closes; the connection is closed only when one is open. Clearing the
    // closing state lets new starts hand over scripts again.
    if (!bClose)
    {
        SetClosing(false);
        return;
    }
    // Only the base OnClose goes on to destroy the frame.
    CMDIFrameWnd::OnClose();
}

void CMainFrame::SetClosing(bool bClosing)
{
    // Keeps the member and the mark on the window in step, so this frame and later starts of the
    // program see the same state.
    m_bClosing = bClosing;
    RunningInstance::MarkClosing(m_hWnd, bClosing);
}

void CMainFrame::OnDestroy()
{
    // Also when the frame goes without a close request (the session ends).
    SetClosing(true);
    // The timer and the drop target end first, so no tick or drop reaches a frame being destroyed.
    // Bar states are saved before the base OnDestroy takes the bars down.
    StopAutoSaveTimer();
    DragAcceptFiles(FALSE);
    m_wndDBBar.SaveState(kProfileName);
    SaveBarState(kProfileName);
    theSettings.SaveDBBarVisible();
    CMDIFrameWnd::OnDestroy();
}

void CMainFrame::OnAppExit()
{
    // Posted so that exiting goes through OnClose and all of its questions.
    PostMessage(WM_CLOSE);
}

// ---- Owner-drawn menus ---------------------------------------------------------------------------

void CMainFrame::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // Only menu items go to the painter; other owner-drawn items keep the framework's handling.
    if (lpMeasureItemStruct->CtlType == ODT_MENU)
        m_menuPainter.MeasureItem(this, lpMeasureItemStruct);
    else
        CMDIFrameWnd::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CMainFrame::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct->CtlType == ODT_MENU)
        m_menuPainter.DrawItem(lpDrawItemStruct);
    else
        CMDIFrameWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

LRESULT CMainFrame::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu)
{
    // Every menu character goes to the painter, since it owns the texts of the items it draws.
    return m_menuPainter.MenuChar(nChar, nFlags, pMenu);
}

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    // The base call runs the update handlers first, so items are enabled, checked and named before
    // they are shortened and handed to the painter.
    CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    // Before the painter takes the texts over: it measures and draws the ones it finds.
    if (!bSysMenu && pPopupMenu != nullptr)
        ShortenWindowMenuItems(pPopupMenu->GetSafeHmenu());
    m_menuPainter.InitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

// ---- Routing -------------------------------------------------------------------------------------

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    // lParam 0 marks a menu or accelerator command, not a control notification. Example: with
    // three recent files, IDs ID_RECENT_FILE_FIRST to ID_RECENT_FILE_FIRST + 2 open them, and an
    // ID past the list's size goes on to the message map.
    if (lParam == 0 && nID >= ID_RECENT_FILE_FIRST &&
        nID < ID_RECENT_FILE_FIRST + (UINT)m_pRecentFiles->GetSize())
    {
        CString strPath = (*m_pRecentFiles)[(int)(nID - ID_RECENT_FILE_FIRST)];
        // An empty entry opens nothing, but the command still counts as handled.
        if (!strPath.IsEmpty())
            OpenSQLWindow(strPath);
        return TRUE;
    }
    if (lParam == 0 && nID >= ID_RECENT_CONNECTION_FIRST &&
        nID < ID_RECENT_CONNECTION_FIRST + (UINT)theSettings.m_connectStrings.GetSize())
    {
        CString strConnect = theSettings.m_connectStrings[(int)(nID - ID_RECENT_CONNECTION_FIRST)];
        // Repaints what the closed menu uncovered before the connect runs.
        UpdateWindow();
        ConnectString(strConnect);
        return TRUE;
    }
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // TBN_DROPDOWN comes only from buttons with TBSTYLE_DROPDOWN, which CreateToolBar gives to
    // these two commands.
    auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
    if (pHeader != nullptr && pHeader->code == TBN_DROPDOWN &&
        pHeader->hwndFrom == m_wndToolBar.GetSafeHwnd())
    {
        auto* pToolBar = reinterpret_cast<NMTOOLBARW*>(lParam);
        if (pToolBar->iItem == ID_CONNECT_STRINGS)
        {
            // With no recent connection there is nothing to drop down, so the arrow acts as the
            // button and posts its command. TBDDRET_DEFAULT tells the toolbar the drop-down was
            // handled.
            if (theSettings.m_connectStrings.GetSize() > 0)
                ShowRecentDropDown(ID_RECENT_CONNECTION_FIRST, ID_CONNECT_STRINGS);
            else
                PostMessage(WM_COMMAND, ID_CONNECT_STRINGS);
            *pResult = TBDDRET_DEFAULT;
            return TRUE;
        }
        if (pToolBar->iItem == ID_SCRIPT_OPEN)
        {
            // The first entry must also be non-empty, since an empty path counts as no recent file
            // here.
            if (m_pRecentFiles->GetSize() > 0 && !(*m_pRecentFiles)[0].IsEmpty())
                ShowRecentDropDown(ID_RECENT_FILE_FIRST, ID_SCRIPT_OPEN);
            else
                PostMessage(WM_COMMAND, ID_SCRIPT_OPEN);
            *pResult = TBDDRET_DEFAULT;
            return TRUE;
        }
    }
    if (pHeader != nullptr && pHeader->code == NM_CLICK &&
        pHeader->hwndFrom == m_wndStatusBar.GetSafeHwnd())
    {
        // A click on the "TRANS" pane ends the transaction as Database > End Transaction does;
        // posted, so that its question is not asked inside the bar's notification.
        auto* pMouse = reinterpret_cast<NMMOUSE*>(lParam);
        // dwItemSpec is the index of the clicked pane, compared with the TRANS pane's index. A
        // click elsewhere, or with no open transaction, goes on to the base class.
        if ((int)pMouse->dwItemSpec == m_wndStatusBar.CommandToIndex(ID_INDICATOR_TRANS) &&
            HasOpenTransaction())
        {
            PostMessage(WM_COMMAND, ID_DB_END_TRANS);
            *pResult = TRUE;
            return TRUE;
        }
    }
    return CMDIFrameWnd::OnNotify(wParam, lParam, pResult);
}

bool CMainFrame::IsEditorFocused() const
{
    // With no focus window there is nothing to keep keys for. Class names are compared without
    // case.
    HWND hFocus = ::GetFocus();
    if (hFocus == nullptr)
        return false;
    WCHAR szClass[64] = {};
    ::GetClassNameW(hFocus, szClass, 64);
    return lstrcmpiW(szClass, L"Edit") == 0 || lstrcmpiW(szClass, L"RColorEditorClass") == 0;
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    // The editing keys stay with an edit control or an editor window that has the focus (a cell
    // being edited, the output bar, a dialog's editor), instead of becoming the frame's Edit
    // commands for the active grid.
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && IsEditorFocused())
    {
        // GetKeyState gives the modifier state as of the message being handled; a negative value
        // means the key is down.
        const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
        const bool bShift = ::GetKeyState(VK_SHIFT) < 0;
        const bool bAlt = ::GetKeyState(VK_MENU) < 0;
        bool bEditorKey = false;
        // Delete and Insert stay with the editor unless Alt, or Ctrl and Shift together, are held,
        // so Ctrl+Shift+Delete still reaches the frame. Ctrl+Z, Ctrl+Y and Ctrl+A stay only
        // without Shift and Alt.
        switch (pMsg->wParam)
        {
        case VK_DELETE:
        case VK_INSERT: bEditorKey = !bAlt && !(bCtrl && bShift); break;
        case 'Z':
        case 'Y':
        case 'A': bEditorKey = bCtrl && !bShift && !bAlt; break;
        }
        // FALSE skips the frame's accelerator translation, so the key reaches the focused window
        // as an ordinary key message.
        if (bEditorKey)
            return FALSE;
    }
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::GetMessageString(UINT nID, CString& rMessage) const
{
    // An empty idle message falls back to the framework's own prompt.
    if (nID == AFX_IDS_IDLEMESSAGE && !m_strIdleMessage.IsEmpty())
    {
        rMessage = m_strIdleMessage;
        return;
    }
    CMDIFrameWnd::GetMessageString(nID, rMessage);
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    // Timer 1 and the close-retry timer are checked separately, and every tick also reaches the
    // base class.
    if (nIDEvent == 1)
        AutoSaveScripts();
    if (nIDEvent == kCloseRetryTimer)
    {
        // Killed first, so the posted WM_CLOSE is the only retry until OnClose decides again.
        KillTimer(kCloseRetryTimer);
        PostMessage(WM_CLOSE);
    }
    CMDIFrameWnd::OnTimer(nIDEvent);
}
