#!/usr/bin/python3
"""Writes a synthetic match-statistics database ("matches.db").

The file holds simulated games, not real ones (its dataset_info table says so):
one `matches` row per participant with the participant record as JSON. The
tables that the build recommender reads (matchup_item_stats, popular_builds,
champion_item_stats, champion_stats) are then built by data/aggregation.sql,
the same script a user runs over their own file. Champions, roles and item
ids are the game's own; damage shares, builds and win rates are drawn from
simple per-champion profiles so that the numbers look plausible.

    /usr/bin/python3 tools/gen_matches.py --matches 10000 --seed 7 --out data/matches.db
"""

import argparse
import json
import math
import os
import random
import sqlite3
import sys

ROLES = ["TOP", "JUNGLE", "MIDDLE", "BOTTOM", "UTILITY"]

# Item pools per build archetype: (item id, preference weight, kind).
# Kinds drive the win model: armour pays off against physical damage, magic
# resist against magic damage, the rest by a small fixed quality.
ITEMS = {
    "bruiser": [
        (3071, 9, "ad"), (6333, 7, "armor"), (3053, 7, "ad"), (6610, 6, "ad"), (3161, 5, "ad"),
        (3078, 5, "ad"), (3074, 3, "ad"), (3748, 3, "ad"), (3026, 3, "armor"), (3156, 3, "mr"),
        (3075, 2, "armor"), (3065, 2, "mr"),
    ],
    "lethality": [
        (3142, 8, "ad"), (6692, 7, "ad"), (6694, 6, "ad"), (3814, 5, "mr"), (6676, 5, "ad"),
        (6695, 4, "ad"), (3179, 3, "ad"), (6698, 4, "ad"), (6697, 3, "ad"), (6701, 3, "ad"),
        (3026, 2, "armor"), (3033, 2, "antiheal"),
    ],
    "marksman": [
        (3031, 10, "crit"), (6672, 7, "ad"), (3094, 6, "crit"), (3046, 5, "crit"), (3036, 5, "crit"),
        (3033, 3, "antiheal"), (3072, 4, "ad"), (6675, 5, "crit"), (3508, 4, "crit"), (3087, 3, "ad"),
        (3085, 3, "crit"), (3153, 3, "ad"), (3026, 2, "armor"),
    ],
    "mage": [
        (6655, 9, "ap"), (3089, 8, "ap"), (3135, 6, "ap"), (3157, 7, "armor"), (4645, 5, "ap"),
        (3165, 3, "antiheal"), (3116, 3, "ap"), (4646, 4, "ap"), (3100, 2, "ap"), (3102, 3, "mr"),
        (3003, 3, "ap"), (6653, 4, "ap"), (3118, 4, "ap"), (3137, 3, "ap"), (4629, 2, "ap"),
        (3152, 2, "ap"),
    ],
    "tank": [
        (3068, 7, "armor"), (3075, 5, "armor"), (3143, 4, "armor"), (3110, 4, "armor"), (3065, 5, "mr"),
        (4401, 5, "mr"), (3083, 4, "hp"), (3742, 4, "armor"), (6665, 6, "mr"), (2504, 4, "mr"),
    ],
    "enchanter": [
        (6617, 8, "heal"), (3504, 5, "heal"), (3222, 5, "mr"), (3107, 5, "heal"), (6616, 5, "heal"),
        (2065, 4, "heal"), (3190, 4, "armor"), (6621, 3, "heal"),
    ],
    "warden": [
        (3190, 8, "armor"), (3050, 5, "armor"), (3109, 5, "armor"), (3107, 4, "heal"), (3110, 3, "armor"),
        (3075, 3, "armor"), (6665, 3, "mr"), (4401, 2, "mr"),
    ],
}

BOOTS = {
    "bruiser": [(3047, 6), (3111, 5), (3158, 2)],
    "lethality": [(3158, 5), (3047, 4), (3111, 4)],
    "marksman": [(3006, 9), (3009, 2), (3047, 2)],
    "mage": [(3020, 9), (3158, 4), (3111, 2)],
    "tank": [(3047, 6), (3111, 6)],
    "enchanter": [(3158, 6), (3009, 4), (3111, 2)],
    "warden": [(3047, 5), (3111, 5), (3009, 3)],
}

