#pragma once
// A command is declared by its body's signature; the table is app/commands.hpp.
//   Result<Answer, std::string> body(AppState&, Args)
//   Answer body(AppState&, Args)  (a body that cannot fail)
// The Args parameter (by value or const reference) is left out when the
// command takes no arguments; its type is then NoArgs. Args is a declared
// record read by read_args (app/args.hpp); the answer is written by
// to_json<Answer>, a void answer as null. The body takes its own locks.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "app/app_state.hpp"
#include "common/json_record.hpp"
#include "common/result.hpp"

namespace korvane {

struct NoArgs {};

template <>
struct JsonRecord<NoArgs> {
  static constexpr std::string_view name = "struct NoArgs";
  static constexpr auto fields = std::tuple{};
};

// A command runs as a task on a thread of its own unless kInPlace (on the
// caller's thread). kSharesAnswer, for polls: a call that arrives while one
// with the same arguments waits or runs gets that call's answer.
enum CommandFlags : unsigned { kTask = 0, kInPlace = 1u << 0, kSharesAnswer = 1u << 1 };

// A string literal as a template argument.
template <size_t N>
struct CommandName {
  char text[N]{};
  constexpr CommandName(const char (&s)[N]) { std::copy_n(s, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

namespace command_detail {

template <class R>
struct Outcome {
  using answer = R;
  static constexpr bool fallible = false;
};
template <class T>
struct Outcome<Result<T, std::string>> {
  using answer = T;
  static constexpr bool fallible = true;
};

template <class F>
struct Body;
template <class R>
struct Body<R (*)(AppState&)> {
  using args = NoArgs;
  using result = R;
};
template <class R, class A>
struct Body<R (*)(AppState&, A)> {
  using args = std::remove_cvref_t<A>;
  using result = R;
};

}  // namespace command_detail

template <CommandName Name, auto Fn, unsigned Flags = kTask>
struct Command {
  static constexpr std::string_view name = Name.view();
  static constexpr bool in_place = (Flags & kInPlace) != 0;
  static constexpr bool shares_answer = (Flags & kSharesAnswer) != 0;
  static constexpr auto body = Fn;
  using args_type = typename command_detail::Body<decltype(Fn)>::args;
  using result_type = typename command_detail::Body<decltype(Fn)>::result;
  using answer_type = typename command_detail::Outcome<result_type>::answer;
  static constexpr bool fallible = command_detail::Outcome<result_type>::fallible;
};

template <class... C>
struct CommandList {};

// Whether no two commands of the list share a name.
template <class... C>
consteval bool names_distinct(CommandList<C...>) {
  constexpr std::string_view names[] = {C::name..., {}};
  for (size_t i = 0; i < sizeof...(C); ++i)
    for (size_t j = i + 1; j < sizeof...(C); ++j)
      if (names[i] == names[j]) return false;
  return true;
}

}  // namespace korvane
