/*
 * Runs the HTTP client against TLS servers on the loopback interface and checks both its results
 * and what the servers recorded. A test registers replies on a FakeHttpsServer, sends through a
 * Client that trusts the test root, and gets either a Response or an Error. Kind Send means that
 * no response head came, kind Body that the head came but the body failed. The recorded requests
 * add what a result does not carry: headers sent, client ports and TLS resumption. The proxy
 * variables belong to the whole process, so tests that set them unset them before asserting.
 */
#include "http/http.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_https.hpp"
#include "support/game_leaves.hpp"

namespace korvane::http {
namespace {

using test::CertKind;
using test::FakeHttpsServer;
using test::Reply;
using test::SilentPeer;
using test::test_pki;
using namespace std::chrono_literals;

// The limits are in seconds, for the whole request and for connecting. The final false keeps the
// system's roots out, so the test root alone is trusted.
Client trusting_client(double total_s = 10, double connect_s = 5) {
  return Client({total_s, connect_s, test_pki().root_pem, false});
}

// A port on 127.0.0.1 with nothing listening.
int closed_port() {
  // Binding to port 0 lets the kernel pick a free port, and getsockname reads back which. The
  // socket never listens and is closed again, so a connection to that port is refused.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Codes without a standard phrase, such as 299 and 599, keep their number and get a fixed
// placeholder.
TEST(status_text, StandardPhrasesAndUnknownCodes) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {200, "200 OK"},
      {401, "401 Unauthorized"},
      {404, "404 Not Found"},
      {418, "418 I'm a teapot"},
      {429, "429 Too Many Requests"},
      {500, "500 Internal Server Error"},
      {503, "503 Service Unavailable"},
      {299, "299 <unknown status code>"},
      {599, "599 <unknown status code>"},
  };
  for (const auto& c : cases) EXPECT_EQ(status_text(c.code), c.text) << c.code;
}

// The message keeps the full URL with its query but leaves out the detail, here "x", which the
// tests print separately.
TEST(error_text, EachFailureClass) {
  Error send{Error::Kind::Send, "https://127.0.0.1:1/a?b=1", true, false, "x"};
  Error body{Error::Kind::Body, "https://127.0.0.1:1/a", false, false, "x"};
  EXPECT_EQ(send.message(), "error sending request for url (https://127.0.0.1:1/a?b=1)");
  EXPECT_EQ(body.message(), "request or response body error for url (https://127.0.0.1:1/a)");
  EXPECT_EQ(Error::decode().message(), "error decoding response body");
}

TEST(response_text, InvalidUtf8IsReplaced) {
  // Each of the two bad bytes gets its own U+FFFD, so two bytes become six.
  Response r{200, std::string("ok \xff\xfe end")};
  EXPECT_EQ(r.text(), "ok \xEF\xBF\xBD\xEF\xBF\xBD end");
}

TEST(http_client, GetReturnsStatusAndBodyAndSendsOnlyWhatItIsGiven) {
  FakeHttpsServer srv;
  srv.on("GET", "/api/versions.json", Reply::json(R"(["15.1.1"])"));
  auto r = trusting_client().get(srv.url("/api/versions.json?x=1&y=%20"));
  ASSERT_TRUE(r) << r.error().message() << " " << r.error().detail;
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, R"(["15.1.1"])");
  auto reqs = srv.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "GET");
  EXPECT_EQ(reqs[0].path, "/api/versions.json");
  // The query arrives as written: %20 is neither decoded nor encoded again.
  EXPECT_EQ(reqs[0].query, "x=1&y=%20");
  EXPECT_EQ(reqs[0].body, "");
  EXPECT_FALSE(reqs[0].has_header("User-Agent"));
  EXPECT_FALSE(reqs[0].has_header("Authorization"));
}

