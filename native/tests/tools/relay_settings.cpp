/*
 * Reads a settings file into a RelayConfig, and separately finds the raw text of one member of a
 * JSON object. The raw search is a small scanner whose helpers take a position and return the one
 * just past what they skipped; it checks little and relies on valid JSON. The settings reader
 * starts from the defaults and overwrites the keys that are present. Its helper lambdas share one
 * problem text, which is looked at only at the end, so a config with a bad value is never
 * returned.
 */
#include "tools/relay_settings.hpp"

#include <fstream>
#include <sstream>

namespace korvane::tools {
namespace {

Result<std::string, std::string> read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return err("cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t skip_ws(std::string_view t, size_t i) {
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
  return i;
}

// In "a\"b" the backslash at 2 also skips the quote at 3, and the result is 6. An unclosed string
// gives t.size().
size_t skip_string(std::string_view t, size_t i) {  // t[i] == '"'
  for (++i; i < t.size(); ++i) {
    if (t[i] == '\\')
      ++i;
    else if (t[i] == '"')
      return i + 1;
  }
  return t.size();
}

// Expects i on the first character of the value. Both bracket kinds share one depth count, which
// is enough for valid JSON.
size_t skip_value(std::string_view t, size_t i) {
  if (i >= t.size()) return i;
  if (t[i] == '"') return skip_string(t, i);
  if (t[i] == '{' || t[i] == '[') {
    int depth = 0;
    while (i < t.size()) {
      const char c = t[i];
      // Strings are jumped whole, so a bracket inside one does not change the depth.
      if (c == '"') {
        i = skip_string(t, i);
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') {
        if (--depth == 0) return i + 1;
      }
      ++i;
    }
    return i;
  }
  // A number, true, false or null has no closing mark: it runs up to a comma, a closing bracket or
  // a blank.
  while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != ' ' && t[i] != '\t' && t[i] != '\n' &&
         t[i] != '\r')
    ++i;
  return i;
}

}  // namespace

// The view points into t, which must outlive it. Nested members are not seen, as skip_value passes
// over each value whole: "b" in {"a": {"b": 1}} gives none.
std::optional<std::string_view> raw_member(std::string_view t, std::string_view key) {
  size_t i = skip_ws(t, 0);
  if (i >= t.size() || t[i] != '{') return std::nullopt;
  std::optional<std::string_view> found;
  i = skip_ws(t, i + 1);
  while (i < t.size() && t[i] == '"') {
    const size_t key_end = skip_string(t, i);
    // The key is decoded as a JSON text of its own, so one written with escapes still matches.
    auto k = parse_json(t.substr(i, key_end - i));
    i = skip_ws(t, key_end);
    if (i >= t.size() || t[i] != ':') return std::nullopt;
    i = skip_ws(t, i + 1);
    const size_t value_end = skip_value(t, i);
    if (k && k->str() == key) found = t.substr(i, value_end - i);  // the later of two equal keys
    i = skip_ws(t, value_end);
    if (i < t.size() && t[i] == ',') i = skip_ws(t, i + 1);
  }
  return found;
}

// Keys it does not know are ignored. With several bad values, the error names the last one found.
Result<RelayConfig, std::string> read_relay_config(const std::filesystem::path& file) {
  auto text = read_file(file);
  if (!text) return err(std::move(text).error());
  auto doc = parse_json(*text);
  if (!doc) return err(file.string() + ": " + doc.error());
  if (doc->kind() != JsonValue::Kind::Object) return err(file.string() + ": not a JSON object");

  RelayConfig c;
  c.settings = default_settings();
  Settings& s = c.settings;
  std::optional<std::string> problem;
  auto text_of = [&](std::string_view key, std::string& slot) {
    if (const JsonValue* v = doc->find(key)) {
      if (auto r = read_string(*v))
        slot = *r;
      else
        problem = std::string(key) + ": " + r.error();
    }
  };
  // A value that is not a string empties slot, but problem is then set and the config is dropped.
  auto path_of = [&](std::string_view key, std::filesystem::path& slot) {
    std::string t;
    if (doc->find(key)) {
      text_of(key, t);
      slot = t;
    }
  };
  auto number_of = [&](std::string_view key, double& slot) {
    if (const JsonValue* v = doc->find(key)) {
      if (auto r = read_f64(*v))
        slot = *r;
      else
        problem = std::string(key) + ": " + r.error();
    }
  };
  // Gives the content of the file that the key names; none if the key is absent, its path is empty
  // or the file cannot be read. Only the last two differ from each other in that an unreadable
  // file sets problem.
  auto pem_of = [&](std::string_view key) -> std::optional<std::string> {
    std::filesystem::path p;
    path_of(key, p);
    if (p.empty()) return std::nullopt;
    auto pem = read_file(p);
    if (!pem) {
      problem = std::string(key) + ": " + pem.error();
      return std::nullopt;
    }
    return *pem;
  };

  text_of("static_data_base", s.static_data_base);
  text_of("community_base", s.community_base);
  // An empty path here clears the default, while for the two below it keeps it.
  if (doc->find("public_root_pem")) s.public_root_pem = pem_of("public_root_pem");
  if (auto pem = pem_of("lcu_root_pem")) s.lcu_root_pem = *pem;
  if (auto pem = pem_of("live_root_pem")) s.live_root_pem = *pem;
  if (const JsonValue* v = doc->find("live_port")) {
    if (auto r = read_i32(*v))
      s.live_port = *r;
    else
      problem = "live_port: " + r.error();
  }
  if (const JsonValue* v = doc->find("lockfile_candidates")) {
    if (auto r = read_list<std::string>(*v, read_string)) {
      // The list replaces the default candidates; it does not add to them.
      s.lockfile_candidates.assign(r->begin(), r->end());
    } else {
      problem = "lockfile_candidates: " + r.error();
    }
  }
  path_of("data_dir", s.data_dir);
  path_of("resource_dir", s.resource_dir);
  path_of("project_dir", s.project_dir);
  // A connect limit of 0 would be libcurl's own default, and with no total a call could wait for ever.
  auto connect_limit_of = [&](std::string_view key, double& slot) {
    number_of(key, slot);
    // Checks the default too when the key is absent. Written as a negation so that NaN is refused
    // as well.
    if (!(slot > 0)) problem = std::string(key) + ": not above 0";
  };
  number_of("static_data_timeout_s", s.static_data_timeout_s);
  connect_limit_of("static_data_connect_timeout_s", s.static_data_connect_timeout_s);
  number_of("community_timeout_s", s.community_timeout_s);
  connect_limit_of("community_connect_timeout_s", s.community_connect_timeout_s);
  number_of("lcu_timeout_s", s.lcu_timeout_s);
  connect_limit_of("lcu_connect_timeout_s", s.lcu_connect_timeout_s);
  number_of("live_timeout_s", s.live_timeout_s);
  connect_limit_of("live_connect_timeout_s", s.live_connect_timeout_s);
  // null counts as left out and keeps 0, a free port. 65535 is accepted, 65536 and negative
  // numbers are not.
  if (const JsonValue* v = doc->find("port"); v && !v->is_null()) {
    if (auto r = read_u32(*v); r && *r <= 65535)
      c.port = static_cast<int>(*r);
    else
      problem = "port: not a port number";
  }
  if (problem) return err(file.string() + ": " + *problem);
  return c;
}

}  // namespace korvane::tools
