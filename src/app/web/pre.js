// Runs inside the game's module before main(): where the files are, the data folder kept in
// IndexedDB (read back before the first scene), sound that starts with the first gesture, and
// the timing of the game's own work per frame.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.BF_ASSETS = "/assets";
  ENV.BF_GENERATED = "/generated";
  ENV.BF_FONTS = "/fonts";
  ENV.XDG_DATA_HOME = "/data";
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("bf-saved-data");
  FS.syncfs(true, function (err) {
    if (err) console.warn("bowfront: saved data could not be read: " + err);
    removeRunDependency("bf-saved-data");
  });
});

// Phones let a page play sound only after a gesture: every audio context the game makes is
// resumed on the next touchend or pointerup (touchstart does not count as one).
(function () {
  var Real = typeof window !== "undefined" && (window.AudioContext || window.webkitAudioContext);
  if (!Real) return;
  var contexts = [];
  function Tracked(options) {
    var context = options === undefined ? new Real() : new Real(options);
    contexts.push(context);
    return context;
  }
  Tracked.prototype = Real.prototype;
  window.AudioContext = Tracked;
  window.webkitAudioContext = Tracked;
  function resume() {
    contexts.forEach(function (c) {
      if (c.state === "suspended") c.resume();
    });
  }
  ["touchend", "pointerup", "keydown"].forEach(function (type) {
    window.addEventListener(type, resume, true);
  });
})();

// The frame's own work, as the page measures it around each call into the game.
Module.bfStats = { frames: 0, cpuMs: 0, firstFrameMs: 0 };
Module.preMainLoop = function () {
  Module.bfFrameStart = performance.now();
};
Module.postMainLoop = function () {
  var s = Module.bfStats;
  s.cpuMs += performance.now() - Module.bfFrameStart;
  if (s.frames++ === 0) {
    s.firstFrameMs = performance.now();
    if (Module.bfFirstFrame) Module.bfFirstFrame();
  }
};
