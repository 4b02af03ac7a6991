#!/usr/bin/python3
"""Writes the synthetic sample adaptive model (ml/adaptive_model.onnx).

Trained on nothing: a hand-made formula in ONNX form that answers a win
probability between 0.35 and 0.65 for one candidate item and one live-game row
of 68 features. It rises with the gold difference and the number of items
held, favours the items of the champion's class (from the champion table of
gen_model.py; among AD items it goes by their cost), armor against physical
enemies, magic resistance against magic ones, and cheaper items early, dearer
ones late. The model's metadata labels it as synthetic.

    tools/gen_adaptive_model.py ml/adaptive_model.onnx
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_model import CHAMPIONS  # noqa: E402

OPSET = 17
IR_VERSION = 8
N_FEATURES = 68

# Columns of the feature row.
CHAMPION_ID, GAME_MINUTE, ITEM_SLOT, GOLD_DIFF, KD_DIFF = 0, 1, 2, 3, 8
ENEMY_AD_RATIO = 10  # the magic ratio is 1 minus this
ITEM_FLAGS = [57, 58, 59, 60, 61]  # gives AD, AP, armor, MR, anti-heal
ITEM_COST = 62  # 0: a candidate without facts

# Class mix of a champion over its class tags, in this order (the second tag counts half).
CLASSES = "KAFMTS"  # marksman, assassin, fighter, mage, tank, support
NEUTRAL = [1 / 6] * 6  # a champion outside the table
# How much each class likes an item's AD, AP, armor, MR and anti-heal.
AFFINITY = [
    [0.8, -0.7, 0.0, 0.0, 0.1],
    [0.8, -0.7, 0.0, 0.0, 0.1],
    [0.6, -0.6, 0.2, 0.2, 0.1],
    [-0.7, 0.8, 0.0, 0.0, 0.1],
    [-0.4, -0.4, 0.6, 0.6, 0.2],
    [-0.6, -0.1, 0.1, 0.1, 0.0],
]
# Per class, the bonus of a candidate by its cost in hundreds. Cost 0 is a candidate without
# facts (the support items and two tank items); among the AD items the cost tells crit items
# from hydras and cleavers.
BY_COST = {
    "K": {0: -0.6, 34: 0.25, 32: 0.15, 30: 0.15, 28: 0.15, 33: -0.3, 31: -0.3},
    "A": {0: -0.6, 28: 0.25, 32: 0.15, 31: 0.1, 33: -0.2, 34: -0.1},
    "F": {0: -0.2, 33: 0.2, 31: 0.2, 32: 0.1, 28: -0.2, 34: -0.2, 30: -0.1},
    "M": {0: -0.6},
    "T": {0: 0.6},
    "S": {0: 0.7},
}
COST_BUCKETS = 41  # 0 to 4000 gold
# Armor against a physical team, magic resistance against a magic one.
DEFENCE_VS_LEAN = [0.0, 0.0, 0.8, -0.8, 0.0]  # per unit of physical ratio above 0.5
# Cheaper items early, dearer ones late: per 1000 gold above 3000, times the phase,
# (minute - 20) / 20 within -1 and 1.
COST_WEIGHT = 0.15
# Game state: items held (item slot 1 to 8), gold difference (within 5000), kills minus deaths
# (within 10), summed with BIAS.
STATE_COLUMNS = [ITEM_SLOT, GOLD_DIFF, KD_DIFF]
STATE_LOW, STATE_HIGH = [1.0, -5000.0, -10.0], [8.0, 5000.0, 10.0]
STATE_WEIGHTS = [0.08, 0.0002, 0.03]
BIAS = -0.32  # three items held (slot 4) and even gold is even
SPREAD = 0.15  # p = 0.5 + SPREAD * tanh(z)


def champion_tables():
    """The class group of each champion id (0 to the largest id + 1; unknown ids and the last
    row: the neutral group), and per group its class mix times the item affinities and times
    the bonus by cost."""
    size = max(c[0] for c in CHAMPIONS) + 2
    groups = sorted(set(tags[:2] for _, _, tags in CHAMPIONS))
    mixes = []
    for tags in groups:
        mix = np.zeros(len(CLASSES))
        for weight, tag in zip((1.0, 0.5), tags):
            mix[CLASSES.index(tag)] += weight
        mixes.append(mix / mix.sum())
    mixes.append(np.asarray(NEUTRAL))
    group_of = np.full(size, len(groups), np.int32)
    for cid, _, tags in CHAMPIONS:
        group_of[cid] = groups.index(tags[:2])
    by_cost = np.zeros((len(CLASSES), COST_BUCKETS))
    for tag, bonus in BY_COST.items():
        for bucket, value in bonus.items():
            by_cost[CLASSES.index(tag), bucket] = value
    mixes = np.asarray(mixes)
    return group_of, (mixes @ np.asarray(AFFINITY)).astype(np.float32), (mixes @ by_cost).astype(np.float32)


def timing_table():
    cost = np.arange(COST_BUCKETS) / 10.0
    return np.where(cost > 0, COST_WEIGHT * (cost - 3.0), 0.0).astype(np.float32)


class Graph:
    def __init__(self):
        self.nodes, self.inits = [], []

    def const(self, name, values, dtype=np.float32):
        self.inits.append(numpy_helper.from_array(np.asarray(values, dtype=dtype), name))
        return name

    def op(self, kind, inputs, out, **attrs):
        self.nodes.append(helper.make_node(kind, inputs, [out], **attrs))
        return out

    def columns(self, out, indices):
        """features[:, indices], shape [1, len(indices)] ([1] for one index given as a number)."""
        return self.op("Gather", ["features", self.const(out + "_idx", indices, np.int64)], out, axis=1)

    def index(self, out, value, high):
        """value within 0..high as an int64 index."""
        clipped = self.op("Clip", [value, self.const(out + "_lo", 0.0), self.const(out + "_hi", float(high))],
                          out + "_clipped")
        return self.op("Cast", [clipped], out, to=TensorProto.INT64)


def build():
    g = Graph()
    group_of, affinity, by_cost = champion_tables()

    champion = g.index("champion", g.columns("champion_id", CHAMPION_ID), len(group_of) - 1)
    group = g.op("Gather", [g.const("group_of", group_of, np.int32), champion], "group", axis=0)  # [1]
    liking = g.op("Gather", [g.const("affinity_table", affinity), group], "liking", axis=0)  # [1, 5]
    cost_row = g.op("Gather", [g.const("cost_table", by_cost), group], "cost_row", axis=0)  # [1, 41]

    bucket = g.index("bucket", g.op("Div", [g.columns("cost", ITEM_COST), g.const("hundred", 100.0)], "cost_h"),
                     COST_BUCKETS - 1)
    cost_bonus = g.op("Gather", [cost_row, bucket], "cost_bonus", axis=1)  # [1, 1]

    lean = g.op("Sub", [g.columns("ad_ratio", [ENEMY_AD_RATIO]), g.const("half", 0.5)], "lean")  # [1, 1]
    guard = g.op("Mul", [lean, g.const("defence", [DEFENCE_VS_LEAN])], "guard")
    weights = g.op("Add", [liking, guard], "item_weights")
    fit = g.op("ReduceSum", [g.op("Mul", [weights, g.columns("item_flags", ITEM_FLAGS)], "item_terms"),
                             g.const("axis1", [1], np.int64)], "item_fit", keepdims=1)  # [1, 1]

    phase = g.op("Add", [g.op("Mul", [g.columns("minute", [GAME_MINUTE]), g.const("per_20", 0.05)], "m20"),
                         g.const("minus_one", -1.0)], "phase_raw")
    phase = g.op("Clip", [phase, g.const("phase_lo", -1.0), g.const("phase_hi", 1.0)], "phase")
    timing = g.op("Mul", [g.op("Gather", [g.const("timing_table", timing_table()), bucket], "dearness", axis=0),
                          phase], "timing")

    state = g.op("Min", [g.op("Max", [g.columns("state_raw", STATE_COLUMNS), g.const("state_lo", [STATE_LOW])],
                                "state_floor"), g.const("state_hi", [STATE_HIGH])], "state_n")
    state = g.op("MatMul", [state, g.const("state_w", [[w] for w in STATE_WEIGHTS])], "state")

    z = g.op("Sum", [fit, cost_bonus, timing, state, g.const("bias", [[BIAS]])], "z")
    swing = g.op("Mul", [g.op("Tanh", [z], "tz"), g.const("spread", [[-SPREAD, SPREAD]])], "swing")
    probs = g.op("Add", [swing, g.const("even", 0.5)], "probabilities")  # [1 - p, p]
    g.op("ArgMax", [probs], "label", axis=1, keepdims=0)

    graph = helper.make_graph(
        g.nodes, "adaptive_sample",
        [helper.make_tensor_value_info("features", TensorProto.FLOAT, [1, N_FEATURES])],
        [helper.make_tensor_value_info("label", TensorProto.INT64, [1]),
         helper.make_tensor_value_info("probabilities", TensorProto.FLOAT, [1, 2])],
        initializer=g.inits,
        doc_string="Synthetic sample model: a hand-made formula, not trained on any game.")
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)],
                              producer_name="korvane-sample-data")
    model.ir_version = IR_VERSION
    helper.set_model_props(model, {
        "synthetic": "true",
        "description": "Synthetic sample model, trained on no game: its win probabilities (0.35 to 0.65, "
                       "from gold, items held, the champion's class and the enemies' damage) are not advice.",
    })
    onnx.checker.check_model(model)
    return model


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_adaptive_model.py FILE")
    path = sys.argv[1]
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + ".tmp"
    onnx.save(build(), tmp)
    os.replace(tmp, path)


if __name__ == "__main__":
    main()
