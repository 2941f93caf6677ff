/*
 * Runs a SQL script file one statement at a time, with a host that owns the message boxes, the
 * output bar, progress and the actual execution. The file is opened and checked for NUL characters
 * and bad bytes, and only then is a transaction begun if one was asked for. Each statement is
 * counted, checked against Cancel, run through the host, and reported to CScriptRunTransaction so
 * it can follow how the statement went. At the end the user is asked to commit, unless the script
 * ended the transaction itself. A cancel or an escaping error rolls back instead.
 */
#include "app/script_file_run.h"

#include "controls/utility.h"
#include "dbaccess/database.h"
#include "dbaccess/error_report.h"
#include "resources/resource.h"
#include "services/script_file_notes.h"
#include "services/script_reader.h"
#include "services/script_run_transaction.h"

#include <memory>

namespace {

// Sets exactly one of bCommitted or bRolledBack. A commit that leaves a session note counts as
// rolled back. Failures are shown through the host and never thrown.
void EndTransaction(CRDatabase& db, bool bCommit, CScriptFileRunResult& result,
                    CScriptFileHost& host)
{
    try
    {
        db.EndTrans(bCommit);
        // A commit of a transaction a failure aborted rolled it back: the note says so.
        const CString strNote = db.TakeSessionNote();
        (bCommit && strNote.IsEmpty() ? result.bCommitted : result.bRolledBack) = true;
        if (!strNote.IsEmpty())
            host.Message(strNote, MB_ICONINFORMATION);
    }
    catch (CException* e)
    {
        CExceptionHolder held(e);
        host.Message(FormatErrorText(e), MB_ICONERROR);
    }
}

} // namespace

