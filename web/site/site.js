// The site's own additions to the page, loaded right after its error record
// (plon.errors): every Content-Security-Policy violation goes into that
// record, and the service worker (sw.js) is registered, which keeps the
// whole site for the next visit, with or without a network.
(function site() {
  "use strict";
  document.addEventListener("securitypolicyviolation", function (event) {
    plon.errors.push("Content-Security-Policy: " + event.violatedDirective + " refused " +
                     (event.blockedURI || "inline") + (event.sourceFile ? " at " + event.sourceFile + ":" + event.lineNumber : ""));
  });
  plon.offline = { registered: false, error: null };
  if (!("serviceWorker" in navigator)) return;
  window.addEventListener("load", function () {
    navigator.serviceWorker.register("sw.js").then(function () {
      plon.offline.registered = true;
    }, function (error) {
      // Only the visit after this one is the poorer for it: no offline copy.
      plon.offline.error = String(error);
    });
  });
})();
