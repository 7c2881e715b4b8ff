// The page's frame rate and its own milliseconds of work per frame in each
// browser engine, round by round in fresh browsers, and its first frame next
// to that of a page that only clears a WebGL 2 canvas (minimal-webgl2.html) in
// the same engine. In Chromium also with its frame limit off, and in Firefox
// with its refresh rate raised to 144 Hz: the page's own limit then. Also where the
// program ran (a worker or the main thread), the main thread's longest task
// after the first paint and the main thread's work per frame (the page's own,
// plus the program's where it runs there). Beside the page, in the same
// rounds and the same way (fresh browsers, page and replay in turn, which
// first alternating round by round), the replay of the page's own WebGL calls
// (bench/webgl_replay.js): its first frame and work per frame are the least
// any page must pay for this frame, and the page's are given as ratios to
// them. In Chromium also with the program on the page's main thread
// (?thread=main). Prints every round, then the medians. Run through
// bench/web-frame-rate.sh.
//   node web_frame_rate.js PAGE ROUNDS SECONDS ENGINE[,ENGINE...] [REPLAY [MODE,...]]
//   (modes: 60hz, nolimit, main, 144hz; all by default)
// PLON_BENCH_VIEW=WIDTHxHEIGHT[@RATIO] sets the browser's view in CSS pixels
// and its device pixel ratio (800x600@1 unless set): the canvas keeps its
// size in CSS pixels, the window around it grows.
"use strict";

const fs = require("fs");
const path = require("path");
const driver = require(path.join(__dirname, "..", "tests", "web", "driver"));

const [page, rounds, seconds, engineList] =
    [process.argv[2], Number(process.argv[3]), Number(process.argv[4]), process.argv[5] || driver.engines.join(",")];
const engines = engineList.split(",");
const replayPage = process.argv[6] || null;
const modeList = process.argv[7] ? process.argv[7].split(",") : null;
const minimalPage = path.join(__dirname, "minimal-webgl2.html");
const warmupFrames = 60;
const view = (() => {
    const size = /^(\d+)x(\d+)(?:@(\d+(?:\.\d+)?))?$/.exec(process.env.PLON_BENCH_VIEW || "800x600");
    if (size === null)
        throw new Error(`PLON_BENCH_VIEW is WIDTHxHEIGHT[@RATIO], not "${process.env.PLON_BENCH_VIEW}"`);
    return { width: Number(size[1]), height: Number(size[2]), dpr: Number(size[3] || 1) };
})();
const probeSeconds = 5;

// The main thread's longest task, seen as the longest gap between the ticks
// of a chain of zero-delay timers (4 ms apart when the thread is free),
// counted from the first contentful paint for `probeSeconds`; in Chromium its
// long tasks too. Run before the page's own scripts where the engine can
// (Chromium, Firefox); WebKit's driver cannot, so there it starts after the
// first frame.
function mainThreadProbe(seconds) {
    const probe = window.mainThreadProbe = { longestGapMs: 0, longTasks: [], from: null };
    let last = null;
    function tick() {
        const now = performance.now();
        const paint = performance.getEntriesByName("first-contentful-paint")[0];
        if (probe.from === null && (paint || document.readyState === "complete" && typeof plon === "object" && plon.frames > 0))
            probe.from = paint ? paint.startTime : now;
        if (probe.from !== null && last !== null && last >= probe.from)
            probe.longestGapMs = Math.max(probe.longestGapMs, now - last);
        last = now;
        if (probe.from === null || now - probe.from < seconds * 1000)
            setTimeout(tick, 0);
    }
    setTimeout(tick, 0);
    if (typeof PerformanceObserver === "function" && (PerformanceObserver.supportedEntryTypes || []).includes("longtask"))
        new PerformanceObserver((list) => {
            for (const entry of list.getEntries())
                probe.longTasks.push({ start: entry.startTime, duration: entry.duration });
        }).observe({ type: "longtask" });
}

