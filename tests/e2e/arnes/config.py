"""The programs under test, from the command line or the environment, and main()."""

import argparse
import os
import sys
import unittest

SKIPPED = 77  # the exit status that CTest's SKIP_RETURN_CODE names for every e2e file


class Config:
    """Paths of the programs under test; filled by main() from the command line."""

    def __init__(self):
        self.cub = os.environ.get("CUB")
        self.source_dir = os.environ.get("CUB_SOURCE_DIR")
        self.raster_dump = os.environ.get("CUB_RASTER_DUMP")
        self.fake_session = os.environ.get("CUB_FAKE_SESSION")


config = Config()


def main():
    """Reads the harness's own options, then runs the calling file's unittest cases: exit
    status 0 when all passed, 1 when one failed or none ran (a -k that matches nothing),
    SKIPPED when none failed but one was skipped."""
    p = argparse.ArgumentParser(add_help=False)
    p.add_argument("--cub")
    p.add_argument("--source-dir")
    p.add_argument("--raster-dump")
    p.add_argument("--fake-session")
    known, rest = p.parse_known_args()
    for name in ("cub", "source_dir", "raster_dump", "fake_session"):
        if getattr(known, name):
            setattr(config, name, getattr(known, name))
    if not config.cub:
        sys.exit("harness: no --cub PATH (or CUB=PATH) given")
    result = unittest.main(argv=[sys.argv[0]] + rest, verbosity=2, exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun == 0:
        sys.exit("harness: no test ran")
    # A case that could not run here is no pass: CTest shows the file as skipped.
    sys.exit(SKIPPED if result.skipped else 0)
