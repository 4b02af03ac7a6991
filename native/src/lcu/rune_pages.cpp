#include "lcu/rune_pages.hpp"

#include <vector>

#include "common/text.hpp"
#include "lcu/item_sets.hpp"
#include "lcu/lcu_client.hpp"

namespace korvane {
namespace {

constexpr std::string_view kPagesPath = "/lol-perks/v1/pages";

// Ids of the listed pages named `name`, in list order; anything unreadable lists nothing.
std::vector<uint64_t> pages_named(std::string_view body, const std::string& name) {
  std::vector<uint64_t> ids;
  auto doc = parse_peer_document(body);
  if (!doc || !doc->is_array()) return ids;
  for (const auto& page : *doc) {
    if (!page.is_object()) continue;
    auto n = page.find("name");
    auto id = page.find("id");
    if (n == page.end() || !n->is_string() || n->get_ref<const std::string&>() != name) continue;
    if (id == page.end() || !id->is_number_unsigned()) continue;
    ids.push_back(id->get<uint64_t>());
  }
  return ids;
}

}  // namespace

Result<void, LcuError> import_rune_page(const LcuClient& client, const RunePage& page) {
  auto listed = client.send("GET", kPagesPath);
  if (!http::has_head(listed)) return err(LcuError::request(listed.error().message()));
  // A head whose body broke off lists nothing to delete.
  if (listed && listed->ok()) {
    for (uint64_t id : pages_named(listed->text(), page.name))
      (void)client.send("DELETE", std::string(kPagesPath) + "/" + to_decimal(id), std::nullopt, false);
  }

  auto created = client.send("POST", kPagesPath, to_json(page));
  if (!http::has_head(created)) return err(LcuError::request(created.error().message()));
  // A body that cannot be read is taken as empty.
  const int status = http::head_status(created);
  if (http::is_success_status(status)) return {};
  return err(LcuError::connection("Failed to create rune page: " + http::status_text(status) + " - " +
                                  (created ? created->text() : std::string())));
}

}  // namespace korvane
