import diff from 'fast-diff';

/**
 * A piece of the shown text and the piece of the source it stands for:
 * the same characters (`equal`), or a written form the conversion spells
 * otherwise (a list marker's spacing, a curly quote, a table's padding).
 */
interface Piece {
  shownStart: number;
  shownEnd: number;
  sourceStart: number;
  sourceEnd: number;
  equal: boolean;
}

/** A place where the edited text differs from the shown one. */
interface Change {
  shownStart: number;
  shownEnd: number;
  editedStart: number;
  editedEnd: number;
}

/**
 * Turns `diff`'s operations into pieces: each run of equal text, and each
 * run of deletions and insertions between two of them, from `shownAt` and
 * `sourceAt` on.
 */
function piecesOf(ops: diff.Diff[], shownAt: number, sourceAt: number): Piece[] {
  const pieces: Piece[] = [];
  let shown = shownAt;
  let source = sourceAt;
  for (const [op, text] of ops) {
    const last = pieces.at(-1);
    const equal = op === diff.EQUAL;
    const piece =
      last && !last.equal && !equal ? last : { shownStart: shown, shownEnd: shown, sourceStart: source, sourceEnd: source, equal };
    if (piece !== last) pieces.push(piece);
    if (op !== diff.INSERT) shown += text.length;
    if (op !== diff.DELETE) source += text.length;
    piece.shownEnd = shown;
    piece.sourceEnd = source;
  }
  return pieces;
}

const linesOf = (text: string) => text.match(/[^\n]*\n|[^\n]+$/g) ?? [];

/** Characters that stand for lines: every one of the basic plane but the surrogates, which a diff could cut apart. */
const LINE_CODE_COUNT = 0xd800 + 0x2000;
const lineCode = (index: number) => String.fromCharCode(index < 0xd800 ? index : index + 0x800);

/**
 * Lines stand for one character each, so that a first diff compares
 * lines: a long block costs a diff of its lines plus one of each line that
 * differs, never a character diff of the whole block against the whole
 * source. Null when there are more distinct lines than characters for them.
 */
function lineCodes(shownLines: string[], sourceLines: string[]): [string, string] | null {
  const codes = new Map<string, string>();
  const code = (line: string) => {
    let found = codes.get(line);
    if (found === undefined) codes.set(line, (found = lineCode(codes.size)));
    return found;
  };
  const coded: [string, string] = [shownLines.map(code).join(''), sourceLines.map(code).join('')];
  return codes.size <= LINE_CODE_COUNT ? coded : null;
}

/**
 * Aligns the shown text (the conversion of `source`) with the source: lines
 * first, then the characters of lines that differ; where as many lines
 * differ on each side, line by line.
 */
function align(shown: string, source: string): Piece[] {
  const shownLines = linesOf(shown);
  const sourceLines = linesOf(source);
  const codes = lineCodes(shownLines, sourceLines);
  if (!codes) return piecesOf(diff(shown, source), 0, 0);
  const [shownCodes, sourceCodes] = codes;
  const pieces: Piece[] = [];
  let shownLine = 0;
  let sourceLine = 0;
  let shownAt = 0;
  let sourceAt = 0;
  const take = (lines: string[], from: number, count: number) => lines.slice(from, from + count).join('');
  let deleted = 0;
  let inserted = 0;
  const flushChanged = () => {
    if (deleted === 0 && inserted === 0) return;
    const pairs = deleted === inserted ? deleted : 1;
    for (let pair = 0; pair < pairs; pair += 1) {
      const shownPart = pairs === 1 ? take(shownLines, shownLine, deleted) : shownLines[shownLine + pair];
      const sourcePart = pairs === 1 ? take(sourceLines, sourceLine, inserted) : sourceLines[sourceLine + pair];
      pieces.push(...piecesOf(diff(shownPart, sourcePart), shownAt, sourceAt));
      shownAt += shownPart.length;
      sourceAt += sourcePart.length;
    }
    shownLine += deleted;
    sourceLine += inserted;
    deleted = 0;
    inserted = 0;
  };
  for (const [op, run] of diff(shownCodes, sourceCodes)) {
    if (op === diff.EQUAL) {
      flushChanged();
      const text = take(shownLines, shownLine, run.length);
      pieces.push({ shownStart: shownAt, shownEnd: shownAt + text.length, sourceStart: sourceAt, sourceEnd: sourceAt + text.length, equal: true });
      shownAt += text.length;
      sourceAt += text.length;
      shownLine += run.length;
      sourceLine += run.length;
    } else if (op === diff.DELETE) deleted += run.length;
    else inserted += run.length;
  }
  flushChanged();
  return pieces;
}

