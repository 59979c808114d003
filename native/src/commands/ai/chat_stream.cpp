/*
 * Runs a streamed chat: stream_chat builds the streamed request, posts it with post_streaming and
 * lets a StreamedReply receive the body. At begin, StreamedReply decides whether the reply is a
 * real event stream, meaning a 2xx status with a text/event-stream type. If so, it parses events
 * as pieces arrive and forwards each new stretch of text. Otherwise it buffers the whole body and
 * reads it as send_chat would. finish then turns the way the transfer ended, together with what
 * was received, into a ChatStreamResult.
 */
#include "commands/ai/chat_stream.hpp"

#include <cctype>
#include <optional>
#include <string>

#include "commands/ai/event_stream.hpp"

namespace inkpress::ai {
namespace {

constexpr const char* kEndedEarly = "回复不完整: 连接在回复结束前关闭";

bool is_success(long status) { return status >= 200 && status <= 299; }

// "text/event-stream", in any case, with or without parameters.
bool is_event_stream(std::string_view content_type) {
  constexpr std::string_view kEventStream = "text/event-stream";
  if (content_type.size() < kEventStream.size()) return false;
  for (std::size_t i = 0; i < kEventStream.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(content_type[i])) != kEventStream[i]) return false;
  // The type must match in full or be followed by a parameter separator. So "text/event-streamx"
  // is rejected, while "text/event-stream; charset=utf-8" is accepted.
  return content_type.size() == kEventStream.size() || content_type[kEventStream.size()] == ';' ||
         content_type[kEventStream.size()] == ' ';
}

class StreamedReply final : public ReplyReceiver {
 public:
  StreamedReply(WireFormat format, const TextSink& on_text) : format_(format), on_text_(on_text) {}

  void begin(long status, std::string_view content_type) override {
    status_ = status;
    streaming_ = is_success(status) && is_event_stream(content_type);
  }

  bool take(std::string_view piece) override {
    if (!streaming_) {
      whole_.append(piece);
      return true;
    }
    // One piece of the body becomes at most one piece of text, however many
    // events it completes.
    std::string added;
    for (const StreamEvent& event : parser_.feed(piece)) {
      StreamStep step = read_stream_event(format_, event);
      added += step.text;
      complete_ = complete_ || step.complete;
      // The first error event stops reading this piece, and the text gathered before it is still
      // delivered. Returning false then makes the transfer end.
      if (step.error) {
        error_ = std::move(step.error);
        break;
      }
    }
    if (!added.empty()) {
      text_ += added;
      on_text_(added);
    }
    return !error_;
  }

  Result<ChatStreamResult> finish(const Result<TransferEnd>& end) {
    const bool stopped = end && *end == TransferEnd::Stopped;
    // A stop wins over everything else, even for a reply that was not streaming; its buffered body
    // is then dropped and content is empty.
    if (!streaming_ && !stopped) return finish_whole(end);

    ChatStreamResult result;
    result.content = text_;
    if (stopped) {
      result.stopped = true;
    } else if (error_) {
      result.error = error_;
    } else if (!end) {
      result.error = end.error();
    } else if (!complete_) {
      result.error = kEndedEarly;
    }
    // Success needs no stop and no error. A stream that ended cleanly but never saw a completing
    // event gets kEndedEarly and so counts as failed.
    result.success = !result.stopped && !result.error;
    return result;
  }

 private:
  Result<ChatStreamResult> finish_whole(const Result<TransferEnd>& end) {
    if (!end) return end.failure();
    auto response = read_whole_reply(format_, status_, whole_);
    if (!response) return response.failure();
    // The whole reply's text goes out as one piece, so the caller still sees a delta when the
    // provider did not stream.
    if (response->success && !response->content->empty()) on_text_(*response->content);
    return ChatStreamResult{response->success, response->content, response->error, false};
  }

  const WireFormat format_;
  // Only a reference is held, so the sink must outlive this object; in stream_chat the reply lives
  // only for the duration of the call.
  const TextSink& on_text_;
  long status_ = 0;
  bool streaming_ = false;
  std::string whole_;
  EventStreamParser parser_;
  std::string text_;
  bool complete_ = false;
  std::optional<std::string> error_;
};

}  // namespace

Result<ChatStreamResult> stream_chat(const ChatRequest& request, WireFormat format, const TextSink& on_text,
                                     StopSignal& stop, std::chrono::milliseconds idle) {
  if (stop.stopped()) return ChatStreamResult{false, "", std::nullopt, true};  // nothing is sent
  const WireRequest wire = build_request(request, format, ReplyMode::Streamed);
  const std::string body = wire.body.dump(-1, ' ', false, Json::error_handler_t::replace);
  log_chat_request("[llm_chat_stream]", wire, request.config, format);

  StreamedReply reply(format, on_text);
  const auto end = post_streaming(wire.url, wire.headers, body, reply, idle, stop);
  return reply.finish(end);
}

}  // namespace inkpress::ai
