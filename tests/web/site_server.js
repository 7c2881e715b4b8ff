// Starts tools/serve-site --csp on a folder, on a free port of 127.0.0.1, as
// ./run.sh --web --serve runs it; resolves with { url, port, stop() }.
"use strict";

const { spawn } = require("child_process");
const path = require("path");

const repo = path.resolve(__dirname, "..", "..");

function serveSite(dir, { csp = true } = {}) {
    // The server's own packages are the tests' (NODE_PATH: .../node_modules).
    const env = { ...process.env };
    if (process.env.NODE_PATH && !env.PLON_WEB_TOOLS)
        env.PLON_WEB_TOOLS = path.dirname(process.env.NODE_PATH.split(path.delimiter)[0]);
    const args = [...(csp ? ["--csp"] : []), dir, "0"];
    const server = spawn(path.join(repo, "tools", "serve-site"), args, { stdio: ["ignore", "pipe", "pipe"], env });
    let out = "";
    return new Promise((resolve, reject) => {
        const said = (data) => {
            out += data;
            const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
            if (m) {
                const port = Number(m[1]);
                resolve({
                    port, url: `http://127.0.0.1:${port}/`,
                    stop: () => new Promise((done) => {
                        if (server.exitCode !== null) return done();
                        server.once("exit", () => done());
                        server.kill("SIGTERM");
                    }),
                });
            }
        };
        server.stdout.on("data", said);
        server.stderr.on("data", said);
        server.on("exit", (code) => reject(new Error(`serve-site ended with ${code}: ${out}`)));
    });
}

module.exports = { serveSite };
