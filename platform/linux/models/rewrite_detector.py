"""Rewrites the PP-OCRv4 text detector for OpenCV 4.6's DNN module. The rewritten model computes the
same map (within float rounding); only its form changes. Runs at build time with Debian's python3-onnx.

- Each Clip node gets its bounds as the attributes min and max: OpenCV 4.6's importer reads no others,
  and this opset-11 model passes them as two more inputs, each the output of a Constant node.
- x * Clip(x + 3, 0, 6) / 6 becomes one HardSwish node, and the constant scale and shift steps next to
  a convolution go into its weights and bias: a Mul or an Add by a constant or a BatchNormalization
  after one, a Mul and an Add by constants before a 1x1 one without padding (before a padded one they
  would change its edges). OpenCV runs each step as a pass of its own over the whole map, and these
  passes took about a third of the model's time.
- The input gets the size SIDE (the detector's tiles) in place of its dynamic dimensions. Without
  sizes, OpenCV's importer takes the squeeze-and-excite products (a map times one value per channel)
  for element-wise ones, which then run through its general broadcasting several times slower. The
  model still runs at any size.

With --clip-only, only the first step: the model as the importer needs it, to check the others against.

Usage: python3 rewrite_detector.py [--clip-only] SIDE SOURCE.onnx TARGET.onnx
"""

import sys
from collections import Counter

import numpy as np
import onnx
from onnx import helper, numpy_helper


class Graph:
    """The model's nodes with their constants' values and who reads each value."""

    def __init__(self, model):
        self.model = model
        self.values = {}
        for node in model.graph.node:
            if node.op_type == "Constant":
                tensor = next(a.t for a in node.attribute if a.name == "value")
                self.values[node.output[0]] = numpy_helper.to_array(tensor)
        for tensor in model.graph.initializer:
            self.values[tensor.name] = numpy_helper.to_array(tensor)
        self.nodes = [node for node in model.graph.node if node.op_type != "Constant"]
        self.outputs = {output.name for output in model.graph.output}
        self.added = 0

    def constant(self, name):
        return self.values.get(name)

    def readers(self, name):
        return [node for node in self.nodes if name in node.input]

    def only_reader(self, name, op_type=None):
        """The one node that reads `name`, of `op_type` if given; None when there are more or none."""
        readers = self.readers(name)
        if len(readers) != 1 or name in self.outputs or (op_type and readers[0].op_type != op_type):
            return None
        return readers[0]

    def variable_and_constant(self, node):
        """For a node of two inputs, one of them constant: the other input's name and the constant."""
        first, second = node.input
        if self.constant(second) is not None and self.constant(first) is None:
            return first, self.constant(second)
        if self.constant(first) is not None and self.constant(second) is None:
            return second, self.constant(first)
        return None, None

    def new_constant(self, hint, value):
        self.added += 1
        name = f"{hint}.rewritten{self.added}"
        self.values[name] = value.astype(np.float32)
        return name

    def remove(self, *nodes):
        gone = {id(node) for node in nodes}
        self.nodes = [node for node in self.nodes if id(node) not in gone]

    def save(self, target):
        graph = self.model.graph
        read = {name for node in self.nodes for name in node.input}
        initializers = {tensor.name for tensor in graph.initializer}
        constants = [
            helper.make_node("Constant", [], [name], value=numpy_helper.from_array(np.asarray(value), name))
            for name, value in self.values.items()
            if name in read and name not in initializers
        ]
        del graph.node[:]
        graph.node.extend(constants + self.nodes)
        onnx.save(self.model, target)


def scalar(value, equal_to=None):
    if value is None or value.size != 1:
        return None
    number = float(value.reshape(-1)[0])
    return number if equal_to is None or number == equal_to else None


def per_channel(value, channels):
    """A constant as one value per channel: a single value for all, or one for each."""
    if value is None:
        return None
    if value.size == 1:
        return np.full(channels, float(value.reshape(-1)[0]), np.float32)
    if value.size == channels and max(value.shape) == channels:
        return value.reshape(channels).astype(np.float32)
    return None


def attribute(node, name, default):
    return next((helper.get_attribute_value(a) for a in node.attribute if a.name == name), default)


def rewrite_clips(graph):
    rewritten = 0
    for node in graph.nodes:
        if node.op_type != "Clip" or len(node.input) == 1:
            continue
        bounds = list(node.input[1:])
        del node.input[1:]
        for name, bound in zip(("min", "max"), bounds):
            if not bound:
                continue
            value = scalar(graph.constant(bound))
            if value is None:
                raise SystemExit(f"rewrite_detector: Clip bound {bound} is not a constant")
            node.attribute.append(helper.make_attribute(name, value))
        rewritten += 1
    if rewritten == 0:
        raise SystemExit("rewrite_detector: the model has no Clip node with its bounds as inputs")
    return rewritten


def join_hard_swishes(graph):
    """Add(x, 3) -> Clip(0, 6) -> Mul(x, ·) -> Div(·, 6) becomes HardSwish(x)."""
    joined = 0
    for add in list(graph.nodes):
        if add.op_type != "Add":
            continue
        x, three = graph.variable_and_constant(add)
        if x is None or scalar(three, 3.0) is None:
            continue
        clip = graph.only_reader(add.output[0], "Clip")
        if clip is None or attribute(clip, "min", None) != 0.0 or attribute(clip, "max", None) != 6.0:
            continue
        mul = graph.only_reader(clip.output[0], "Mul")
        if mul is None or x not in mul.input:
            continue
        div = graph.only_reader(mul.output[0], "Div")
        if div is None or div.input[0] != mul.output[0] or scalar(graph.constant(div.input[1]), 6.0) is None:
            continue
        add.CopyFrom(helper.make_node("HardSwish", [x], [div.output[0]], name=add.name))
        graph.remove(clip, mul, div)
        joined += 1
    return joined


