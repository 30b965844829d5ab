/*
 * Serves HTTP on a background thread, one connection at a time: Serve accepts, Handle reads one
 * request, stores it, waits while answers are held, then replies. The test's thread queues answers
 * and copies out requests meanwhile, so the mutex guards the queue, the requests and both flags.
 * The socket and port are set before the thread starts and stay fixed while it runs, so they are
 * read without the lock.
 */
#include "support/HttpCollector.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr int kPollMs = 20;
// A request that takes longer than this to arrive is abandoned (a stuck client cannot stall the test).
constexpr auto kReadLimit = std::chrono::seconds(5);

std::string Lower(std::string text) {
  // Taking unsigned char matters: tolower is undefined for negative values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

HttpCollector::HttpCollector() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  // Binding to port 0 lets the system choose, so getsockname is needed to learn which port it was.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return;
  }
  m_listenFd = fd;
  m_port = ntohs(address.sin_port);
  // Started last, since Serve uses m_listenFd at once.
  m_thread = std::thread([this] { Serve(); });
}

HttpCollector::~HttpCollector() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  // Wakes a Handle waiting on held answers. The join must come before the close, because Serve
  // still polls the socket until it returns.
  m_released.notify_all();
  if (m_thread.joinable()) m_thread.join();
  if (m_listenFd >= 0) close(m_listenFd);
}

std::string HttpCollector::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void HttpCollector::QueueStatuses(std::vector<int> statuses) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const int status : statuses)
    m_statuses.emplace_back(status, std::string());
}

void HttpCollector::QueueAnswer(int status, std::string header) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_statuses.emplace_back(status, std::move(header));
}

void HttpCollector::Hold() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_held = true;
}

void HttpCollector::Release() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held = false;
  }
  m_released.notify_all();
}

std::vector<HttpCollector::Request> HttpCollector::Requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

// The socket never listens, so a connection to the port is refused; 0 means none could be bound.
int HttpCollector::UnusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  int port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

void HttpCollector::Serve() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stop) return;
    }
    pollfd waiting{m_listenFd, POLLIN, 0};
    // The timeout brings the loop back to check m_stop even when no client connects.
    if (poll(&waiting, 1, kPollMs) <= 0) continue;
    const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Handle(fd);
    close(fd);
  }
}

void HttpCollector::Handle(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kReadLimit;
  std::string data;
  size_t headerEnd = std::string::npos;
  size_t contentLength = 0;
  for (;;) {
    if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
      const std::string headers = Lower(data.substr(0, headerEnd));
      const size_t at = headers.find("\r\ncontent-length:");
      // 17 is the length of "\r\ncontent-length:"; strtoul skips the spaces after it. Without the
      // header the length stays 0.
      if (at != std::string::npos) contentLength = std::strtoul(headers.c_str() + at + 17, nullptr, 10);
    }
    // With headerEnd 100 and a 20-byte body, reading goes on until 124 bytes are in, 4 being the
    // blank line.
    if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
    if (std::chrono::steady_clock::now() > deadline) return;
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, kPollMs) <= 0) continue;
    char buffer[4096];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    // A client that closes early or fails leaves no record and gets no answer.
    if (got <= 0) return;
    data.append(buffer, static_cast<size_t>(got));
  }

  Request request;
  const std::string requestLine = data.substr(0, data.find("\r\n"));
  request.method = requestLine.substr(0, requestLine.find(' '));
  const size_t targetStart = requestLine.find(' ') + 1;
  request.target = requestLine.substr(targetStart, requestLine.find(' ', targetStart) - targetStart);
  const std::string headers = data.substr(0, headerEnd);
  // Lowering keeps every offset, so the position found here also fits the untouched headers, and
  // the value keeps its case.
  const size_t type = Lower(headers).find("\r\ncontent-type:");
  if (type != std::string::npos) {
    const size_t start = headers.find_first_not_of(' ', type + 15);
    request.contentType = headers.substr(start, headers.find("\r\n", start) - start);
  }
  request.body = data.substr(headerEnd + 4, contentLength);

  int status = 200;
  std::string extra;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Stored before the wait, so a test can see the request while its answer is held.
    m_requests.push_back(std::move(request));
    while (m_held && !m_stop)
      m_released.wait_for(lock, std::chrono::milliseconds(kPollMs));
    if (m_stop) return;
    // Taken only after the hold ends, so an answer queued during the hold still applies to this
    // request.
    if (!m_statuses.empty()) {
      status = m_statuses.front().first;
      extra = m_statuses.front().second;
      m_statuses.pop_front();
    }
  }
  if (!extra.empty()) extra += "\r\n";
  const std::string answer = "HTTP/1.1 " + std::to_string(status) + " Status\r\n" + extra +
                             "Content-Length: 0\r\nConnection: close\r\n\r\n";
  // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
  // would end the test process.
  send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
}

}  // namespace testsupport
