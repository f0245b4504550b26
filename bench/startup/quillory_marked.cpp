// The program as shipped, with the first-render mark added to its page.

#include "bench/startup/marks.h"
#include "shell/gtk/gtk_backend.h"
#include "src/run.h"

int main(int argc, char** argv) {
  shell::gtk::Options options;
  options.page_scripts.emplace_back(bench::kFirstRenderScript);
  options.write_console_messages = true;
  auto backend = shell::gtk::make_backend(argc, argv, std::move(options));
  return quillory_app::main(*backend);
}
