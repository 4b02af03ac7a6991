/* The yardstick of bench/cold_start.sh: a bare WebKitGTK window that serves one
   static page from a custom scheme and exits when the page's one bridge call
   has been answered. */
#include <gtk/gtk.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char kPage[] =
    "<!doctype html><html><head><title>bare</title></head><body><div id=\"root\">bare</div><script>"
    "window.webkit.messageHandlers.bare.postMessage(JSON.stringify({cmd:'ping',args:{}}))"
    ".then(function(){ document.title = 'done'; });"
    "</script></body></html>";

static void serve(WebKitURISchemeRequest* request, gpointer data) {
  (void)data;
  /* The stream reads kPage in place. The NULL destroy function means nothing is freed, which fits
     an array with static storage. */
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, (gssize)strlen(kPage), NULL);
  webkit_uri_scheme_request_finish(request, stream, (gint64)strlen(kPage), "text/html");
  /* The request holds its own reference to the stream after finish, so this drops just the one
     made above. */
  g_object_unref(stream);
}

static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer data) {
  (void)manager;
  (void)data;
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "{\"ok\":true,\"value\":null}");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  /* Ends the process inside the handler, straight after the answer is handed over, so status 0
     means the bridge call arrived and no value needs returning. */
  exit(0);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "bare", serve, NULL, NULL);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(webkit_web_context_get_security_manager(context),
                                                              "bare");
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  /* The part after :: must equal the handler name registered below and the one used by the script
     in kPage. Connecting first means no message can arrive without a listener. */
  g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(on_message), NULL);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare", NULL);
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, NULL));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 750);
  gtk_container_add(GTK_CONTAINER(window), view);
  /* This just starts the load; serve and on_message run later, from the main loop. */
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  /* Reached if the main loop ends before the page's call was answered, so it counts as a failure. */
  return 1;
}