TEST(http_client, AnyStatusIsAResponseNotAFailure) {
  FakeHttpsServer srv;
  for (int code : {204, 401, 404, 500, 599}) {
    srv.on("GET", "/s", Reply::text("page", code));
    auto r = trusting_client().get(srv.url("/s"));
    ASSERT_TRUE(r) << code << ": " << r.error().detail;
    EXPECT_EQ(r->status, code);
    // HTTP allows no body with a 204, so the registered "page" is not expected there.
    EXPECT_EQ(r->body, code == 204 ? "" : "page");
  }
}

TEST(http_client, PutAndPostSendBodyAndHeadersWithoutExpectContinue) {
  FakeHttpsServer srv;
  srv.on("PUT", "/sets", Reply::json("{}", 201));
  srv.on("POST", "/pages", Reply::json("{}"));
  std::string big(200000, 'a');  // large enough that libcurl would otherwise ask to continue
  Request put{"PUT", srv.url("/sets"), {{"Authorization", "Basic abc"}, {"Content-Type", "application/json"}}, big};
  auto r = trusting_client().send(put);
  ASSERT_TRUE(r) << r.error().detail;
  EXPECT_EQ(r->status, 201);
  Request post{"POST", srv.url("/pages"), {{"Content-Type", "application/json"}}, std::string(R"({"a":1})")};
  ASSERT_TRUE(trusting_client().send(post));
  auto reqs = srv.requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].method, "PUT");
  EXPECT_EQ(reqs[0].body, big);
  EXPECT_EQ(reqs[0].header("Authorization"), "Basic abc");
  EXPECT_EQ(reqs[0].header("Content-Type"), "application/json");
  EXPECT_EQ(reqs[1].method, "POST");
  EXPECT_EQ(reqs[1].body, R"({"a":1})");
  // With an Expect header libcurl would hold the body back until the peer answers or a wait runs
  // out.
  for (const auto& q : reqs) EXPECT_FALSE(q.has_header("Expect"));
}

TEST(http_client, DeleteAndBodylessPut) {
  FakeHttpsServer srv;
  srv.on("DELETE", "/p/1", Reply::text("", 204));
  srv.on("PUT", "/e", Reply::json("{}"));
  ASSERT_EQ(trusting_client().send({"DELETE", srv.url("/p/1"), {}, std::nullopt})->status, 204);
  ASSERT_EQ(trusting_client().send({"PUT", srv.url("/e"), {}, std::nullopt})->status, 200);
  auto reqs = srv.requests();
  EXPECT_EQ(reqs[0].method, "DELETE");
  EXPECT_EQ(reqs[1].method, "PUT");
  // A PUT without a body still has to state its length, or a server cannot tell that none follows.
  EXPECT_EQ(reqs[1].header("Content-Length"), "0");
}

TEST(http_client, RedirectsAreNotFollowed) {
  FakeHttpsServer srv;
  Reply moved = Reply::text("", 302);
  moved.headers = {{"Location", "/elsewhere"}};
  srv.on("GET", "/from", moved);
  auto r = trusting_client().get(srv.url("/from"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 302);
  // One recorded request shows that /elsewhere was never asked for; the status alone would not
  // prove it.
  EXPECT_EQ(srv.request_count(), 1u);
}

TEST(http_client, BodyThatBreaksOffAfterTheHead) {
  FakeHttpsServer srv;
  // The head arrives whole and only the body is cut, so the kind must be Body. The partial JSON is
  // not handed on as a response.
  srv.on("GET", "/items.json", Reply::broken_body(R"({"1001":{"na)"));
  std::string url = srv.url("/items.json");
  auto r = trusting_client().get(url);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, Error::Kind::Body);
  EXPECT_EQ(r.error().message(), "request or response body error for url (" + url + ")");
}

TEST(http_client, StopsOnceTheStatusIsKnownWhenTheBodyIsNotWanted) {
  FakeHttpsServer srv;
  srv.on("GET", "/broken", Reply::broken_body("partial", 503));
  // The last field says that the body is not wanted. The same kind of reply that fails in the test
  // above then succeeds, with the status and an empty body.
  Request req{"GET", srv.url("/broken"), {}, std::nullopt, false};
  auto r = trusting_client().send(req);
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->status, 503);
  EXPECT_EQ(r->body, "");
}

