#pragma once
// The shell's asynchronous runtime (a few worker threads) and its blocking pool (for work that
// waits on the outside world, such as a child process).

#include <functional>
#include <memory>

namespace shell {

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  void spawn(std::function<void()> task);
  void spawn_blocking(std::function<void()> task);
  // Finishes the queued tasks and joins every thread.
  void shutdown();

 private:
  class Pool;
  std::unique_ptr<Pool> workers_;
  std::unique_ptr<Pool> blocking_;
};

}  // namespace shell
