#pragma once

// The streamed chats in flight, by the id their caller gave each, so that a
// stop sent in another call can reach its request.

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "commands/ai/http_post.hpp"
#include "lib/result.hpp"

namespace inkpress::ai {

class ChatStreams {
 public:
  // Holds an id for one request; the id is free again when it goes away.
  class Ticket {
   public:
    Ticket(ChatStreams& streams, std::string id, std::shared_ptr<StopSignal> signal);
    ~Ticket();
    Ticket(Ticket&& other) noexcept;
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    Ticket& operator=(Ticket&&) = delete;

    StopSignal& stop_signal() const { return *signal_; }

   private:
    ChatStreams* streams_;
    std::string id_;
    std::shared_ptr<StopSignal> signal_;
  };

  // Fails while another request holds the id. A stop that came for the id
  // before the request started leaves it stopped from the outset.
  Result<Ticket> open(const std::string& id);

  // Ends the request holding `id`. A stop for an id no request holds is kept
  // for the request about to start with it (the stop may overtake the start),
  // among the last few such ids.
  void stop(const std::string& id);

 private:
  void close(const std::string& id);

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<StopSignal>> in_flight_;
  std::deque<std::string> stopped_before_start_;
};

// The one registry of the process.
ChatStreams& chat_streams();

}  // namespace inkpress::ai
