// The page around the game: the module's settings, loading and failure cards, the pixel ratio
// (capped when the frame rate would drop below 30), touch gestures kept from the page itself,
// and the service worker that lets the game start offline.
"use strict";
(function () {
  var realRatio = window.devicePixelRatio || 1;
  var ratioCap = Math.min(realRatio, 2);
  // SDL and the GL context read window.devicePixelRatio: they see the capped value.
  try {
    Object.defineProperty(window, "devicePixelRatio", {
      configurable: true,
      get: function () { return Math.min(realRatio, ratioCap); }
    });
  } catch (e) { /* the browser's own ratio stays */ }

  var status = document.getElementById("status");
  function fail(reason) {
    document.getElementById("reason").textContent = reason;
    document.getElementById("failed").classList.add("shown");
  }

  var canvas = document.getElementById("canvas");
  canvas.addEventListener("webglcontextlost", function (e) {
    e.preventDefault();
    fail("The graphics context was lost; reload the page.");
  });

  // No page zoom, scrolling or pull-to-refresh: every touch belongs to the game.
  ["touchstart", "touchmove", "touchend", "gesturestart", "dblclick"].forEach(function (type) {
    document.addEventListener(type, function (e) { if (e.cancelable) e.preventDefault(); }, { passive: false });
  });

  window.Module = {
    canvas: canvas,
    // "?scene=NAME" starts on that scene instead of the first one (the tests use the sandbox).
    arguments: (function () {
      var scene = new URLSearchParams(location.search).get("scene");
      return scene && /^[A-Za-z0-9_]+$/.test(scene) ? ["--scene", scene] : [];
    })(),
    print: function (text) { console.log(text); },
    // The engine's log comes on stderr, tagged by level; anything untagged there is an error
    // of the runtime itself.
    printErr: function (text) {
      if (/\] \[(info|debug|trace)\] /.test(text)) console.log(text);
      else if (/\] \[warning\] /.test(text)) console.warn(text);
      else console.error(text);
    },
    setStatus: function (text) { if (text) status.textContent = text; },
    monitorRunDependencies: function (left) {
      if (left) status.textContent = "Loading… (" + left + ")";
    },
    onAbort: function (what) { fail(String(what)); },
    bfFirstFrame: function () {
      document.getElementById("loading").classList.add("done");
      watchFrameRate();
    },
    bfStopped: function () { fail("The game has ended; reload the page to play again."); }
  };

  // After the first frames: while the game runs below 30 frames a second at a high pixel
  // ratio, lower the ratio a step (never below 1).
  function watchFrameRate() {
    var frames = 0, since = performance.now();
    function tick(now) {
      frames++;
      if (now - since >= 2000) {
        var fps = frames * 1000 / (now - since);
        if (fps < 30 && ratioCap > 1) {
          ratioCap = Math.max(1, ratioCap * 0.75);
          window.dispatchEvent(new Event("resize"));
        }
        frames = 0;
        since = now;
        if (ratioCap <= 1) return;
      }
      requestAnimationFrame(tick);
    }
    requestAnimationFrame(tick);
  }

  if ("serviceWorker" in navigator && window.isSecureContext) {
    window.addEventListener("load", function () {
      navigator.serviceWorker.register("sw.js").catch(function (e) {
        console.warn("bowfront: no offline start: " + e);
      });
    });
  }
})();
