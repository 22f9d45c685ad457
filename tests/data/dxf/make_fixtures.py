#!/usr/bin/python3
"""Makes the small DXF fixtures of the DXF tests with python3-ezdxf.

Run from anywhere: /usr/bin/python3 tests/data/dxf/make_fixtures.py
The files are committed; the C++ tests never need python. Fixed metadata
(dates, GUIDs) keep a second run byte-identical.
"""
import os
import sys

try:
    import ezdxf
except ImportError:
    sys.exit("make_fixtures: python3-ezdxf is missing (tools/bootstrap installs it)")

HERE = os.path.dirname(os.path.abspath(__file__))

# (file-name stem, ezdxf version name)
VERSIONS = [("r12", "R12"), ("r2000", "R2000"), ("r2018", "R2018")]


def build(version):
    doc = ezdxf.new(version)
    doc.header["$INSUNITS"] = 4
    doc.header["$LTSCALE"] = 2.5
    doc.header["$TEXTSIZE"] = 3.5
    doc.header["$PDMODE"] = 3
    doc.header["$USERI1"] = 42
    doc.header["$USERR2"] = 1.25
    doc.header["$ANGBASE"] = 90.0
    doc.layers.add("Walls", color=1)
    doc.layers.add("Notes", color=5)
    doc.styles.add("Narrow", font="txt")
    block = doc.blocks.new("MARK")
    block.add_line((-1, 0), (1, 0))
    block.add_circle((0, 0), 0.5)
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 50), dxfattribs={"layer": "Walls"})
    msp.add_circle((10, 10), 5)
    msp.add_arc((20, 20), 4, 30, 270)
    msp.add_text("Tab\tand ^caret", dxfattribs={"height": 2.5, "style": "Narrow"})
    msp.add_polyline2d([(0, 0), (10, 0), (10, 10)], close=True)
    msp.add_polyline3d([(0, 0, 0), (1, 2, 3), (4, 5, 6)])
    msp.add_blockref("MARK", (50, 50), dxfattribs={"rotation": 45})
    if version != "R12":
        msp.add_lwpolyline([(0, 0), (5, 0), (5, 5)])
        msp.add_mtext("Multi\\Pline text")
    doc.set_modelspace_vport(height=120, center=(50, 25))
    return doc


def main():
    ezdxf.options.write_fixed_meta_data_for_testing = True
    for stem, version in VERSIONS:
        doc = build(version)
        for fmt in ("asc", "bin"):
            name = "%s_%s.dxf" % (stem, "ascii" if fmt == "asc" else "binary")
            doc.saveas(os.path.join(HERE, name), fmt=fmt)
            print("make_fixtures: wrote", name)


if __name__ == "__main__":
    main()
