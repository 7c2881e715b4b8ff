// The recorder of the page's WebGL 2 calls: a script run in the page before
// any of its own (Chromium's evaluateOnNewDocument, through the browser
// driver's beforeLoad) that wraps every method of
// WebGL2RenderingContext.prototype and keeps, in window.plonReplayRecord:
// the context's attributes and the canvas size; every call with its
// arguments (typed arrays copied, only the part the call reads; WebGL objects
// as numbers) and which requestAnimationFrame callback made it; each
// animation frame's number, canvas size, start and time.
// bench/webgl_replay.js writes the replay page from this record
// (bench/webgl_replay_page.js); bench/webgl_phases.js reads its timing-only
// form.
//   `(${recorder})(FRAMES, TIMING_ONLY)` as the page's first script
"use strict";

// Stops after the page's first drawn frame and `framesToRecord` more. With
// `timingOnly` it keeps only each call's name, its start and its time (no
// arguments), and when the program's script ran and its WebAssembly was made,
// for the phases of the start (bench/webgl_phases.js).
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

module.exports = { recorder };
