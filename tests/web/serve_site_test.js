// tools/serve-site on a small site made here and compressed with
// tools/compress-site: each file's type, the compressed copy the browser asks
// for (decoded here with Node's zlib and held against the file), cache
// headers, 404, the --csp header, and a folder that is not there.
//   node serve_site_test.js REPO_DIR
'use strict';
const {spawn, spawnSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const repo = path.resolve(process.argv[2]);
const serveSite = path.join(repo, 'tools/serve-site');
let failures = 0;
const fail = text => { console.log(`FAIL: ${text}`); failures++; };

const site = fs.mkdtempSync(path.join(os.tmpdir(), 'plon-serve-'));
const script = Array.from({length: 2000}, (_, i) => `var step${i} = walk(${i});`).join('\n');
fs.writeFileSync(path.join(site, 'index.html'), `<!doctype html><title>t</title><p>${'wave '.repeat(500)}</p>`);
fs.writeFileSync(path.join(site, 'app.js'), script);
fs.writeFileSync(path.join(site, 'app.wasm'), Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.alloc(50000, 7)]));
fs.writeFileSync(path.join(site, 'app.0123abcd.wasm'), Buffer.alloc(5000, 3));
fs.writeFileSync(path.join(site, 'manifest.webmanifest'), JSON.stringify({name: 'x'.repeat(400)}));
fs.writeFileSync(path.join(site, 'favicon.ico'), Buffer.alloc(3000, 0));
const compressed = spawnSync(path.join(repo, 'tools/compress-site'), [site], {encoding: 'utf8'});
if (compressed.status !== 0)
    fail(`compress-site: ${compressed.stderr}`);

function get(port, file, encoding) {
    return new Promise((resolve, reject) => {
        const headers = encoding ? {'Accept-Encoding': encoding} : {};
        http.get({host: '127.0.0.1', port, path: '/' + file, headers}, res => {
            const chunks = [];
            res.on('data', c => chunks.push(c));
            res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
        }).on('error', reject);
    });
}

// Starts the server on a free port; resolves with its port and process.
function start(args) {
    return new Promise((resolve, reject) => {
        const server = spawn(serveSite, [...args, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
        let out = '';
        server.stdout.on('data', d => {
            out += d;
            const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
            if (m)
                resolve({port: Number(m[1]), server});
        });
        server.on('exit', code => reject(new Error(`serve-site ended with ${code}: ${out}`)));
    });
}

async function main() {
    const {port, server} = await start([site]);
    const cases = [
        ['app.wasm', 'application/wasm'],
        ['app.js', 'text/javascript'],
        ['manifest.webmanifest', 'application/manifest+json'],
        ['index.html', 'text/html'],
        ['favicon.ico', 'image/x-icon'],
    ];
    for (const [file, type] of cases) {
        const original = fs.readFileSync(path.join(site, file));
        for (const [accept, encoding, decode] of [['gzip, deflate, br', 'br', zlib.brotliDecompressSync],
                                                  ['gzip', 'gzip', zlib.gunzipSync],
                                                  ['', undefined, b => b]]) {
            const what = `${file} with Accept-Encoding '${accept}'`;
            const res = await get(port, file, accept);
            if (res.status !== 200) { fail(`${what}: status ${res.status}`); continue; }
            if (!(res.headers['content-type'] || '').startsWith(type))
                fail(`${what}: Content-Type ${res.headers['content-type']}, not ${type}`);
            if (res.headers['content-encoding'] !== encoding)
                fail(`${what}: Content-Encoding ${res.headers['content-encoding']}, not ${encoding}`);
            if (encoding && res.body.length >= original.length)
                fail(`${what}: ${res.body.length} bytes, no smaller than the file`);
            if (!/Accept-Encoding/i.test(res.headers.vary || ''))
                fail(`${what}: no Vary: Accept-Encoding`);
            let body;
            try { body = decode(res.body); } catch (e) { fail(`${what}: does not decode: ${e.message}`); continue; }
            if (!body.equals(original))
                fail(`${what}: decodes to other bytes than the file`);
        }
    }
    const caching = [['index.html', 'no-cache'], ['', 'no-cache'], ['manifest.webmanifest', 'no-cache'],
                     ['app.wasm', 'no-cache'], ['app.0123abcd.wasm', 'immutable'], ['app.wasm?v=7', 'immutable']];
    for (const [file, expected] of caching) {
        const res = await get(port, file, 'br');
        if (!(res.headers['cache-control'] || '').includes(expected))
            fail(`/${file}: Cache-Control ${res.headers['cache-control']}, expected ${expected}`);
        if (res.headers['content-security-policy'])
            fail(`/${file}: a Content-Security-Policy without --csp`);
    }
    if ((await get(port, 'missing.js', 'br')).status !== 404)
        fail('a missing file is not a 404');
    server.kill('SIGINT');

    const withCsp = await start(['--csp', site]);
    const csp = (await get(withCsp.port, 'index.html', 'br')).headers['content-security-policy'] || '';
    for (const part of ["script-src 'self' 'wasm-unsafe-eval'", "object-src 'none'", "default-src 'self'"])
        if (!csp.includes(part))
            fail(`--csp: the policy '${csp}' lacks ${part}`);
    if (/unsafe-inline|'unsafe-eval'/.test(csp))
        fail(`--csp: the policy allows inline script or eval: ${csp}`);
    withCsp.server.kill('SIGINT');

    const missing = spawnSync(serveSite, [path.join(site, 'none'), '0'], {encoding: 'utf8'});
    if (missing.status === 0 || !/no folder/.test(missing.stderr))
        fail(`a missing folder: status ${missing.status}, ${missing.stderr}`);
}

main().catch(e => fail(e.stack)).finally(() => {
    fs.rmSync(site, {recursive: true, force: true});
    console.log(failures ? `${failures} failure(s)` : 'serve-site: all checks passed');
    process.exit(failures ? 1 : 0);
});