// At 60 Hz, then with the engine's limit raised. Chromium's software
// compositing (--disable-gpu-compositing) keeps up with more than 60 frames a
// second here, where compositing through SwiftShader does not.
// The replay is measured beside the page where the page runs as users get
// it: 60 Hz, and in Chromium also with the program on the main thread.
const modes = [
    { key: "60hz", name: "60 Hz", flags: [], query: "", replay: true },
    { key: "nolimit", name: "no limit", flags: ["--disable-frame-rate-limit", "--disable-gpu-vsync", "--disable-gpu-compositing"],
      only: "chromium", query: "" },
    { key: "main", name: "main", flags: [], query: "?thread=main", only: "chromium", replay: true },
    { key: "144hz", name: "144 Hz", prefs: { "layout.frame_rate": 144 }, only: "firefox", query: "" },
].filter((mode) => modeList === null || modeList.includes(mode.key));

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const load = () => fs.readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");

// The first frame of `file` in a fresh browser, in milliseconds after opening it.
async function firstFrame(engine, mode, file) {
    const browser = await driver.launch(engine, { chromiumFlags: mode.flags, firefoxPrefs: mode.prefs });
    try {
        const tab = await browser.open(file, view);
        const at = await tab.evaluate(() => plon.firstFrameAt);
        if (at === null)
            throw new Error(`${file} drew no frame in ${engine}`);
        return at;
    } finally {
        await browser.close();
    }
}

// One round: a fresh browser, the page (or another page with the same
// `plon` record), warm-up frames, then `seconds` counted.
async function measure(engine, mode, file = page, query = mode.query) {
    const browser = await driver.launch(engine, { chromiumFlags: mode.flags, firefoxPrefs: mode.prefs });
    try {
        const early = engine !== "webkit";
        const tab = await browser.open("file://" + path.resolve(file) + query, early ? { ...view, beforeLoad: `(${mainThreadProbe})(${probeSeconds})` } : view);
        if (!early)
            await tab.evaluate(`(${mainThreadProbe})(${probeSeconds})`);
        const firstFrameMs = await tab.evaluate(() => plon.firstFrameAt);
        await tab.waitForFrames(warmupFrames, 60000);
        const state = () => tab.evaluate(() => ({ frames: plon.frames, ms: plon.frameMs, pageMs: plon.pageMs,
                                                  at: performance.now(), ended: plon.ended, thread: plon.thread }));
        const start = await state();
        await driver.sleep(seconds * 1000);
        const end = await state();
        if (end.ended)
            throw new Error("the program ended during the measurement");
        await tab.waitFor(() => window.mainThreadProbe.from !== null &&
                          performance.now() - window.mainThreadProbe.from >= 5000, undefined, 30000);
        const probe = await tab.evaluate(() => window.mainThreadProbe);
        const paintAt = probe.from;
        const frames = end.frames - start.frames;
        const pageMs = end.pageMs - start.pageMs;
        const programMs = end.ms - start.ms;
        const version = browser.version;
        return {
            fps: frames * 1000 / (end.at - start.at), msPerFrame: programMs / frames, firstFrameMs, version,
            thread: end.thread, longestTaskMs: probe.longestGapMs, from: early ? "paint" : "first frame",
            longTasks: probe.longTasks.filter((t) => t.start + t.duration > paintAt),
            mainMsPerFrame: (pageMs + (end.thread === "main" ? programMs : 0)) / frames,
        };
    } finally {
        await browser.close();
    }
}

