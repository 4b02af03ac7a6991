#!/usr/bin/python3
"""Writes a synthetic threat_stats.db: item-category win rates by role, enemy
archetype and gold difference, with per-role baselines.

The numbers are made up (seeded random draws around plausible effects) and do
not come from real matches; the file's dataset_info table says so.

    tools/gen_threat_stats.py [--out data/threat_stats.db] [--seed 7]
"""
import argparse
import math
import os
import random
import sqlite3
import tempfile
from pathlib import Path

ROLES = ["TOP", "JUNGLE", "MIDDLE", "BOTTOM", "UTILITY"]
ARCHETYPES = ["ad_assassin", "ap_assassin", "ad_bruiser", "ap_bruiser", "tank", "adc", "mage", "enchanter"]
GOLD_BUCKETS = ["behind_2k", "behind_1k", "even", "ahead_1k", "ahead_2k"]
CATEGORIES = ["armor", "magic_resist", "health", "armor_pen", "magic_pen", "antiheal",
              "ad_damage", "ap_damage", "sustain", "utility", "general"]

# Games played by the role, per archetype faced (before the bucket and pick shares).
ROLE_VOLUME = {"TOP": 60000, "JUNGLE": 55000, "MIDDLE": 65000, "BOTTOM": 62000, "UTILITY": 50000}
# How often each archetype is the threatening enemy.
ARCHETYPE_SHARE = {"ad_assassin": 0.16, "ap_assassin": 0.10, "ad_bruiser": 0.20, "ap_bruiser": 0.05,
                   "tank": 0.14, "adc": 0.15, "mage": 0.14, "enchanter": 0.06}
# Share of games in each gold state, and its effect on the win rate.
BUCKET_SHARE = {"behind_2k": 0.14, "behind_1k": 0.18, "even": 0.36, "ahead_1k": 0.18, "ahead_2k": 0.14}
BUCKET_EFFECT = {"behind_2k": -0.13, "behind_1k": -0.06, "even": 0.0, "ahead_1k": 0.06, "ahead_2k": 0.12}

# How often a role buys into each category (fraction of its games).
PICK_RATE = {
    "TOP": {"armor": 0.45, "magic_resist": 0.35, "health": 0.6, "armor_pen": 0.25, "magic_pen": 0.06,
            "antiheal": 0.2, "ad_damage": 0.55, "ap_damage": 0.1, "sustain": 0.3, "utility": 0.05, "general": 0.15},
    "JUNGLE": {"armor": 0.35, "magic_resist": 0.25, "health": 0.45, "armor_pen": 0.3, "magic_pen": 0.08,
               "antiheal": 0.12, "ad_damage": 0.5, "ap_damage": 0.2, "sustain": 0.2, "utility": 0.1,
               "general": 0.15},
    "MIDDLE": {"armor": 0.2, "magic_resist": 0.2, "health": 0.15, "armor_pen": 0.15, "magic_pen": 0.45,
               "antiheal": 0.1, "ad_damage": 0.3, "ap_damage": 0.65, "sustain": 0.12, "utility": 0.05,
               "general": 0.15},
    "BOTTOM": {"armor": 0.15, "magic_resist": 0.12, "health": 0.08, "armor_pen": 0.45, "magic_pen": 0.02,
               "antiheal": 0.25, "ad_damage": 0.9, "ap_damage": 0.04, "sustain": 0.35, "utility": 0.03,
               "general": 0.1},
    "UTILITY": {"armor": 0.25, "magic_resist": 0.2, "health": 0.3, "armor_pen": 0.03, "magic_pen": 0.05,
                "antiheal": 0.2, "ad_damage": 0.05, "ap_damage": 0.3, "sustain": 0.1, "utility": 0.8,
                "general": 0.2},
}

# Win-rate effect of a category against an archetype (counters help, the wrong defence does little).
COUNTER = {
    ("armor", "ad_assassin"): 0.035, ("armor", "adc"): 0.03, ("armor", "ad_bruiser"): 0.02,
    ("armor", "ap_assassin"): -0.01, ("armor", "mage"): -0.01,
    ("magic_resist", "ap_assassin"): 0.035, ("magic_resist", "mage"): 0.03, ("magic_resist", "ap_bruiser"): 0.02,
    ("magic_resist", "ad_assassin"): -0.01, ("magic_resist", "adc"): -0.01,
    ("health", "ad_assassin"): 0.015, ("health", "ap_assassin"): 0.015, ("health", "tank"): -0.01,
    ("armor_pen", "tank"): 0.025, ("armor_pen", "ad_bruiser"): 0.01,
    ("magic_pen", "tank"): 0.02, ("magic_pen", "ap_bruiser"): 0.01,
    ("antiheal", "ad_bruiser"): 0.025, ("antiheal", "enchanter"): 0.03, ("antiheal", "ap_bruiser"): 0.02,
    ("antiheal", "tank"): 0.01,
    ("ad_damage", "adc"): 0.01, ("ad_damage", "tank"): -0.015,
    ("ap_damage", "enchanter"): 0.01, ("ap_damage", "tank"): -0.015,
    ("sustain", "mage"): 0.01, ("sustain", "ad_assassin"): -0.01,
    ("utility", "ad_assassin"): 0.01, ("utility", "enchanter"): -0.005,
}
# Win-rate effect of a category for a role (items that fit the role do better).
ROLE_FIT = {
    ("TOP", "health"): 0.01, ("TOP", "ap_damage"): -0.01,
    ("JUNGLE", "health"): 0.005, ("JUNGLE", "utility"): -0.01,
    ("MIDDLE", "ap_damage"): 0.01, ("MIDDLE", "health"): -0.01,
    ("BOTTOM", "ad_damage"): 0.01, ("BOTTOM", "health"): -0.015, ("BOTTOM", "magic_pen"): -0.02,
    ("UTILITY", "utility"): 0.01, ("UTILITY", "ad_damage"): -0.02, ("UTILITY", "armor_pen"): -0.02,
}


