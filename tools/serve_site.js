// Serves a site folder on 127.0.0.1 as a static web host would, with sirv:
// precompressed .br and .gz copies when the browser accepts them
// (Content-Encoding, Vary), each file's type (application/wasm,
// application/manifest+json, ...), ETag and Last-Modified, and cache headers:
// pages, the manifest and the service worker are checked again on every visit
// (no-cache); files whose name or query carries a version are kept a year
// (immutable); the rest are checked again too. With --csp it also sends the
// site's Content-Security-Policy. Run through tools/serve-site.
//   node serve_site.js [--csp] DIR PORT    (PORT 0: any free port)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const sirv = require('sirv');

// The site's policy, the same the build writes into its index.html.
const csp = fs.readFileSync(path.join(__dirname, '..', 'web', 'site', 'content-security-policy.txt'), 'utf8').trim();

// Types the server's table lacks.
const extraTypes = {'.ico': 'image/x-icon'};

const args = process.argv.slice(2);
const sendCsp = args[0] === '--csp';
if (sendCsp)
    args.shift();
if (args.length !== 2 || !/^\d+$/.test(args[1])) {
    console.error('usage: serve_site.js [--csp] DIR PORT');
    process.exit(64);
}
const dir = path.resolve(args[0]);
const port = Number(args[1]);
if (!fs.statSync(dir, {throwIfNoEntry: false})?.isDirectory()) {
    console.error(`serve-site: no folder ${dir}`);
    process.exit(1);
}

const versioned = /[.-][0-9a-f]{8,}\.[a-z0-9]+$/i;    // app.3f2a9c1d.wasm
const alwaysChecked = /(\.html|\.webmanifest|\/sw\.js|\/service-worker\.js|\/)$/;

const files = sirv(dir, {
    dev: false,          // the folder is read once, at start, as a host would publish it
    etag: true,
    gzip: true,
    brotli: true,
    extensions: ['html'],
    setHeaders(res, pathname) {
        const type = extraTypes[path.extname(pathname)];
        if (type)
            res.setHeader('Content-Type', type);
        const query = res.req.url.includes('?') ? res.req.url.slice(res.req.url.indexOf('?')) : '';
        if (!alwaysChecked.test(pathname) && (versioned.test(pathname) || /[?&]v=/.test(query)))
            res.setHeader('Cache-Control', 'public, max-age=31536000, immutable');
        else
            res.setHeader('Cache-Control', 'no-cache');
        res.setHeader('X-Content-Type-Options', 'nosniff');
        if (sendCsp)
            res.setHeader('Content-Security-Policy', csp);
    },
});

const server = http.createServer((req, res) => {
    files(req, res, () => {
        res.statusCode = 404;
        res.setHeader('Content-Type', 'text/plain; charset=utf-8');
        res.end('Not found\n');
    });
});
server.on('error', error => {
    console.error(`serve-site: cannot listen on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
    console.log(`Serving ${dir} at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
});
for (const signal of ['SIGINT', 'SIGTERM'])
    process.on(signal, () => server.close(() => process.exit(0)));
