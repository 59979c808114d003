/** The fixed style block of every exported HTML document (and of PDF exports, which print one). */
export const EXPORT_STYLE = `body {
  font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, 'Helvetica Neue', Arial, sans-serif;
  line-height: 1.6;
  max-width: 800px;
  margin: 0 auto;
  padding: 20px;
  color: #333;
}
pre {
  background: #f5f5f5;
  padding: 15px;
  border-radius: 5px;
  overflow-x: auto;
}
code {
  background: #f5f5f5;
  padding: 2px 5px;
  border-radius: 3px;
}
img {
  max-width: 100%;
}
table {
  border-collapse: collapse;
  width: 100%;
}
th, td {
  border: 1px solid #ddd;
  padding: 8px;
  text-align: left;
}
th {
  background: #f5f5f5;
}`;

/**
 * The policy of every exported page, the one the browser prints for a PDF
 * included: whatever got past the sanitiser still runs no script and shows
 * no frame or plugin object. Images, styles and fonts stay allowed: the page
 * carries its own.
 */
export const EXPORT_POLICY =
  "script-src 'none'; object-src 'none'; frame-src 'none'; child-src 'none'; worker-src 'none'; base-uri 'none'; form-action 'none'";

/**
 * A standalone HTML document around a rendered body. `extraStyle` is what the
 * body needs beyond the fixed block to look as it does in the editor (the
 * formula style sheet with its fonts, the code colours); it follows the fixed
 * block in a style element of its own.
 */
export function buildHtmlDocument(body: string, extraStyle = ''): string {
  return [
    '<!DOCTYPE html>',
    '<html lang="zh-CN">',
    '<head>',
    '  <meta charset="UTF-8">',
    `  <meta http-equiv="Content-Security-Policy" content="${EXPORT_POLICY}">`,
    '  <meta name="viewport" content="width=device-width, initial-scale=1.0">',
    '  <title>Markdown Export</title>',
    `  <style>\n${EXPORT_STYLE}\n</style>`,
    ...(extraStyle ? [`  <style>\n${extraStyle}\n</style>`] : []),
    '</head>',
    '<body>',
    `  ${body}`,
    '</body>',
    '</html>',
  ].join('\n');
}
