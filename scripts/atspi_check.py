#!/usr/bin/python3
"""Reads the running program's windows through AT-SPI, as a screen reader
does, and prints every accessible object with its role and name; exits 1
when a control the user works with has no name or the lists show no rows.
Run by scripts/atspi_check.sh inside a D-Bus session with the program up."""
import sys

sys.dont_write_bytecode = True
from atspi_tree import program_nodes  # noqa: E402

nodes = program_nodes()
for depth, role, name, _ in nodes:
    if depth <= 12 and role not in ("table cell", "tree item") or depth <= 6:
        print("  " * min(depth, 12) + f"[{role}] {name}")
interactive = {"push button", "radio button", "text", "page tab list", "tree", "table", "combo box", "tree table"}
unnamed = [(r, n) for d, r, n, _ in nodes if r in interactive and not n]
cells = [n for d, r, n, _ in nodes if r in ("table cell", "tree item") and n]
print(f"\n{len(nodes)} objects, {len(cells)} named rows/cells, {len(unnamed)} unnamed controls")
for r, n in unnamed:
    print("unnamed:", r)
sys.exit(1 if unnamed or not cells else 0)
