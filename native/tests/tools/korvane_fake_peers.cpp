// Test peers for end-to-end runs: a fake League client (with its lockfile), a
// fake game, a fake static-data service and a fake community item service, all
// HTTPS on 127.0.0.1 under a test CA made at start. Prints one JSON line:
//   {"static_data_base": "https://127.0.0.1:A", "community_base": "https://127.0.0.1:B",
//    "lcu_port": C, "live_port": D, "lockfile": "...", "ca": ".../ca.pem", "control": "http://127.0.0.1:E"}
// Control routes (plain HTTP on 127.0.0.1):
//   POST /script    {"peer": "static"|"community"|"lcu"|"live", "method": "GET", "path": "/x",
//                    "replies": [{"status": 200, "json": <any JSON>} | {"status": 404, "text": "...",
//                    "type": "text/html"} | {"hang": true} | {"broken": "part"}, ..., optional "delay_ms"]}
//                   a sequence: each request takes the next reply, the last one repeats
//   GET  /requests?peer=lcu   the requests that peer got: [{"method","path","query","body"}, ...]
//   POST /clear?peer=lcu      forgets them
//   POST /lockfile  {"present": false} removes the lockfile, {"present": true} writes it again
// Stops on SIGTERM.
#include <httplib.h>
#include <pthread.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

#include "common/json_reader.hpp"
#include "common/json_writer.hpp"
#include "support/fake_https.hpp"
#include "support/temp_dir.hpp"
#include "tools/relay_settings.hpp"

using namespace korvane;
using namespace korvane::test;

namespace {

// The state that the control routes act on. cpp-httplib runs its handlers on worker threads, so
// two control requests can reach the same server at once; any plain field added here and changed
// by a handler needs a lock of its own.
struct Peers {
  FakeHttpsServer static_data, community, lcu, live;
  TempDir dir;
  // Built from dir, so it has to stay declared after it: members are initialised in declaration
  // order.
  std::filesystem::path lockfile = dir / "lockfile";

  // Returns null for an unknown name. A query without "peer" arrives as an empty name and ends
  // there too, so callers check before use.
  FakeHttpsServer* find(std::string_view name) {
    if (name == "static") return &static_data;
    if (name == "community") return &community;
    if (name == "lcu") return &lcu;
    if (name == "live") return &live;
    return nullptr;
  }
  void write_lockfile() const {
    // The third field is the port the lcu fake really listens on, which leads a reader of the
    // lockfile to the fake.
    write_file(lockfile, "LeagueClient:4242:" + std::to_string(lcu.port()) + ":fake-peer-password:https");
  }
};

// Builds one scripted reply from its parsed form v and the raw text of the same element. The two
// must belong together: raw supplies the "json" body, v everything else.
Result<Reply, std::string> read_reply(const JsonValue& v, std::string_view raw) {
  if (v.kind() != JsonValue::Kind::Object) return err(std::string("a reply is an object"));
  int status = 200;
  if (const JsonValue* s = v.find("status")) {
    auto r = read_i32(*s);
    if (!r) return err("status: " + r.error());
    status = *r;
  }
  Reply reply;
  // The first form that matches wins: hang, broken, json, then text. {"hang": false} falls through
  // to the others, and a hanging reply ignores the status.
  if (const JsonValue* h = v.find("hang"); h && h->kind() == JsonValue::Kind::Bool && h->as_bool()) {
    reply = Reply::hang();
  } else if (const JsonValue* b = v.find("broken")) {
    reply = Reply::broken_body(std::string(b->str()), status);
  } else if (auto json = tools::raw_member(raw, "json")) {
    // The body is sent as the script spelled it, so key order and number forms such as 1.0 reach
    // the program unchanged.
    reply = Reply::json(std::string(*json), status);
  } else {
    const JsonValue* t = v.find("text");
    const JsonValue* type = v.find("type");
    // {"status": 404} alone ends here as a 404 with an empty text/plain body.
    reply = Reply::text(std::string(t ? t->str() : ""), status, std::string(type ? type->str() : "text/plain"));
  }
  // Applied last, so that a delay combines with whichever form was chosen.
  if (const JsonValue* d = v.find("delay_ms")) {
    auto ms = read_u32(*d);
    if (!ms) return err("delay_ms: " + ms.error());
    reply = reply.after(std::chrono::milliseconds(*ms));
  }
  return reply;
}

// The raw text of each element of a JSON array.
std::vector<std::string_view> raw_elements(std::string_view array) {
  std::vector<std::string_view> out;
  size_t depth = 0, start = 0;
  bool in_string = false;
  for (size_t i = 0; i < array.size(); ++i) {
    const char c = array[i];
    if (in_string) {
      // Steps over the escaped character, so that \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    if (c == '[' || c == '{') {
      if (depth++ == 0 && c == '[') start = i + 1;
    } else if (c == ']' || c == '}') {
      // Only the outermost closing bracket brings depth to 0; it ends the last element, which no
      // comma follows.
      if (--depth == 0) out.push_back(array.substr(start, i - start));
    } else if (c == ',' && depth == 1) {
      out.push_back(array.substr(start, i - start));
      start = i + 1;
    }
  }
  // An empty array has produced one blank element by now; a valid array with elements has no blank
  // one.
  if (out.size() == 1 && out[0].find_first_not_of(" \t\r\n") == std::string_view::npos) out.clear();
  return out;
}

// Returns the reason for a refusal, or an empty string once the sequence is set.
std::string script(Peers& peers, const std::string& body) {
  auto doc = parse_json(body);
  if (!doc || doc->kind() != JsonValue::Kind::Object) return "body is not a JSON object";
  const JsonValue* peer = doc->find("peer");
  FakeHttpsServer* server = peer ? peers.find(peer->str()) : nullptr;
  if (server == nullptr) return "unknown peer";
  const JsonValue* method = doc->find("method");
  const JsonValue* path = doc->find("path");
  const JsonValue* replies = doc->find("replies");
  if (!path || !replies || replies->kind() != JsonValue::Kind::Array) return "path and replies are required";
  const auto raw = raw_elements(tools::raw_member(body, "replies").value_or("[]"));
  // The parsed items and raw texts are paired by index below, so their counts must agree first.
  if (raw.size() != replies->items().size()) return "replies could not be read";
  std::vector<Reply> seq;
  for (size_t i = 0; i < raw.size(); ++i) {
    auto r = read_reply(replies->items()[i], raw[i]);
    if (!r) return r.error();
    seq.push_back(std::move(*r));
  }
  if (seq.empty()) return "replies is empty";
  // Reached only when every reply was read: one bad reply refuses the request and leaves the
  // server's script as it was.
  server->on(std::string(method ? method->str() : "GET"), std::string(path->str()), std::move(seq));
  return "";
}

// Reading does not forget the requests; a test that wants only later ones posts /clear first.
std::string requests_json(const FakeHttpsServer& server) {
  return json_text([&](JsonWriter& w) {
    w.begin_array();
    for (const auto& r : server.requests()) {
      w.begin_object();
      w.key("method").str(r.method);
      w.key("path").str(r.path);
      w.key("query").str(r.query);
      w.key("body").str(r.body);
      w.end_object();
    }
    w.end_array();
  });
}

}  // namespace

