#pragma once

// An HTTP server of the test's own on 127.0.0.1 and a free port: it records
// every request it receives and answers as the test scripts it.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace inkpress::testing {

struct RecordedRequest {
  std::string request_line;  // "POST /v1/chat/completions HTTP/1.1"
  std::string path;
  std::multimap<std::string, std::string> headers;  // names lower-cased
  std::string body;

  // The value of a header sent once; "" when absent.
  std::string header(std::string_view lower_case_name) const;
  std::vector<std::string> header_names() const;
};

struct ScriptedReply {
  ScriptedReply(int status = 200, std::string body = "", std::string content_type = "application/json",
                std::chrono::milliseconds delay = {})
      : status(status), body(std::move(body)), content_type(std::move(content_type)), delay(delay) {}

  int status;
  std::string body;
  std::string content_type;
  // Held back this long, or until the server goes away.
  std::chrono::milliseconds delay;

  // When not empty, these are sent instead of `body`, chunked (no length
  // announced), each written on its own `gap` after the one before.
  std::vector<std::string> pieces;
  std::chrono::milliseconds gap{0};
  // What happens after the last piece: the reply ends properly, the
  // connection is dropped without ending it, or it stays open without a word
  // until the server goes away.
  enum class After { Finish, Drop, Hold };
  After after = After::Finish;
};

class RecordingServer {
 public:
  using Script = std::function<ScriptedReply(const RecordedRequest&)>;

  RecordingServer();
  ~RecordingServer();
  RecordingServer(const RecordingServer&) = delete;
  RecordingServer& operator=(const RecordingServer&) = delete;

  // Every request from now on gets this reply.
  void answer(ScriptedReply reply);
  // Every request from now on is answered by `script`, on the server's thread
  // for that connection.
  void answer_with(Script script);

  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(std::string_view path = "") const;
  std::vector<RecordedRequest> requests() const;

 private:
  void handle(const httplib::Request& request, httplib::Response& response);
  void send_in_pieces(const ScriptedReply& reply, httplib::Response& response);
  // Waits `time` or until the server goes away; false when it went away.
  bool wait(std::chrono::milliseconds time);

  httplib::Server server_;
  int port_ = 0;
  std::thread listener_;

  mutable std::mutex mutex_;
  std::condition_variable released_signal_;
  bool released_ = false;
  Script script_;
  std::vector<RecordedRequest> requests_;
};

// A loopback port that is bound but never listens, so connections to it are
// refused; holding it keeps other programs off the port meanwhile.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  std::string url() const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace inkpress::testing
