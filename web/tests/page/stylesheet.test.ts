// The stylesheet source compiled for class names the built page may not use yet (the shadows),
// and applied in Chromium, so that the views' shadow classes give the design's values.
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import path from "node:path";
import { compile } from "tailwindcss";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { repoRoot, startHarness, type Harness, type OpenedPage } from "./harness";

const stylesheet = path.join(repoRoot, "web", "src", "index.css");
const tailwindDir = path.dirname(createRequire(import.meta.url).resolve("tailwindcss/package.json"));

async function compileStylesheet() {
  return compile(await readFile(stylesheet, "utf8"), {
    base: path.dirname(stylesheet),
    loadStylesheet: async (id, base) => {
      const file = id === "tailwindcss" ? path.join(tailwindDir, "index.css") : path.resolve(base, id);
      return { path: file, base: path.dirname(file), content: await readFile(file, "utf8") };
    },
  });
}

describe("the stylesheet source", () => {
  let harness: Harness;
  let opened: OpenedPage;
  let compiler: Awaited<ReturnType<typeof compileStylesheet>>;

  beforeAll(async () => {
    compiler = await compileStylesheet();
    harness = await startHarness();
    opened = await harness.open();
    await opened.page.addStyleTag({ content: compiler.build(["shadow-sm", "shadow-dialog"]) });
  });
  afterAll(async () => {
    await harness?.close();
  });

  test("collects class names from web/src only", () => {
    expect(compiler.root).not.toBe(null);
    expect(compiler.root).not.toBe("none");
    const root = compiler.root as { base: string; pattern: string };
    expect(path.resolve(root.base, root.pattern)).toBe(path.dirname(stylesheet));
  });

  test.each([
    ["shadow-sm", "0 1px 3px 0 rgb(0 0 0 / 0.1), 0 1px 2px -1px rgb(0 0 0 / 0.1)"],
    ["shadow-dialog", "0 8px 30px rgb(0 0 0 / 0.12)"],
  ])("%s casts %s", async (className, expected) => {
    const shadows = await opened.page.evaluate(
      ([className, expected]) => {
        const boxShadow = (apply: (element: HTMLElement) => void) => {
          const element = document.createElement("div");
          apply(element);
          document.body.append(element);
          const value = getComputedStyle(element).boxShadow;
          element.remove();
          return value;
        };
        // The utility composes rings and insets (all empty here) before its own shadow.
        const composed = boxShadow((element) => (element.className = className));
        const empty = boxShadow((element) => (element.style.boxShadow = "0 0 #0000"));
        return {
          own: composed.split(/,(?![^(]*\))/).map((layer) => layer.trim()).filter((layer) => layer !== empty),
          expected: boxShadow((element) => (element.style.boxShadow = expected))
            .split(/,(?![^(]*\))/).map((layer) => layer.trim()),
        };
      },
      [className, expected],
    );
    expect(shadows.own).toEqual(shadows.expected);
  });
});
