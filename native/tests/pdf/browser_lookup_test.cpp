// Which browser prints PDFs: the places are tried in a fixed order, with the
// file system's answer injected.

#include "commands/pdf/browser_lookup.hpp"

#include <gtest/gtest.h>

#include <set>

namespace inkpress::pdf {
namespace {
namespace fs = std::filesystem;

// The fixed Windows install places. kLocal stands in for the user's local application data folder,
// and the user's Chrome path is built under it.
const std::string kEdgeX86 = R"(C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)";
const std::string kEdge = R"(C:\Program Files\Microsoft\Edge\Application\msedge.exe)";
const std::string kChrome = R"(C:\Program Files\Google\Chrome\Application\chrome.exe)";
const std::string kChromeX86 = R"(C:\Program Files (x86)\Google\Chrome\Application\chrome.exe)";
const std::string kLocal = R"(C:\Users\ann\AppData\Local)";
const std::string kChromeOfUser = R"(C:\Users\ann\AppData\Local\Google\Chrome\Application\chrome.exe)";

// Lists the existing paths in sorted set order, for SCOPED_TRACE messages.
std::string describe(const std::set<std::string>& paths) {
  std::string text = "existing:";
  for (const auto& path : paths) text += " " + path;
  return text;
}

struct Case {
  std::set<std::string> existing;
  std::optional<std::string> found;
};

// Injects a fake existence check that records every path asked about. If the last path asked is
// the one found, no place after the hit was tried.
std::optional<std::string> lookup(const std::vector<fs::path>& candidates, const std::set<std::string>& existing) {
  std::vector<std::string> asked;
  auto found = find_browser(candidates, [&](const fs::path& path) {
    asked.push_back(path.string());
    return existing.count(path.string()) > 0;
  });
  // The search stops at the first place that exists.
  if (found) {
    EXPECT_EQ(asked.back(), found->string());
  }
  return found ? std::optional<std::string>(found->string()) : std::nullopt;
}

TEST(BrowserLookup, WindowsPrefersEdgeAndTheX86PlacesThenChromeOfTheUser) {
  // Edge is tried at its x86 place before Program Files, while Chrome is tried at Program Files
  // before x86. The user's own Chrome comes last.
  const auto candidates = windows_browser_candidates(kLocal);
  EXPECT_EQ(candidates,
            (std::vector<fs::path>{kEdgeX86, kEdge, kChrome, kChromeX86, kChromeOfUser}));
  const Case cases[] = {
      {{}, std::nullopt},
      {{kEdge, kEdgeX86}, kEdgeX86},
      {{kChrome, kEdge}, kEdge},
      {{kChromeX86, kChrome}, kChrome},
      {{kChromeX86}, kChromeX86},
      {{kChromeOfUser, kChromeX86}, kChromeX86},
      {{kChromeOfUser}, kChromeOfUser},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.existing));
    EXPECT_EQ(lookup(candidates, c.existing), c.found);
  }
}

TEST(BrowserLookup, ChromeOfTheUserNeedsLocalAppData) {
  // With no local folder, or an empty one, the user's Chrome candidate is left out entirely rather
  // than built from an empty prefix.
  EXPECT_EQ(windows_browser_candidates(std::nullopt).size(), 4u);
  EXPECT_EQ(windows_browser_candidates(std::string()).size(), 4u);
  EXPECT_EQ(lookup(windows_browser_candidates(std::nullopt), {kChromeOfUser}), std::nullopt);
  // A trailing backslash on the local folder does not double the separator.
  EXPECT_EQ(windows_browser_candidates(kLocal + "\\").back(), fs::path(kChromeOfUser));
}

TEST(BrowserLookup, LinuxTriesEdgeThenChromeThenChromium) {
  // Edge's two places come first, then Chrome's two, then the two Chromium names. Within each
  // browser, /usr/bin comes before /opt.
  const auto candidates = linux_browser_candidates();
  EXPECT_EQ(candidates, (std::vector<fs::path>{"/usr/bin/microsoft-edge", "/opt/microsoft/msedge/msedge",
                                               "/usr/bin/google-chrome", "/opt/google/chrome/chrome",
                                               "/usr/bin/chromium", "/usr/bin/chromium-browser"}));
  const Case cases[] = {
      {{}, std::nullopt},
      {{"/usr/bin/chromium-browser"}, "/usr/bin/chromium-browser"},
      {{"/usr/bin/chromium", "/usr/bin/chromium-browser"}, "/usr/bin/chromium"},
      {{"/usr/bin/chromium", "/opt/google/chrome/chrome"}, "/opt/google/chrome/chrome"},
      {{"/usr/bin/google-chrome", "/opt/microsoft/msedge/msedge"}, "/opt/microsoft/msedge/msedge"},
      {{"/usr/bin/chromium", "/usr/bin/google-chrome", "/usr/bin/microsoft-edge"}, "/usr/bin/microsoft-edge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.existing));
    EXPECT_EQ(lookup(candidates, c.existing), c.found);
  }
}

}  // namespace
}  // namespace inkpress::pdf
