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
//     Resident memory of this process before any recognition, after recognising each NAME in turn,
//     its peak over them, and IDLE_SECONDS later, with a recogniser that frees its engines after
//     half that time.
//   ocr_bench growth CASES_DIR
//     For each case, the growth of memory while one capture is read (a fresh process of this
//     program: the press, then the recognition, with the case's language as the user's locale)
//     against the peak of the tesseract command on the same image, and their ratio.
//   ocr_bench read CASES_DIR NAME
//     That fresh process: prints the growth of its peak resident memory over what it held before.
//   --models=LATIN,JAPANESE,KOREAN,SIMPLIFIED,TRADITIONAL reads with those Tesseract models instead.

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  }
  return 0;
}
long rss_kib() { return status_kib("VmRSS:"); }
long peak_kib() { return status_kib("VmHWM:"); }

// The locale of a user who captures text of the tesseract language `language`.
std::string locale_of(const std::string& language) {
  static const std::pair<const char*, const char*> locales[] = {
      {"eng", "en_US.UTF-8"}, {"deu", "de_DE.UTF-8"}, {"fra", "fr_FR.UTF-8"},     {"spa", "es_ES.UTF-8"},
      {"jpn", "ja_JP.UTF-8"}, {"kor", "ko_KR.UTF-8"}, {"chi_sim", "zh_CN.UTF-8"}, {"chi_tra", "zh_TW.UTF-8"}};
  for (const auto& [name, locale] : locales) {
    if (language == name) return locale;
  }
  return "C.UTF-8";
}

// The first number that `command` (run by sh) writes on its standard output.
long number_from(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> out(popen(command.c_str(), "r"), pclose);
  long value = 0;
  if (out && std::fscanf(out.get(), "%*[^0-9]%ld", &value) != 1) value = 0;
  return value;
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
    std::fprintf(stderr, "ocr bench: %-16s %6.0f ms (cli %6.0f ms, api %6.0f ms): %.2fx the cli, %.2fx the api\n",
                 c.name.c_str(), ours_ms, cli_ms, api_ms, ours_ms / cli_ms, ours_ms / api_ms);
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
  const long peak = peak_kib();
  std::this_thread::sleep_for(std::chrono::seconds(idle_seconds));
  const long idle = rss_kib();
  std::printf("memory over %zu captures: before %ld busy %ld peak %ld idle %ld KiB\n", names.size(), before, busy, peak,
              idle);
  return 0;
}


int read_one(const std::string& folder, const std::string& name) {
  const long before = rss_kib();
  std::thread loading = bench::press_hot_key();
  (void)ours(folder + "/" + name + ".png");
  loading.join();
  std::printf("growth %ld\n", peak_kib() - before);
  return 0;
}

int growth(const std::string& self, const std::string& folder) {
  std::printf("%-16s %10s %10s %6s\n", "memory", "ours KiB", "cli KiB", "ratio");
  for (const Case& c : cases_in(folder)) {
    const std::string image = folder + "/" + c.name + ".png";
    const long ours_kib = number_from("env -u LC_ALL -u LC_MESSAGES LANG=" + locale_of(c.language) + " '" + self +
                                      "' read '" + folder + "' " + c.name);
    const long cli_kib = number_from("/usr/bin/time -f 'peak %M' tesseract '" + image + "' /dev/null -l " + c.language +
                                     " 2>&1 >/dev/null | grep '^peak'");
    std::printf("%-16s %10ld %10ld %6.2f\n", c.name.c_str(), ours_kib, cli_kib,
                cli_kib > 0 ? static_cast<double>(ours_kib) / cli_kib : 0.0);
  }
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
  } else if (args.size() == 2 && args[0] == "growth") {
    status = growth(std::filesystem::read_symlink("/proc/self/exe").string(), args[1]);
  } else if (args.size() == 3 && args[0] == "read") {
    status = read_one(args[1], args[2]);
  } else if (args.size() >= 4 && args[0] == "memory") {
    bench::use_own_recognizer(std::atoi(args[2].c_str()) / 2, "");
    status = memory(args[1], std::atoi(args[2].c_str()), {args.begin() + 3, args.end()});
  }
  bench::drop_own_recognizer();
  if (status != 64) return status;
  std::fprintf(stderr,
               "usage: ocr_bench eval RUNS CASES_DIR OUT.jsonl | first CASES_DIR NAME SELECT_MS OTHER |"
               " memory CASES_DIR IDLE_SECONDS NAME... | growth CASES_DIR | read CASES_DIR NAME\n");
  return 64;
}
