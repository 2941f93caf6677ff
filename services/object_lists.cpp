// Lists of stored code: procedures, packages, triggers, invalid objects, compile errors.
#include "services/object_lists.h"

#include "dbaccess/catalog.h"
#include "dbaccess/error_report.h"
#include "dbaccess/recordset.h"
#include "services/database_helper.h"
#include "services/wait_dlg.h"

namespace {

// True only for a non-null, non-empty text, so callers treat a null schema and "" alike as "no
// schema given".
bool HasText(LPCWSTR psz)
{
    return psz && *psz;
}

} // namespace

// Only Microsoft SQL Server gets a statement here; other products read procedures through the
// driver's catalog in ReadProcedureList. The third column (obj.type) is what that reader uses to
// tell procedures from functions.
CString BuildProceduresSQL(const CSQLDialect& dialect, LPCWSTR pszSchema)
{
    if (dialect.GetKind() != DBMS_MSSQL)
        return CString();
    // Built once and appended to both halves of the UNION ALL, so a schema limits the user objects
    // of sys.objects and the system ones of sys.system_objects alike.
    const CString strFilter =
        HasText(pszSchema) ? L" and sch.name=" + dialect.Literal(pszSchema) : CString();
    return L"SELECT sch.name, obj.name, obj.type FROM sys.objects obj, sys.schemas sch WHERE "
           L"obj.schema_id = sch.schema_id and obj.type IN ('P','IF','TF','FN', 'PC')" +
           strFilter +
           L" UNION ALL SELECT sch.name, obj.name, obj.type FROM sys.system_objects obj, "
           L"sys.schemas sch WHERE obj.schema_id = sch.schema_id and obj.type IN "
           L"('P','IF','TF','FN', 'PC')" +
           strFilter;
}

// Oracle only; every other product gets "", which ReadObjectPairs reports as false.
CString BuildPackagesSQL(const CSQLDialect& dialect, LPCWSTR pszSchema)
{
    if (dialect.GetKind() != DBMS_ORACLE)
        return CString();
    CString strSQL = L"SELECT OWNER, OBJECT_NAME FROM ALL_OBJECTS WHERE OBJECT_TYPE='PACKAGE' ";
    if (HasText(pszSchema))
        strSQL += L"AND OWNER=" + dialect.Literal(pszSchema) + L" ";
    return strSQL + L"ORDER BY OWNER, OBJECT_NAME";
}

CString BuildTriggersSQL(const CSQLDialect& dialect, LPCWSTR pszSchema, int nServerMajor)
{
    // Quoted even when pszSchema is null or empty. Oracle and SQL Server then leave it out, but
    // MySQL always uses it, so MySQL callers must pass a schema.
    const CString strSchema = dialect.Literal(pszSchema);
    switch (dialect.GetKind())
    {
    case DBMS_ORACLE:
        return L"SELECT OWNER, OBJECT_NAME FROM ALL_OBJECTS WHERE OBJECT_TYPE='TRIGGER'" +
               (HasText(pszSchema) ? L" AND OWNER=" + strSchema : CString()) +
               L" ORDER BY OWNER, OBJECT_NAME";
    case DBMS_MSSQL:
        // Before version 9 there is no sys.schemas: every trigger is reported under the fixed
        // owner 'dbo'. A schema filter compares that constant with the given schema, so any schema
        // other than dbo gives no rows.
        if (nServerMajor < 9)
            return L"select 'dbo', sysobjects.name from sysobjects where sysobjects.xtype = 'TR'" +
                   (HasText(pszSchema) ? L" and 'dbo'=" + strSchema : CString()) +
                   L" order by sysobjects.name";
        return L"select sch.name, tr.name from sys.triggers tr, sys.objects obj, sys.schemas sch "
               L"where tr.object_id = obj.object_id and obj.schema_id = sch.schema_id" +
               (HasText(pszSchema) ? L" and sch.name=" + strSchema : CString()) +
               L" order by sch.name, tr.name";
    // Firebird takes no schema: column 1 is NULL, and pszSchema is ignored. System triggers and
    // the triggers that implement check constraints are left out.
    case DBMS_FIREBIRD:
        return L"select NULL, rdb$trigger_name from rdb$triggers where ((rdb$system_flag = 0) or "
               L"(rdb$system_flag is null)) and (rdb$trigger_name not in (select "
               L"rdb$trigger_name from rdb$check_constraints)) order by rdb$trigger_name";
    // Filters by schema unconditionally; with an empty schema no trigger matches.
    case DBMS_MYSQL:
        return L"select TRIGGER_SCHEMA, TRIGGER_NAME from INFORMATION_SCHEMA.TRIGGERS where "
               L"TRIGGER_SCHEMA=" +
               strSchema + L" order by TRIGGER_SCHEMA, TRIGGER_NAME";
    default: return CString();
    }
}

