// One way to drive the page in every browser engine the tests use:
//   chromium  Debian's Chromium, headless, software WebGL (SwiftShader), through
//             puppeteer-core over the DevTools protocol;
//   firefox   Firefox ESR in a real window (headless Firefox has no WebGL on
//             software-only machines), through puppeteer-core over WebDriver BiDi;
//   webkit    WebKitGTK's MiniBrowser in a real window, through WebKitWebDriver
//             and plain W3C WebDriver over HTTP (node's own fetch).
// Firefox and WebKit need an X display: the tests run them under
// tools/with-xvfb. Every back end offers the same browser and page objects
// (see launch() and the Page classes below); what an engine cannot do throws
// NotApplicable, which the test runner reports as a skipped test.
"use strict";

const { execFileSync, spawn } = require("child_process");
const fs = require("fs");
const net = require("net");
const os = require("os");
const path = require("path");

const engines = ["chromium", "firefox", "webkit"];

// Something this engine cannot do (touch in WebKit, ...): the case is not
// applicable there. Never a failure, never a pass.
class NotApplicable extends Error {}

// What went wrong in a browser or its driver, said in full in the message
// (the engine's own words where it gave any): the runner prints no stack for it.
class DriverError extends Error {}

// A browser that did not answer a call in time; the message names the
// case's step and the call.
class NoAnswer extends DriverError {}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const firstFrameTimeoutMs = 15000;
const launchTimeoutMs = 25000;
// The longest a browser may take to answer one call (a script run in the
// page, a key, a picture): each takes well under a second, a few at most on a
// loaded machine. Puppeteer's own limit for a call lies beyond, as a backstop.
const answerTimeoutMs = 20000;
const protocolTimeoutMs = 30000;

const engineNames = { chromium: "Chromium", firefox: "Firefox", webkit: "WebKit" };

// What the case is doing, in its own words ("lose the graphics"): a browser
// that stops answering is reported with it.
let currentStep = null;
function step(name) {
    currentStep = name;
}
function inStep(text) {
    return currentStep === null ? text : `${currentStep}: ${text}`;
}

// The call's answer, or NoAnswer once `ms` have passed without one.
async function answered(engine, what, promise, ms = answerTimeoutMs) {
    let timer = null;
    const late = new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new NoAnswer(inStep(`no answer from ${engineNames[engine]} in ${ms / 1000} s ` +
                                                            `(${what})`))), ms);
    });
    try {
        return await Promise.race([promise, late]);
    } finally {
        clearTimeout(timer);
    }
}

// Everything started here that the watchdog must be able to stop: browsers,
// drivers and their throw-away profiles.
const live = new Set();

function killGroup(child) {
    if (!child || child.pid === undefined || child.exitCode !== null || child.signalCode !== null)
        return;
    try {
        process.kill(-child.pid, "SIGKILL");   // started detached: the browser and its helpers
    } catch {
        try { child.kill("SIGKILL"); } catch { /* already gone */ }
    }
}

// Ends the run with status 1 after `seconds`, killing every browser and driver first.
function startWatchdog(seconds, what) {
    const timer = setTimeout(() => {
        console.error(`${what}: watchdog: no result after ${seconds} s; stopping`);
        for (const thing of live)
            thing.kill();
        process.exit(1);
    }, seconds * 1000);
    timer.unref();
    return timer;
}

// A picture file's pixels as 8-bit RGB, through ImageMagick.
function rgbPixels(file) {
    const size = execFileSync("/usr/bin/convert", [file, "-format", "%w %h", "info:"]).toString().split(" ");
    const data = execFileSync("/usr/bin/convert", [file, "-alpha", "off", "-depth", "8", "rgb:-"],
                              { maxBuffer: 256 << 20 });
    return { width: Number(size[0]), height: Number(size[1]), data };
}

function toUrl(fileOrUrl) {
    return /^[a-z][a-z0-9+.-]*:/i.test(fileOrUrl) ? fileOrUrl : "file://" + path.resolve(fileOrUrl);
}

function needDisplay(engine) {
    if (!process.env.DISPLAY)
        throw new DriverError(`${engine} needs an X display and DISPLAY is not set; run it under tools/with-xvfb`);
}

// The last few lines a process wrote, for the message when it fails.
function tail(text, lines = 15) {
    return text.trimEnd().split("\n").slice(-lines).join("\n");
}

