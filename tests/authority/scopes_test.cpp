// The file-system scope (the capture file alone) and the opener scope (mail, telephone and web
// links), with the two service commands that use them.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/permissions/permissions.h"
#include "shell/core/service_commands.h"
#include "tests/authority/fixtures.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The name of the capture file. It is the only file the file-system scope admits, and only inside
// the scope's temporary directory.
constexpr const char* kCapture = "quillory_last_capture.png";

// Builds the program's real authority. If building fails, the failure is recorded without stopping
// the test, and the empty authority is returned so the remaining checks still run. Tests that
// change TMPDIR or XDG_RUNTIME_DIR call this only after the change, because the scope is expected
// to follow those variables as they stand when it is built.
shell::Authority program_authority() {
  auto built = quillory_app::permissions::build_authority();
  EXPECT_TRUE(built.ok()) << built.error().message;
  return built.ok() ? std::move(*built) : shell::Authority::empty();
}

class FsScope : public ::testing::Test {
 protected:
  authority_test::TempDir temp;
  // The length is given explicitly so the embedded NUL is kept. The result is six bytes, the same
  // ones ReadFileAnswersTheBytes expects back as [137, 80, 78, 71, 0, 255]. Members initialise in
  // declaration order, so temp must stay declared before capture and dir.
  fs::path capture = temp.write(kCapture, std::string("\x89PNG\0\xff", 6));
  std::string dir = temp.path().string();
};

TEST_F(FsScope, AdmitsTheCaptureFileHoweverItIsSpelled) {
  const auto authority = program_authority();
  // Used for the last spelling, which leaves the temporary directory through its parent and comes
  // back in by its own name.
  const fs::path parent = temp.path().parent_path();
  const std::string own_name = temp.path().filename().string();
  for (const std::string& path :
       {capture.string(), dir + "//" + kCapture, dir + "/./" + kCapture, dir + "/x/../" + kCapture,
        dir + "//x/..//" + kCapture, parent.string() + "/" + own_name + "/sub/../" + kCapture}) {
    SCOPED_TRACE(path);
    // Every spelling uses doubled slashes, "." or "x/.." and resolves lexically to the same file.
    // None of the "x" or "sub" directories exist.
    auto admitted = authority.admit_path(path);
    ASSERT_TRUE(admitted.ok()) << admitted.error().message;
    // The admitted value is the normalised path, not the spelling that was passed in.
    EXPECT_EQ(*admitted, capture);
  }
}

TEST_F(FsScope, RefusesEveryOtherPath) {
  const auto authority = program_authority();
  // The refused spellings cover several cases: traversal out of the directory, the directory
  // itself, siblings, a suffix, a subdirectory, wildcards, percent-encoding, a file URL, an
  // unexpanded variable, a bare relative name, embedded NULs, an invalid UTF-8 byte and the empty
  // string. The explicit lengths keep each NUL inside the string.
  const std::vector<std::string> paths = {
      dir + "/../etc/passwd",
      dir + "/../../../../../../etc/passwd",
      "/etc/passwd",
      dir,
      dir + "/",
      dir + "/other.png",
      dir + "/" + kCapture + ".bak",
      dir + "/sub/" + kCapture,
      dir + "/quillory_last_capture.pn?",
      dir + "/quillory_last_capture.*",
      dir + "/quillory%5Flast_capture.png",
      "%2F" + dir.substr(1) + "%2F" + kCapture,
      "file://" + capture.string(),
      std::string("$TEMP/") + kCapture,
      kCapture,  // relative to the working directory, which is not the temporary directory
      capture.string() + std::string("\0.txt", 5),
      std::string("\0", 1) + capture.string(),
      dir + "/quillory_last_capture\xff.png",
      "",
  };
  for (const auto& path : paths) {
    // The replace handler turns invalid UTF-8 into replacement characters, so building the trace
    // text cannot throw on the \xff case.
    SCOPED_TRACE(json(path).dump(-1, ' ', false, json::error_handler_t::replace));
    auto admitted = authority.admit_path(path);
    // The message dereferences the result only when the assertion fails, which is exactly when the
    // result holds a value.
    ASSERT_FALSE(admitted.ok()) << *admitted;
    EXPECT_TRUE(admitted.error().message.starts_with("forbidden path: "));
    // A plain dump throws on invalid UTF-8, so this checks that the refusal message carries no raw
    // bytes from the refused path.
    EXPECT_NO_THROW((void)json(admitted.error().message).dump());  // stays valid UTF-8 for the page
  }
}

