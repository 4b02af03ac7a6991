// Rune, rune-tree and summoner-spell tables.
import { perkIconUrl, spellIconUrl } from "./staticData";

export interface RuneInfo {
  name: string;
  icon: string;
}

export const RUNE_TREES: Record<number, RuneInfo> = {
  8000: { name: "Precision", icon: "7201_Precision" },
  8100: { name: "Domination", icon: "7200_Domination" },
  8200: { name: "Sorcery", icon: "7202_Sorcery" },
  8300: { name: "Inspiration", icon: "7203_Whimsy" },
  8400: { name: "Resolve", icon: "7204_Resolve" },
};

// Per tree: its keystones, then its other runes.
const RUNE_ROWS: [string, string, string][] = [
  [
    "Precision",
    "8005 Press the Attack, 8008 Lethal Tempo, 8021 Fleet Footwork, 8010 Conqueror",
    "9101 Overheal, 9111 Triumph, 8009 Presence of Mind, 9104 Legend: Alacrity, 9105 Legend: Tenacity, 9103 Legend: Bloodline, 8014 Coup de Grace, 8017 Cut Down, 8299 Last Stand",
  ],
  [
    "Domination",
    "8112 Electrocute, 8124 Predator, 8128 Dark Harvest, 9923 Hail of Blades",
    "8126 Cheap Shot, 8139 Taste of Blood, 8143 Sudden Impact, 8136 Zombie Ward, 8120 Ghost Poro, 8138 Eyeball Collection, 8135 Treasure Hunter, 8134 Ingenious Hunter, 8105 Relentless Hunter, 8106 Ultimate Hunter",
  ],
  [
    "Sorcery",
    "8214 Summon Aery, 8229 Arcane Comet, 8230 Phase Rush",
    "8224 Nullifying Orb, 8226 Manaflow Band, 8275 Nimbus Cloak, 8210 Transcendence, 8234 Celerity, 8233 Absolute Focus, 8237 Scorch, 8232 Waterwalking, 8236 Gathering Storm",
  ],
  [
    "Inspiration",
    "8351 Glacial Augment, 8360 Unsealed Spellbook, 8369 First Strike",
    "8306 Hextech Flashtraption, 8304 Magical Footwear, 8313 Triple Tonic, 8321 Future's Market, 8316 Minion Dematerializer, 8345 Biscuit Delivery, 8347 Cosmic Insight, 8410 Approach Velocity, 8352 Time Warp Tonic",
  ],
  [
    "Resolve",
    "8437 Grasp of the Undying, 8439 Aftershock, 8465 Guardian",
    "8446 Demolish, 8463 Font of Life, 8401 Shield Bash, 8429 Conditioning, 8444 Second Wind, 8473 Bone Plating, 8451 Overgrowth, 8453 Revitalize, 8242 Unflinching",
  ],
];

// Icons that are not "Tree/Word/Word" of the rune's name.
const ICON_EXCEPTIONS: Record<number, string> = {
  8008: "Precision/LethalTempo/LethalTempoTemp",
  8439: "Resolve/VeteranAftershock/VeteranAftershock",
  9101: "Precision/Overheal",
  9111: "Precision/Triumph",
  8139: "Domination/TasteOfBlood/GreenTerror_TasteOfBlood",
  8224: "Sorcery/NullifyingOrb/Pokeshield",
  8275: "Sorcery/NimbusCloak/6361",
  8234: "Sorcery/Celerity/CelerityTemp",
  8313: "Inspiration/PerfectTiming/PerfectTiming",
  8401: "Resolve/MirrorShell/MirrorShell",
};

/** "Legend: Alacrity" gives "LegendAlacrity"; "Coup de Grace" gives "CoupDeGrace". */
export const runeIconWord = (name: string) =>
  name
    .replace(/['’:]/g, "")
    .split(/\s+/)
    .map((w) => w.charAt(0).toUpperCase() + w.slice(1))
    .join("");

export const KEYSTONE_RUNES: Record<number, RuneInfo> = {};
export const MINOR_RUNES: Record<number, RuneInfo> = {};
for (const [tree, ...lists] of RUNE_ROWS) {
  lists.forEach((list, minor) => {
    for (const entry of list.split(", ")) {
      const id = Number(entry.slice(0, 4));
      const name = entry.slice(5);
      const word = runeIconWord(name);
      (minor ? MINOR_RUNES : KEYSTONE_RUNES)[id] = { name, icon: ICON_EXCEPTIONS[id] ?? `${tree}/${word}/${word}` };
    }
  });
}

const SPELLS: Record<number, [string, string]> = {
  1: ["Cleanse", "SummonerBoost"],
  3: ["Exhaust", "SummonerExhaust"],
  4: ["Flash", "SummonerFlash"],
  6: ["Ghost", "SummonerHaste"],
  7: ["Heal", "SummonerHeal"],
  11: ["Smite", "SummonerSmite"],
  12: ["Teleport", "SummonerTeleport"],
  14: ["Ignite", "SummonerDot"],
  21: ["Barrier", "SummonerBarrier"],
};

export const spellName = (id: number) => SPELLS[id]?.[0] ?? `Spell ${id}`;
export const spellImageKey = (id: number) => SPELLS[id]?.[1] ?? "SummonerFlash";
export const spellIcon = (id: number, version: string) => spellIconUrl(spellImageKey(id), version);

export const runeTreeIconUrl = (id: number) => (RUNE_TREES[id] ? perkIconUrl(RUNE_TREES[id].icon) : "");
