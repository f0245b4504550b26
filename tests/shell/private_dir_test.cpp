// The user's private folders: where they are, and what is refused on the way there.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "shell/private_dir.h"
#include "tests/scoped_variable.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder holding a private runtime folder.
class PrivateDirectory : public ::testing::Test {
 protected:
  // mkdtemp creates a uniquely named folder; "runtime" is then set to owner-only (0700), which the
  // tests treat as private.
  void SetUp() override {
    char pattern[] = "/tmp/quillory-private-XXXXXX";
    root = ::mkdtemp(pattern);
    runtime = root / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(root); }

  // symlink_status reports a link's own bits rather than its target's, and the mask keeps only the
  // permission bits.
  static fs::perms mode(const fs::path& path) { return fs::symlink_status(path).permissions() & fs::perms::all; }

  fs::path root;
  fs::path runtime;
};

TEST_F(PrivateDirectory, LiesInTheRuntimeFolderWhenThatIsPrivateElseInTheCacheFolder) {
  const fs::path cache = root / "cache";
  const fs::path open_runtime = root / "shared";
  fs::create_directory(open_runtime);
  // A world-writable folder with the sticky bit is not private, so the cache folder must be used
  // instead.
  fs::permissions(open_runtime, fs::perms::all | fs::perms::sticky_bit);  // like /tmp

  struct Case {
    const char* what;
    std::optional<std::string> runtime_dir, cache_dir;
    fs::path expected;
  };
  // The runtime folder counts only when it is absolute and private; relative variables are
  // ignored, and the cache falls back to HOME/.cache.
  const Case cases[] = {
      {"a private runtime folder", runtime.string(), cache.string(), runtime / "quillory" / "tmp"},
      {"no runtime folder", std::nullopt, cache.string(), cache / "quillory" / "tmp"},
      {"a runtime folder open to everyone", open_runtime.string(), cache.string(), cache / "quillory" / "tmp"},
      {"a relative runtime folder", std::string("runtime"), cache.string(), cache / "quillory" / "tmp"},
      {"a relative cache folder", std::nullopt, std::string("cache"), root / "home" / ".cache" / "quillory" / "tmp"},
      {"no cache variable: the home's cache folder", std::nullopt, std::nullopt, root / "home" / ".cache" / "quillory" / "tmp"},
  };
  const std::string home = (root / "home").string();
  // root/home does not exist yet, so the last two cases also require missing parent folders to be
  // created.
  ScopedVariable home_variable("HOME", home.c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both variables are restored at the end of each iteration, so no case sees the previous
    // case's values.
    ScopedVariable r("XDG_RUNTIME_DIR", c.runtime_dir ? c.runtime_dir->c_str() : nullptr);
    ScopedVariable k("XDG_CACHE_HOME", c.cache_dir ? c.cache_dir->c_str() : nullptr);
    auto made = shell::private_directory("quillory/tmp");
    ASSERT_TRUE(made.ok()) << made.error().message;
    EXPECT_EQ(*made, c.expected);
    // Both the returned folder and its parent must end up owner-only (0700).
    EXPECT_EQ(mode(*made), fs::perms::owner_all);
    EXPECT_EQ(mode(made->parent_path()), fs::perms::owner_all);
  }
}

TEST_F(PrivateDirectory, RefusesWhatCouldLeadElsewhereAndClosesWhatIsOpen) {
  ScopedVariable r("XDG_RUNTIME_DIR", runtime.c_str());
  const fs::path level = runtime / "quillory";

  struct Case {
    const char* what;
    std::function<void()> plant;
    bool ok;
  };
  const Case cases[] = {
      {"an opened-up folder is closed again",
       [&] {
         fs::create_directory(level);
         // Mode 0777 on an existing folder must be reset to 0700 rather than refused.
         fs::permissions(level, fs::perms::all);
       },
       true},
      {"a link to a directory", [&] { fs::create_directory_symlink(root, level); }, false},
      {"a dangling link", [&] { fs::create_symlink(root / "nowhere", level); }, false},
      {"a file", [&] { std::ofstream(level) << "x"; }, false},
      {"a link one level down",
       [&] {
         fs::create_directory(level);
         // The link sits one level below a folder that would pass, so every level on the path has
         // to be checked.
         fs::create_directory_symlink(root, level / "tmp");
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all deletes a link without following it, so root itself is never removed between
    // cases.
    fs::remove_all(level);
    c.plant();
    auto made = shell::private_directory("quillory/tmp");
    EXPECT_EQ(made.ok(), c.ok) << (made.ok() ? made->string() : made.error().message);
    if (made) {
      EXPECT_EQ(mode(level), fs::perms::owner_all);
    }
  }
}

TEST_F(PrivateDirectory, RefusesAFolderOfAnotherUser) {
  // Giving the folder to another owner needs superuser rights, so the test is skipped otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a folder to another user";
  ScopedVariable r("XDG_RUNTIME_DIR", runtime.c_str());
  fs::create_directory(runtime / "quillory");
  ASSERT_EQ(::chown((runtime / "quillory").c_str(), 65534, 65534), 0);
  auto made = shell::private_directory("quillory/tmp");
  ASSERT_FALSE(made.ok());
  EXPECT_NE(made.error().message.find("belongs to another user"), std::string::npos) << made.error().message;
}

}  // namespace