TEST_F(FsScope, RefusesALinkNamedLikeTheCaptureFile) {
  const authority_test::TempDir elsewhere;  // TMPDIR now names this one
  const fs::path secret = temp.write("secret.txt", "secret");
  // The link is created after elsewhere exists and before the authority is built, so the scope
  // names elsewhere. Only the name matches: the target lies outside it. Both admission and the
  // read must refuse the link.
  fs::create_symlink(secret, elsewhere.path() / kCapture);
  const auto authority = program_authority();
  auto admitted = authority.admit_path((elsewhere.path() / kCapture).string());
  EXPECT_FALSE(admitted.ok());
  auto read = shell::fs_read_file(authority, {{"path", (elsewhere.path() / kCapture).string()}});
  ASSERT_FALSE(read.ok());
  EXPECT_TRUE(read.error().message.starts_with("forbidden path: "));
}

TEST_F(FsScope, FollowsATemporaryDirectoryThatIsALink) {
  // The link is placed beside the temporary directory rather than inside it, so it is removed
  // explicitly at the end of the test.
  const fs::path link = temp.path().parent_path() / (temp.path().filename().string() + "-link");
  fs::create_directory_symlink(temp.path(), link);
  authority_test::SavedVariable saved("TMPDIR");
  ::setenv("TMPDIR", link.c_str(), 1);
  const auto authority = program_authority();
  // Both the spelling through the link and the real path must be admitted, since both name the
  // same capture file.
  EXPECT_TRUE(authority.admit_path((link / kCapture).string()).ok());
  EXPECT_TRUE(authority.admit_path(capture.string()).ok());
  fs::remove(link);
}

TEST_F(FsScope, TakesTheTemporaryDirectoryNameLiterally) {
  // The brackets, star and question mark must be matched as literal characters. The siblings "ab"
  // (which exists, with a capture file) and "a[b]xy" (which does not exist) must be refused.
  const fs::path odd = temp.path() / "a[b]*?";
  fs::create_directory(odd);
  fs::create_directory(temp.path() / "ab");
  std::ofstream(odd / kCapture) << "png";
  std::ofstream(temp.path() / "ab" / kCapture) << "png";
  authority_test::SavedVariable saved("TMPDIR");
  ::setenv("TMPDIR", odd.c_str(), 1);
  const auto authority = program_authority();
  EXPECT_TRUE(authority.admit_path((odd / kCapture).string()).ok());
  EXPECT_FALSE(authority.admit_path((temp.path() / "ab" / kCapture).string()).ok());
  EXPECT_FALSE(authority.admit_path((temp.path() / "a[b]xy" / kCapture).string()).ok());
}

TEST(FsScopeWithoutTMPDIR, NamesTheCaptureFileInTheUsersPrivateFolder) {
  const authority_test::TempDir runtime;  // private, as the session's runtime folder is
  authority_test::SavedVariable saved_tmpdir("TMPDIR");
  authority_test::SavedVariable saved_runtime("XDG_RUNTIME_DIR");
  ::unsetenv("TMPDIR");
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  const auto authority = program_authority();
  // With TMPDIR unset, the capture file lives at XDG_RUNTIME_DIR/quillory/tmp, never in /tmp.
  EXPECT_TRUE(authority.admit_path((runtime.path() / "quillory" / "tmp" / kCapture).string()).ok());
  EXPECT_FALSE(authority.admit_path(std::string("/tmp/") + kCapture).ok()) << "never the shared folder";
}

TEST_F(FsScope, ReadFileAnswersTheBytes) {
  const auto authority = program_authority();
  auto read = shell::fs_read_file(authority, {{"path", capture.string()}, {"options", json::object()}});
  ASSERT_TRUE(read.ok()) << read.error().message;
  // The read answers a JSON array of byte values, one element for each of the six bytes written by
  // the fixture.
  EXPECT_EQ(*read, json::parse("[137, 80, 78, 71, 0, 255]"));

  // A directory in the way resolves lexically, so the read is of the capture file itself.
  fs::create_directory_symlink("/etc", temp.path() / "sub");
  // "sub" points at /etc. Resolved physically, "sub/.." would be "/", where no capture file
  // exists. Getting six bytes back shows the ".." cancelled "sub" textually.
  read = shell::fs_read_file(authority, {{"path", dir + "/sub/../" + kCapture}});
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read->size(), 6u);
}

