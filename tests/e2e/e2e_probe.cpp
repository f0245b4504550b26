// The program as shipped, plus the page probe of the whole-program tests (page_probe.js, read from
// the source tree so that an edit needs no rebuild), with the page's console written out.

#include <fstream>
#include <iostream>
#include <sstream>

#include "shell/gtk/gtk_backend.h"
#include "src/run.h"

int main(int argc, char** argv) {
  std::ifstream file(QUILLORY_PAGE_PROBE);
  if (!file) {
    std::cerr << "e2e_probe: cannot read " << QUILLORY_PAGE_PROBE << "\n";
    return 2;
  }
  std::ostringstream script;
  script << file.rdbuf();
  shell::gtk::Options options;
  options.page_scripts.push_back(script.str());
  options.write_console_messages = true;
  auto backend = shell::gtk::make_backend(argc, argv, std::move(options));
  return quillory_app::main(*backend);
}
