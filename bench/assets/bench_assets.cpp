// Serving every embedded asset (lookup, decompression in blocks, content type, headers) against
// the floor of the raw Brotli decoder decompressing the same stream in one call into a buffer of
// the right size. Prints the stored and decompressed size of every entry and the ratio of the
// medians.
//
//   bench_assets [requests per entry, default 301]

#include <brotli/decode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "config/assets/embedded_assets.h"

namespace {

using Clock = std::chrono::steady_clock;

double median_seconds(int runs, const std::function<void()>& once) {
  std::vector<double> times;
  times.reserve(runs);
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    once();
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[runs / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 301;
  const auto provider = quillory_app::embedded_assets();
  const std::string origin = "quillory-app://localhost";

  std::printf("%-40s %10s %12s %12s %12s %8s\n", "key", "stored", "decompressed", "floor us",
              "serve us", "ratio");
  double floor_total = 0;
  double serve_total = 0;
  std::size_t stored_total = 0;
  std::size_t plain_total = 0;
  for (const shell::AssetEntry& entry : provider->iterate()) {
    const std::string plain = provider->get(entry.key).value_or("");
    std::string out(plain.size(), '\0');
    const double floor = median_seconds(runs, [&] {
      std::size_t size = out.size();
      BrotliDecoderDecompress(entry.stored.size(), reinterpret_cast<const std::uint8_t*>(entry.stored.data()),
                              &size, reinterpret_cast<std::uint8_t*>(out.data()));
    });
    const std::string url = origin + std::string(entry.key);
    std::size_t served = 0;
    const double serve = median_seconds(runs, [&] { served += shell::serve(url, *provider, origin).body.size(); });
    if (served != plain.size() * static_cast<std::size_t>(runs)) {
      std::fprintf(stderr, "bench_assets: %.*s served the wrong bytes\n", int(entry.key.size()), entry.key.data());
      return 1;
    }
    std::printf("%-40.*s %10zu %12zu %12.1f %12.1f %8.2f\n", int(entry.key.size()), entry.key.data(),
                entry.stored.size(), plain.size(), floor * 1e6, serve * 1e6, serve / floor);
    floor_total += floor;
    serve_total += serve;
    stored_total += entry.stored.size();
    plain_total += plain.size();
  }
  std::printf("%-40s %10zu %12zu %12.1f %12.1f %8.2f\n", "all entries", stored_total, plain_total,
              floor_total * 1e6, serve_total * 1e6, serve_total / floor_total);
  std::printf("raw decoder throughput: %.1f MB/s decompressed; serve: %.1f MB/s\n",
              plain_total / floor_total / 1e6, plain_total / serve_total / 1e6);
  return 0;
}
