// Prints the interface's TypeScript from the declarations: every record and
// text table that crosses the bridge (JsonRecord / JsonEnum), as the core writes
// it, into <dir>/records.ts; the typed call of every command of the table
// (app/commands.hpp), its arguments record as the core reads it, and the table
// of every command's arguments and answer by name, into <dir>/commands.ts.
//
//   gen_ui_types <dir>    (cmake --build <build dir> --target ui_types writes ui/src/lib)
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/commands.hpp"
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

  // True the first time T takes `name`; two types of one name are refused.
  template <class T>
  bool claim(const std::string& name) {
    const auto [at, fresh] = owners_.try_emplace(name, &kIdentity<T>);
    if (at->second != &kIdentity<T>) throw std::runtime_error("two types are named " + name);
    return fresh;
  }

  // T as the type alias `name` = `body`.
  template <class T>
  void alias(const std::string& name, const std::string& body) {
    if (claim<T>(name)) out_ += "export type " + name + " = " + body + ";\n\n";
    used_.insert(name);
  }

  // The declared names that type<T>() answered since the last call.
  std::set<std::string> take_used() { return std::exchange(used_, {}); }

  template <DeclaredEnum E>
  std::string enumeration() {
    const std::string name = enum_type_name<E>();
    alias<E>(name, enum_union<E>([](E) { return true; }));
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
    const std::string name = record_name<T>();
    if (claim<T>(name)) {
      auto outer = std::exchange(used_, {});  // what the declaration names is not named here
      out_ += interface<T>(name, Form::Written) + "\n";
      used_ = std::move(outer);
    }
    used_.insert(name);
    return name;
  }

  // How a record is typed: as the core writes it (an answer), or as it reads
  // it (the arguments of a command, where an optional key may be left out).
  enum class Form { Written, Read };

  template <DeclaredRecord T>
  static std::string record_name() {
    std::string name(JsonRecord<T>::name);
    if (name.starts_with("struct ")) name.erase(0, 7);
    return name;
  }

  template <DeclaredRecord T>
  std::string interface(const std::string& name, Form form) {
    std::string body;
    std::apply([&](const auto&... f) { ((body += member(f, form)), ...); }, JsonRecord<T>::fields);
    return "export interface " + name + " {\n" + body + "}\n";
  }

  const std::string& text() const { return out_; }

 private:
  template <class C, class M, class Codec>
  std::string member(const Field<C, M, Codec>& f, Form form) {
    using Written = typename Field<C, M, Codec>::codec;
    static_assert(std::is_same_v<Written, JsonCodec<M>> || is_lenient<Codec>::value,
                  "a field with a codec of its own: write its TypeScript form by hand");
    const std::string key = property(f.key);
    if (form == Form::Read && f.presence != Presence::Required) return "  " + key + "?: " + type<M>() + ";\n";
    if constexpr (record_detail::is_optional<M>::value)
      if (f.presence == Presence::Omitted) return "  " + key + "?: " + type<typename M::value_type>() + ";\n";
    return "  " + key + ": " + type<M>() + ";\n";
  }
  template <class C>
  std::string member(const NullField<C>& f, Form form) {
    return "  " + property(f.key) + (form == Form::Read ? "?" : "") + ": null;\n";
  }

  static std::string property(std::string_view key) {
    bool plain = !key.empty() && !(key[0] >= '0' && key[0] <= '9');
    for (char c : key)
      plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    return plain ? std::string(key) : quoted(key);
  }

  template <class T>
  static constexpr char kIdentity = 0;

  std::map<std::string, const void*> owners_;  // declared name -> its type
  std::set<std::string> used_;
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
    ts.alias<ChampSelectStatus>("ChampSelectStatus", texts + " | { error: string }");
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

// "sync_items_meraki" -> "syncItemsMeraki".
std::string camel_case(std::string_view name) {
  std::string out;
  bool upper = false;
  for (char c : name) {
    if (c == '_') {
      upper = true;
      continue;
    }
    out += upper ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return out;
}

// `head body` on one line of at most 120 characters, else the body indented on the next.
std::string line(const std::string& head, const std::string& body) {
  if (head.size() + 1 + body.size() <= 120) return head + " " + body + "\n";
  return head + "\n  " + body + "\n";
}

// One typed call per command, in table order (a call with arguments after
// their interface), and into `table` the members of `Commands`; the records
// they name are declared in `records`.
std::string command_calls(TsTypes& records, std::set<std::string>& imported, std::string& table) {
  std::string out;
  bool last_had_args = false;
  for_each_command([&](auto c) {
    using C = decltype(c);
    using Args = typename C::args_type;
    using Answer = typename C::answer_type;
    std::string answer;
    if constexpr (std::is_void_v<Answer>)
      answer = "null";
    else
      answer = records.type<Answer>();
    const std::string call = "export const " + camel_case(C::name);
    const std::string name = quoted(C::name);
    constexpr bool has_args = !std::is_same_v<Args, NoArgs>;
    if (!out.empty() && (has_args || last_had_args)) out += "\n";
    std::string args = "Record<string, never>";
    if constexpr (has_args) {
      args = TsTypes::record_name<Args>();
      if (records.claim<Args>(args)) out += records.interface<Args>(args, TsTypes::Form::Read);
      out += line(call + " = (args: " + args + ") =>", "invoke<" + answer + ">(" + name + ", { ...args });");
    } else {
      out += line(call + " = () =>", "invoke<" + answer + ">(" + name + ");");
    }
    table += line("  " + std::string(C::name) + ":", "{ args: " + args + "; answer: " + answer + " };");
    last_had_args = has_args;
    imported.merge(records.take_used());
  });
  return out;
}

constexpr std::string_view kBanner =
    "// Generated by gen_ui_types (cmake --build <build dir> --target ui_types); do not edit.\n";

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
  std::set<std::string> imported;
  std::string calls;
  std::string table;
  try {
    declare_records(records);
    (void)records.take_used();
    calls = command_calls(records, imported, table);
  } catch (const std::exception& e) {
    std::cerr << "gen_ui_types: " << e.what() << "\n";
    return 1;
  }

  std::string text(kBanner);
  text += "// The records and text tables the core exchanges, from their declarations (JsonRecord / JsonEnum).\n\n";
  text += records.text();
  text.pop_back();  // one newline at the end

  std::string commands(kBanner);
  commands += "// One typed function per command of the core's table (app/commands.hpp); components call\n";
  commands += "// these, never the bridge.\n";
  commands += "import { invoke } from \"../bridge\";\nimport type {\n";
  for (const auto& name : imported) commands += "  " + name + ",\n";
  commands += "} from \"./records\";\n\n";
  commands += calls;
  commands += "\n// Every command's arguments and answer, by its name in the core's table.\n";
  commands += "export interface Commands {\n" + table;
  commands += "}\n";
  return write_file(dir + "/records.ts", text) && write_file(dir + "/commands.ts", commands) ? 0 : 1;
}
