// The one way to the program, once it is started: a worker's postMessage or
// the host's `handle` on this thread. The start connects it (connectProgram);
// everything else sends through sendToProgram.

var send = null;   // a message to the program, once it is started

export function connectProgram(fn) { send = fn; }

export function connected() { return send !== null; }

export function sendToProgram(message, transfer) { send(message, transfer); }
