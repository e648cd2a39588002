/*
 * Answers HTTP requests for tests on a single thread, one connection after another. The
 * constructor has the listener ready before it starts the thread, and the destructor closes it to
 * end the thread. Tests fill the table and read the request lines while the thread runs, so both
 * are used under m_lock. winsock2.h has to come before the header, whose windows.h could otherwise
 * bring in the older Winsock declarations.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "tests/integration/LoopbackHttpServer.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstring>

#include <cstdio>

namespace tarvel::test {

LoopbackHttpServer::LoopbackHttpServer()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so servers do not collide. getsockname then reads
    // back which one it was.
    address.sin_port = 0;
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    listen(m_listener, 8);
    // Started last, because Run needs a listening socket. Host reads m_port without the lock, as
    // it no longer changes.
    m_thread = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Closing the listener ends the accept loop.
    closesocket(m_listener);
    // The thread may still be answering a client, so Winsock is given up only after it has ended.
    m_thread.join();
    WSACleanup();
}

void LoopbackHttpServer::Serve(const std::string& path, const Response& response)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_responses[path] = response;
}

std::wstring LoopbackHttpServer::Host() const
{
    return L"127.0.0.1:" + std::to_wstring(m_port);
}

std::vector<std::string> LoopbackHttpServer::Requests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void LoopbackHttpServer::Run()
{
    for (;;) {
        SOCKET client = accept(m_listener, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        Answer(client);
        shutdown(client, SD_SEND);
        closesocket(client);
    }
}

void LoopbackHttpServer::Answer(uintptr_t client)
{
    std::string request;
    char buffer[2048];
    // The head may arrive in several parts and is collected up to its blank line. A client that
    // closes earlier gets no answer and is not recorded.
    while (request.find("\r\n\r\n") == std::string::npos) {
        int got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, got);
    }
    std::string line = request.substr(0, request.find("\r\n"));
    // "GET /path HTTP/1.1", or "GET http://host/path HTTP/1.1" through a proxy.
    size_t start = line.find(' ') + 1;
    std::string target = line.substr(start, line.find(' ', start) - start);
    if (target.rfind("http://", 0) == 0) {
        size_t slash = target.find('/', 7);
        target = slash == std::string::npos ? "/" : target.substr(slash);
    }
    Response response{404, "Not found"};
    {
        // The answer is copied so that the lock is free during sending, which may wait long for
        // the gate.
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.push_back(line);
        auto found = m_responses.find(target);
        if (found != m_responses.end())
            response = found->second;
    }
    std::string header = "HTTP/1.1 " + std::to_string(response.status) +
                         (response.status == 200 ? " OK" : " Error") +
                         "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                         std::to_string(response.body.size()) + "\r\nConnection: close\r\n";
    if (!response.location.empty())
        header += "Location: " + response.location + "\r\n";
    header += "\r\n";
    send(client, header.data(), static_cast<int>(header.size()), 0);
    size_t pieces = response.pieces > 0 ? response.pieces : 1;
    // Rounded up so that no extra piece is needed: 10 bytes in 3 pieces give (10 + 2) / 3 = 4,
    // sent as 4, 4 and 2. An empty body sends none.
    size_t pieceSize = (response.body.size() + pieces - 1) / pieces;
    for (size_t sent = 0, piece = 0; sent < response.body.size(); ++piece) {
        if (piece > 0) {
            // The gate is waited for before each later piece, so an auto-reset event would have to
            // be set once for each. When the wait runs out the piece is sent all the same.
            if (response.gate)
                WaitForSingleObject(response.gate, kStateWaitMs);
            Sleep(100);
        }
        size_t size = std::min(pieceSize, response.body.size() - sent);
        send(client, response.body.data() + sent, static_cast<int>(size), 0);
        sent += size;
    }
}

} // namespace tarvel::test
