// The JavaScript side of the window layer (glut_window.cpp): the program's
// one WebGL 2 context on Module.canvas (an HTMLCanvasElement or an
// OffscreenCanvas alike), and the request for the next frame, which the host
// (web/runner.js) serves through Module.plonRequestFrame.
mergeInto(LibraryManager.library, {
  plon_window_create_context__deps: ['$GL'],
  plon_window_create_context: function(alpha, depth, stencil, antialias) {
    var attributes = {
      majorVersion: 2, minorVersion: 0,
      alpha: !!alpha, depth: !!depth, stencil: !!stencil, antialias: !!antialias,
    };
    // A browser with WebGL turned off may not even name its interfaces.
    var offered = typeof WebGL2RenderingContext != 'undefined' && typeof WebGLRenderingContext != 'undefined';
    var handle = offered && Module['canvas'] ? GL.createContext(Module['canvas'], attributes) : 0;
    if (!handle) {
      // Nothing of the program can run without it: the host says so on the page.
      var none = new Error('no WebGL 2 context');
      none.name = 'PlonNoWebGL2';
      throw none;
    }
    GL.makeContextCurrent(handle);
    Module['ctx'] = GLctx;
    // Shaders that compile while the program goes on, where the browser can.
    Module['parallelShaderCompile'] = !!GLctx.getExtension('KHR_parallel_shader_compile');
    return 1;
  },

  plon_window_request_frame: function() {
    Module['plonRequestFrame']();
  },

  // A restored context has none of the extensions asked for before.
  plon_window_context_restored: function() {
    Module['parallelShaderCompile'] = !!GLctx.getExtension('KHR_parallel_shader_compile');
  },

  plon_parallel_shader_compile: function() {
    return Module['parallelShaderCompile'] ? 1 : 0;
  },
});