function describe(fn) {
    const text = String(fn).replace(/\s+/g, " ");
    return text.length > 120 ? text.slice(0, 117) + "..." : text;
}

const defaultView = { width: 800, height: 600, dpr: 1, touch: false, beforeLoad: null };

// What every engine's page does the same way on top of evaluate().
class PageBase {
    constructor(engine) {
        this.engine = engine;
    }

    // Polls fn(arg) in the page every 50 ms until it is truthy; an exception
    // in the page counts as not yet (the page may still be loading), a
    // browser that does not answer as a failure.
    async waitFor(fn, arg, timeoutMs = 15000) {
        const end = Date.now() + timeoutMs;
        let last = "nothing";
        for (;;) {
            try {
                const value = await this.evaluate(fn, arg);
                if (value)
                    return value;
                last = JSON.stringify(value);
            } catch (error) {
                if (error instanceof NotApplicable || error instanceof NoAnswer)
                    throw error;
                last = `an error: ${error.message.split("\n")[0]}`;
            }
            if (Date.now() >= end)
                throw new DriverError(inStep(`${this.engine}: waited ${timeoutMs} ms for ${describe(fn)}`) +
                                `${arg === undefined ? "" : ` with ${JSON.stringify(arg)}`}; it gave ${last}`);
            await sleep(50);
        }
    }

    // Waits until the program has drawn `count` more frames than it had, or has ended.
    async waitForFrames(count, timeoutMs = 15000) {
        const start = await this.evaluate(() => plon.frames);
        await this.waitFor((target) => plon.frames >= target || plon.ended, start + count, timeoutMs);
        return this.evaluate(() => ({ frames: plon.frames, ended: plon.ended }));
    }

    async waitForStart() {
        await this.waitFor(() => plon.frames > 0 || plon.ended || plon.notStarted, undefined, firstFrameTimeoutMs);
    }

    // The page's own record of what went wrong (uncaught errors, unhandled
    // rejections, console.error).
    errors() {
        return this.evaluate(() => (typeof plon === "object" ? plon.errors : undefined));
    }

    // The element's box in CSS pixels of the viewport, scrolled into view first.
    async boxOf(selector) {
        const box = await this.evaluate((s) => {
            const element = document.querySelector(s);
            if (!element)
                return null;
            element.scrollIntoView({ block: "nearest", inline: "nearest" });
            const r = element.getBoundingClientRect();
            return { x: r.left, y: r.top, width: r.width, height: r.height, dpr: window.devicePixelRatio };
        }, selector);
        if (box === null)
            throw new DriverError(`${this.engine}: no element ${selector} on the page`);
        return box;
    }
}

// ---------------------------------------------------------------------------
// Chromium and Firefox, through puppeteer-core.

let puppeteer = null;

// Software WebGL, nothing from the network, no sandbox as root: the flags
// every Chromium of ours starts with. (headless adds --headless=new.)
const { chromiumFlags } = require(path.join(__dirname, "..", "..", "tools", "chromium_flags"));

// Firefox emulates touch for the whole browser, from its preferences at
// start-up (its WebDriver BiDi has no per-tab touch emulation): touch events,
// a coarse primary pointer that cannot hover, and touch points.
const firefoxTouchPrefs = {
    "dom.w3c_touch_events.enabled": 1,
    "dom.w3c_touch_events.legacy_apis.enabled": true,
    "ui.primaryPointerCapabilities": 1,   // coarse, no hover
    "ui.allPointerCapabilities": 1,
    "dom.maxtouchpoints.testing.value": 5,
};

class PuppeteerBrowser {
    constructor(engine, options) {
        this.engine = engine;
        this.flags = (options.chromiumFlags || []).concat(options.webgl2 === false ? ["--disable-webgl2"] : []);
        this.prefs = { ...(options.firefoxPrefs || {}), ...(options.webgl2 === false ? { "webgl.enable-webgl2": false } : {}) };
        this.touch = false;
        this.pages = new Set();
        this.browser = null;
        this.profile = null;
    }

