// The built page shell in Chromium: the mounted root, the base rules and design tokens of the
// stylesheet, the page icon, and that nothing is fetched from outside the page's origin.
import { existsSync } from "node:fs";
import { readFile, stat } from "node:fs/promises";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { distDir, saveScreenshot, startHarness, type Harness, type OpenedPage } from "./harness";

let harness: Harness;
let opened: OpenedPage;

beforeAll(async () => {
  harness = await startHarness();
  opened = await harness.open({ platform: "MacIntel", blockOutside: true });
  await opened.page.waitForFunction(() => document.getElementById("root")!.childElementCount > 0);
});
afterAll(async () => {
  await harness?.close();
});

interface ParsedElement {
  tag: string;
  attrs: Record<string, string>;
  text: string;
  childNodes: number;
}

describe("dist/index.html", () => {
  // Each element of the head, in document order, with exactly these attributes.
  const HEAD = [
    { tag: "meta", attrs: { charset: "UTF-8" } },
    { tag: "link", attrs: { rel: "icon", type: "image/svg+xml", href: "/favicon.svg" } },
    { tag: "meta", attrs: { name: "viewport", content: "width=device-width, initial-scale=1.0" } },
    { tag: "title", attrs: {}, text: "client" },
    { tag: "script", attrs: { type: "module", crossorigin: "", src: /^\/assets\/index-[\w-]+\.js$/ } },
    { tag: "link", attrs: { rel: "stylesheet", crossorigin: "", href: /^\/assets\/index-[\w-]+\.css$/ } },
  ];

  let parsed: { doctype: string | undefined; lang: string | null; head: ParsedElement[]; body: ParsedElement[] };
  beforeAll(async () => {
    // The file as built, read by the browser's own parser (not the live page, which React has filled).
    const html = await readFile(path.join(distDir, "index.html"), "utf8");
    parsed = await opened.page.evaluate((text) => {
      const doc = new DOMParser().parseFromString(text, "text/html");
      const describe = (node: Node) => {
        const element = node as Element;
        return {
          tag: node.nodeType === Node.ELEMENT_NODE ? element.localName : `#${node.nodeName}`,
          attrs: Object.fromEntries([...(element.attributes ?? [])].map((a) => [a.name, a.value])),
          text: node.textContent ?? "",
          childNodes: node.childNodes.length,
        };
      };
      const significant = (node: Node) => !(node.nodeType === Node.TEXT_NODE && node.textContent!.trim() === "");
      return {
        doctype: doc.doctype?.name,
        lang: doc.documentElement.getAttribute("lang"),
        head: [...doc.head.childNodes].filter(significant).map(describe),
        body: [...doc.body.childNodes].filter(significant).map(describe),
      };
    }, html);
  });

  test("is an HTML5 document in English", () => {
    expect(parsed.doctype).toBe("html");
    expect(parsed.lang).toBe("en");
  });

  test("the head holds exactly the page's elements, in order", () => {
    expect(parsed.head.map((element) => element.tag)).toEqual(HEAD.map((entry) => entry.tag));
    parsed.head.forEach((element, index) => {
      const { attrs, text } = HEAD[index];
      expect(Object.keys(element.attrs).sort()).toEqual(Object.keys(attrs).sort());
      for (const [name, value] of Object.entries(attrs)) {
        if (value instanceof RegExp) expect(element.attrs[name]).toMatch(value);
        else expect(element.attrs[name]).toBe(value);
      }
      if (text !== undefined) expect(element.text).toBe(text);
    });
  });

  test("the body holds one empty #root and nothing else", () => {
    expect(parsed.body).toEqual([{ tag: "div", attrs: { id: "root" }, text: "", childNodes: 0 }]);
  });

  test("every file the page names exists in dist/, beside the symbol sheet", async () => {
    const named = [parsed.head[4].attrs.src, parsed.head[5].attrs.href, "/favicon.svg", "/icons.svg"];
    for (const url of named) {
      expect((await stat(path.join(distDir, url))).isFile(), url).toBe(true);
    }
  });

  test("neither the page, the stylesheet nor the script refers to the symbol sheet", async () => {
    for (const url of ["/index.html", parsed.head[4].attrs.src, parsed.head[5].attrs.href]) {
      expect(await readFile(path.join(distDir, url), "utf8"), url).not.toContain("icons.svg");
    }
  });
});