TEST(http_client, NoResponseGivesTheSendFailureText) {
  FakeHttpsServer untrusted(CertKind::Untrusted);
  FakeHttpsServer hanging;
  hanging.on("GET", "/liveclientdata/allgamedata", Reply::hang());
  SilentPeer silent;
  std::string refused = "https://127.0.0.1:" + std::to_string(closed_port()) + "/x";
  // Four ways to get no response head. They share one message text, so a caller has to tell them
  // apart by the timed_out and connect_failed flags.
  struct Case {
    const char* name;
    std::string url;
    bool timed_out;
    bool connect_failed;
  } cases[] = {
      {"untrusted root", untrusted.url("/api/versions.json"), false, true},
      {"refused", refused, false, true},
      {"accepted, never answered", silent.base_url() + "/lol-summoner/v1/current-summoner", true, false},
      {"request read, never answered", hanging.url("/liveclientdata/allgamedata"), true, false},
  };
  for (const auto& c : cases) {
    // Short limits only where the peer stalls; a loaded machine still meets the others.
    Client client = c.timed_out ? trusting_client(0.4, 0.4) : trusting_client(20, 10);
    auto r = client.get(c.url);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().kind, Error::Kind::Send) << c.name;
    EXPECT_EQ(r.error().message(), "error sending request for url (" + c.url + ")") << c.name;
    EXPECT_EQ(r.error().timed_out, c.timed_out) << c.name << ": " << r.error().detail;
    // Rows with false here assert nothing about connect_failed, so either value passes for the
    // stalled peers.
    if (c.connect_failed) {
      EXPECT_TRUE(r.error().connect_failed) << c.name << ": " << r.error().detail;
    }
  }
}

TEST(http_client, SystemStoreDoesNotTrustTheTestRoot) {
  FakeHttpsServer srv;
  srv.on("GET", "/", Reply::json("[]"));
  // With no root given the system's store decides, and the handshake fails before a request is
  // sent. Passing the root together with true, as below, adds it to the system's roots, and the
  // same server is accepted.
  auto r = Client({5, 5, std::nullopt, false}).get(srv.url("/"));
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().connect_failed);
  auto both = Client({5, 5, test_pki().root_pem, true}).get(srv.url("/"));
  ASSERT_TRUE(both) << both.error().detail;
}

TEST(http_client, SlowAnswerWithinTheLimitArrives) {
  FakeHttpsServer srv;
  srv.on("GET", "/slow", Reply::json("[1]").after(100ms));
  auto r = trusting_client(20).get(srv.url("/slow"));
  ASSERT_TRUE(r) << r.error().detail;
  EXPECT_EQ(r->body, "[1]");
}

TEST(http_client, SlowAnswerPastTheLimitTimesOut) {
  FakeHttpsServer srv;
  srv.on("GET", "/slow", Reply::json("[1]").after(5s));
  // The total limit of 0.3 s ends long before the 5 s the reply is held back, though the
  // connection itself succeeds.
  auto r = trusting_client(0.3).get(srv.url("/slow"));
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().timed_out);
}

TEST(http_client, LoopbackBypassesAProxy) {
  FakeHttpsServer srv;
  srv.on("GET", "/p", Reply::json("{}"));
  // Nothing listens on the proxy's port, so a request sent through it would fail. Success
  // therefore proves that the loopback address was reached directly.
  std::string dead_proxy = "http://127.0.0.1:" + std::to_string(closed_port());
  ::setenv("https_proxy", dead_proxy.c_str(), 1);
  ::setenv("HTTPS_PROXY", dead_proxy.c_str(), 1);
  auto r = trusting_client().get(srv.url("/p"));
  ::unsetenv("https_proxy");
  ::unsetenv("HTTPS_PROXY");
  // Asserted only after the variables are unset: a failed ASSERT returns from the test at once and
  // would leave the dead proxy set for the tests after it.
  ASSERT_TRUE(r) << r.error().detail;
}

