/*
 * Performs HTTP POSTs with libcurl. send builds a fresh easy handle, checks the URL and headers,
 * and connects the body and progress callbacks to a Transfer record. drive then runs the transfer
 * on a private multi handle, polling until it finishes, a stop arrives or the idle limit passes.
 * post collects the reply whole under a total timeout. post_streaming passes pieces to a caller's
 * ReplyReceiver under an idle limit and a StopSignal, whose waker interrupts the poll.
 */
#include "commands/ai/http_post.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace inkpress::ai {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kClientFailed = "创建 HTTP 客户端失败: ";
constexpr std::string_view kRequestFailed = "请求失败: ";

struct EasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiCleanup {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct UrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;
using UrlHandle = std::unique_ptr<CURLU, UrlCleanup>;
using HeaderList = std::unique_ptr<curl_slist, ListCleanup>;

Failure client_failed(std::string_view why) { return fail(std::string(kClientFailed).append(why)); }
Failure request_failed(std::string_view why) { return fail(std::string(kRequestFailed).append(why)); }

// libcurl's global state is set up once per process, before the first client.
CURLcode global_init() {
  // A function-local static runs curl_global_init once, even when several callers arrive first
  // together, and every later call gets the same code.
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  return code;
}

// A line break in a value would end the header and start another one of the
// sender's choosing.
bool is_valid_header_value(std::string_view value) {
  // Every C0 control character except tab, and DEL, is refused, so a value holding "\r\n" fails
  // before any request is made.
  return std::none_of(value.begin(), value.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

std::string duration_text(std::chrono::milliseconds time) {
  // Example: 120000 ms is shown as "120" with the seconds unit, while 1500 ms keeps milliseconds.
  if (time.count() % 1000 == 0) return std::to_string(time.count() / 1000) + " 秒";
  return std::to_string(time.count()) + " 毫秒";
}

// Fails on the first option libcurl refuses.
class Options {
 public:
  explicit Options(CURL* handle) : handle_(handle) {}

  template <class T>
  Options& set(CURLoption option, T value) {
    // After the first failure, later calls do nothing, so code() reports the code of the first
    // option that failed.
    if (code_ == CURLE_OK) code_ = curl_easy_setopt(handle_, option, value);
    return *this;
  }
  CURLcode code() const { return code_; }

 private:
  CURL* handle_;
  CURLcode code_ = CURLE_OK;
};

// Only an absolute URL is accepted: libcurl would otherwise guess a scheme and
// send the key over plain http.
Result<UrlHandle> parse_url(const std::string& url) {
  UrlHandle parsed(curl_url());
  if (!parsed) return request_failed("out of memory");
  if (CURLUcode code = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0); code != CURLUE_OK)
    return request_failed("invalid URL \"" + without_credentials(url) + "\": " + curl_url_strerror(code));
  return parsed;
}

Result<HeaderList> header_list(const std::vector<HttpHeader>& headers) {
  HeaderList list;
  auto append = [&list](const std::string& line) {
    curl_slist* longer = curl_slist_append(list.get(), line.c_str());
    if (!longer) return false;
    // On success, release followed by reset moves ownership to the returned head without freeing
    // anything. On failure, the old list is untouched and still owned.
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

struct Limits {
  std::chrono::milliseconds total{0};  // 0: none
  std::chrono::milliseconds idle{0};   // 0: none
};

// What the callbacks of one transfer share with the loop that drives it.
struct Transfer {
  CURL* client = nullptr;
  ReplyReceiver* receiver = nullptr;
  const StopSignal* stop = nullptr;
  bool begun = false;
  std::size_t received = 0;
  bool too_large = false;
  bool receiver_ended = false;
  std::optional<std::string> receiver_failed;
  curl_off_t bytes_moved = 0;  // sent and received, as last reported
  Clock::time_point last_activity = Clock::now();

  void begin() {
    // This runs once, at the first body byte or after a completion without a body, so the receiver
    // sees the status and content type before any data.
    if (begun) return;
    begun = true;
    long status = 0;
    char* content_type = nullptr;
    curl_easy_getinfo(client, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(client, CURLINFO_CONTENT_TYPE, &content_type);
    receiver->begin(status, content_type ? content_type : "");
  }
};

// Nothing may be thrown through libcurl: a failing receiver ends the transfer
// and its text is reported.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const std::size_t length = size * count;
  // Returning CURL_WRITEFUNC_ERROR aborts the transfer, and drive reads the flags set here to tell
  // why.
  if (transfer.stop && transfer.stop->stopped()) return CURL_WRITEFUNC_ERROR;
  // The check is written as a subtraction so that received + length cannot overflow; received
  // never exceeds kMaxReplyBytes.
  if (length > kMaxReplyBytes - transfer.received) {
    transfer.too_large = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer.received += length;
  try {
    transfer.begin();
    if (transfer.receiver->take(std::string_view(data, length))) return length;
    // take returning false is a deliberate end by the receiver, which drive reports as
    // EndedByReceiver rather than as a failure.
    transfer.receiver_ended = true;
  } catch (const std::exception& error) {
    transfer.receiver_failed = error.what();
  } catch (...) {
    transfer.receiver_failed = "the reply could not be taken";
  }
  return CURL_WRITEFUNC_ERROR;
}

// Any byte moving either way counts as activity: a large request going out
// slowly is not an idle connection.
int on_progress(void* context, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  auto& transfer = *static_cast<Transfer*>(context);
  // libcurl may call this even when nothing moved, so only a change in the byte totals refreshes
  // last_activity.
  if (received + sent != transfer.bytes_moved) {
    transfer.bytes_moved = received + sent;
    transfer.last_activity = Clock::now();
  }
  return 0;
}

Result<EasyHandle> build_client(const Limits& limits, char* error_buffer) {
  if (CURLcode code = global_init(); code != CURLE_OK) return client_failed(curl_easy_strerror(code));
  EasyHandle client(curl_easy_init());
  if (!client) return client_failed("curl_easy_init failed");
  Options options(client.get());
  options.set(CURLOPT_ERRORBUFFER, error_buffer)
      .set(CURLOPT_NOSIGNAL, 1L)  // worker threads must not get SIGALRM
      .set(CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()))
      .set(CURLOPT_PROTOCOLS_STR, "http,https");
  if (options.code() != CURLE_OK) return client_failed(curl_easy_strerror(options.code()));
  return client;
}

// Drives one transfer on a multi handle of its own, so that a stop can wake
// the wait for data at once.
Result<TransferEnd> drive(CURL* client, Transfer& transfer, const Limits& limits, StopSignal* stop,
                          const char* error_buffer) {
  MultiHandle multi(curl_multi_init());
  if (!multi) return client_failed("curl_multi_init failed");
  if (CURLMcode code = curl_multi_add_handle(multi.get(), client); code != CURLM_OK)
    return client_failed(curl_multi_strerror(code));
  // The waker lets StopSignal::stop break out of curl_multi_poll from another thread instead of
  // waiting out the poll interval.
  if (stop) stop->set_waker([handle = multi.get()] { curl_multi_wakeup(handle); });
  struct Detach {
    CURLM* multi;
    CURL* client;
    StopSignal* stop;
    // Removing the waker first keeps a late stop from waking a multi handle that is about to be
    // destroyed. Detach is declared after multi, so its destructor runs first.
    ~Detach() {
      if (stop) stop->set_waker({});
      curl_multi_remove_handle(multi, client);
    }
  } detach{multi.get(), client, stop};

  auto stopped = [stop] { return stop && stop->stopped(); };
  int running = 1;
  while (!stopped()) {
    if (CURLMcode code = curl_multi_perform(multi.get(), &running); code != CURLM_OK)
      return request_failed(curl_multi_strerror(code));
    if (running == 0) break;
    int wait_ms = 1000;
    if (limits.idle.count() > 0) {
      const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - transfer.last_activity);
      if (quiet >= limits.idle) return request_failed("已有 " + duration_text(limits.idle) + "没有收到数据");
      // Example: with a 120 s idle limit and 119.5 s already quiet, the poll waits 500 ms instead
      // of 1000 ms, so the timeout fires near its deadline.
      wait_ms = static_cast<int>(std::min<long long>(wait_ms, (limits.idle - quiet).count()));
    }
    if (CURLMcode code = curl_multi_poll(multi.get(), nullptr, 0, wait_ms, nullptr); code != CURLM_OK)
      return request_failed(curl_multi_strerror(code));
  }
  // A stop returns before any result is read, even when the body callback also aborted because of
  // it.
  if (stopped()) return TransferEnd::Stopped;

  CURLcode result = CURLE_OK;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued))
    if (message->msg == CURLMSG_DONE) result = message->data.result;
  // These flags are checked before libcurl's result because each of them made on_body abort, which
  // libcurl reports only as a write error. Shifting by 20 gives whole mebibytes.
  if (transfer.too_large) return request_failed("回复超过 " + std::to_string(kMaxReplyBytes >> 20) + " MB，已停止接收");
  if (transfer.receiver_failed) return request_failed(*transfer.receiver_failed);
  if (transfer.receiver_ended) return TransferEnd::EndedByReceiver;
  if (result != CURLE_OK) return request_failed(error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(result));
  // Calling begin here passes the status to a receiver when no body byte ever arrived; it does
  // nothing if on_body already called it.
  transfer.begin();  // a reply without a body
  return TransferEnd::Complete;
}

Result<TransferEnd> send(const std::string& url, const std::vector<HttpHeader>& headers, const std::string& body,
                         ReplyReceiver& receiver, const Limits& limits, StopSignal* stop) {
  // The error buffer lives in this frame, so it stays valid for the whole transfer that drive runs
  // below.
  char error_buffer[CURL_ERROR_SIZE] = {};
  auto client = build_client(limits, error_buffer);
  if (!client) return client.failure();
  auto target = parse_url(url);
  if (!target) return target.failure();
  auto header_lines = header_list(headers);
  if (!header_lines) return header_lines.failure();

  Transfer transfer;
  transfer.client = client->get();
  transfer.receiver = &receiver;
  transfer.stop = stop;
  Options options(client->get());
  // CURLOPT_POSTFIELDS does not copy the body, so the caller's body string must outlive drive,
  // which it does.
  options.set(CURLOPT_CURLU, target->get())
      .set(CURLOPT_HTTPHEADER, header_lines->get())
      .set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()))
      .set(CURLOPT_POSTFIELDS, body.data())
      .set(CURLOPT_WRITEFUNCTION, on_body)
      .set(CURLOPT_WRITEDATA, &transfer)
      .set(CURLOPT_XFERINFOFUNCTION, on_progress)
      .set(CURLOPT_XFERINFODATA, &transfer)
      .set(CURLOPT_NOPROGRESS, 0L);
  if (options.code() != CURLE_OK) return request_failed(curl_easy_strerror(options.code()));
  return drive(client->get(), transfer, limits, stop, error_buffer);
}

