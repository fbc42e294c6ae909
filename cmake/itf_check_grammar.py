#!/usr/bin/env python3
"""Writes the checking grammar: the test-file grammar with every action emptied.

    itf_check_grammar.py GRAMMAR EPILOGUE OUTPUT

The rules keep their order, their precedence and their mid-rule places, so that the generated
automaton accepts and refuses exactly what the building parser does and stops at the same token;
only the tree is not built. The epilogue of GRAMMAR (after its second "%%") is replaced by
EPILOGUE, the checking parser's own entry.
"""
import sys


def skip_quoted(text, i):
    """The index after the quoted literal that starts at text[i]."""
    quote = text[i]
    i += 1
    while text[i] != quote:
        i += 2 if text[i] == "\\" else 1
    return i + 1


def skip_comment(text, i):
    """The index after the comment that starts at text[i], or i when none starts there."""
    if text.startswith("/*", i):
        return text.index("*/", i + 2) + 2
    if text.startswith("//", i):
        end = text.find("\n", i)
        return len(text) if end < 0 else end
    return i


def action_end(text, i):
    """The index after the brace that closes the action opened at text[i]."""
    depth = 0
    while True:
        after = skip_comment(text, i)
        if after != i:
            i = after
            continue
        c = text[i]
        if c in "'\"":
            i = skip_quoted(text, i)
            continue
        i += 1
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return i


def empty_actions(rules):
    out = []
    i = 0
    while i < len(rules):
        after = skip_comment(rules, i)
        if after != i:
            out.append(rules[i:after])
            i = after
        elif rules[i] in "'\"":
            after = skip_quoted(rules, i)
            out.append(rules[i:after])
            i = after
        elif rules[i] == "{":
            i = action_end(rules, i)
            out.append("{}")
        else:
            out.append(rules[i])
            i += 1
    return "".join(out)


def main(grammar, epilogue, output):
    text = open(grammar, encoding="utf-8").read()
    parts = text.split("\n%%\n")
    if len(parts) != 3:
        sys.exit(f"{grammar}: expected a prologue, rules and an epilogue separated by %%")
    prologue, rules, _ = parts
    checking = "\n%%\n".join([prologue, empty_actions(rules),
                              open(epilogue, encoding="utf-8").read()])
    with open(output, "w", encoding="utf-8") as out:
        out.write(checking)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