describe("the built page in Chromium", () => {
  // Console errors are left to the flow's own tests: outside the shell the page may report the
  // missing bridge there.
  test("mounts the interface inside #root without uncaught errors, and sees the chosen platform", async () => {
    const page = opened.page;
    expect(await page.evaluate(() => navigator.platform)).toBe("MacIntel");
    expect(await page.evaluate(() => document.body.children.length)).toBe(1);
    expect(opened.pageErrors).toEqual([]);
  });

  test("the body and #root rules apply (screenshot kept in artifacts/page)", async () => {
    const page = opened.page;
    const file = await saveScreenshot(page, "page-shell");
    expect((await stat(file)).size).toBeGreaterThan(0);

    const styles = await page.evaluate(() => {
      const pick = (element: Element, names: string[]) => {
        const style = getComputedStyle(element);
        return Object.fromEntries(names.map((name) => [name, style.getPropertyValue(name)]));
      };
      const root = document.getElementById("root")!;
      const box = root.getBoundingClientRect();
      return {
        fontSans: getComputedStyle(document.documentElement).getPropertyValue("--font-sans").trim(),
        body: pick(document.body, [
          "margin-top", "margin-left", "background-color", "color", "font-family",
          "-webkit-font-smoothing", "display", "overflow-x", "overflow-y",
        ]),
        bodyWidth: document.body.getBoundingClientRect().width,
        root: pick(root, ["display", "flex-direction"]),
        rootBox: { width: box.width, height: box.height },
        viewport: { width: innerWidth, height: innerHeight },
      };
    });

    expect(styles.fontSans).toMatch(/^ui-sans-serif, system-ui, sans-serif/);
    expect(styles.body).toEqual({
      "margin-top": "0px",
      "margin-left": "0px",
      "background-color": "rgb(255, 255, 255)",
      color: "rgb(24, 24, 27)",
      "font-family": styles.fontSans,
      "-webkit-font-smoothing": "antialiased",
      display: "flex",
      "overflow-x": "hidden",
      "overflow-y": "hidden",
    });
    expect(styles.bodyWidth).toBe(styles.viewport.width);
    expect(styles.root).toEqual({ display: "flex", "flex-direction": "column" });
    expect(styles.rootBox).toEqual(styles.viewport);
  });

  test("content taller than the window is clipped: the wheel does not scroll the page", async () => {
    const page = opened.page;
    await page.evaluate(() => {
      const tall = document.createElement("div");
      tall.id = "tall";
      tall.style.cssText = "height: 5000px; flex-shrink: 0";
      document.getElementById("root")!.append(tall);
    });
    await page.mouse.move(400, 300);
    // Once the wheel has reached the page and two frames have been drawn, any scroll it caused shows.
    await page.evaluate(() => {
      (window as unknown as { wheeled: Promise<void> }).wheeled = new Promise((resolve) =>
        addEventListener("wheel", () => requestAnimationFrame(() => requestAnimationFrame(() => resolve())), { once: true }));
    });
    await page.mouse.wheel(0, 2000);
    await page.evaluate(() => (window as unknown as { wheeled: Promise<void> }).wheeled);
    const after = await page.evaluate(() => {
      const result = { scrollY: window.scrollY, rootHeight: document.getElementById("root")!.offsetHeight };
      document.getElementById("tall")!.remove();
      return result;
    });
    expect(after).toEqual({ scrollY: 0, rootHeight: 600 });
  });

  // Each token set on a probe and compared with the table's literal value on the same property,
  // so that the browser's own serialisation decides equality.
  const TOKENS: Array<[token: string, property: string, value: string]> = [
    ["--font-sans", "font-family",
      'ui-sans-serif, system-ui, sans-serif, "Apple Color Emoji", "Segoe UI Emoji", "Segoe UI Symbol", "Noto Color Emoji"'],
    ["--font-mono", "font-family",
      'ui-monospace, SFMono-Regular, Menlo, Monaco, Consolas, "Liberation Mono", "Courier New", monospace'],
    ["--color-zinc-50", "color", "#fafafa"],
    ["--color-zinc-100", "color", "#f4f4f5"],
    ["--color-zinc-200", "color", "#e4e4e7"],
    ["--color-zinc-300", "color", "#d4d4d8"],
    ["--color-zinc-400", "color", "#a1a1aa"],
    ["--color-zinc-500", "color", "#71717a"],
    ["--color-zinc-600", "color", "#52525b"],
    ["--color-zinc-700", "color", "#3f3f46"],
    ["--color-zinc-800", "color", "#27272a"],
    ["--color-zinc-900", "color", "#18181b"],
    ["--color-white", "color", "#fff"],
    ["--color-black", "color", "#000"],
    ["--color-amber-50", "color", "oklch(98.7% .022 95.277)"],
    ["--color-amber-500", "color", "oklch(76.9% .188 70.08)"],
    ["--color-red-50", "color", "oklch(97.1% .013 17.38)"],
    ["--color-red-100", "color", "oklch(93.6% .032 17.717)"],
    ["--color-red-500", "color", "oklch(63.7% .237 25.331)"],
    ["--color-red-600", "color", "oklch(57.7% .245 27.325)"],
    ["--spacing", "width", "0.25rem"],
    ["--container-sm", "width", "24rem"],
    ["--container-lg", "width", "32rem"],
    ["--text-xs", "font-size", "0.75rem"],
    ["--text-xs--line-height", "line-height", "1rem"],
    ["--text-sm", "font-size", "0.875rem"],
    ["--text-sm--line-height", "line-height", "1.25rem"],
    ["--text-lg", "font-size", "1.125rem"],
    ["--text-lg--line-height", "line-height", "1.75rem"],
    ["--text-xl", "font-size", "1.25rem"],
    ["--text-xl--line-height", "line-height", "1.75rem"],
    ["--font-weight-medium", "font-weight", "500"],
    ["--font-weight-semibold", "font-weight", "600"],
    ["--font-weight-bold", "font-weight", "700"],
    ["--tracking-tight", "letter-spacing", "-0.025em"],
    ["--tracking-wider", "letter-spacing", "0.05em"],
    ["--leading-relaxed", "line-height", "1.625"],
    ["--radius-md", "border-top-left-radius", "0.375rem"],
    ["--radius-lg", "border-top-left-radius", "0.5rem"],
    ["--radius-xl", "border-top-left-radius", "0.75rem"],
    ["--radius-2xl", "border-top-left-radius", "1rem"],
    ["--blur-sm", "width", "8px"],
    ["--animate-spin", "animation", "spin 1s linear infinite"],
    ["--default-transition-duration", "transition-duration", "0.15s"],
    ["--default-transition-timing-function", "transition-timing-function", "cubic-bezier(.4, 0, .2, 1)"],
  ];

  test("the theme holds the design tokens with their values", async () => {
    const resolved = await opened.page.evaluate((tokens) => {
      const probe = (property: string, value: string) => {
        const element = document.createElement("div");
        element.style.setProperty(property, value);
        document.body.append(element);
        const computed = getComputedStyle(element).getPropertyValue(property);
        element.remove();
        return computed;
      };
      return tokens.map(([token, property, value]) => ({
        token,
        defined: getComputedStyle(document.documentElement).getPropertyValue(token).trim() !== "",
        actual: probe(property, `var(${token})`),
        expected: probe(property, value),
      }));
    }, TOKENS);
    for (const { token, defined, actual, expected } of resolved) {
      expect(defined, token).toBe(true);
      expect(actual, token).toBe(expected);
    }
  });

  test("the spin animation turns once a second, linearly, without end", async () => {
    const spin = await opened.page.evaluate(() => {
      const element = document.createElement("div");
      element.style.animation = "var(--animate-spin)";
      document.body.append(element);
      const [animation] = element.getAnimations() as CSSAnimation[];
      const result = animation && {
        name: animation.animationName,
        timing: animation.effect!.getComputedTiming(),
        last: (animation.effect as KeyframeEffect).getKeyframes().at(-1)!.transform,
      };
      element.remove();
      return result;
    });
    expect(spin).toMatchObject({
      name: "spin",
      timing: { duration: 1000, iterations: Infinity, easing: "linear" },
      last: "rotate(360deg)",
    });
  });

  test("the page icon link resolves to the 48 by 46 SVG", async () => {
    const icon = await opened.page.evaluate(async () => {
      const link = document.querySelector<HTMLLinkElement>('link[rel="icon"]')!;
      const response = await fetch(link.href);
      const svg = new DOMParser().parseFromString(await response.text(), "image/svg+xml").documentElement;
      return {
        status: response.status,
        type: response.headers.get("content-type"),
        root: svg.localName,
        size: ["width", "height", "viewBox"].map((name) => svg.getAttribute(name)),
      };
    });
    expect(icon).toEqual({
      status: 200,
      type: "image/svg+xml",
      root: "svg",
      size: ["48", "46", "0 0 48 46"],
    });
  });

  test("the symbol sheet is served and holds six symbols", async () => {
    const sheet = await opened.page.evaluate(async () => {
      const response = await fetch("/icons.svg");
      const svg = new DOMParser().parseFromString(await response.text(), "image/svg+xml");
      return {
        type: response.headers.get("content-type"),
        viewBoxes: [...svg.querySelectorAll("symbol")].map((s) => s.getAttribute("viewBox")),
      };
    });
    expect(sheet.type).toBe("image/svg+xml");
    expect(sheet.viewBoxes).toHaveLength(6);
    for (const viewBox of sheet.viewBoxes) {
      const [, , width, height] = viewBox!.split(" ").map(Number);
      expect(Math.max(width, height)).toBeGreaterThanOrEqual(16);
      expect(Math.max(width, height)).toBeLessThanOrEqual(21);
    }
  });

  test("no request leaves the page's origin", async () => {
    await opened.page.waitForLoadState("networkidle");
    expect(opened.blocked).toEqual([]);
  });
});