TEST_F(FsScope, ReadFileReportsWhatWentWrong) {
  const auto authority = program_authority();
  struct Expect {
    json args;
    std::string error;
  };
  // Argument errors name both the key and the command. The checks are prefix checks, so any detail
  // after the prefix is not pinned.
  const std::vector<Expect> cases = {
      {json::object(), "invalid args `path` for command `plugin:fs|read_file`: command plugin:fs|read_file missing required key path"},
      {{{"path", 7}}, "invalid args `path` for command `plugin:fs|read_file`: type must be string, but is number"},
      {{{"path", "/etc/passwd"}}, "forbidden path: /etc/passwd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    auto read = shell::fs_read_file(authority, c.args);
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.error().message.starts_with(c.error)) << read.error().message;
  }

  // Removing the file keeps the path admitted but makes the read itself fail.
  fs::remove(capture);
  auto missing = shell::fs_read_file(authority, {{"path", capture.string()}});
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().message.starts_with("failed to read file ")) << missing.error().message;

  // A pipe in the file's place must not hang the main thread.
  ASSERT_EQ(::mkfifo(capture.c_str(), 0600), 0);
  auto pipe = shell::fs_read_file(authority, {{"path", capture.string()}});
  ASSERT_FALSE(pipe.ok());
  EXPECT_NE(pipe.error().message.find("not a regular file"), std::string::npos) << pipe.error().message;
}

TEST(OpenerScope, AdmitsMailTelephoneAndWebLinksOnly) {
  const authority_test::TempDir temp;
  const auto authority = program_authority();
  for (const char* url : {"https://example.com", "https://example.com/terms#privacy", "http://127.0.0.1:8787/",
                          "mailto:someone@example.com", "tel:+15551234567"}) {
    auto admitted = authority.admit_url(url);
    EXPECT_TRUE(admitted.ok()) << url << ": " << admitted.error().message;
  }
  for (const std::string& url : std::vector<std::string>{"file:///etc/passwd", "javascript:alert(1)", "data:text/html,<b>hi</b>", "quillory://auth/callback?token=x",
        "ftp://example.com", "httpsx://example.com", "https:/example.com", " https://example.com",
        "https://example.com/\nrest", std::string("https://example.com/\0x", 22), ""}) {
    SCOPED_TRACE(json(url).dump());
    auto admitted = authority.admit_url(url);
    ASSERT_FALSE(admitted.ok());
    EXPECT_TRUE(admitted.error().message.starts_with("Not allowed to open url "));
  }
}

TEST(OpenerScope, OpenUrlHandsTheLinkToTheDefaultHandler) {
  const authority_test::TempDir temp;
  const authority_test::FakeOpener opener(temp);
  const auto authority = program_authority();
  // Spaces, a semicolon and $HOME would be split or expanded by a shell. The fake opener must
  // instead record the whole URL as a single argument. A successful open answers JSON null, and
  // the record is just the URL even though `with` names a browser.
  const std::string url = "https://example.com/a b?q=1;rm -rf $HOME";
  auto opened = shell::opener_open_url(authority, {{"url", url}, {"with", "some-browser"}});
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  EXPECT_EQ(*opened, json(nullptr));
  EXPECT_EQ(opener.recorded(), url + "\n");  // one argument, untouched by any shell
}

TEST(OpenerScope, OpenUrlReportsWhatWentWrong) {
  const authority_test::TempDir temp;
  const auto authority = program_authority();
  struct Expect {
    json args;
    std::string error;
  };
  const std::vector<Expect> cases = {
      {json::object(), "invalid args `url` for command `plugin:opener|open_url`: command plugin:opener|open_url missing required key url"},
      {{{"url", true}}, "invalid args `url` for command `plugin:opener|open_url`: type must be string, but is boolean"},
      {{{"url", "https://example.com"}, {"with", 3}}, "invalid args `with` for command `plugin:opener|open_url`: type must be string, but is number"},
      {{{"url", "file:///etc/passwd"}}, "Not allowed to open url file:///etc/passwd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    auto opened = shell::opener_open_url(authority, c.args);
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(opened.error().message.starts_with(c.error)) << opened.error().message;
  }

  authority_test::SavedVariable saved("PATH");
  ::setenv("PATH", temp.path().c_str(), 1);  // no opener to be found
  auto opened = shell::opener_open_url(authority, {{"url", "https://example.com"}});
  ASSERT_FALSE(opened.ok());
  EXPECT_TRUE(opened.error().message.starts_with("failed to open url: ")) << opened.error().message;
}

}  // namespace
