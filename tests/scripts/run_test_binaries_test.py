#!/usr/bin/env python3
"""The test runner runs every CTest entry of a build tree: the GoogleTest cases itself, the rest
(the benchmark programs' smoke runs) through CTest, and counts both in its summary.

    run_test_binaries_test.py RUNNER

Builds a small tree of its own: one GoogleTest-like program of two cases and two plain CTest
entries, one that passes and one that fails."""

import os
import stat
import subprocess
import sys
import tempfile
import textwrap

FAKE_PROGRAM = textwrap.dedent('''\
    #!/usr/bin/env python3
    import sys
    cases = ["Suite.One", "Suite.Two"]
    if "--gtest_list_tests" in sys.argv:
        print("Suite.")
        for c in cases:
            print("  " + c.split(".")[1])
        sys.exit(0)
    for c in cases:
        print("[ RUN      ] " + c)
        print("[       OK ] " + c + " (1 ms)")
    ''')


def make_tree(root, plain_entries):
    program = os.path.join(root, "fake_tests")
    with open(program, "w") as f:
        f.write(FAKE_PROGRAM)
    os.chmod(program, os.stat(program).st_mode | stat.S_IEXEC)
    with open(os.path.join(root, "vorn-test-programs.txt"), "w") as f:
        f.write(program + "\n")
    lines = []
    for case in ("Suite.One", "Suite.Two"):
        lines.append(f'add_test({case} "{program}" "--gtest_filter={case}")')
        lines.append(f'set_tests_properties({case} PROPERTIES LABELS "gtest")')
    for name, command in plain_entries:
        lines.append(f'add_test({name} "{command}")')
    with open(os.path.join(root, "CTestTestfile.cmake"), "w") as f:
        f.write("\n".join(lines) + "\n")


def run(runner, plain_entries):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, plain_entries)
        proc = subprocess.run([sys.executable, runner, root, "-j", "2"], capture_output=True, text=True)
        return proc.returncode, proc.stdout + proc.stderr


def main():
    runner = sys.argv[1]
    failures = []

    code, out = run(runner, [("smoke_ok", "true"), ("smoke_bad", "false")])
    if code == 0:
        failures.append("a failing plain CTest entry did not fail the run")
    if "smoke_bad" not in out.split("tests FAILED:")[-1]:
        failures.append("the failing plain entry is not named among the failed tests")
    if "3 passed, 0 skipped, 1 failed" not in out:
        failures.append("the summary does not count the plain entries beside the cases")

    code, out = run(runner, [("smoke_ok", "true")])
    if code != 0 or "3 passed, 0 skipped, 0 failed" not in out:
        failures.append("a run whose entries all pass is not counted as such")

    code, out = run(runner, [])
    if code != 0 or "2 passed, 0 skipped, 0 failed" not in out:
        failures.append("a tree without plain entries does not pass on its cases alone")

    for f in failures:
        print("FAILED: " + f)
    if failures:
        print(out)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
