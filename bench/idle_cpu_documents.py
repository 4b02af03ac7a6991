#!/usr/bin/env python3
"""Peer documents for bench/idle_cpu.sh, of the real ones' shape and size: a 5 v 5
champion-select session with the picks open (picking.json) and with every pick
locked (complete.json), a 5 v 5 game with items, runes and events (game.json),
grown from the end-to-end tests' game, and the static-data champion list of
those ten champions (champion.json).

    idle_cpu_documents.py <e2e allgamedata.json> <out dir>
"""
import copy
import json
import sys

CHAMPIONS = {"Garen": 86, "Lee Sin": 64, "Ahri": 103, "Miss Fortune": 21, "Leona": 89,
             "Darius": 122, "Vi": 254, "Zed": 238, "Jinx": 222, "Nautilus": 111}
ALLY = [86, 64, 103, 21, 89]
ENEMY = [122, 254, 238, 222, 111]
ROLES = ["top", "jungle", "middle", "bottom", "utility"]
ME = 3


def member(cell, champion, team, role):
    return {"assignedPosition": role, "cellId": cell, "championId": champion, "championPickIntent": 0,
            "entitledFeatureType": "", "selectedSkinId": champion * 1000, "spell1Id": 4, "spell2Id": 7,
            "summonerId": 1000 + cell if team == 1 else 0, "team": team, "wardSkinId": -1}


def session(locked):
    my_team = [member(c, ALLY[c] if locked or c == ME else 0, 1, ROLES[c]) for c in range(5)]
    their_team = [member(5 + c, ENEMY[c] if locked else 0, 2, "") for c in range(5)]
    bans = [[{"actorCellId": c, "championId": 50 + c, "completed": True, "id": c + 1, "isAllyAction": c < 5,
              "isInProgress": False, "pickTurn": 1, "type": "ban"} for c in range(10)]]
    picks = [[{"actorCellId": m["cellId"], "championId": m["championId"], "completed": locked, "id": 11 + i,
               "isAllyAction": m["team"] == 1, "isInProgress": not locked, "pickTurn": 2 + i // 2, "type": "pick"}]
             for i, m in enumerate(my_team + their_team)]
    return {"actions": bans + picks, "allowBattleBoost": False, "allowDuplicatePicks": False,
            "allowLockedEvents": False, "allowRerolling": False, "allowSkinSelection": True,
            "bans": {"myTeamBans": [50, 51, 52, 53, 54], "numBans": 10, "theirTeamBans": [55, 56, 57, 58, 59]},
            "benchChampionIds": [], "benchEnabled": False, "boostableSkinCount": 1,
            "chatDetails": {"chatRoomName": "c1-champ-select@example", "chatRoomPassword": "x"}, "counter": 42,
            "entitledFeatureState": {"additionalRerolls": 0, "unlockedSkinIds": []}, "gameId": 5000000001,
            "hasSimultaneousBans": True, "hasSimultaneousPicks": False, "isCustomGame": False,
            "isSpectating": False, "localPlayerCellId": ME, "lockedEventIndex": -1, "myTeam": my_team,
            "recoveryCounter": 0, "rerollsRemaining": 0, "skipChampionSelect": False, "theirTeam": their_team,
            "timer": {"adjustedTimeLeftInPhase": 29962, "internalNowInEpochMs": 1700000000000,
                      "isInfinite": False, "phase": "FINALIZATION" if locked else "BAN_PICK",
                      "totalTimeInPhase": 32962},
            "trades": []}


NAMES = {"ORDER": ["Garen", "Lee Sin", "Ahri", "Miss Fortune", "Leona"],
         "CHAOS": ["Darius", "Vi", "Zed", "Jinx", "Nautilus"]}
POSITIONS = ["TOP", "JUNGLE", "MIDDLE", "BOTTOM", "UTILITY"]
ITEMS = [3078, 3071, 3047, 6672, 3031, 3036, 3094, 1038, 3006, 3111, 3153, 3072]


def game_of(game):
    me = next(p for p in game["allPlayers"] if p["team"] == "ORDER")
    template = next(p for p in game["allPlayers"] if p["team"] == "CHAOS")
    players = []
    for team in ("ORDER", "CHAOS"):
        for i, name in enumerate(NAMES[team]):
            own = name == me["championName"]
            p = copy.deepcopy(me if own else template)
            p.update(championName=name, team=team, position=POSITIONS[i], level=12 + i % 4,
                     rawChampionName="game_character_displayname_" + name.replace(" ", ""),
                     summonerName=me["summonerName"] if own else f"{team.title()}{i}")
            p["items"] = [{"canUse": False, "consumable": False, "count": 1, "displayName": f"Item {item}",
                           "itemID": item, "price": 2800, "rawDescription": f"GeneratedTip_Item_{item}_Description",
                           "rawDisplayName": f"Item_{item}_Name", "slot": k}
                          for k, item in enumerate(ITEMS[(i + k) % 12] for k in range(2 + (3 * i + len(team)) % 5))]
            p["runes"] = {part: {"displayName": part.title(), "id": 8000 + 100 * n,
                                 "rawDescription": f"perk_tooltip_{part}", "rawDisplayName": f"perk_displayname_{part}"}
                          for n, part in enumerate(["keystone", "primaryRuneTree", "secondaryRuneTree"])}
            p["summonerSpells"] = {slot: {"displayName": spell,
                                          "rawDescription": f"GeneratedTip_SummonerSpell_Summoner{spell}_Description",
                                          "rawDisplayName": f"GeneratedTip_SummonerSpell_Summoner{spell}_DisplayName"}
                                   for slot, spell in [("summonerSpellOne", "Flash"), ("summonerSpellTwo", "Ignite")]}
            p["scores"] = {"assists": 3 + i, "creepScore": 80 + 25 * i, "deaths": 2 + i % 3, "kills": 1 + i,
                           "wardScore": 7.5 + i}
            players.append(p)
    game["allPlayers"] = players
    game["events"] = {"Events": [{"EventID": i, "EventName": "ChampionKill" if i else "GameStart",
                                  "EventTime": 60.0 + 9.5 * i, "KillerName": "Order1", "VictimName": "Chaos2",
                                  "Assisters": ["Order0", "Order4"]} for i in range(90)]}
    return game


def main():
    game_path, out = sys.argv[1], sys.argv[2]
    with open(f"{out}/picking.json", "w") as f:
        json.dump(session(False), f)
    with open(f"{out}/complete.json", "w") as f:
        json.dump(session(True), f)
    with open(f"{out}/champion.json", "w") as f:
        data = {name.replace(" ", ""): {"id": name.replace(" ", ""), "key": str(key), "name": name}
                for name, key in CHAMPIONS.items()}
        json.dump({"type": "champion", "format": "standAloneComplex", "version": "14.24.1", "data": data}, f)
    with open(game_path) as f:
        game = json.load(f)
    with open(f"{out}/game.json", "w") as f:
        json.dump(game_of(game), f)


if __name__ == "__main__":
    main()
