/*
 * Finds a class's label in a table, with a fallback for unlisted values.
 */
#include "db/build_records.hpp"

namespace korvane {

std::string_view team_damage_class_label(TeamDamageClass c) {
  for (const auto& t : kTeamDamageClasses)
    if (t.value == c) return t.label;
  return "mixed damage team";
}

}  // namespace korvane
