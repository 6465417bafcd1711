#!/usr/bin/python3
"""Reads the running program through AT-SPI as a screen reader does and
checks what it hears: names without the blanks that pad the screen texts,
no meaningless header numbers, the labels tied to their controls, the
price information as a named dialog whose text reads line by line.
Run by atspi_test.sh with the main window up, a group listed and the price
information of its first article open. Exits 1 and names every fault."""
import os
import re
import sys
import pyatspi

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from atspi_tree import program_nodes  # noqa: E402

nodes = program_nodes()
faults = []

position = {}
for depth, role, name, node in nodes:
    if name != name.strip(" "):
        faults.append(f"padded name: [{role}] {name!r}")
    # A header titled by its place (rows "1", "2", ..., the tree's column "1").
    if role in ("table row header", "table column header"):
        key = (id(node.parent), role)
        position[key] = position.get(key, 0) + 1
        if name == str(position[key]):
            faults.append(f"header named by its number: [{role}] {name!r}")

windows = [(role, name) for depth, role, name, _ in nodes if depth == 1]
if ("frame", "Quendrik Preisliste") not in windows:
    faults.append(f"main window not named: {windows}")
if ("dialog", "Preisinformation") not in windows:
    faults.append(f"price information is not a named dialog: {windows}")

titles = [name for depth, role, name, node in nodes
          if role == "menu item" and node.parent and node.parent.getRoleName() == "menu bar"]
if titles != ["Programm", "?"]:
    faults.append(f"menu titles: {titles}")
tabs = [name for _, role, name, _ in nodes if role == "page tab"]
if tabs != ["Auswahl/Suche", "Artikel-Liste", "Bestellung", "Konditionen", "Kontakt"]:
    faults.append(f"tabs: {tabs}")

# The branch list is introduced by its label, whatever item it shows.
combos = [node for _, role, _, node in nodes if role == "combo box"]
labelled = []
for combo in combos:
    for relation in combo.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labelled += [relation.getTarget(i).name for i in range(relation.getNTargets())]
if "Für Verkaufshaus:" not in labelled:
    faults.append(f"no combo box labelled by its label: {labelled}")

# The price information's text, read line by line as a reader's line keys do.
dialog = next((node for depth, role, name, node in nodes
               if depth == 1 and role == "dialog"), None)
texts = [] if dialog is None else [n for _, role, name, n in nodes
                                   if role == "text" and name == "Preisinformation"]
if not texts:
    faults.append("price information text not found")
else:
    text = texts[0].queryText()
    whole = text.getText(0, -1)
    read = []
    offset = 0
    last_start = -1
    while offset < text.characterCount and len(read) < 100:
        line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        if start != last_start:  # the line break itself belongs to the line before
            read.append(line.rstrip("\n"))
            last_start = start
        offset = max(end, offset + 1)
    expected = whole.split("\n")
    print("price information, line by line:")
    for line in read:
        print("  |" + line)
    if len(expected) < 3 or read != expected:
        faults.append(f"price information lines: read {read!r}, text {expected!r}")

print(f"{len(nodes)} objects")
for fault in faults:
    print("FAULT:", fault)
sys.exit(1 if faults else 0)
