"""The running program's accessible objects as a screen reader finds them
on the AT-SPI bus, for scripts/atspi_check.py and the screen reader test
(tests/gui/atspi_check_test.py)."""
import sys
import pyatspi


def walk(node, depth, out):
    try:
        role = node.getRoleName()
        name = node.name or ""
    except Exception:
        return
    out.append((depth, role, name, node))
    for i in range(min(node.childCount, 400)):
        try:
            walk(node.getChildAtIndex(i), depth + 1, out)
        except Exception:
            pass


def program_nodes():
    """Every object of the program's windows as (depth, role, name, node),
    its application object first at depth 0; exits 1, naming the programs
    that are there, when it is not on the bus."""
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
    app = next((a for a in apps if a and "quendrik" in (a.name or "").lower()), None)
    if app is None:
        print("program not found on the accessibility bus:", [a.name for a in apps if a])
        sys.exit(1)
    nodes = []
    walk(app, 0, nodes)
    return nodes