// The schema filter and the type filter are each optional. A kind outside the five listed adds no
// type condition, so every invalid object of the owner is listed.
CString BuildInvalidObjectsSQL(const CSQLDialect& dialect, int nObjectKind, LPCWSTR pszSchema)
{
    if (dialect.GetKind() != DBMS_ORACLE)
        return CString();
    CString strSQL = L"SELECT OWNER, OBJECT_NAME FROM ALL_OBJECTS WHERE STATUS='INVALID'";
    if (HasText(pszSchema))
        strSQL += L" AND OWNER=" + dialect.Literal(pszSchema);
    switch (nObjectKind)
    {
    case DBOBJ_VIEW: strSQL += L" AND OBJECT_TYPE='VIEW'"; break;
    case DBOBJ_PROCEDURE: strSQL += L" AND OBJECT_TYPE='PROCEDURE'"; break;
    case DBOBJ_FUNCTION: strSQL += L" AND OBJECT_TYPE='FUNCTION'"; break;
    case DBOBJ_PACKAGE: strSQL += L" AND OBJECT_TYPE='PACKAGE'"; break;
    case DBOBJ_TRIGGER: strSQL += L" AND OBJECT_TYPE='TRIGGER'"; break;
    default: break;
    }
    return strSQL;
}

// name.m_strFirst is the owner, m_strSecond the object name. Rows come sorted by line, then
// position, in the order the errors appear in the source.
CString BuildCompileErrorsSQL(const CSQLDialect& dialect, const CStringPair& name)
{
    if (dialect.GetKind() != DBMS_ORACLE)
        return CString();
    return L"SELECT LINE, POSITION, TEXT FROM ALL_ERRORS WHERE OWNER=" +
           dialect.Literal(name.m_strFirst) + L" AND NAME=" + dialect.Literal(name.m_strSecond) +
           L" ORDER BY LINE, POSITION";
}

CString StripProcedureGroup(const CString& strName, int nDBMSKind)
{
    // Only SQL Server numbers procedures of one group; elsewhere ";" is part of the name
    // (PostgreSQL's "a;1" is a routine of its own beside a).
    if (nDBMSKind != DBMS_SQLSERVER && nDBMSKind != DBMS_MSSQL)
        return strName;
    // Walks back over trailing digits. For "proc;12" (length 7) nStart stops at 5, strName[4] is
    // ';', and the result is "proc".
    int nStart = strName.GetLength();
    while (nStart > 0 && strName[nStart - 1] >= L'0' && strName[nStart - 1] <= L'9')
        --nStart;
    // Unchanged when there are no trailing digits ("proc;"), when no ';' precedes them ("proc12"),
    // or when nothing would remain before the ';' (";1" gives nStart 1, below 2).
    if (nStart == strName.GetLength() || nStart < 2 || strName[nStart - 1] != L';')
        return strName;
    return strName.Left(nStart - 1);
}

// ---- CRDatabaseHelper ----------------------------------------------------------------------

bool CWaitDlgProgress::PumpMessages()
{
    // Reports what the dialog's pump returns. ReadProcedureList takes true as the request to end
    // the read.
    return m_pDlg->PumpMessages();
}

void CWaitDlgProgress::SetMessageText(LPCWSTR pszText)
{
    m_pDlg->SetMessageText(pszText);
}

