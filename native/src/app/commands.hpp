#pragma once
// The command table: one line per command, its name, its body and how it runs
// (app/command.hpp). The body's signature declares the rest: the arguments
// record and the answer type.
//
// To walk every command with its types (at compile time):
//   for_each_command([](auto c) {
//     using C = decltype(c);  // C::name, C::in_place, C::shares_answer
//     using Args = typename C::args_type;  // a JsonRecord; NoArgs for none
//     using Answer = typename C::answer_type;  // written by to_json<Answer>; void answers null
//   });
#include "app/adaptive_commands.hpp"
#include "app/catalogue_commands.hpp"
#include "app/command.hpp"
#include "app/engine_commands.hpp"
#include "app/lcu_commands.hpp"
#include "app/live_commands.hpp"
#include "app/ml_commands.hpp"
#include "app/sync_commands.hpp"
#include "app/threat_commands.hpp"

namespace korvane {

// The dispatcher looks commands up by name, so the order matters only to the
// generated interface types (ui/src/lib/commands.ts lists its calls in table
// order): moving a line rewrites them. The in-place commands (kInPlace: they
// run on the caller's thread) stand together at the end. A new task goes
// before the first kInPlace line, a new in-place command at the end; then
// regenerate the interface's types (`cmake --build build --target ui_types`).
// clang-format off
using Commands = CommandList<
    Command<"get_threat_recommendation", &get_threat_recommendation>,
    Command<"get_optimal_build", &get_optimal_build>,
    Command<"get_legendary_items", &get_legendary_items>,
    Command<"get_gold_efficiency", &get_gold_efficiency>,
    Command<"get_data_status", &get_data_status>,
    Command<"get_threat_analysis", &get_threat_analysis>,
    Command<"get_recommendation", &get_recommendation>,
    Command<"get_last_match", &get_last_match>,
    Command<"get_all_items", &get_all_items>,
    Command<"test_engine", &test_engine>,
    Command<"get_item", &get_item>,
    Command<"poll_live_game", &poll_live_game, kSharesAnswer>,
    Command<"connect_to_lcu", &connect_to_lcu>,
    Command<"push_rune_page", &push_rune_page>,
    Command<"check_live_game", &check_live_game, kSharesAnswer>,
    Command<"sync_items_meraki", &sync_items_meraki>,
    Command<"get_connection_status", &get_connection_status, kSharesAnswer>,
    Command<"poll_champ_select", &poll_champ_select, kSharesAnswer>,
    Command<"sync_items", &sync_items>,
    Command<"push_item_set", &push_item_set>,
    Command<"get_current_champion", &get_current_champion>,
    Command<"check_lcu_available", &check_lcu_available>,
    Command<"get_ml_recommendation", &get_ml_recommendation, kInPlace>,
    Command<"get_adaptive_recommendation", &get_adaptive_recommendation, kInPlace>,
    Command<"check_adaptive_model_available", &check_adaptive_model_available, kInPlace>,
    Command<"check_threat_recommender_available", &check_threat_recommender_available, kInPlace>>;
// clang-format on

// The dispatcher finds the first command of a name; a second could never run.
static_assert(names_distinct(Commands{}), "two commands in app/commands.hpp share a name");

template <class Visitor>
constexpr void for_each_command(Visitor&& visit) {
  [&]<class... C>(CommandList<C...>) { (visit(C{}), ...); }(Commands{});
}

}  // namespace korvane
