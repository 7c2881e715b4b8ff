// The page's own work on this thread, in milliseconds (plon.pageMs): the
// listeners and handlers that do the page's work are wrapped in timed().

export function timed(fn) {
  return function () {
    var start = performance.now();
    try {
      return fn.apply(this, arguments);
    } finally {
      plon.pageMs += performance.now() - start;
    }
  };
}
