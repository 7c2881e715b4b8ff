// The page's own WebGL 2 calls, recorded in Chromium and written out as one
// self-contained replay page: plain script, no WebAssembly, no worker, no GL
// layer. It is the least any page must do to show this very frame, and
// bench/web-frame-rate.sh measures the page beside it.
//
// The page runs with ?thread=main, so that its WebGL calls are made on the
// page's own thread, where a script run before the page's own wraps every
// method of WebGL2RenderingContext.prototype. Recorded: the context's
// attributes, every call with its arguments (typed arrays copied, only the
// part the call reads; WebGL objects as numbers), and which
// requestAnimationFrame callback made it. The replay page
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
//
//   node webgl_replay.js PAGE OUT.html      (NODE_PATH: the browser tests' node_modules)
// or from another script: require("./webgl_replay").record(PAGE, OUT) -> a summary.
"use strict";

const fs = require("fs");
const path = require("path");
const driver = require(path.join(__dirname, "..", "tests", "web", "driver"));

// The page's frames that draw, recorded after its first: the last is the
// replay's later frame (the first few after the start may still upload).
const drawnFramesToRecord = 8;

// Runs in the page before any of its own scripts (Chromium's
// evaluateOnNewDocument); the record sits in window.plonReplayRecord.
// With `timingOnly` it keeps only each call's name, its start and its time
// (no arguments), and when the program's script ran and its WebAssembly was
// made, for the phases of the start (see phases()).
function recorder(framesToRecord, timingOnly) {
    const proto = WebGL2RenderingContext.prototype;
    const rec = window.plonReplayRecord = {
        attributes: null, width: null, height: null, calls: [], blobs: [], drawnFrames: 0, done: false, error: null,
    };
    const objectTypes = ["WebGLBuffer", "WebGLTexture", "WebGLProgram", "WebGLShader", "WebGLUniformLocation",
                         "WebGLVertexArrayObject", "WebGLFramebuffer", "WebGLRenderbuffer", "WebGLQuery",
                         "WebGLSampler", "WebGLSync", "WebGLTransformFeedback"]
        .map((name) => window[name]).filter((type) => typeof type === "function");
    const isObject = (value) => value !== null && typeof value === "object" && objectTypes.some((t) => value instanceof t);
    const ids = new Map();
    let canvas = null;
    let inFrame = false;
    let unpackAlignment = 4, unpackRowLength = 0;

    function fail(text) {
        if (rec.error === null)
            rec.error = text;
        rec.done = true;
    }

    function base64(bytes) {
        let text = "";
        for (let i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(text);
    }

    // `count` elements of a typed array from element `start`, copied.
    function blob(view, start, count) {
        const size = view.BYTES_PER_ELEMENT;
        const bytes = new Uint8Array(view.buffer, view.byteOffset + start * size, count * size);
        rec.blobs.push(base64(bytes));
        return { a: view.constructor.name, b: rec.blobs.length - 1 };
    }

    const components = { 0x1906: 1, 0x1909: 1, 0x190A: 2, 0x1907: 3, 0x1908: 4, 0x1903: 1, 0x8227: 2,
                         0x8D94: 1, 0x8228: 2, 0x8D98: 3, 0x8D99: 4, 0x1902: 1 };
    const typeBytes = { 0x1400: 1, 0x1401: 1, 0x1402: 2, 0x1403: 2, 0x140B: 2, 0x8D61: 2, 0x1404: 4, 0x1405: 4, 0x1406: 4 };
    const packedBytes = { 0x8033: 2, 0x8034: 2, 0x8363: 2, 0x8368: 4, 0x8C3B: 4, 0x8C3E: 4, 0x84FA: 4 };
    // The bytes a width x height image of format and type takes in client memory.
    function imageBytes(width, height, format, type) {
        const pixel = packedBytes[type] || (components[format] && typeBytes[type] && components[format] * typeBytes[type]);
        if (!pixel)
            throw new Error(`an image of format 0x${format.toString(16)}, type 0x${type.toString(16)}`);
        const row = pixel * width;
        const stride = Math.ceil(pixel * (unpackRowLength || width) / unpackAlignment) * unpackAlignment;
        return height === 0 ? 0 : stride * (height - 1) + row;
    }

    const isView = (value) => ArrayBuffer.isView(value) && !(value instanceof DataView);

    // The call's arguments as the replay writes them; typed arrays that stand
    // for a part of a larger one (the program's whole memory with an offset)
    // are cut to that part.
    function encodeArgs(name, args) {
        args = Array.prototype.slice.call(args);
        const at = args.findIndex(isView);
        if (at >= 0) {
            const view = args[at];
            const el = view.BYTES_PER_ELEMENT;
            let part = null;   // [first element, count, arguments kept up to]
            // bufferData(target, data, usage, srcOffset, length),
            // bufferSubData(target, dstByteOffset, data, srcOffset, length)
            if ((name === "bufferData" && at === 1) || (name === "bufferSubData" && at === 2)) {
                const first = args[3] || 0;
                part = [first, args[4] || view.length - first, 3];
            } else if ((name === "texImage2D" || name === "texSubImage2D") && at === 8) {
                const [width, height] = name === "texImage2D" ? [args[3], args[4]] : [args[4], args[5]];
                const bytes = imageBytes(width, height, args[6], args[7]);
                part = [args[9] || 0, Math.ceil(bytes / el), 9];
            } else if (/^uniform[1-4](f|i|ui)v$/.test(name) && at === 1) {
                const first = args[2] || 0;
                part = [first, args[3] || view.length - first, 2];
            } else if (/^uniformMatrix/.test(name) && at === 2) {
                const first = args[3] || 0;
                part = [first, args[4] || view.length - first, 3];
            }
            if (part !== null) {
                const out = args.slice(0, part[2]);
                out[at] = blob(view, part[0], part[1]);
                if (/^tex/.test(name))
                    out.push(0);   // the same overload: the data with an offset of 0
                args = out;
            } else if (view.byteLength > (1 << 22)) {
                throw new Error(`${name} with a typed array of ${view.byteLength} bytes`);
            }
        }
        return args.map((value) => {
            if (value === undefined)
                return { u: 1 };
            if (value === null || typeof value === "number" || typeof value === "boolean" || typeof value === "string")
                return value;
            if (value && typeof value === "object" && "b" in value && "a" in value)
                return value;
            if (isObject(value)) {
                if (!ids.has(value))
                    throw new Error(`${name} given a ${value.constructor.name} it did not make`);
                return { o: ids.get(value) };
            }
            if (isView(value))
                return blob(value, 0, value.length);
            if (Array.isArray(value) && value.every((v) => typeof v === "number"))
                return { j: value };
            throw new Error(`${name} given ${Object.prototype.toString.call(value)}`);
        });
    }

    for (const name of Object.getOwnPropertyNames(proto)) {
        const descriptor = Object.getOwnPropertyDescriptor(proto, name);
        if (typeof descriptor.value !== "function" || name === "constructor")
            continue;
        const original = descriptor.value;
        proto[name] = function () {
            if (rec.done || this.canvas !== canvas)
                return original.apply(this, arguments);
            let call = null;
            try {
                call = timingOnly ? { f: name, t: inFrame ? rec.frame : 0, p: typeof arguments[1] === "number" ? arguments[1] : null }
                    : { f: name, x: encodeArgs(name, arguments), t: inFrame ? rec.frame : 0 };
            } catch (error) {
                fail(String(error.message || error));
                return original.apply(this, arguments);
            }
            if (name === "pixelStorei" && arguments[0] === 0x0CF5) unpackAlignment = arguments[1];
            if (name === "pixelStorei" && arguments[0] === 0x0CF2) unpackRowLength = arguments[1];
            call.s = performance.now();
            const result = original.apply(this, arguments);
            call.d = performance.now() - call.s;
            if (timingOnly) {
                if (typeof result === "boolean") call.v = result;
                rec.calls.push(call);
                return result;
            }
            if (isObject(result) && !ids.has(result)) {
                ids.set(result, ids.size + 1);
                call.r = ids.size;
            } else if (typeof result === "boolean" || typeof result === "number") {
                call.v = result;
            } else if (name === "getExtension") {
                call.v = result !== null;
            }
            rec.calls.push(call);
            return result;
        };
    }

    // The context of the page's canvas, with the attributes asked for.
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, attributes) {
        const context = getContext.apply(this, arguments);
        if (type === "webgl2" && context !== null && canvas === null) {
            canvas = this;
            rec.contextAt = performance.now();
            rec.attributes = attributes === undefined ? null : JSON.parse(JSON.stringify(attributes));
            rec.width = this.width;
            rec.height = this.height;
        }
        return context;
    };

    // When the program's script ran (the page adds it as a script element)
    // and its WebAssembly was compiled and instantiated.
    if (timingOnly) {
        const appendChild = Node.prototype.appendChild;
        Node.prototype.appendChild = function (child) {
            if (!(child instanceof HTMLScriptElement) || rec.script)
                return appendChild.apply(this, arguments);
            const start = performance.now();
            try {
                return appendChild.apply(this, arguments);
            } finally {
                rec.script = { s: start, d: performance.now() - start };
            }
        };
        // The program's single-file build carries its WebAssembly in base64.
        const atob = window.atob;
        rec.atob = { calls: 0, ms: 0, bytes: 0 };
        window.atob = function (text) {
            const start = performance.now();
            try {
                return atob.apply(this, arguments);
            } finally {
                rec.atob.calls++;
                rec.atob.ms += performance.now() - start;
                rec.atob.bytes += String(text).length;
            }
        };
        for (const name of ["instantiate", "instantiateStreaming", "compile", "compileStreaming"]) {
            const original = WebAssembly[name];
            if (typeof original !== "function")
                continue;
            WebAssembly[name] = function () {
                const start = performance.now();
                const made = original.apply(this, arguments);
                made.then(() => { rec.wasm = rec.wasm || { what: name, s: start, d: performance.now() - start }; }, () => {});
                return made;
            };
        }
    }

    const isDraw = (name) => /^draw(Arrays|Elements|RangeElements|ArraysInstanced|ElementsInstanced)$/.test(name);

    // Each animation frame callback is numbered; its calls carry the number
    // and the canvas size it drew at.
    rec.frame = 0;
    rec.frames = [];
    const raf = window.requestAnimationFrame;
    window.requestAnimationFrame = function (callback) {
        return raf.call(window, function (time) {
            if (rec.done || canvas === null)
                return callback(time);
            const number = ++rec.frame;
            const before = rec.calls.length;
            const start = performance.now();
            inFrame = true;
            try {
                return callback(time);
            } finally {
                inFrame = false;
                const calls = rec.calls.slice(before);
                if (calls.length > 0)
                    rec.frames.push({ t: number, width: canvas.width, height: canvas.height,
                                      draws: calls.some((c) => isDraw(c.f)), s: start, d: performance.now() - start });
                if (calls.some((c) => isDraw(c.f)) && ++rec.drawnFrames > framesToRecord)
                    rec.done = true;
            }
        });
    };
}

// Runs in the replay page: the trace (`trace`, written in before it) made again.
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

// Records PAGE (?thread=main) in Chromium and writes the replay to OUT;
// gives what was recorded (calls, bytes) and the page, still open in its
// browser, when options.keepOpen (the caller closes options.browser then).
async function record(pageFile, outFile, options = {}) {
    const browser = await driver.launch("chromium");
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
        if (options.keepOpen)
            return { summary, browser, tab };
        return { summary };
    } catch (error) {
        await browser.close();
        throw error;
    } finally {
        if (!options.keepOpen)
            await browser.close();
    }
}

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

module.exports = { record, phases };

if (require.main === module) {
    if (process.argv[2] === "--phases") {
        // node webgl_replay.js --phases FILE ENGINE [QUERY] [ROUNDS]
        const [file, engine, query = "", rounds = "1"] = process.argv.slice(3);
        driver.startWatchdog(60 * Number(rounds), "webgl-replay");
        (async () => {
            for (let i = 0; i < Number(rounds); i++)
                await phases(file, engine, query);
        })().then(() => process.exit(0), (error) => {
            console.error("webgl-replay:", error.message);
            process.exit(1);
        });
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
