#pragma once

// One HTTP(S) POST on a client of its own: built for the call, released when
// it returns. TLS certificates and host names are always verified.

#include <chrono>
#include <string>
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

// Sends `body` once and reads the whole reply, whatever its status. Fails with
// "创建 HTTP 客户端失败: …" when no client can be built, and with "请求失败: …"
// when the request cannot be built or sent: a URL that is not absolute http or
// https, a header value holding a control character other than tab (nothing is
// sent then), a network or TLS failure, or `timeout` running out. Header
// values never appear in an error text: they carry the user's API key.
Result<HttpReply> post(const std::string& url, const std::vector<HttpHeader>& headers, const std::string& body,
                       std::chrono::milliseconds timeout);

}  // namespace inkpress::ai
