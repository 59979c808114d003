import { describe, expect, it } from 'vitest';
import { EXPORT_POLICY, buildHtmlDocument } from './htmlDocument';

const FIXED_HEAD = `<!DOCTYPE html>
<html lang="zh-CN">
<head>
  <meta charset="UTF-8">
  <meta http-equiv="Content-Security-Policy" content="${EXPORT_POLICY}">
  <meta name="viewport" content="width=device-width, initial-scale=1.0">
  <title>Markdown Export</title>
  <style>
body {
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
}
</style>
`;

describe('exported HTML document', () => {
  it('wraps the body in the fixed template', () => {
    expect(buildHtmlDocument('<h1>标题</h1>\n<p>text</p>')).toBe(
      `${FIXED_HEAD}</head>\n<body>\n  <h1>标题</h1>\n<p>text</p>\n</body>\n</html>`,
    );
  });

  it('puts what the body needs besides in a style element after the fixed one', () => {
    expect(buildHtmlDocument('<p>x</p>', '.katex{font:normal 1.21em KaTeX_Main}')).toBe(
      `${FIXED_HEAD}  <style>\n.katex{font:normal 1.21em KaTeX_Main}\n</style>\n</head>\n<body>\n  <p>x</p>\n</body>\n</html>`,
    );
  });
});
