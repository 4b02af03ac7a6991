#pragma once
// A peer's JSON document read from one response. The caller says how the body is
// decoded and whether only a 2xx head carries the document, then maps a
// DocumentError onto its own error type:
//
//   auto doc = http::read_document<Summoner>(client.get(url), {.lossy_utf8 = true, .only_2xx = true});
//
// The reader is parse_json_as<T>, or one of the caller's: any callable taking the
// body as a std::string_view and answering a T that tests false when unreadable
// (a Result or an optional).
#include <string>
#include <string_view>
#include <utility>

#include "common/json_record.hpp"
#include "common/result.hpp"
#include "http/http.hpp"

namespace korvane::http {

struct DocumentRules {
  bool lossy_utf8 = false;  // read Response::text(), not the raw bytes
  bool only_2xx = false;    // a head outside 2xx is refused, also when its body then broke off
};

struct DocumentError {
  enum class Kind {
    Status,    // only_2xx: the head's status is outside 2xx
    Transfer,  // no response head, or the body broke off after it
    Decode,    // the body is not the document
  };
  Kind kind = Kind::Decode;
  int status = 0;    // Status: the head's status
  Error transfer{};  // Transfer: the failure

  // Status: status_text(status); Transfer: transfer.message(); Decode: Error::decode().message().
  std::string message() const {
    switch (kind) {
      case Kind::Status:
        return status_text(status);
      case Kind::Transfer:
        return transfer.message();
      case Kind::Decode:
        return Error::decode().message();
    }
    return {};
  }
};

template <class T, class Reader>
Result<T, DocumentError> read_document(const HttpResult& r, DocumentRules rules, Reader&& reader) {
  if (rules.only_2xx) {
    const int status = head_status(r);
    if (status != 0 && !is_success_status(status)) return err(DocumentError{DocumentError::Kind::Status, status, {}});
  }
  if (!r) return err(DocumentError{DocumentError::Kind::Transfer, 0, r.error()});
  std::string text;
  std::string_view body = r->body;
  if (rules.lossy_utf8) {
    text = r->text();
    body = text;
  }
  auto doc = reader(body);
  if (!doc) return err(DocumentError{DocumentError::Kind::Decode, 0, {}});
  return T(std::move(*doc));
}

template <class T>
Result<T, DocumentError> read_document(const HttpResult& r, DocumentRules rules) {
  return read_document<T>(r, rules, [](std::string_view body) { return parse_json_as<T>(body); });
}

}  // namespace korvane::http
