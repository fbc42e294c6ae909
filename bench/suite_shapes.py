"""Generated test suites of particular shapes, for bench/side_by_side.py.

- The dense suite: few declarations, long functions whose statements are deeply nested
  expressions with qualified operators, LOOP_INFO loops and IC_INFO accesses; and its plain-C
  twin, the same code without the annotations.
- The scaling shapes: many functions, globals, prototypes or iteration contexts in one suite,
  and functions each with a local of a global's name beside functions using that global.
  Each is written at a count; the benchmark compares a count with 16 times it.

Everything is deterministic: the same arguments write the same bytes.
"""

import random
from pathlib import Path

# --- the dense suite --------------------------------------------------------------------------

# Test files per scale unit and the functions in each; a file is about 24 KiB, as the main
# suite's are.
DENSE_FILES_PER_SCALE = 100
DENSE_FUNCTIONS_PER_FILE = 2
DENSE_STATEMENTS_PER_FUNCTION = 34
DENSE_DEPTH = 4

# Binary operators: the qualified word and the C operator.
DENSE_BINARY = [("ADD", "+"), ("SUB", "-"), ("MUL", "*"), ("DIV", "/"), ("MOD", "%"),
                ("LEFT", "<<"), ("RIGHT", ">>"), ("BITWISE_AND", "&"), ("BITWISE_OR", "|"),
                ("XOR", "^")]
DENSE_COMPARISON = [("LESS", "<"), ("GREATER", ">"), ("LE", "<="), ("GE", ">="), ("EQ", "=="),
                    ("NE", "!=")]
DENSE_LOGICAL = [("AND", "&&"), ("OR", "||")]
DENSE_UNARY = [("U_MINUS", "-"), ("COMPL", "~")]
DENSE_TRUTH_VALUED = {"LESS", "GREATER", "LE", "GE", "EQ", "NE", "AND", "OR", "NOT"}
# The qualifier groups an operation may take, at most one of each.
DENSE_QUALIFIERS = [
    ["OPLEVEL = CODE", "OPLEVEL = UNSCALED", "OPLEVEL = SCALED"],
    ["MIN = -{k}, MAX = {k}", "MIN = 0, MAX = {k}"],
    ["TYPE = sint32", "TYPE = sint16"],
    ["SCALE = LSB_1", "LSB = 0.5, OFFSET = 0"],
]

# Typedefs of the base type names the twin uses (those of the default host configuration).
DENSE_TWIN_PROLOGUE = """/* Plain-C twin of the dense test suite. */
typedef short sint16;
typedef int sint32;
typedef unsigned char uint8;
"""


class _Both:
    """Text written to a test file and to its twin at once; `spot` writes what differs."""

    def __init__(self):
        self.itf = []
        self.c = []

    def __iadd__(self, text):
        self.itf.append(text)
        self.c.append(text)
        return self

    def spot(self, itf_text, c_text):
        self.itf.append(itf_text)
        self.c.append(c_text)


def _qualifier(rng, word=""):
    """One to three qualifiers; no range for operations whose result is a truth value."""
    groups = DENSE_QUALIFIERS
    if word in DENSE_TRUTH_VALUED:
        groups = [group for group in groups if not group[0].startswith("MIN")]
    groups = rng.sample(groups, rng.randint(1, min(3, len(groups))))
    k = rng.choice([10, 100, 1000])
    return ", ".join(rng.choice(group).format(k=k) for group in groups)


def _expression(out, rng, depth, leaves):
    """A nested arithmetic expression of `depth` levels; every operation in parentheses, so
    that both sides group alike, and about two in three of them qualified."""
    if depth == 0:
        out += rng.choice(leaves)
        return
    roll = rng.random()
    if roll < 0.12:
        word, op = rng.choice(DENSE_UNARY)
        _operator(out, rng, word, op, "")
        out += "("
        _expression(out, rng, depth - 1, leaves)
        out += ")"
        return
    if roll < 0.18:
        out += "(sint32) "
        out.spot(f"CAST({_qualifier(rng)}) ", "")
        out += "("
        _expression(out, rng, depth - 1, leaves)
        out += ")"
        return
    _binary(out, rng, DENSE_BINARY, _expression, depth - 1, leaves)


