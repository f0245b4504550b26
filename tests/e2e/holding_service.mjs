// Preloaded into the service stand-in: the first `draft.create` is taken in whole and never
// answered, as from a service that accepts the connection and then hangs; every later request goes
// on to the stand-in. Writes "[held] EPOCH_MS" once that request's body is in and
// "[released] EPOCH_MS" when the page closes its connection.
import http from "node:http";

const now = () => (performance.timeOrigin + performance.now()).toFixed(3);
let holding = true;
const emit = http.Server.prototype.emit;
http.Server.prototype.emit = function (event, request, response, ...rest) {
  if (event === "request" && holding && request.method === "POST" && request.url.startsWith("/api/trpc/draft.create")) {
    holding = false;
    request.resume();
    request.on("end", () => process.stdout.write(`[held] ${now()}\n`));
    response.on("close", () => process.stdout.write(`[released] ${now()}\n`));
    return true;
  }
  return emit.call(this, event, request, response, ...rest);
};
