// Put before emscripten's loader (--pre-js): the embedded code compiled and instantiated at once,
// so that the first frame is drawn while the page is read, not after it has loaded; compiled
// once a page, and instantiated afresh each time the program starts.
// The code is embedded as base64: decoded by the browser where it can, else by the loader's own
// decoder, not fetched from its data: address through the browser's network service, which
// takes longer than all the rest of the start.
function tetraCode() {
  return Uint8Array.fromBase64
    ? Uint8Array.fromBase64(wasmBinaryFile.substring(wasmBinaryFile.indexOf(",") + 1))
    : tryParseAsDataURI(wasmBinaryFile);
}

Module["instantiateWasm"] = function (imports, receive) {
  var page = Module["page"];
  var instance;
  try {
    page.compiled = page.compiled || new WebAssembly.Module(tetraCode());
    instance = new WebAssembly.Instance(page.compiled, imports);
  } catch (e) {
    if (!(e instanceof RangeError)) {
      page.failed(e);
      return {};
    }
    // Some browsers refuse to compile or instantiate this much at once on the page's thread.
    WebAssembly.instantiate(page.compiled || tetraCode(), imports).then(
      function (made) {
        page.compiled = made.module || page.compiled;
        receive(made.instance || made, page.compiled);
      }, page.failed);
    return {};
  }
  receive(instance, page.compiled);
  return instance.exports;
};
