// A TCP listener on a free port of the loopback address, for tests that stand between the
// program and a server (or play a server): each connection it takes goes to the handler, on the
// listener's own thread, until Stop. Link ws2_32; include it before windows.h.
#pragma once

#include <winsock2.h>

#include <functional>
#include <thread>

namespace ql {

class CLoopbackListener
{
public:
    explicit CLoopbackListener(std::function<void(SOCKET)> onAccepted)
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof at;
        if (bind(m_listen, (sockaddr*)&at, sizeof at) == 0 && listen(m_listen, 8) == 0 &&
            getsockname(m_listen, (sockaddr*)&at, &size) == 0)
            m_port = ntohs(at.sin_port);
        m_accept = std::thread([this, onAccepted] {
            for (SOCKET s; (s = accept(m_listen, nullptr, nullptr)) != INVALID_SOCKET;)
                onAccepted(s);
        });
    }
    // Winsock stays up until here, for the sockets the handler kept.
    ~CLoopbackListener()
    {
        Stop();
        WSACleanup();
    }
    CLoopbackListener(const CLoopbackListener&) = delete;
    CLoopbackListener& operator=(const CLoopbackListener&) = delete;

    // 0 when no port could be had.
    int Port() const { return m_port; }
    // Takes no more connections; those taken stay the handler's.
    void Stop()
    {
        if (m_listen == INVALID_SOCKET)
            return;
        closesocket(m_listen);
        m_accept.join();
        m_listen = INVALID_SOCKET;
    }

private:
    SOCKET m_listen = INVALID_SOCKET;
    int m_port = 0;
    std::thread m_accept;
};

} // namespace ql
