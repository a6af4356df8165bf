#!/usr/bin/env python3
"""Runs every command of the README's shell blocks that calls one of the
command-line programs in build/bin, on the example files, so that none can go
stale: each must end with exit status 0 or 1 (1: a check refused a data file),
never 2 (an unknown option, a refused combination, an error). A line that is
a synopsis (options in [brackets]) is not run, nor is a command on input
files that the examples do not have (a terrain model): every option either
names must be one that the program's --help lists. The build and test machinery (scripts/,
cmake, ctest, the test programs) is left out. Blocks are found as they stand,
so sections added later are run too.

The commands run in a scratch folder that holds the examples (examples/, and
a.vdr, b.vdr, c.vdr, slivovi/*.vdr, studija.toml made from them) and a link
build -> the build tree; a command fed by a placeholder (`some-script | ...`)
gets the worked example on standard input.

Usage: readme_commands_test.py README BUILD_DIR SOURCE_DIR
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile


def shell_lines(readme):
    """The command lines of the ```sh blocks, continuations joined, each with
    the number of its block."""
    lines, block, blocks, pending = [], False, 0, ""
    for line in open(readme, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("```"):
            block = line.strip() in ("```sh", "```bash", "```shell") if not block else False
            blocks += block
            continue
        if not block:
            continue
        if line.rstrip().endswith("\\"):
            pending += line.rstrip()[:-1] + " "
            continue
        lines.append((blocks, pending + line))
        pending = ""
    return lines


def without_comment(line):
    """The line without a trailing # comment outside quotes."""
    quote = None
    for i, c in enumerate(line):
        if quote:
            quote = None if c == quote else quote
        elif c in "'\"":
            quote = c
        elif c == "#" and (i == 0 or line[i - 1].isspace()):
            return line[:i].rstrip()
    return line.rstrip()


def program_of(line):
    """The build/bin program a line calls, or None."""
    m = re.search(r"(?:^|[\s|;&(])((?:\.\./)*build/bin/([A-Za-z0-9_.-]+))", line)
    return (m.group(1), m.group(2)) if m else None


def scratch_folder(source, build):
    work = tempfile.mkdtemp(prefix="readme-")
    shutil.copytree(os.path.join(source, "examples"), os.path.join(work, "examples"))
    os.symlink(os.path.abspath(build), os.path.join(work, "build"))
    example = os.path.join(source, "examples", "primjer.vdr")
    os.makedirs(os.path.join(work, "slivovi"))
    for name in ("a", "b", "c"):
        shutil.copy(example, os.path.join(work, name + ".vdr"))
    for name in ("primjer", "nisava", "vrbas"):
        shutil.copy(example, os.path.join(work, "slivovi", name + ".vdr"))
    shutil.copy(os.path.join(source, "examples", "studija.toml"), os.path.join(work, "studija.toml"))
    return work, example


def main():
    readme, build, source = sys.argv[1:4]
    work, example = scratch_folder(source, build)
    env = dict(os.environ, HOME=work, SOURCE_DATE_EPOCH="951782400")
    failures, ran, checked, skipped = 0, 0, 0, []
    cwd, current = work, 0
    try:
        for block, raw in shell_lines(readme):
            # Each block starts where the README's reader stands: the top of the tree.
            if block != current:
                cwd, current = work, block
            line = without_comment(raw)
            if not line:
                continue
            if line.startswith("cd "):
                cwd = os.path.normpath(os.path.join(cwd, line[3:].strip()))
                continue
            found = program_of(line)
            if not found or found[1].endswith("_tests") or found[1].endswith("_bench"):
                skipped.append(line)
                continue
            path, name = found
            program = os.path.join(build, "bin", name)
            if not os.path.exists(program):
                skipped.append(line + "   (not built)")
                continue
            def options_known():
                """A synopsis, or a command on files the examples do not have:
                every option it names must be one of the program's."""
                unknown = 0
                words = shlex.split(line[line.index(path) + len(path):].replace("[", " ").replace("]", " ")
                                    .replace("|", " "))
                sub = [words[0]] if words and not words[0].startswith("-") else []
                helptext = subprocess.run([program, *sub, "--help"], capture_output=True, env=env).stdout.decode(
                    "utf-8", "replace")
                for option in sorted({w.split("=")[0] for w in words if w.startswith("--")}):
                    if re.search(r"(^|[\s,\[])" + re.escape(option) + r"([\s,=\]]|$)", helptext) is None:
                        print(f"FAIL: {line}\n  {option} is no option of {name} {' '.join(sub)}")
                        unknown += 1
                return unknown

            if re.search(r"\[-", line):
                failures += options_known()
                checked += 1
                continue
            # A placeholder that feeds standard input gets the example.
            segments = line.split("|")
            if len(segments) > 1 and program_of(segments[0]) is None:
                first = shlex.split(segments[0])[0]
                if shutil.which(first) is None and not os.path.exists(os.path.join(cwd, first)):
                    line = "cat " + shlex.quote(example) + " |" + "|".join(segments[1:])
            result = subprocess.run(["bash", "-c", line], cwd=cwd, env=env, capture_output=True,
                                    stdin=subprocess.DEVNULL, timeout=300)
            err = result.stderr.decode("utf-8", "replace")
            if result.returncode == 2 and ("No such file or directory" in err or "File not found" in err):
                # Input files of its own (a terrain model, a map), not among the examples.
                failures += options_known()
                checked += 1
                skipped.append(line + "   (its files are no example: options checked)")
                continue
            ran += 1
            if result.returncode not in (0, 1):
                print(f"FAIL: {raw.strip()}\n  exit status {result.returncode}\n  {err.strip()}")
                failures += 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for line in skipped:
        print(f"not run: {line}")
    print(f"{ran} commands run, {checked} synopses checked, {failures} failed")
    if ran == 0:
        print("FAIL: no command of the README was run")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
