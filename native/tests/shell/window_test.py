#!/usr/bin/env python3
"""Real-window test of the program's test build under an X server (xvfb-run).

Usage: window_test.py <korvane_test_build> <tools dir> <korvane-fake-peers> <korvane-focus-window>
Each run gets a temporary home, data and cache folder and a small generated model.
"""
import ctypes
import ctypes.util
import http.server
import importlib.util
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
import urllib.request
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools"))
import gen_model  # noqa: E402
from proc_tree import children, running  # noqa: E402

BINARY = TOOLS = FAKE_PEERS = FOCUS_WINDOW = None

PROBE = r"""
const post = async (text) => JSON.parse(await window.webkit.messageHandlers.korvane.postMessage(text));
const call = (cmd, args) => post(JSON.stringify({ cmd, args }));
const out = { href: location.href, title: document.title };
out.stored = localStorage.getItem("korvane:probe");
localStorage.setItem("korvane:probe", "kept across a restart");
out.calls = {
  own: await call("get_data_status", {}),
  unknown: await call("no_such_command", {}),
  invalid: await call("get_item", { itemId: "not a number" }),
  outside_grants: await call("plugin:fs|read_file", { path: "/etc/passwd" }),
  granted: await call("plugin:app|version", {}),
  opener_scope: await call("plugin:opener|open_url", { url: "file:///etc/passwd" }),
  nul: await post(JSON.stringify({ cmd: "get_item", args: { itemId: 1 } }) + "\0" + "anything else"),
  after_nul: await call("get_item", { itemId: 1 }),
};
for (let i = 0; i < 100 && !document.getElementById("root").children.length; i++)
  await new Promise((r) => setTimeout(r, 100));
out.rendered = document.getElementById("root").children.length;
const script = document.querySelector('script[type="module"]');
out.script = script ? script.src : null;
out.script_type = script ? (await fetch(script.src)).headers.get("content-type") : null;
out.fallback = (await (await fetch("/no/such/view")).text()).includes('id="root"');
window.location.assign("https://example.invalid/");
await new Promise((r) => setTimeout(r, 300));
out.after_navigation = location.href;
out.popup = window.open("https://example.invalid/", "_blank") === null;
return JSON.stringify(out);
"""

# The last pre-game recommendation as the page keeps it in its local storage.
RECOMMENDATION_KEY = "korvane:lastRecommendation"

# Hands back the recommendation a former run kept and, once the core is there unless
# `before_the_core`, fires calls without waiting for them, gives them a moment to reach
# their peers, and keeps a new recommendation as the page does: the probe closes the
# window half a second later.
def closing_probe(calls, record, before_the_core=False):
    return f"""
const call = (cmd) => window.webkit.messageHandlers.korvane.postMessage(JSON.stringify({{ cmd, args: {{}} }}));
const stored = localStorage.getItem({json.dumps(RECOMMENDATION_KEY)});
{"" if before_the_core else 'await call("get_data_status");'}
{calls}
await new Promise((r) => setTimeout(r, 500));
localStorage.setItem({json.dumps(RECOMMENDATION_KEY)}, {json.dumps(json.dumps(record))});
return JSON.stringify({{ stored }});
"""


# Syncs that stall on silent peers, each queued behind the one before, and League client checks.
STALLING_CALLS = """
call("sync_items_meraki");
for (let i = 0; i < 10; i++) call("sync_items");
for (let i = 0; i < 3; i++) call("connect_to_lcu");
call("get_data_status");
"""
LCU_CALLS = 'for (let i = 0; i < 3; i++) call("connect_to_lcu");'

# Asks for a sync (the test waits for its connection to the silent static-data service), then
# never returns: the window is closed under the running script.
PENDING_PROBE = """
window.webkit.messageHandlers.korvane.postMessage(JSON.stringify({ cmd: "sync_items", args: {} }));
await new Promise(() => {});
"""

# Reports at once, then keeps the page's main thread busy for 20 s: the probe closes the window
# meanwhile, and the page's web process cannot end as the window goes.
BUSY_PROBE = """
setTimeout(() => { for (const end = Date.now() + 20000; Date.now() < end;); }, 100);
return "busy";
"""


# On the Live tab waiting for a game, with the League client connected: notes the
# endless animations, asks for the game once more (the test then takes the focus away) and,
# once the window is inactive, mounts a one-shot fade and an endless animation on a
# pseudo-element that takes its play state from the page's, waits for the fade's end and
# notes them again.
INACTIVE_PROBE = r"""
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const until = async (f) => { for (let i = 0; i < 600 && !f(); i++) await wait(100); return f(); };
const look = () => ({
  focused: document.hasFocus(),
  tab: document.querySelector(".tab-btn.active")?.textContent,
  lcu: document.querySelector(".status-badge")?.textContent,
  animations: document.getAnimations().filter((a) => a.effect.getTiming().iterations === Infinity)
    .map((a) => [a.effect.target.className + (a.effect.pseudoElement ?? ""), a.playState]),
  running: document.getAnimations().filter((a) => a.playState === "running").length,
});
await until(() => document.querySelector(".spinner-ring") &&
                  document.querySelector(".status-badge")?.textContent === "LCU Connected");
const active = look();
await window.webkit.messageHandlers.korvane.postMessage(JSON.stringify({ cmd: "check_live_game", args: {} }));
await until(() => !document.hasFocus());
const style = document.createElement("style");
style.textContent = ".probe-fade { animation: fadeIn 0.25s ease-out both; }" +
  " .probe-spin::after { content: ''; display: block; animation: spin 1s linear infinite;" +
  " animation-play-state: var(--endless); }";
document.head.append(style);
const fade = Object.assign(document.createElement("div"), { className: "probe-fade" });
const spin = Object.assign(document.createElement("div"), { className: "probe-spin" });
document.body.append(fade, spin);
await until(() => getComputedStyle(fade).opacity === "1");
return JSON.stringify({ active, inactive: { ...look(), fade: getComputedStyle(fade).opacity } });
"""

# Mounts a spinner ring and notes its endless animation; twice asks the test to switch the desktop's
# animation setting (a request to its server at SWITCH) and notes the animation again once the page hears
# of the change (30 s at most). First waits for the window to show.
MOTION_PROBE = r"""
const query = matchMedia("(prefers-reduced-motion: reduce)");
const ring = Object.assign(document.createElement("div"), { className: "spinner-ring" });
document.body.append(ring);
if (document.visibilityState !== "visible")
  await new Promise((r) => document.addEventListener("visibilitychange", r, { once: true }));
const look = () => ({ reduce: query.matches, name: getComputedStyle(ring).animationName,
                      animations: ring.getAnimations().map((a) => a.playState) });
const looks = [look()];
for (const animations of [0, 1]) {
  const changed = new Promise((r) => query.addEventListener("change", r, { once: true }));
  await fetch(`SWITCH?animations=${animations}`);
  await Promise.race([changed, new Promise((r) => setTimeout(r, 30000))]);
  looks.push(look());
}
return JSON.stringify(looks);
"""

