#!/usr/bin/python3
"""Writes the seed inputs of the fuzz targets (native/tests/fuzz/corpus/<target>/).

    /usr/bin/python3 tools/make_fuzz_corpus.py [corpus folder]

The seeds are small on purpose: JSON records, model files, SQLite files of a
few pages (page size 512) with the tables each reader queries, bridge messages
and lockfile texts. Inputs that the
fuzzers found worth keeping are added to the same folders by hand.
"""

import json
import os
import sqlite3
import sys

STATS = ["attack_damage", "ability_power", "attack_speed", "critical_chance", "critical_damage",
         "armor_penetration", "armor_pen_percent", "magic_penetration", "magic_pen_percent", "lethality",
         "on_hit_damage", "health", "armor", "magic_resist", "health_regen", "mana", "mana_regen", "energy",
         "ability_haste", "move_speed", "move_speed_percent", "life_steal", "omnivamp", "heal_shield_power",
         "tenacity", "slow_resist"]

ENEMY = {"championId": 238, "championName": "Zed", "position": "MIDDLE", "kills": 7, "deaths": 2,
         "assists": 3, "estimatedGold": 9800, "items": [3142, 6692]}

JSON_SEEDS = {
    "stats_object.json": json.dumps({k: i * 0.5 for i, k in enumerate(STATS)}, separators=(",", ":")),
    "stats_array.json": json.dumps([float(i) for i in range(26)]),
    "stats_extra_key.json": json.dumps(dict({k: 1 for k in STATS}, extra={"deep": [1, [2, {"x": None}]]})),
    "enemies.json": json.dumps([ENEMY, list(ENEMY.values())]),
    "enemy_object.json": json.dumps(ENEMY),
    "kda.json": '{"kills":1,"deaths":2,"assists":3}',
    "kda_array.json": "[1, 2, 3]",
    "numbers.json": "[0, -0, 1e400, -1e-400, 18446744073709551616, -9223372036854775809, 2147483648, 1.5e3]",
    "strings.json": '["\\u00e9\\ud83d\\ude00", "tab\\t", "\\"quoted\\"", "caf\\u00e9"]',
    "duplicate.json": '{"kills":1,"kills":2,"deaths":0,"assists":0}',
    "trailing.json": '{"kills":1,"deaths":2,"assists":3} x',
    "nested.json": "[" * 40 + "]" * 40,
    "live_state.json": json.dumps({
        "pollingState": "connected", "gameMode": "CLASSIC", "gameTime": 1234.5, "myChampionName": "Ahri",
        "myChampionId": 103, "myPosition": "MIDDLE", "myItems": [3089, 3020], "myGold": 1400, "myLevel": 12,
        "myKda": {"kills": 5, "deaths": 1, "assists": 7}, "myCs": 180,
        "enemies": [{"championName": "Zed", "championId": 238, "items": [3142],
                     "kda": {"kills": 2, "deaths": 4, "assists": 1}, "cs": 150, "level": 11,
                     "estimatedGold": 7600, "position": "MIDDLE"}],
        "objectives": {"allyDragons": 2, "enemyDragons": 1, "allyDragonTypes": ["Fire", "Ocean"],
                       "enemyDragonTypes": ["Air"], "allyHasBaron": False, "enemyHasBaron": True,
                       "allyHeralds": 1, "enemyHeralds": 0},
        "ddragonVersion": "14.24.1"}, separators=(",", ":")),
}

# The peers' documents: the tests' own fixtures.
FIXTURE_SEEDS = ["ddragon/versions.json", "ddragon/item.json", "ddragon/champion.json", "meraki/items.json",
                 "lcu/item-sets.json", "live/allgamedata-ranked.json"]

MODEL_SEEDS = {
    "full.json": """{
  "version": 3, "threshold": null, "boots": [3006, 3047],
  "stats": {
    "global": {"3071": {"wins": 1, "games": 2}, "3071": {"games": 4, "wins": 3}},
    "by_champion": {"266": {"6692": {"wins": 5, "games": 9}}},
    "by_matchup": {"266_vs_Darius": {}}
  },
  "meta": {"version": "v", "patch": "14.24", "generated_at": "2024-12-01", "note": {"deep": [[{"x": null}]]},
           "champion_tags": {"266": ["Fighter", "Tank"]}, "champion_scaling_factors": {"266": 1.25}},
  "item_sequences": {"266|TOP": {"1": {"6692": {"wr": 1, "n": 40}}}},
  "boots_timing": {"266|TOP": {"component_slot": 1.5, "games": 7}},
  "anti_heal_timing": {"266|TOP": {"component_slot": 3, "component_id": null, "games": 2}},
  "summoner_spells": {"266|TOP": {"default": {"spells": [4, 12], "win_rate": 0.52, "games": 100}}},
  "runes": {"TOP": {"default": {"primary_style": 8000, "secondary_style": 8400, "selections": [8010],
                                "win_rate": 0.5, "games": 3, "Stat_Shards": [1]},
                    "alternatives": [{"primary_style": 1, "secondary_style": 2, "selections": [],
                                      "stat_shards": [], "win_rate": 0.4, "games": 1}]}},
  "\\u0077ins": "an undeclared key"
}
""",
    "small.json": '{"version": 2, "boots": [], "stats": {"global": {}, "by_champion": {}, "by_matchup": {}}}',
    "empty_object.json": "{}",
    "bad_type.json": '{"version": "3"}',
}

