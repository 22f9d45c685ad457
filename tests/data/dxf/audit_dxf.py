#!/usr/bin/python3
"""Opens each DXF file named on the command line with ezdxf and runs its
audit. Prints one line per file; exits 1 when a file does not load or its
audit reports an error. Fixes ezdxf makes on its own are listed; with
--strict first they count as failures too (a clean audit has neither)."""
import sys

import ezdxf

paths = sys.argv[1:]
strict = bool(paths) and paths[0] == "--strict"
if strict:
    paths = paths[1:]
failed = False
for path in paths:
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:  # any load failure is a finding
        print(f"{path}: not loaded: {type(error).__name__}: {error}")
        failed = True
        continue
    auditor = doc.audit()
    print(f"{path}: {doc.dxfversion}, {len(auditor.errors)} errors, {len(auditor.fixes)} fixes")
    for entry in auditor.errors:
        print(f"  error {entry.code}: {entry.message}")
    for entry in auditor.fixes:
        print(f"  fix {entry.code}: {entry.message}")
    if auditor.errors or (strict and auditor.fixes):
        failed = True
sys.exit(1 if failed else 0)