class WholeReply final : public ReplyReceiver {
 public:
  explicit WholeReply(HttpReply& reply) : reply_(reply) {}
  void begin(long status, std::string_view) override { reply_.status = status; }
  bool take(std::string_view piece) override {
    reply_.body.append(piece);
    return true;
  }

 private:
  HttpReply& reply_;
};

}  // namespace

void StopSignal::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  // The waker runs under the lock, so set_waker({}) in drive cannot return while a wake is still
  // running.
  if (wake_) wake_();
}

bool StopSignal::stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

void StopSignal::set_waker(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

Result<HttpReply> post(const std::string& url, const std::vector<HttpHeader>& headers, const std::string& body,
                       std::chrono::milliseconds timeout) {
  HttpReply reply;
  WholeReply receiver(reply);
  // No StopSignal is passed: a plain post cannot be stopped and has only the total timeout.
  auto end = send(url, headers, body, receiver, Limits{timeout, {}}, nullptr);
  if (!end) return end.failure();
  // A 4xx or 5xx answer still counts as a successful post, and its status and body go to the
  // caller to read.
  return reply;
}

Result<TransferEnd> post_streaming(const std::string& url, const std::vector<HttpHeader>& headers,
                                   const std::string& body, ReplyReceiver& receiver, std::chrono::milliseconds idle,
                                   StopSignal& stop) {
  return send(url, headers, body, receiver, Limits{{}, idle}, &stop);
}

std::string without_credentials(std::string_view url) {
  const std::size_t scheme_end = url.find("://");
  const std::size_t host_start = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
  // The authority ends at the first '/', '?' or '#' after the host, or at the end of the URL, so
  // an '@' in the path is never treated as credentials.
  const std::size_t authority_end = std::min(url.find_first_of("/?#", host_start), url.size());
  const std::size_t at = url.substr(host_start, authority_end - host_start).rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  return std::string(url.substr(0, host_start)) + "***" + std::string(url.substr(host_start + at));
}

}  // namespace inkpress::ai
