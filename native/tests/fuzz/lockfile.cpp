// The lockfile's text parser over any text: it never crashes, and a lockfile it
// reads, written back with its five fields, reads back the same.
#include "lcu/lockfile.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto lf = parse_lockfile(text);
  if (!lf) {
    if (lf.error().kind != LockfileError::Kind::InvalidFormat) std::abort();
    return 0;
  }
  const std::string again = lf->process_name + ":" + std::to_string(lf->pid) + ":" + std::to_string(lf->port) + ":" +
                            lf->password + ":" + lf->protocol;
  auto back = parse_lockfile(again);
  if (!back || back->process_name != lf->process_name || back->pid != lf->pid || back->port != lf->port ||
      back->password != lf->password || back->protocol != lf->protocol)
    std::abort();
  return 0;
}
