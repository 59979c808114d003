#!/usr/bin/env bash
# Writes the seed corpora under fuzz/corpus/ from documents of several
# producers: officecli itself, python-docx and openpyxl, pandoc and
# LibreOffice (each skipped when missing). Only small seeds are kept.
#   bash fuzz/make_seeds.sh PATH/TO/officecli
set -euo pipefail
officecli=${1:?usage: make_seeds.sh PATH/TO/officecli}
here=$(cd "$(dirname "$0")" && pwd)
corpus=$here/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$corpus"/{officecli_package,officecli_word_xml,officecli_sheet_xml,officecli_slide_xml,json_markdown,markdown_elements,slide_blocks,search_replace,router_arguments,officecli_quick_add}

cat > "$work/sample.md" <<'MD'
# 一、Report

Intro with **bold**, *italic* and `code`.

## Details

- first item
- second item
1. one
2. two

| Name | Age |
|------|----:|
| Tom  | 20  |

```js
const a = "<b>";
```

---

### （一）Closing
Text with a line\
break.
MD

# officecli's own documents, with the quick add's records.
"$officecli" create "$work/own.docx"
for n in 1 2 3 4 5; do "$officecli" add "$work/own.docx" /body --type paragraph --prop "text=paragraph $n" --prop bold=true; done
"$officecli" create "$work/own.xlsx"
"$officecli" add "$work/own.xlsx" /Sheet1/1 --type row --prop "text=a	b	3.5"
"$officecli" create "$work/own.pptx"
"$officecli" add "$work/own.pptx" / --type slide --prop layout=title --prop title=Deck
"$officecli" add "$work/own.pptx" /slide[1] --type table --prop "data=a,b;1,2"

# python-docx and openpyxl (Debian's, under /usr/bin/python3 only).
/usr/bin/python3 - "$work" <<'PY' || echo "python-docx/openpyxl seeds skipped"
import sys, docx, openpyxl
work = sys.argv[1]
d = docx.Document()
d.add_heading("Title", 1)
d.add_paragraph("A list item", style="List Bullet")
t = d.add_table(rows=2, cols=2)
t.cell(0, 0).text = "cell"
d.save(f"{work}/python.docx")
b = openpyxl.Workbook()
b.active.append(["text", 1, 2.5])
b.active.append(["=A1", True, None])
b.save(f"{work}/python.xlsx")
PY

if command -v pandoc > /dev/null; then
  pandoc "$work/sample.md" -o "$work/pandoc.docx"
  pandoc "$work/sample.md" -o "$work/pandoc.pptx"
fi
if command -v soffice > /dev/null; then
  (cd "$work" && timeout 120 soffice --headless --convert-to xlsx --outdir "$work/lo" "$work/python.xlsx" > /dev/null 2>&1 &&
    timeout 120 soffice --headless --convert-to docx --outdir "$work/lo" "$work/pandoc.docx" > /dev/null 2>&1) ||
    echo "LibreOffice seeds skipped"
fi

# Whole packages: a first byte picks the reader (0 Word, 1 Excel, 2 PowerPoint).
for file in "$work"/*.docx "$work"/*.xlsx "$work"/*.pptx "$work"/lo/*; do
  [ -f "$file" ] || continue
  case $file in *.docx) kind='\x00' ;; *.xlsx) kind='\x01' ;; *.pptx) kind='\x02' ;; esac
  name=$(basename "$file" | tr . _)
  [ "$file" = "${file#$work/lo/}" ] || name=lo_$name
  { printf "$kind"; cat "$file"; } > "$corpus/officecli_package/$name"
  case $file in
    *.docx)
      unzip -p "$file" word/document.xml > "$corpus/officecli_word_xml/$name"
      "$officecli" view "$file" text --json > "$corpus/json_markdown/$name.json" ;;
    *.xlsx)
      { unzip -p "$file" xl/worksheets/sheet1.xml; printf '\x00'; unzip -p "$file" xl/sharedStrings.xml 2> /dev/null || true; } \
        > "$corpus/officecli_sheet_xml/$name"
      "$officecli" view "$file" text --json > "$corpus/json_markdown/$name.json" ;;
    *.pptx)
      unzip -p "$file" ppt/slides/slide1.xml > "$corpus/officecli_slide_xml/$name" 2> /dev/null || rm -f "$corpus/officecli_slide_xml/$name"
      "$officecli" get "$file" / --depth 2 --json > "$corpus/json_markdown/$name.json" ;;
  esac
done

for target in markdown_elements slide_blocks; do cp "$work/sample.md" "$corpus/$target/sample.md"; done
# Options byte, query, NUL, replacement, NUL, file.
{ printf '\x00Item\x00Entry\x00'; cat "$work/sample.md"; } > "$corpus/search_replace/plain"
{ printf '\x03tom\x00汤姆\x00'; cat "$work/sample.md"; } > "$corpus/search_replace/whole_word"
printf '{"path": "/tmp/a.md", "query": "x", "caseSensitive": true, "maxResults": 10, "paths": ["a", "b"], "extensions": null, "request": {"messages": []}}' \
  > "$corpus/router_arguments/all"
printf '{"path": "a\\u0000b", "maxResults": -1, "timeout": 1e400}' > "$corpus/router_arguments/hostile"
# Forging ops: an op byte and four value bytes each.
printf '\x04\xff\x00\x00\x00' > "$corpus/officecli_quick_add/boundary"
printf '\x11\x41\x10\x00\x00\x0a\x01\x00\x00\x00' > "$corpus/officecli_quick_add/window_and_offset"
printf '' > "$corpus/officecli_quick_add/genuine"
du -sh "$corpus"