CScriptFileRunResult RunScriptFile(CRDatabase& db, const CScriptFileRunOptions& options,
                                   CScriptFileHost& host)
{
    // bCompleted stays false on every early return and on both catch paths.
    CScriptFileRunResult result;
    std::unique_ptr<CSQLScriptFile> script;
    try
    {
        script = std::make_unique<CSQLScriptFile>(options.strPath,
                                                  CFile::modeRead | CFile::shareDenyNone,
                                                  options.strSeparator, options.nEncoding);
        script->SetDialect(GetScriptDialect(db));
        // The script window refuses a file with NUL characters and marks bad UTF-8 bytes; a
        // run of the same file does the same before its first statement, not half-way.
        const CString refusal = GetScriptNulRefusal(options.strPath, *script, true);
        // A refused file returns before any transaction begins, so nothing needs rolling back.
        if (!refusal.IsEmpty())
        {
            host.Message(refusal, MB_ICONERROR);
            return result;
        }
        const CString badBytes = GetScriptBadBytesNote(options.strPath, *script, true);
        // Cancel on the bad-bytes note also stops the run before anything is sent.
        if (!badBytes.IsEmpty() && host.Message(badBytes, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return result;
        // BeginTrans is called only after both checks, so a file refused by those checks never
        // opens a transaction.
        if (options.bTransaction && !db.BeginTrans())
        {
            host.Message(LoadResString(IDS_SCRIPT_BEGIN_TRANS_FAILED), MB_ICONERROR);
            return result;
        }
    }
    catch (CException* e)
    {
        CExceptionHolder held(e);
        host.Message(FormatErrorText(e), MB_ICONERROR);
        return result;
    }

    CScriptRunTransaction transaction(db, options.bTransaction);
    try
    {
        host.ClearOutput();
        CString text;
        text.Format(LoadResString(IDS_EXECUTING_FILE), options.strPath.GetString());
        host.AppendOutput(text);

        CString strStatement;
        while (script->GetNextStatement(strStatement))
        {
            // Every statement read is counted, including empty ones and the one cancelled before
            // it runs. Cancelling at the third gives nStatements = 3.
            ++result.nStatements;
            if (host.Progress(result.nStatements))
            {
                result.bCancelled = true;
                break;
            }
            // An empty statement counts toward the total but nothing is sent.
            if (strStatement.IsEmpty())
                continue;
            CString strText;
            if (!CSQLScript::TextToRun(strStatement, strText, script->GetDialect()))
            {
                // A syntax failure ends the run with exactly one error and is reported as a run
                // with errors.
                result.nErrors = 1;
                host.Message(LoadResString(IDS_INCORRECT_SYNTAX), MB_ICONERROR);
                break;
            }
            try
            {
                const int nResult = host.RunStatement(strText);
                // The transaction hears success only when the result is 0. A result of 1 or 2
                // stops the loop, and any other value carries on as a statement that did not
                // succeed.
                transaction.AfterStatement(strStatement, nResult == 0);
                if (nResult == 1)
                {
                    result.nErrors = 1;
                    host.Message(L"Can't open recordset", MB_ICONERROR);
                    break;
                }
                if (nResult == 2)
                {
                    result.bCancelled = true;
                    break;
                }
                // A statement may change how the server reads the rest (MariaDB's sql_mode
                // and its backslash escapes): the scanner follows what the connection now knows.
                script->SetDialect(GetScriptDialect(db));
                // The statement succeeded; what the program set right after it is told.
                const CString strNote = db.TakeSessionNote();
                if (!strNote.IsEmpty())
                    host.AppendOutput(strNote + L"\r\n");
            }
            catch (Zelt::CRDBException* e)
            {
                CExceptionHolder held(e);
                // The failure is reported before the error block is written. With
                // stop-after-error, Release hands the exception to the outer catch, which rolls
                // back.
                transaction.AfterStatement(strStatement, false);
                ++result.nErrors;
                CString strShown = strStatement;
                CString strError = FormatErrorText(e, L"\r\n");
                text.Format(LoadResString(IDS_SCRIPT_ERROR_BLOCK), strShown.Trim().GetString(),
                            strError.Trim().GetString());
                host.AppendOutput(text);
                if (options.bStopAfterError)
                    throw held.Release();
            }
        }
        // The wait dialog closes before the summary and any message boxes.
        host.EndProgress();
        // A cancelled run ends its output with the word, not with a success line.
        if (result.bCancelled)
            host.AppendOutput(L"Cancelled.\r\n");
        else if (result.nStatements > 0)
        {
            // SQL after the last separator ran nowhere (the clients send it at the end of the
            // file): an error of the run, told where it stands.
            const CString strUnended = script->GetUnendedNote();
            if (!strUnended.IsEmpty())
            {
                ++result.nErrors;
                host.AppendOutput(strUnended + L"\n\n");
            }
        }

        // With no statements, the empty transaction is rolled back, yet the run still counts as
        // completed.
        if (result.nStatements == 0)
        {
            if (options.bTransaction)
                EndTransaction(db, false, result, host);
            host.Message(LoadResString(IDS_NO_QUERIES), MB_ICONINFORMATION);
            result.bCompleted = true;
            return result;
        }
        if (!result.bCancelled)
        {
            // Success reports the statement count. Failure reports only the error count.
            if (result.nErrors == 0)
                text.Format(LoadResString(IDS_EXECUTED_SUCCESSFULLY), result.nStatements);
            else
                text.Format(LoadResString(IDS_EXECUTED_WITH_ERRORS), result.nErrors);
            host.AppendOutput(text);
            host.Beep(result.nErrors == 0 ? MB_OK : MB_ICONHAND);
        }
        // A non-empty EndedNote means the script itself ended the transaction, so no commit
        // question is asked.
        if (const CString strEnded = transaction.EndedNote(); !strEnded.IsEmpty())
            host.Message(strEnded, MB_ICONINFORMATION); // nothing left to ask about
        else if (options.bTransaction)
        {
            if (result.bCancelled)
            {
                EndTransaction(db, false, result, host);
                host.Message(LoadResString(IDS_TRANSACTION_ROLLBACKED), MB_ICONINFORMATION);
            }
            else
            {
                // Any answer other than Yes rolls back.
                const int nAnswer =
                    host.Message(LoadResString(IDS_COMMIT_QUESTION), MB_YESNO | MB_ICONQUESTION);
                EndTransaction(db, nAnswer == IDYES, result, host);
            }
        }
        result.bCompleted = true;
    }
    catch (CException* e)
    {
        // This catch is reached by stop-after-error or by a failure outside a statement's own
        // catch. The run is left incomplete.
        CExceptionHolder held(e);
        host.EndProgress();
        host.Message(FormatErrorText(e), MB_ICONERROR);
        if (const CString strEnded = transaction.EndedNote(); !strEnded.IsEmpty())
            host.Message(strEnded, MB_ICONINFORMATION);
        else if (options.bTransaction)
        {
            EndTransaction(db, false, result, host);
            host.Message(LoadResString(IDS_TRANSACTION_ROLLBACKED), MB_ICONINFORMATION);
        }
    }
    catch (...)
    {
        // Unlike the catch above, this path does not consult EndedNote and rolls back whenever the
        // transaction option is set.
        host.EndProgress();
        host.Message(L"Unknown exception", MB_ICONERROR);
        if (options.bTransaction)
        {
            EndTransaction(db, false, result, host);
            host.Message(LoadResString(IDS_TRANSACTION_ROLLBACKED), MB_ICONINFORMATION);
        }
    }
    return result;
}
