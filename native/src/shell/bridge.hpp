#pragma once
// The command bridge: the script-message handler "korvane" with reply.
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core.hpp"
#include "common/json_value.hpp"
#include "shell_core/context.hpp"

namespace korvane::shell {

class Bridge {
 public:
  Bridge(const AppContext& context, std::string window_label);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Registers the handler on `manager`; calls are answered only while `view`
  // shows the app's own origin.
  void attach(WebKitUserContentManager* manager, WebKitWebView* view);
  // Until the core is set, the program's own commands wait in order; setting it
  // sends them on.
  void set_core(Core* core);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  void handle(std::string_view text, WebKitScriptMessageReply* reply, JSCContext* js);
  void dispatch(const std::string& cmd, JsonValue args, const ReplyFn& done);
  CommandReply run_shell_command(const std::string& cmd, const JsonValue& args);

  struct Waiting {
    std::string cmd;
    JsonValue args;
    ReplyFn done;
  };
  Core* core_ = nullptr;
  std::vector<Waiting> waiting_;
  const AppContext& context_;
  std::string window_;
  WebKitUserContentManager* manager_ = nullptr;
  WebKitWebView* view_ = nullptr;
  gulong signal_ = 0;
  // Replies from worker threads check this first; it dies with the bridge.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace korvane::shell
