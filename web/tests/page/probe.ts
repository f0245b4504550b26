// Builds a one-script probe page from a test entry, the way the page's own script is bundled, and
// serves it (with any extra files) through the harness.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { build } from "vite";
import { startHarness, type Harness, type OpenedPage } from "./harness";

const webDir = path.resolve(__dirname, "../..");

export interface ProbePage {
  root: string;
  harness: Harness;
  close(): Promise<void>;
}

/** `entry` is a file in tests/page; `env` sets build settings such as VITE_SERVICE_BASE_URL. */
export async function startProbePage(entry: string, options: { env?: Record<string, string>; prepare?: (root: string) => Promise<void> } = {}): Promise<ProbePage> {
  const root = await mkdtemp(path.join(tmpdir(), "quillory-probe-"));
  try {
    await build({
      configFile: false,
      root: webDir,
      logLevel: "warn",
      // Library mode leaves process.env.NODE_ENV alone; the page's own build replaces it.
      define: {
        "process.env.NODE_ENV": JSON.stringify("production"),
        ...Object.fromEntries(Object.entries(options.env ?? {}).map(([name, value]) => [`import.meta.env.${name}`, JSON.stringify(value)])),
      },
      build: { outDir: root, emptyOutDir: false, lib: { entry: path.join(__dirname, entry), formats: ["es"], fileName: () => "probe.js" } },
    });
    await writeFile(path.join(root, "index.html"), '<!doctype html><meta charset="utf-8"><script type="module" src="/probe.js"></script>');
    await options.prepare?.(root);
    const harness = await startHarness({ root });
    return {
      root,
      harness,
      close: async () => {
        await harness.close();
        await rm(root, { recursive: true, force: true });
      },
    };
  } catch (error) {
    await rm(root, { recursive: true, force: true });
    throw error;
  }
}

/** Waits until the probe has set `window[name]`; on a timeout the page's errors explain why. */
export async function waitForProbe(opened: OpenedPage, name: string): Promise<void> {
  await opened.page.waitForFunction((name) => (window as unknown as Record<string, unknown>)[name] !== undefined, name).catch((error: unknown) => {
    throw new Error([String(error), ...opened.pageErrors, ...opened.consoleErrors, ...opened.blocked.map((url) => `blocked: ${url}`)].join("\n"));
  });
}
