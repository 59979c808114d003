"""Counts the structure of Word documents with python-docx: headings by
style level, list paragraphs with numbering, tables and their cells,
embedded images, hyperlinks and code-styled paragraphs.

    /usr/bin/python3 count_docx.py FILE.docx...   (one JSON object per line)
"""

import json
import sys

import docx
from docx.oxml.ns import qn

CODE_STYLES = ("source code", "code", "html preformatted", "preformatted text")


def counts(path):
    document = docx.Document(path)
    body = document.element.body
    headings = {}
    lists = code = 0
    for p in body.iter(qn("w:p")):
        style_id = p.find(qn("w:pPr") + "/" + qn("w:pStyle"))
        name = ""
        if style_id is not None:
            try:
                name = document.styles.get_by_id(style_id.get(qn("w:val")), 1).name.lower()
            except (KeyError, ValueError):
                name = ""
        if name.startswith("heading ") and name[8:].isdigit():
            headings[name[8:]] = headings.get(name[8:], 0) + 1
        if p.find(qn("w:pPr") + "/" + qn("w:numPr")) is not None:
            lists += 1
        if name in CODE_STYLES:
            code += 1
    tables = body.findall(".//" + qn("w:tbl"))
    return {
        "headings": dict(sorted(headings.items())),
        "list_paragraphs": lists,
        "tables": len(tables),
        "cells": sum(len(t.findall(".//" + qn("w:tc"))) for t in tables),
        "images": len(document.inline_shapes),
        "hyperlinks": len(body.findall(".//" + qn("w:hyperlink"))),
        "code_paragraphs": code,
    }


if __name__ == "__main__":
    for path in sys.argv[1:]:
        print(json.dumps(counts(path)))
