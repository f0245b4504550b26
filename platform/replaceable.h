#pragma once
// What every replaceable platform service shares: the one in use is the platform's own unless a
// test installed a replacement, which stays installed for the life of its guard.

namespace platform {

template <class Service>
class Replaceable {
 public:
  // The replacement a test installed, else the platform's own, `Own`, made at its first use.
  template <class Own>
  static Service& installed_or() {
    if (installed_ != nullptr) return *installed_;
    static Own own;
    return own;
  }

  // Installs `replacement` for the life of the guard (tests only); guards nest.
  class Scoped {
   public:
    explicit Scoped(Service& replacement) : previous_(installed_) { installed_ = &replacement; }
    ~Scoped() { installed_ = previous_; }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

   private:
    Service* previous_;
  };

 private:
  static inline Service* installed_ = nullptr;
};

}  // namespace platform