# Waits until the rune import has shown "Imported!", then enables a button named "probe" that it added
# (aria-disabled: the accessibility bus tells the change) and ends once the test presses it; notes the
# import buttons as the page has them.
IMPORT_PROBE = r"""
const until = async (f) => { for (let i = 0; i < 900 && !f(); i++) await new Promise((r) => setTimeout(r, 100)); };
const marker = Object.assign(document.createElement("button"), { textContent: "probe" });
marker.setAttribute("aria-disabled", "true");
const pressed = new Promise((r) => marker.addEventListener("click", r));
document.body.append(marker);
await until(() => document.querySelector(".import-btn.runes")?.textContent === "Imported!");
marker.setAttribute("aria-disabled", "false");
await Promise.race([pressed, new Promise((r) => setTimeout(r, 60000))]);
return JSON.stringify([...document.querySelectorAll(".import-btn")].map((b) => [b.textContent, b.getAttribute("aria-disabled")]));
"""

# What every bus reader below begins with: the tree walk, and keys sent through the X server's test
# extension as from the keyboard (held keys are repeated by the server, as a real keyboard's are).
ATSPI_COMMON = r"""
import ctypes, json, time
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib

def tree(node):
    yield node
    try:
        children = [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except GLib.Error:  # gone meanwhile
        return
    for child in children:
        if child:
            yield from tree(child)

x11, xtest = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

def key(keysym, hold=0.0):
    display = x11.XOpenDisplay(None)
    code = x11.XKeysymToKeycode(display, keysym)
    xtest.XTestFakeKeyEvent(display, code, True, 0)
    x11.XFlush(display)
    time.sleep(hold)
    xtest.XTestFakeKeyEvent(display, code, False, 0)
    x11.XFlush(display)
    x11.XCloseDisplay(display)

ENTER = 0xFF0D
"""

# Focuses the rune card, counts each opening and closing of its dialog, and adds the probe's button, whose
# press (once a key has been held on the card) ends the script.
HELD_KEY_PROBE = r"""
const until = async (f) => { for (let i = 0; i < 900 && !f(); i++) await new Promise((r) => setTimeout(r, 100)); };
await until(() => document.querySelector(".rune-recommendation"));
const card = document.querySelector(".rune-recommendation");
const open = () => !!document.querySelector("dialog.rune-popover-overlay[open]");
const seen = { opened: 0, closed: 0, repeats: 0 };
let was = open();
new MutationObserver(() => {
  if (open() !== was) (was = open()) ? seen.opened++ : seen.closed++;
}).observe(document.body, { subtree: true, childList: true, attributeFilter: ["open"] });
document.addEventListener("keydown", (e) => e.repeat && seen.repeats++, true);
card?.focus();
const marker = Object.assign(document.createElement("button"), { textContent: "probe" });
const pressed = new Promise((r) => marker.addEventListener("click", r));
document.querySelector("main").after(marker);
await Promise.race([pressed, new Promise((r) => setTimeout(r, 60000))]);
return JSON.stringify({ ...seen, open: open() });
"""

# Once the probe's button is on the bus, holds Enter down for a second through the X server's test
# extension, so the server repeats it as a held key does, then presses the probe's button.
HELD_KEY_CLIENT = ATSPI_COMMON + r"""
out = {}
deadline = time.monotonic() + 60

def find():
    desktop = Atspi.get_desktop(0)
    try:
        for app in (desktop.get_child_at_index(i) for i in range(desktop.get_child_count())):
            if app and app.get_name() == "korvane":
                probe = next((n for n in tree(app) if n.get_role_name() == "push button" and n.get_name() == "probe"), None)
                if probe:
                    key(ENTER, hold=1)
                    time.sleep(0.5)
                    Atspi.Action.do_action(probe, 0)
                    out["held"] = True
                    Atspi.event_quit()
                    return False
    except GLib.Error:
        pass
    if time.monotonic() > deadline:
        out["error"] = "the probe's button is not on the bus"
        Atspi.event_quit()
        return False
    return True

print("ready", flush=True)
GLib.timeout_add(200, find)
Atspi.event_main()
print(json.dumps(out))
"""

# Reads the window's accessibility tree over AT-SPI as a screen reader does: inside libatspi's event loop,
# where the names and states it has read stay cached and only the bus's events change them. Finds the rune
# card and "Import Runes", presses the latter through its action and, once the probe's button is enabled,
# notes the object that has the focus. Prints one JSON object.
ATSPI_CLIENT = ATSPI_COMMON + r"""

def look(node):
    return {"role": node.get_role_name(), "name": node.get_name(),
            "states": sorted(s.value_nick for s in node.get_state_set().get_states())}

out, seen = {}, {}
deadline = time.monotonic() + 60

def find():
    desktop = Atspi.get_desktop(0)
    for app in (desktop.get_child_at_index(i) for i in range(desktop.get_child_count())):
        try:
            if not app or app.get_name() != "korvane":
                continue
            for node in tree(app):
                name = node.get_name() or ""
                if name.startswith("Rune Page: "):
                    seen["card"] = node
                elif node.get_role_name() == "push button" and name in ("Import Runes", "probe"):
                    seen[name] = node
        except GLib.Error:
            pass
    if {"card", "Import Runes", "probe"} <= seen.keys():
        out["card"], out["import"] = look(seen["card"]), look(seen["Import Runes"])
        Atspi.Action.do_action(seen["Import Runes"], 0)
        return False
    if time.monotonic() > deadline:
        out["error"] = "not on the bus: " + ", ".join({"card", "Import Runes", "probe"} - seen.keys())
        Atspi.event_quit()
        return False
    return True

def on_event(event):
    if event.type == "object:state-changed:focused" and event.detail1:
        seen["focused"] = event.source
    elif event.type == "object:state-changed:enabled" and event.detail1 and event.source == seen.get("probe"):
        out["imported"] = look(seen["focused"]) if "focused" in seen else None
        Atspi.Action.do_action(event.source, 0)
        Atspi.event_quit()

listener = Atspi.EventListener.new(on_event)
listener.register("object:state-changed")
print("ready", flush=True)
GLib.timeout_add(200, find)
GLib.timeout_add_seconds(90, lambda: Atspi.event_quit())
Atspi.event_main()
print(json.dumps(out))
"""

