#pragma once
// A glob pattern ("*" and "?") compiled once and matched many times.

#include <memory>
#include <string_view>

#include "shell/result.h"

typedef struct _GPatternSpec GPatternSpec;

namespace shell::authority_detail {

class Glob {
 public:
  static Result<Glob> compile(std::string_view pattern);
  bool matches(std::string_view text) const;

 private:
  struct Free {
    void operator()(GPatternSpec* spec) const;
  };
  explicit Glob(GPatternSpec* spec) : spec_(spec) {}
  std::unique_ptr<GPatternSpec, Free> spec_;
};

}  // namespace shell::authority_detail