// Answers one CONNECT with "200 Connection established" and closes the tunnel at once.
class ClosingProxy {
 public:
  // Binding, listening and reading the port all come before the thread starts, so port() is valid
  // once the constructor returns. A client that connects before accept runs waits in the listen
  // queue.
  ClosingProxy() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string head;
      char buf[512];
      // recv may deliver the request head in pieces, so they are collected until the blank line
      // that ends it. Zero or a negative count means that the peer closed or the read failed.
      while (head.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
      }
      // The array includes a terminating zero byte, which the send leaves out by taking one off
      // its size.
      const char reply[] = "HTTP/1.1 200 Connection established\r\n\r\n";
      (void)!::send(c, reply, sizeof reply - 1, MSG_NOSIGNAL);
      ::close(c);
    });
  }
  // The shutdown wakes a thread still blocked in accept, which then gets a negative descriptor and
  // returns. Joining before it would hang if no client ever connected.
  ~ClosingProxy() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(http_client, AProxysConnectAnswerIsNotTheResponseHead) {
  ClosingProxy proxy;
  std::string proxy_url = "http://127.0.0.1:" + std::to_string(proxy.port());
  ::setenv("https_proxy", proxy_url.c_str(), 1);
  // Any host that is not loopback goes through the proxy; this one never resolves.
  std::string url = "https://static.invalid/api/versions.json";
  // The final false asks the client to stop once the status is known. Were the proxy's 200 taken
  // for that status, this request would come back as a success, so the flag makes the mistake
  // visible.
  auto r = trusting_client(5, 5).send({"GET", url, {}, std::nullopt, false});
  ::unsetenv("https_proxy");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, Error::Kind::Send) << r.error().detail;
  EXPECT_EQ(r.error().message(), "error sending request for url (" + url + ")");
}

// Sixteen threads on a client and its copies against a peer that closes every
// connection after one answer: each request makes a new connection, which looks up
// the TLS session cache that all of them share and stores the session it gets, from
// several threads at once (for the ThreadSanitizer pass). Each handle would resume its
// own sessions without the share: ACopysNewConnectionResumesTheClientsTlsSession shows it.
TEST(http_client, OneClientServesSeveralThreadsAtOnce) {
  FakeHttpsServer srv(CertKind::Trusted, test::ServerTls::Default, {.requests_per_connection = 1});
  srv.on("GET", "/a", Reply::json("[\"a\"]"));
  // Limits far above what a request takes, so that a loaded machine under a sanitizer
  // does not time out one of the 1,600 handshakes.
  const Client client = trusting_client(120, 60);
  constexpr int kThreads = 16, kEach = 100;
  std::vector<std::thread> threads;
  std::atomic<int> ok{0};
  std::mutex failed_mutex;
  std::string failed;  // the first failure, to say why
  for (int i = 0; i < kThreads; ++i) {
    // Each thread owns a copy made when its lambda is created, while client is one object used by
    // all of them. Odd rounds use the copy and even ones the shared client, 50 requests each per
    // thread.
    threads.emplace_back([&, copy = client] {
      for (int j = 0; j < kEach; ++j) {
        auto r = (j % 2 ? copy : client).get(srv.url("/a"));
        if (r && r->body == "[\"a\"]") {
          ++ok;
          continue;
        }
        // Several threads may fail together, and failed is a plain string, so the lock guards both
        // the check and the write. The success count is atomic and needs no lock.
        const std::lock_guard lock(failed_mutex);
        if (failed.empty()) failed = r ? "body " + r->body : r.error().message() + ": " + r.error().detail;
      }
    });
  }
  // After the joins no thread touches failed any more, so it is read below without the lock.
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), kThreads * kEach) << failed;
  // The server must have seen 16 * 100 = 1600 requests: a request sent twice would raise the count
  // even if every answer was right.
  EXPECT_EQ(srv.request_count(), size_t{kThreads * kEach});
}

