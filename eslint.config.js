// ESLint's settings for the tree's JavaScript: its recommended rules over the
// page's scripts (web/), the browser tests (tests/web/), the benchmarks
// (bench/*.js) and the tools' scripts (tools/*.js), with the globals of where
// each runs. The lint.eslint test (tests/web/CMakeLists.txt) runs it with the
// browser tests' node tools:
//   NODE_PATH=build-web/tests/web/node_modules node build-web/tests/web/node_modules/eslint/bin/eslint.js \
//       web tests/web 'bench/*.js' 'tools/*.js'
"use strict";

const js = require("@eslint/js");
const globals = require("globals");

// The site's service worker is a template until the site's build writes its
// file list over @FILES@; it is linted with an empty list of the same length
// in its place, so that lines and columns stay the file's own.
const siteTemplate = {
    preprocess: (text) => [text.replace("@FILES@", "[     ]")],
    postprocess: (messages) => messages.flat(),
};

// The page's record, set up at the top of the page (web/shell.html) and read
// by the tests and the benchmarks in the page.
const page = { plon: "readonly" };

module.exports = [
    { ignores: ["build*/", "deps/", "**/node_modules/"] },
    js.configs.recommended,

    // The page's scripts: the site's plain scripts, and the page's and the
    // host's ES modules (web/page/, web/host/), which the build bundles
    // (esbuild) into one plain script each.
    {
        files: ["web/**/*.js"],
        languageOptions: { sourceType: "script", globals: { ...globals.browser, ...page } },
        // catch (e) with e unused: the page's scripts keep the older form
        // without optional catch binding.
        rules: { "no-unused-vars": ["error", { caughtErrors: "none" }] },
    },
    {
        files: ["web/page/**/*.js", "web/host/**/*.js"],
        languageOptions: { sourceType: "module" },
    },
    {
        // The program's host, in a worker or on the main thread; the program
        // is Emscripten's createPlonProgram, put beside it by the build.
        files: ["web/host/**/*.js"],
        languageOptions: { globals: { ...globals.worker, createPlonProgram: "readonly" } },
    },
    {
        files: ["web/page/start.js"],
        languageOptions: { globals: { plonHost: "readonly" } },   // the host's, on the main thread
    },
    {
        files: ["web/site/worker_start.js"],
        languageOptions: { globals: { ...globals.worker, plonHost: "readonly" } },   // the host's
    },
    {
        files: ["web/site/sw.js"],
        languageOptions: { globals: { ...globals.serviceworker } },
        plugins: { site: { processors: { template: siteTemplate } } },
        processor: "site/template",
    },

    // The tests and the benchmarks: Node.js scripts whose functions given to
    // the browser's evaluate run in the page.
    {
        files: ["tests/web/**/*.js", "bench/*.js"],
        languageOptions: { sourceType: "commonjs", globals: { ...globals.node, ...globals.browser, ...page } },
    },
    {
        files: ["tools/*.js"],
        languageOptions: { sourceType: "commonjs", globals: { ...globals.node } },
    },
];
