// Preloaded into the service stand-in by the latency benchmark: writes when each request reaches
// the server, before any of the service's own code sees it, as "[arrival] EPOCH_MS METHOD URL".
import http from "node:http";

const emit = http.Server.prototype.emit;
http.Server.prototype.emit = function (event, request, ...rest) {
  if (event === "request") {
    const at = (performance.timeOrigin + performance.now()).toFixed(3);
    process.stdout.write(`[arrival] ${at} ${request.method} ${request.url}\n`);
  }
  return emit.call(this, event, request, ...rest);
};
