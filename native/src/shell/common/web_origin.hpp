#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inkpress::shell {

// The interface is served from the program itself under "app://localhost/";
// local images under "asset://localhost/<the whole path, percent-encoded>".
inline constexpr std::string_view kAppScheme = "app";
inline constexpr std::string_view kAppOrigin = "app://localhost";
inline constexpr std::string_view kStartPage = "app://localhost/index.html";
inline constexpr std::string_view kAssetScheme = "asset";

// Where the start page carries its style nonce, for the interface to read.
inline constexpr std::string_view kStyleNonceMarker = "INKPRESS_STYLE_NONCE";

// The policy of the program's pages. Scripts come only from the program,
// never inline, and so do workers (the split preview renders in one); images
// also from the asset scheme, data: URLs and the web (documents show
// pictures and badges hosted elsewhere); scripts may read the program's own
// files (an export carries the formula fonts) but connect nowhere else; no
// frames, plug-ins or form submissions. Style sheets come only from the
// program, and style elements only with the page's own nonce (the text
// editor makes its styles at run time; a document's markup never carries
// it); style attributes stay allowed: rendered formulas and the interface's
// components set them. An empty nonce lets no style element in.
std::string content_security_policy(std::string_view style_nonce);

// A fresh nonce for one page load: 16 random bytes in Base64.
std::string new_style_nonce();

// The start page with its nonce written over every kStyleNonceMarker.
std::string with_style_nonce(std::string page, std::string_view style_nonce);

// The file of the interface that an "app://localhost/..." URI names ("/" is
// "index.html"); nullopt for anything else.
std::optional<std::string> app_file_of(std::string_view uri);

// Whether the window may show this URI: only the program's start page
// ("index.html", also as "/"), with any query or fragment.
bool is_start_page(std::string_view uri);

// Whether a link the user clicked goes to the system's default handler:
// http, https, mailto and tel addresses only.
bool is_external_link(std::string_view uri);

}  // namespace inkpress::shell
