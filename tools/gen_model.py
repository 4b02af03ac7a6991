#!/usr/bin/python3
"""Writes a synthetic recommendation model (the JSON model file the core loads).

Real champion ids, static ids, class tags and item ids with made-up but
plausible statistics: each champion's builds come from the items of its class
(marksmen crit and attack speed, mages ability power, tanks health and
resistances, ...). `meta` labels the file as synthetic. The file is written
as it is generated, so any size can be asked for without holding it in memory.

    tools/gen_model.py --size-mb 1 --seed 1 --out ml/recommendation_model_v3.json
"""
import argparse
import random
import sys

# (numeric id, static id, class tags: A assassin, F fighter, M mage, K marksman, S support, T tank)
CHAMPIONS = [
    (1, "Annie", "MS"), (2, "Olaf", "FT"), (3, "Galio", "TM"), (4, "TwistedFate", "MK"), (5, "XinZhao", "FT"),
    (6, "Urgot", "FT"), (7, "Leblanc", "AM"), (8, "Vladimir", "MF"), (9, "Fiddlesticks", "MS"), (10, "Kayle", "MK"),
    (11, "MasterYi", "AF"), (12, "Alistar", "TS"), (13, "Ryze", "M"), (14, "Sion", "TF"), (15, "Sivir", "K"),
    (16, "Soraka", "SM"), (17, "Teemo", "KM"), (18, "Tristana", "KA"), (19, "Warwick", "FT"), (20, "Nunu", "TM"),
    (21, "MissFortune", "KM"), (22, "Ashe", "KS"), (23, "Tryndamere", "FA"), (24, "Jax", "F"), (25, "Morgana", "MS"),
    (26, "Zilean", "SM"), (27, "Singed", "TM"), (28, "Evelynn", "AM"), (29, "Twitch", "KA"), (30, "Karthus", "M"),
    (31, "Chogath", "TM"), (32, "Amumu", "TS"), (33, "Rammus", "T"), (34, "Anivia", "M"), (35, "Shaco", "A"),
    (36, "DrMundo", "TF"), (37, "Sona", "SM"), (38, "Kassadin", "AM"), (39, "Irelia", "FA"), (40, "Janna", "SM"),
    (41, "Gangplank", "F"), (42, "Corki", "KM"), (43, "Karma", "MS"), (44, "Taric", "ST"), (45, "Veigar", "M"),
    (48, "Trundle", "FT"), (50, "Swain", "MS"), (51, "Caitlyn", "K"), (53, "Blitzcrank", "TS"),
    (54, "Malphite", "TM"), (55, "Katarina", "AM"), (56, "Nocturne", "FA"), (57, "Maokai", "TS"),
    (58, "Renekton", "FT"), (59, "JarvanIV", "FT"), (60, "Elise", "AM"), (61, "Orianna", "MS"),
    (62, "MonkeyKing", "FT"), (63, "Brand", "MS"), (64, "LeeSin", "FA"), (67, "Vayne", "KA"), (68, "Rumble", "FM"),
    (69, "Cassiopeia", "M"), (72, "Skarner", "TF"), (74, "Heimerdinger", "MS"), (75, "Nasus", "FT"),
    (76, "Nidalee", "AM"), (77, "Udyr", "FT"), (78, "Poppy", "TF"), (79, "Gragas", "FM"), (80, "Pantheon", "FA"),
    (81, "Ezreal", "KM"), (82, "Mordekaiser", "FM"), (83, "Yorick", "FT"), (84, "Akali", "A"), (85, "Kennen", "M"),
    (86, "Garen", "FT"), (89, "Leona", "TS"), (90, "Malzahar", "M"), (91, "Talon", "A"), (92, "Riven", "FA"),
    (96, "KogMaw", "KM"), (98, "Shen", "T"), (99, "Lux", "MS"), (101, "Xerath", "MS"), (102, "Shyvana", "FM"),
    (103, "Ahri", "MA"), (104, "Graves", "K"), (105, "Fizz", "AF"), (106, "Volibear", "FT"), (107, "Rengar", "AF"),
    (110, "Varus", "KM"), (111, "Nautilus", "TS"), (112, "Viktor", "M"), (113, "Sejuani", "T"), (114, "Fiora", "FA"),
    (115, "Ziggs", "M"), (117, "Lulu", "SM"), (119, "Draven", "K"), (120, "Hecarim", "FT"), (121, "Khazix", "A"),
    (122, "Darius", "FT"), (126, "Jayce", "KF"), (127, "Lissandra", "M"), (131, "Diana", "FA"), (133, "Quinn", "KA"),
    (134, "Syndra", "M"), (136, "AurelionSol", "M"), (141, "Kayn", "FA"), (142, "Zoe", "M"), (143, "Zyra", "MS"),
    (145, "Kaisa", "KM"), (147, "Seraphine", "SM"), (150, "Gnar", "FT"), (154, "Zac", "TF"), (157, "Yasuo", "FA"),
    (161, "Velkoz", "MS"), (163, "Taliyah", "MS"), (164, "Camille", "FA"), (166, "Akshan", "KA"),
    (200, "Belveth", "F"), (201, "Braum", "TS"), (202, "Jhin", "KM"), (203, "Kindred", "K"), (221, "Zeri", "K"),
    (222, "Jinx", "K"), (223, "TahmKench", "TS"), (233, "Briar", "FA"), (234, "Viego", "FA"), (235, "Senna", "SK"),
    (236, "Lucian", "KA"), (238, "Zed", "A"), (240, "Kled", "F"), (245, "Ekko", "AM"), (246, "Qiyana", "A"),
    (254, "Vi", "FA"), (266, "Aatrox", "F"), (267, "Nami", "SM"), (268, "Azir", "MK"), (350, "Yuumi", "SM"),
    (360, "Samira", "KA"), (412, "Thresh", "ST"), (420, "Illaoi", "FT"), (421, "RekSai", "FT"), (427, "Ivern", "SM"),
    (429, "Kalista", "K"), (432, "Bard", "SM"), (497, "Rakan", "S"), (498, "Xayah", "K"), (516, "Ornn", "T"),
    (517, "Sylas", "MA"), (518, "Neeko", "MS"), (523, "Aphelios", "K"), (526, "Rell", "TS"), (555, "Pyke", "SA"),
    (711, "Vex", "M"), (777, "Yone", "FA"), (799, "Ambessa", "FA"), (875, "Sett", "FT"), (876, "Lillia", "FM"),
    (887, "Gwen", "F"), (888, "Renata", "SM"), (893, "Aurora", "MA"), (895, "Nilah", "FA"), (897, "KSante", "TF"),
    (800, "Mel", "MS"), (901, "Smolder", "KM"), (902, "Milio", "SM"), (910, "Hwei", "MS"), (950, "Naafiri", "AF"),
]
TAG_NAMES = {"A": "Assassin", "F": "Fighter", "M": "Mage", "K": "Marksman", "S": "Support", "T": "Tank"}

