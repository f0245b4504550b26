// Starts the local stand-in of the product's web service; stops on SIGTERM or SIGINT.
import { parseOptions, USAGE } from "./options.ts";
import { HOST, startService } from "./server.ts";

const log = (line: string) => console.log(`[service] ${line}`);

let options;
try {
  options = parseOptions(process.argv.slice(2));
} catch (error) {
  console.error(`${(error as Error).message}\n${USAGE}`);
  process.exit(2);
}

const service = await startService(options, log);
log(`listening on http://${HOST}:${service.port}`);

let stopping = false;
function stop(reason: string) {
  if (stopping) return;
  stopping = true;
  log(`stopping on ${reason}`);
  void service.close().then(() => process.exit(0));
}
for (const signal of ["SIGTERM", "SIGINT"] as const) process.once(signal, () => stop(signal));
if (options.stopWithStdin) {
  process.stdin.once("close", () => stop("the end of standard input"));
  process.stdin.resume();
}
