// The process-wide network thread: one Asio io_context run by one dedicated thread, started on
// first use and stopped at process exit. WebSocket sessions live and run here.
#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <thread>

namespace crisp::platform {

class NetworkThread {
 public:
  static NetworkThread& Shared();
  boost::asio::io_context& Context() { return context_; }

  NetworkThread(const NetworkThread&) = delete;
  NetworkThread& operator=(const NetworkThread&) = delete;

 private:
  NetworkThread();
  ~NetworkThread();

  boost::asio::io_context context_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::thread thread_;
};

}  // namespace crisp::platform