TEST(http_client, AClientAndItsCopiesShareTheirIdleConnection) {
  // The long keep-alive stops the server from closing the idle connection between requests, which
  // would change the ports for a reason not tested here.
  FakeHttpsServer srv(CertKind::Trusted, test::ServerTls::Default, {.keep_alive = 60s});
  srv.on("GET", "/a", Reply::json("[]"));
  const Client client = trusting_client();
  const Client copy = client;
  const Client other = trusting_client();
  // The requests run one after another, so the connection is idle again whenever the next one
  // needs it.
  for (const Client* c : std::vector<const Client*>{&client, &client, &copy, &other}) {
    auto r = c->get(srv.url("/a"));
    ASSERT_TRUE(r) << r.error().detail;
  }
  auto reqs = srv.requests();
  ASSERT_EQ(reqs.size(), 4u);
  // remote_port is the client's end of the connection, so equal ports mean that one connection was
  // used again.
  EXPECT_EQ(reqs[1].remote_port, reqs[0].remote_port);
  EXPECT_EQ(reqs[2].remote_port, reqs[0].remote_port);
  EXPECT_NE(reqs[3].remote_port, reqs[0].remote_port);  // another client opens its own
}

// A copy's new connection, made while the client's own connection is busy, resumes
// the TLS session of the client's first connection; another client's does not.
TEST(http_client, ACopysNewConnectionResumesTheClientsTlsSession) {
  FakeHttpsServer srv(CertKind::Trusted, test::ServerTls::Default, {.keep_alive = 60s});
  srv.on("GET", "/a", Reply::json("[]"));
  // The slow answer waits for the copy's request, however long the machine takes to send it.
  std::promise<void> copy_answered;
  std::shared_future<void> copy_done = copy_answered.get_future().share();
  // The handler holds its own copy of the shared future. Its wait is bounded, so it ends even if
  // the promise is never fulfilled.
  srv.on("GET", "/slow", [copy_done](const test::RecordedRequest&) {
    copy_done.wait_for(30s);
    return Reply::json("[]");
  });
  const Client client = trusting_client();
  const Client copy = client;
  ASSERT_TRUE(client.get(srv.url("/a")));
  auto busy = std::async(std::launch::async, [&] { return client.get(srv.url("/slow")); });
  while (srv.request_count() < 2) std::this_thread::sleep_for(1ms);
  // The loop above has seen the second request recorded, so /slow now occupies the client's only
  // connection and the copy has to open a new one. Sent earlier, this request could have taken the
  // idle connection and no handshake would follow.
  auto r = copy.get(srv.url("/a"));
  // Released before the asserts: a failed ASSERT returns from the test, and the destructor of a
  // future from std::async blocks until its task, the slow request, has ended.
  copy_answered.set_value();
  ASSERT_TRUE(r) << r.error().detail;
  ASSERT_TRUE(trusting_client().get(srv.url("/a")));
  ASSERT_TRUE(busy.get());
  auto reqs = srv.requests();
  ASSERT_EQ(reqs.size(), 4u);
  // The very first connection has no earlier session to resume, so it is the baseline for the
  // checks below.
  EXPECT_FALSE(reqs[0].resumed_session);
  EXPECT_EQ(reqs[1].path, "/slow");
  EXPECT_EQ(reqs[1].remote_port, reqs[0].remote_port);  // the client's connection, kept
  EXPECT_NE(reqs[2].remote_port, reqs[0].remote_port);
  EXPECT_TRUE(reqs[2].resumed_session) << "the copy's connection";
  EXPECT_NE(reqs[3].remote_port, reqs[0].remote_port);
  EXPECT_FALSE(reqs[3].resumed_session) << "another client's connection";
}