describe("the harness", () => {
  test("blocks and records requests outside the origin, and runs init scripts in order", async () => {
    const opened = await harness.open({
      platform: "Linux x86_64",
      blockOutside: true,
      initScripts: ["window.__order = [navigator.platform]", "window.__order.push('second')"],
    });
    const result = await opened.page.evaluate(async () => ({
      order: (window as unknown as { __order: string[] }).__order,
      outside: await fetch("http://192.0.2.1/probe").then(() => "reached", () => "failed"),
    }));
    expect(result).toEqual({ order: ["Linux x86_64", "second"], outside: "failed" });
    expect(opened.blocked).toEqual(["http://192.0.2.1/probe"]);
    await opened.close();
  });

  test("answers 404 for missing files and for paths outside the served folder", async () => {
    for (const url of ["/missing.js", "/..%2f..%2fpackage.json", "/assets/"]) {
      const response = await fetch(harness.origin + url);
      expect(response.status, url).toBe(404);
    }
  });

  test("gives each page a fresh profile, removed when the page closes", async () => {
    const first = await harness.open();
    await first.page.evaluate(() => localStorage.setItem("probe", "1"));
    await first.close();
    expect(existsSync(first.profileDir)).toBe(false);
    const second = await harness.open();
    expect(await second.page.evaluate(() => localStorage.getItem("probe"))).toBeNull();
    await second.close();
  });
});

