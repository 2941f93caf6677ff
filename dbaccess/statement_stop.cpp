#include "dbaccess/statement_stop.h"

#include "dbaccess/db_exception.h"

#include <sqlext.h>

#include <utility>

namespace {
// One handle may take the cancels of several statements (CRDatabase::CancelHandleFor): no two
// reach the driver at once.
std::mutex s_cancelling;
// The stop of the statements this thread runs (CThreadScope), and how many threads have one: a
// read ahead asks IsAsked before every fetch, and looks at its thread's stop only when some
// thread has one.
thread_local CStatementStop* t_pThreadStop = nullptr;
std::atomic<int> s_nThreadStops{0};

CStatementStop* ThreadStop()
{
    return s_nThreadStops.load(std::memory_order_relaxed) > 0 ? t_pThreadStop : nullptr;
}
} // namespace

bool CStatementStop::IsAsked() const
{
    if (m_bAsked.load())
        return true;
    const CStatementStop* pThreadStop = ThreadStop();
    return pThreadStop != nullptr && pThreadStop != this && pThreadStop->m_bAsked.load();
}

CStatementStop::CThreadScope::CThreadScope(CStatementStop& stop)
{
    t_pThreadStop = &stop;
    ++s_nThreadStops;
}

CStatementStop::CThreadScope::~CThreadScope()
{
    t_pThreadStop = nullptr;
    --s_nThreadStops;
}

void CStatementStop::Ask()
{
    m_bAsked = true;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_hRunning == SQL_NULL_HSTMT)
        return;
    std::lock_guard<std::mutex> cancelling(s_cancelling);
    SQLCancel(m_hRunning);
}

SQLHSTMT CStatementStop::CRunning::Exchange(CStatementStop& stop, SQLHSTMT hCancel)
{
    std::lock_guard<std::mutex> lock(stop.m_lock);
    return std::exchange(stop.m_hRunning, hCancel);
}

CStatementStop::CRunning::CRunning(CStatementStop& stop, SQLHSTMT hCancel) : m_stop(stop)
{
    Exchange(m_stop, hCancel);
    m_pThreadStop = ThreadStop();
    if (m_pThreadStop == &m_stop)
        m_pThreadStop = nullptr;
    if (m_pThreadStop != nullptr)
        m_hThreadBefore = Exchange(*m_pThreadStop, hCancel);
}

CStatementStop::CRunning::~CRunning()
{
    if (m_pThreadStop != nullptr)
        Exchange(*m_pThreadStop, m_hThreadBefore);
    Exchange(m_stop, SQL_NULL_HSTMT);
}

void ThrowStoppedBeforeStart()
{
    auto* e = new Zelt::CRDBException(L"Operation canceled");
    e->m_nRetCode = static_cast<WORD>(SQL_ERROR);
    e->m_strSQLState = L"HY008";
    e->m_bStopAsked = true;
    throw e;
}
