// Page-test harness: serves a built folder on 127.0.0.1 and opens it in Debian's Chromium,
// each page in a fresh browser profile so that local storage never leaks between tests.
import { mkdir, mkdtemp, readFile, rm, stat } from "node:fs/promises";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium, type BrowserContext, type Page } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, "../../..");
export const distDir = path.join(repoRoot, "web", "dist");
export const artifactsDir = path.join(repoRoot, "artifacts", "page");

/** How long the browser may take to start, navigate, act or show what a test waits for: long,
 * for a machine that is busy several times over; every wait ends as soon as its condition holds. */
export const PATIENCE_MS = 120_000;

const CHROMIUM = "/usr/bin/chromium";
const CHROMIUM_FLAGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

const CONTENT_TYPES: Record<string, string> = {
  ".html": "text/html",
  ".css": "text/css",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".wasm": "application/wasm",
  ".txt": "text/plain",
};

function contentType(file: string): string {
  return CONTENT_TYPES[path.extname(file).toLowerCase()] ?? "application/octet-stream";
}

/** A script run at document start in every frame: its source text, or a file holding it. */
export type InitScript = string | { path: string };

export interface PageOptions {
  /** Path on the served origin; "/" by default. */
  path?: string;
  /** What `navigator.platform` reports to the page, e.g. "MacIntel" or "Linux x86_64". */
  platform?: string;
  /** Run after the platform override, in this order, before any page script. */
  initScripts?: InitScript[];
  /** Abort every request that leaves the served origin (and `allowedOrigins`) and record it. */
  blockOutside?: boolean;
  /** Origins reachable despite `blockOutside`, e.g. the local service stand-in. */
  allowedOrigins?: string[];
  viewport?: { width: number; height: number };
}

export interface OpenedPage {
  page: Page;
  context: BrowserContext;
  /** The page's own browser profile, removed by `close`. */
  profileDir: string;
  /** URLs aborted because they left the allowed origins, in request order. */
  blocked: string[];
  /** Uncaught exceptions and unhandled rejections of the page, in arrival order. */
  pageErrors: string[];
  /** Texts of the page's console errors, in arrival order. */
  consoleErrors: string[];
  close(): Promise<void>;
}

export interface Harness {
  origin: string;
  open(options?: PageOptions): Promise<OpenedPage>;
  close(): Promise<void>;
}

/** Serves `root` (default `web/dist`) on a free port of 127.0.0.1. Missing files answer 404. */
export async function serveFolder(root = distDir): Promise<{ origin: string; close(): Promise<void> }> {
  const base = path.resolve(root);
  await stat(path.join(base, "index.html")).catch(() => {
    throw new Error(`${base}/index.html is missing: build the page first (npm run build)`);
  });
  const server: Server = createServer(async (request, response) => {
    const file = await resolveFile(base, request.url ?? "/");
    const body = file && (await readFile(file).catch(() => null));
    if (!file || !body) {
      response.writeHead(404, { "content-type": "text/plain" }).end("not found");
      return;
    }
    response.writeHead(200, { "content-type": contentType(file), "cache-control": "no-store" });
    response.end(request.method === "HEAD" ? undefined : body);
  });
  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}

/** The file a request path names inside `base`, or null when it names none or lies outside. */
async function resolveFile(base: string, url: string): Promise<string | null> {
  let pathname: string;
  try {
    pathname = decodeURIComponent(new URL(url, "http://127.0.0.1").pathname);
  } catch {
    return null;
  }
  const file = path.resolve(base, "." + (pathname.endsWith("/") ? pathname + "index.html" : pathname));
  if (file !== base && !file.startsWith(base + path.sep)) return null;
  const info = await stat(file).catch(() => null);
  return info?.isFile() ? file : null;
}

function platformOverride(platform: string): string {
  return `Object.defineProperty(Navigator.prototype, "platform", {
    configurable: true,
    get() { return ${JSON.stringify(platform)}; },
  });`;
}

/** Starts the server and gives pages on it; `close` ends every page still open and the server. */
export async function startHarness(options: { root?: string } = {}): Promise<Harness> {
  const server = await serveFolder(options.root);
  const openPages = new Set<OpenedPage>();

  async function open(pageOptions: PageOptions = {}): Promise<OpenedPage> {
    const profile = await mkdtemp(path.join(tmpdir(), "quillory-page-"));
    let context: BrowserContext;
    try {
      context = await chromium.launchPersistentContext(profile, {
        executablePath: CHROMIUM,
        headless: true,
        args: CHROMIUM_FLAGS,
        timeout: PATIENCE_MS,
        viewport: pageOptions.viewport ?? { width: 800, height: 600 },
      });
    } catch (error) {
      await rm(profile, { recursive: true, force: true });
      throw error;
    }
    context.setDefaultTimeout(PATIENCE_MS);

    const blocked: string[] = [];
    const pageErrors: string[] = [];
    const consoleErrors: string[] = [];
    if (pageOptions.blockOutside) {
      const allowed = new Set([server.origin, ...(pageOptions.allowedOrigins ?? [])]);
      await context.route(
        (url) => !allowed.has(url.origin),
        (route) => {
          blocked.push(route.request().url());
          return route.abort("blockedbyclient");
        },
      );
    }
    if (pageOptions.platform !== undefined) {
      await context.addInitScript({ content: platformOverride(pageOptions.platform) });
    }
    for (const script of pageOptions.initScripts ?? []) {
      await context.addInitScript(typeof script === "string" ? { content: script } : script);
    }

    const page = context.pages()[0] ?? (await context.newPage());
    page.on("pageerror", (error) => pageErrors.push(error.message));
    page.on("console", (message) => {
      if (message.type() === "error") consoleErrors.push(message.text());
    });

    const opened: OpenedPage = {
      page,
      context,
      profileDir: profile,
      blocked,
      pageErrors,
      consoleErrors,
      close: async () => {
        openPages.delete(opened);
        await context.close().catch(() => undefined);
        await rm(profile, { recursive: true, force: true });
      },
    };
    openPages.add(opened);
    await page.goto(server.origin + (pageOptions.path ?? "/"));
    return opened;
  }

  return {
    origin: server.origin,
    open,
    close: async () => {
      await Promise.all([...openPages].map((opened) => opened.close()));
      await server.close();
    },
  };
}

/** Saves a full-page screenshot as `artifacts/page/<name>.png` and answers its path. */
export async function saveScreenshot(page: Page, name: string): Promise<string> {
  await mkdir(artifactsDir, { recursive: true });
  const file = path.join(artifactsDir, `${name}.png`);
  await page.screenshot({ path: file, fullPage: true });
  return file;
}
