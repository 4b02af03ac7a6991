/*
 * Answers web view requests on the app's scheme straight from the asset table.
 * register_asset_scheme hands WebKit the serve callback with a bare pointer to the table. serve
 * checks the host, resolves the path and finishes the request once, either with the bytes, their
 * type and status 200 or, through fail, with a not-found error.
 */
#include "shell/asset_scheme.hpp"

#include <string>

#include "shell/glib_ptr.hpp"
#include "shell_core/acl.hpp"
#include "shell_core/asset_request.hpp"

namespace korvane::shell {
namespace {

void fail(WebKitURISchemeRequest* request, const char* text) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& table = *static_cast<const EmbeddedAssetTable*>(data);
  // Only korvane://localhost/...: the table's one origin.
  const gchar* uri = webkit_uri_scheme_request_get_uri(request);
  GCharPtr host;
  if (GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr)) {
    // Copied because the host text belongs to `parsed`, released on the next line. A URI without a
    // host gives null here and is refused below.
    host.reset(g_strdup(g_uri_get_host(parsed)));
    g_uri_unref(parsed);
  }
  if (!host || std::string_view(host.get()) != "localhost") return fail(request, "asset not found");

  const gchar* path = webkit_uri_scheme_request_get_path(request);
  auto asset = resolve_asset(table, path ? path : "");
  if (!asset) return fail(request, "asset not found");
  // Moved to the heap so that the GBytes can point at the vector's own buffer without a copy; the
  // free function deletes the vector with the last reference, which the stream may hold after
  // serve returns.
  auto* owned = new std::vector<unsigned char>(std::move(asset->bytes));
  GBytesPtr body(g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer v) { delete static_cast<std::vector<unsigned char>*>(v); }, owned));
  // An empty asset gives 0, a known length; WebKit reads -1 as unknown.
  auto length = static_cast<gint64>(g_bytes_get_size(body.get()));
  auto stream = GObjectRef<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(body.get()));
  auto response = GObjectRef<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), length));
  std::string type(asset->content_type);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  // Also as a header, so the page's fetch() sees the type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const EmbeddedAssetTable& table) {
  std::string scheme(kScheme);
  // The const_cast only fits the table into a gpointer; serve casts it back to const and never
  // writes to it.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, const_cast<EmbeddedAssetTable*>(&table),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace korvane::shell