# Usual roles where the class tags alone would mislead.
ROLES = {
    "Amumu": "JUNGLE UTILITY", "Belveth": "JUNGLE", "Briar": "JUNGLE", "Diana": "JUNGLE MIDDLE",
    "Ekko": "JUNGLE MIDDLE", "Elise": "JUNGLE", "Evelynn": "JUNGLE", "Fiddlesticks": "JUNGLE",
    "Graves": "JUNGLE", "Gragas": "JUNGLE TOP", "Hecarim": "JUNGLE", "Ivern": "JUNGLE", "JarvanIV": "JUNGLE",
    "Karthus": "JUNGLE", "Kayn": "JUNGLE", "Khazix": "JUNGLE", "Kindred": "JUNGLE", "LeeSin": "JUNGLE",
    "Lillia": "JUNGLE", "MasterYi": "JUNGLE", "Nidalee": "JUNGLE", "Nocturne": "JUNGLE", "Nunu": "JUNGLE",
    "Rammus": "JUNGLE", "RekSai": "JUNGLE", "Rengar": "JUNGLE TOP", "Sejuani": "JUNGLE", "Shaco": "JUNGLE",
    "Shyvana": "JUNGLE", "Skarner": "JUNGLE", "Taliyah": "JUNGLE MIDDLE", "Udyr": "JUNGLE TOP", "Vi": "JUNGLE",
    "Viego": "JUNGLE", "Volibear": "JUNGLE TOP", "Warwick": "JUNGLE TOP", "XinZhao": "JUNGLE", "Zac": "JUNGLE",
    "Zed": "MIDDLE", "Talon": "MIDDLE JUNGLE", "Pyke": "UTILITY", "Senna": "UTILITY BOTTOM", "Ashe": "BOTTOM UTILITY",
    "Brand": "UTILITY MIDDLE", "Zyra": "UTILITY", "Xerath": "UTILITY MIDDLE", "Velkoz": "UTILITY MIDDLE",
    "Lux": "UTILITY MIDDLE", "Morgana": "UTILITY", "Swain": "UTILITY MIDDLE", "Neeko": "UTILITY MIDDLE",
    "Seraphine": "UTILITY BOTTOM", "Maokai": "UTILITY JUNGLE", "Poppy": "JUNGLE TOP", "Pantheon": "TOP UTILITY",
    "Nautilus": "UTILITY", "Leona": "UTILITY", "Braum": "UTILITY", "Alistar": "UTILITY", "Thresh": "UTILITY",
    "Blitzcrank": "UTILITY", "Rell": "UTILITY", "Rakan": "UTILITY", "TahmKench": "TOP UTILITY", "Taric": "UTILITY",
    "Galio": "MIDDLE UTILITY", "Sett": "TOP UTILITY", "Yasuo": "MIDDLE TOP", "Yone": "MIDDLE TOP",
    "Akali": "MIDDLE TOP", "Sylas": "MIDDLE", "Qiyana": "MIDDLE", "Akshan": "MIDDLE", "Corki": "MIDDLE",
    "Smolder": "BOTTOM", "TwistedFate": "MIDDLE", "Kayle": "TOP", "Quinn": "TOP", "Teemo": "TOP",
    "Vayne": "BOTTOM TOP", "Kennen": "TOP", "Heimerdinger": "TOP UTILITY", "Cassiopeia": "MIDDLE",
    "Vladimir": "MIDDLE TOP", "Singed": "TOP", "Mordekaiser": "TOP", "Gwen": "TOP", "Rumble": "TOP",
    "Mel": "MIDDLE UTILITY",
}
DEFAULT_ROLE = {"K": "BOTTOM", "S": "UTILITY", "A": "MIDDLE", "M": "MIDDLE", "F": "TOP", "T": "TOP"}
ROLE_NAMES = ["TOP", "JUNGLE", "MIDDLE", "BOTTOM", "UTILITY"]

