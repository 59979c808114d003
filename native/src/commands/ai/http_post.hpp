#pragma once

// One HTTP(S) POST on a client of its own: built for the call, released when
// it returns. TLS certificates and host names are always verified.

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace inkpress::ai {

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpReply {
  long status = 0;
  std::string body;
};

// No reply body is read past this size: a server that sends without end would
// otherwise fill the memory.
inline constexpr std::size_t kMaxReplyBytes = std::size_t{16} << 20;

// Sends `body` once and reads the whole reply, whatever its status. Fails with
// "创建 HTTP 客户端失败: …" when no client can be built, and with "请求失败: …"
// when the request cannot be built or sent: a URL that is not absolute http or
// https, a header value holding a control character other than tab (nothing is
// sent then), a network or TLS failure, `timeout` running out, or a reply body
// larger than kMaxReplyBytes. Header values never appear in an error text:
// they carry the user's API key; neither do credentials written into the URL.
Result<HttpReply> post(const std::string& url, const std::vector<HttpHeader>& headers, const std::string& body,
                       std::chrono::milliseconds timeout);

// Ends a transfer in flight from any thread, at once rather than at the next
// piece of data.
class StopSignal {
 public:
  void stop();
  bool stopped() const;

  // The transfer in flight hands over how to wake it; an empty function when it ends.
  void set_waker(std::function<void()> wake);

 private:
  mutable std::mutex mutex_;
  bool stopped_ = false;
  std::function<void()> wake_;
};

// Takes a reply as it arrives.
class ReplyReceiver {
 public:
  virtual ~ReplyReceiver() = default;
  // Called once, before the first piece of the body (also when there is
  // none), with the status and the Content-Type header ("" when absent).
  virtual void begin(long status, std::string_view content_type) = 0;
  // The next piece of the body; false ends the transfer there.
  virtual bool take(std::string_view piece) = 0;
};

enum class TransferEnd {
  Complete,         // the whole reply arrived
  Stopped,          // the stop signal ended it
  EndedByReceiver,  // the receiver wanted no more
};

// Sends `body` once and hands the reply to `receiver` piece by piece. There is
// no limit on the whole transfer: it fails when nothing arrives for `idle`, or
// when the body grows past kMaxReplyBytes. A stop, before or during the
// transfer, ends it without error. Other failures as for `post`.
Result<TransferEnd> post_streaming(const std::string& url, const std::vector<HttpHeader>& headers,
                                   const std::string& body, ReplyReceiver& receiver, std::chrono::milliseconds idle,
                                   StopSignal& stop);

// `url` with any "user:password@" before its host shown as "***@", for
// diagnostics and error texts. Works on text that is not a valid URL too.
std::string without_credentials(std::string_view url);

}  // namespace inkpress::ai