def _binary(out, rng, operators, operand, depth, leaves):
    """One of `operators` between two operands written by `operand`, in parentheses."""
    word, op = rng.choice(operators)
    out += "("
    operand(out, rng, depth, leaves)
    _operator(out, rng, word, op, " ")
    operand(out, rng, depth, leaves)
    out += ")"


def _condition(out, rng, depth, leaves):
    """Comparisons of arithmetic expressions, joined by && and || and negated by !."""
    roll = rng.random()
    if depth <= 1 or roll < 0.5:
        _binary(out, rng, DENSE_COMPARISON, _expression, max(depth - 1, 0), leaves)
    elif roll < 0.6:
        _operator(out, rng, "NOT", "!", "")
        out += "("
        _condition(out, rng, depth - 1, leaves)
        out += ")"
    else:
        _binary(out, rng, DENSE_LOGICAL, _condition, depth - 1, leaves)


def _operator(out, rng, word, op, space):
    if rng.random() < 0.66:
        out.spot(f"{space}{word}({_qualifier(rng, word)}) ", f"{space}{op}{space}")
    else:
        out += f"{space}{op}{space}"


def _dense_function(out, rng, number, f):
    ic = f"dic{number}"
    out += f"\nsint32 dense{number}_{f}(sint16 a, sint16 b, sint32 c)\n{{\n"
    out += "    sint16 i;\n    sint16 j;\n    sint32 x;\n    sint16 w[8];\n    x = 0;\n    j = 0;\n"
    leaves = ["a", "b", "c", "x", "j", f"d_in{number}", f"d_buf{number}[3]", "w[2]", "w[j]",
              "7", "12", "3", "250"]
    loop_leaves = leaves + ["i", "w[i]", f"d_buf{number}[i]"]
    for s in range(DENSE_STATEMENTS_PER_FUNCTION):
        kind = s % 6
        if kind in (0, 3):
            out += "    x = "
            _expression(out, rng, DENSE_DEPTH, leaves)
            out += ";\n"
        elif kind == 1:
            out += "    for (i = 0; i < 8; i++"
            out.spot(f"; LOOP_INFO(VAR = i); IC_INFO(NAME = {ic})", "")
            out += ") {\n        w["
            out.spot(f"IC_INFO(NAME = {ic}, OFFSET = 0)", "i")
            out += "] = "
            _expression(out, rng, DENSE_DEPTH - 1, loop_leaves)
            out += ";\n        x = x"
            out.spot(f" ADD({_qualifier(rng)}) ", " + ")
            _expression(out, rng, DENSE_DEPTH - 1, loop_leaves)
            out += ";\n    }\n"
        elif kind == 2:
            out += "    if ("
            _condition(out, rng, DENSE_DEPTH - 1, leaves)
            out += ") {\n        a = "
            _expression(out, rng, DENSE_DEPTH - 1, leaves)
            out += ";\n    } else {\n        b = "
            _expression(out, rng, DENSE_DEPTH - 1, leaves)
            out += ";\n    }\n"
        elif kind == 4:
            out += "    while (j < 8"
            out.spot("; LOOP_INFO(VAR = j)", "")
            out += ") {\n        j = j"
            out.spot(" ADD(OPLEVEL = CODE) ", " + ")
            out += "1;\n        x = "
            _expression(out, rng, DENSE_DEPTH - 1, leaves)
            out += ";\n    }\n"
        else:
            out += f"    d_acc{number} = d_acc{number}"
            out.spot(f" SUB({_qualifier(rng)}) ", " - ")
            _expression(out, rng, DENSE_DEPTH, leaves)
            out += ";\n"
    out += "    return x;\n}\n"


