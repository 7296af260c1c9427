/*
 * Answers requests for the own scheme from the stored file table and marks the scheme secure and
 * CORS-enabled in the context. Each request is answered at once: serveStoredFile returns a status,
 * headers and body, which are wrapped in a memory stream and a WebKit response.
 */
#include "own_scheme.h"

#include <string>

#include "../callback_guard.h"
#include "../serving.h"
#include "gobject_ptr.h"

namespace inkwhirl::linux_host {
namespace {

void answerRequest(WebKitURISchemeRequest* request, gpointer table) {
  SchemeAnswer answer = serveStoredFile(*static_cast<const StoredFileTable*>(table),
                                        webkit_uri_scheme_request_get_uri(request));

  // The body is moved to the heap and given to the GBytes, which deletes it when the last
  // reference is dropped, so it is not copied and outlives this call.
  auto* body = new std::string(std::move(answer.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer b) { delete static_cast<std::string*>(b); }, body);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
  g_bytes_unref(bytes);

  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status),
                                        answer.status == 200 ? "OK" : "Internal Server Error");
  // The headers given here replace every header, Content-Type included.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    // A Content-Type among the table's headers is also set as the response's own content type.
    if (name == "Content-Type") {
      webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void serveOwnScheme(WebKitWebContext* context, const StoredFileTable& table) {
  const std::string scheme(kOwnScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), guarded<answerRequest>,
                                         const_cast<StoredFileTable*>(&table), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace inkwhirl::linux_host
