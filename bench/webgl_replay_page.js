// The replay page, written from a record of the page's WebGL 2 calls
// (bench/webgl_recorder.js): one self-contained HTML file, plain script, no
// WebAssembly, no worker, no GL layer, that
//   - makes its context with the same attributes, on a canvas of the same size;
//   - makes the calls the page made before its first frame, in the same order
//     (those made outside animation frames at once, the others each in a frame);
//   - waits for KHR_parallel_shader_compile as the page does where the
//     browser has it: asks in each animation frame whether the program is
//     linked, and draws the first frame in the one where it is (the recorded
//     frames that only asked are left out);
//   - draws the page's first frame, then a later frame of the page in every
//     animation frame after;
//   - keeps the page's `plon` record: frames, their work (performance.now()
//     around each frame's calls), firstFrameAt, thread "main".
//   arrange(record) -> { trace, summary };  replayPage(trace, summary, PAGE) -> the HTML
"use strict";

const path = require("path");

// Runs in the replay page: the trace (`trace`, written in before it) made again.
/* global trace -- the replay page's, written in before the replayer */
function replayer() {
    "use strict";
    var plon = window.plon = { frames: 0, frameMs: 0, firstFrameAt: null, rate: null, ended: false, exitStatus: null,
                               stderr: [], notStarted: null, contextLost: false, contextRestores: 0, errors: [],
                               thread: "main", contexts: 0, buffer: null, pageMs: 0 };
    window.addEventListener("error", function (event) { plon.errors.push("error: " + event.message); });
    var canvas = document.getElementById("canvas");
    canvas.width = trace.width;
    canvas.height = trace.height;
    var gl = canvas.getContext("webgl2", trace.attributes === null ? undefined : trace.attributes);
    if (gl === null) {
        plon.notStarted = "no WebGL 2";
        plon.errors.push("no WebGL 2");
        return;
    }
    plon.contexts = 1;
    var objects = [null];
    var blobs = trace.blobs.map(function (text) {
        var binary = atob(text), bytes = new Uint8Array(binary.length);
        for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
        return bytes.buffer;
    });
    function argument(value) {
        if (value === null || typeof value !== "object") return value;
        if ("o" in value) return objects[value.o];
        if ("b" in value) return new window[value.a](blobs[value.b]);
        if ("j" in value) return value.j;
        return undefined;
    }
    // The arguments with their typed arrays made once, at the start; the
    // objects the calls name are looked up as each call is made.
    var prepared = trace.calls.map(function (call) {
        return call.x.map(function (value) { return value !== null && typeof value === "object" && "o" in value ? value : argument(value); });
    });
    var namesObjects = trace.calls.map(function (call) {
        return call.x.some(function (value) { return value !== null && typeof value === "object" && "o" in value; });
    });
    var completionStatus = 0x91B1;   // KHR_parallel_shader_compile
    var parallelCompile = false;     // this browser has it, and the page asked for it

    // Makes calls [from, to); stops early (giving the index) at a question
    // whether the shaders are ready that the page had answered yes and this
    // browser answers no.
    function run(from, to, mayWait) {
        for (var i = from; i < to; i++) {
            var call = trace.calls[i], a = prepared[i];
            if (namesObjects[i]) a = a.map(argument);
            var result = gl[call.f].apply(gl, a);
            if (call.r !== undefined)
                objects[call.r] = result;
            else if (call.f === "getExtension" && a[0] === "KHR_parallel_shader_compile")
                parallelCompile = result !== null;
            else if (mayWait && call.v === true && result === false && a[1] === completionStatus)
                return i;
        }
        return to;
    }

    var first = trace.firstFrame, later = trace.laterFrame;
    function resize(frame) {
        if (canvas.width !== frame.width) canvas.width = frame.width;
        if (canvas.height !== frame.height) canvas.height = frame.height;
    }
    function laterFrame() {
        var start = performance.now();
        resize(later);
        run(later.from, later.to, false);
        plon.frameMs += performance.now() - start;
        plon.frames++;
        requestAnimationFrame(laterFrame);
    }
    function firstFrame() {
        var start = performance.now();
        resize(first);
        var at = run(first.from, first.to, true);
        if (at < first.to) {   // the shaders still compile: again in the next frame
            if (at !== first.from && !trace.calls.slice(first.from, at).every(function (c) { return /^get/.test(c.f); }))
                plon.errors.push("the first frame waited for its shaders after drawing");
            requestAnimationFrame(firstFrame);
            return;
        }
        plon.frameMs += performance.now() - start;
        plon.frames = 1;
        plon.firstFrameAt = performance.now();   // milliseconds since the page was opened
        requestAnimationFrame(laterFrame);
    }
    // The page's calls before its first frame: outside animation frames at
    // once, each animation frame's in a frame of the replay's own (the frames
    // that only asked whether the shaders were ready are not in the trace).
    var steps = trace.setup;
    function setup(index) {
        for (; index < steps.length; index++) {
            var step = steps[index];
            if (step.frame) {
                requestAnimationFrame(function () { resize(step); run(step.from, step.to, false); setup(index + 1); });
                return;
            }
            run(step.from, step.to, false);
        }
        requestAnimationFrame(shadersReady);
    }
    // Where the browser compiles shaders in parallel, the page asks in each
    // animation frame whether its program is linked, and draws its first
    // frame in the one where it is.
    var linked = trace.calls.slice(0, first.from).filter(function (c) { return c.f === "linkProgram"; });
    function shadersReady() {
        if (parallelCompile && linked.some(function (c) {
            return gl.getProgramParameter(objects[c.x[0].o], completionStatus) === false;
        })) {
            requestAnimationFrame(shadersReady);
            return;
        }
        firstFrame();
    }
    setup(0);
}

