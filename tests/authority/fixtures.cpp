#include "tests/authority/fixtures.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/eventually.h"

namespace authority_test {

namespace fs = std::filesystem;

SavedVariable::SavedVariable(const char* name) : name_(name) {
  // Records either the value or its absence, so a variable that was unset is unset again rather
  // than set to an empty string.
  if (const char* value = std::getenv(name)) value_ = value;
}

SavedVariable::~SavedVariable() {
  if (value_) ::setenv(name_, value_->c_str(), 1);
  else ::unsetenv(name_);
}

TempDir::TempDir() {
  // mkdtemp replaces the trailing "XXXXXX" in place, so the pattern must be a writable buffer and
  // not a literal.
  std::string pattern = (fs::temp_directory_path() / "quillory-authority-XXXXXX").string();
  const char* made = ::mkdtemp(pattern.data());
  if (!made) {
    std::perror("mkdtemp");
    // Without the directory no test using it can run, so the process stops.
    std::abort();
  }
  path_ = made;
  ::setenv("TMPDIR", path_.c_str(), 1);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error-code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

fs::path TempDir::write(const std::string& name, const std::string& bytes) const {
  const auto file = path_ / name;
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

FakeOpener::FakeOpener(const TempDir& dir) : log_(dir.path() / "opener.log") {
  const fs::path bin = dir.path() / "bin";
  fs::create_directory(bin);
  const fs::path script = bin / "xdg-open";
  // The script writes each argument on its own line to "opener.log.part" and then renames that
  // file to the log, so the log exists only once the whole list has been written.
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << log_.string()
                        << ".part' && mv '" << log_.string() << ".part' '" << log_.string() << "'\n";
  // owner_all gives the owner execute permission, which the shell needs to start the script.
  fs::permissions(script, fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  ::setenv("PATH", (bin.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
}

std::string FakeOpener::recorded() const {
  // Waits for the log to appear, since the opener is started apart from the test and may finish
  // later.
  test_support::eventually([&] { return fs::exists(log_); });
  std::ifstream in(log_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace authority_test