    async start(touch) {
        puppeteer = puppeteer || require("puppeteer-core");
        this.profile = fs.mkdtempSync(path.join(os.tmpdir(), `plon-${this.engine}-`));
        this.touch = touch;
        const common = { userDataDir: this.profile, protocolTimeout: protocolTimeoutMs, timeout: launchTimeoutMs };
        const options = this.engine === "chromium"
            ? { ...common, executablePath: process.env.PLON_CHROMIUM || "/usr/bin/chromium", headless: true,
                args: chromiumFlags.concat(this.flags) }
            : { ...common, browser: "firefox", executablePath: process.env.PLON_FIREFOX || "/usr/bin/firefox-esr",
                headless: false, extraPrefsFirefox: { ...this.prefs, ...(touch ? firefoxTouchPrefs : {}) } };
        live.add(this);
        try {
            this.browser = await puppeteer.launch(options);
        } catch (error) {
            this.removeProfile();
            live.delete(this);
            const said = error.message.replace(/\n*TROUBLESHOOTING: \S+\n*/, "\n").trimEnd();
            throw new DriverError(`${this.engine} did not start (${options.executablePath}): ${said}`);
        }
        this.version = await this.browser.version();
    }

    async open(url, view) {
        if (this.engine === "firefox" && view.touch !== this.touch) {
            if (this.pages.size > 0)
                throw new NotApplicable("Firefox sets touch emulation for the whole browser at start-up; " +
                                        "a page with and a page without touch cannot be open at once");
            await this.stop();
            await this.start(view.touch);
        }
        const tab = await answered(this.engine, "opening a tab", this.browser.newPage());
        const page = new PuppeteerPage(this, tab);
        this.pages.add(page);
        try {
            if (view.beforeLoad)
                await answered(this.engine, "setting a script to run before the page's own",
                               tab.evaluateOnNewDocument(view.beforeLoad));
            await answered(this.engine, "setting the viewport",
                           tab.setViewport({ width: view.width, height: view.height, deviceScaleFactor: view.dpr,
                                             ...(this.engine === "chromium" ? { hasTouch: view.touch } : {}) }));
            await answered(this.engine, `loading ${url}`,
                           tab.goto(toUrl(url), { waitUntil: "load", timeout: firstFrameTimeoutMs }),
                           firstFrameTimeoutMs + answerTimeoutMs);
            await page.waitForStart();
        } catch (error) {
            await page.close();
            throw error;
        }
        return page;
    }

    kill() {
        if (this.browser !== null)
            killGroup(this.browser.process());
        this.removeProfile();
    }

    removeProfile() {
        if (this.profile !== null)
            fs.rmSync(this.profile, { recursive: true, force: true });
        this.profile = null;
    }

    async stop() {
        this.pages.clear();
        if (this.browser !== null) {
            const browser = this.browser;
            this.browser = null;
            await Promise.race([browser.close(), sleep(10000)]).catch(() => {});
            killGroup(browser.process());
        }
        this.removeProfile();
        live.delete(this);
    }

    close() { return this.stop(); }
}

class PuppeteerPage extends PageBase {
    constructor(owner, tab) {
        super(owner.engine);
        this.owner = owner;
        this.tab = tab;
        this.consoleLines = [];
        tab.on("console", (message) => this.consoleLines.push(`${message.type()}: ${message.text()}`));
        tab.on("pageerror", (error) => this.consoleLines.push(`page error: ${error.message}`));
    }

    evaluate(fn, ...args) {
        return answered(this.engine, `evaluating ${describe(fn)}`, this.tab.evaluate(fn, ...args));
    }

    // What the page wrote on the browser's console, as "type: text" lines.
    console() { return this.consoleLines.slice(); }

    press(key, { shift = false } = {}) {
        return answered(this.engine, `pressing ${shift ? "Shift+" : ""}${key}`, (async () => {
            if (shift)
                await this.tab.keyboard.down("Shift");
            await this.tab.keyboard.press(key);
            if (shift)
                await this.tab.keyboard.up("Shift");
        })());
    }

    tap(x, y) { return answered(this.engine, `tapping at ${x}, ${y}`, this.tab.touchscreen.tap(x, y)); }

    drag(from, to, options = {}) {
        return answered(this.engine, `dragging from ${from.x}, ${from.y} to ${to.x}, ${to.y}`, this.dragNow(from, to, options));
    }

