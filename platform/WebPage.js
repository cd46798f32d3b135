// The browser build's side of the platform, run before the program starts: the player's
// folder kept in the browser's IndexedDB, and sound let out at the first click or key.
(function () {
  // Where SDL puts the player's folder ("preference path") in a browser.
  var userFolder = '/libsdl/Orvanta/Glimmora';
  // What the page (and the browser test) can read of the folder's storage.
  var storage = (Module.glimmoraStorage = { loaded: false, syncing: false, dirty: false, syncs: 0, error: null });

  // One store at a time: a save that lands while one runs is stored right after it, so
  // the last save always reaches IndexedDB.
  function store() {
    if (storage.syncing) {
      storage.dirty = true;
      return;
    }
    storage.syncing = true;
    storage.dirty = false;
    FS.syncfs(false, function (err) {
      storage.syncing = false;
      if (err) {
        storage.error = String(err);
        console.warn("glimmora: the player's folder could not be stored in the browser: " + err);
      } else {
        storage.syncs++;
      }
      if (storage.dirty) store();
    });
  }

  function mountUserFolder() {
    FS.mkdirTree(userFolder);
    FS.mount(IDBFS, {}, userFolder);
    addRunDependency('glimmora-user-folder');
    FS.syncfs(true, function (err) {
      // A browser that keeps nothing (private windows, storage turned off) still plays,
      // with a folder that lasts as long as the page.
      if (err) console.warn("glimmora: the player's folder could not be read from the browser: " + err);
      storage.loaded = true;
      removeRunDependency('glimmora-user-folder');
    });
    // Every save of the game's files ends by renaming its finished temporary file over the
    // old one; that is the moment the folder is whole and worth storing.
    var rename = FS.rename;
    FS.rename = function (from, to) {
      var result = rename.apply(FS, arguments);
      if (String(to).indexOf(userFolder + '/') === 0) store();
      return result;
    };
  }

  if (!Module.preRun) Module.preRun = [];
  else if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(mountUserFolder);

  // Browsers keep a page's sound suspended until the player clicks or presses a key; SDL
  // made its AudioContext before that, so it is resumed at each such event until it plays.
  function resumeSound() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  if (typeof document !== 'undefined') {
    ['pointerdown', 'keydown', 'touchend'].forEach(function (kind) {
      document.addEventListener(kind, resumeSound, true);
    });
  }
})();
