"""What the Wine runners share: a failure of a case, and the environment of a
private Wine prefix."""

import os


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def wine_environment(work):
    """The environment for programs in a Wine prefix of their own under `work`."""
    env = dict(os.environ)
    env.update({
        "WINEPREFIX": os.path.join(work, "prefix"),
        "WINEDEBUG": "-all",
        # No Mono or Gecko installer dialog while the prefix is made: the programs need neither.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
        # Wine names Unix files in the locale's character set, and the arguments
        # reach Windows as UTF-8, only when the Unix side says UTF-8: C.UTF-8 is
        # there on every machine.
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
    })
    return env