    async dragNow(from, to, { touch = false, steps = 10 } = {}) {
        if (touch) {
            await this.tab.touchscreen.touchStart(from.x, from.y);
            for (let i = 1; i <= steps; i++)
                await this.tab.touchscreen.touchMove(from.x + (to.x - from.x) * i / steps,
                                                     from.y + (to.y - from.y) * i / steps);
            await this.tab.touchscreen.touchEnd();
        } else {
            await this.tab.mouse.move(from.x, from.y);
            await this.tab.mouse.down();
            await this.tab.mouse.move(to.x, to.y, { steps });
            await this.tab.mouse.up();
        }
    }

    async touchHold(x, y, ms) {
        await answered(this.engine, `touching ${x}, ${y}`, this.tab.touchscreen.touchStart(x, y));
        await sleep(ms);
        await answered(this.engine, `lifting the finger from ${x}, ${y}`, this.tab.touchscreen.touchEnd());
    }

    async click(selector) {
        const box = await this.boxOf(selector);
        await answered(this.engine, `clicking ${selector}`, this.tab.mouse.click(box.x + box.width / 2, box.y + box.height / 2));
    }

    // The canvas's box cut from a picture of the view as it is. (Puppeteer's
    // element picture first waits in the page for an IntersectionObserver's
    // report, which in Firefox now and then never comes: the call hung for
    // good. And a picture "beyond the viewport", puppeteer's default with a
    // clip, makes Chromium lay the page out again at another size for the
    // shot: in full screen the canvas then takes a new drawing buffer, black
    // until its next frame, and the shot caught it.)
    async shootCanvas(file) {
        const box = await this.boxOf("#canvas");
        const scrolled = await this.evaluate(() => ({ x: window.visualViewport.pageLeft, y: window.visualViewport.pageTop }));
        await answered(this.engine, "taking a picture of the canvas", this.tab.screenshot({
            path: file, captureBeyondViewport: false,
            clip: { x: box.x + scrolled.x, y: box.y + scrolled.y, width: box.width, height: box.height },
        }));
    }

    async close() {
        this.owner.pages.delete(this);
        await this.tab.close().catch(() => {});
    }
}

// ---------------------------------------------------------------------------
// WebKit: WebKitWebDriver on a free port; one WebDriver session (one
// MiniBrowser window) per page.

const webkitKeys = {
    Shift: "\uE008", Control: "\uE009", Alt: "\uE00A", Escape: "\uE00C", Tab: "\uE004", Enter: "\uE007",
    Backspace: "\uE003", PageUp: "\uE00E", PageDown: "\uE00F", End: "\uE010", Home: "\uE011",
    ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015", Delete: "\uE017",
};

function webkitKey(key) {
    if (key in webkitKeys)
        return webkitKeys[key];
    if ([...key].length === 1)
        return key;
    throw new DriverError(`webkit: no WebDriver key for "${key}"`);
}

function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.on("error", reject);
        server.listen(0, "127.0.0.1", () => {
            const port = server.address().port;
            server.close(() => resolve(port));
        });
    });
}

// The browser WebKitWebDriver starts by default, to start it ourselves with a
// device pixel ratio (GTK's window scale comes from the environment only).
function miniBrowser() {
    for (const dir of ["/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib", "/usr/libexec"])
        for (const api of ["webkit2gtk-4.1", "webkit2gtk-4.0", "webkitgtk-6.0"]) {
            const candidate = path.join(dir, api, "MiniBrowser");
            if (fs.existsSync(candidate))
                return candidate;
        }
    return null;
}

class WebKitBrowser {
    constructor(options) {
        // WebKitGTK cannot turn off WebGL 2 alone: without it, no WebGL at all.
        this.browserArgs = options.webgl2 === false ? ["--enable-webgl=false"] : [];
        this.engine = "webkit";
        this.driver = null;
        this.output = "";
        this.pages = new Set();
    }

    async start() {
        const program = process.env.PLON_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
        const port = await freePort();
        this.base = `http://127.0.0.1:${port}`;
        live.add(this);
        this.driver = spawn(program, [`--port=${port}`], { detached: true, stdio: ["ignore", "pipe", "pipe"] });
        const keep = (data) => { this.output = (this.output + data).slice(-8000); };
        this.driver.stdout.on("data", keep);
        this.driver.stderr.on("data", keep);
        let failed = null;
        this.driver.on("error", (error) => { failed = error.message; });
        this.driver.on("exit", (code, signal) => { failed = failed || `exited with ${signal || code}`; });
        const end = Date.now() + launchTimeoutMs;
        for (;;) {
            if (failed !== null) {
                live.delete(this);
                throw new DriverError(`WebKitWebDriver did not start (${program}): ${failed}` +
                                (this.output ? `\n${tail(this.output)}` : ""));
            }
            try {
                const status = await this.command("GET", "/status", undefined, 1000);
                if (status.ready !== false)
                    break;
            } catch { /* not listening yet */ }
            if (Date.now() >= end) {
                this.kill();
                throw new DriverError(`WebKitWebDriver did not answer on ${this.base} within ${launchTimeoutMs / 1000} s` +
                                (this.output ? `\n${tail(this.output)}` : ""));
            }
            await sleep(50);
        }
    }

