// Test relay: the core's start-up and dispatcher without the window, behind
// POST /invoke on 127.0.0.1. The body is the page's message {"cmd": ..., "args":
// {...}} and the answer its reply {"ok":true,"value":...} or
// {"ok":false,"error":"..."}, both read and written by the bridge's own
// functions (shell_core/bridge_message.hpp). Prints {"port": N} once it
// listens; on SIGTERM closes the core as the window's close does and stops.
#include <httplib.h>
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <thread>

#include "app/core.hpp"
#include "shell_core/bridge_message.hpp"
#include "tools/relay_settings.hpp"

using namespace korvane;

namespace {

CommandReply invoke(Core& core, std::string_view body) {
  auto call = shell::parse_bridge_message(body);
  if (!call) return {false, std::move(call).error()};
  auto reply = std::make_shared<std::promise<CommandReply>>();
  auto answer = reply->get_future();
  core.dispatch(call->cmd, std::move(call->args), [reply](CommandReply r) { reply->set_value(std::move(r)); });
  return answer.get();
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  // SIGTERM is taken by one waiting thread; every other thread blocks it.
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &term, nullptr);

  if (argc != 2) {
    std::cerr << "usage: korvane-relay <settings.json>\n";
    return 2;
  }
  auto config = tools::read_relay_config(argv[1]);
  if (!config) {
    std::cerr << config.error() << "\n";
    return 2;
  }
  auto core = start_core(config->settings);
  if (!core) return 101;

  httplib::Server server;
  server.set_read_timeout(600, 0);
  server.set_write_timeout(600, 0);
  server.Post("/invoke", [&](const httplib::Request& req, httplib::Response& res) {
    res.set_content(shell::reply_envelope(invoke(**core, req.body)), "application/json");
  });
  int port = config->port;
  if (port == 0) {
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port <= 0) {
    std::cerr << "korvane-relay: cannot listen on 127.0.0.1\n";
    return 1;
  }
  std::thread([&] {
    int sig = 0;
    sigwait(&term, &sig);
    // As when the window closes: queued calls are dropped, peer requests cut.
    if (!(*core)->close(std::chrono::milliseconds(1500))) {
      std::fflush(nullptr);
      std::_Exit(0);
    }
    server.stop();
  }).detach();
  std::cout << "{\"port\": " << port << "}\n" << std::flush;
  server.listen_after_bind();
  std::fflush(nullptr);
  std::_Exit(0);
}
