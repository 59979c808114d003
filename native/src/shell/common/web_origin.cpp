/*
 * Checks page URIs against the app's origin and against the schemes handed to the system, and
 * builds the content security policy. It also makes a random style nonce and writes it into a page
 * in place of a marker.
 */
#include "shell/common/web_origin.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <random>

#include "lib/base64.hpp"
#include "shell/common/uri_text.hpp"

namespace inkpress::shell {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// The part of a URI before its query or fragment.
std::string_view without_query(std::string_view uri) { return uri.substr(0, uri.find_first_of("?#")); }

}  // namespace

std::optional<std::string> app_file_of(std::string_view uri) {
  const std::string prefix = std::string(kAppOrigin) + "/";
  // The origin must be followed by a slash. The query and fragment are cut off before decoding, so
  // an encoded "?" stays part of the name.
  if (!uri.starts_with(prefix)) return std::nullopt;
  auto path = percent_decode(without_query(uri.substr(prefix.size())));
  if (!path) return std::nullopt;
  // The origin's root, with or without a query, is served as index.html.
  if (path->empty()) return "index.html";
  return path;
}

bool is_start_page(std::string_view uri) { return app_file_of(uri) == "index.html"; }

bool is_external_link(std::string_view uri) {
  constexpr std::array<std::string_view, 4> kOpenable = {"http://", "https://", "mailto:", "tel:"};
  return std::any_of(kOpenable.begin(), kOpenable.end(),
                     [uri](std::string_view prefix) { return starts_with_ignoring_case(uri, prefix); });
}

std::string content_security_policy(std::string_view style_nonce) {
  std::string styles = "style-src 'self'";
  // Without a nonce only the app's own style files are allowed; style attributes are allowed
  // separately by style-src-attr.
  if (!style_nonce.empty()) styles += " 'nonce-" + std::string(style_nonce) + "'";
  return "default-src 'none'; script-src 'self'; " + styles +
         "; style-src-attr 'unsafe-inline'; "
         "img-src 'self' asset: data: http: https:; font-src 'self' data:; "
         "connect-src 'self'; media-src 'none'; object-src 'none'; frame-src 'none'; child-src 'none'; "
         "worker-src 'self'; frame-ancestors 'none'; form-action 'none'; base-uri 'none'";
}

std::string new_style_nonce() {
  std::random_device source;
  std::string bytes(16, '\0');
  // Sixteen random bytes encode to 24 Base64 characters.
  for (char& byte : bytes) byte = static_cast<char>(source() & 0xff);
  return base64_encode(bytes);
}

std::string with_style_nonce(std::string page, std::string_view style_nonce) {
  for (auto at = page.find(kStyleNonceMarker); at != std::string::npos;
       at = page.find(kStyleNonceMarker, at + style_nonce.size()))
    page.replace(at, kStyleNonceMarker.size(), style_nonce);
  return page;
}

}  // namespace inkpress::shell
