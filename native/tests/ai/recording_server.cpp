#include "ai/recording_server.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <stdexcept>

namespace inkpress::testing {
namespace {

std::string lower_case(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The server files the connection's addresses among the request headers.
bool is_added_by_server(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

}  // namespace

std::string RecordedRequest::header(std::string_view lower_case_name) const {
  auto found = headers.find(std::string(lower_case_name));
  return found == headers.end() ? "" : found->second;
}

std::vector<std::string> RecordedRequest::header_names() const {
  std::vector<std::string> names;
  for (const auto& [name, value] : headers) names.push_back(name);
  return names;
}

RecordingServer::RecordingServer() {
  // This server writes its late answers to clients that have given up; the
  // write must fail, not end the test process.
  std::signal(SIGPIPE, SIG_IGN);
  auto record = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
  server_.Post(".*", record);
  server_.Get(".*", record);
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the test server could not bind a loopback port");
  // The socket already listens; connections wait in its backlog until this thread accepts them.
  listener_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() only ends a server that has started its accept loop.
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RecordingServer::~RecordingServer() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  released_signal_.notify_all();
  server_.stop();
  listener_.join();
}

void RecordingServer::answer(ScriptedReply reply) {
  answer_with([reply](const RecordedRequest&) { return reply; });
}

void RecordingServer::answer_with(Script script) {
  std::lock_guard lock(mutex_);
  script_ = std::move(script);
}

std::string RecordingServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<RecordedRequest> RecordingServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void RecordingServer::handle(const httplib::Request& request, httplib::Response& response) {
  RecordedRequest recorded;
  recorded.request_line = request.method + " " + request.target + " " + request.version;
  recorded.path = request.path;
  for (const auto& [name, value] : request.headers)
    if (!is_added_by_server(name)) recorded.headers.emplace(lower_case(name), value);
  recorded.body = request.body;

  Script script;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(recorded);
    script = script_;
  }
  const ScriptedReply reply = script ? script(recorded) : ScriptedReply{};
  if (reply.delay.count() > 0) wait(reply.delay);
  response.status = reply.status;
  if (reply.pieces.empty())
    response.set_content(reply.body, reply.content_type.c_str());
  else
    send_in_pieces(reply, response);
}

void RecordingServer::send_in_pieces(const ScriptedReply& reply, httplib::Response& response) {
  response.set_chunked_content_provider(reply.content_type, [this, reply](std::size_t, httplib::DataSink& sink) {
    for (std::size_t i = 0; i < reply.pieces.size(); ++i) {
      if (i > 0 && reply.gap.count() > 0 && !wait(reply.gap)) return false;
      if (!sink.write(reply.pieces[i].data(), reply.pieces[i].size())) return false;
    }
    if (reply.after == ScriptedReply::After::Hold) wait(std::chrono::minutes(5));
    if (reply.after != ScriptedReply::After::Finish) return false;  // the connection closes mid-reply
    sink.done();
    return true;
  });
}

bool RecordingServer::wait(std::chrono::milliseconds time) {
  std::unique_lock lock(mutex_);
  return !released_signal_.wait_for(lock, time, [this] { return released_; });
}

RefusingPort::RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (socket_ >= 0) ::close(socket_);
    throw std::runtime_error("no free loopback port");
  }
  port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() { ::close(socket_); }

std::string RefusingPort::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace inkpress::testing
