#include "commands/ai/http_post.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace inkpress::ai {
namespace {

constexpr std::string_view kClientFailed = "创建 HTTP 客户端失败: ";
constexpr std::string_view kRequestFailed = "请求失败: ";

struct EasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct UrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using UrlHandle = std::unique_ptr<CURLU, UrlCleanup>;
using HeaderList = std::unique_ptr<curl_slist, ListCleanup>;

Failure client_failed(std::string_view why) { return fail(std::string(kClientFailed).append(why)); }
Failure request_failed(std::string_view why) { return fail(std::string(kRequestFailed).append(why)); }

// libcurl's global state is set up once per process, before the first client.
CURLcode global_init() {
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  return code;
}

// A line break in a value would end the header and start another one of the
// sender's choosing.
bool is_valid_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

std::size_t append_to_string(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Fails on the first option libcurl refuses.
class Options {
 public:
  explicit Options(CURL* handle) : handle_(handle) {}

  template <class T>
  Options& set(CURLoption option, T value) {
    if (code_ == CURLE_OK) code_ = curl_easy_setopt(handle_, option, value);
    return *this;
  }
  CURLcode code() const { return code_; }

 private:
  CURL* handle_;
  CURLcode code_ = CURLE_OK;
};

Result<EasyHandle> build_client(std::chrono::milliseconds timeout, char* error_buffer) {
  if (CURLcode code = global_init(); code != CURLE_OK) return client_failed(curl_easy_strerror(code));
  EasyHandle client(curl_easy_init());
  if (!client) return client_failed("curl_easy_init failed");
  Options options(client.get());
  options.set(CURLOPT_ERRORBUFFER, error_buffer)
      .set(CURLOPT_NOSIGNAL, 1L)  // worker threads must not get SIGALRM
      .set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()))
      .set(CURLOPT_PROTOCOLS_STR, "http,https");
  if (options.code() != CURLE_OK) return client_failed(curl_easy_strerror(options.code()));
  return client;
}

// Only an absolute URL is accepted: libcurl would otherwise guess a scheme and
// send the key over plain http.
Result<UrlHandle> parse_url(const std::string& url) {
  UrlHandle parsed(curl_url());
  if (!parsed) return request_failed("out of memory");
  if (CURLUcode code = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0); code != CURLUE_OK)
    return request_failed("invalid URL \"" + url + "\": " + curl_url_strerror(code));
  return parsed;
}

Result<HeaderList> header_list(const std::vector<HttpHeader>& headers) {
  HeaderList list;
  auto append = [&list](const std::string& line) {
    curl_slist* longer = curl_slist_append(list.get(), line.c_str());
    if (!longer) return false;
    list.release();
    list.reset(longer);
    return true;
  };
  for (const auto& header : headers) {
    if (!is_valid_header_value(header.value))
      return request_failed("the value of header `" + header.name + "` holds a control character");
    // "Name:" with nothing after it would make libcurl drop the header; "Name;" sends it empty.
    const std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
    if (!append(line)) return request_failed("out of memory");
  }
  // Without this libcurl adds "Expect: 100-continue" to larger bodies and waits for the server.
  if (!append("Expect:")) return request_failed("out of memory");
  return list;
}

}  // namespace

Result<HttpReply> post(const std::string& url, const std::vector<HttpHeader>& headers, const std::string& body,
                       std::chrono::milliseconds timeout) {
  char error_buffer[CURL_ERROR_SIZE] = {};
  auto client = build_client(timeout, error_buffer);
  if (!client) return client.failure();
  auto target = parse_url(url);
  if (!target) return target.failure();
  auto header_lines = header_list(headers);
  if (!header_lines) return header_lines.failure();

  HttpReply reply;
  Options options(client->get());
  options.set(CURLOPT_CURLU, target->get())
      .set(CURLOPT_HTTPHEADER, header_lines->get())
      .set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()))
      .set(CURLOPT_POSTFIELDS, body.data())
      .set(CURLOPT_WRITEFUNCTION, append_to_string)
      .set(CURLOPT_WRITEDATA, &reply.body);
  if (options.code() != CURLE_OK) return request_failed(curl_easy_strerror(options.code()));

  if (CURLcode code = curl_easy_perform(client->get()); code != CURLE_OK)
    return request_failed(error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code));
  curl_easy_getinfo(client->get(), CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}

}  // namespace inkpress::ai