# champion: (roles with weights, archetype, physical, magic, true damage shares, strength)
CHAMPIONS = {
    "Jayce": ({"TOP": 8, "MIDDLE": 2}, "lethality", 0.86, 0.10, 0.04, 0.01),
    "Darius": ({"TOP": 1}, "bruiser", 0.80, 0.02, 0.18, 0.02),
    "Garen": ({"TOP": 1}, "bruiser", 0.72, 0.02, 0.26, 0.01),
    "Fiora": ({"TOP": 1}, "bruiser", 0.58, 0.02, 0.40, 0.00),
    "Camille": ({"TOP": 1}, "bruiser", 0.62, 0.03, 0.35, 0.01),
    "Malphite": ({"TOP": 1}, "tank", 0.22, 0.76, 0.02, 0.02),
    "Ornn": ({"TOP": 1}, "tank", 0.45, 0.53, 0.02, 0.01),
    "Sett": ({"TOP": 1}, "bruiser", 0.74, 0.02, 0.24, 0.00),
    "Renekton": ({"TOP": 1}, "bruiser", 0.93, 0.04, 0.03, -0.01),
    "Riven": ({"TOP": 1}, "lethality", 0.95, 0.02, 0.03, 0.00),
    "LeeSin": ({"JUNGLE": 1}, "bruiser", 0.90, 0.05, 0.05, -0.01),
    "Vi": ({"JUNGLE": 1}, "bruiser", 0.93, 0.03, 0.04, 0.01),
    "Elise": ({"JUNGLE": 1}, "mage", 0.12, 0.84, 0.04, 0.00),
    "Kayn": ({"JUNGLE": 1}, "lethality", 0.88, 0.04, 0.08, 0.01),
    "Graves": ({"JUNGLE": 1}, "lethality", 0.94, 0.03, 0.03, 0.00),
    "Amumu": ({"JUNGLE": 1}, "tank", 0.15, 0.80, 0.05, 0.02),
    "Hecarim": ({"JUNGLE": 1}, "bruiser", 0.91, 0.06, 0.03, 0.01),
    "Diana": ({"JUNGLE": 6, "MIDDLE": 4}, "mage", 0.12, 0.85, 0.03, 0.01),
    "Viego": ({"JUNGLE": 1}, "bruiser", 0.86, 0.09, 0.05, -0.01),
    "Sylas": ({"MIDDLE": 8, "TOP": 2}, "mage", 0.10, 0.86, 0.04, 0.00),
    "Ahri": ({"MIDDLE": 1}, "mage", 0.04, 0.80, 0.16, 0.02),
    "Syndra": ({"MIDDLE": 1}, "mage", 0.04, 0.92, 0.04, 0.00),
    "Orianna": ({"MIDDLE": 1}, "mage", 0.06, 0.91, 0.03, 0.00),
    "Viktor": ({"MIDDLE": 1}, "mage", 0.05, 0.90, 0.05, 0.01),
    "Zed": ({"MIDDLE": 1}, "lethality", 0.93, 0.03, 0.04, -0.01),
    "Yasuo": ({"MIDDLE": 6, "TOP": 4}, "marksman", 0.92, 0.03, 0.05, -0.02),
    "Fizz": ({"MIDDLE": 1}, "mage", 0.08, 0.86, 0.06, 0.00),
    "Veigar": ({"MIDDLE": 1}, "mage", 0.02, 0.95, 0.03, 0.01),
    "Cassiopeia": ({"MIDDLE": 1}, "mage", 0.03, 0.94, 0.03, 0.00),
    "Malzahar": ({"MIDDLE": 1}, "mage", 0.03, 0.94, 0.03, 0.02),
    "Annie": ({"MIDDLE": 1}, "mage", 0.03, 0.94, 0.03, 0.01),
    "Xerath": ({"MIDDLE": 5, "UTILITY": 5}, "mage", 0.02, 0.95, 0.03, 0.00),
    "Talon": ({"MIDDLE": 1}, "lethality", 0.95, 0.01, 0.04, 0.00),
    "MissFortune": ({"BOTTOM": 1}, "marksman", 0.88, 0.09, 0.03, 0.02),
    "Jinx": ({"BOTTOM": 1}, "marksman", 0.91, 0.06, 0.03, 0.01),
    "Caitlyn": ({"BOTTOM": 1}, "marksman", 0.93, 0.03, 0.04, 0.00),
    "Ezreal": ({"BOTTOM": 1}, "marksman", 0.72, 0.24, 0.04, -0.02),
    "Kaisa": ({"BOTTOM": 1}, "marksman", 0.62, 0.35, 0.03, 0.00),
    "Vayne": ({"BOTTOM": 8, "TOP": 2}, "marksman", 0.70, 0.02, 0.28, -0.01),
    "Ashe": ({"BOTTOM": 1}, "marksman", 0.90, 0.07, 0.03, 0.01),
    "Jhin": ({"BOTTOM": 1}, "marksman", 0.94, 0.03, 0.03, 0.01),
    "Ziggs": ({"BOTTOM": 4, "MIDDLE": 6}, "mage", 0.04, 0.93, 0.03, 0.00),
    "Thresh": ({"UTILITY": 1}, "warden", 0.35, 0.62, 0.03, 0.00),
    "Lulu": ({"UTILITY": 1}, "enchanter", 0.10, 0.87, 0.03, 0.01),
    "Nautilus": ({"UTILITY": 1}, "warden", 0.30, 0.67, 0.03, 0.01),
    "Leona": ({"UTILITY": 1}, "warden", 0.25, 0.72, 0.03, 0.01),
    "Lux": ({"UTILITY": 6, "MIDDLE": 4}, "mage", 0.03, 0.94, 0.03, 0.01),
    "Brand": ({"UTILITY": 6, "MIDDLE": 4}, "mage", 0.02, 0.95, 0.03, 0.01),
    "Nami": ({"UTILITY": 1}, "enchanter", 0.08, 0.89, 0.03, 0.00),
    "Pyke": ({"UTILITY": 1}, "lethality", 0.88, 0.02, 0.10, -0.01),
    "Senna": ({"UTILITY": 1}, "marksman", 0.90, 0.05, 0.05, 0.00),
}