# Finished items of the rift, by the class that buys them (a few sit in two lists).
MARKSMAN_ITEMS = [3026, 3031, 3032, 3033, 3036, 3046, 3072, 3085, 3087, 3091, 3094, 3124, 3139, 3153, 3172, 3302,
                  3508, 6672, 6673, 6675, 6676]  # crit, attack speed, life steal
ASSASSIN_ITEMS = [3026, 3142, 3156, 3179, 3814, 6333, 6692, 6694, 6695, 6696, 6697, 6698, 6699, 6701]  # lethality
FIGHTER_ITEMS = [2501, 3004, 3053, 3071, 3073, 3074, 3078, 3156, 3161, 3181, 3748, 6333, 6609, 6610, 6631,
                 6662]  # attack damage with health
MAGE_ITEMS = [2503, 3003, 3089, 3100, 3102, 3115, 3116, 3118, 3135, 3137, 3152, 3157, 3165, 4628, 4629, 4633,
              4645, 4646, 6653, 6655, 6657]  # ability power
TANK_ITEMS = [2502, 2504, 3002, 3065, 3068, 3075, 3083, 3084, 3110, 3119, 3143, 3742, 4401, 6662, 6664, 6665,
              8020]  # health, armor, magic resistance
SUPPORT_ITEMS = [2065, 3050, 3107, 3109, 3190, 3222, 3504, 4005, 4643, 6616, 6617, 6620, 6621]
ITEMS_BY_TAG = {"A": ASSASSIN_ITEMS, "F": FIGHTER_ITEMS, "K": MARKSMAN_ITEMS, "M": MAGE_ITEMS, "S": SUPPORT_ITEMS,
                "T": TANK_ITEMS}
