/*
 * Lower-cases item text and derives effect flags from it by substring tests.
 * description_passive_flags lower-cases the text once, then lets each rule add its bit
 * independently, so "Slows nearby enemies" sets both AOE and SLOW.
 */
#include "fetch/keywords.hpp"

namespace korvane {
std::string lower_for_keywords(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if (s.compare(i, 3, "\xE2\x84\xAA") == 0) {  // U+212A KELVIN SIGN
      out += 'k';
      // With the loop's own ++i this steps over all three bytes of the character. A sequence cut
      // off at the end of the text doesn't match and is copied byte by byte.
      i += 2;
    } else if (s.compare(i, 2, "\xC4\xB0") == 0) {  // U+0130 -> "i" U+0307
      out += "i\xCC\x87";
      // Two bytes become three here, so the result can outgrow the reserved size; the string then
      // reallocates.
      i += 1;
    } else {
      out += c;
    }
  }
  return out;
}

PassiveFlags description_passive_flags(std::string_view text) {
  const std::string d = lower_for_keywords(text);
  uint32_t bits = 0;
  // Keywords joined by && may stand anywhere in the text and in any order; they needn't be in one
  // sentence.
  if (has_keyword(d, "reduce") && has_keyword(d, "crit")) bits |= PassiveFlags::ANTI_CRIT;
  if (has_keyword(d, "grievous wounds")) bits |= PassiveFlags::ANTI_HEAL;
  if (has_keyword(d, "shield") || has_keyword(d, "lifeline") || has_keyword(d, "damage reduction"))
    bits |= PassiveFlags::ANTI_BURST;
  if (has_keyword(d, "reduces attack speed") || has_keyword(d, "cold steel")) bits |= PassiveFlags::ANTI_AA;
  if (has_keyword(d, "spellblade") || has_keyword(d, "empowered attack")) bits |= PassiveFlags::BURST;
  if (has_keyword(d, "on-hit") || has_keyword(d, "attack deals")) bits |= PassiveFlags::DPS;
  if (has_keyword(d, "execute") || (has_keyword(d, "bonus damage") && has_keyword(d, "health")))
    bits |= PassiveFlags::EXECUTE;
  if (has_keyword(d, "immolate") || has_keyword(d, "nearby enemies") || has_keyword(d, "cleave"))
    bits |= PassiveFlags::AOE;
  if (has_keyword(d, "echo") || has_keyword(d, "luden")) bits |= PassiveFlags::POKE;
  if (has_keyword(d, "slow")) bits |= PassiveFlags::SLOW;
  if (has_keyword(d, "movement speed") && has_keyword(d, "bonus")) bits |= PassiveFlags::SPEED;
  if (has_keyword(d, "ward") || has_keyword(d, "vision")) bits |= PassiveFlags::VISION;
  if (has_keyword(d, "dash") || has_keyword(d, "blink")) bits |= PassiveFlags::ACTIVE_DASH;
  if (has_keyword(d, "root") || has_keyword(d, "stun") || (has_keyword(d, "slow") && has_keyword(d, "active")))
    bits |= PassiveFlags::ACTIVE_CC;
  return PassiveFlags{bits};
}

}  // namespace korvane
