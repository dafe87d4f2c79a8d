#!/usr/bin/python3
"""Reads a DXF file with ezdxf, a DXF reader of its own, and prints what a CAD program sees of
the horn outline: the DXF version, the drawing units, the problems ezdxf's audit finds, and
every closed polyline of layer HORN with its vertices.

    dxf_outline.py FILE.dxf
"""
import sys

import ezdxf


def main():
    doc = ezdxf.readfile(sys.argv[1])
    print("version", doc.dxfversion)
    print("units", doc.header.get("$INSUNITS", 0))
    print("errors", len(doc.audit().errors))
    for entity in doc.modelspace():
        if entity.dxftype() == "LWPOLYLINE" and entity.dxf.layer == "HORN":
            print("polyline", "closed" if entity.closed else "open", len(entity))
            for x, y in entity.get_points("xy"):
                print(repr(x), repr(y))
        elif entity.dxftype() == "TEXT":
            print("text", entity.dxf.layer, entity.dxf.text)


if __name__ == "__main__":
    main()
