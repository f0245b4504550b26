"""Rewrites the PP-OCRv4 text detector for OpenCV 4.6's ONNX importer, which takes a Clip node with one
input and its bounds as the attributes min and max: this opset-11 model passes the bounds as two more
inputs, each the output of a Constant node. Each such Clip gets the constants' values as attributes
and loses the two inputs; the Constant nodes that nothing else reads are dropped. Nothing else
changes. Runs at build time with Debian's python3-onnx.

Usage: python3 rewrite_detector.py SOURCE.onnx TARGET.onnx
"""

import sys

import onnx
from onnx import helper, numpy_helper


def main():
    source, target = sys.argv[1], sys.argv[2]
    model = onnx.load(source)
    graph = model.graph
    constants = {node.output[0]: node for node in graph.node if node.op_type == "Constant"}
    initializers = {tensor.name: tensor for tensor in graph.initializer}

    def value_of(name):
        if name in constants:
            tensor = next(a.t for a in constants[name].attribute if a.name == "value")
        elif name in initializers:
            tensor = initializers[name]
        else:
            raise SystemExit(f"rewrite_detector: Clip bound {name} is neither a constant nor an initializer")
        return float(numpy_helper.to_array(tensor).reshape(-1)[0])

    rewritten = 0
    for node in graph.node:
        if node.op_type != "Clip" or len(node.input) == 1:
            continue
        bounds = list(node.input[1:])
        names = ("min", "max")
        del node.input[1:]
        for name, bound in zip(names, bounds):
            if bound:
                node.attribute.append(helper.make_attribute(name, value_of(bound)))
        rewritten += 1

    used = {name for node in graph.node for name in node.input}
    kept = [node for node in graph.node if node.op_type != "Constant" or node.output[0] in used]
    del graph.node[:]
    graph.node.extend(kept)
    if rewritten == 0:
        raise SystemExit("rewrite_detector: the model has no Clip node with its bounds as inputs")
    onnx.save(model, target)
    print(f"rewrite_detector: {rewritten} Clip nodes rewritten into {target}")


if __name__ == "__main__":
    main()