def _dense_file(number):
    """Test file `number` and its part of the twin."""
    rng = random.Random(number)
    out = _Both()
    out += f"/* module {number}: dense expressions */\n"
    out.spot("SMB_INFO(MIN = -1000, MAX = 1000, SCALE = LSB_1) ", "")
    out += f"sint16 d_in{number};\nsint32 d_acc{number};\nsint16 d_buf{number}[8];\n"
    out.spot(f"DEFINE_ITERATION_CONTEXT(NAME = dic{number}, SLICE = 0:7)\n", "")
    for f in range(DENSE_FUNCTIONS_PER_FILE):
        _dense_function(out, rng, number, f)
    return "".join(out.itf), "".join(out.c)


def write_dense(folder, scale, files=None):
    """The dense suite (folder/suite/*.itf) and its twin (folder/twin.c): `files` test files,
    DENSE_FILES_PER_SCALE per scale unit unless given. Returns (suite, twin, files)."""
    count = files if files is not None else scale * DENSE_FILES_PER_SCALE
    suite = Path(folder) / "suite"
    suite.mkdir(parents=True, exist_ok=True)
    for old in suite.glob("*.itf"):
        old.unlink()
    twin = [DENSE_TWIN_PROLOGUE]
    for number in range(count):
        itf, c = _dense_file(number)
        (suite / f"dense{number}.itf").write_text(itf)
        twin.append(f"\n/* dense{number}.itf */\n{c}")
    (Path(folder) / "twin.c").write_text("".join(twin))
    return suite, Path(folder) / "twin.c", count


# --- the scaling shapes -----------------------------------------------------------------------

# Items per test file: a shape at count N is N / SHAPE_ITEMS_PER_FILE files (the last one
# shorter), so that 16 times the count is 16 times the files of the same size.
SHAPE_ITEMS_PER_FILE = 625


def _functions(i):
    return f"sint16 f{i}(sint16 a)\n{{\n    return a + {i % 100};\n}}\n"


def _globals(i):
    return f"sint16 g{i};\n"


def _prototypes(i):
    return f"sint16 p{i}(sint16 a, uint8 b);\n"


def _contexts(i):
    return f"DEFINE_ITERATION_CONTEXT(NAME = c{i}, SLICE = 0:3)\n"


def _shadowed(i):
    return f"void f{i}()\n{{\n    sint16 v;\n    v = 1;\n}}\nvoid g{i}()\n{{\n    v = 2;\n}}\n"


# name: (what one item is, its text, the text before the first item, the count the benchmark
# takes by default, the functions and the file-level symbols of the code model per item)
SHAPES = {
    "functions": ("a function of one statement", _functions, "", 100_000, 1, 0),
    "globals": ("a global variable", _globals, "", 100_000, 0, 1),
    "prototypes": ("a function prototype", _prototypes, "", 100_000, 1, 0),
    "contexts": ("a DEFINE_ITERATION_CONTEXT line", _contexts, "", 100_000, 0, 0),
    "shadowed": ("a function with a local v, and one using the global v", _shadowed,
                 "sint16 v;\n", 20_000, 2, 0),
}


def expected_model(shape, count):
    """The functions and file-level symbols a run over `count` items of `shape` makes."""
    _, _, head, _, functions, symbols = SHAPES[shape]
    return count * functions, count * symbols + head.count(";")


def write_shape(folder, shape, count):
    """Writes `count` items of `shape` as folder/*.itf; returns the number of files."""
    _, item, head, *_ = SHAPES[shape]
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob("*.itf"):
        old.unlink()
    files = 0
    for first in range(0, count, SHAPE_ITEMS_PER_FILE):
        text = [head] if first == 0 else []
        text += [item(i) for i in range(first, min(count, first + SHAPE_ITEMS_PER_FILE))]
        (folder / f"{shape}{files}.itf").write_text("".join(text))
        files += 1
    return files
