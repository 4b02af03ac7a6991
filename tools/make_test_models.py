#!/usr/bin/python3
"""Writes the small ONNX models the adaptive-model tests and benchmark run.

Usage: make_test_models.py OUT_DIR

Every model takes one float input "features" of shape [1, 68]. Unless a model's
point is to break the output contract, it has two outputs: an int64 label [1]
and a float probability tensor [1, 2] whose element [0][1] is known in closed
form from the input.
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 17
IR_VERSION = 8
N_FEATURES = 68


def const(name, values, dtype=np.float32):
    return numpy_helper.from_array(np.asarray(values, dtype=dtype), name)


def column(out, index, nodes, inits):
    """out = features[:, index:index+1], shape [1, 1]."""
    inits.append(const(f"{out}_idx", [index], np.int64))
    nodes.append(helper.make_node("Gather", ["features", f"{out}_idx"], [out], axis=1))


def two_class(p, nodes, inits):
    """From p [1, 1]: probabilities [1 - p, p] and the label argmax."""
    inits.append(const("one", [[1.0]]))
    nodes.append(helper.make_node("Sub", ["one", p], ["q"]))
    nodes.append(helper.make_node("Concat", ["q", p], ["probabilities"], axis=1))
    nodes.append(helper.make_node("ArgMax", ["probabilities"], ["label"], axis=1, keepdims=0))


def label_out():
    return helper.make_tensor_value_info("label", TensorProto.INT64, [1])


def probs_out(shape=(1, 2), elem=TensorProto.FLOAT, name="probabilities"):
    return helper.make_tensor_value_info(name, elem, list(shape))


def build(name, nodes, inits, outputs, producer="korvane-tests"):
    inputs = [helper.make_tensor_value_info("features", TensorProto.FLOAT, [1, N_FEATURES])]
    graph = helper.make_graph(nodes, name, inputs, outputs, initializer=inits)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)], producer_name=producer)
    model.ir_version = IR_VERSION
    onnx.checker.check_model(model)
    return model


def save(out_dir, name, nodes, inits, outputs):
    onnx.save(build(name, nodes, inits, outputs), os.path.join(out_dir, name + ".onnx"))


def item_cost(out_dir):
    # p = item_cost / 10000: the dearer candidate ranks higher.
    nodes, inits = [], []
    column("cost", 62, nodes, inits)
    inits.append(const("ten_k", [[10000.0]]))
    nodes.append(helper.make_node("Div", ["cost", "ten_k"], ["p"]))
    two_class("p", nodes, inits)
    save(out_dir, "item_cost", nodes, inits, [label_out(), probs_out()])


def echo(out_dir):
    # The second output is the row itself, so [0][1] is the game minute.
    nodes = [helper.make_node("ArgMax", ["features"], ["label"], axis=1, keepdims=0),
             helper.make_node("Identity", ["features"], ["row"])]
    save(out_dir, "echo", nodes, [], [label_out(), probs_out((1, N_FEATURES), name="row")])


def nan_when_cheap(out_dir):
    # p = sqrt(item_cost - 3000) / 100: not a number for items below 3000 gold.
    nodes, inits = [], []
    column("cost", 62, nodes, inits)
    inits += [const("three_k", [[3000.0]]), const("hundred", [[100.0]])]
    nodes += [helper.make_node("Sub", ["cost", "three_k"], ["over"]),
              helper.make_node("Sqrt", ["over"], ["root"]),
              helper.make_node("Div", ["root", "hundred"], ["p"])]
    two_class("p", nodes, inits)
    save(out_dir, "nan_when_cheap", nodes, inits, [label_out(), probs_out()])


def label_only(out_dir):
    nodes = [helper.make_node("ArgMax", ["features"], ["label"], axis=1, keepdims=0)]
    save(out_dir, "label_only", nodes, [], [label_out()])


def reshaped(out_dir, name, shape):
    # The usual [1, 2] probabilities, reshaped to `shape`, as the second output.
    nodes, inits = [], []
    column("cost", 62, nodes, inits)
    inits.append(const("ten_k", [[10000.0]]))
    nodes.append(helper.make_node("Div", ["cost", "ten_k"], ["p"]))
    two_class("p", nodes, inits)
    if shape == (1, 1):
        inits.append(const("starts", [1], np.int64))
        inits.append(const("ends", [2], np.int64))
        inits.append(const("axes", [1], np.int64))
        nodes.append(helper.make_node("Slice", ["probabilities", "starts", "ends", "axes"], ["second"]))
    elif shape == (0, 2):
        inits.append(const("starts", [1], np.int64))
        inits.append(const("ends", [1], np.int64))
        inits.append(const("axes", [0], np.int64))
        nodes.append(helper.make_node("Slice", ["probabilities", "starts", "ends", "axes"], ["second"]))
    else:
        inits.append(const("shape", list(shape), np.int64))
        nodes.append(helper.make_node("Reshape", ["probabilities", "shape"], ["second"]))
    save(out_dir, name, nodes, inits, [label_out(), probs_out(shape, name="second")])


def int64_second(out_dir):
    nodes, inits = [], []
    column("cost", 62, nodes, inits)
    inits.append(const("ten_k", [[10000.0]]))
    nodes.append(helper.make_node("Div", ["cost", "ten_k"], ["p"]))
    two_class("p", nodes, inits)
    nodes.append(helper.make_node("Cast", ["probabilities"], ["second"], to=TensorProto.INT64))
    save(out_dir, "int64_second", nodes, inits, [label_out(), probs_out(elem=TensorProto.INT64, name="second")])


def over_one(out_dir):
    # p = 1.2 whatever the row (0 x item_cost keeps the input in use).
    nodes, inits = [], []
    column("cost", 62, nodes, inits)
    inits += [const("zero", [[0.0]]), const("p12", [[1.2]])]
    nodes += [helper.make_node("Mul", ["cost", "zero"], ["nil"]),
              helper.make_node("Add", ["nil", "p12"], ["p"])]
    two_class("p", nodes, inits)
    save(out_dir, "over_one", nodes, inits, [label_out(), probs_out()])


def mlp_graph(seed):
    rng = np.random.default_rng(seed)
    sizes = [N_FEATURES, 64, 32, 2]
    nodes, inits = [], []
    x = "features"
    for i in range(len(sizes) - 1):
        w = rng.normal(0.0, 1.0 / np.sqrt(sizes[i]), (sizes[i], sizes[i + 1]))
        b = rng.normal(0.0, 0.1, (sizes[i + 1],))
        inits += [const(f"w{i}", w), const(f"b{i}", b)]
        nodes += [helper.make_node("MatMul", [x, f"w{i}"], [f"m{i}"]),
                  helper.make_node("Add", [f"m{i}", f"b{i}"], [f"z{i}"])]
        x = f"z{i}"
        if i < len(sizes) - 2:
            nodes.append(helper.make_node("Relu", [x], [f"h{i}"]))
            x = f"h{i}"
    nodes += [helper.make_node("Softmax", [x], ["probabilities"], axis=1),
              helper.make_node("ArgMax", ["probabilities"], ["label"], axis=1, keepdims=0)]
    return nodes, inits


def mlp(out_dir):
    # Two hidden layers with fixed-seed weights, for the benchmark.
    nodes, inits = mlp_graph(68)
    save(out_dir, "mlp", nodes, inits, [label_out(), probs_out()])


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_test_models.py OUT_DIR")
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    item_cost(out_dir)
    echo(out_dir)
    nan_when_cheap(out_dir)
    label_only(out_dir)
    reshaped(out_dir, "second_1x1", (1, 1))
    reshaped(out_dir, "second_rank1", (2,))
    reshaped(out_dir, "second_empty", (0, 2))
    int64_second(out_dir)
    over_one(out_dir)
    mlp(out_dir)


if __name__ == "__main__":
    main()