    // One W3C WebDriver command; a WebDriver error becomes an exception with
    // the driver's own words, no answer in time a NoAnswer naming `what`.
    async command(method, route, body, timeoutMs = answerTimeoutMs, what = `${method} ${route}`) {
        let response;
        try {
            response = await fetch(this.base + route, {
                method, headers: { "Content-Type": "application/json; charset=utf-8" },
                body: body === undefined ? undefined : JSON.stringify(body),
                signal: AbortSignal.timeout(timeoutMs),
            });
        } catch (error) {
            if (error.name === "TimeoutError")
                throw new NoAnswer(inStep(`no answer from WebKit in ${timeoutMs / 1000} s (${what})`));
            throw new DriverError(`webkit: ${method} ${route}: ${error.cause ? error.cause.message : error.message}`);
        }
        const text = await response.text();
        let answer;
        try {
            answer = JSON.parse(text);
        } catch {
            throw new DriverError(`webkit: ${method} ${route}: HTTP ${response.status}: ${text.slice(0, 500)}`);
        }
        if (!response.ok) {
            const v = answer.value || {};
            throw new DriverError(`webkit: ${method} ${route}: ${v.error || response.status}: ${v.message || text}`);
        }
        return answer.value;
    }

    async open(url, view) {
        if (view.touch)
            throw new NotApplicable("WebKitGTK's WebDriver has no touch emulation (touch pointers arrive as a mouse)");
        if (!Number.isInteger(view.dpr) || view.dpr < 1)
            throw new NotApplicable(`WebKitGTK scales its windows by whole numbers only, not ${view.dpr}`);
        const capabilities = {};
        if (view.dpr !== 1 || this.browserArgs.length > 0) {
            const binary = miniBrowser();
            if (binary === null)
                throw new NotApplicable("no MiniBrowser found to start with a device pixel ratio or options");
            capabilities["webkitgtk:browserOptions"] = {
                binary: "/usr/bin/env", args: [`GDK_SCALE=${view.dpr}`, binary, "--automation", ...this.browserArgs],
            };
        }
        const browsersBefore = this.miniBrowsers();
        let session;
        try {
            session = await this.command("POST", "/session", { capabilities: { alwaysMatch: capabilities } },
                                         launchTimeoutMs);
        } catch (error) {
            throw new DriverError(`MiniBrowser did not start: ${error.message}` + (this.output ? `\n${tail(this.output)}` : ""));
        }
        this.version = this.version || `${session.capabilities.browserName}/${session.capabilities.browserVersion}`;
        const started = this.miniBrowsers().filter((pid) => !browsersBefore.includes(pid));
        const page = new WebKitPage(this, `/session/${session.sessionId}`, started.length === 1 ? started[0] : null);
        this.pages.add(page);
        try {
            await page.setViewport(view);
            await this.command("POST", `${page.session}/url`, { url: toUrl(url) }, firstFrameTimeoutMs + 5000);
            page.focusWindow();
            await page.waitForStart();
        } catch (error) {
            await page.close();
            throw error;
        }
        return page;
    }

    // The browsers the driver has started and that still run (one per session).
    miniBrowsers() {
        const children = [];
        for (const entry of fs.readdirSync("/proc")) {
            if (!/^\d+$/.test(entry))
                continue;
            try {
                // pid (comm) state ppid ...: comm may hold spaces, the rest follows its ")".
                const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
                if (Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]) === this.driver.pid)
                    children.push(Number(entry));
            } catch { /* gone meanwhile */ }
        }
        return children;
    }

    kill() {
        killGroup(this.driver);
    }

    async close() {
        for (const page of [...this.pages])
            await page.close();
        if (this.driver !== null && this.driver.exitCode === null && this.driver.signalCode === null) {
            const exited = new Promise((resolve) => this.driver.once("exit", resolve));
            try { process.kill(-this.driver.pid, "SIGTERM"); } catch { /* gone */ }
            await Promise.race([exited, sleep(3000)]);
            killGroup(this.driver);
        }
        live.delete(this);
    }
}