/** The places where `edited` differs from `shown`, left to right. */
function changesBetween(shown: string, edited: string): Change[] {
  const changes: Change[] = [];
  let shownAt = 0;
  let editedAt = 0;
  for (const [op, text] of diff(shown, edited)) {
    if (op === diff.EQUAL) {
      shownAt += text.length;
      editedAt += text.length;
      continue;
    }
    let last = changes.at(-1);
    if (!last || last.shownEnd !== shownAt || last.editedEnd !== editedAt) {
      last = { shownStart: shownAt, shownEnd: shownAt, editedStart: editedAt, editedEnd: editedAt };
      changes.push(last);
    }
    if (op === diff.DELETE) shownAt += text.length;
    else editedAt += text.length;
    last.shownEnd = shownAt;
    last.editedEnd = editedAt;
  }
  return changes;
}

/**
 * Where a point of the shown text lies in the source. A point in equal
 * text maps to the same character; one inside a differing piece widens to
 * the whole piece (to its start for the start of a change, to its end for
 * the end), since only the whole piece has a counterpart in the source.
 */
function place(pieces: Piece[], at: number, side: 'start' | 'end'): { shown: number; source: number } {
  for (const piece of pieces) {
    if (piece.equal && piece.shownStart <= at && at <= piece.shownEnd) {
      return { shown: at, source: piece.sourceStart + (at - piece.shownStart) };
    }
  }
  const inside = pieces.find((piece) => piece.shownStart <= at && at <= piece.shownEnd);
  if (!inside) return { shown: at, source: at };
  return side === 'start'
    ? { shown: inside.shownStart, source: inside.sourceStart }
    : { shown: inside.shownEnd, source: inside.sourceEnd };
}

/**
 * For a source and its conversion as the view showed it (`shown`): a
 * function from the conversion of what the view shows now (`edited`) to the
 * source with the edits that turn `shown` into `edited` applied to it.
 * Whatever the conversion spells differently from the source (markers,
 * spacing, padding, escapes, entities, inline HTML) stays as written
 * wherever the writer did not edit. The alignment of the two is made once,
 * at the first edit.
 */
export function sourceKeeper(source: string, shown: string): (edited: string) => string {
  let pieces: Piece[] | undefined;
  return (edited) => {
    if (shown === edited) return source;
    if (shown === source) return edited;
    pieces ??= align(shown, source);
    return applyChanges(source, pieces, shown, edited);
  };
}

function applyChanges(source: string, pieces: Piece[], shown: string, edited: string): string {
  type Replacement = { sourceStart: number; sourceEnd: number; shownEnd: number; editedStart: number; editedEnd: number };
  const replacements: Replacement[] = [];
  let delta = 0;
  for (const change of changesBetween(shown, edited)) {
    const deltaBefore = delta;
    delta += change.editedEnd - change.editedStart - (change.shownEnd - change.shownStart);
    const start = place(pieces, change.shownStart, 'start');
    const end = place(pieces, change.shownEnd, 'end');
    const last = replacements.at(-1);
    if (last && start.shown < last.shownEnd) {
      // Widened into the change before it: one replacement covers both.
      if (end.shown >= last.shownEnd) {
        last.shownEnd = end.shown;
        last.sourceEnd = end.source;
      }
      last.editedEnd = last.shownEnd + delta;
      continue;
    }
    replacements.push({
      sourceStart: start.source,
      sourceEnd: end.source,
      shownEnd: end.shown,
      editedStart: start.shown + deltaBefore,
      editedEnd: end.shown + delta,
    });
  }
  // Right to left, so that the source's offsets stay valid.
  let result = source;
  for (const replacement of replacements.reverse()) {
    result = result.slice(0, replacement.sourceStart) + edited.slice(replacement.editedStart, replacement.editedEnd) + result.slice(replacement.sourceEnd);
  }
  return result;
}
