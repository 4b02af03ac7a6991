import type { ChampSelectState } from "../lib/records";
import type { ChampionInfo } from "../lib/types";
import { championByKey, roleLabel } from "../lib/pregameLogic";
import { championIconUrl, profileIconUrl } from "../lib/staticData";
import { cx } from "../lib/classNames";

export function ChampSelectTracker({
  state,
  champions,
  ddragonVersion,
}: {
  state: ChampSelectState;
  champions: ChampionInfo[];
  ddragonVersion: string;
}) {
  const name = (id: number) => championByKey(champions, id)?.name ?? `Champion #${id}`;
  const image = (id: number) => {
    const c = championByKey(champions, id);
    return c ? championIconUrl(c.id, ddragonVersion) : profileIconUrl(ddragonVersion);
  };
  const locked = state.enemies.filter((e) => e.isLocked).length;
  const me = state.myChampion;
  const meLocked = !!me?.isLocked;

  return (
    <div className="champ-select-tracker">
      <div className="tracker-header">
        <h3>Champion Select</h3>
        <span className={"phase-badge " + state.phase}>{state.phase}</span>
      </div>
      <div className="my-champion-section">
        <h4>Your Champion</h4>
        {me && me.championId !== 0 ? (
          <div className="champion-card">
            <img src={image(me.championId)} alt={name(me.championId)} />
            <span>{name(me.championId)}</span>
            {me.isLocked && <span className="locked-badge">Locked</span>}
          </div>
        ) : (
          <div className="champion-placeholder">Waiting for pick...</div>
        )}
        {state.myRole && <div className="role-display">Role: {roleLabel(state.myRole)}</div>}
      </div>
      <div className="enemy-team-section">
        <h4>Enemy Team ({locked}/5)</h4>
        <div className="enemy-grid">
          {state.enemies.map((e, i) => (
            <div key={i} className={cx("enemy-slot", e.isLocked ? "locked" : "pending")}>
              {e.isLocked && e.championId !== 0 ? (
                <>
                  <img src={image(e.championId)} alt={name(e.championId)} />
                  <span className="enemy-name">{name(e.championId)}</span>
                  {e.role && <span className="enemy-role">{roleLabel(e.role)}</span>}
                </>
              ) : (
                <span className="pending-text">?</span>
              )}
            </div>
          ))}
        </div>
      </div>
      <div className="tracker-status">
        {!meLocked && <p>Waiting for you to pick a champion...</p>}
        {meLocked && locked !== 5 && <p>Waiting for enemy picks... ({locked}/5)</p>}
        {state.phase === "complete" && <p className="ready-message">All picks complete! Generating recommendations...</p>}
      </div>
    </div>
  );
}