// The recorded calls in the replay's order: the set-up (the calls before the
// first drawn frame, without the frames that only asked whether the shaders
// were ready), the first drawn frame, the last drawn frame.
function arrange(rec) {
    const byFrame = new Map(rec.frames.map((f) => [f.t, f]));
    const drawn = rec.frames.filter((f) => f.draws);
    if (drawn.length < 2)
        throw new Error(`the page drew ${drawn.length} frames while it was recorded`);
    const firstT = drawn[0].t, laterT = drawn[drawn.length - 1].t;
    const isQuestion = (c) => /^get(Program|Shader)Parameter$/.test(c.f) && c.x[1] === 0x91B1;
    const calls = [], setup = [];
    let waited = 0;
    // Consecutive calls of one frame (or of none) form a step.
    let i = 0;
    while (i < rec.calls.length && rec.calls[i].t !== firstT) {
        const t = rec.calls[i].t;
        let j = i;
        while (j < rec.calls.length && rec.calls[j].t === t) j++;
        const part = rec.calls.slice(i, j);
        if (t !== 0 && part.every(isQuestion) && part.some((c) => c.v === false)) {
            waited++;
        } else {
            const frame = t === 0 ? null : byFrame.get(t);
            setup.push({ frame: t !== 0, from: calls.length, to: calls.length + part.length,
                         width: frame ? frame.width : rec.width, height: frame ? frame.height : rec.height });
            calls.push(...part);
        }
        i = j;
    }
    const setupCalls = calls.length;
    const take = (t) => {
        const part = rec.calls.filter((c) => c.t === t);
        const frame = byFrame.get(t);
        const step = { from: calls.length, to: calls.length + part.length, width: frame.width, height: frame.height };
        calls.push(...part);
        return step;
    };
    const firstFrame = take(firstT);
    const laterFrame = take(laterT);
    // Blobs used, renumbered.
    const used = new Map(), blobs = [];
    for (const call of calls)
        for (const value of call.x)
            if (value && typeof value === "object" && "b" in value) {
                if (!used.has(value.b)) {
                    used.set(value.b, blobs.length);
                    blobs.push(rec.blobs[value.b]);
                }
                value.b = used.get(value.b);
            }
    const bytes = (from, to) => calls.slice(from, to).reduce((sum, c) => sum + c.x.reduce(
        (s, v) => s + (v && typeof v === "object" && "b" in v ? Math.floor(blobs[v.b].length * 3 / 4) : 0), 0), 0);
    const summary = {
        setupCalls, setupBytes: bytes(0, setupCalls),
        firstFrameCalls: firstFrame.to - firstFrame.from, firstFrameBytes: bytes(firstFrame.from, firstFrame.to),
        laterFrameCalls: laterFrame.to - laterFrame.from, laterFrameBytes: bytes(laterFrame.from, laterFrame.to),
        laterFrame: calls.slice(laterFrame.from, laterFrame.to).map((c) => c.f),
        framesOnlyWaiting: waited,
        parallelShaderCompile: rec.calls.some((c) => c.f === "getExtension" && c.x[0] === "KHR_parallel_shader_compile" && c.v), width: rec.width, height: rec.height, attributes: rec.attributes,
    };
    const trace = { attributes: rec.attributes, width: rec.width, height: rec.height, calls: calls.map((c) => {
        const out = { f: c.f, x: c.x };
        if (c.r !== undefined) out.r = c.r;
        if (c.v !== undefined && /^get(Program|Shader)Parameter$/.test(c.f)) out.v = c.v;
        return out;
    }), blobs, setup, firstFrame, laterFrame };
    return { trace, summary };
}

function replayPage(trace, summary, pageFile) {
    const json = JSON.stringify(trace).replace(/</g, "\\u003c");
    return `<!doctype html>
<!-- A replay of the WebGL 2 calls of ${path.basename(pageFile)} (recorded in Chromium
     with ?thread=main by bench/webgl_replay.js): its set-up and first frame
     once, then one of its later frames in every animation frame. Plain script:
     no WebAssembly, no worker, no GL layer. ${summary.setupCalls + summary.firstFrameCalls} calls before the first frame,
     ${summary.laterFrameCalls} a frame after. -->
<html lang="en">
<head>
<meta charset="utf-8">
<title>Replay of the page's WebGL calls</title>
<style> body { margin: 16px; } #canvas { display: block; width: ${trace.width}px; height: ${trace.height}px; } </style>
</head>
<body>
<canvas id="canvas" width="${trace.width}" height="${trace.height}"></canvas>
<script>
var trace = ${json};
(${replayer})();
</script>
</body>
</html>
`;
}

module.exports = { arrange, replayPage };
