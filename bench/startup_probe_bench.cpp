// Start-up probe for bench/startup.sh. Prints one line and exits:
//   startup_probe_bench start <project dir> <data dir>   full start-up; "ready <load seconds>"
//   startup_probe_bench model <model file>               the model load alone; "loaded <seconds>"
// Start-up's own progress lines go to /dev/null.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "app/core.hpp"
#include "ml_recommender/loader.hpp"

using namespace korvane;

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  std::FILE* null_out = std::freopen("/dev/null", "w", stderr);
  (void)null_out;
  std::streambuf* out = std::cout.rdbuf(nullptr);  // progress lines
  const auto t0 = std::chrono::steady_clock::now();
  if (mode == "model") {
    auto m = load_recommendation_model(argv[2]);
    if (!m) return 1;
  } else if (mode == "start" && argc == 4) {
    Settings s = default_settings();
    s.project_dir = argv[2];
    s.data_dir = argv[3];
    auto core = start_core(s);
    if (!core) return 1;
  } else {
    return 2;
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::cout.rdbuf(out);
  std::cout.clear();
  std::printf("%s %.6f\n", mode == "model" ? "loaded" : "ready", s);
  std::fflush(stdout);
  std::_Exit(0);
}
