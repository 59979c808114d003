/*
 * Serves the context's two custom schemes. App requests are answered at once on the window's
 * thread from the embedded files. The path is looked up, decompressed and given its media type,
 * and HTML pages get a fresh style nonce in both body and Content-Security-Policy. Asset requests
 * are read by load_asset on a worker, and the result is posted back to the window's thread. Both
 * paths end in finish_with_bytes or finish_with_error.
 */
#include "shell/gtk/uri_schemes.hpp"

#include <exception>
#include <string>

#include "shell/common/asset_files.hpp"
#include "shell/common/content_type.hpp"
#include "shell/common/web_origin.hpp"
#include "shell/gtk/g_ptr.hpp"
#include "shell/gtk/main_thread.hpp"

namespace inkpress::shell::gtk {
namespace {

// Kept by value for the life of the scheme registration, whose destroy notify deletes it.
struct InterfaceScheme {
  EmbeddedFiles files;
};

// Holds only a reference: the pool must outlive the web context.
struct AssetScheme {
  TaskPool& readers;
};

void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// `policy`: the Content-Security-Policy of the program's own files, empty for a local asset.
void finish_with_bytes(WebKitURISchemeRequest* request, std::string bytes, const std::string& content_type,
                       const std::string& policy) {
  const auto size = static_cast<gint64>(bytes.size());
  // The string moves to the heap so the GBytes can point into it without copying; the free
  // function deletes it when the last reference to the bytes goes.
  auto* owned = new std::string(std::move(bytes));
  GBytes* data = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                            [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
  GPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(data));
  // The stream holds its own reference to the bytes, so this one can be dropped.
  g_bytes_unref(data);

  GPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Headers given to the response replace its content type: repeat it here, or
  // style sheets are refused.
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (!policy.empty()) soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve_interface_file(WebKitURISchemeRequest* request, gpointer data) {
  const auto* scheme = static_cast<const InterfaceScheme*>(data);
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  const auto path = app_file_of(uri);
  // An address that yields no path and a path that is not embedded both finish as not found.
  const EmbeddedFile* file = path ? find_embedded(scheme->files, *path) : nullptr;
  if (!file) {
    finish_with_error(request, G_IO_ERROR_NOT_FOUND, "Not found: " + uri);
    return;
  }
  auto bytes = inflate(*file);
  if (!bytes) {
    finish_with_error(request, G_IO_ERROR_FAILED, bytes.error());
    return;
  }
  const std::string content_type(content_type_for(*path));
  // starts_with also matches a type with parameters, such as "text/html; charset=utf-8". Other
  // files get the policy built with an empty nonce.
  if (!content_type.starts_with("text/html")) {
    finish_with_bytes(request, std::move(*bytes), content_type, content_security_policy({}));
    return;
  }
  // Each load of the page gets a nonce of its own for the style elements the interface makes.
  const std::string nonce = new_style_nonce();
  finish_with_bytes(request, with_style_nonce(std::move(*bytes), nonce), content_type, content_security_policy(nonce));
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  auto* scheme = static_cast<AssetScheme*>(data);
  std::string uri = webkit_uri_scheme_request_get_uri(request);
  // Keeps the request alive until the worker's result is finished on the window's thread; each
  // path below drops this reference once.
  g_object_ref(request);
  try {
    scheme->readers.submit([request, uri = std::move(uri)] {
      // The posted lambda is not mutable, so its captures are const; through the shared pointer
      // the bytes can still be moved out.
      auto asset = std::make_shared<Result<AssetFile>>(load_asset(uri));
      post_to_main([request, asset] {
        if (*asset)
          finish_with_bytes(request, std::move((*asset)->bytes), (*asset)->content_type, {});
        else
          finish_with_error(request, G_IO_ERROR_PERMISSION_DENIED, asset->error());
        g_object_unref(request);
      });
    });
  } catch (const std::exception& error) {
    // No worker to read it on: the image fails to load, the program goes on.
    finish_with_error(request, G_IO_ERROR_FAILED, error.what());
    g_object_unref(request);
  }
}

}  // namespace

void register_uri_schemes(WebKitWebContext* context, EmbeddedFiles interface_files, TaskPool& readers) {
  webkit_web_context_register_uri_scheme(context, std::string(kAppScheme).c_str(), serve_interface_file,
                                         new InterfaceScheme{interface_files},
                                         [](gpointer data) { delete static_cast<InterfaceScheme*>(data); });
  webkit_web_context_register_uri_scheme(context, std::string(kAssetScheme).c_str(), serve_asset,
                                         new AssetScheme{readers},
                                         [](gpointer data) { delete static_cast<AssetScheme*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Registering the scheme as secure keeps WebKit from treating asset content as insecure.
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kAssetScheme).c_str());
}

}  // namespace inkpress::shell::gtk
