/*
 * Carries the page's commands to the core or the shell and their answers back. on_message takes
 * the text from WebKit, handle parses it and checks page and grants, and then either
 * run_shell_command answers at once or dispatch passes the command to the core, queueing it until
 * set_core. Core answers may come from any thread: run_on_main brings them to the main loop, where
 * `alive_` and a shared flag decide whether they are still sent.
 */
#include "shell/bridge.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "common/json_record.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/main_thread.hpp"
#include "shell/url_opener.hpp"
#include "shell_core/bridge_message.hpp"

namespace korvane::shell {
namespace {

constexpr const char* kHandler = "korvane";

void send(WebKitScriptMessageReply* reply, JSCContext* js, const CommandReply& answer) {
  std::string envelope = reply_envelope(answer);
  auto value = GObjectRef<JSCValue>::adopt(jsc_value_new_string(js, envelope.c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
}

// One reply owned until it is sent or dropped; sent at most once.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  GObjectRef<JSCContext> js;
  // Takes references of its own, since the answer may come long after the signal that lent both
  // objects has returned.
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), js(GObjectRef<JSCContext>::retain(c)) {}
  ~PendingReply() { webkit_script_message_reply_unref(reply); }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
};

}  // namespace

Bridge::Bridge(const AppContext& context, std::string window_label)
    : context_(context), window_(std::move(window_label)) {}

void Bridge::set_core(Core* core) {
  core_ = core;
  // Moved out before the loop: with a null core, dispatch queues again, and pushing into the
  // vector being walked would invalidate the iteration.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& w : waiting) dispatch(w.cmd, std::move(w.args), w.done);
}

void Bridge::dispatch(const std::string& cmd, JsonValue args, const ReplyFn& done) {
  if (!core_) {
    waiting_.push_back({cmd, std::move(args), done});
    return;
  }
#ifdef KORVANE_TEST_BUILD
  // The first command as it reaches the core, start-up included.
  if (std::getenv("KORVANE_TEST_EXIT_ON_FIRST_COMMAND")) {
    std::printf("first command: %s\n", cmd.c_str());
    std::fflush(stdout);
    std::_Exit(0);
  }
#endif
  // An exception becomes a failed reply, so the page's call settles and nothing unwinds through
  // GLib's C frames. If the core had already answered before throwing, the `sent` flag behind
  // `done` drops this second answer.
  try {
    core_->dispatch(cmd, std::move(args), done);
  } catch (const std::exception& e) {
    done({false, e.what()});
  } catch (...) {
    done({false, "Command " + cmd + " failed"});
  }
}

Bridge::~Bridge() {
  // First of all, so that answers still queued on the main loop find their weak pointer expired
  // and are dropped.
  alive_.reset();
  if (manager_) {
    // The signal carries `this` as its data and must not outlive the bridge.
    if (signal_) g_signal_handler_disconnect(manager_, signal_);
    webkit_user_content_manager_unregister_script_message_handler(manager_, kHandler);
    g_object_unref(manager_);
  }
}

void Bridge::attach(WebKitUserContentManager* manager, WebKitWebView* view) {
  // The manager is kept alive by this reference until the destructor; the view is only borrowed.
  manager_ = static_cast<WebKitUserContentManager*>(g_object_ref(manager));
  view_ = view;
  // Connected before the handler is registered, so no message can arrive unheard. The detail after
  // `::` has to match kHandler.
  signal_ = g_signal_connect(manager, "script-message-with-reply-received::korvane", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandler, nullptr);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self) {
  auto* bridge = static_cast<Bridge*>(self);
  JSCContext* js = jsc_value_get_context(value);
  if (!jsc_value_is_string(value)) {
    send(reply, js, {false, "invalid bridge message: not a string"});
    return TRUE;
  }
  // With its length: a C string would end at a NUL inside the message.
  GBytesPtr bytes(jsc_value_to_string_as_bytes(value));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  // The view points into `bytes`, which lives until this call has returned.
  bridge->handle(std::string_view(data, size), reply, js);
  return TRUE;
}

void Bridge::handle(std::string_view text, WebKitScriptMessageReply* reply, JSCContext* js) {
  auto call = parse_bridge_message(text);
  if (!call) return send(reply, js, {false, call.error()});
  const std::string& cmd = call->cmd;

  // Only the window "main" on the app's own origin is answered.
  const gchar* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  if (!bridge_accepts(window_, uri ? uri : ""))
    return send(reply, js, {false, "Command " + cmd + " not allowed from this page"});
  // Checked ahead of both routes, so shell commands need a grant just as the core's do.
  if (auto denied = check_command(context_.grants, cmd, window_)) return send(reply, js, {false, *denied});

  // Answered without the core, hence even while other commands still wait for it.
  if (cmd.starts_with(kPluginPrefix)) return send(reply, js, run_shell_command(cmd, call->args));

  // Shared because a std::function must be copyable and PendingReply is not; the last copy of
  // `done` to go releases the reply.
  auto pending = std::make_shared<PendingReply>(reply, js);
  std::weak_ptr<int> alive = alive_;
  // Copies of `done` share one `sent` flag. It is read and written on the main loop only, so a
  // plain bool is enough.
  ReplyFn done = [pending, alive, sent = std::make_shared<bool>(false)](CommandReply answer) {
    run_on_main([pending, alive, sent, answer = std::move(answer)] {
      if (*sent || alive.expired()) return;
      *sent = true;
      send(pending->reply, pending->js.get(), answer);
    });
  };
  dispatch(cmd, std::move(call->args), done);
}

CommandReply Bridge::run_shell_command(const std::string& cmd, const JsonValue& args) {
  if (cmd == "plugin:app|name") return {true, to_json(context_.package.name)};
  if (cmd == "plugin:app|version") return {true, to_json(context_.config.version)};
  if (cmd.starts_with("plugin:opener|")) return run_opener_command(context_.grants, cmd, args);
  return {false, "Command " + cmd + " not found"};
}

}  // namespace korvane::shell
