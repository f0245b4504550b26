// A path text through the file-system scope of the program's permission set: admitted only when
// the path it answers is the capture file itself, never a link, and never another file.
//
// Three temporary folders, each the program's temporary folder for its own authority:
//   plain/  the capture file, a FIFO, a link to the capture file, a link out to /etc/passwd,
//           links to "." and "..", and a folder holding a link named like the capture file
//   linked/ the capture file's name is a link to another file of the folder
//   fifo/   the capture file's name is a FIFO
// The first input byte picks the folder; "{TEMP}" in the rest stands for that folder's path.

#include <sys/stat.h>

#include <array>
#include <fstream>
#include <string>

#include "config/permissions/permissions.h"
#include "tests/fuzz/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCapture = "quillory_last_capture.png";
constexpr std::string_view kPlaceholder = "{TEMP}";

struct Scene {
  fs::path folder;
  struct stat capture {};
  shell::Authority authority = shell::Authority::empty();
};

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

Scene scene_in(const fs::path& folder) {
  Scene scene{folder};
  fuzz::require(::lstat((folder / kCapture).c_str(), &scene.capture) == 0, "the scene has no capture file");
  // The permission set's "$TEMP" is the temporary folder at the time the authority is built.
  ::setenv("TMPDIR", folder.c_str(), 1);
  auto built = quillory_app::permissions::build_authority();
  fuzz::require(built.ok(), "the program's authority cannot be built");
  scene.authority = std::move(*built);
  return scene;
}

struct Scenes {
  fuzz::TempFolder root;
  std::array<Scene, 3> scenes;

  Scenes() {
    const fs::path plain = root.path() / "plain", linked = root.path() / "linked", fifo = root.path() / "fifo";
    for (const auto& folder : {plain, linked, fifo, plain / "sub"}) fs::create_directory(folder);
    write_file(plain / kCapture, "\x89PNG");
    fuzz::require(::mkfifo((plain / "pipe").c_str(), 0600) == 0, "cannot make a FIFO");
    fs::create_symlink(kCapture, plain / "to-capture.png");
    fs::create_symlink("/etc/passwd", plain / "escape");
    fs::create_directory_symlink(".", plain / "here");
    fs::create_directory_symlink("..", plain / "up");
    fs::create_symlink("/etc/passwd", plain / "sub" / kCapture);

    write_file(linked / "secret.txt", "secret");
    fs::create_symlink("secret.txt", linked / kCapture);

    fuzz::require(::mkfifo((fifo / kCapture).c_str(), 0600) == 0, "cannot make a FIFO");

    scenes = {scene_in(plain), scene_in(linked), scene_in(fifo)};
  }
};

std::string with_folder(std::string_view text, const fs::path& folder) {
  std::string out;
  for (std::size_t at = 0;;) {
    const std::size_t found = text.find(kPlaceholder, at);
    out.append(text.substr(at, found - at));
    if (found == std::string_view::npos) return out;
    out += folder.string();
    at = found + kPlaceholder.size();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scenes all;
  if (size == 0) return 0;
  const Scene& scene = all.scenes[data[0] % all.scenes.size()];
  const std::string path = with_folder(fuzz::text_of(data + 1, size - 1), scene.folder);

  const auto admitted = scene.authority.admit_path(path);
  if (!admitted) {
    fuzz::require(admitted.error().message.starts_with("forbidden path: "), "a refusal of another kind");
    return 0;
  }
  const fs::path& answer = *admitted;
  fuzz::require(answer.is_absolute() && answer == answer.lexically_normal(), "the admitted path is not normal");
  struct stat file {};
  fuzz::require(::lstat(answer.c_str(), &file) == 0, "the admitted path names nothing");
  fuzz::require(!S_ISLNK(file.st_mode), "the admitted path is a link");
  fuzz::require(file.st_dev == scene.capture.st_dev && file.st_ino == scene.capture.st_ino,
                "the admitted path names another file than the capture file");
  return 0;
}