class WebKitPage extends PageBase {
    constructor(owner, session, pid) {
        super("webkit");
        this.owner = owner;
        this.session = session;
        this.pid = pid;
    }

    // Gives the browser's window the keyboard focus, as a window manager does
    // for the window a user opens: on an X server with no window manager the
    // window never gets it, so the document never has focus (no :focus, no
    // focus ring) although WebDriver's keys still reach it.
    focusWindow() {
        if (this.pid === null)
            throw new DriverError("webkit: cannot tell which MiniBrowser this session started");
        let windows = [];
        try {
            windows = execFileSync("xdotool", ["search", "--pid", String(this.pid), "--name", "^\\[Automation\\]"],
                                   { stdio: ["ignore", "pipe", "ignore"], timeout: 5000 })
                .toString().trim().split("\n").filter(Boolean);
        } catch { /* none found: said below */ }
        for (const id of windows) {
            try {
                execFileSync("xdotool", ["windowfocus", "--sync", id], { stdio: "ignore", timeout: 5000 });
                return;
            } catch { /* a window that takes no focus; the next */ }
        }
        throw new DriverError(`webkit: could not focus the window of MiniBrowser ${this.pid} ` +
                              `(windows: ${windows.join(", ") || "none"})`);
    }

    command(method, route, body, timeoutMs, what) {
        return this.owner.command(method, this.session + route, body, timeoutMs, what);
    }

    // Sizes the window so that its view (the page's viewport) is width x
    // height CSS pixels: the window's toolbar takes the rest.
    async setViewport(view) {
        let inner = null;
        for (let attempt = 0; attempt < 3; attempt++) {
            const chrome = await this.evaluate(() => ({ w: outerWidth - innerWidth, h: outerHeight - innerHeight }));
            await this.command("POST", "/window/rect", { width: view.width + chrome.w, height: view.height + chrome.h });
            inner = await this.evaluate(() => ({ width: innerWidth, height: innerHeight, dpr: devicePixelRatio }));
            if (inner.width === view.width && inner.height === view.height)
                break;
        }
        if (inner.dpr === view.dpr && (inner.width > view.width || inner.height > view.height))
            throw new NotApplicable(`MiniBrowser's window does not get smaller than a ${inner.width} x ` +
                                    `${inner.height} view (asked for ${view.width} x ${view.height})`);
        if (inner.width !== view.width || inner.height !== view.height || inner.dpr !== view.dpr)
            throw new DriverError(`webkit: asked for a ${view.width} x ${view.height} view at ${view.dpr} device pixels ` +
                            `per CSS pixel, got ${inner.width} x ${inner.height} at ${inner.dpr}`);
    }

    async evaluate(fn, ...args) {
        const body = typeof fn === "function" ? String(fn) : `function () { return (${fn}); }`;
        const script = `
            const done = arguments[arguments.length - 1];
            const args = Array.prototype.slice.call(arguments, 0, -1);
            const fail = (e) => done({ thrown: String(e && e.stack ? e.message + "\\n" + e.stack : e) });
            try {
                Promise.resolve((${body}).apply(null, args))
                    .then((value) => done({ value: value === undefined ? null : value }), fail);
            } catch (e) { fail(e); }`;
        const answer = await this.command("POST", "/execute/async", { script, args }, answerTimeoutMs,
                                          `evaluating ${describe(fn)}`);
        if (answer && "thrown" in answer)
            throw new DriverError(`webkit: evaluating ${describe(fn)}: ${answer.thrown}`);
        return answer.value;
    }

    console() { return null; }   // WebKitWebDriver offers no way to read it

    keyActions(actions) {
        return this.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
    }

    pointerActions(type, actions) {
        return this.command("POST", "/actions", {
            actions: [{ type: "pointer", id: type, parameters: { pointerType: type }, actions }],
        });
    }

