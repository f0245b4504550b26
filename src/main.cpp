// The executable's entry point: the program on the desktop backend.

#include "shell/gtk/gtk_backend.h"
#include "src/run.h"

int main(int argc, char** argv) {
  auto backend = shell::gtk::make_backend(argc, argv);
  return quillory_app::main(*backend);
}
