#!/usr/bin/env python3
"""Checks a syntax-tree HTML dump in a real headless browser.

Writes the dump of a suite with itf-run --dump-tree, then lets chromium crawl it from
index.html (which links every master page, ItfApplication.html among
them): every link of every page reached must lead to a page that loads, every
page must have a title that names its object, and every page of the folder must be reached.
The crawl runs as JavaScript in the browser (links resolved by the browser itself); its result
comes back through --dump-dom.

usage: check_dump_links.py --itf-run PATH --suite DIR [--chromium PATH]
"""
import argparse
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

CRAWLER = r"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>dump link check</title></head><body>
<pre id="result"></pre>
<script>
function load(url) {
  const request = new XMLHttpRequest();
  try {
    request.open("GET", url, false);
    request.send(null);
  } catch (e) {
    return null;
  }
  if (request.status !== 0 && request.status !== 200) return null;
  return request.responseText || null;
}
const root = new URL(decodeURIComponent(location.search.substring(1)));
const seen = new Set([root.href]);
const queue = [root.href];
const result = {pages: [], links: 0, broken: [], untitled: []};
while (queue.length > 0) {
  const page = queue.shift();
  const text = load(page);
  if (text === null) { result.broken.push(page); continue; }
  result.pages.push(page.substring(page.lastIndexOf("/") + 1));
  const doc = new DOMParser().parseFromString(text, "text/html");
  const title = doc.title.trim();
  if (title === "" || title === "Title") result.untitled.push(page);
  for (const anchor of doc.querySelectorAll("a[href]")) {
    const target = new URL(anchor.getAttribute("href"), page);
    target.hash = "";
    result.links++;
    if (!seen.has(target.href)) { seen.add(target.href); queue.push(target.href); }
  }
}
document.getElementById("result").textContent = JSON.stringify(result);
</script></body></html>
"""


def find_chromium(given):
    for name in [given, "chromium", "chromium-browser", "google-chrome"]:
        if name and shutil.which(name):
            return shutil.which(name)
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--itf-run", required=True)
    parser.add_argument("--suite", required=True)
    parser.add_argument("--chromium")
    args = parser.parse_args()

    chromium = find_chromium(args.chromium)
    if not chromium:
        print("chromium not found; scripts/dev.sh installs it")
        return 1
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        dump = work / "dump"
        run = subprocess.run([args.itf_run, "--dump-tree", str(dump), args.suite],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print("itf-run failed:", run.returncode, run.stderr)
            return 1
        (work / "crawl.html").write_text(CRAWLER)
        root = (dump / "index.html").as_uri()
        url = (work / "crawl.html").as_uri() + "?" + urllib.parse.quote(root, safe="")
        browser = subprocess.run(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
             "--allow-file-access-from-files", "--user-data-dir=" + str(work / "profile"),
             "--dump-dom", url],
            capture_output=True, text=True, timeout=600)
        found = re.search(r'<pre id="result">(.*?)</pre>', browser.stdout, re.S)
        if not found or not found.group(1).strip():
            print("the browser gave no result; its output:")
            print(browser.stdout[-2000:], browser.stderr[-2000:])
            return 1
        result = json.loads(found.group(1).replace("&quot;", '"').replace("&amp;", "&"))
        written = sorted(p.name for p in dump.glob("*.html"))
        unreached = sorted(set(written) - set(result["pages"]))
        print(f"{len(result['pages'])} pages reached of {len(written)} written, "
              f"{result['links']} links, {len(result['broken'])} broken, "
              f"{len(result['untitled'])} without a title naming their object")
        failed = False
        for label, items in [("broken link target", result["broken"]),
                             ("page without a title naming its object", result["untitled"]),
                             ("page no link leads to", unreached)]:
            for item in items[:10]:
                print(f"{label}: {item}")
            failed = failed or bool(items)
        if len(result["pages"]) < 2:
            print("the crawl reached no page beyond the master page")
            failed = True
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