    press(key, { shift = false } = {}) {
        const value = webkitKey(key), shiftKey = webkitKeys.Shift;
        return this.keyActions([
            ...(shift ? [{ type: "keyDown", value: shiftKey }] : []),
            { type: "keyDown", value }, { type: "keyUp", value },
            ...(shift ? [{ type: "keyUp", value: shiftKey }] : []),
        ]);
    }

    noTouch() {
        throw new NotApplicable("WebKitGTK's WebDriver has no touch input (touch pointers arrive as a mouse)");
    }

    tap() { this.noTouch(); }
    touchHold() { this.noTouch(); }

    async drag(from, to, { touch = false, steps = 10 } = {}) {
        if (touch)
            this.noTouch();
        const at = (x, y, duration = 0) => ({ type: "pointerMove", origin: "viewport",
                                              x: Math.round(x), y: Math.round(y), duration });
        const moves = [];
        for (let i = 1; i <= steps; i++)
            moves.push(at(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, 16));
        await this.pointerActions("mouse", [at(from.x, from.y), { type: "pointerDown", button: 0 }, ...moves,
                                            { type: "pointerUp", button: 0 }]);
    }

    async click(selector) {
        const box = await this.boxOf(selector);
        await this.pointerActions("mouse", [
            { type: "pointerMove", origin: "viewport", x: Math.round(box.x + box.width / 2),
              y: Math.round(box.y + box.height / 2), duration: 0 },
            { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 },
        ]);
    }

    async shootView(file) {
        const png = await this.command("GET", "/screenshot");
        fs.writeFileSync(file, Buffer.from(png, "base64"));
    }

    // WebKitGTK's element screenshots of a WebGL canvas come back black: the
    // canvas is cut out of a shot of the whole view instead.
    async shootCanvas(file) {
        const box = await this.boxOf("#canvas");
        const view = file.replace(/(\.png)?$/, "-view.png");
        await this.shootView(view);
        const d = box.dpr;
        const crop = `${Math.round(box.width * d)}x${Math.round(box.height * d)}` +
                     `+${Math.round(box.x * d)}+${Math.round(box.y * d)}`;
        execFileSync("/usr/bin/convert", [view, "-crop", crop, "+repage", file]);
        fs.rmSync(view, { force: true });
    }

    async close() {
        if (!this.owner.pages.delete(this))
            return;
        await this.owner.command("DELETE", this.session, undefined, 10000).catch(() => {});
    }
}

// ---------------------------------------------------------------------------

// Starts a browser of `engine`. Its open(url, view) gives a page whose
// viewport is view.width x view.height CSS pixels at view.dpr device pixels
// each, with touch emulation if view.touch, once the program has drawn its
// first frame (or has ended, or could not start). view.beforeLoad, Chromium
// and Firefox only: a function run in the page before any of its own scripts.
//   options.chromiumFlags: extra command-line flags, Chromium only.
//   options.firefoxPrefs: extra preferences, Firefox only.
//   options.webgl2: false starts the browser without WebGL 2 (in WebKit,
//     which cannot turn it off alone, without any WebGL).
//   options.touch: the first page will want touch (Firefox starts with it
//     then, rather than restarting when that page is opened).
async function launch(engine, options = {}) {
    if (!engines.includes(engine))
        throw new DriverError(`no engine "${engine}"; engines: ${engines.join(", ")}`);
    if (engine !== "chromium" && options.chromiumFlags && options.chromiumFlags.length > 0)
        throw new NotApplicable(`Chromium flags (${options.chromiumFlags.join(" ")}) mean nothing to ${engine}`);
    if (engine !== "firefox" && options.firefoxPrefs && Object.keys(options.firefoxPrefs).length > 0)
        throw new NotApplicable(`Firefox preferences (${Object.keys(options.firefoxPrefs).join(", ")}) mean nothing to ${engine}`);
    let backEnd;
    if (engine === "webkit") {
        needDisplay(engine);
        backEnd = new WebKitBrowser(options);
        await backEnd.start();
    } else {
        if (engine === "firefox")
            needDisplay(engine);
        backEnd = new PuppeteerBrowser(engine, options);
        await backEnd.start(Boolean(options.touch));
    }
    return {
        engine,
        get version() { return backEnd.version; },
        open: (url, view = {}) => backEnd.open(url, { ...defaultView, ...view }),
        close: () => backEnd.close(),
    };
}

module.exports = { engines, NotApplicable, DriverError, NoAnswer, launch, rgbPixels, startWatchdog, sleep, step };
