#!/usr/bin/env python3
"""Prints the first sheet of an XLSX workbook as JSON: every cell that holds a
value or a style, the merges, column widths, row heights and page margins.
Used by tests that read back the workbooks the program writes."""
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def side(s):
    return s.style if s is not None and s.style else None


def main(path):
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style:
                continue
            cells[c.coordinate] = {
                "value": c.value,
                "type": type(c.value).__name__,
                "font": c.font.name,
                "size": c.font.sz,
                "bold": bool(c.font.b),
                "italic": bool(c.font.i),
                "h": c.alignment.horizontal,
                "v": c.alignment.vertical,
                "wrap": bool(c.alignment.wrap_text),
                "numfmt": c.number_format,
                "border": [side(c.border.left), side(c.border.right), side(c.border.top), side(c.border.bottom)],
            }
    out = {
        "sheet": ws.title,
        "cells": cells,
        "merges": sorted(str(r) for r in ws.merged_cells.ranges),
        "widths": {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth},
        "heights": {str(k): v.height for k, v in ws.row_dimensions.items() if v.height is not None},
        "margins": {
            "left": ws.page_margins.left,
            "right": ws.page_margins.right,
            "top": ws.page_margins.top,
            "bottom": ws.page_margins.bottom,
        },
    }
    json.dump(out, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main(sys.argv[1])
