import type { ChampSelectState } from "../lib/records";
import type { ChampionInfo, ItemLookup } from "../lib/types";
import { ROLE_ORDER, championByKey, roleLabel, teamMembers } from "../lib/pregameLogic";
import { useMode } from "../mode";
import { DamageProfileBar, GlassPanel, PendingSpinner, ScoreBanner } from "../components/shared";
import { ActionButton } from "../components/ActionButton";
import { ChampionSearch, ChampionSlot } from "./ChampionPicks";
import { ChampSelectTracker } from "./ChampSelectTracker";
import { BuildSection } from "./BuildSection";
import { RuneRecommendationCard, SummonerRecommendationCard } from "./RuneCards";
import { WhyModePanel } from "./WhyModePanel";
import type { PreGame } from "./usePreGame";

export interface PreGameProps {
  mode: "manual" | "lcu";
  champions: ChampionInfo[];
  champSelectState: ChampSelectState | null;
  pregame: PreGame;
  ddragonVersion: string;
  itemCount: number | null;
  itemLookup: ItemLookup;
}

export function PreGameScreen(p: PreGameProps) {
  const { isWhyMode } = useMode();
  const state = p.champSelectState;
  const lcu = p.mode === "lcu";

  if (lcu && !state?.inChampSelect) {
    return (
      <div className="waiting-message">
        <p>Waiting for champion select...</p>
        <p>Start a game in League of Legends to auto-detect picks.</p>
        <p className="help-text">Not detecting your lobby? Try Manual Mode or restart Korvane.</p>
      </div>
    );
  }

  const pickersDisabled = p.itemCount === 0;
  const lookup = (id: number | undefined) => championByKey(p.champions, id);
  const { myChampion, enemies, role } = p.pregame;
  const rec = p.pregame.recommendation;

  const why = lcu && state
    ? {
        myChampion: lookup(state.myChampion?.championId),
        role: state.myRole || role,
        enemies: [0, 1, 2, 3, 4].map((i) => lookup(state.enemies[i]?.championId)),
      }
    : { myChampion: myChampion, role: role, enemies: enemies };

  const first = rec?.recommendations?.[0];
  const showDamage = lcu ? state?.phase === "complete" : enemies.some(Boolean);

  return (
    <div className="pregame-layout">
      <GlassPanel padding="md" className="pregame-panel ally-panel">
        <div className="pregame-panel-header">Your Team</div>
        <div className="team-slots">
          {lcu && state
            ? teamMembers(state, p.champions).map((m, i) => (
                <ChampionSlot
                  key={i}
                  champion={m.champion}
                  role={m.role ? roleLabel(m.role) : undefined}
                  isYou={m.isSelf}
                  isPicking={!m.champion}
                  ddragonVersion={p.ddragonVersion}
                />
              ))
            : myChampion && (
                <ChampionSlot
                  champion={myChampion}
                  role={roleLabel(role)}
                  isYou
                  ddragonVersion={p.ddragonVersion}
                />
              )}
        </div>
      </GlassPanel>

      <div className="pregame-panel recommendations-panel">
        {lcu && state ? (
          <ChampSelectTracker state={state} champions={p.champions} ddragonVersion={p.ddragonVersion} />
        ) : (
          <div className="build-section">
            <div className="build-section-header">
              <span className="build-section-title">Your Champion</span>
            </div>
            <div className="your-champion-row">
              <div className="your-champion-search">
                <ChampionSearch
                  label=""
                  accessibleName="Your champion"
                  champions={p.champions}
                  value={myChampion}
                  onChange={p.pregame.setMyChampion}
                  disabled={pickersDisabled}
                />
              </div>
              <div className="role-select">
                <label htmlFor="role">Role</label>
                <select id="role" value={role} onChange={(e) => p.pregame.setRole(e.target.value)}>
                  {ROLE_ORDER.map((r) => (
                    <option key={r} value={r}>
                      {roleLabel(r)}
                    </option>
                  ))}
                </select>
              </div>
              <ActionButton className="generate-btn" refuse={!p.pregame.canGenerate || p.pregame.generating} onPress={p.pregame.generate}>
                {p.pregame.generating ? "..." : "Generate"}
              </ActionButton>
            </div>
          </div>
        )}
        <PendingSpinner busy={p.pregame.requesting} message="Generating recommendations..." />
        {p.pregame.error && <div className="error-message">{p.pregame.error}</div>}
        {rec &&
          (isWhyMode ? (
            <WhyModePanel
              recommendation={rec}
              enemies={why.enemies}
              myChampion={why.myChampion}
              role={why.role}
              ddragonVersion={p.ddragonVersion}
              itemLookup={p.itemLookup}
            />
          ) : (
            <>
              <ScoreBanner
                score={first && first.winRate ? (first.winRate - 0.5) * 100 : 0}
                confidence={first?.confidenceScore || 0.5}
                subtitle="Your edge vs this comp"
              />
              <BuildSection recommendation={rec} runeRecommendation={rec.runes} items={p.itemLookup} />
              <div className="runes-summoners-row">
                {rec.runes && <RuneRecommendationCard recommendation={rec.runes} version={p.ddragonVersion} />}
                {rec.summonerSpells && <SummonerRecommendationCard recommendation={rec.summonerSpells} version={p.ddragonVersion} />}
              </div>
            </>
          ))}
      </div>

      <GlassPanel padding="md" className="pregame-panel enemy-panel">
        <div className="pregame-panel-header">Enemy Team</div>
        <div className="team-slots">
          {[0, 1, 2, 3, 4].map((i) => {
            if (lcu && state) {
              const e = state.enemies[i];
              const c = lookup(e?.championId);
              return (
                <ChampionSlot
                  key={i}
                  champion={c}
                  role={e?.role ? roleLabel(e.role) : `Enemy ${i + 1}`}
                  isPicking={!e?.isLocked}
                  ddragonVersion={p.ddragonVersion}
                />
              );
            }
            return (
              <ChampionSearch
                key={i}
                label={roleLabel(ROLE_ORDER[i])}
                compact
                champions={p.champions}
                value={enemies[i]}
                onChange={(c) => p.pregame.setEnemy(i, c)}
                disabled={pickersDisabled}
              />
            );
          })}
        </div>
        {showDamage && (
          <div className="damage-profile-section">
            <div className="damage-profile-label">Enemy Damage Profile</div>
            <DamageProfileBar physical={0.55} magic={0.4} true_={0.05} showLegend showPercentages={isWhyMode} />
          </div>
        )}
      </GlassPanel>
    </div>
  );
}