async function main() {
    driver.startWatchdog(engines.length * modes.length * rounds * (2 * seconds + 200), "web-frame-rate");
    console.log(`load average at the start: ${load()}; view ${view.width} x ${view.height} at ${view.dpr}`);
    console.log("engine   mode     round  frames/s  ms/frame  first frame  minimal page's  (ms after opening)  " +
                "thread  longest main task  main ms/frame  long tasks");
    const summary = [];
    for (const engine of engines)
        for (const mode of modes) {
            if (mode.only && mode.only !== engine)
                continue;
            const results = [];
            for (let round = 1; round <= rounds; round++) {
                const withReplay = replayPage !== null && mode.replay;
                let r, replay = null;
                if (withReplay && round % 2 === 0) {
                    replay = await measure(engine, mode, replayPage, "");
                    r = await measure(engine, mode);
                } else {
                    r = await measure(engine, mode);
                    if (withReplay)
                        replay = await measure(engine, mode, replayPage, "");
                }
                r.replay = replay;
                r.minimalMs = await firstFrame(engine, mode, minimalPage);
                results.push(r);
                if (replay !== null)
                    console.log(`${engine.padEnd(8)} ${mode.name.padEnd(8)} ${String(round).padStart(5)} replay ` +
                                `${replay.fps.toFixed(1).padStart(5)} ${replay.msPerFrame.toFixed(3).padStart(9)} ` +
                                `${replay.firstFrameMs.toFixed(0).padStart(12)}   (load ${load()})`);
                console.log(`${engine.padEnd(8)} ${mode.name.padEnd(8)} ${String(round).padStart(5)} ` +
                            `${r.fps.toFixed(1).padStart(9)} ${r.msPerFrame.toFixed(3).padStart(9)} ` +
                            `${r.firstFrameMs.toFixed(0).padStart(12)} ${r.minimalMs.toFixed(0).padStart(15)}` +
                            `${"".padStart(20)}${r.thread.padEnd(7)} ${r.longestTaskMs.toFixed(0).padStart(6)} ms (${r.from}) ` +
                            `${r.mainMsPerFrame.toFixed(3).padStart(9)}  ${JSON.stringify(r.longTasks.map((t) => Math.round(t.duration)))}`);
            }
            summary.push({ engine, mode: mode.name, version: results[0].version,
                           fps: median(results.map((r) => r.fps)), ms: median(results.map((r) => r.msPerFrame)),
                           first: median(results.map((r) => r.firstFrameMs)),
                           minimal: median(results.map((r) => r.minimalMs)), thread: results[0].thread,
                           longest: median(results.map((r) => r.longestTaskMs)), from: results[0].from,
                           main: median(results.map((r) => r.mainMsPerFrame)),
                           replay: results[0].replay === null ? null : {
                               first: median(results.map((r) => r.replay.firstFrameMs)),
                               ms: median(results.map((r) => r.replay.msPerFrame)),
                               // The ratios of each round's pair, then their median.
                               firstRatio: median(results.map((r) => r.firstFrameMs / r.replay.firstFrameMs)),
                               msRatio: median(results.map((r) => r.msPerFrame / r.replay.msPerFrame)),
                           } });
        }
    console.log(`load average at the end: ${load()}`);
    console.log(`\nmedians of ${rounds} rounds of ${seconds} s:`);
    console.log("engine   mode      frames/s  ms/frame  first frame  minimal page  ratio  thread  " +
                "longest main task       main ms/frame  version");
    for (const s of summary)
        console.log(`${s.engine.padEnd(8)} ${s.mode.padEnd(8)} ${s.fps.toFixed(1).padStart(9)} ${s.ms.toFixed(3).padStart(9)} ` +
                    `${s.first.toFixed(0).padStart(9)} ms ${s.minimal.toFixed(0).padStart(10)} ms ` +
                    `${(s.first / s.minimal).toFixed(2).padStart(6)}  ${s.thread.padEnd(6)}  ` +
                    `${s.longest.toFixed(0).padStart(5)} ms (${s.from.padEnd(11)}) ${s.main.toFixed(3).padStart(9)}  ${s.version}`);
    if (summary.some((s) => s.replay !== null)) {
        console.log(`\nthe page against the replay of its own WebGL calls (${path.basename(replayPage)}), ` +
                    "medians; the ratios are the medians of each round's page / replay:");
        console.log("engine   mode      first frame: page   replay  page/replay  minimal page  page/minimal" +
                    "   ms/frame: page  replay  page/replay");
        for (const s of summary.filter((s) => s.replay !== null))
            console.log(`${s.engine.padEnd(8)} ${s.mode.padEnd(8)} ${s.first.toFixed(0).padStart(15)} ms ` +
                        `${s.replay.first.toFixed(0).padStart(5)} ms ${s.replay.firstRatio.toFixed(2).padStart(11)} ` +
                        `${s.minimal.toFixed(0).padStart(10)} ms ${(s.first / s.minimal).toFixed(2).padStart(13)} ` +
                        `${s.ms.toFixed(3).padStart(16)} ${s.replay.ms.toFixed(3).padStart(7)} ${s.replay.msRatio.toFixed(2).padStart(12)}`);
    }
}

main().then(() => process.exit(0), (error) => {
    console.error("web-frame-rate:", error.message);
    process.exit(1);
});
