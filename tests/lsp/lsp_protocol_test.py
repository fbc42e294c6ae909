#!/usr/bin/env python3
"""itf-lsp over a pipe: lifecycle, diagnostics as documents change, hover, definition, document
symbols, completion, broken input, and the end of the process.

usage: lsp_protocol_test.py ITF_LSP DEFAULT_HOST_CONFIG
Each check prints "ok: ..." or stops the test with what was expected and what came."""
import json
import pathlib
import queue
import subprocess
import sys
import tempfile
import threading
import time

WAIT = 60  # seconds: a bound for an answer, never a measure

A_GLOBALS = """sint16 clamp(sint16 speed)
{
    return speed;
}
SMB_INFO(MIN = -100, MAX = 100) sint16 speed;
sint32 total;
DEFINE_ITERATION_CONTEXT(NAME = ic_rows, SLICE = 0:7)
sint16 rows[8];
"""
B_MAIN = """sint16 offset;
void update()
{
    sint16 local;
    total = speed + offset;
    rows[IC_INFO(NAME = ic_rows)] = 0;
}
"""


class Failure(Exception):
    pass


def check(condition, what, got=None):
    if not condition:
        raise Failure(what + ("" if got is None else ": got " + json.dumps(got)[:2000]))


class Server:
    """The server process with a thread that reads its messages into a queue."""

    def __init__(self, program):
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.messages = queue.Queue()
        self.diagnostics = {}
        self.next_id = 0
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        out = self.process.stdout
        while True:
            header = b""
            while not header.endswith(b"\r\n\r\n"):
                byte = out.read(1)
                if not byte:
                    self.messages.put(None)
                    return
                header += byte
            length = int(header.split(b"Content-Length:")[1].split(b"\r\n")[0])
            self.messages.put(json.loads(out.read(length)))

    def write(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def send(self, message):
        body = json.dumps(message).encode()
        self.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def take(self):
        message = self.messages.get(timeout=WAIT)
        check(message is not None, "the server ended its output")
        if message.get("method") == "textDocument/publishDiagnostics":
            self.diagnostics[message["params"]["uri"]] = message["params"]["diagnostics"]
        return message

    def response(self, id):
        while True:
            message = self.take()
            if "method" not in message:
                check(message.get("id") == id, f"the response to request {id}", message)
                return message

    def request(self, method, params=None):
        self.next_id += 1
        self.send({"jsonrpc": "2.0", "id": self.next_id, "method": method, "params": params})
        return self.response(self.next_id)

    def result(self, method, params=None):
        answer = self.request(method, params)
        check("result" in answer, f"a result for {method}", answer)
        return answer["result"]

    def error(self, code, what):
        """The next message is an error response with `code`."""
        message = self.take()
        while "method" in message:
            message = self.take()
        check(message.get("error", {}).get("code") == code, f"error {code} for {what}", message)

    def notify(self, method, params):
        self.send({"jsonrpc": "2.0", "method": method, "params": params})

    def published(self, uri, condition, what):
        """Waits for diagnostics of `uri` for which `condition` holds."""
        while not (uri in self.diagnostics and condition(self.diagnostics[uri])):
            self.take()
        return self.diagnostics[uri]

    def start(self):
        self.result("initialize", {"processId": None, "rootUri": None, "capabilities": {}})
        self.notify("initialized", {})


def at(text, needle, shift=0):
    """The LSP position of `needle` in `text`, moved right by `shift`."""
    before = text[: text.index(needle) + shift]
    return {"line": before.count("\n"), "character": len(before) - before.rfind("\n") - 1}


def contains(range_, position):
    start, end = range_["start"], range_["end"]
    key = lambda p: (p["line"], p["character"])
    return key(start) <= key(position) < key(end)


def main(program, default_config, folder):
    config = json.loads(pathlib.Path(default_config).read_text())
    config["variableClasses"].append({"name": "BusVar", "scope": "global"})
    (folder / "host.json").write_text(json.dumps(config))
    (folder / "a_globals.itf").write_text(A_GLOBALS)
    (folder / "b_main.itf").write_text(B_MAIN)
    uri_a, uri_b = (f"file://{folder}/{name}" for name in ("a_globals.itf", "b_main.itf"))
    doc_a, doc_b = ({"uri": uri} for uri in (uri_a, uri_b))

    def open_doc(server, uri, text, version=1):
        server.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": "itf", "version": version, "text": text}})

    def change(server, uri, text, version):
        server.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": version},
                                                 "contentChanges": [{"text": text}]})

    # Lifecycle: nothing before initialize, exactly the announced capabilities.
    s = Server(program)
    s.send({"jsonrpc": "2.0", "id": 99, "method": "textDocument/hover", "params": {}})
    s.error(-32002, "a request before initialize")
    init = s.result("initialize", {"processId": None, "rootUri": None, "capabilities": {}})
    check(init["capabilities"] == {
        "textDocumentSync": {"openClose": True, "change": 1, "save": {"includeText": False}},
        "hoverProvider": True, "definitionProvider": True, "documentSymbolProvider": True,
        "completionProvider": {"triggerCharacters": ["(", ",", "=", " "]}},
        "the announced capabilities", init)
    check(s.request("initialize", {}).get("error", {}).get("code") == -32600,
          "a second initialize is refused")
    s.notify("initialized", {})
    print("ok: lifecycle before and at initialize")

    # Diagnostics: a syntax error on its token, moved by an edit, gone after a fix; a warning.
    broken = B_MAIN.replace("sint16 offset;", "sint16 offset bits;")
    open_doc(s, uri_b, broken)
    diagnostics = s.published(uri_b, lambda d: len(d) == 1, "the syntax error")
    d = diagnostics[0]
    check(d["severity"] == 1 and d["source"] == "itf" and isinstance(d["code"], int)
          and "Syntax error" in d["message"], "an error from itf with its number", d)
    check(d["range"] == {"start": at(broken, "bits"), "end": at(broken, "bits", 4)},
          "the error on the token 'bits'", d)
    moved = "\n\n" + broken
    change(s, uri_b, moved, 2)
    s.published(uri_b, lambda d: len(d) == 1 and d[0]["range"]["start"] == at(moved, "bits"),
                "the error two lines down")
    warned = "SMB_INFO(VAR_CLASS = LocalVar) sint16 odd;\n" + B_MAIN
    change(s, uri_b, warned, 3)
    d = s.published(uri_b, lambda d: len(d) == 1 and d[0]["severity"] == 2, "a warning")[0]
    check(d["range"]["start"]["line"] == 0, "the warning on line 1", d)
    change(s, uri_b, B_MAIN, 4)
    s.published(uri_b, lambda d: d == [], "no diagnostics after the fix")
    print("ok: diagnostics appear on their token, move with an edit, go after a fix")

    # Hover: a symbol's record, an operation's note, an annotation and a property of it.
    open_doc(s, uri_a, A_GLOBALS)
    s.published(uri_a, lambda d: d == [], "the run with both documents open")
    for doc, text, needle, shift, words in [
        (doc_b, B_MAIN, "speed + offset", 1, ["sint16 speed", "GlobalVar", "min -100"]),
        (doc_b, B_MAIN, "speed + offset", 6, ["+", "SCALED", "sint32"]),
        (doc_b, B_MAIN, "= speed", 0, ["=", "SCALED"]),
        (doc_a, A_GLOBALS, "SMB_INFO", 2, ["SMB_INFO", "before a declaration", "LSB"]),
        (doc_a, A_GLOBALS, "MIN =", 1, ["MIN", "SMB_INFO", "Without it"]),
        (doc_a, A_GLOBALS, "return speed", 8, ["sint16 speed", "parameter"]),
    ]:
        hover = s.result("textDocument/hover", {"textDocument": doc, "position": at(text, needle, shift)})
        value = hover and hover["contents"]["value"]
        check(value and all(w in value for w in words), f"hover on {needle!r}+{shift} with {words}", hover)
    print("ok: hover on a variable, an operator, an assignment, an annotation, a property, a parameter")

    # Definition: a global across files, a parameter where it hides the global, a context.
    for doc, text, needle, shift, target, declared in [
        (doc_b, B_MAIN, "speed + offset", 0, uri_a, at(A_GLOBALS, "sint16 speed;", 7)),
        (doc_b, B_MAIN, "offset;", 2, uri_b, at(B_MAIN, "offset;")),
        (doc_a, A_GLOBALS, "return speed", 7, uri_a, at(A_GLOBALS, "speed)")),
        (doc_b, B_MAIN, "ic_rows", 3, uri_a, at(A_GLOBALS, "ic_rows")),
        (doc_b, B_MAIN, "update", 0, uri_b, at(B_MAIN, "update")),
    ]:
        found = s.result("textDocument/definition", {"textDocument": doc, "position": at(text, needle, shift)})
        check(found and found["uri"] == target and contains(found["range"], declared),
              f"the definition of {needle!r} at {target} {declared}", found)
    print("ok: definitions across files, of a parameter, of an iteration context")

    symbols = s.result("textDocument/documentSymbol", {"textDocument": doc_a})
    check(sorted((x["name"], x["kind"]) for x in symbols) ==
          [("clamp", 12), ("ic_rows", 14), ("rows", 13), ("speed", 13), ("total", 13)],
          "the functions, globals and contexts of a_globals.itf, no parameter", symbols)
    symbols = s.result("textDocument/documentSymbol", {"textDocument": doc_b})
    check(sorted(x["name"] for x in symbols) == ["offset", "update"], "no local among them", symbols)
    print("ok: document symbols")

    # Completion: properties of the annotation at hand, values of the property before "=".
    for line, offered, foreign in [
        ("SMB_INFO(", ["LSB", "VAR_CLASS", "SMB_KIND"], ["ACCESS", "STRICTLY", "SLICE", "NAME"]),
        ("SMB_INFO(LSB = 1, OFF", ["OFFSET", "MIN"], ["ACCESS"]),
        ("x = a ADD(OPLEVEL = ", ["SCALED", "UNSCALED", "CODE"], ["LSB"]),
        ("f(ARG_INFO(", ["ACCESS", "OPLEVEL"], ["STRICTLY", "VAR_CLASS"]),
        ("SMB_INFO(VAR_CLASS = ", ["BusVar", "GlobalVar"], ["StdFunction"]),
        ("SMB_INFO(SMB_KIND = ", ["SMB_VARIABLE", "SMB_FUNCTION"], ["SCALED"]),
        ("SMB_INFO(SCALE = ", ["DEFAULT_SCALING"], []),
        ("x = rows[IC_INFO(NAME = ", ["ic_rows"], ["SCALED"]),
        ("x = rows[IDX_INFO(", ["STRICTLY"], ["NAME"]),
        ("x = offset + ", [], ["LSB", "SCALED"]),
    ]:
        text = B_MAIN + line
        change(s, uri_b, text, 10)
        result = s.result("textDocument/completion", {"textDocument": doc_b,
                                                      "position": at(text, line, len(line))})
        labels = [item["label"] for item in (result.get("items", []) if isinstance(result, dict) else result)]
        check(all(x in labels for x in offered) and not any(x in labels for x in foreign),
              f"completion after {line!r} offering {offered}, not {foreign}", labels)
    change(s, uri_b, B_MAIN, 11)
    print("ok: completion of properties and values (levels, classes of host.json, kinds, contexts)")

    # Broken input: each gets its error and the server reads on.
    frame = lambda body: b"Content-Length: %d\r\n\r\n" % len(body) + body
    unknown = frame(b'{"jsonrpc":"2.0","id":7,"method":"itf/nothing"}')
    for data, codes, what in [
        (b"Content-Type: x\r\n\r\n", [-32700], "a header without Content-Length"),
        (b"Content-Length: x1\r\n\r\n", [-32700], "a length that is no number"),
        # The cut body swallows the next message's header; reading goes on from that header.
        (b'Content-Length: 40\r\n\r\n{"jsonrpc":"2.0",' + unknown, [-32700, -32601],
         "a truncated body before an unknown method"),
        (frame(b"{nope:}"), [-32700], "invalid JSON"),
        (frame(b"[]"), [-32600], "a message that is no object"),
        (frame(b'{"jsonrpc":"2.0","id":8,"method":3}'), [-32600], "a method that is no text"),
    ]:
        s.write(data)
        for code in codes:
            s.error(code, what)
    # An empty length is a bad header, not an empty message; a header ended by bare LF is read.
    s.write(b"Content-Length: \r\n\r\n")
    message = s.take()
    while "method" in message:
        message = s.take()
    check("header" in message.get("error", {}).get("message", ""),
          "an empty Content-Length refused as a bad header", message)
    s.write(b'Content-Length: 49\n\n{"jsonrpc":"2.0","id":900,"method":"itf/nothing"}')
    check(s.response(900).get("error", {}).get("code") == -32601,
          "a request whose header ends with bare LF is read whole")
    past = {"line": 1000, "character": 0}
    check(s.request("textDocument/hover", {"textDocument": doc_b, "position": past})
          .get("error", {}).get("code") == -32602, "a position past the end is refused")
    # Hover answers from the last finished run, which may still be that of an earlier text.
    deadline = time.monotonic() + WAIT
    while s.result("textDocument/hover", {"textDocument": doc_b,
                                          "position": at(B_MAIN, "update")}) is None:
        check(time.monotonic() < deadline, "the server answers after broken input")
        time.sleep(0.05)
    print("ok: broken headers, bodies, JSON, unknown methods and positions get errors")

    # A 100 000-term chain, and a document deleted on disk while it is open.
    chain = "sint16 x;\nvoid chain()\n{\n    x = " + " + ".join(["x"] * 100000) + ";\n}\n"
    open_doc(s, f"file://{folder}/c_chain.itf", chain)
    s.published(f"file://{folder}/c_chain.itf", lambda d: True, "diagnostics of the long chain")
    (folder / "a_globals.itf").unlink()
    change(s, uri_a, A_GLOBALS + "\n", 2)
    s.published(uri_b, lambda d: d == [], "b_main.itf still sees the globals of the open a_globals.itf")
    check(s.result("textDocument/definition", {"textDocument": doc_b,
                                               "position": at(B_MAIN, "speed +")})["uri"] == uri_a,
          "the definition in the deleted but open document")
    print("ok: a 100 000-term chain and a deleted document")

    # A file name with a blank, opened under its escaped URI, stands in for the file on disk.
    spaced = "void spaced() { undeclared_s = 1; }\n"
    (folder / "d e.itf").write_text(spaced)
    uri_d = f"file://{folder}/d%20e.itf"
    open_doc(s, uri_d, spaced)
    found = s.published(uri_d, lambda d: len(d) > 0, "diagnostics of d e.itf")
    check(len(found) == 1 and "undeclared_s" in found[0]["message"],
          "one message for d e.itf, the file and its open document taken as one", found)
    s.notify("textDocument/didClose", {"textDocument": {"uri": uri_d}})
    (folder / "d e.itf").unlink()
    s.notify("textDocument/didSave", {"textDocument": doc_b})
    s.published(uri_b, lambda d: d == [], "b_main.itf clean again without d e.itf")
    print("ok: an escaped file name")

    # A refused host.json is said on line 1 of each open document, and goes when it is mended.
    (folder / "host.json").write_text("{")
    s.notify("textDocument/didSave", {"textDocument": doc_b})
    for uri in (uri_a, uri_b):
        d = s.published(uri, lambda d: len(d) == 1, "the refused host.json")[0]
        check("host.json" in d["message"] and d["range"]["start"]["line"] == 0,
              "the refused host.json on line 1", d)
    (folder / "host.json").write_text(json.dumps(config))
    s.notify("textDocument/didSave", {"textDocument": doc_b})
    s.published(uri_a, lambda d: d == [], "no diagnostics once host.json is mended")
    print("ok: a message without a place on every open document")

    # The end: 0 after shutdown and exit, 1 for exit alone, and the end of input ends it.
    check(s.result("shutdown") is None, "shutdown answers null")
    check(s.request("textDocument/hover", {}).get("error", {}).get("code") == -32600,
          "requests after shutdown are refused")
    s.notify("exit", None)
    check(s.process.wait(WAIT) == 0, "exit status 0 after shutdown")
    s = Server(program)
    s.start()
    s.notify("exit", None)
    check(s.process.wait(WAIT) == 1, "exit status 1 without shutdown")
    s = Server(program)
    s.start()
    open_doc(s, uri_b, B_MAIN)
    s.process.stdin.close()
    check(s.process.wait(WAIT) == 1, "the end of input ends the server")
    print("ok: exit statuses and the end of input")


if __name__ == "__main__":
    try:
        with tempfile.TemporaryDirectory(prefix="itf-lsp-test-") as scratch:
            main(sys.argv[1], sys.argv[2], pathlib.Path(scratch).resolve())
    except (Failure, queue.Empty, subprocess.TimeoutExpired) as failure:
        print("FAIL:", str(failure) or "no answer in time")
        sys.exit(1)
    print("lsp.protocol: passed")
