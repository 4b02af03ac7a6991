/*
 * Carries out the League client commands over the connection kept in the shared state.
 * connect_to_lcu builds and stores that client, and the commands that send requests lock it and
 * test that it is there before using it. Without one, the status and champ select polls answer
 * with a disconnected state, while the others reject. The availability check only looks for a
 * lockfile and needs no stored client.
 */
#include "app/lcu_commands.hpp"

#include <utility>

#include "lcu/champ_select.hpp"
#include "lcu/item_sets.hpp"
#include "lcu/lcu_client.hpp"
#include "lcu/lockfile.hpp"
#include "lcu/match_history.hpp"
#include "lcu/rune_pages.hpp"

namespace korvane {
namespace {

const char* kNotConnected = "Not connected to League Client";

}  // namespace

bool check_lcu_available(AppState& s) {
  return find_lockfile(s.settings.lockfile_candidates).has_value();
}

ConnectionStatus connect_to_lcu(AppState& s) {
  auto client = build_lcu_client(s.settings);
  // A failed build returns before the lock is taken, so a client stored earlier stays in place.
  if (!client) return ConnectionStatus{false, std::nullopt, client.error().message()};
  ConnectionStatus status = check_connection(*client);
  // Locked only after the check has finished, so commands using the present client are not held up
  // by the new one's requests.
  auto stored = s.lcu_client.lock();
  *stored = std::move(*client);  // stored whatever the check found
  return status;
}

Result<std::optional<int64_t>, std::string> get_current_champion(AppState& s) {
  auto lcu = s.lcu_client.lock();
  if (!*lcu) return err(std::string(kNotConnected));
  auto session = get_champ_select_session(**lcu);
  if (!session) return err(session.error().message());
  return find_current_champion_id(*session);
}

ChampSelectState poll_champ_select(AppState& s) {
  auto lcu = s.lcu_client.lock();
  if (!*lcu) return disconnected_champ_select_state();
  return get_champ_select_state(**lcu);
}

Result<void, std::string> push_item_set(AppState& s, const PushItemSetArgs& args) {
  auto lcu = s.lcu_client.lock();
  if (!*lcu) return err(std::string(kNotConnected));
  if (auto r = import_item_set(**lcu, args.itemSet); !r) return err(r.error().message());
  return {};
}

ConnectionStatus get_connection_status(AppState& s) {
  auto lcu = s.lcu_client.lock();
  if (!*lcu) return ConnectionStatus{};
  return check_connection(**lcu);
}

Result<std::optional<LastMatch>, std::string> get_last_match(AppState& s) {
  auto lcu = s.lcu_client.lock();
  if (!*lcu) return err(std::string("LCU not connected"));
  auto matches = get_match_history(**lcu, 1);
  // From here on only `matches` is read, so the client is no longer needed.
  lcu.release();
  if (!matches) return err(matches.error().message());
  // An empty history is a successful answer with no match, not a rejection.
  if (matches->empty()) return std::optional<LastMatch>{};
  return std::optional<LastMatch>(std::move(matches->front()));
}

Result<void, std::string> push_rune_page(AppState& s, PushRunePageArgs args) {
  auto lcu = s.lcu_client.lock();
  if (!*lcu) return err(std::string(kNotConnected));
  RunePage page;
  page.name = std::move(args.name);
  page.primaryStyleId = args.primaryStyle;
  page.subStyleId = args.secondaryStyle;
  page.selectedPerkIds = std::move(args.selections);
  // The default applies only when the shards are left out or null; an empty list that was sent
  // adds nothing.
  const std::vector<uint32_t> shards =
      args.statShards ? std::move(*args.statShards) : std::vector<uint32_t>{5008, 5008, 5011};
  // The shards go behind the selected perks: six selections without stat shards give nine ids, the
  // last three being 5008, 5008, 5011.
  page.selectedPerkIds.insert(page.selectedPerkIds.end(), shards.begin(), shards.end());
  page.current = true;
  if (auto r = import_rune_page(**lcu, page); !r) return err(r.error().message());
  return {};
}

}  // namespace korvane
