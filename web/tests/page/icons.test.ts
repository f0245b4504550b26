// The application icons in icons/: the 32 by 32 PNG is compiled into the program as raw RGBA
// pixels (window and tray icon), so its format and its look are checked from the file's bytes.
import { readFile } from "node:fs/promises";
import path from "node:path";
import { inflateSync } from "node:zlib";
import { describe, expect, test } from "vitest";
import { repoRoot } from "./harness";

const iconsDir = path.join(repoRoot, "icons");

interface Png {
  width: number;
  height: number;
  bitDepth: number;
  colourType: number;
  interlace: number;
  chunkTypes: string[];
  /** Unfiltered rows, 4 bytes a pixel; valid only for 8-bit RGBA without interlace. */
  rgba: Buffer;
}

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function decodePng(bytes: Buffer): Png {
  if (!bytes.subarray(0, 8).equals(SIGNATURE)) throw new Error("not a PNG");
  const chunkTypes: string[] = [];
  const idat: Buffer[] = [];
  let header: Buffer | undefined;
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    chunkTypes.push(type);
    if (type === "IHDR") header = data;
    if (type === "IDAT") idat.push(data);
    at += 12 + length;
  }
  if (!header) throw new Error("no IHDR");
  const png: Png = {
    width: header.readUInt32BE(0),
    height: header.readUInt32BE(4),
    bitDepth: header[8],
    colourType: header[9],
    interlace: header[12],
    chunkTypes,
    rgba: Buffer.alloc(0),
  };
  if (png.bitDepth === 8 && png.colourType === 6 && png.interlace === 0) {
    png.rgba = unfilter(inflateSync(Buffer.concat(idat)), png.width, png.height, 4);
  }
  return png;
}

// Reverses the per-row filters of PNG (none, sub, up, average, Paeth).
function unfilter(data: Buffer, width: number, height: number, bpp: number): Buffer {
  const stride = width * bpp;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = data[y * (stride + 1)];
    const row = data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= bpp ? out[y * stride + x - bpp] : 0;
      const up = y > 0 ? out[(y - 1) * stride + x] : 0;
      const upLeft = x >= bpp && y > 0 ? out[(y - 1) * stride + x - bpp] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      if (predictor === undefined) throw new Error(`bad filter ${filter} in row ${y}`);
      out[y * stride + x] = (row[x] + predictor) & 0xff;
    }
  }
  return out;
}

function paeth(a: number, b: number, c: number): number {
  const p = a + b - c;
  const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

function pixel(png: Png, x: number, y: number): number[] {
  const at = (y * png.width + x) * 4;
  return [...png.rgba.subarray(at, at + 4)];
}

describe("icons/32x32.png", async () => {
  const png = decodePng(await readFile(path.join(iconsDir, "32x32.png")));

  test("is 32 by 32, 8-bit RGBA, not interlaced: 4,096 bytes of pixels", () => {
    expect([png.width, png.height, png.bitDepth, png.colourType, png.interlace]).toEqual([32, 32, 8, 6, 0]);
    expect(png.rgba.length).toBe(4096);
  });

  test.each([
    [0, 0],
    [31, 0],
    [0, 31],
    [31, 31],
  ])("the corner pixel (%i, %i) is fully transparent", (x, y) => {
    expect(pixel(png, x, y)[3]).toBe(0);
  });

  test.each([
    [16, 2],
    [2, 16],
    [4, 28],
    [28, 28],
    [29, 16],
  ])("the square is opaque #18181b at (%i, %i), away from the plane", (x, y) => {
    expect(pixel(png, x, y)).toEqual([0x18, 0x18, 0x1b, 255]);
  });

  test("the plane is drawn in white, reaching into the upper right quarter", () => {
    const white = (x: number, y: number) => pixel(png, x, y).every((channel) => channel >= 230);
    const upperRight = [];
    for (let y = 0; y < 16; y++) for (let x = 16; x < 32; x++) if (white(x, y)) upperRight.push([x, y]);
    expect(upperRight.length).toBeGreaterThan(4);
  });
});

describe("the packaging icons", () => {
  test.each([
    ["128x128.png", 128],
    ["128x128@2x.png", 256],
  ])("%s is %i pixels square, 8-bit RGBA", async (name, size) => {
    const png = decodePng(await readFile(path.join(iconsDir, name)));
    expect([png.width, png.height, png.bitDepth, png.colourType]).toEqual([size, size, 8, 6]);
    expect(pixel(png, 0, 0)[3]).toBe(0);
  });

  test("icon.icns and icon.ico carry their formats' signatures and several sizes", async () => {
    const icns = await readFile(path.join(iconsDir, "icon.icns"));
    expect(icns.toString("latin1", 0, 4)).toBe("icns");
    expect(icns.readUInt32BE(4)).toBe(icns.length);

    const ico = await readFile(path.join(iconsDir, "icon.ico"));
    expect([ico.readUInt16LE(0), ico.readUInt16LE(2)]).toEqual([0, 1]);
    const sizes = Array.from({ length: ico.readUInt16LE(4) }, (_, i) => ico[6 + i * 16] || 256);
    expect(sizes).toEqual(expect.arrayContaining([16, 32, 48, 256]));
  });
});