void CWaitDlgProgress::SetInfoText(LPCWSTR pszText)
{
    m_pDlg->SetInfoText(pszText);
}

namespace {

// Appends (column 1, column 2) of every row; false when the statement cannot be opened.
bool ReadObjectPairs(CRDatabase& db, const CString& strSQL, CDBObjectsArray& objects,
                     bool bTrimNames = false)
{
    // "" means the product has no such list, and it counts as failure. Nothing is appended on
    // either failure path.
    if (strSQL.IsEmpty())
        return false;
    CRRecordset rs(&db);
    if (!rs.Open(strSQL, RS_FORWARD_ONLY, RS_READONLY))
        return false;
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        CString strSchema, strName;
        rs.GetFieldText(1, strSchema);
        rs.GetFieldText(2, strName);
        // Firebird pads names with blanks.
        if (bTrimNames)
            strName.Trim();
        // Rows are added after any entries already in the array; index -1 is given to every
        // object.
        objects.SetAtGrow(objects.GetSize(), CIndexedDBObject(strSchema, strName, -1));
    }
    return true;
}

} // namespace

bool CRDatabaseHelper::ReadProceduresNow(CDBStoredProcsArray& procs, LPCWSTR pszSchema,
                                         CWaitDlg* pWait)
{
    // With no dialog the read runs without progress. Otherwise an adapter that lives only for this
    // call forwards to the dialog.
    if (!pWait)
        return ReadProcedureList(procs, pszSchema, nullptr);
    CWaitDlgProgress progress(pWait);
    return ReadProcedureList(procs, pszSchema, &progress);
}

bool CRDatabaseHelper::ReadProcedureList(CDBStoredProcsArray& procs, LPCWSTR pszSchema,
                                         IReadProgress* pProgress)
{
    CRDatabase& db = GetCatalogDatabase();
    // After each record: the wait dialog runs and shows the name, or ends the read.
    auto added = [&](const CDBStoredProcInfo& info) {
        procs.SetAtGrow(procs.GetSize(), info);
        if (!pProgress)
            return true;
        if (pProgress->PumpMessages())
            return false;
        pProgress->SetInfoText(MakeObjectName(info, true));
        return true;
    };

    // SQL Server uses its own query rather than the driver catalog, because the type column is
    // what marks procedures ("P", "PC") apart from every function type.
    if (GetDBMSKind() == DBMS_MSSQL)
    {
        CConnectionDialect dialect(&db);
        CRRecordset rs(&db);
        if (!rs.Open(BuildProceduresSQL(dialect, pszSchema), RS_FORWARD_ONLY, RS_READONLY))
            return false;
        for (; !rs.IsEOF(); rs.MoveNext())
        {
            CString strSchema, strName, strType;
            rs.GetFieldText(1, strSchema);
            rs.GetFieldText(2, strName);
            rs.GetFieldText(3, strType);
            // Spaces are trimmed so that a padded type value still equals "P".
            strType.Trim(L' ');
            const int nType = (strType == L"P" || strType == L"PC")
                                  ? CDBStoredProcInfo::typeProcedure
                                  : CDBStoredProcInfo::typeFunction;
            if (!added(CDBStoredProcInfo(strSchema, StripProcedureGroup(strName, DBMS_MSSQL), nType,
                                         L"")))
                return false;
        }
        return true;
    }

    // An empty schema is passed as null, so the catalog lists every schema.
    CRProcedures reader(&db, HasText(pszSchema) ? pszSchema : nullptr, nullptr);
    CRProcedures::CProcedureInfo info;
    while (reader.Fetch(&info))
    {
        // The group number is stripped with the connection's own kind. On any product other than
        // SQL Server the name passes through unchanged.
        if (!added(CDBStoredProcInfo(info.szProcedureSchem,
                                     StripProcedureGroup(info.szProcedureName, GetDBMSKind()),
                                     info.nProcedureType, info.szRemarks)))
            return false;
    }
    return true;
}

