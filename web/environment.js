// Inside the game's module, before main: the environment the page hands the game (on a
// development run only, see boot.js), as a shell would give it on the desktop.
(function () {
  if (!Module.preRun) Module.preRun = [];
  else if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function () {
    var given = Module.marimoEnvironment || {};
    for (var name in given) ENV[name] = String(given[name]);
  });
})();