# A build on show in a fresh home, whose catalogue is empty (its items read "Loading..."), until the bus
# reader has synced the items and they are named; then the focus on "Import Runes", before the build path, and
# the probe's button, whose press ends the script. Answers the path's names and each item's details as shown.
BUILD_PATH_PROBE = r"""
const until = async (f) => { for (let i = 0; i < 900 && !f(); i++) await new Promise((r) => setTimeout(r, 100)); };
const items = () => [...document.querySelectorAll(".build-item")];
const names = () => items().map((i) => i.querySelector(".build-item-name").textContent);
await until(() => names().length === 6);
const before = names();
await until(() => !names().includes("Loading..."));
document.querySelector(".import-btn.runes").focus();
const marker = Object.assign(document.createElement("button"), { textContent: "probe" });
const pressed = new Promise((r) => marker.addEventListener("click", r));
document.body.append(marker);
await Promise.race([pressed, new Promise((r) => setTimeout(r, 60000))]);
const details = items().map((i) =>
  [...i.querySelectorAll(".tooltip-cost, .tooltip-stats, .tooltip-winrate")].map((d) => d.textContent).join(" "));
return JSON.stringify({ before, names: names(), details });
"""

# As a screen reader running before the window: notes the six build items while they read "Loading...", presses
# "Sync Items", and once the probe's button is there and "Import Runes" has the focus, presses Tab through the
# X server six times, noting at each focus event what a screen reader reads then from its cache: the focused
# object's role, name, description and number of children. Prints one JSON object.
BUILD_PATH_CLIENT = ATSPI_COMMON + r"""
TAB = 0xFF09
out, seen = {"focus": []}, {"phase": "loading"}
deadline = time.monotonic() + 90

def look(node):
    return {"role": node.get_role_name(), "name": node.get_name(), "description": node.get_description(),
            "children": node.get_child_count()}

def step():
    try:
        nodes = [n for app in (Atspi.get_desktop(0).get_child_at_index(i)
                               for i in range(Atspi.get_desktop(0).get_child_count()))
                 if app and app.get_name() == "korvane" for n in tree(app)]
        buttons = {n.get_name(): n for n in nodes if n.get_role_name() == "push button"}
        if seen["phase"] == "loading":
            loading = [n for n in nodes if n.get_name() == "Loading..."
                       and n.get_state_set().contains(Atspi.StateType.FOCUSABLE)]
            if len(loading) == 6 and "Sync Items" in buttons:
                out["loading"] = [look(n) for n in loading]
                seen["phase"] = "syncing"
                Atspi.Action.do_action(buttons["Sync Items"], 0)
        elif "probe" in buttons and seen.get("focused") and seen["focused"].get_name() == "Import Runes":
            seen["phase"], seen["probe"] = "tabbing", buttons["probe"]
            key(TAB)
            return False
    except GLib.Error:  # gone meanwhile
        pass
    if time.monotonic() > deadline:
        out["error"] = "no further than " + seen["phase"]
        Atspi.event_quit()
        return False
    return True

def on_event(event):
    if event.type != "object:state-changed:focused" or not event.detail1:
        return
    seen["focused"] = event.source
    if seen["phase"] != "tabbing":
        return
    out["focus"].append(look(event.source))
    if len(out["focus"]) < 6:
        key(TAB)
    else:
        Atspi.Action.do_action(seen["probe"], 0)
        Atspi.event_quit()

# The events a screen reader listens to, which also keep libatspi's cache as the bus tells it.
listener = Atspi.EventListener.new(on_event)
for kind in ["object:state-changed", "object:property-change", "object:children-changed", "window:activate"]:
    listener.register(kind)
print("ready", flush=True)
GLib.timeout_add(200, step)
GLib.timeout_add_seconds(100, lambda: Atspi.event_quit())
Atspi.event_main()
print(json.dumps(out))
"""

# Waits for the sync banner of a fresh home and paints its icon's text colour pure blue: a glyph
# drawn in the text colour (an outline or an empty box) is then blue, a colour emoji keeps its own.
BANNER_PROBE = r"""
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
for (let i = 0; i < 600 && !document.querySelector(".sync-banner-icon"); i++) await wait(100);
const icon = document.querySelector(".sync-banner-icon");
if (!icon) return JSON.stringify({ icon: null });
icon.style.color = "rgb(0, 0, 255)";
await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
const box = icon.getBoundingClientRect();
return JSON.stringify({ icon: icon.textContent, box: [box.left, box.top, box.right, box.bottom],
                        scale: window.devicePixelRatio });
"""


def png_rows(path, count):
    """The first `count` rows of an 8-bit RGB or RGBA PNG (as cairo writes them), each a list of (r, g, b)."""
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat = 8, b""
    while at < len(data):
        size = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + size]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = (int.from_bytes(body[0:4], "big"),
                                                             int.from_bytes(body[4:8], "big"), *body[8:13])
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
        elif kind == b"IDAT":
            idat += body
        at += 12 + size
    raw, step = zlib.decompress(idat), 4 if colour == 6 else 3
    stride, rows, prev = width * step, [], bytearray(width * step)
    for y in range(min(count, height)):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b, c = prev[i], prev[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, step)])
        prev = line
    return rows


# What GLib, GTK or WebKit write when the program misuses them, e.g.
# "(korvane:1): GLib-GObject-WARNING **: ...: instance '0x1' has no handler with id '2'".
GLIB_COMPLAINT = re.compile(r"^.*(?:GLib|-WARNING \*\*|-CRITICAL \*\*|has no handler with id).*$", re.M)


def glib_complaints(stderr):
    return GLIB_COMPLAINT.findall(stderr)


class Home:
    """A temporary user with a project folder holding a small model."""

    def __init__(self):
        root = Path(tempfile.mkdtemp(prefix="korvane-window-"))
        self.project = root / "project" / "native"
        self.project.mkdir(parents=True)
        (root / "project" / "ml").mkdir()
        subprocess.run([sys.executable, str(Path(TOOLS) / "gen_model.py"), "--size-mb", "0.2", "--seed", "3",
                        "--out", str(root / "project" / "ml" / "recommendation_model_v3.json")],
                       check=True, capture_output=True)
        self.root = root
        (root / "probe.js").write_text(PROBE)

    def cleanup(self):
        # The web view's helper processes may outlive the program for a moment and
        # still write their caches here.
        for _ in range(50):
            shutil.rmtree(self.root, ignore_errors=True)
            if not self.root.exists():
                return
            time.sleep(0.1)

    def env(self, **extra):
        env = dict(os.environ)
        env.update(HOME=str(self.root / "home"), XDG_DATA_HOME=str(self.root / "home" / "data"),
                   XDG_CACHE_HOME=str(self.root / "home" / "cache"), XDG_CONFIG_HOME=str(self.root / "home" / "config"),
                   KORVANE_TEST_PROJECT_DIR=str(self.project))
        env.update(extra)
        return env

    def run_probe(self):
        out = self.root / "probe.json"
        out.unlink(missing_ok=True)
        proc = subprocess.run([BINARY], env=self.env(KORVANE_TEST_PROBE=str(self.root / "probe.js"),
                                                     KORVANE_TEST_PROBE_OUT=str(out)),
                              capture_output=True, text=True, timeout=90)
        if proc.returncode != 0 or not out.exists():
            raise AssertionError(f"exit {proc.returncode}\n{proc.stderr[-3000:]}")
        report = json.loads(out.read_text())
        report["glib_complaints"] = glib_complaints(proc.stderr)
        return report


class WindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = Home()
        cls.first = cls.home.run_probe()
        cls.second = cls.home.run_probe()

    @classmethod
    def tearDownClass(cls):
        cls.home.cleanup()

    def test_window_title_and_size(self):
        r = self.first
        self.assertEqual(r["title"], "Korvane")
        self.assertEqual((r["width"], r["height"]), (1200, 750))
        # asked to shrink to 600 x 400, the page area stops at its minimum
        self.assertEqual((r["shrunk_width"], r["shrunk_height"]), (1100, 650))

    def test_page_served_from_the_asset_table_and_rendered(self):
        page = self.first["page"]
        self.assertEqual(self.first["uri"], "korvane://localhost/")
        self.assertEqual(page["title"], "Korvane")
        self.assertRegex(page["script"], r"^korvane://localhost/assets/[^/]+\.js$")
        self.assertEqual(page["script_type"], "text/javascript")
        self.assertTrue(page["fallback"])
        self.assertGreater(page["rendered"], 0)

    def test_bridge_answers_with_exact_texts(self):
        calls = self.first["page"]["calls"]
        self.assertTrue(calls["own"]["ok"])
        self.assertEqual(set(calls["own"]["value"]), {"item_count", "ddragon_version"})
        self.assertEqual(calls["unknown"], {"ok": False, "error": "Command no_such_command not found"})
        self.assertFalse(calls["invalid"]["ok"])
        self.assertTrue(calls["invalid"]["error"].startswith("invalid args `itemId` for command `get_item`: "),
                        calls["invalid"]["error"])
        self.assertEqual(calls["outside_grants"],
                         {"ok": False, "error": "Command plugin:fs|read_file not allowed by ACL"})
        self.assertEqual(calls["granted"], {"ok": True, "value": "0.2.2"})
        self.assertEqual(calls["opener_scope"], {"ok": False, "error": "Not allowed to open url file:///etc/passwd"})
        # the whole message is read, not the part before the NUL
        self.assertEqual(calls["nul"], {"ok": False, "error": "invalid bridge message: contains a NUL byte"})
        self.assertEqual(calls["after_nul"], {"ok": True, "value": None})

    def test_navigation_away_is_refused(self):
        page = self.first["page"]
        self.assertEqual(page["after_navigation"], "korvane://localhost/")
        self.assertTrue(page["popup"])

    def test_a_normal_close_writes_no_glib_warning(self):
        # the probe closes the window as the user does
        self.assertEqual(self.first["glib_complaints"], [])
        self.assertEqual(self.second["glib_complaints"], [])

    def test_local_storage_survives_a_restart(self):
        self.assertIsNone(self.first["page"]["stored"])
        self.assertEqual(self.second["page"]["stored"], "kept across a restart")