# Messages the page posts to the bridge, and damaged ones.
BRIDGE_SEEDS = {
    "get_item.json": '{"cmd":"get_item","args":{"itemId":3031}}',
    "no_args.json": '{"cmd":"get_data_status"}',
    "null_args.json": '{"cmd":"poll_live_game","args":null}',
    "threat_analysis.json": json.dumps({"cmd": "get_threat_analysis", "args": {"enemies": [ENEMY]}},
                                       separators=(",", ":")),
    "plugin.json": '{"cmd":"plugin:opener|open_url","args":{"url":"https://example.com/"}}',
    "args_then_cmd.json": '{"args":{"a":[1,2.5,"x",null,true]},"cmd":"x","args":{"b":{}}}',
    "deep_args.json": '{"cmd":"get_item","args":{"itemId":' + "[" * 200 + "]" * 200 + "}}",
    "deep_elsewhere.json": '{"cmd":"get_item","note":' + "{\"a\":" * 150 + "1" + "}" * 150 + "}",
    "not_an_object.json": '"get_item"',
    "cmd_not_text.json": '{"cmd":7}',
    "truncated.json": '{"cmd":"get_item","args":{"itemId":',
    "escapes.json": '{"cmd":"caf\\u00e9\\ud83d\\ude00","args":{"t":"tab\\t\\"q\\""}}',
    "lone_surrogate.json": '{"cmd":"\\ud800"}',
}

# Lockfile texts: name:pid:port:password:protocol.
LOCKFILE_SEEDS = {
    "client.txt": "LeagueClient:12345:54321:s3cr3t-Pa55:https",
    "whitespace.txt": "  LeagueClient:1:2:p:https\r\n",
    "plus_signs.txt": "LeagueClient:+7:+65535:p:https",
    "port_too_big.txt": "LeagueClient:1:65536:p:https",
    "pid_too_big.txt": "LeagueClient:4294967296:1:p:https",
    "four_fields.txt": "LeagueClient:1:2:p",
    "six_fields.txt": "LeagueClient:1:2:p:https:x",
    "empty_fields.txt": "::::",
    "unicode.txt": "Cli\u00e9nt\u00a0:1:2:p\u00e9:https\u3000",
}


def sqlite_file(path, script, rows=()):
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size = 512")
    db.executescript(script)
    for sql, values in rows:
        db.executemany(sql, values)
    db.commit()
    db.execute("VACUUM")
    db.close()


MATCHES = """
CREATE TABLE champion_item_stats (champion_name TEXT, role TEXT, item_id INTEGER);
CREATE TABLE champion_stats (champion_name TEXT, role TEXT, games INTEGER);
CREATE TABLE matchup_item_stats (champion TEXT, role TEXT, enemy TEXT, enemy_role TEXT, item_id INTEGER,
    games INTEGER, wins INTEGER, win_rate REAL);
CREATE TABLE popular_builds (champion_name TEXT, role TEXT, item_id INTEGER, games INTEGER, wins INTEGER,
    win_rate REAL, pick_rate REAL, item_order INTEGER);
CREATE TABLE matches (champion_name TEXT, raw_participant TEXT);
"""

THREAT = """
CREATE TABLE threat_item_stats (role TEXT, enemy_archetype TEXT, gold_bucket TEXT, item_category TEXT,
    sample_size INTEGER, wins INTEGER, winrate REAL, winrate_stderr REAL);
CREATE TABLE threat_item_baseline (role TEXT, item_category TEXT, baseline_winrate REAL);
"""