int main() {
  // Without this, writing to a connection that the program under test has closed could end the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  // Must come before the servers start: new threads inherit the mask, and a thread with SIGTERM
  // unblocked would take the signal's default action and end the process before sigwait sees it.
  pthread_sigmask(SIG_BLOCK, &term, nullptr);

  Peers peers;
  peers.write_lockfile();
  const std::filesystem::path ca = peers.dir / "ca.pem";
  // Written before the JSON line is printed, so the path is usable as soon as a caller reads it.
  write_file(ca, test_pki().root_pem);

  httplib::Server control;
  auto fail = [](httplib::Response& res, const std::string& why) {
    res.status = 400;
    res.set_content(why + "\n", "text/plain");
  };
  control.Post("/script", [&](const httplib::Request& req, httplib::Response& res) {
    if (auto why = script(peers, req.body); !why.empty()) return fail(res, why);
    res.set_content("{}", "application/json");
  });
  control.Get("/requests", [&](const httplib::Request& req, httplib::Response& res) {
    FakeHttpsServer* s = peers.find(req.get_param_value("peer"));
    if (s == nullptr) return fail(res, "unknown peer");
    res.set_content(requests_json(*s), "application/json");
  });
  control.Post("/clear", [&](const httplib::Request& req, httplib::Response& res) {
    FakeHttpsServer* s = peers.find(req.get_param_value("peer"));
    if (s == nullptr) return fail(res, "unknown peer");
    s->clear_requests();
    res.set_content("{}", "application/json");
  });
  control.Post("/lockfile", [&](const httplib::Request& req, httplib::Response& res) {
    auto doc = parse_json(req.body);
    const JsonValue* present = doc ? doc->find("present") : nullptr;
    if (!present || present->kind() != JsonValue::Kind::Bool) return fail(res, "{\"present\": true|false} expected");
    // The error_code form does not throw, and its result is ignored: the answer is {} even when
    // the lockfile was already gone.
    std::error_code ec;
    if (present->as_bool())
      peers.write_lockfile();
    else
      std::filesystem::remove(peers.lockfile, ec);
    res.set_content("{}", "application/json");
  });
  // Binding comes apart from listening because the port chosen by the system has to be known for
  // the JSON line.
  const int control_port = control.bind_to_any_port("127.0.0.1");
  if (control_port <= 0) {
    std::cerr << "korvane-fake-peers: cannot listen on 127.0.0.1\n";
    return 1;
  }
  // Stopping the control server makes listen_after_bind return, and main then leaves normally,
  // which runs the destructor of peers.
  std::thread([&] {
    int sig = 0;
    sigwait(&term, &sig);
    control.stop();
  }).detach();

  // Flushed at once, since a caller reading through a pipe waits for this line before it starts
  // its run.
  std::cout << json_text([&](JsonWriter& w) {
    w.begin_object();
    w.key("static_data_base").str(peers.static_data.base_url());
    w.key("community_base").str(peers.community.base_url());
    w.key("lcu_port").i64(peers.lcu.port());
    w.key("live_port").i64(peers.live.port());
    w.key("lockfile").str(peers.lockfile.string());
    w.key("ca").str(ca.string());
    w.key("control").str("http://127.0.0.1:" + std::to_string(control_port));
    w.end_object();
  }) << "\n" << std::flush;
  control.listen_after_bind();
  return 0;
}