def output_channels(graph, conv):
    weights = graph.constant(conv.input[1])
    if conv.op_type == "Conv":
        return weights.shape[0]
    return weights.shape[1] if attribute(conv, "group", 1) == 1 else None


def fold_after(graph, conv, step):
    """Folds `step`, the one reader of `conv`'s output, into its weights and bias, if it scales or
    shifts each channel by a constant. True when it did."""
    channels = output_channels(graph, conv)
    if channels is None:
        return False
    weights = graph.constant(conv.input[1])
    bias = graph.constant(conv.input[2]) if len(conv.input) > 2 else np.zeros(channels, np.float32)
    scale = shift = None
    if step.op_type in ("Mul", "Add"):
        _, value = graph.variable_and_constant(step)
        value = per_channel(value, channels)
        if value is None:
            return False
        scale, shift = (value, 0.0) if step.op_type == "Mul" else (1.0, value)
    elif step.op_type == "BatchNormalization":
        gamma, beta, mean, variance = (graph.constant(name) for name in step.input[1:5])
        if any(value is None for value in (gamma, beta, mean, variance)):
            return False
        scale = gamma / np.sqrt(variance + attribute(step, "epsilon", 1e-5))
        shift = beta - mean * scale
    else:
        return False
    scale = np.broadcast_to(np.asarray(scale, np.float32), (channels,))
    axis = (-1, 1, 1, 1) if conv.op_type == "Conv" else (1, -1, 1, 1)
    weights = weights * scale.reshape(axis)
    bias = bias * scale + shift
    del conv.input[1:]
    conv.input.extend([graph.new_constant(conv.name + ".w", weights), graph.new_constant(conv.name + ".b", bias)])
    conv.output[0] = step.output[0]
    graph.remove(step)
    return True


def fold_before(graph, mul):
    """Mul(x, a) -> Add(·, b) -> a 1x1 Conv without padding: a and b go into the convolution's
    weights and bias. True when it did."""
    x, a = graph.variable_and_constant(mul)
    if x is None:
        return False
    add = graph.only_reader(mul.output[0], "Add")
    if add is None:
        return False
    _, b = graph.variable_and_constant(add)
    conv = graph.only_reader(add.output[0], "Conv")
    if b is None or conv is None or conv.input[0] != add.output[0]:
        return False
    weights = graph.constant(conv.input[1])
    if (weights is None or weights.shape[2:] != (1, 1) or attribute(conv, "group", 1) != 1
            or any(attribute(conv, "pads", [0])) or (len(conv.input) > 2 and graph.constant(conv.input[2]) is None)):
        return False
    inputs = weights.shape[1]
    a, b = per_channel(a, inputs), per_channel(b, inputs)
    if a is None or b is None:
        return False
    bias = graph.constant(conv.input[2]) if len(conv.input) > 2 else np.zeros(weights.shape[0], np.float32)
    bias = bias + weights[:, :, 0, 0] @ b
    weights = weights * a.reshape(1, -1, 1, 1)
    conv.input[0] = x
    del conv.input[1:]
    conv.input.extend([graph.new_constant(conv.name + ".w", weights), graph.new_constant(conv.name + ".b", bias)])
    graph.remove(mul, add)
    return True


def fold_scales_and_shifts(graph):
    folded = Counter()
    progress = True
    while progress:
        progress = False
        for node in list(graph.nodes):
            if not any(node is kept for kept in graph.nodes):
                continue
            if node.op_type in ("Conv", "ConvTranspose") and graph.constant(node.input[1]) is not None:
                step = graph.only_reader(node.output[0])
                if step is not None and fold_after(graph, node, step):
                    folded[step.op_type + " after"] += 1
                    progress = True
            elif node.op_type == "Mul" and fold_before(graph, node):
                folded["Mul and Add before"] += 1
                progress = True
    return folded


def fix_input_size(model, side):
    for graph_input in model.graph.input:
        dims = graph_input.type.tensor_type.shape.dim
        if len(dims) != 4:
            raise SystemExit(f"rewrite_detector: the input {graph_input.name} is not an image batch")
        for dim, size in zip(dims, (1, 3, side, side)):
            dim.Clear()
            dim.dim_value = size


def main():
    args = sys.argv[1:]
    clip_only = args[:1] == ["--clip-only"]
    if clip_only:
        args = args[1:]
    if len(args) != 3:
        raise SystemExit(__doc__)
    side, source, target = int(args[0]), args[1], args[2]
    model = onnx.load(source)
    graph = Graph(model)
    report = [f"{rewrite_clips(graph)} Clip nodes given their bounds"]
    if not clip_only:
        report.append(f"{join_hard_swishes(graph)} hard swishes joined")
        report += [f"{count} {what} a convolution folded" for what, count in sorted(fold_scales_and_shifts(graph).items())]
        fix_input_size(model, side)
    graph.save(target)
    print(f"rewrite_detector: {target}: " + "; ".join(report))


if __name__ == "__main__":
    main()