bool CRDatabaseHelper::ReadPackagesNow(CDBObjectsArray& packages, LPCWSTR pszSchema)
{
    CRDatabase& db = GetCatalogDatabase();
    // On any product but Oracle the builder returns "", so this returns false with packages
    // untouched.
    return ReadObjectPairs(db, BuildPackagesSQL(CConnectionDialect(&db), pszSchema), packages);
}

bool CRDatabaseHelper::ReadTriggersNow(CDBObjectsArray& triggers, LPCWSTR pszSchema)
{
    CRDatabase& db = GetCatalogDatabase();
    CString strSchema;
    // MySQL keeps triggers by database: without a schema, the current one.
    if (GetDBMSKind() == DBMS_MYSQL && !HasText(pszSchema))
    {
        strSchema = GetCurrentDatabaseName();
        pszSchema = strSchema;
    }
    // Names are trimmed only for Firebird.
    return ReadObjectPairs(
        db, BuildTriggersSQL(CConnectionDialect(&db), pszSchema, GetServerMajorVersion()), triggers,
        GetDBMSKind() == DBMS_FIREBIRD);
}

bool CRDatabaseHelper::ReadInvalidObjectsNow(CDBObjectsArray& objects, int nObjectKind,
                                             LPCWSTR pszSchema)
{
    CRDatabase& db = GetCatalogDatabase();
    return ReadObjectPairs(
        db, BuildInvalidObjectsSQL(CConnectionDialect(&db), nObjectKind, pszSchema), objects);
}

bool CRDatabaseHelper::GetCompileErrors(CDBObjErrorsArray& errors, const CStringPair& name)
{
    CRDatabase& db = GetCatalogDatabase();
    const CString strSQL = BuildCompileErrorsSQL(CConnectionDialect(&db), name);
    // No compile-error list on this product: false, and nothing is run.
    if (strSQL.IsEmpty())
        return false;
    bool bResult = false;
    // Errors thrown inside the read are handled by RunReportingErrors. bResult turns true only
    // after every row is read, so a failed open or a throw mid-read returns false, possibly with
    // some rows already appended.
    RunReportingErrors(
        [&] {
            CRRecordset rs(&db);
            if (!rs.Open(strSQL, RS_FORWARD_ONLY, RS_READONLY))
                return;
            for (; !rs.IsEOF(); rs.MoveNext())
            {
                long nLine = 0, nPosition = 0;
                CString strText;
                rs.GetFieldLong(1, nLine);
                rs.GetFieldLong(2, nPosition);
                rs.GetFieldText(3, strText);
                errors.SetAtGrow(errors.GetSize(), CDBObjError(nLine, nPosition, strText));
            }
            bResult = true;
        },
        nullptr, false);
    return bResult;
}

bool CRDatabaseHelper::GetProcedures(CWaitHolder* pWait, LPCWSTR pszSchema,
                                     CDBStoredProcsArray& procs)
{
    // A job's worker must not pump the dialog: the job reads without it.
    CWaitDlg* pPumped = IsCancelExecEnabled() || pWait == nullptr ? nullptr : pWait->GetWaitDlg();
    // The lambda captures procs, pszSchema and pPumped by reference; they must outlive
    // RunCatalogRead.
    return RunCatalogRead(pWait, [&] { return ReadProceduresNow(procs, pszSchema, pPumped); });
}

bool CRDatabaseHelper::GetInvalidObjects(CWaitHolder* pWait, LPCWSTR pszSchema, int nObjectKind,
                                         CDBObjectsArray& objects)
{
    // Same pattern as GetProcedures, but with no progress shown during the read.
    return RunCatalogRead(pWait,
                          [&] { return ReadInvalidObjectsNow(objects, nObjectKind, pszSchema); });
}

bool CRDatabaseHelper::GetPackages(CWaitHolder* pWait, LPCWSTR pszSchema, CDBObjectsArray& packages)
{
    return RunCatalogRead(pWait, [&] { return ReadPackagesNow(packages, pszSchema); });
}

bool CRDatabaseHelper::GetTriggers(CWaitHolder* pWait, LPCWSTR pszSchema, CDBObjectsArray& triggers)
{
    return RunCatalogRead(pWait, [&] { return ReadTriggersNow(triggers, pszSchema); });
}
