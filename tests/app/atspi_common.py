"""What the accessibility-bus tests share: bounded waits, the walk of the tree, finding the
program's application and pressing a control. Every wait polls with a bound; none sleeps a fixed
time to let something happen."""
import sys
import time

import pyatspi


def fail(message):
    print('FAIL: ' + message, file=sys.stderr)
    sys.exit(1)


def eventually(what, probe, limit, now=None):
    """probe() until it gives something; on timeout fails, saying what now() gives."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:  # an object gone while it was read: look again
            found = None
        if found:
            return found
        time.sleep(0.05)
    fail('timed out waiting for ' + what + ('' if now is None else ': %r' % (now(),)))


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find(root, role, name=None, contains=None, starts=None):
    for node in walk(root):
        if node.getRoleName() != role:
            continue
        if name is not None and node.name != name:
            continue
        if contains is not None and contains not in node.name:
            continue
        if starts is not None and not node.name.startswith(starts):
            continue
        return node
    return None


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == 'MZ350':
            return app
    return None


def press(node):
    node.queryAction().doAction(0)