# Typical damage to champions per role (mean, spread).
ROLE_DAMAGE = {"TOP": (21000, 6000), "JUNGLE": (17000, 5000), "MIDDLE": (24000, 7000),
               "BOTTOM": (26000, 8000), "UTILITY": (9000, 3500)}
ROLE_GOLD = {"TOP": 11500, "JUNGLE": 11000, "MIDDLE": 12000, "BOTTOM": 12500, "UTILITY": 8000}

SCHEMA = """
CREATE TABLE dataset_info (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE matches (
    match_id TEXT NOT NULL,
    participant_id INTEGER NOT NULL,
    champion_name TEXT NOT NULL,
    role TEXT NOT NULL,
    team_id INTEGER NOT NULL,
    win INTEGER NOT NULL,
    raw_participant TEXT NOT NULL,
    PRIMARY KEY (match_id, participant_id)
);
"""


def weighted_pick(rng, pairs):
    total = sum(w for _, w in pairs)
    x = rng.uniform(0, total)
    for value, w in pairs:
        x -= w
        if x <= 0:
            return value
    return pairs[-1][0]


def pick_items(rng, pool, count):
    """`count` distinct items by preference, favourites first on average."""
    left = list(pool)
    chosen = []
    while left and len(chosen) < count:
        item = weighted_pick(rng, [(entry, entry[1]) for entry in left])
        left.remove(item)
        chosen.append(item)
    return chosen


# The three best-covered champions are picked a little more often.
POPULARITY = {"MissFortune": 1.6, "Jayce": 1.6, "Sylas": 1.6}


def role_weight(name, role):
    roles = CHAMPIONS[name][0]
    return POPULARITY.get(name, 1.0) * roles.get(role, 0) / sum(roles.values())


def draw_team(rng, taken):
    team = []
    for role in ROLES:
        options = [(name, role_weight(name, role)) for name, c in CHAMPIONS.items()
                   if role in c[0] and name not in taken]
        name = weighted_pick(rng, options)
        taken.add(name)
        team.append((name, role))
    return team


def damage_split(rng, name, role):
    _, _, phys, magic, true_dmg, _ = CHAMPIONS[name]
    mean, spread = ROLE_DAMAGE[role]
    total = max(1500, int(rng.gauss(mean, spread)))
    shares = [max(0.0, s + rng.gauss(0, 0.04)) for s in (phys, magic, true_dmg)]
    norm = sum(shares) or 1.0
    p = int(total * shares[0] / norm)
    m = int(total * shares[1] / norm)
    t = total - p - m
    return p, m, t, total


def team_damage_shares(team_profiles):
    phys = sum(p for p, _ in team_profiles)
    magic = sum(m for _, m in team_profiles)
    s = (phys + magic) or 1.0
    return phys / s, magic / s


def build_for(rng, name, role):
    archetype = CHAMPIONS[name][1]
    length = weighted_pick(rng, [(2, 2), (3, 5), (4, 4), (5, 2)])
    legendaries = pick_items(rng, ITEMS[archetype], length)
    boots = weighted_pick(rng, BOOTS[archetype]) if rng.random() < 0.93 else None
    order = [legendaries[0]] if legendaries else []
    if boots is not None:
        order.append((boots, 0, "boots"))
    order.extend(legendaries[1:])
    return order


def item_effect(kind, enemy_phys, enemy_magic):
    if kind == "armor":
        return 0.05 * (enemy_phys - 0.5)
    if kind == "mr":
        return 0.05 * (enemy_magic - 0.5)
    if kind == "antiheal":
        return 0.004
    return {"crit": 0.003, "ad": 0.002, "ap": 0.002, "hp": 0.001, "heal": 0.002}.get(kind, 0.0)


