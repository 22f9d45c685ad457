#!/usr/bin/python3
"""Opens each DXF file named on the command line with ezdxf and runs its
audit. Prints one line per file; exits 1 when a file does not load or its
audit reports an error (fixes ezdxf makes on its own are listed, not
counted as failures)."""
import sys

import ezdxf

failed = False
for path in sys.argv[1:]:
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
    if auditor.errors:
        failed = True
sys.exit(1 if failed else 0)
