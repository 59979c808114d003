#pragma once

// A command is a plain function from typed arguments to a value or one error
// text. `command(...)` turns such a function and its argument keys into an
// entry of the command table; the router only sees JSON in and JSON out.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "lib/args.hpp"
#include "lib/event_sink.hpp"

namespace inkpress {

enum class RunMode {
  InCall,      // runs to its end on the thread that delivered the call
  Background,  // handed to the task pool; the reply comes when it ends
};

using Handler = std::function<Result<Json>(const ArgReader&, EventSink&)>;

// What a call works on, when calls on the same thing must not overtake each
// other (two writes of one file); nullopt when the call names nothing to
// order by.
using OrderKey = std::function<std::optional<std::string>(const Json& args)>;

struct Command {
  std::string name;
  std::vector<std::string> keys;
  RunMode mode;
  Handler run;
  // Calls with equal keys run one at a time, in the order they were made.
  OrderKey order = nullptr;
};

// Commands with nothing to answer return Status; null goes back to the caller.
inline void to_json(Json& out, const Unit&) { out = nullptr; }

namespace detail {

template <class T>
Result<Json> to_json_result(Result<T> outcome) {
  if (!outcome) return outcome.failure();
  return Json(std::move(*outcome));
}

// Reads the arguments in parameter order, stopping at the first bad one, then
// calls `invoke` with them.
template <class... A, std::size_t... I, class Invoke>
Result<Json> read_and_call(const ArgReader& in, const std::vector<std::string>& keys, std::index_sequence<I...>,
                           Invoke&& invoke) {
  std::tuple<std::optional<std::remove_cvref_t<A>>...> values;
  std::optional<Failure> failure;
  [[maybe_unused]] auto take = [&]<std::size_t K>() {
    if (failure) return;
    using T = std::remove_cvref_t<std::tuple_element_t<K, std::tuple<A...>>>;
    auto value = in.read<T>(keys[K]);
    if (value)
      std::get<K>(values).emplace(std::move(*value));
    else
      failure = value.failure();
  };
  (take.template operator()<I>(), ...);
  if (failure) return *failure;
  return to_json_result(invoke(std::move(*std::get<I>(values))...));
}

}  // namespace detail

template <class R, class... A>
Command command(std::string name, RunMode mode, R (*fn)(A...), std::array<const char*, sizeof...(A)> keys) {
  std::vector<std::string> names(keys.begin(), keys.end());
  Handler run = [fn, names](const ArgReader& in, EventSink&) {
    return detail::read_and_call<A...>(in, names, std::index_sequence_for<A...>{},
                                       [fn](auto&&... args) { return fn(std::forward<decltype(args)>(args)...); });
  };
  return Command{std::move(name), std::move(names), mode, std::move(run)};
}

// The same for commands that send events: their first parameter is the sink.
template <class R, class... A>
Command command(std::string name, RunMode mode, R (*fn)(EventSink&, A...),
                std::array<const char*, sizeof...(A)> keys) {
  std::vector<std::string> names(keys.begin(), keys.end());
  Handler run = [fn, names](const ArgReader& in, EventSink& events) {
    return detail::read_and_call<A...>(in, names, std::index_sequence_for<A...>{}, [fn, &events](auto&&... args) {
      return fn(events, std::forward<decltype(args)>(args)...);
    });
  };
  return Command{std::move(name), std::move(names), mode, std::move(run)};
}

}  // namespace inkpress
