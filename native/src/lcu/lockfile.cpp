/*
 * Finds, reads and parses the lockfile that holds the League client's port and password.
 * find_lockfile picks a path, read_lockfile opens it and checks kind, size and encoding, and
 * parse_lockfile splits the text. Trouble with the file or its encoding comes back as Read, a
 * wrong shape as InvalidFormat. Finding and opening are separate steps, so a file that vanishes in
 * between is reported as a failed open.
 */
#include "lcu/lockfile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/decimal.hpp"
#include "common/text.hpp"
#include "common/unicode.hpp"

namespace korvane {
namespace {

constexpr const char* kTooLarge = "the file is larger than 64 KiB";

LockfileError invalid_format() {
  return {LockfileError::Kind::InvalidFormat, {}};
}

LockfileError read_error(std::string msg) {
  return {LockfileError::Kind::Read, std::move(msg)};
}

}  // namespace

std::optional<std::filesystem::path> find_lockfile(const std::vector<std::filesystem::path>& candidates) {
  for (const auto& p : candidates) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) return p;
  }
  return std::nullopt;
}

Result<Lockfile, LockfileError> parse_lockfile(std::string_view text) {
  text = trim_unicode_whitespace(text);
  std::vector<std::string_view> fields;
  // "name:12:50000:pw:https" gives five fields. Empty ones are kept, so "a::b" gives three, and a
  // colon at the end adds an empty last field.
  for (size_t start = 0;;) {
    size_t colon = text.find(':', start);
    if (colon == std::string_view::npos) {
      fields.push_back(text.substr(start));
      break;
    }
    fields.push_back(text.substr(start, colon - start));
    start = colon + 1;
  }
  if (fields.size() != 5) return err(invalid_format());
  // An optional "+", then digits only.
  auto pid = parse_decimal<uint32_t>(fields[1], DecimalSign::Allowed);
  if (!pid) return err(invalid_format());
  auto port = parse_decimal<uint16_t>(fields[2], DecimalSign::Allowed);
  if (!port) return err(invalid_format());
  Lockfile lf;
  // Copied into strings because the views point into the caller's text, which read_lockfile drops
  // on return.
  lf.process_name = std::string(fields[0]);
  lf.pid = *pid;
  lf.port = *port;
  lf.password = std::string(fields[3]);
  lf.protocol = std::string(fields[4]);
  return lf;
}

Result<Lockfile, LockfileError> read_lockfile(const std::filesystem::path& path) {
  // A plain read-only open leaves the client free to write and delete the file;
  // O_NONBLOCK keeps a FIFO in its place from stalling the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return err(read_error(std::strerror(errno)));
  // Closes the descriptor on every return below. The error text is built before this runs, so
  // close cannot change the errno it uses.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks the open descriptor, not the path, so the checks apply to the very file read below even
  // if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) return err(read_error(std::strerror(errno)));
  // A directory would fail the next check as well; this one gives it the system's own text.
  if (S_ISDIR(st.st_mode)) return err(read_error(std::strerror(EISDIR)));
  if (!S_ISREG(st.st_mode)) return err(read_error("the file is not a regular file"));
  if (st.st_size > static_cast<off_t>(kMaxLockfileBytes)) return err(read_error(kTooLarge));
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A signal interrupted the call before any data arrived, so reading again loses nothing.
      if (errno == EINTR) continue;
      return err(read_error(std::strerror(errno)));
    }
    if (n == 0) break;
    // The file may grow after fstat.
    if (text.size() + static_cast<size_t>(n) > kMaxLockfileBytes) return err(read_error(kTooLarge));
    text.append(buf, static_cast<size_t>(n));
  }
  if (!is_valid_utf8(text)) return err(read_error("the file is not valid UTF-8"));
  return parse_lockfile(text);
}

}  // namespace korvane