// A peer that writes "408 Request Timeout" on a connection idle for 1 s and then
// closes it: a request after that idle second is answered, on a new connection;
// a 408 that answers a request on a new connection is the answer.
TEST(http_client, APeersAnswerAtItsIdleLimitIsNotTheNextRequestsAnswer) {
  FakeHttpsServer srv(CertKind::Trusted, test::ServerTls::Default, {.answer_408_at_idle_limit = true});
  srv.on("GET", "/a", Reply::json("[1]"));
  srv.on("GET", "/busy", Reply::text("Request Timeout", 408));
  const Client client = trusting_client();
  for (int poll = 0; poll < 3; ++poll) {
    // 1600 ms is past the idle second, so the peer's 408 and its close are already waiting on the
    // old connection when the next request starts. The first round has no connection yet and needs
    // no pause.
    if (poll > 0) std::this_thread::sleep_for(1600ms);
    auto r = client.get(srv.url("/a"));
    ASSERT_TRUE(r) << poll << ": " << r.error().detail;
    EXPECT_EQ(r->status, 200) << poll;
    EXPECT_EQ(r->body, "[1]") << poll;
  }
  auto reqs = srv.requests();
  // Three polls give three recorded requests, each on a port different from the one before.
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_NE(reqs[1].remote_port, reqs[0].remote_port);
  EXPECT_NE(reqs[2].remote_port, reqs[1].remote_port);

  srv.clear_requests();
  // A fresh client has no idle connection, so this 408 can only be the answer to its own request.
  // The count of one below shows that it is returned and not tried again.
  auto busy = trusting_client().get(srv.url("/busy"));
  ASSERT_TRUE(busy) << busy.error().detail;
  EXPECT_EQ(busy->status, 408);
  EXPECT_EQ(srv.request_count(), 1u);
}

TEST(http_client, AMovedFromClientFailsEveryRequest) {
  FakeHttpsServer srv;
  srv.on("GET", "/a", Reply::json("[]"));
  Client client = trusting_client();
  // The move takes the state the client needs to send. The old object stays callable and reports
  // an ordinary Send error, with its own detail, while the new one works as before.
  const Client moved = std::move(client);
  auto r = client.get(srv.url("/a"));  // the moved-from client
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, Error::Kind::Send);
  EXPECT_EQ(r.error().detail, "the client was moved from");
  EXPECT_EQ(r.error().message(), "error sending request for url (" + srv.url("/a") + ")");
  EXPECT_TRUE(moved.get(srv.url("/a")));
  // Only the request of the new owner reached the server.
  EXPECT_EQ(srv.request_count(), 1u);
}

TEST(http_body_cap, reading_stops_at_the_cap) {
  // The cap is inclusive: 100,000 bytes pass and 100,001 are refused, and a cap of 0 means no
  // limit. A declared length can be refused from the head alone. Chunked bodies and those that end
  // with the connection declare none, so only counting the bytes as they arrive finds the excess.
  constexpr size_t kCap = 100000;
  using test::Framing;
  struct Case {
    const char* name;
    Reply reply;
    size_t cap;
    bool ok;
  } cases[] = {
      {"declared over the cap, never sent", Reply::stalled_body(kCap + 1), kCap, false},
      {"declared over the cap", Reply::filler(kCap + 1), kCap, false},
      {"chunked, one byte over", Reply::filler(kCap + 1, Framing::Chunked), kCap, false},
      {"until close, one byte over", Reply::filler(kCap + 1, Framing::UntilClose), kCap, false},
      {"chunked, 10 MB", Reply::filler(10'000'000, Framing::Chunked), kCap, false},
      {"declared, exactly the cap", Reply::filler(kCap), kCap, true},
      {"chunked, exactly the cap", Reply::filler(kCap, Framing::Chunked), kCap, true},
      {"until close, exactly the cap", Reply::filler(kCap, Framing::UntilClose), kCap, true},
      {"no cap", Reply::filler(kCap + 1, Framing::Chunked), 0, true},
  };
  for (const auto& c : cases) {
    FakeHttpsServer srv;
    srv.on("GET", "/items.json", c.reply);
    ClientOptions opts{20, 10, test_pki().root_pem, false, c.cap};
    const std::string url = srv.url("/items.json");
    const auto start = std::chrono::steady_clock::now();
    auto r = Client(opts).get(url);
    const auto took = std::chrono::steady_clock::now() - start;
    if (c.ok) {
      ASSERT_TRUE(r) << c.name << ": " << r.error().detail;
      // Comparing the content, not just the size, shows that a body right at the cap arrives
      // uncut.
      EXPECT_EQ(r->body, test::filler_body(c.reply.bytes)) << c.name;
      continue;
    }
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().kind, Error::Kind::Body) << c.name << ": " << r.error().detail;
    EXPECT_EQ(r.error().message(), "request or response body error for url (" + url + ")") << c.name;
    // The head had arrived before the body was refused, so the error keeps its status.
    EXPECT_EQ(r.error().status, 200) << c.name;
    EXPECT_FALSE(r.error().timed_out) << c.name;
    EXPECT_LT(took, 10s) << c.name;  // refused at the head, not at the time limit
  }
}

