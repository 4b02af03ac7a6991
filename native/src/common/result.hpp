#pragma once
// A small stand-in for std::expected (C++23): a value or an error.
//
//   Result<int, std::string> parse(std::string_view s);
//   Result<void, std::string> check(int v);      // "error or nothing"
//
//   Result<int, std::string> twice(std::string_view s) {
//     KORVANE_TRY(int v, parse(s));               // returns the error on failure
//     KORVANE_TRY_VOID(check(v));
//     return 2 * v;
//   }
//
// A Result never converts from another Result or from std::optional: their
// bool conversion would turn a failure into a success.
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace korvane {

template <class E>
struct Unexpected {
  E error;
};

template <class E>
Unexpected<std::decay_t<E>> err(E&& e) {
  return {std::forward<E>(e)};
}

template <class T, class E>
class Result;

namespace result_detail {
template <class T>
struct is_result : std::false_type {};
template <class T, class E>
struct is_result<Result<T, E>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_unexpected : std::false_type {};
template <class E>
struct is_unexpected<Unexpected<E>> : std::true_type {};

// A value of type U may initialise a Result<T, E>'s value.
template <class T, class U, class D = std::remove_cvref_t<U>>
inline constexpr bool value_source =
    std::is_constructible_v<T, U&&> && !std::is_same_v<D, std::in_place_t> && !is_result<D>::value &&
    !is_unexpected<D>::value && (!is_optional<D>::value || is_optional<T>::value) &&
    (!std::is_same_v<std::remove_cv_t<T>, bool> || std::is_same_v<D, bool>);
}  // namespace result_detail

template <class T, class E>
class [[nodiscard]] Result {
  static_assert(!std::is_reference_v<T> && !std::is_reference_v<E>);

 public:
  using value_type = T;
  using error_type = E;

  template <class U = T, std::enable_if_t<result_detail::value_source<T, U>, int> = 0>
  explicit(!std::is_convertible_v<U&&, T>) Result(U&& v) : v_(std::in_place_index<0>, std::forward<U>(v)) {}
  template <class G, std::enable_if_t<std::is_constructible_v<E, G&&>, int> = 0>
  Result(Unexpected<G> e) : v_(std::in_place_index<1>, std::move(e.error)) {}

  bool has_value() const { return v_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  E& error() & { return std::get<1>(v_); }
  const E& error() const& { return std::get<1>(v_); }
  E&& error() && { return std::get<1>(std::move(v_)); }

  template <class U>
  T value_or(U&& fallback) const& {
    return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
  }
  template <class U>
  T value_or(U&& fallback) && {
    return has_value() ? std::move(value()) : static_cast<T>(std::forward<U>(fallback));
  }

  // f(value) -> Result<U, E>; an error passes through.
  template <class F>
  auto and_then(F&& f) const& {
    using R = std::remove_cvref_t<std::invoke_result_t<F, const T&>>;
    static_assert(result_detail::is_result<R>::value && std::is_same_v<typename R::error_type, E>);
    if (!has_value()) return R(err(error()));
    return std::invoke(std::forward<F>(f), value());
  }
  template <class F>
  auto and_then(F&& f) && {
    using R = std::remove_cvref_t<std::invoke_result_t<F, T&&>>;
    static_assert(result_detail::is_result<R>::value && std::is_same_v<typename R::error_type, E>);
    if (!has_value()) return R(err(std::move(error())));
    return std::invoke(std::forward<F>(f), std::move(value()));
  }

  // f(error) -> G (f may be a member function such as &DbError::message); a value passes through.
  template <class F>
  auto transform_error(F&& f) const& {
    using G = std::remove_cvref_t<std::invoke_result_t<F, const E&>>;
    if (!has_value()) return Result<T, G>(err(std::invoke(std::forward<F>(f), error())));
    return Result<T, G>(std::in_place, value());
  }
  template <class F>
  auto transform_error(F&& f) && {
    using G = std::remove_cvref_t<std::invoke_result_t<F, E&&>>;
    if (!has_value()) return Result<T, G>(err(std::invoke(std::forward<F>(f), std::move(error()))));
    return Result<T, G>(std::in_place, std::move(value()));
  }

  template <class... A>
  explicit Result(std::in_place_t, A&&... a) : v_(std::in_place_index<0>, std::forward<A>(a)...) {}

 private:
  std::variant<T, E> v_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  Result() = default;
  template <class G, std::enable_if_t<std::is_constructible_v<E, G&&>, int> = 0>
  Result(Unexpected<G> e) : e_(std::in_place, std::move(e.error)) {}

  bool has_value() const { return !e_.has_value(); }
  explicit operator bool() const { return has_value(); }
  void value() const {}
  E& error() & { return *e_; }
  const E& error() const& { return *e_; }
  E&& error() && { return std::move(*e_); }

  template <class F>
  auto and_then(F&& f) const {
    using R = std::remove_cvref_t<std::invoke_result_t<F>>;
    static_assert(result_detail::is_result<R>::value && std::is_same_v<typename R::error_type, E>);
    if (!has_value()) return R(err(error()));
    return std::invoke(std::forward<F>(f));
  }

  template <class F>
  auto transform_error(F&& f) const& {
    using G = std::remove_cvref_t<std::invoke_result_t<F, const E&>>;
    if (!has_value()) return Result<void, G>(err(std::invoke(std::forward<F>(f), error())));
    return Result<void, G>();
  }
  template <class F>
  auto transform_error(F&& f) && {
    using G = std::remove_cvref_t<std::invoke_result_t<F, E&&>>;
    if (!has_value()) return Result<void, G>(err(std::invoke(std::forward<F>(f), std::move(*e_))));
    return Result<void, G>();
  }

 private:
  std::optional<E> e_;
};

}  // namespace korvane

#define KORVANE_CAT_(a, b) a##b
#define KORVANE_CAT(a, b) KORVANE_CAT_(a, b)

// KORVANE_TRY(decl-or-lvalue, expr...): evaluates a Result; on failure returns its
// error from the enclosing function, else moves the value into the first
// argument (`auto x`, `const auto& x`, or an existing `out.field`).
#define KORVANE_TRY(target, ...) KORVANE_TRY_(target, (__VA_ARGS__), KORVANE_CAT(korvane_try_, __COUNTER__))
#define KORVANE_TRY_(target, expr, tmp)                                \
  auto tmp = (expr);                                                   \
  if (!tmp.has_value()) return ::korvane::err(std::move(tmp).error()); \
  target = std::move(tmp).value()

// KORVANE_TRY_VOID(expr): returns the error of a failed Result from the enclosing function.
#define KORVANE_TRY_VOID(...)                                                                        \
  do {                                                                                               \
    auto korvane_try_void_ = (__VA_ARGS__);                                                          \
    if (!korvane_try_void_.has_value()) return ::korvane::err(std::move(korvane_try_void_).error()); \
  } while (0)
