#pragma once

#include <windows.h>

#include <cstdint>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tarvel::test {

// A small HTTP server on the loopback address for the life of the object.
// It answers one request a connection, in the order they come, from a table
// of paths; a path it does not know gets 404. Requests sent through it as a
// proxy (absolute addresses) are answered from the same table by their path.
class LoopbackHttpServer {
public:
    struct Response {
        Response() = default;
        Response(int status, std::string body, int pieces = 1, HANDLE gate = nullptr)
            : status(status), body(std::move(body)), pieces(pieces), gate(gate)
        {
        }
        static Response Redirect(int status, std::string location)
        {
            Response response(status, "");
            response.location = std::move(location);
            return response;
        }

        int status = 200;
        std::string body;
        // The body goes out in this many pieces with a pause between them, so
        // that the client receives it in several network blocks.
        int pieces = 1;
        // When set, everything after the first piece waits for this event.
        HANDLE gate = nullptr;
        // Sent as the answer's "Location" header (a redirect's target).
        std::string location;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Serve(const std::string& path, const Response& response);
    void Serve(const std::string& path, const std::string& body)
    {
        Serve(path, Response{200, body});
    }
    // "127.0.0.1:port", the host part of the addresses it serves.
    std::wstring Host() const;
    // The request lines it received ("GET /a HTTP/1.1").
    std::vector<std::string> Requests();

private:
    void Run();
    void Answer(uintptr_t client);

    uintptr_t m_listener = ~uintptr_t(0); // the listening socket
    unsigned short m_port = 0;
    std::mutex m_lock;
    std::map<std::string, Response> m_responses;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

} // namespace tarvel::test
