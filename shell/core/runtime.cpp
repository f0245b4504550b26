#include "shell/runtime.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace shell {

// Worker threads taking tasks from one queue in order.
class Runtime::Pool {
 public:
  explicit Pool(std::size_t threads) {
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
  }
  ~Pool() { stop(); }

  void push(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) {
      if (t.joinable()) t.join();
    }
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// One worker keeps second launches and other runtime work in the order it arrives; the blocking
// pool has room for waits that take as long as a person does.
Runtime::Runtime() : workers_(std::make_unique<Pool>(1)), blocking_(std::make_unique<Pool>(2)) {}
Runtime::~Runtime() { shutdown(); }

void Runtime::spawn(std::function<void()> task) { workers_->push(std::move(task)); }
void Runtime::spawn_blocking(std::function<void()> task) { blocking_->push(std::move(task)); }

void Runtime::shutdown() {
  stopping_.request_stop();
  workers_->stop();
  blocking_->stop();
}

}  // namespace shell
