// The program's host as one plain script, bundled by the build (esbuild) into
// the single global `plonHost`, its two entry points for scripts loaded apart:
//   plonHost.runProgram(canvas, report, madeContext, wasm) -> handle
//     runs the program on this thread (the page calls it, page/start.js);
//   plonHost.workerMain()
//     makes this worker the program's (the worker's starter calls it: the
//     page's Blob script in page/start.js, or site/worker_start.js).
// The program's script (createPlonProgram) is put beside it by the build.
export { runProgram } from "./program.js";
export { workerMain } from "./worker.js";
