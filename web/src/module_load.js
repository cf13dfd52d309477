// The program's module, fetched and compiled. The pages ask for it with a
// preload in their heads, so that its download runs beside the scripts'
// rather than after them; this fetch takes the preloaded answer. It is
// compiled as it streams in where the host names its type, and from its
// bytes where a host sends it as something else.
export async function loadModule(url = 'vortano.wasm') {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  if (response.headers.get('Content-Type')?.split(';')[0].trim() === 'application/wasm') {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}
