// Times apple_vision_ocr (the warm stand-in) against the tesseract command-line tool on the same
// image with the same language, and prints each one's accuracy against the rendered text.
//   ocr_bench RUNS IMAGE TRUTH LANGUAGE [IMAGE TRUTH LANGUAGE]...
// Accuracy is the share of the truth's words found (characters for scripts written without spaces).
// When tesseract_js.mjs has left IMAGE.js.ms and IMAGE.js.txt, tesseract.js in Chromium is the
// second reference.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text_recognition.h"
#include "src/process.h"
#include "src/vision_ocr.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string read_all(const std::string& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Words split on white space, or UTF-8 characters when the text has no spaces to split on.
std::vector<std::string> units(const std::string& text, bool characters) {
  std::vector<std::string> out;
  if (!characters) {
    std::istringstream words(text);
    for (std::string w; words >> w;) out.push_back(w);
    return out;
  }
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    const std::string c = text.substr(i, n);
    if (c != " " && c != "\n" && c != "\t") out.push_back(c);
    i += n;
  }
  return out;
}

double accuracy(const std::string& truth, const std::string& read, bool characters) {
  std::map<std::string, int> found;
  for (const auto& u : units(read, characters)) ++found[u];
  const auto expected = units(truth, characters);
  int hits = 0;
  for (const auto& u : expected) {
    if (found[u] > 0) {
      --found[u];
      ++hits;
    }
  }
  return expected.empty() ? 1.0 : static_cast<double>(hits) / static_cast<double>(expected.size());
}

template <typename F>
double median_ms(int runs, F&& run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0) {
    std::fprintf(stderr, "usage: ocr_bench RUNS IMAGE TRUTH LANGUAGE [IMAGE TRUTH LANGUAGE]...\n");
    return 64;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  // The command-line tool at its best here: one thread, as the stand-in runs.
  setenv("OMP_THREAD_LIMIT", "1", 1);
  platform::text_recognizer().warm_up();
  std::printf("%-16s %9s %9s %6s %9s %6s %7s %7s %7s\n", "image", "stand-in", "cli", "ratio", "js", "ratio", "acc", "acc cli",
              "acc js");
  for (int i = 2; i + 2 < argc; i += 3) {
    const std::string image = argv[i], truth = read_all(argv[i + 1]), language = argv[i + 2];
    const bool characters = language == "jpn" || language == "kor" || language.rfind("chi", 0) == 0;
    std::string ours;
    const double ours_ms = median_ms(runs, [&] {
      auto result = quillory_app::apple_vision_ocr(image);
      ours = result ? result->text : "error: " + result.error().message;
    });
    const std::string out = image + ".cli";
    const double cli_ms = median_ms(runs, [&] {
      (void)quillory_app::process::run_and_wait("sh", {"-c", "tesseract \"$0\" \"$1\" -l \"$2\" 2>/dev/null", image,
                                                       out, language});
    });
    const std::string cli = read_all(out + ".txt");
    const std::string name = image.substr(image.find_last_of('/') + 1);
    std::printf("%-16s %7.0fms %7.0fms %5.2fx", name.c_str(), ours_ms, cli_ms, ours_ms / cli_ms);
    const std::string js_ms = read_all(image + ".js.ms");
    if (js_ms.empty()) {
      std::printf(" %9s %6s", "-", "-");
    } else {
      std::printf(" %7.0fms %5.2fx", std::atof(js_ms.c_str()), ours_ms / std::atof(js_ms.c_str()));
    }
    std::printf(" %6.0f%% %6.0f%%", 100 * accuracy(truth, ours, characters), 100 * accuracy(truth, cli, characters));
    if (js_ms.empty()) {
      std::printf(" %7s\n", "-");
    } else {
      std::printf(" %6.0f%%\n", 100 * accuracy(truth, read_all(image + ".js.txt"), characters));
    }
  }
  return 0;
}
