import type { ChampSelectState, MlRecommendation } from "../lib/records";
import type { ChampionInfo, ItemLookup } from "../lib/types";
import { ENEMY_SLOT_LABELS, ROLE_ORDER, championByKey, roleLabel, teamMembers } from "../lib/pregameLogic";
import { useMode } from "../mode";
import { DamageProfileBar, GlassPanel, LoadingSpinner, ScoreBanner } from "../components/shared";
import { ChampionSearch, ChampionSlot } from "./ChampionPicks";
import { ChampSelectTracker } from "./ChampSelectTracker";
import { BuildSection } from "./BuildSection";
import { RuneRecommendationCard, SummonerRecommendationCard } from "./RuneCards";
import { WhyModePanel } from "./WhyModePanel";

export interface PreGameProps {
  mode: "manual" | "lcu";
  champions: ChampionInfo[];
  champSelectState: ChampSelectState | null;
  myChampion: ChampionInfo | null;
  setMyChampion: (c: ChampionInfo | null) => void;
  enemies: (ChampionInfo | null)[];
  setEnemy: (index: number, c: ChampionInfo | null) => void;
  manualRole: string;
  setManualRole: (role: string) => void;
  mlRecommendation: MlRecommendation | null;
  mlLoading: boolean;
  mlError: string | null;
  generating: boolean;
  canGenerate: boolean;
  onGenerate: () => void;
  ddragonVersion: string;
  itemCount: number | null;
  itemLookup: ItemLookup;
}

const slotChampion = (c: ChampionInfo | null) => (c ? { id: c.id, name: c.name } : null);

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
  const rec = p.mlRecommendation;

  const why = lcu && state
    ? {
        myChampion: lookup(state.myChampion?.championId),
        role: state.myRole || p.manualRole,
        enemies: [0, 1, 2, 3, 4].map((i) => lookup(state.enemies[i]?.championId)),
      }
    : { myChampion: p.myChampion, role: p.manualRole, enemies: p.enemies };

  const first = rec?.recommendations?.[0];
  const showDamage = lcu ? state?.phase === "complete" : p.enemies.some(Boolean);

  return (
    <div className="pregame-layout">
      <GlassPanel padding="md" className="pregame-panel ally-panel">
        <div className="pregame-panel-header">Your Team</div>
        <div className="team-slots">
          {lcu && state
            ? teamMembers(state, p.champions).map((m, i) => (
                <ChampionSlot
                  key={i}
                  champion={slotChampion(m.champion)}
                  role={m.role ? roleLabel(m.role) : undefined}
                  isYou={m.isSelf}
                  isPicking={!m.champion}
                  ddragonVersion={p.ddragonVersion}
                />
              ))
            : p.myChampion && (
                <ChampionSlot
                  champion={slotChampion(p.myChampion)}
                  role={roleLabel(p.manualRole)}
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
                  champions={p.champions}
                  value={p.myChampion}
                  onChange={p.setMyChampion}
                  disabled={pickersDisabled}
                />
              </div>
              <div className="role-select">
                <label>Role</label>
                <select value={p.manualRole} onChange={(e) => p.setManualRole(e.target.value)}>
                  {ROLE_ORDER.map((r) => (
                    <option key={r} value={r}>
                      {roleLabel(r)}
                    </option>
                  ))}
                </select>
              </div>
              <button className="generate-btn" disabled={!p.canGenerate || p.generating} onClick={p.onGenerate}>
                {p.generating ? "..." : "Generate"}
              </button>
            </div>
          </div>
        )}
        {(p.mlLoading || p.generating) && <LoadingSpinner message="Generating recommendations..." />}
        {p.mlError && <div className="error-message">{p.mlError}</div>}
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
              <BuildSection recommendation={rec} runeRecommendation={rec.runes} />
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
                  champion={slotChampion(c)}
                  role={e?.role ? roleLabel(e.role) : `Enemy ${i + 1}`}
                  isPicking={!e?.isLocked}
                  ddragonVersion={p.ddragonVersion}
                />
              );
            }
            return (
              <ChampionSearch
                key={i}
                label={ENEMY_SLOT_LABELS[i]}
                compact
                champions={p.champions}
                value={p.enemies[i]}
                onChange={(c) => p.setEnemy(i, c)}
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
