// Serves the browser build: node tools/web/serve.mjs DIR [PORT] [HOST]
// Files only from DIR (no listing, nothing outside it), with the MIME types
// browsers want for WebAssembly, compressed with gzip when the browser takes it.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const root = resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 8080);
const host = process.argv[4] || '127.0.0.1';
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
};
const compressed = new Map(); // path -> { mtime, body }

async function body(path, info) {
  const kept = compressed.get(path);
  if (kept && kept.mtime === info.mtimeMs) return kept.body;
  const gz = gzipSync(await readFile(path), { level: 9 });
  compressed.set(path, { mtime: info.mtimeMs, body: gz });
  return gz;
}

const server = createServer(async (req, res) => {
  try {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end();
      return;
    }
    let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    const info = await stat(file).catch(() => null);
    if (!info || !info.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    };
    const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    const data = gzip ? await body(file, info) : await readFile(file);
    if (gzip) headers['Content-Encoding'] = 'gzip';
    headers['Content-Length'] = data.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : data);
  } catch (error) {
    res.writeHead(500, { 'Content-Type': 'text/plain' }).end('server error\n');
    console.error('serve: ' + error);
  }
});
server.on('error', (error) => {
  console.error(`serve: cannot listen on ${host}:${port}: ${error.message}`);
  process.exit(1);
});
server.listen(port, host, () => {
  const address = server.address();
  console.log(`serving ${root} at http://${host}:${address.port}/`);
});
