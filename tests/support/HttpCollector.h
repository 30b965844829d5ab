// A tiny HTTP receiver for delivery tests: listens on 127.0.0.1 at a port the system picks, reads
// each request (headers and a Content-Length body), records it and answers with the next status
// (and header) from a queue (200 when the queue is empty), then closes the connection. Answers can be held
// back to look at what a client does while its request is in flight. Loopback only; the destructor stops the
// server thread (every wait inside it is bounded by a short poll).
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class HttpCollector {
 public:
  struct Request {
    std::string method;
    std::string target;
    std::string contentType;
    std::string body;
  };

  HttpCollector();
  ~HttpCollector();
  HttpCollector(const HttpCollector&) = delete;
  HttpCollector& operator=(const HttpCollector&) = delete;

  /// False when no socket could be bound (the test should fail, not hang).
  bool Listening() const { return m_listenFd >= 0; }
  int Port() const { return m_port; }
  /// "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path = "/events") const;

  /// The statuses of the next answers, in order.
  void QueueStatuses(std::vector<int> statuses);
  /// The next answer: `status` with one more header line (such as "Retry-After: 30").
  void QueueAnswer(int status, std::string header);
  /// While held, a request is recorded at once but answered only after Release().
  void Hold();
  void Release();

  std::vector<Request> Requests() const;

  /// A port on 127.0.0.1 where nothing listens (bound, then closed).
  static int UnusedPort();

 private:
  void Serve();
  void Handle(int fd);

  int m_listenFd = -1;
  int m_port = 0;
  mutable std::mutex m_mutex;
  std::condition_variable m_released;
  std::deque<std::pair<int, std::string>> m_statuses;
  std::vector<Request> m_requests;
  bool m_held = false;
  bool m_stop = false;
  std::thread m_thread;
};

}  // namespace testsupport
