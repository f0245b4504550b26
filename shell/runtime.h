#pragma once
// The shell's asynchronous runtime (a few worker threads) and its blocking pool (for work that
// waits on the outside world, such as a child process).

#include <functional>
#include <memory>
#include <stop_token>

namespace shell {

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  void spawn(std::function<void()> task);
  void spawn_blocking(std::function<void()> task);
  // Requested when the application ends: a task that waits on the outside world (a child
  // process, a person) stops waiting, so that ending never waits for it.
  std::stop_token stop_token() const { return stopping_.get_token(); }
  // Requests the stop, finishes the queued tasks and joins every thread.
  void shutdown();

 private:
  class Pool;
  std::stop_source stopping_;
  std::unique_ptr<Pool> workers_;
  std::unique_ptr<Pool> blocking_;
};

}  // namespace shell
