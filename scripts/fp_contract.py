#!/usr/bin/env python3
"""The traces must be the same bytes on every machine, so no compiler may fuse a*b+c into one
instruction (arm64's compilers do it by default) nor take fast-math liberties. Checks both
ways in which that could slip in:

  - every compile command of a build directory that compiles the project's own sources ends
    with -ffp-contract=off in force, and has no -ffast-math (unless undone by a later
    -fno-fast-math), -Ofast, -funsafe-math-optimizations or -march/-mcpu=native;
  - the programs and objects given hold no fused multiply-add instruction (aarch64's fmadd,
    fmsub, fnmadd, fnmsub, fmla, fmls; x86's vfmadd, vfmsub, vfnmadd, vfnmsub).

    scripts/fp_contract.py [--build DIR]... [--objdump OBJDUMP] [FILE...]

FILEs are disassembled with OBJDUMP (default: objdump). Exits 1 on any finding, naming it."""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys

SOURCE_DIR = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
OWN = ("src", "tests", "bench")  # the project's own sources; anything else (GoogleTest) is not
FUSED = re.compile(r"\t(fn?madd|fn?msub|fmla|fmls|vfn?madd\w*|vfn?msub\w*)\s")
FUNCTION = re.compile(r"^[0-9a-f]+ <(.+)>:$")


def own_source(path):
    rel = os.path.relpath(os.path.realpath(path), SOURCE_DIR)
    return rel.split(os.sep)[0] in OWN, rel


def command_problems(args):
    """What is wrong with one compile command's arguments, as a list of texts."""
    problems = []
    contract = None
    fast_math = False
    for a in args:
        if a.startswith("-ffp-contract="):
            contract = a.split("=", 1)[1]
        elif a == "-ffast-math":
            fast_math = True
        elif a == "-fno-fast-math":
            fast_math = False
        elif a in ("-Ofast", "-funsafe-math-optimizations", "-march=native", "-mcpu=native"):
            problems.append(a)
    if contract != "off":
        problems.append("-ffp-contract=%s" % contract if contract else "no -ffp-contract=off")
    if fast_math:
        problems.append("-ffast-math")
    return problems


def check_build(build):
    path = os.path.join(build, "compile_commands.json")
    with open(path) as f:
        entries = json.load(f)
    findings = []
    checked = 0
    for e in entries:
        own, rel = own_source(os.path.join(e.get("directory", ""), e["file"]))
        if not own:
            continue
        checked += 1
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        for p in command_problems(args):
            findings.append("%s: %s is compiled with %s" % (build, rel, p))
    if checked == 0:
        findings.append("%s: no compile command of the project's own sources" % path)
    return findings, checked


def check_binary(objdump, path):
    r = subprocess.run([objdump, "-d", "--no-show-raw-insn", path], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        return ["%s: %s failed: %s" % (path, objdump, r.stderr.strip())]
    where = {}
    function = "?"
    for line in r.stdout.splitlines():
        m = FUNCTION.match(line)
        if m:
            function = m.group(1)
            continue
        m = FUSED.search(line)
        if m:
            where.setdefault(function, []).append(m.group(1))
    return ["%s: %s in %s" % (path, ", ".join(sorted(set(ops))), f) for f, ops in where.items()]


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--build", action="append", default=[])
    p.add_argument("--objdump", default="objdump")
    p.add_argument("files", nargs="*")
    a = p.parse_args()
    if not a.build and not a.files:
        p.error("nothing to check: give --build DIR or FILEs")
    findings = []
    for b in a.build:
        found, checked = check_build(b)
        findings += found
        print("fp_contract: %d compile commands in %s" % (checked, b))
    for f in a.files:
        findings += check_binary(a.objdump, f)
    if a.files:
        print("fp_contract: %d programs disassembled" % len(a.files))
    for f in findings:
        print("fp_contract: " + f, file=sys.stderr)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
