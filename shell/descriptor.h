/*
 * Move-only, so exactly one Descriptor owns each open descriptor; -1 means none.
 */
#pragma once
// An owned file descriptor, closed when its holder goes.

#include <unistd.h>

#include <utility>

namespace shell {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    // Assignment swaps, so the descriptor held before is closed only when the moved-from object is
    // destroyed.
    std::swap(fd_, other.fd_);
    return *this;
  }

  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace shell
