// quillory-embed: the build step that compiles the front end and the window icon into the
// program.
//
//   quillory-embed assets <folder> <out.cpp> <out.bin> <qualified function name>
//   quillory-embed icon <file.png> <width>x<height> <out.cpp> <qualified variable> <header>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/embed/icon.h"
#include "tools/embed/table.h"

namespace {

// A failed open leaves the stream not good, so one check covers both opening and writing.
shell::Result<void> write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.good()) return shell::fail("cannot write " + path.string());
  return {};
}

shell::Result<void> embed_assets(const std::vector<std::string>& args) {
  if (args.size() != 4) return shell::fail("assets: expected <folder> <out.cpp> <out.bin> <function>");
  auto files = quillory_embed::read_folder(args[0]);
  if (!files) return files.error();
  // Keys are "/" plus the path relative to the folder, so only an index.html at the folder's top
  // level counts.
  if (std::ranges::find(*files, "/index.html", &quillory_embed::SourceFile::key) == files->end()) {
    return shell::fail(args[0] + " holds no index.html: build the front end first");
  }
  auto table = quillory_embed::build_table(*files);
  if (!table) return table.error();
  // The generated C++ names this path in an .incbin directive, so it is made absolute to work from
  // any compile directory.
  const std::filesystem::path blob_path = std::filesystem::absolute(args[2]);
  const auto source = quillory_embed::generate_source(*table, args[3], blob_path);
  // The blob first: the C++ includes it, and a fresh C++ is what triggers recompilation.
  if (auto written = write_file(blob_path, source.blob); !written) return written;
  return write_file(args[1], source.cpp);
}

shell::Result<void> embed_icon(const std::vector<std::string>& args) {
  if (args.size() != 5) return shell::fail("icon: expected <file.png> <W>x<H> <out.cpp> <variable> <header>");
  auto image = quillory_embed::decode_png(args[0]);
  if (!image) return image.error();
  const std::string size = std::to_string(image->width) + "x" + std::to_string(image->height);
  // A 64 by 48 image gives "64x48", which must match args[1] exactly; "064x48" or "64X48" fail.
  if (size != args[1]) return shell::fail(args[0] + " is " + size + " pixels, not " + args[1]);
  return write_file(args[2], quillory_embed::generate_icon_source(*image, args[3], args[4]));
}

}  // namespace

int main(int argc, char** argv) {
  // The mode word is dropped from the arguments. For "icon a.png 16x16 o.cpp v h", args holds the
  // five words after "icon"; with no mode, args is empty.
  const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
  const std::string_view mode = argc > 1 ? argv[1] : "";
  // An unknown or empty mode yields the usage error.
  shell::Result<void> done = mode == "assets" ? embed_assets(args)
                             : mode == "icon" ? embed_icon(args)
                                              : shell::fail("usage: quillory-embed assets|icon ...");
  // Any failure is printed to stderr with the tool's prefix, and the process exits with status 1.
  if (!done) {
    std::fprintf(stderr, "quillory-embed: %s\n", done.error().message.c_str());
    return 1;
  }
  return 0;
}
