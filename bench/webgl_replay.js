// The page's own WebGL 2 calls, recorded in Chromium and written out as one
// self-contained replay page: plain script, no WebAssembly, no worker, no GL
// layer. It is the least any page must do to show this very frame, and
// bench/web-frame-rate.sh measures the page beside it.
//
// The page runs with ?thread=main, so that its WebGL calls are made on the
// page's own thread, where the recorder (bench/webgl_recorder.js), run before
// the page's own scripts, wraps every method of WebGL2RenderingContext.prototype;
// the replay page is written from its record (bench/webgl_replay_page.js).
// Browsers are launched through the browser tests' driver (tests/web/driver.js),
// for nothing else.
//
//   node webgl_replay.js PAGE OUT.html      (NODE_PATH: the browser tests' node_modules)
//   node webgl_replay.js --phases FILE ENGINE [QUERY] [ROUNDS]   (bench/webgl_phases.js)
// or from another script: require("./webgl_replay").record(PAGE, OUT) -> a summary.
"use strict";

const fs = require("fs");
const path = require("path");
const driver = require(path.join(__dirname, "..", "tests", "web", "driver"));
const { recorder } = require("./webgl_recorder");
const { arrange, replayPage } = require("./webgl_replay_page");
const webglPhases = require("./webgl_phases");

// The page's frames that draw, recorded after its first: the last is the
// replay's later frame (the first few after the start may still upload).
const drawnFramesToRecord = 8;

// Records PAGE (?thread=main) in Chromium and writes the replay to OUT;
// gives what was recorded (calls, bytes) and, when options.keepOpen, the page
// still open in its browser (the caller closes the browser then). The browser
// is closed once, here, on an error and unless it is handed on.
async function record(pageFile, outFile, options = {}) {
    const browser = await driver.launch("chromium");
    let handedOn = false;
    try {
        const url = "file://" + path.resolve(pageFile) + "?thread=main";
        const tab = await browser.open(url, { beforeLoad: `(${recorder})(${drawnFramesToRecord})` });
        await tab.waitFor(() => window.plonReplayRecord.done, undefined, 30000);
        const rec = await tab.evaluate(() => window.plonReplayRecord);
        if (rec.error !== null)
            throw new Error(`recording the page: ${rec.error}`);
        const state = await tab.evaluate(() => ({ thread: plon.thread, ended: plon.ended, errors: plon.errors }));
        if (state.thread !== "main" || state.ended || state.errors.length > 0)
            throw new Error(`the page did not run as it should while recorded: ${JSON.stringify(state)}`);
        const { trace, summary } = arrange(rec);
        fs.writeFileSync(outFile, replayPage(trace, summary, pageFile));
        if (!options.keepOpen)
            return { summary };
        handedOn = true;
        return { summary, browser, tab };
    } finally {
        if (!handedOn)
            await browser.close();
    }
}

module.exports = { record, phases: webglPhases.phases };

if (require.main === module) {
    if (process.argv[2] === "--phases") {
        webglPhases.main(process.argv.slice(3));
        return;
    }
    const [pageFile, outFile] = process.argv.slice(2);
    if (!pageFile || !outFile) {
        console.error("usage: node webgl_replay.js PAGE OUT.html\n       node webgl_replay.js --phases FILE ENGINE [QUERY] [ROUNDS]");
        process.exit(64);
    }
    driver.startWatchdog(120, "webgl-replay");
    record(pageFile, outFile).then(({ summary: s }) => {
        console.log(`webgl-replay: ${outFile}: set-up ${s.setupCalls} calls (${(s.setupBytes / 1024).toFixed(0)} kB), ` +
                    `first frame ${s.firstFrameCalls} calls (${(s.firstFrameBytes / 1024).toFixed(0)} kB), ` +
                    `${s.framesOnlyWaiting} frames waiting for the shaders left out ` +
                    `(KHR_parallel_shader_compile ${s.parallelShaderCompile ? "there" : "not there"}); ` +
                    `later frame ${s.laterFrameCalls} calls (${(s.laterFrameBytes / 1024).toFixed(0)} kB): ` +
                    `${s.laterFrame.join(", ")}; canvas ${s.width} x ${s.height}, attributes ${JSON.stringify(s.attributes)}`);
        process.exit(0);
    }, (error) => {
        console.error("webgl-replay:", error.message);
        process.exit(1);
    });
}
