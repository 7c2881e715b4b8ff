
// The site's program file starts itself when it is a worker's script (the
// page's own thread loads it as a plain script). A violation of the site's
// Content-Security-Policy in the worker reaches the page's error record too.
if (typeof importScripts === "function" && typeof document === "undefined") {
  self.addEventListener("securitypolicyviolation", function (event) {
    self.postMessage({ type: "stderr", line: "Content-Security-Policy in the worker: " + event.violatedDirective +
                                             " refused " + (event.blockedURI || "inline") });
  });
  plonHost.workerMain();
}
