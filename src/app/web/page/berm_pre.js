// Runs inside the game's module before it starts: mounts the save folder on
// IndexedDB, keeps it copied there after each commit, and tells the page
// which scene is on.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  // The game starts once the save is back from IndexedDB.
  addRunDependency('berm-save');
  FS.syncfs(true, function (error) {
    if (error) console.error('berm: the save could not be read from IndexedDB: ' + error);
    removeRunDependency('berm-save');
  });
});

// The save keeper: each commit asks for a copy of /save to IndexedDB; copies
// run one at a time, and commits made while one runs are taken by the next.
Module.bermSave = (function () {
  var state = { commits: 0, synced: 0, copying: false, errors: 0, lastError: '' };
  function copy() {
    if (state.copying || state.synced === state.commits) return;
    state.copying = true;
    var upTo = state.commits;
    FS.syncfs(false, function (error) {
      state.copying = false;
      if (error) {
        state.errors++;
        state.lastError = String(error);
        console.error('berm: the save could not be copied to IndexedDB: ' + error);
      } else {
        state.synced = upTo;
      }
      if (!error) copy();
    });
  }
  // A page being hidden or closed may not come back: copy what is pending.
  function flush() {
    if (state.synced !== state.commits) copy();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') flush();
  });
  window.addEventListener('pagehide', flush);
  return {
    state: state,
    committed: function () {
      state.commits++;
      copy();
    },
  };
})();

Module.bermSceneShown = function (name) {
  var times = (Module.bermTimes = Module.bermTimes || {});
  if (!(name in times)) times[name] = performance.now();
  if (Module.onBermScene) Module.onBermScene(name);
};
