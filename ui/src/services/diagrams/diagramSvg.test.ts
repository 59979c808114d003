import { describe, expect, it } from 'vitest';
import { isInertValue, sanitizeDiagramSvg, scopedRules } from './diagramSvg';

const ID = 'diagram-7-drawn';

/** What Mermaid draws for a small flowchart: its style sheet, a marker, a shape and labels. */
const DRAWING = `<svg id="${ID}" width="100%" xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" style="max-width: 120px;" viewBox="0 0 120 80" role="graphics-document document">
<style>#${ID}{font-family:"trebuchet ms",verdana,arial,sans-serif;font-size:16px;fill:#333;}#${ID} .node rect{fill:#ECECFF;stroke:#9370DB;}#${ID} .edge-pattern-dashed{stroke-dasharray:3;}@keyframes dash{to{stroke-dashoffset:0;}}</style>
<g><marker id="${ID}_flowchart-v2-pointEnd" viewBox="0 0 10 10"><path d="M 0 0 L 10 5 L 0 10 z"></path></marker>
<path d="M10,10L50,50" marker-end="url(#${ID}_flowchart-v2-pointEnd)" style="stroke-width: 2px;"></path>
<g class="node"><rect width="40" height="20"></rect><foreignObject width="40" height="20"><div xmlns="http://www.w3.org/1999/xhtml" style="display: table-cell; white-space: nowrap;"><span class="nodeLabel"><p>Start</p></span></div></foreignObject></g>
<text x="5" y="70">Ready?</text></g></svg>`;

const parse = (svg: string) => {
  const holder = document.createElement('div');
  holder.innerHTML = svg;
  return holder;
};

describe('a drawing made inert', () => {
  it('keeps what Mermaid draws: shapes, markers, labels and its own style rules', () => {
    const drawing = parse(sanitizeDiagramSvg(DRAWING, ID));
    expect(drawing.querySelector(`svg#${ID}`)).not.toBeNull();
    expect(drawing.querySelector('path[marker-end]')?.getAttribute('marker-end')).toBe(`url(#${ID}_flowchart-v2-pointEnd)`);
    expect(drawing.querySelector('foreignObject span.nodeLabel')?.textContent).toBe('Start');
    expect(drawing.querySelector('text')?.textContent).toBe('Ready?');
    const css = drawing.querySelector('style')!.textContent!;
    expect(css).toContain(`#${ID} .node rect`);
    expect(css).toContain('@keyframes dash');
    expect(css).toContain('font-family');
  });

  it.each([
    ['a script', '<script>window.pwned = 1</script>', 'script'],
    ['a handler', '<g onload="window.pwned = 1"></g>', '[onload]'],
    ['an image from elsewhere', '<image href="https://example.com/x.png"></image>', 'image'],
    ['a link', '<a href="javascript:window.pwned = 1"><rect></rect></a>', 'a'],
    ['a reference to another file', '<use href="other.svg#shape"></use>', 'use'],
    ['a fill fetched from elsewhere', '<rect fill="url(https://example.com/x.svg#p)"></rect>', '[fill]'],
    ['a style attribute that fetches', '<rect style="background: url(https://example.com/x.png)"></rect>', 'rect[style]'],
    ['an iframe in a label', '<foreignObject><iframe src="https://example.com"></iframe></foreignObject>', 'iframe'],
  ])('drops %s', (_, hostile, selector) => {
    const drawing = parse(sanitizeDiagramSvg(DRAWING.replace('<text', `${hostile}<text`), ID));
    expect(drawing.querySelector(selector)).toBeNull();
    expect(drawing.querySelector('text')?.textContent).toBe('Ready?');
  });
});

describe('the rules a drawing keeps', () => {
  it.each([
    ['a rule for the page', 'body{display:none;}'],
    ['a rule for an element that shares the start of the id', `#${ID}x .node{fill:red;}`],
    ['one selector of a list that leaves the drawing', `#${ID} .node, .toolbar{display:none;}`],
    ['a fetched background', `#${ID} .node{background:url(https://example.com/x.png);}`],
    ['a font from elsewhere', '@font-face{font-family:x;src:url(https://example.com/x.woff2);}'],
    ['a rule that breaks out of a class definition', `#${ID} .x{fill:red;} .toolbar{display:none;}`],
  ])('leave out %s', (_, css) => {
    const kept = scopedRules(`#${ID} .node{fill:#fff;}${css}`, ID);
    expect(kept).toContain(`#${ID} .node`);
    expect(kept).not.toMatch(/toolbar|body|@import|@font-face|https:|#diagram-7-drawnx/);
  });

  it.each([
    ['an import', '@import url(https://example.com/x.css);'],
    ['an escape, which can spell an import or an address', `#${ID} .node{background:u\\72l(https://example.com/x.png);}`],
  ])('are none when the sheet holds %s', (_, css) => {
    expect(scopedRules(`#${ID} .node{fill:#fff;}${css}`, ID)).toBe('');
  });

  it.each([
    ['plain values', 'fill: #fff; stroke-width: 2px', true],
    ['a reference to the drawing\'s own marker', `marker-end: url(#${ID}_end)`, true],
    ['a quoted own reference', `fill: url('#${ID}_grad')`, true],
    ['a fetched address', 'fill: url(https://example.com/x)', false],
    ['an own reference beside a fetched one', `fill: url(#a); stroke: url(x.svg#b)`, false],
    ['an image set', 'background: image-set("x.png" 1x)', false],
    ['an escape', 'fill: \\75rl(x)', false],
  ])('%s: inert %s', (_, value, inert) => {
    expect(isInertValue(value)).toBe(inert);
  });
});