FINISHED = sorted(set(i for items in ITEMS_BY_TAG.values() for i in items))
COMPONENTS = [1011, 1026, 1031, 1037, 1038, 1043, 1053, 1057, 1058, 2019, 2020, 2021, 2420, 3024, 3035, 3044, 3051,
              3057, 3066, 3067, 3076, 3077, 3082, 3086, 3108, 3113, 3123, 3133, 3134, 3140, 3145, 3147, 3155, 3211,
              3801, 3802, 3803, 3916, 4630, 4632, 4638, 4642, 6660, 6670, 6690]
BOOTS = [1001, 3006, 3009, 3010, 3020, 3047, 3111, 3158]
BOOTS_UPGRADES = [3006, 3009, 3010, 3020, 3047, 3111, 3158]
ANTI_HEAL_COMPONENTS = [3123, 3916, 3076]
ALL_ITEMS = sorted(set(FINISHED + COMPONENTS + BOOTS))
# Win-rate edge of an item for a champion: its first class, its second, another class.
EDGE_FIRST, EDGE_SECOND, EDGE_OFF_CLASS = 0.03, 0.015, -0.08

# Summoner spells: Flash, Ignite, Teleport, Smite, Heal, Exhaust, Barrier, Ghost, Cleanse.
FLASH = 4
SPELLS_BY_ROLE = {"TOP": [12, 14, 6], "JUNGLE": [11], "MIDDLE": [14, 12, 21, 3], "BOTTOM": [7, 21, 1, 3],
                  "UTILITY": [14, 3, 7]}

# Rune styles with their keystones and three rows of minor runes.
RUNE_STYLES = {
    8000: ([8005, 8008, 8010, 8021], [[9101, 9111, 8009], [9104, 9105, 9103], [8014, 8017, 8299]]),
    8100: ([8112, 8128, 9923], [[8126, 8139, 8143], [8136, 8120, 8138], [8135, 8105, 8106]]),
    8200: ([8214, 8229, 8230], [[8224, 8226, 8275], [8210, 8234, 8233], [8237, 8232, 8236]]),
    8300: ([8351, 8360, 8369], [[8306, 8304, 8321], [8313, 8352, 8345], [8347, 8410, 8316]]),
    8400: ([8437, 8439, 8465], [[8446, 8463, 8401], [8429, 8444, 8473], [8451, 8453, 8242]]),
}
STYLES_BY_TAG = {"A": [8100, 8000], "F": [8000, 8400], "K": [8000, 8300], "M": [8200, 8100], "S": [8200, 8400],
                 "T": [8400, 8300]}
SHARD_ROWS = [[5008, 5005, 5007], [5008, 5010, 5001], [5011, 5013, 5001]]


class Out:
    """A file that counts what has been written to it (the text is ASCII)."""

    def __init__(self, f):
        self.f = f
        self.size = 0

    def write(self, s):
        self.f.write(s)
        self.size += len(s)


def rate(x):
    return "%.4f" % min(0.72, max(0.28, x))


