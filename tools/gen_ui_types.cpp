// Prints the interface's TypeScript types from the record declarations
// (JsonRecord / JsonEnum): every record and text table that crosses the bridge,
// in its written form, into <dir>/records.ts.
//
//   gen_ui_types <dir>    (cmake --build <build dir> --target ui_types writes ui/src/lib)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json_record.hpp"
#include "records/adaptive.hpp"
#include "records/build.hpp"
#include "records/client.hpp"
#include "records/item.hpp"
#include "records/item_set.hpp"
#include "records/live.hpp"
#include "records/model.hpp"
#include "records/threat.hpp"
#include "records/threat_recommendation.hpp"

namespace korvane {
namespace {

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_string_map : std::false_type {};
template <class T>
struct is_string_map<std::map<std::string, T>> : std::true_type {};
template <class T>
struct is_pair : std::false_type {};
template <class A, class B>
struct is_pair<std::pair<A, B>> : std::true_type {};
template <class T>
struct is_lenient : std::false_type {};
template <class M, class Codec>
struct is_lenient<LenientCodec<M, Codec>> : std::is_same<Codec, UseDefaultCodec> {};

// "korvane::ChampSelectStatus::Kind" -> "ChampSelectStatusKind".
template <class T>
std::string enum_type_name() {
  std::string_view f = __PRETTY_FUNCTION__;
  f.remove_prefix(f.find("T = ") + 4);
  f = f.substr(0, f.find_first_of(";]"));
  if (f.starts_with("korvane::")) f.remove_prefix(9);
  std::string out;
  for (char c : f)
    if (c != ':') out += c;
  return out;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string list_of(const std::string& element) {
  return element.find(' ') == std::string::npos ? element + "[]" : "(" + element + ")[]";
}

template <class T>
struct HandWritten;  // the TypeScript of a type whose JsonCodec is written by hand

// The TypeScript declarations, each once, a record after the records it holds.
class TsTypes {
 public:
  // The TypeScript type of T as the core writes it, declaring what it names.
  template <class T>
  std::string type() {
    if constexpr (requires { HandWritten<T>::type(*this); })
      return HandWritten<T>::type(*this);
    else if constexpr (std::is_same_v<T, bool>)
      return "boolean";
    else if constexpr (std::is_arithmetic_v<T>)
      return "number";
    else if constexpr (std::is_same_v<T, std::string>)
      return "string";
    else if constexpr (record_detail::is_optional<T>::value)
      return type<typename T::value_type>() + " | null";
    else if constexpr (is_vector<T>::value)
      return list_of(type<typename T::value_type>());
    else if constexpr (is_string_map<T>::value)
      return "Record<string, " + type<typename T::mapped_type>() + ">";
    else if constexpr (is_pair<T>::value)
      return "[" + type<typename T::first_type>() + ", " + type<typename T::second_type>() + "]";
    else if constexpr (DeclaredEnum<T>)
      return enumeration<T>();
    else if constexpr (DeclaredRecord<T>)
      return record<T>();
    else
      static_assert(sizeof(T) == 0, "no TypeScript form for this type: add a HandWritten specialisation");
  }

  // Declares `name` as `body` (a type alias) unless it is declared.
  bool declared(const std::string& name) const { return names_.contains(name); }
  void alias(const std::string& name, const std::string& body) {
    if (names_.insert(name).second) out_ += "export type " + name + " = " + body + ";\n\n";
  }

  template <DeclaredEnum E>
  std::string enumeration() {
    const std::string name = enum_type_name<E>();
    if (!declared(name)) alias(name, enum_union<E>([](E) { return true; }));
    return name;
  }

  // The texts of E that `keep` accepts, as a union.
  template <DeclaredEnum E, class Keep>
  static std::string enum_union(Keep keep) {
    std::string out;
    for (const auto& [value, text] : JsonEnum<E>::values) {
      if (!keep(value)) continue;
      if (!out.empty()) out += " | ";
      out += quoted(text);
    }
    return out;
  }

  template <DeclaredRecord T>
  std::string record() {
    std::string name(JsonRecord<T>::name);
    if (name.starts_with("struct ")) name.erase(0, 7);
    if (declared(name)) return name;
    names_.insert(name);
    std::string body;
    std::apply([&](const auto&... f) { ((body += member(f)), ...); }, JsonRecord<T>::fields);
    out_ += "export interface " + name + " {\n" + body + "}\n\n";
    return name;
  }

  const std::string& text() const { return out_; }

 private:
  template <class C, class M, class Codec>
  std::string member(const Field<C, M, Codec>& f) {
    using Written = typename Field<C, M, Codec>::codec;
    static_assert(std::is_same_v<Written, JsonCodec<M>> || is_lenient<Codec>::value,
                  "a field with a codec of its own: write its TypeScript form by hand");
    const std::string key = property(f.key);
    if constexpr (record_detail::is_optional<M>::value)
      if (f.presence == Presence::Omitted) return "  " + key + "?: " + type<typename M::value_type>() + ";\n";
    return "  " + key + ": " + type<M>() + ";\n";
  }
  template <class C>
  std::string member(const NullField<C>& f) {
    return "  " + property(f.key) + ": null;\n";
  }

  static std::string property(std::string_view key) {
    bool plain = !key.empty() && !(key[0] >= '0' && key[0] <= '9');
    for (char c : key)
      plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    return plain ? std::string(key) : quoted(key);
  }

  std::set<std::string> names_;
  std::string out_;
};

// Written as the integer of its bits.
template <>
struct HandWritten<PassiveFlags> {
  static std::string type(TsTypes&) { return "number"; }
};

// A text, except an error: {"error": text}.
template <>
struct HandWritten<ChampSelectStatus> {
  static std::string type(TsTypes& ts) {
    using Kind = ChampSelectStatus::Kind;
    const auto texts = TsTypes::enum_union<Kind>([](Kind k) { return k != Kind::Error; });
    ts.alias("ChampSelectStatus", texts + " | { error: string }");
    return "ChampSelectStatus";
  }
};

// Every record and text table of the records module, header by header.
template <class... T>
void declare_all(TsTypes& ts) {
  (ts.type<T>(), ...);
}

void declare_records(TsTypes& ts) {
  declare_all<StatVector, ItemGold, ItemCategory, Item>(ts);
  declare_all<Confidence, DamageType, TeamDamageClass, DamageBreakdown, EnemyDamageInfo, EnemyProfile, StatWeight,
              MatchupWinrate, ItemReasoning, RecommendedItem, PopularBuild, ScoringFactors, RunnerUp,
              RecommendationDebug, BuildRecommendation>(ts);
  declare_all<DataStatus, ConnectionStatus, ChampSelectMember, ChampSelectStatus, ChampSelectPhase, ChampSelectState,
              EnemyChampion, LastMatch, RunePage>(ts);
  declare_all<ItemEntry, ItemBlock, ItemSet>(ts);
  declare_all<KDA, EnemyState, ObjectiveState, LivePollingState, LiveGameState>(ts);
  declare_all<MatchupAdjustment, ItemRecommendation, BootsRecommendation, AntiHealRecommendation,
              SummonerSpellRecommendation, RuneRecommendation, MlRecommendation>(ts);
  declare_all<ThreatAnalysisInput, ThreatTier, DamageProfile, EnemyThreat, TeamComposition, ThreatAnalysis>(ts);
  declare_all<EvidenceLevel, ThreatCategoryStat, ThreatRecommendation>(ts);
  declare_all<CompositionSummary, AdaptiveThreat, GameContext, AdaptiveItemRecommendation, AdaptiveRecommendation>(ts);
}

constexpr std::string_view kBanner =
    "// Generated by gen_ui_types (cmake --build <build dir> --target ui_types) from the core's record\n"
    "// declarations. Do not edit: change the C++ declaration and regenerate.\n";

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "gen_ui_types: cannot write " << path << "\n";
    return false;
  }
  return true;
}

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
  using namespace korvane;
  if (argc != 2) {
    std::cerr << "usage: gen_ui_types <dir>\n";
    return 2;
  }
  const std::string dir = argv[1];
  TsTypes records;
  declare_records(records);
  std::string text(kBanner);
  text += "\n";
  text += records.text();
  text.pop_back();  // one newline at the end
  return write_file(dir + "/records.ts", text) ? 0 : 1;
}
