// The recognition benchmark's measuring half (score.py scores and prints the table).
//
//   ocr_bench eval RUNS CASES_DIR OUT.jsonl
//     For each case of CASES_DIR/cases.tsv: apple_vision_ocr with warm engines, the tesseract
//     command-line tool with the case's -l (a whole process, as users run it) and a warm
//     TessBaseAPI already initialised for that language (the floor for a warm engine), each the
//     median of RUNS after one untimed run; one JSON line per case with the times and the texts.
//   ocr_bench first CASES_DIR NAME SELECT_MS OTHER
//     A fresh process: the hot-key press (the recogniser starts loading), SELECT_MS for the user's
//     selection, then the first recognition of NAME, then the median of three later ones, then the
//     median of three that each follow a capture of OTHER, an image of another size: the detector
//     sets up its buffers again for each new size, as for most later captures of a user.
//   ocr_bench memory CASES_DIR IDLE_SECONDS NAME...
//     Resident memory of this process before any recognition, after recognising each NAME, and
//     IDLE_SECONDS later, with a recogniser that frees its engines after half that time.
//   --models=LATIN,JAPANESE,KOREAN,SIMPLIFIED,TRADITIONAL reads with those Tesseract models instead.

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ocr/bench_recognizer.h"
#include "shell/json.h"
#include "src/process.h"
#include "src/vision_ocr.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
  std::string name, language;
};

std::vector<Case> cases_in(const std::string& folder) {
  std::ifstream in(folder + "/cases.tsv");
  std::vector<Case> cases;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Case c;
    if (fields >> c.name >> c.language) cases.push_back(c);
  }
  return cases;
}

std::string read_all(const std::string& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

template <typename F>
double ms_of(F&& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <typename F>
double median_ms(int runs, F&& run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(ms_of(run));
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

std::string ours(const std::string& image) {
  auto result = quillory_app::apple_vision_ocr(image);
  return result ? result->text : "error: " + result.error().message;
}

long rss_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

int eval(int runs, const std::string& folder, const std::string& out_file) {
  std::ofstream out(out_file);
  for (const Case& c : cases_in(folder)) {
    const std::string image = folder + "/" + c.name + ".png";
    std::string text = ours(image);
    const double ours_ms = median_ms(runs, [&] { text = ours(image); });

    const std::string cli_out = folder + "/" + c.name + ".cli";
    const double cli_ms = median_ms(runs, [&] {
      (void)quillory_app::process::run_and_wait(
          "sh", {"-c", "tesseract \"$0\" \"$1\" -l \"$2\" 2>/dev/null", image, cli_out, c.language});
    });

    tesseract::TessBaseAPI api;
    std::string api_text;
    double api_ms = 0;
    if (api.Init(nullptr, c.language.c_str()) == 0) {
      api.SetVariable("debug_file", "/dev/null");
      Pix* pix = pixRead(image.c_str());
      auto read = [&] {
        api.SetImage(pix);
        std::unique_ptr<char[]> t(api.GetUTF8Text());
        api_text = t ? t.get() : "";
        api.Clear();
      };
      read();
      api_ms = median_ms(runs, read);
      pixDestroy(&pix);
    }
    out << shell::Json{{"name", c.name},         {"ours_ms", ours_ms}, {"cli_ms", cli_ms},
                       {"api_ms", api_ms},       {"ours", text},       {"cli", read_all(cli_out + ".txt")},
                       {"api", api_text}}
               .dump(-1, ' ', false, shell::Json::error_handler_t::replace)
        << "\n";
    std::fprintf(stderr, "ocr bench: %-16s %6.0f ms (cli %6.0f ms, api %6.0f ms)\n", c.name.c_str(), ours_ms, cli_ms,
                 api_ms);
  }
  return 0;
}

int first(const std::string& folder, const std::string& name, int select_ms, const std::string& other) {
  const std::string image = folder + "/" + name + ".png";
  std::thread loading = bench::press_hot_key();
  std::this_thread::sleep_for(std::chrono::milliseconds(select_ms));
  const double first_ms = ms_of([&] { (void)ours(image); });
  loading.join();
  const double later_ms = median_ms(3, [&] { (void)ours(image); });
  std::vector<double> after_other;
  for (int i = 0; i < 3; ++i) {
    (void)ours(folder + "/" + other + ".png");
    after_other.push_back(ms_of([&] { (void)ours(image); }));
  }
  std::sort(after_other.begin(), after_other.end());
  std::printf("first %s %.0f later %.0f after %s %.0f\n", name.c_str(), first_ms, later_ms, other.c_str(),
              after_other[1]);
  return 0;
}

int memory(const std::string& folder, int idle_seconds, const std::vector<std::string>& names) {
  const long before = rss_kib();
  for (const auto& name : names) (void)ours(folder + "/" + name + ".png");
  const long busy = rss_kib();
  std::this_thread::sleep_for(std::chrono::seconds(idle_seconds));
  const long idle = rss_kib();
  std::printf("memory before %ld busy %ld idle %ld\n", before, busy, idle);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--models=", 0) == 0) {
      bench::use_own_recognizer(180, arg.substr(9));
    } else {
      args.push_back(arg);
    }
  }
  int status = 64;
  if (args.size() == 4 && args[0] == "eval") {
    status = eval(std::max(1, std::atoi(args[1].c_str())), args[2], args[3]);
  } else if (args.size() == 5 && args[0] == "first") {
    status = first(args[1], args[2], std::atoi(args[3].c_str()), args[4]);
  } else if (args.size() >= 4 && args[0] == "memory") {
    bench::use_own_recognizer(std::atoi(args[2].c_str()) / 2, "");
    status = memory(args[1], std::atoi(args[2].c_str()), {args.begin() + 3, args.end()});
  }
  bench::drop_own_recognizer();
  if (status != 64) return status;
  std::fprintf(stderr,
               "usage: ocr_bench eval RUNS CASES_DIR OUT.jsonl | first CASES_DIR NAME SELECT_MS OTHER |"
               " memory CASES_DIR IDLE_SECONDS NAME...\n");
  return 64;
}