ITEMS = """
CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL DEFAULT '',
    plaintext TEXT NOT NULL DEFAULT '', icon TEXT NOT NULL DEFAULT '', stats_json TEXT NOT NULL DEFAULT '{}',
    gold_base INTEGER NOT NULL DEFAULT 0, gold_total INTEGER NOT NULL DEFAULT 0,
    gold_sell INTEGER NOT NULL DEFAULT 0, gold_purchasable INTEGER NOT NULL DEFAULT 1,
    passives INTEGER NOT NULL DEFAULT 0, category TEXT NOT NULL DEFAULT 'basic',
    from_items TEXT NOT NULL DEFAULT '[]', into_items TEXT NOT NULL DEFAULT '[]', tags TEXT NOT NULL DEFAULT '[]',
    available_sr INTEGER NOT NULL DEFAULT 1, available_aram INTEGER NOT NULL DEFAULT 1, required_champion TEXT,
    melee_only INTEGER NOT NULL DEFAULT 0, ranged_only INTEGER NOT NULL DEFAULT 0,
    updated_at INTEGER NOT NULL DEFAULT 0);
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE INDEX idx_items_category ON items(category);
"""


def raw(phys, magic, true_dmg):
    return json.dumps({"physicalDamageDealtToChampions": phys, "magicDamageDealtToChampions": magic,
                       "trueDamageDealtToChampions": true_dmg,
                       "totalDamageDealtToChampions": phys + magic + true_dmg})


def write_sqlite_seeds(folder):
    sqlite_file(os.path.join(folder, "matches.db"), MATCHES, [
        ("INSERT INTO matchup_item_stats VALUES (?,?,?,?,?,?,?,?)",
         [("Ahri", "MIDDLE", "Zed", "MIDDLE", 3157, 40, 22, 55.0), ("Ahri", "MIDDLE", "Zed", "MIDDLE", 3089, 30, 20, 66),
          ("Ahri", "MIDDLE", "Zed", "MIDDLE", 3020, 10, 5, None)]),
        ("INSERT INTO popular_builds VALUES (?,?,?,?,?,?,?,?)",
         [("Ahri", "MIDDLE", 3089, 50, 27, 54.0, 80.5, 1), ("Ahri", "MIDDLE", 3020, 40, 21, 52.5, 70.0, 2)]),
        ("INSERT INTO matches VALUES (?,?)",
         [("Ahri", raw(100, 800, 100)), ("Ahri", raw(0, 500, 0)), ("Zed", raw(900, 0, 100)), ("Zed", "{}")]),
    ])
    sqlite_file(os.path.join(folder, "threat_stats.db"), THREAT, [
        ("INSERT INTO threat_item_stats VALUES (?,?,?,?,?,?,?,?)",
         [("MIDDLE", "mage", "even", "magic_resist", 412, 223, 0.5423, 0.02),
          ("MIDDLE", "mage", "behind_2k", "health", 150, 70, 0.466, 0.04),
          ("MIDDLE", "mage", "ahead_1k", "ap_damage", 99, 60, 0.61, 0.05)]),
        ("INSERT INTO threat_item_baseline VALUES (?,?,?)",
         [("MIDDLE", "magic_resist", 0.511), ("MIDDLE", "health", 0.5)]),
    ])
    sqlite_file(os.path.join(folder, "data.db"), ITEMS, [
        ("INSERT INTO items (id, name, stats_json, gold_total, category, from_items, into_items, tags, "
         "required_champion) VALUES (?,?,?,?,?,?,?,?,?)",
         [(3031, "Infinity Edge", json.dumps({k: 1.0 for k in STATS}, separators=(",", ":")), 3400, "legendary",
           "[1038,1037]", "[]", '["Damage"]', None),
          (1038, "B. F. Sword", "{}", 1300, "basic", "[]", "[3031]", "[]", "Ornn")]),
        ("INSERT INTO meta VALUES (?,?)", [("ddragon_version", "14.24.1")]),
    ])
    with open(os.path.join(folder, "empty.db"), "wb"):
        pass


def write_texts(folder, seeds):
    for name, text in seeds.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    root = argv[0] if argv else os.path.join(here, "..", "native", "tests", "fuzz", "corpus")
    folders = {name: os.path.join(root, name)
               for name in ("json_records", "model_file", "sqlite_files", "bridge_message", "lockfile")}
    for f in folders.values():
        os.makedirs(f, exist_ok=True)
    write_texts(folders["json_records"], JSON_SEEDS)
    fixtures = os.path.join(here, "..", "native", "tests", "fixtures")
    for name in FIXTURE_SEEDS:
        with open(os.path.join(fixtures, name), encoding="utf-8") as f:
            text = f.read()
        write_texts(folders["json_records"], {name.replace("/", "_"): text})
    write_texts(folders["model_file"], MODEL_SEEDS)
    write_sqlite_seeds(folders["sqlite_files"])
    write_texts(folders["bridge_message"], BRIDGE_SEEDS)
    write_texts(folders["lockfile"], LOCKFILE_SEEDS)
    print(f"wrote the seeds below {os.path.abspath(root)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