class SyncBannerTest(unittest.TestCase):
    def test_the_banner_icon_is_drawn_in_its_own_colours(self):
        home = Home()
        self.addCleanup(home.cleanup)
        (home.root / "banner.js").write_text(BANNER_PROBE)
        out, png = home.root / "banner.json", home.root / "banner.png"
        proc = subprocess.run([BINARY], env=home.env(KORVANE_TEST_PROBE=str(home.root / "banner.js"),
                                                     KORVANE_TEST_PROBE_OUT=str(out), KORVANE_TEST_SNAPSHOT=str(png)),
                              capture_output=True, text=True, timeout=90)
        self.assertEqual(proc.returncode, 0, proc.stderr[-2000:])
        page = json.loads(out.read_text())["page"]
        self.assertEqual(page["icon"], "\u26a0\ufe0f")
        left, top, right, bottom = (round(v * page["scale"]) for v in page["box"])
        region = [px for row in png_rows(png, bottom)[top:] for px in row[left:right]]
        self.assertGreater(len(region), 100, page)
        # The emoji's warning triangle is yellow; nothing in the text colour or the dark banner is warm.
        warm = sum(r > 160 and g > 100 and b < 100 for r, g, b in region)
        self.assertGreater(warm, len(region) // 20, f"{warm} warm pixels of {len(region)}")


class TestSettingsTest(unittest.TestCase):
    """A test setting the test build cannot use ends it with status 2 before anything starts."""

    def test_unusable_root_files_are_refused(self):
        home = Home()
        self.addCleanup(home.cleanup)
        empty, junk = home.root / "empty.pem", home.root / "junk.pem"
        empty.write_text("")
        junk.write_text("not a certificate\n")
        no_cert = "no certificate found in the root certificate text"
        for name in ("KORVANE_TEST_LIVE_ROOT_PEM", "KORVANE_TEST_LCU_ROOT_PEM", "KORVANE_TEST_PUBLIC_ROOT_PEM"):
            for value, problem in [(home.root, f"not a file: {home.root}"),
                                   (home.root / "none.pem", f"cannot read {home.root / 'none.pem'}"),
                                   (empty, f"{empty}: {no_cert}"), (junk, f"{junk}: {no_cert}")]:
                with self.subTest(name=name, value=value.name):
                    # A setting let through starts the program: it then ends at the page's first command.
                    env = home.env(KORVANE_TEST_EXIT_ON_FIRST_COMMAND="1", **{name: str(value)})
                    proc = subprocess.run([BINARY], env=env, capture_output=True, text=True, timeout=60)
                    self.assertEqual(proc.returncode, 2, proc.stderr[-2000:])
                    self.assertEqual(proc.stderr, f"korvane: {name}: {problem}\n")


class CompositingTest(unittest.TestCase):
    """Under the virtual X server GL renders in software: the view does not composite, unless the user says."""

    def test_policy_follows_the_renderer_and_the_users_switches(self):
        home = Home()
        self.addCleanup(home.cleanup)
        (home.root / "root.js").write_text("return JSON.stringify(document.documentElement.className);")
        empty, node = home.root / "dri-empty", home.root / "dri-node"
        empty.mkdir()
        node.mkdir()
        # not a device: the name alone makes the program ask EGL, which names llvmpipe here
        (node / "renderD128").write_text("")
        rows = [
            ("this machine", {}, "never"),
            ("no render node", {"KORVANE_TEST_DRI_FOLDER": str(empty)}, "never"),
            ("a render node, EGL asked", {"KORVANE_TEST_DRI_FOLDER": str(node)}, "never"),
            ("compositing forced by the user", {"WEBKIT_FORCE_COMPOSITING_MODE": "1"}, "always"),
            ("compositing disabled by the user",
             {"WEBKIT_DISABLE_COMPOSITING_MODE": "1", "KORVANE_TEST_DRI_FOLDER": str(node)}, "never"),
        ]
        for what, extra, policy in rows:
            with self.subTest(what):
                out = home.root / "root.json"
                out.unlink(missing_ok=True)
                env = home.env(KORVANE_TEST_PROBE=str(home.root / "root.js"), KORVANE_TEST_PROBE_OUT=str(out), **extra)
                for key in ("WEBKIT_FORCE_COMPOSITING_MODE", "WEBKIT_DISABLE_COMPOSITING_MODE"):
                    if key not in extra:
                        env.pop(key, None)
                proc = subprocess.run([BINARY], env=env, capture_output=True, text=True, timeout=90)
                self.assertTrue(out.exists(), proc.stderr[-2000:])
                report = json.loads(out.read_text())
                self.assertEqual(report["hardware_acceleration"], policy)
                # the page's style sheet steps its pulse exactly when nothing composites
                self.assertEqual("no-compositing" in report["page"].split(), policy == "never", report["page"])


class StartupErrorTest(unittest.TestCase):
    def setUp(self):
        self.home = Home()
        for model in (self.home.project.parent / "ml").iterdir():
            model.unlink()
        self.dialog = self.home.root / "dialog.txt"

    def tearDown(self):
        self.home.cleanup()

    def start(self, **env_changes):
        env = self.home.env(KORVANE_TEST_DIALOG_OUT=str(self.dialog))
        for key, value in env_changes.items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        proc = subprocess.run([BINARY], env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(proc.returncode, 101, proc.stderr[-2000:])
        self.assertIn("Model file exists: false", proc.stderr)
        self.assertIn("ERROR: Failed to load ML model from ", proc.stderr)
        return proc

    def test_missing_model_shows_the_error_box_and_exits_101(self):
        self.start()
        title, _, text = self.dialog.read_text().partition("\n")
        self.assertEqual(title, "Korvane - Startup Error")
        self.assertTrue(text.startswith("Failed to load ML model from "), text)
        self.assertIn("Please try reinstalling the application.", text)

    def test_no_box_without_a_display(self):
        self.start(DISPLAY=None, WAYLAND_DISPLAY=None)
        self.assertFalse(self.dialog.exists())


class XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("client", XClientMessage), ("pad", ctypes.c_long * 24)]


def close_as_a_window_manager(title):
    """Sends WM_DELETE_WINDOW, as a window manager does at its close button, to each top-level
    window named `title`; returns how many there were."""
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XDefaultRootWindow.restype = x.XInternAtom.restype = ctypes.c_ulong
    display = ctypes.c_void_p(x.XOpenDisplay(None))
    if not display:
        raise OSError("cannot open the display")
    try:
        root, parent, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
        windows = ctypes.POINTER(ctypes.c_ulong)()
        x.XQueryTree(display, ctypes.c_ulong(x.XDefaultRootWindow(display)), ctypes.byref(root),
                     ctypes.byref(parent), ctypes.byref(windows), ctypes.byref(count))
        named = []
        for i in range(count.value):
            name = ctypes.c_char_p()
            if x.XFetchName(display, ctypes.c_ulong(windows[i]), ctypes.byref(name)):
                if name.value == title.encode():
                    named.append(windows[i])
                x.XFree(name)
        if windows:
            x.XFree(windows)
        for window in named:
            event = XEvent(client=XClientMessage(type=33, window=window, format=32,  # ClientMessage
                                                 message_type=x.XInternAtom(display, b"WM_PROTOCOLS", 0)))
            event.client.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            x.XSendEvent(display, ctypes.c_ulong(window), 0, ctypes.c_long(0), ctypes.byref(event))
        x.XFlush(display)
        return len(named)
    finally:
        x.XCloseDisplay(display)


# The program's notes on WebKit's processes still running at its exit limit.
WEB_KILLED = "korvane: WebKit's web process still ran at the exit limit; it was killed"
NETWORK_GOES_ON = "korvane: WebKit's network process still ran at the exit limit; it ends on its own"
PR_SET_CHILD_SUBREAPER = 36


class CloseTest(unittest.TestCase):
    """Closing the window ends the program at once, whatever the core still runs or queues,
    and keeps what the page stored: WebKit's processes end first, having written it."""

    def silent_peer(self):
        # Accepts connections (the kernel does) and never answers, not even TLS.
        silent = socket.socket()
        self.addCleanup(silent.close)
        silent.bind(("127.0.0.1", 0))
        silent.listen(64)
        return silent.getsockname()[1]

    def silent_peers(self, home):
        port = self.silent_peer()
        lockfile = home.root / "lockfile"
        lockfile.write_text(f"LeagueClient:1:{port}:secret:https")
        peer = f"https://127.0.0.1:{port}"
        return dict(KORVANE_TEST_STATIC_DATA_BASE=peer, KORVANE_TEST_COMMUNITY_BASE=peer,
                    KORVANE_TEST_LOCKFILE=str(lockfile))

    def no_peers(self, home):
        # No League client, and the services' port refuses: the core has nothing left to wait for.
        closed = socket.socket()
        closed.bind(("127.0.0.1", 0))
        peer = f"https://127.0.0.1:{closed.getsockname()[1]}"
        closed.close()
        return dict(KORVANE_TEST_STATIC_DATA_BASE=peer, KORVANE_TEST_COMMUNITY_BASE=peer,
                    KORVANE_TEST_LOCKFILE=str(home.root / "no-lockfile"))

    def league_client_that_never_answers(self, home):
        peers = subprocess.Popen([FAKE_PEERS], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(peers.stdout.close)
        self.addCleanup(peers.wait)
        self.addCleanup(peers.terminate)
        info = json.loads(peers.stdout.readline())
        body = json.dumps({"peer": "lcu", "method": "GET", "path": "/lol-summoner/v1/current-summoner",
                           "replies": [{"hang": True}]}).encode()
        urllib.request.urlopen(urllib.request.Request(info["control"] + "/script", data=body)).read()
        return dict(KORVANE_TEST_LOCKFILE=info["lockfile"], KORVANE_TEST_LCU_ROOT_PEM=info["ca"],
                    KORVANE_TEST_STATIC_DATA_BASE=f"https://127.0.0.1:{self.silent_peer()}")

    def run_closing(self, home, probe, env, model_fifo=None):
        """Runs the probe, which closes the window; returns the report, the seconds from the
        report to the exit, the exit status, stderr, the WebKit processes that outlived it and all
        WebKit processes seen, by pid."""
        (home.root / "closing.js").write_text(probe)
        out = home.root / "closing.json"
        out.unlink(missing_ok=True)
        env = home.env(KORVANE_TEST_PROBE=str(home.root / "closing.js"), KORVANE_TEST_PROBE_OUT=str(out), **env)
        helpers = {}
        with open(home.root / "stderr.txt", "w") as err:
            proc = subprocess.Popen([BINARY], env=env, stdout=subprocess.DEVNULL, stderr=err)
            try:
                deadline = time.monotonic() + 90
                while not out.exists() and proc.poll() is None and time.monotonic() < deadline:
                    helpers.update((pid, name) for pid, name in children(proc.pid).items() if name.startswith("WebKit"))
                    time.sleep(0.02)
                closed = time.monotonic()  # the probe closes the window right after writing
                if model_fifo:
                    # Start-up has waited for the model all along: the page ran, and closed, before the core.
                    model_fifo[0].write_bytes(model_fifo[1])
                proc.wait(timeout=60)
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
        took = time.monotonic() - closed
        stderr = (home.root / "stderr.txt").read_text()
        self.assertTrue(out.exists(), stderr[-2000:])
        outlived = [name for pid, name in helpers.items() if running(pid)]
        # Before the next run: WebKit's processes hold the page's storage while they end.
        deadline = time.monotonic() + 60
        while any(running(pid) for pid in helpers) and time.monotonic() < deadline:
            time.sleep(0.1)
        return json.loads(out.read_text())["page"], took, proc.returncode, stderr, outlived, helpers

    def test_the_program_ends_and_keeps_what_the_page_stored(self):
        rows = [
            ("syncs and League client checks on silent peers", STALLING_CALLS, self.silent_peers, False),
            ("League client checks on a client that never answers", LCU_CALLS, self.league_client_that_never_answers,
             False),
            ("closed before the core is there", LCU_CALLS, self.silent_peers, True),
            ("nothing left running", "", self.no_peers, False),
        ]
        for what, calls, peers, before_the_core in rows:
            with self.subTest(what):
                home = Home()
                self.addCleanup(home.cleanup)
                env = peers(home)
                model_fifo = None
                if before_the_core:
                    model = home.project.parent / "ml" / "recommendation_model_v3.json"
                    model_fifo = (model, model.read_bytes())
                    model.unlink()
                    os.mkfifo(model)
                record = {"timestamp": int(time.time() * 1000), "championId": 103, "role": "middle",
                          "enemies": [what], "recommendation": {"recommendations": [{"itemId": 3089}]}}
                _, took, status, stderr, outlived, _ = self.run_closing(
                    home, closing_probe(calls, record, before_the_core), env, model_fifo)
                if model_fifo:
                    model_fifo[0].unlink()
                    model_fifo[0].write_bytes(model_fifo[1])
                self.assertEqual(status, 0, stderr[-2000:])
                self.assertEqual(glib_complaints(stderr), [])
                print(f"{what}: exit {took:.2f} s after the probe's report", file=sys.stderr)
                if not before_the_core:
                    # Queued calls against the stalled peers would keep it for minutes (15 s and 10 s per
                    # request, ten syncs queued); the bound leaves room for a busy machine's slow teardown.
                    self.assertLess(took, 15.0)
                # The page's storage is written once WebKit's processes have ended: they end before the
                # program, unless the program's limit ran out first (it says so: the network process ends
                # on its own, the web process is killed).
                for name in outlived:
                    self.assertIn(WEB_KILLED if name.startswith("WebKitWebProces") else NETWORK_GOES_ON, stderr)
                # A restart finds what the page kept.
                page, _, status, stderr, _, _ = self.run_closing(home, closing_probe("", record), env)
                self.assertEqual(status, 0, stderr[-2000:])
                self.assertEqual(json.loads(page["stored"]), record)

    def test_a_page_busy_at_the_close_leaves_nothing_running(self):
        # WebKit's processes that outlive the program are handed to this process, which learns how they end.
        libc = ctypes.CDLL(None, use_errno=True)
        self.assertEqual(libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0)
        self.addCleanup(libc.prctl, PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0)
        home = Home()
        self.addCleanup(home.cleanup)
        _, took, status, _, outlived, helpers = self.run_closing(home, BUSY_PROBE, self.no_peers(home))
        print(f"a busy page: exit {took:.2f} s after the probe's report", file=sys.stderr)
        # Those the program had not reaped are this process's now. A process whose first thread has
        # ended (a zombie to run_closing) is done once its other threads are.
        ends = {}
        for pid, name in helpers.items():
            deadline = time.monotonic() + 30
            try:
                while (done := os.waitpid(pid, os.WNOHANG))[0] == 0 and time.monotonic() < deadline:
                    time.sleep(0.05)
            except ChildProcessError:  # reaped by the program: ended before it
                continue
            done, wait_status = done
            ends[f"{name} {pid}"] = ("still running" if done == 0 else
                                     signal.Signals(os.WTERMSIG(wait_status)).name if os.WIFSIGNALED(wait_status)
                                     else f"exit {os.WEXITSTATUS(wait_status)}")
        stderr = (home.root / "stderr.txt").read_text()  # WebKit's processes write to it too
        self.assertEqual(status, 0, stderr[-2000:])
        # Ended of themselves or killed; neither aborted nor dumped core.
        self.assertEqual({what: end for what, end in ends.items() if not end.startswith("exit") and end != "SIGKILL"},
                         {}, stderr[-2000:])
        self.assertNotIn("didn't exit as expected", stderr)
        # Killed at the program's limit, and gone when the program is.
        self.assertIn(WEB_KILLED, stderr)
        self.assertEqual([name for name in outlived if name.startswith("WebKitWebProces")], [], stderr[-2000:])

    def test_a_close_while_the_probe_script_runs(self):
        # WebKit ends the script's pending call as the window goes, while the exit still serves the loop.
        home = Home()
        self.addCleanup(home.cleanup)
        peer = socket.socket()
        self.addCleanup(peer.close)
        peer.bind(("127.0.0.1", 0))
        peer.listen(8)
        peer.settimeout(90)
        (home.root / "pending.js").write_text(PENDING_PROBE)
        out = home.root / "pending.json"
        env = home.env(KORVANE_TEST_PROBE=str(home.root / "pending.js"), KORVANE_TEST_PROBE_OUT=str(out),
                       KORVANE_TEST_STATIC_DATA_BASE=f"https://127.0.0.1:{peer.getsockname()[1]}")
        with open(home.root / "stderr.txt", "w") as err:
            proc = subprocess.Popen([BINARY], env=env, stdout=subprocess.DEVNULL, stderr=err)
            try:
                # The sync has reached the peer: the script runs, and waits for ever.
                connection, _ = peer.accept()
                self.addCleanup(connection.close)
                # The window shows once the core is there, beside the sync.
                deadline = time.monotonic() + 60
                while not close_as_a_window_manager("Korvane") and time.monotonic() < deadline:
                    time.sleep(0.05)
                proc.wait(timeout=60)
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
        stderr = (home.root / "stderr.txt").read_text()
        self.assertEqual(proc.returncode, 0, stderr[-2000:])
        self.assertEqual(glib_complaints(stderr), [])
        self.assertFalse(out.exists())


class InactiveWindowTest(unittest.TestCase):
    """Behind another window the page holds its animations; the League client and the game are the fake peers."""

    def control(self, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        with urllib.request.urlopen(urllib.request.Request(self.peers["control"] + path, data=data)) as r:
            return json.loads(r.read() or "null")

    def test_animations_pause_when_another_window_takes_the_focus(self):
        home = Home()
        self.addCleanup(home.cleanup)
        peers = subprocess.Popen([FAKE_PEERS], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(peers.wait)
        self.addCleanup(peers.terminate)
        self.peers = json.loads(peers.stdout.readline())
        for peer, path, reply in [
            ("lcu", "/lol-summoner/v1/current-summoner", {"json": {"displayName": "Tester", "summonerId": 1}}),
            ("lcu", "/lol-champ-select/v1/session", {"status": 404, "json": {"message": "No active delegate"}}),
            # The game's port answers, no game runs: the Live tab opens and waits.
            ("live", "/liveclientdata/gamestats", {"status": 404, "json": {}}),
            ("live", "/liveclientdata/allgamedata", {"status": 404, "json": {}}),
        ]:
            self.control("/script", {"peer": peer, "method": "GET", "path": path, "replies": [reply]})
        (home.root / "inactive.js").write_text(INACTIVE_PROBE)
        out = home.root / "inactive.json"
        env = home.env(KORVANE_TEST_PROBE=str(home.root / "inactive.js"), KORVANE_TEST_PROBE_OUT=str(out),
                       KORVANE_TEST_LOCKFILE=self.peers["lockfile"], KORVANE_TEST_LCU_ROOT_PEM=self.peers["ca"],
                       KORVANE_TEST_LIVE_ROOT_PEM=self.peers["ca"], KORVANE_TEST_LIVE_PORT=str(self.peers["live_port"]))
        err = open(home.root / "stderr.txt", "w")
        self.addCleanup(err.close)
        proc = subprocess.Popen([BINARY], env=env, stdout=subprocess.DEVNULL, stderr=err)
        try:
            # The start-up check and the probe's own: the probe has noted the active window.
            deadline = time.monotonic() + 90
            while (sum(r["path"] == "/liveclientdata/gamestats" for r in self.control("/requests?peer=live")) < 2
                   and proc.poll() is None and time.monotonic() < deadline):
                time.sleep(0.1)
            focus = subprocess.Popen([FOCUS_WINDOW], stdout=subprocess.PIPE, text=True)
            try:
                self.assertEqual(focus.stdout.readline(), "focused\n")
                proc.wait(timeout=90)
            finally:
                focus.kill()
                focus.wait()
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.assertTrue(out.exists(), (home.root / "stderr.txt").read_text()[-2000:])
        page = json.loads(out.read_text())["page"]
        active, inactive = page["active"], page["inactive"]
        self.assertEqual((active["focused"], active["tab"], active["lcu"]), (True, "Live Game", "LCU Connected"))
        self.assertEqual(active["animations"], [["spinner-ring", "running"]] * 3)
        self.assertFalse(inactive["focused"])
        self.assertEqual(sorted(inactive["animations"]),
                         [["probe-spin::after", "paused"]] + [["spinner-ring", "paused"]] * 3)
        self.assertEqual((inactive["fade"], inactive["running"]), ("1", 0))


class SettingSwitch(http.server.BaseHTTPRequestHandler):
    """GET /?animations=N: answers, then, once the page has been idle for a while, has the server's
    `switch` set the desktop's animation setting to N. A page still busy with the request would render
    again anyway and so hide whether the change itself makes it render."""

    def do_GET(self):
        value = int(urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)["animations"][0])
        self.send_response(204)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Connection", "close")
        self.end_headers()
        threading.Timer(3, self.server.switch, [value]).start()

    def log_message(self, *args):
        pass


class ReducedMotionTest(unittest.TestCase):
    """The desktop's animation setting, served by an XSETTINGS manager as on a desktop, switched while the
    window runs."""

    def test_endless_animations_stop_and_start_again_as_the_setting_changes(self):
        home = Home()
        self.addCleanup(home.cleanup)
        settings = home.root / "xsettings"
        settings.write_text("Gtk/EnableAnimations 1\n")
        manager = subprocess.Popen([shutil.which("xsettingsd") or "xsettingsd", "-c", str(settings)],
                                   stderr=subprocess.PIPE, text=True)
        self.addCleanup(manager.stderr.close)
        self.addCleanup(manager.wait)
        self.addCleanup(manager.terminate)
        for line in manager.stderr:
            if "Took ownership of selection" in line:
                break
        self.assertIsNone(manager.poll(), "xsettingsd ended")
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), SettingSwitch)

        def switch(value):
            settings.write_text(f"Gtk/EnableAnimations {value}\n")
            manager.send_signal(signal.SIGHUP)
        server.switch = switch
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        (home.root / "motion.js").write_text(MOTION_PROBE.replace("SWITCH", f"http://127.0.0.1:{server.server_port}/"))
        out = home.root / "motion.json"
        proc = subprocess.run([BINARY], env=home.env(KORVANE_TEST_PROBE=str(home.root / "motion.js"),
                                                     KORVANE_TEST_PROBE_OUT=str(out)),
                              capture_output=True, text=True, timeout=120)
        self.assertTrue(out.exists(), proc.stderr[-2000:])
        running = {"reduce": False, "name": "spin", "animations": ["running"]}
        self.assertEqual(json.loads(out.read_text())["page"],
                         [running, {"reduce": True, "name": "none", "animations": []}, running])



# The community service's items file for a sync: the model's marksman items and boots, each named "Synced <id>".
SYNCED_ITEMS = {str(i): {"name": f"Synced {i}", "id": i, "stats": {"attackDamage": {"flat": 65}},
                         "shop": {"prices": {"total": 3000 + i % 7}, "purchasable": True}}
                for i in sorted(set(gen_model.MARKSMAN_ITEMS + gen_model.BOOTS))}


def python_with_gi():
    """An interpreter with PyGObject: this one, or Debian's (python3-gi)."""
    return sys.executable if importlib.util.find_spec("gi") else "/usr/bin/python3"


class AccessibilityBusTest(unittest.TestCase):
    """The window's controls as the accessibility bus (AT-SPI) tells them, and as a held key from the X server
    presses them, in a champion select of the fake League client whose picks are all locked: the page asks for
    the build by itself. Each bus reader runs before the window opens, as a screen reader on a desktop does."""

    def run_on_the_bus(self, probe, client):
        """Runs the window with `probe` and, beside it, the bus reader `client`; answers what each wrote."""
        home = Home()
        self.addCleanup(home.cleanup)
        fake = subprocess.Popen([FAKE_PEERS], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(fake.wait)
        self.addCleanup(fake.terminate)
        peers = json.loads(fake.stdout.readline())

        def player(cell, champion, position=""):
            return {"cellId": cell, "championId": champion, "summonerId": 100 + cell, "assignedPosition": position}
        session = {"localPlayerCellId": 0,
                   "myTeam": [player(0, 21, "bottom")] + [player(i, c) for i, c in zip(range(1, 5), [122, 64, 103, 412])],
                   "theirTeam": [player(i, c) for i, c in zip(range(5, 10), [86, 104, 91, 143, 222])],
                   "actions": [[{"actorCellId": i, "type": "pick", "completed": True} for i in range(10)]]}
        for peer, method, path, reply in [
            ("lcu", "GET", "/lol-summoner/v1/current-summoner", {"json": {"displayName": "Tester", "summonerId": 1}}),
            ("lcu", "GET", "/lol-champ-select/v1/session", {"json": session}),
            ("lcu", "GET", "/lol-perks/v1/pages", {"json": []}),
            ("lcu", "POST", "/lol-perks/v1/pages", {"json": {"id": 77}}),
            ("community", "GET", "/riot/lol/resources/latest/en-US/items.json", {"json": SYNCED_ITEMS}),
        ]:
            body = json.dumps({"peer": peer, "method": method, "path": path, "replies": [reply]}).encode()
            urllib.request.urlopen(urllib.request.Request(peers["control"] + "/script", data=body)).read()
        # No game: the game's port refuses.
        closed = socket.socket()
        closed.bind(("127.0.0.1", 0))
        live_port = closed.getsockname()[1]
        closed.close()
        (home.root / "probe.js").write_text(probe)
        out = home.root / "probe.json"
        env = home.env(KORVANE_TEST_PROBE=str(home.root / "probe.js"), KORVANE_TEST_PROBE_OUT=str(out),
                       KORVANE_TEST_LOCKFILE=peers["lockfile"], KORVANE_TEST_LCU_ROOT_PEM=peers["ca"],
                       KORVANE_TEST_STATIC_DATA_BASE=peers["static_data_base"],
                       KORVANE_TEST_COMMUNITY_BASE=peers["community_base"], KORVANE_TEST_PUBLIC_ROOT_PEM=peers["ca"],
                       KORVANE_TEST_LIVE_PORT=str(live_port))
        # GTK's bridge to the bus, which a desktop loads.
        env.pop("NO_AT_BRIDGE", None)
        err = open(home.root / "stderr.txt", "w")
        self.addCleanup(err.close)
        reader = subprocess.Popen([python_with_gi(), "-c", client], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  text=True)
        proc = None
        try:
            # Its listeners are registered before the window opens.
            self.assertEqual(reader.stdout.readline(), "ready\n")
            proc = subprocess.Popen([BINARY], env=env, stdout=subprocess.DEVNULL, stderr=err)
            said, complaints = reader.communicate(timeout=120)
            proc.wait(timeout=90)
        finally:
            for p in (proc, reader):
                if p and p.poll() is None:
                    p.kill()
                    p.wait()
        self.assertEqual(reader.returncode, 0, complaints[-2000:])
        bus = json.loads(said)
        self.assertNotIn("error", bus, (out.read_text() if out.exists() else "") + (home.root / "stderr.txt").read_text()[-2000:])
        return bus, json.loads(out.read_text())["page"]

    def test_rune_card_and_import_button(self):
        bus, page = self.run_on_the_bus(IMPORT_PROBE, ATSPI_CLIENT)
        # The card opens the rune page's dialog, and says so in its name: a plain push button.
        self.assertEqual(bus["card"]["role"], "push button", bus["card"])
        self.assertTrue(bus["card"]["name"].endswith("% WR"), bus["card"])
        self.assertEqual(bus["import"]["name"], "Import Runes")
        self.assertIn("sensitive", bus["import"]["states"])
        self.assertEqual(page, [["Import Items", "false"], ["Imported!", "true"]])
        # As a screen reader hears the button that kept the focus: by its new text, refused (aria-disabled)
        # and so insensitive ("grayed").
        imported = bus["imported"]
        self.assertIsNotNone(imported, "no focus event")
        self.assertEqual((imported["role"], imported["name"]), ("push button", "Imported!"), imported)
        self.assertIn("focused", imported["states"])
        self.assertNotIn("sensitive", imported["states"])
        self.assertNotIn("enabled", imported["states"])

    def test_build_path_heard_at_each_tab_stop_also_after_loading(self):
        bus, page = self.run_on_the_bus(BUILD_PATH_PROBE, BUILD_PATH_CLIENT)
        # The reader read the six items while the catalogue was empty; the sync named them.
        self.assertEqual([n["name"] for n in bus["loading"]], ["Loading..."] * 6)
        self.assertEqual(page["before"], ["Loading..."] * 6)
        synced = {item["name"] for item in SYNCED_ITEMS.values()}
        self.assertTrue(set(page["names"]) <= synced, page["names"])
        # At each Tab stop, what the reader has then: a list item, which Orca presents on focus in a WebKitGTK
        # window only while it has no children on the bus (else it takes it for text and says nothing), named by
        # its item and described by its details: gold, stats, win rate and games.
        heard = bus["focus"]
        self.assertEqual([(n["role"], n["children"]) for n in heard], [("list item", 0)] * 6, heard)
        self.assertEqual([n["name"] for n in heard], page["names"])
        self.assertEqual([n["description"] for n in heard], page["details"])
        for n in heard:
            self.assertRegex(n["description"], r"^[\d,]+g 65 AD Win Rate: \d+\.\d% Sample: \d+ games ", n)

    def test_a_held_enter_opens_the_rune_page_once(self):
        bus, page = self.run_on_the_bus(HELD_KEY_PROBE, HELD_KEY_CLIENT)
        self.assertTrue(bus.get("held"), bus)
        self.assertGreater(page["repeats"], 0, "the server repeated no key")
        self.assertEqual((page["opened"], page["closed"], page["open"]), (1, 0, True), page)

if __name__ == "__main__":
    BINARY, TOOLS, FAKE_PEERS, FOCUS_WINDOW = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
