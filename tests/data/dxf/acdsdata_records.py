#!/usr/bin/python3
"""Opens the DXF file named on the command line with ezdxf and prints one
line per ACDSRECORD of its ACDSDATA section: the owner's handle, the name
of the data item and the byte count of its data. Exits 1 when the file
does not load."""
import sys

import ezdxf

try:
    doc = ezdxf.readfile(sys.argv[1])
except Exception as error:  # any load failure is a finding
    print(f"not loaded: {type(error).__name__}: {error}")
    sys.exit(1)
for record in doc.acdsdata.entities:
    if record.dxftype() != "ACDSRECORD":
        continue
    names = [section[0].value for section in record.sections]
    handle = record.get_section("AcDbDs::ID")[2].value
    data = record.sections[1]
    size = sum(len(tag.value) for tag in data if tag.code == 310)
    print(f"{str(handle).upper()} {names[1]} {size}")
