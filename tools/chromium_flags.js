// The command-line flags every headless Chromium of ours starts with: the
// browser tests (tests/web/driver.js), the benchmarks (bench/lighthouse.js and
// those that launch through the driver), ./run.sh --web's screenshot and the
// docs' pictures (tools/make-web-docs-images). Software WebGL (SwiftShader),
// and nothing that reaches for the network: these browsers are only ever shown
// local pages. Headless mode is each launcher's own (puppeteer adds
// --headless=new itself).
//   require(".../tools/chromium_flags").chromiumFlags   the list
//   node tools/chromium_flags.js                         the list, one a line, for a shell
"use strict";

const chromiumFlags = [
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    // Chromium's sandbox refuses to run as root, as CI does.
    ...(process.getuid() === 0 ? ["--no-sandbox"] : []),
];

module.exports = { chromiumFlags };

if (require.main === module)
    process.stdout.write(chromiumFlags.join("\n") + "\n");
