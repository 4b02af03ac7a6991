"""Processes read from /proc, as the window tests and the close benchmark watch WebKit's helpers."""
import os
from pathlib import Path


def children(pid):
    """The processes whose parent is `pid`, with their names."""
    out = {}
    for entry in os.listdir("/proc"):
        try:
            text = Path(f"/proc/{entry}/stat").read_text() if entry.isdigit() else ""
        except OSError:  # ended meanwhile
            continue
        if text and int(text[text.rindex(")") + 2:].split()[1]) == pid:
            out[int(entry)] = text[text.index("(") + 1:text.rindex(")")]
    return out


def running(pid):
    """Whether `pid` runs (a zombie does not)."""
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False