def draw_games(rng, expected):
    """A game count around `expected` with extra spread, as real counts have."""
    if expected <= 0:
        return 0
    x = rng.gauss(expected, math.sqrt(expected) + 0.25 * expected)
    return max(0, int(round(x)))


def draw_wins(rng, n, p):
    """Binomial(n, p), by its normal approximation for large n."""
    if n < 40:
        return sum(1 for _ in range(n) if rng.random() < p)
    w = rng.gauss(n * p, math.sqrt(n * p * (1 - p)))
    return min(n, max(0, int(round(w))))


def build_rows(rng):
    rows = []
    for role in ROLES:
        for arch in ARCHETYPES:
            arch_noise = rng.gauss(0, 0.005)
            for bucket in GOLD_BUCKETS:
                for cat in CATEGORIES:
                    expected = (ROLE_VOLUME[role] * ARCHETYPE_SHARE[arch] * BUCKET_SHARE[bucket]
                                * PICK_RATE[role][cat] * 0.5)
                    n = draw_games(rng, expected)
                    if n == 0:
                        continue
                    p = (0.5 + BUCKET_EFFECT[bucket] + COUNTER.get((cat, arch), 0.0)
                         + ROLE_FIT.get((role, cat), 0.0) + arch_noise + rng.gauss(0, 0.006))
                    p = min(0.95, max(0.05, p))
                    wins = draw_wins(rng, n, p)
                    wr = wins / n
                    se = math.sqrt(wr * (1 - wr) / n)
                    rows.append((role, arch, bucket, cat, n, wins, wr, se))
    return rows


def baselines(rows):
    """Pooled win rate of each category for each role, over every archetype and gold state."""
    games, wins = {}, {}
    for role, _arch, _bucket, cat, n, w, _wr, _se in rows:
        games[(role, cat)] = games.get((role, cat), 0) + n
        wins[(role, cat)] = wins.get((role, cat), 0) + w
    return [(role, cat, wins[(role, cat)] / games[(role, cat)]) for (role, cat) in sorted(games)]


SCHEMA = """
CREATE TABLE threat_item_stats (
  role TEXT NOT NULL,
  enemy_archetype TEXT NOT NULL,
  gold_bucket TEXT NOT NULL,
  item_category TEXT NOT NULL,
  sample_size INTEGER NOT NULL,
  wins INTEGER NOT NULL,
  winrate REAL NOT NULL,
  winrate_stderr REAL NOT NULL,
  PRIMARY KEY (role, enemy_archetype, gold_bucket, item_category)
);
CREATE TABLE threat_item_baseline (
  role TEXT NOT NULL,
  item_category TEXT NOT NULL,
  baseline_winrate REAL NOT NULL,
  PRIMARY KEY (role, item_category)
);
CREATE TABLE dataset_info (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
"""


def write_db(out, rows, base, seed):
    out.parent.mkdir(parents=True, exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix=".threat_stats.", suffix=".db", dir=out.parent)
    os.close(fd)
    try:
        con = sqlite3.connect(tmp)
        con.executescript(SCHEMA)
        con.executemany("INSERT INTO threat_item_stats VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)", rows)
        con.executemany("INSERT INTO threat_item_baseline VALUES (?1, ?2, ?3)", base)
        info = [
            ("synthetic", "true"),
            ("description", "Synthetic threat statistics drawn at random around plausible effects; "
                            "not measured from real matches."),
            ("generator", "tools/gen_threat_stats.py"),
            ("seed", str(seed)),
            ("stat_rows", str(len(rows))),
            ("baseline_rows", str(len(base))),
        ]
        con.executemany("INSERT INTO dataset_info VALUES (?1, ?2)", info)
        con.commit()
        con.close()
        os.replace(tmp, out)
    except BaseException:
        os.unlink(tmp)
        raise


def main():
    repo = Path(__file__).resolve().parent.parent
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", type=Path, default=repo / "data" / "threat_stats.db")
    ap.add_argument("--seed", type=int, default=7)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    rows = build_rows(rng)
    base = baselines(rows)
    write_db(args.out, rows, base, args.seed)
    print(f"wrote {args.out}: {len(rows)} stat rows, {len(base)} baselines (synthetic, seed {args.seed})")


if __name__ == "__main__":
    main()
