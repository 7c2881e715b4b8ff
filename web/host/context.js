// The attributes of the program's context, as the window layer asks for them
// from its display mode (double-buffered RGB with depth): a worker makes the
// context with these before the program starts (worker.js), and the layer,
// given it, checks that it would have asked the same.

export var contextAttributes = { majorVersion: 2, minorVersion: 0, alpha: false, depth: true, stencil: false, antialias: false };