def champion_roles(sid, tags, rng):
    roles = ROLES.get(sid, DEFAULT_ROLE[tags[0]]).split()
    if len(roles) > 1 and rng.random() < 0.3:
        roles = roles[:1]  # some champions are seen in one role only
    return roles


class Model:
    def __init__(self, size, seed):
        self.size = size
        self.rng = random.Random(seed)
        self.seed = seed
        rng = self.rng
        # every champion once the size holds the per-key tables (about 1.3 KB per champion and role)
        scale = min(1.0, size / 6e5)
        count = max(8, int(len(CHAMPIONS) * scale))
        self.champions = sorted(rng.sample(CHAMPIONS, count))
        self.roles = {c[0]: champion_roles(c[1], c[2], rng) for c in self.champions}
        self.keys = [(c, role) for c in self.champions for role in self.roles[c[0]]]
        self.popularity = {c[0]: rng.lognormvariate(0, 0.6) for c in CHAMPIONS}
        self.strength = {c[0]: rng.gauss(0.5, 0.015) for c in CHAMPIONS}
        self.quality = {i: rng.gauss(0.0, 0.02) for i in ALL_ITEMS}
        # per champion: the items of its first class, then those of its second (each shuffled),
        # then every other item; builds come from the class items
        self.class_items, self.pools, self.edges = {}, {}, {}
        for cid, _, tags in CHAMPIONS:
            first = list(ITEMS_BY_TAG[tags[0]])
            rng.shuffle(first)
            second = [i for t in tags[1:] for i in ITEMS_BY_TAG[t] if i not in first]
            rng.shuffle(second)
            rest = [i for i in ALL_ITEMS if i not in first and i not in second]
            rng.shuffle(rest)
            self.class_items[cid] = first + second
            self.pools[cid] = first + second + rest
            edges = {i: EDGE_OFF_CLASS for i in FINISHED}
            edges.update({i: EDGE_SECOND for i in second})
            edges.update({i: EDGE_FIRST for i in first})
            self.edges[cid] = edges
        games = max(2000, int(size / 20))
        self.games = {c[0]: int(games * self.popularity[c[0]] / 40) + 50 for c in CHAMPIONS}

    def per_slot(self):
        return max(3, min(45, int(self.size * 0.15 / (len(self.keys) * 6 * 26))))

    def per_champion(self):
        return max(6, min(len(ALL_ITEMS), int(self.size * 0.04 / (len(self.champions) * 38))))

    def stats_entry(self, champ_id, item, games, edge=0.0):
        wr = self.strength[champ_id] + edge + self.edges[champ_id].get(item, 0.0) + self.quality[item] + \
            self.rng.gauss(0, 0.03)
        n = max(1, int(games))
        wins = min(n, max(0, int(round(n * min(0.72, max(0.28, wr))))))
        return '"%d":{"wins":%d,"games":%d}' % (item, wins, n)

    def write(self, out):
        rng = self.rng
        out.write('{"version":3,"threshold":10,"boots":[%s],\n' % ",".join(map(str, BOOTS)))
        self.write_meta(out)
        self.write_sequences(out)
        self.write_timings(out)
        self.write_spells(out)
        self.write_runes(out)
        out.write('"stats":{"global":{')
        total = sum(self.games.values())
        out.write(",".join('"%d":{"wins":%d,"games":%d}' % (i, int(g * (0.5 + self.quality[i])), g)
                           for i in ALL_ITEMS for g in [int(total * rng.uniform(0.01, 0.3))]))
        out.write('},\n"by_champion":{')
        per = self.per_champion()
        for n, (cid, _, _) in enumerate(self.champions):
            pool = self.pools[cid]
            items = sorted(pool[:per])
            out.write(("," if n else "") + '"%d":{' % cid)
            out.write(",".join(self.stats_entry(cid, i, self.games[cid] * rng.uniform(0.02, 0.6)) for i in items))
            out.write("}")
        out.write('},\n"by_matchup":{')
        self.write_matchups(out)
        out.write("}}}\n")

    def write_meta(self, out):
        tags = ",".join('"%d":[%s]' % (c[0], ",".join('"%s"' % TAG_NAMES[t] for t in c[2])) for c in CHAMPIONS)
        factors = ",".join('"%d":%.2f' % (c[0], self.rng.uniform(0.8, 1.3)) for c in CHAMPIONS)
        out.write('"meta":{"version":"synthetic-sample","patch":"14.24","generated_at":"synthetic, seed %d",'
                  '"note":"synthetic sample data, not real statistics",\n"champion_tags":{%s},\n'
                  '"champion_scaling_factors":{%s}},\n' % (self.seed, tags, factors))

    def write_sequences(self, out):
        rng = self.rng
        per = self.per_slot()
        out.write('"item_sequences":{')
        for n, ((cid, _, _), role) in enumerate(self.keys):
            out.write(("," if n else "") + '"%d|%s":{' % (cid, role))
            pool = self.class_items[cid]
            edges = self.edges[cid]
            games = self.games[cid]
            slots = []
            n_items = min(per, len(pool))
            for slot in range(1, 7):
                # early slots are bought in more games, by fewer different items
                start = max(0, min(len(pool) - n_items, (slot - 1) * 2))
                items = sorted(pool[start:start + n_items])
                entries = ",".join('"%d":{"wr":%s,"n":%d}' % (
                    i, rate(self.strength[cid] + edges[i] + self.quality[i] + rng.gauss(0, 0.04)),
                    max(1, int(games * rng.uniform(0.005, 0.25) / slot))) for i in items)
                slots.append('"%d":{%s}' % (slot, entries))
            out.write(",".join(slots) + "}")
        out.write("},\n")

    def write_timings(self, out):
        rng = self.rng
        boots, anti_heal = [], []
        for (cid, _, tags), role in self.keys:
            key = '"%d|%s"' % (cid, role)
            games = self.games[cid]
            upgrade = "null" if rng.random() < 0.05 else str(rng.choice(BOOTS_UPGRADES))
            boots.append('%s:{"component_slot":%.2f,"best_upgrade":%s,"games":%d}' % (
                key, rng.uniform(0.8, 2.6), upgrade, max(1, int(games * rng.uniform(0.3, 0.9)))))
            if rng.random() < 0.8:
                comp = "null" if rng.random() < 0.1 else str(rng.choice(ANTI_HEAL_COMPONENTS))
                anti_heal.append('%s:{"component_slot":%.2f,"component_id":%s,"games":%d}' % (
                    key, rng.uniform(1.5, 4.5), comp, max(1, int(games * rng.uniform(0.05, 0.4)))))
        out.write('"boots_timing":{%s},\n"anti_heal_timing":{%s},\n' % (",".join(boots), ",".join(anti_heal)))

    def write_spells(self, out):
        rng = self.rng
        entries = []
        for (cid, _, _), role in self.keys:
            games = self.games[cid]
            options = SPELLS_BY_ROLE[role]
            pairs = [[FLASH, s] for s in options] + [[options[0], options[-1]]] if len(options) > 1 else \
                [[FLASH, options[0]], [options[0], 6]]
            datas = ['{"spells":[%d,%d],"win_rate":%s,"games":%d}' % (
                p[0], p[1], rate(self.strength[cid] + rng.gauss(0, 0.02)),
                max(1, int(games * (0.7 if k == 0 else rng.uniform(0.02, 0.2))))) for k, p in enumerate(pairs)]
            entries.append('"%d|%s":{"default":%s,"alternatives":[%s]}' % (cid, role, datas[0], ",".join(datas[1:])))
        out.write('"summoner_spells":{%s},\n' % ",".join(entries))

    def rune_page(self, tags, strength, games):
        rng = self.rng
        styles = STYLES_BY_TAG[tags[0]]
        primary = rng.choice(styles)
        secondary = rng.choice([s for s in RUNE_STYLES if s != primary])
        keystones, rows = RUNE_STYLES[primary]
        picks = [rng.choice(keystones)] + [rng.choice(r) for r in rows]
        picks += [rng.choice(r) for r in rng.sample(RUNE_STYLES[secondary][1], 2)]
        shards = [rng.choice(r) for r in SHARD_ROWS]
        shard_text = "" if rng.random() < 0.1 else ',"stat_shards":[%s]' % ",".join(map(str, shards))
        return '{"primary_style":%d,"secondary_style":%d,"selections":[%s]%s,"win_rate":%s,"games":%d}' % (
            primary, secondary, ",".join(map(str, picks)), shard_text, rate(strength + rng.gauss(0, 0.02)),
            max(1, int(games)))

    def write_runes(self, out):
        rng = self.rng
        entries = []
        for (cid, _, tags), role in self.keys:
            games = self.games[cid]
            pages = [self.rune_page(tags, self.strength[cid], games * (0.6 if k == 0 else rng.uniform(0.03, 0.2)))
                     for k in range(rng.randint(1, 4))]
            entries.append('"%d|%s":{"default":%s,"alternatives":[%s]}' % (cid, role, pages[0], ",".join(pages[1:])))
        # pages of a role for champions without their own
        role_tag = {"TOP": "F", "JUNGLE": "F", "MIDDLE": "M", "BOTTOM": "K", "UTILITY": "S"}
        for role in ROLE_NAMES:
            entries.append('"%s":{"default":%s}' % (role, self.rune_page(role_tag[role], 0.5, 5000)))
        out.write('"runes":{%s},\n' % ",".join(entries))

    def write_matchups(self, out):
        rng = self.rng
        pairs = [(c, e) for c in self.champions for e in CHAMPIONS if e[0] != c[0]]
        rng.shuffle(pairs)
        pairs.sort(key=lambda p: (p[0][0], p[1][1]))
        # when the pairs cannot fill the size, the enemies also appear under their numeric ids
        # (an item entry takes about 31 bytes)
        if len(pairs) * len(ALL_ITEMS) * 31 < self.size - out.size:
            pairs += [(c, (e[0], str(e[0]), e[2])) for c, e in pairs]
            pairs.sort(key=lambda p: (p[0][0], p[1][1]))
        start, written = out.size, 0
        for k, (champ, enemy) in enumerate(pairs):
            left = self.size - out.size
            if left <= 8:
                break
            # items per matchup from what is left of the size and the bytes an item took so far
            avg = (out.size - start) / written if written else 31
            per = max(3, min(len(ALL_ITEMS), int(left / ((len(pairs) - k) * avg))))
            written += per
            cid = champ[0]
            edge = (self.strength[cid] - self.strength[enemy[0]]) / 2
            items = sorted(self.pools[cid][:per])
            games = self.games[cid] * self.popularity[enemy[0]] / 25
            body = ",".join(self.stats_entry(cid, i, games * rng.uniform(0.02, 0.6) + 1, edge) for i in items)
            out.write(("," if k else "") + '"%d_vs_%s":{%s}' % (cid, enemy[1], body))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--size-mb", type=float, default=1.0, help="approximate size of the file in MB (10^6 bytes)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", required=True, help="file to write ('-' for standard output)")
    args = ap.parse_args()
    if args.size_mb <= 0:
        ap.error("--size-mb must be positive")
    size = int(args.size_mb * 1e6)
    model = Model(size, args.seed)
    if args.out == "-":
        out = Out(sys.stdout)
        model.write(out)
    else:
        with open(args.out, "w", encoding="ascii", buffering=1 << 20) as f:
            out = Out(f)
            model.write(out)
    print("wrote %s: %d bytes, %d champion-role keys" % (args.out, out.size, len(model.keys)), file=sys.stderr)
    if out.size < 0.95 * size:
        print("note: the tables of real champions and items hold no more than this", file=sys.stderr)


if __name__ == "__main__":
    main()
