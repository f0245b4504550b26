// The user's base folders: a variable counts only when it names an absolute path.

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "shell/user_dirs.h"
#include "tests/scoped_variable.h"

namespace {

namespace fs = std::filesystem;

// Each folder is checked against each case: only an absolute value is used, while relative,
// dot-prefixed, empty or unset values fall back to HOME plus the folder's default suffix.
TEST(UserDirs, TheCacheAndDataFoldersIgnoreAVariableThatIsNotAnAbsolutePath) {
  struct Folder {
    const char* variable;
    std::function<shell::Result<fs::path>()> find;
    fs::path in_home;
  };
  const Folder folders[] = {
      {"XDG_CACHE_HOME", shell::user_cache_dir, ".cache"},
      {"XDG_DATA_HOME", shell::user_data_dir, ".local/share"},
  };
  struct Case {
    const char* what;
    const char* value;  // null: unset
    std::optional<fs::path> expected;  // none: the default in the home
  };
  const Case cases[] = {
      {"absolute", "/srv/someone/base", fs::path("/srv/someone/base")},
      {"relative", "base", std::nullopt},
      {"relative with a dot", "./base", std::nullopt},
      {"empty", "", std::nullopt},
      {"unset", nullptr, std::nullopt},
  };
  // A fixed HOME makes the fallback path predictable for every case.
  ScopedVariable home("HOME", "/home/someone");
  for (const auto& folder : folders) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(folder.variable) + ": " + c.what);
      ScopedVariable variable(folder.variable, c.value);
      auto found = folder.find();
      ASSERT_TRUE(found.ok()) << found.error().message;
      EXPECT_EQ(*found, c.expected ? *c.expected : fs::path("/home/someone") / folder.in_home);
    }
  }
}

// A relative, empty or unset HOME is ignored, and the home directory that getpwuid gives for the
// current user is used instead.
TEST(UserDirs, AHomeVariableThatIsNotAnAbsolutePathGivesWayToTheUserDatabase) {
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  // With XDG_CACHE_HOME unset, the cache folder can only be derived from the home.
  ScopedVariable cache("XDG_CACHE_HOME", nullptr);
  for (const char* home : {"someone", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(home == nullptr ? "unset" : home);
    ScopedVariable variable("HOME", home);
    auto found = shell::user_cache_dir();
    ASSERT_TRUE(found.ok()) << found.error().message;
    EXPECT_EQ(*found, fs::path(user->pw_dir) / ".cache");
  }
}

TEST(UserDirs, TheRuntimeFolderIsOnlyAnAbsolutePath) {
  struct Case {
    const char* value;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {"/run/user/1000", fs::path("/run/user/1000")},
      {"run/user/1000", std::nullopt},
      {"", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    ScopedVariable variable("XDG_RUNTIME_DIR", c.value);
    // The runtime folder has no fallback: the result is an empty optional unless the variable is
    // absolute.
    EXPECT_EQ(shell::user_runtime_dir(), c.expected);
  }
}

}  // namespace
