#pragma once
// Stand-ins for one test: a fresh user temporary directory (TMPDIR) and a fake `xdg-open` first
// on PATH that records the arguments it was started with.

#include <filesystem>
#include <optional>
#include <string>

namespace authority_test {

// Restores an environment variable when the test ends.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name);
  ~SavedVariable();
  SavedVariable(const SavedVariable&) = delete;
  SavedVariable& operator=(const SavedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> value_;
};

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `bytes` to `name` inside the directory and answers the file's path.
  std::filesystem::path write(const std::string& name, const std::string& bytes) const;

 private:
  SavedVariable saved_{"TMPDIR"};
  std::filesystem::path path_;
};

class FakeOpener {
 public:
  explicit FakeOpener(const TempDir& dir);
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

  // The lines recorded so far (one argument per line), waiting a while for the first one
  // since the opener runs on its own.
  std::string recorded() const;

 private:
  SavedVariable saved_{"PATH"};
  std::filesystem::path log_;
};

}  // namespace authority_test
