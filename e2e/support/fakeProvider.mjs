// A language-model provider on the loopback interface, speaking the
// OpenAI-compatible chat format: whole answers, and streamed answers whose
// pieces the test sends when it wants, so that a reply can be seen growing or
// be stopped half way.
import { createServer } from 'node:http';

const chunk = (content) => `data: ${JSON.stringify({ choices: [{ index: 0, delta: { content } }] })}\n\n`;

export async function startFakeProvider() {
  const requests = [];
  const waiting = [];
  const arrived = [];
  const server = createServer((request, response) => {
    let body = '';
    request.setEncoding('utf8');
    request.on('data', (piece) => (body += piece));
    request.on('end', () => {
      const json = JSON.parse(body);
      // Header bytes come in as Latin-1 text; the program sends UTF-8.
      const authorization = Buffer.from(request.headers.authorization ?? '', 'latin1').toString('utf8');
      const exchange = { url: request.url, authorization, body: json, closed: false };
      response.on('close', () => (exchange.closed = true));
      requests.push(exchange);
      if (!json.stream) {
        response.writeHead(200, { 'content-type': 'application/json' });
        response.end(JSON.stringify({ choices: [{ index: 0, message: { role: 'assistant', content: 'pong' } }] }));
        return;
      }
      response.writeHead(200, { 'content-type': 'text/event-stream', 'cache-control': 'no-cache' });
      response.flushHeaders();
      exchange.send = (text) => response.write(chunk(text));
      exchange.finish = () => response.end('data: [DONE]\n\n');
      const taker = waiting.shift();
      if (taker) taker(exchange);
      else arrived.push(exchange);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

  return {
    endpoint: `http://127.0.0.1:${server.address().port}/v1`,
    requests,
    /** The oldest streamed request not taken yet, when it arrives; its answer is the test's to send. */
    nextStream(timeout = 10000) {
      if (arrived.length > 0) return Promise.resolve(arrived.shift());
      return new Promise((resolve, reject) => {
        const taker = (exchange) => {
          clearTimeout(timer);
          resolve(exchange);
        };
        const timer = setTimeout(() => {
          waiting.splice(waiting.indexOf(taker), 1);
          reject(new Error('no streamed request reached the provider'));
        }, timeout);
        waiting.push(taker);
      });
    },
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