TEST(http_body_cap, a_body_not_read_is_not_capped) {
  FakeHttpsServer srv;
  srv.on("GET", "/gamestats", Reply::stalled_body(1000));
  Request req{"GET", srv.url("/gamestats"), {}, std::nullopt, false};
  // The declared 1000 bytes exceed the cap of 10 and are never sent. The request still succeeds,
  // since with the body not wanted neither the cap nor the stall comes into play.
  auto r = Client({20, 10, test_pki().root_pem, false, 10}).send(req);
  ASSERT_TRUE(r) << r.error().detail;
  EXPECT_EQ(r->status, 200);
}

// Leaves under a root of the game's shape, against a client trusting that root alone
// (test::kGameLeaves): which a private-root peer takes, and which an ordinary client.
TEST(http_private_root, which_leaves_each_client_takes) {
  for (const auto& c : test::kGameLeaves) {
    FakeHttpsServer srv(c.leaf, c.tls);
    srv.on("GET", "/s", Reply::json("{}"));
    // Both clients meet the same server and trust the same root, so a different outcome can only
    // come from private_root_peer.
    for (bool private_root : {true, false}) {
      ClientOptions opts{20, 10, c.root(), false};
      opts.private_root_peer = private_root;
      auto r = Client(opts).get(srv.url("/s"));
      const bool want = private_root ? c.private_root_ok : c.ordinary_ok;
      // The two results are compared as booleans, so a leaf wrongly taken fails the test just like
      // one wrongly refused.
      const std::string what = std::string(c.what) + (private_root ? ", private" : "");
      EXPECT_EQ(static_cast<bool>(r), want) << what << ": " << (r ? "" : r.error().detail);
      if (!r) {
        // A refusal has to come from setting up the connection, not from a later step such as a
        // timeout on the answer.
        EXPECT_TRUE(r.error().connect_failed) << what;
      }
    }
  }
}

// Tests the fake server itself, since the other tests rest on its behaviour.
TEST(fake_https_server, SequenceRepeatsItsLastAnswerAndHandlersSeeTheRequest) {
  FakeHttpsServer srv;
  srv.on("GET", "/seq", std::vector<Reply>{Reply::json("1"), Reply::json("2")});
  // The echo joins body and query, so "b" sent to /echo?q=1 comes back as "bq=1", with the 202 the
  // handler chose.
  srv.on("POST", "/echo", [](const test::RecordedRequest& r) { return Reply::json(r.body + r.query, 202); });
  auto c = trusting_client();
  EXPECT_EQ(c.get(srv.url("/seq"))->body, "1");
  EXPECT_EQ(c.get(srv.url("/seq"))->body, "2");
  EXPECT_EQ(c.get(srv.url("/seq"))->body, "2");
  auto e = c.send({"POST", srv.url("/echo?q=1"), {}, std::string("b")});
  EXPECT_EQ(e->status, 202);
  EXPECT_EQ(e->body, "bq=1");
  // A path with no registered reply gets a 404, so a mistyped path in a test shows up as a status,
  // not as a failed request.
  auto miss = c.get(srv.url("/nothing"));
  EXPECT_EQ(miss->status, 404);
  EXPECT_EQ(miss->body, "Not Found");
}

}  // namespace
}  // namespace korvane::http
