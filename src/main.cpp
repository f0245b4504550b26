// The executable's entry point.

#include "shell/testing/testing_backend.h"
#include "src/run.h"

int main() {
  // Until the desktop backend is built in, the program runs headless on the testing backend.
  shell::testing::TestingBackend backend;
  const int status = quillory_app::main(backend);
  for (const auto& entry : backend.log()) std::printf("shell: %s\n", entry.c_str());
  return status == shell::testing::TestingBackend::kStillRunning ? 0 : status;
}