def simulate(rng, rows_wanted):
    rows = []
    game = 0
    while len(rows) < rows_wanted:
        game += 1
        taken = set()
        teams = {100: draw_team(rng, taken), 200: draw_team(rng, taken)}
        profiles = {tid: [(CHAMPIONS[n][2], CHAMPIONS[n][3]) for n, _ in team] for tid, team in teams.items()}
        builds = {tid: [build_for(rng, n, r) for n, r in team] for tid, team in teams.items()}
        strength = {}
        for tid in (100, 200):
            other = 200 if tid == 100 else 100
            ephys, emagic = team_damage_shares(profiles[other])
            s = sum(CHAMPIONS[n][5] for n, _ in teams[tid])
            for build in builds[tid]:
                s += sum(item_effect(kind, ephys, emagic) for _, _, kind in build)
            strength[tid] = s
        p_blue = 1.0 / (1.0 + math.exp(-(strength[100] - strength[200]) * 6.0))
        blue_wins = rng.random() < p_blue
        duration = int(rng.gauss(1780, 330))
        match_id = f"SYN1_{game:07d}"
        pid = 0
        for tid in (100, 200):
            win = blue_wins if tid == 100 else not blue_wins
            for (name, role), build in zip(teams[tid], builds[tid]):
                pid += 1
                phys, magic, true_dmg, total = damage_split(rng, name, role)
                ids = [item for item, _, _ in build]
                slots = ids + [0] * (6 - len(ids))
                raw = {
                    "participantId": pid,
                    "championName": name,
                    "teamId": tid,
                    "teamPosition": role,
                    "win": win,
                    "kills": max(0, int(rng.gauss(6 if role != "UTILITY" else 2, 3))),
                    "deaths": max(0, int(rng.gauss(5, 2.5))),
                    "assists": max(0, int(rng.gauss(7 if role != "UTILITY" else 14, 4))),
                    "goldEarned": max(3000, int(rng.gauss(ROLE_GOLD[role], 2200))),
                    "timePlayed": duration,
                    "physicalDamageDealtToChampions": phys,
                    "magicDamageDealtToChampions": magic,
                    "trueDamageDealtToChampions": true_dmg,
                    "totalDamageDealtToChampions": total,
                }
                for k, item in enumerate(slots):
                    raw[f"item{k}"] = item
                raw["item6"] = 3340 if role != "UTILITY" else 3364
                rows.append({"match_id": match_id, "pid": pid, "name": name, "role": role, "team": tid,
                             "win": win, "build": ids, "raw": raw})
                if len(rows) == rows_wanted:
                    break
            if len(rows) == rows_wanted:
                break
    return rows


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Write a synthetic matches.db (simulated games, not real data).")
    parser.add_argument("--matches", type=int, default=10000, help="rows of the matches table (participants)")
    parser.add_argument("--seed", type=int, default=1, help="random seed")
    parser.add_argument("--out", default=os.path.join(here, "..", "data", "matches.db"), help="output file")
    parser.add_argument("--aggregation", default=os.path.join(here, "..", "data", "aggregation.sql"),
                        help="script that builds the statistics tables from the raw rows")
    args = parser.parse_args(argv)
    if args.matches < 0:
        parser.error("--matches must not be negative")

    rng = random.Random(args.seed)
    rows = simulate(rng, args.matches)
    with open(args.aggregation, encoding="utf-8") as f:
        aggregation = f.read()

    out = os.path.abspath(args.out)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    tmp = out + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    db = sqlite3.connect(tmp)
    with db:
        db.executescript(SCHEMA)
        db.executemany("INSERT INTO dataset_info VALUES (?1, ?2)", [
            ("description", "synthetic sample data"),
            ("note", "simulated games for development and benchmarks; not real match statistics"),
            ("generator", "tools/gen_matches.py"),
            ("matches", str(args.matches)),
            ("seed", str(args.seed)),
        ])
        db.executemany("INSERT INTO matches VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                       ((r["match_id"], r["pid"], r["name"], r["role"], r["team"], int(r["win"]),
                         json.dumps(r["raw"], separators=(",", ":"))) for r in rows))
    # The statistics tables come from the raw rows, as for a user's own file.
    db.executescript(aggregation)
    matchups = db.execute("SELECT COUNT(*) FROM matchup_item_stats").fetchone()[0]
    popular = db.execute("SELECT COUNT(*) FROM popular_builds").fetchone()[0]
    db.close()
    os.replace(tmp, out)
    print(f"wrote {out}: {len(rows)} match rows, {matchups} matchup rows, "
          f"{popular} popular-build rows (synthetic)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
