#!/usr/bin/env bash
# Times the Office exports as the program runs them — office_export_word,
# office_export_ppt and office_export_excel through inkpress-cli, each
# starting officecli once per step — side by side in one hyperfine run with
# as many starts of a static program that does nothing (the floor of any
# one-process-per-step export) and with pandoc writing the same Markdown
# where pandoc writes that format (.docx, .pptx).
#
#   bench/office/run.sh <build folder> [runs per command, default 5]
#
# Build in Release first (see README.md).
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 <build folder> [runs]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
runs=${2:-5}
cli="$build/native/src/cli/inkpress-cli"
[[ -x $cli ]] || { echo "$cli is missing: build inkpress-cli and officecli first" >&2; exit 2; }
for program in hyperfine pandoc gcc python3; do
  command -v "$program" >/dev/null || { echo "$program is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/inkpress-office-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
gcc -O2 -o "$work/run_commands" "$here/run_commands.c"
printf 'int main(void) { return 0; }\n' >"$work/nothing.c"
gcc -O2 -static -o "$work/nothing" "$work/nothing.c"
gcc -O2 -static -o "$work/replace_file" "$here/replace_file.c"
python3 "$here/make_documents.py" "$work/nothing" "$work"

# Each export must produce what it claims before it is timed.
for kind in word ppt excel; do
  "$cli" call "office_export_$kind" - <"$work/$kind.args.json" >/dev/null 2>"$work/$kind.log" ||
    { cat "$work/$kind.log" >&2; exit 1; }
done
/usr/bin/python3 - "$work" <<'PY'
import sys, zipfile, docx, openpyxl
work = sys.argv[1]
paragraphs = len(docx.Document(f"{work}/export.docx").paragraphs)
slides = sum(1 for n in zipfile.ZipFile(f"{work}/export.pptx").namelist()
             if n.startswith("ppt/slides/slide") and n.endswith(".xml"))
book = openpyxl.load_workbook(f"{work}/export.xlsx", read_only=True)
rows = [sum(1 for _ in book[name].iter_rows()) for name in book.sheetnames]
print(f"export.docx: {paragraphs} paragraphs; export.pptx: {slides} slides; export.xlsx: {len(rows)} sheets of {set(rows)} rows")
sys.exit(0 if (paragraphs, slides, len(rows), set(rows)) == (1000, 100, 20, {200}) else 1)
PY

# The floor of keeping every step's document whole on disk: as many durable
# replaces of a file the size of each exported document.
declare -A extension=([word]=docx [ppt]=pptx [excel]=xlsx)
for kind in word ppt excel; do
  python3 "$here/replace_list.py" "$work/replace_file" "$work/$kind.starts" "$work/export.${extension[$kind]}" \
    "$work/replaced.${extension[$kind]}" "$work/$kind.replaces"
done

commands=()
for kind in word ppt excel; do
  commands+=(-n "$kind export" "$cli call office_export_$kind - <$work/$kind.args.json")
  commands+=(-n "$kind starts" "$work/run_commands $work/$kind.starts")
  commands+=(-n "$kind replaces" "$work/run_commands $work/$kind.replaces")
done
commands+=(-n "word pandoc" "pandoc -f markdown -t docx -o $work/pandoc.docx $work/word.md")
commands+=(-n "ppt pandoc" "pandoc -f markdown -t pptx -o $work/pandoc.pptx $work/ppt.md")

hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/times.json" "${commands[@]}"
python3 "$here/report.py" "$work/times.json"
