-- Builds the match-statistics tables from the raw participant rows of matches.db:
--
--     sqlite3 data/matches.db < data/aggregation.sql
--
-- Input, one row per player of a match:
--     matches (match_id TEXT, participant_id INTEGER, champion_name TEXT, role TEXT,
--              team_id INTEGER, win INTEGER, raw_participant TEXT)
-- raw_participant is the player's record as a JSON object; its item0 .. item5 members are
-- the item slots (0 for an empty slot) and its *DamageDealtToChampions members the damage.
--
-- Output (replaced on every run):
--     champion_stats       games, wins and rates of a champion in a role
--     champion_item_stats  the same per item of the champion's build
--     matchup_item_stats   per item, against each champion of the other team
--     popular_builds       the six most picked items, in their usual build order
-- Rates are percentages rounded to two decimals. The whole run is one transaction.

BEGIN;

DROP TABLE IF EXISTS champion_stats;
DROP TABLE IF EXISTS champion_item_stats;
DROP TABLE IF EXISTS matchup_item_stats;
DROP TABLE IF EXISTS popular_builds;

CREATE TEMP TABLE participant AS
SELECT rowid AS pid, match_id, team_id, champion_name, role, win <> 0 AS win
FROM matches;
CREATE INDEX temp.participant_match ON participant (match_id, team_id);

-- The non-empty item slots of each player; pos counts them from 0.
CREATE TEMP TABLE build_item AS
SELECT pid, item_id, ROW_NUMBER() OVER (PARTITION BY pid ORDER BY slot) - 1 AS pos
FROM (
    SELECT m.rowid AS pid, s.slot, json_extract(m.raw_participant, '$.item' || s.slot) AS item_id
    FROM matches m,
         (SELECT 0 AS slot UNION ALL SELECT 1 UNION ALL SELECT 2
          UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5) s
)
WHERE item_id IS NOT NULL AND item_id <> 0;

CREATE TABLE champion_stats (
    champion_name TEXT NOT NULL, role TEXT NOT NULL,
    games INTEGER NOT NULL, wins INTEGER NOT NULL, win_rate REAL NOT NULL, pick_rate REAL NOT NULL,
    PRIMARY KEY (champion_name, role)
);
INSERT INTO champion_stats
SELECT champion_name, role, COUNT(*), SUM(win),
       ROUND(100.0 * SUM(win) / COUNT(*), 2),
       ROUND(100.0 * COUNT(*) / MAX(1, (SELECT COUNT(DISTINCT match_id) FROM participant)), 2)
FROM participant
GROUP BY champion_name, role
ORDER BY champion_name, role;

CREATE TABLE champion_item_stats (
    champion_name TEXT NOT NULL, role TEXT NOT NULL, item_id INTEGER NOT NULL,
    games INTEGER NOT NULL, wins INTEGER NOT NULL, win_rate REAL NOT NULL, pick_rate REAL NOT NULL,
    PRIMARY KEY (champion_name, role, item_id)
);
CREATE TEMP TABLE item_position AS
SELECT p.champion_name, p.role, b.item_id, COUNT(*) AS games, SUM(p.win) AS wins, SUM(b.pos) AS pos_sum
FROM build_item b JOIN participant p ON p.pid = b.pid
GROUP BY p.champion_name, p.role, b.item_id;
INSERT INTO champion_item_stats
SELECT i.champion_name, i.role, i.item_id, i.games, i.wins,
       ROUND(100.0 * i.wins / i.games, 2), ROUND(100.0 * i.games / c.games, 2)
FROM item_position i JOIN champion_stats c ON c.champion_name = i.champion_name AND c.role = i.role
ORDER BY i.champion_name, i.role, i.item_id;

CREATE TABLE matchup_item_stats (
    champion TEXT NOT NULL, role TEXT NOT NULL, enemy TEXT NOT NULL, enemy_role TEXT NOT NULL,
    item_id INTEGER NOT NULL, games INTEGER NOT NULL, wins INTEGER NOT NULL, win_rate REAL NOT NULL,
    PRIMARY KEY (champion, role, enemy, enemy_role, item_id)
);
INSERT INTO matchup_item_stats
SELECT p.champion_name, p.role, e.champion_name, e.role, b.item_id, COUNT(*), SUM(p.win),
       ROUND(100.0 * SUM(p.win) / COUNT(*), 2)
FROM build_item b
JOIN participant p ON p.pid = b.pid
JOIN participant e ON e.match_id = p.match_id AND e.team_id <> p.team_id
GROUP BY p.champion_name, p.role, e.champion_name, e.role, b.item_id
ORDER BY p.champion_name, p.role, e.champion_name, e.role, b.item_id;

CREATE TABLE popular_builds (
    champion_name TEXT NOT NULL, role TEXT NOT NULL, item_id INTEGER NOT NULL,
    games INTEGER NOT NULL, wins INTEGER NOT NULL, win_rate REAL NOT NULL, pick_rate REAL NOT NULL,
    item_order INTEGER NOT NULL,
    PRIMARY KEY (champion_name, role, item_id)
);
INSERT INTO popular_builds
SELECT champion_name, role, item_id, games, wins,
       ROUND(100.0 * wins / games, 2), ROUND(100.0 * games / champion_games, 2),
       ROW_NUMBER() OVER (PARTITION BY champion_name, role ORDER BY 1.0 * pos_sum / games, item_id)
FROM (
    SELECT i.*, c.games AS champion_games,
           ROW_NUMBER() OVER (PARTITION BY i.champion_name, i.role ORDER BY i.games DESC, i.item_id) AS pick_rank
    FROM item_position i JOIN champion_stats c ON c.champion_name = i.champion_name AND c.role = i.role
)
WHERE pick_rank <= 6
ORDER BY champion_name, role;

CREATE INDEX IF NOT EXISTS matchup_lookup ON matchup_item_stats (champion, role, enemy);
CREATE INDEX IF NOT EXISTS popular_lookup ON popular_builds (champion_name, role);

-- The damage-profile shares, exactly as the reader's statement writes them, so that it
-- is answered from this index without parsing any row's JSON. match_id and participant_id
-- keep each champion's rows in the order they were written, so the averages add up as
-- they do over the table itself.
DROP INDEX IF EXISTS matches_damage_shares;
CREATE INDEX matches_damage_shares ON matches (
    champion_name,
    match_id,
    participant_id,
    CAST(json_extract(raw_participant, '$.physicalDamageDealtToChampions') AS REAL) /
    NULLIF(CAST(json_extract(raw_participant, '$.totalDamageDealtToChampions') AS REAL), 0),
    CAST(json_extract(raw_participant, '$.magicDamageDealtToChampions') AS REAL) /
    NULLIF(CAST(json_extract(raw_participant, '$.totalDamageDealtToChampions') AS REAL), 0),
    CAST(json_extract(raw_participant, '$.trueDamageDealtToChampions') AS REAL) /
    NULLIF(CAST(json_extract(raw_participant, '$.totalDamageDealtToChampions') AS REAL), 0)
);

DROP TABLE temp.item_position;
DROP TABLE temp.build_item;
DROP TABLE temp.participant;

COMMIT;
