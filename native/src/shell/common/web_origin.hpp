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

// Scripts come only from the program, never inline, and so do workers (the
// split preview renders in one); images also from the asset scheme, data:
// URLs and the web (documents show pictures and badges hosted elsewhere);
// scripts may read the program's own files (an export carries the formula
// fonts) but connect nowhere else; no frames, plug-ins or form submissions.
// Style sheets come only from the program; style attributes stay allowed:
// rendered formulas and the interface's components set them.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; style-src-attr 'unsafe-inline'; "
    "img-src 'self' asset: data: http: https:; font-src 'self' data:; "
    "connect-src 'self'; media-src 'none'; object-src 'none'; frame-src 'none'; child-src 'none'; "
    "worker-src 'self'; frame-ancestors 'none'; form-action 'none'; base-uri 'none'";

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
