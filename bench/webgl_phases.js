// Where the time to the page's first frame goes, on its main thread, in
// Chromium or Firefox: the page opened (with ?thread=main for the program on
// the main thread) under the timing-only recorder (bench/webgl_recorder.js),
// and one line printed of the start's phases, in ms after opening.
//   node webgl_phases.js FILE ENGINE [QUERY] [ROUNDS]    (NODE_PATH: the browser tests' node_modules)
// or `node webgl_replay.js --phases ...`, or from another script:
// require("./webgl_phases").phases(FILE, ENGINE, QUERY) -> the phases.
// Browsers are launched through the browser tests' driver (tests/web/driver.js).
"use strict";

const path = require("path");
const driver = require(path.join(__dirname, "..", "tests", "web", "driver"));
const { recorder } = require("./webgl_recorder");

// Where the time to the first frame goes, on the page's main thread (Chromium
// or Firefox, ?thread=main for the page): in ms after opening, the first
// paint, the program's start, its script, its WebAssembly, the context, the
// GL calls before the first frame (and the costliest of them), the frames
// that only waited for the shaders, the first frame's animation frame (its GL
// calls apart), and in later frames each animation frame's work against its
// GL calls alone (the rest is the program's and its GL layer's own).
async function phases(file, engine, query) {
    const browser = await driver.launch(engine);
    try {
        const tab = await browser.open("file://" + path.resolve(file) + query,
                                       { beforeLoad: `(${recorder})(60, true)` });
        await tab.waitFor(() => window.plonReplayRecord.done, undefined, 30000);
        const rec = await tab.evaluate(() => window.plonReplayRecord);
        const marks = await tab.evaluate(() => ({
            paint: (performance.getEntriesByName("first-contentful-paint")[0] || {}).startTime,
            start: (performance.getEntriesByName("plon-program-start")[0] || {}).startTime,
            firstFrameAt: plon.firstFrameAt,
        }));
        const sum = (calls) => calls.reduce((t, c) => t + c.d, 0);
        const drawn = rec.frames.filter((f) => f.draws);
        const first = drawn[0];
        const setup = rec.calls.filter((c) => c.s < first.s);
        const byName = new Map();
        for (const c of setup)
            byName.set(c.f, (byName.get(c.f) || 0) + c.d);
        const costly = [...byName].sort((a, b) => b[1] - a[1]).slice(0, 4)
            .map(([name, ms]) => `${name} ${ms.toFixed(1)}`).join(", ");
        const firstCalls = rec.calls.filter((c) => c.t === first.t);
        const longest = firstCalls.reduce((a, c) => (c.d > a.d ? c : a));
        const later = drawn.slice(5);
        const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
        const ms = (v) => (v === undefined || v === null ? "-" : v.toFixed(1));
        const out = {
            paint: marks.paint, programStart: marks.start,
            script: rec.script ? [rec.script.s, rec.script.d] : null,
            wasm: rec.wasm ? [rec.wasm.s, rec.wasm.d] : null,
            context: rec.contextAt,
            setup: setup.length ? [setup[0].s, setup[setup.length - 1].s + setup[setup.length - 1].d - setup[0].s, sum(setup)] : null,
            waited: rec.frames.filter((f) => !f.draws && f.s < first.s).length,
            firstFrame: [first.s, first.d, sum(firstCalls), longest.f, longest.d],
            firstFrameAt: marks.firstFrameAt,
            later: [median(later.map((f) => f.d)),
                    median(later.map((f) => sum(rec.calls.filter((c) => c.t === f.t))))],
        };
        console.log(`${engine} ${path.basename(file)}${query}: paint ${ms(out.paint)}, program start ${ms(out.programStart)}` +
                    (out.script ? `, script ${ms(out.script[0])} +${ms(out.script[1])}` : "") +
                    (rec.atob.calls ? `, atob ${rec.atob.calls} calls ${ms(rec.atob.ms)} ms (${(rec.atob.bytes / 1024).toFixed(0)} kB)` : "") +
                    (out.wasm ? `, WebAssembly.${rec.wasm.what} ${ms(out.wasm[0])} +${ms(out.wasm[1])}` : "") +
                    `, context ${ms(out.context)}` +
                    (out.setup ? `, GL set-up ${ms(out.setup[0])} +${ms(out.setup[1])} (in GL calls ${ms(out.setup[2])}: ${costly})` : "") +
                    `, ${out.waited} frames waiting for the shaders` +
                    `, first frame's callback ${ms(out.firstFrame[0])} +${ms(out.firstFrame[1])} (in GL calls ` +
                    `${ms(out.firstFrame[2])}, the longest ${out.firstFrame[3]} ${ms(out.firstFrame[4])})` +
                    `, first frame at ${ms(out.firstFrameAt)}; later frames: ${out.later[0].toFixed(3)} ms a callback, ` +
                    `${out.later[1].toFixed(3)} of it in GL calls`);
        return out;
    } finally {
        await browser.close();
    }
}

// node webgl_phases.js FILE ENGINE [QUERY] [ROUNDS]: ROUNDS fresh browsers in turn.
function main(args) {
    const [file, engine, query = "", rounds = "1"] = args;
    if (!file || !engine) {
        console.error("usage: node webgl_phases.js FILE ENGINE [QUERY] [ROUNDS]");
        process.exit(64);
    }
    driver.startWatchdog(60 * Number(rounds), "webgl-replay");
    (async () => {
        for (let i = 0; i < Number(rounds); i++)
            await phases(file, engine, query);
    })().then(() => process.exit(0), (error) => {
        console.error("webgl-replay:", error.message);
        process.exit(1);
    });
}

module.exports = { phases, main };

if (require.main === module)
    main(process.argv.slice(2));
