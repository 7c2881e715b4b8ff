// The JavaScript side of the window layer (glut_window.cpp): the program's
// one WebGL 2 context on Module.canvas (an HTMLCanvasElement or an
// OffscreenCanvas alike), and the request for the next frame, which the host
// (web/host/program.js) serves through Module.plonRequestFrame.
mergeInto(LibraryManager.library, {
  plon_window_create_context__deps: ['$GL'],
  plon_window_create_context: function(alpha, depth, stencil, antialias) {
    var attributes = {
      majorVersion: 2, minorVersion: 0,
      alpha: !!alpha, depth: !!depth, stencil: !!stencil, antialias: !!antialias,
    };
    // A worker's host makes the context before the program starts, to learn
    // early whether WebGL 2 is offered there; then it is this one, and must
    // have been asked for as this layer asks.
    var made = Module['plonMadeContext'];
    var handle;
    if (made) {
      if (Object.keys(attributes).some(function(name) { return made.attributes[name] !== attributes[name]; }))
        throw new Error('the host made the context with ' + JSON.stringify(made.attributes) +
                        ', not ' + JSON.stringify(attributes));
      handle = GL.registerContext(made.context, attributes);
    } else {
      // A browser with WebGL turned off may not even name its interfaces.
      var offered = typeof WebGL2RenderingContext != 'undefined' && typeof WebGLRenderingContext != 'undefined';
      handle = offered && Module['canvas'] ? GL.createContext(Module['canvas'], attributes) : 0;
    }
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
