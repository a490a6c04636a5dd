// What the web backend needs of the page: the device pixel ratio with the game's cap (SDL sizes
// the canvas from it, at start and on every resize), and the word that the first frame is up.
mergeInto(LibraryManager.library, {
  $MarimoDisplay: { pixelRatioCap: 0 },

  marimo_set_pixel_ratio_cap__deps: ['$MarimoDisplay'],
  marimo_set_pixel_ratio_cap: function (cap) {
    MarimoDisplay.pixelRatioCap = cap > 0 ? cap : 0;
  },

  // Replaces library_html5's: the one place SDL's emscripten video asks for the ratio.
  emscripten_get_device_pixel_ratio__deps: ['$MarimoDisplay'],
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1.0;
    var cap = MarimoDisplay.pixelRatioCap;
    return cap > 0 ? Math.min(ratio, cap) : ratio;
  },

  marimo_first_frame_presented: function () {
    if (typeof Module.marimoFirstFrame === 'function') Module.marimoFirstFrame();
  },
});
