// Sizes the 80 x 25 screen to the window. The font's cell is the PC's 9 x 16
// pixels, so the screen keeps the proportions of 720 x 400 at any size, as
// near as the browser's rounding of the font lets it; where a whole number of
// device pixels per font pixel comes close to the largest size that fits,
// that one is taken, for crisp glyphs. On a touch screen the
// on-screen keys go below the screen or beside it, whichever leaves the
// larger font. A short window has the title line below the screen.
const NATIVE_WIDTH = 720;
const NATIVE_HEIGHT = 400;
const FONT_SIZE = 16;
const FRAME = 6; // the screen's padding and border, both sides
const KEY = 44; // the least width and height of an on-screen key
const GAP = 4;
const MARGIN = 8;
const CRISP_SHARE = 0.85;
const SHAPE_TOLERANCE = 0.02; // how far a cell may be from 9 x 16
const SMALLEST_FONT = 6; // CSS pixels, below which the font is not tried
const COLUMNS = 80;
const ROWS = 25;
const SHORT = 500; // a window less high than this has its title line below

// Below the screen: in one, two or three rows, the fewest that fit.
function keysBelow(width, count) {
  const fits = [1, 2, 3].map((rows) => Math.ceil(count / rows));
  const columns = fits.find((n) => n * (KEY + GAP) <= width - MARGIN) ?? fits[fits.length - 1];
  return { columns, height: Math.ceil(count / columns) * (KEY + GAP) };
}

// Beside it: as few columns as let them all fit in the height.
function keysBeside(height, count) {
  const rows = Math.max(1, Math.floor((height + GAP) / (KEY + GAP)));
  const columns = Math.max(2, Math.ceil(count / rows));
  return { columns, width: columns * (KEY + GAP) + GAP };
}

// The screen the widget draws at a font size, in CSS pixels: it measures the
// font as this does, a cell the width of a "W" and the height of the font's
// ascent and descent, each rounded by the browser, the height to whole
// device pixels. Where the browser cannot tell, a cell of 9 x 16 font pixels.
const measuring = typeof OffscreenCanvas === 'function'
  ? new OffscreenCanvas(1, 1).getContext('2d')
  : document.createElement('canvas').getContext('2d');

function screenAt(fontSize, fontFamily, ratio) {
  measuring.font = `${fontSize}px ${fontFamily}`;
  const metrics = measuring.measureText('W');
  const height = metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent;
  if (!(metrics.width > 0 && height > 0)) {
    const scale = fontSize / FONT_SIZE;
    return { width: NATIVE_WIDTH * scale, height: NATIVE_HEIGHT * scale };
  }
  return { width: Math.round(metrics.width * COLUMNS), height: Math.round((Math.ceil(height * ratio) * ROWS) / ratio) };
}

// How far a screen's cells are from the proportions of 9 x 16.
const shapeError = (screen) => Math.abs((screen.width * NATIVE_HEIGHT) / (screen.height * NATIVE_WIDTH) - 1);

// The font size taken for a screen of at most width x height CSS pixels,
// whose scale is the largest of a 9 x 16 cell. The browser rounds the font's
// height, so that at some sizes the cells are too high or too low by up to a
// tenth, and the screen may not fit: the first size whose cells keep their
// shape and that fits, of a whole number of device pixels per font pixel
// where that is close enough to the largest, else of the sizes a device
// pixel apart below the largest; where none keeps its shape, the closest.
function fontSizeFor(scale, width, height, fontFamily) {
  const ratio = window.devicePixelRatio || 1;
  const sizes = [];
  const whole = Math.floor(scale * ratio);
  if (whole >= 1 && whole >= CRISP_SHARE * scale * ratio) sizes.push((FONT_SIZE * whole) / ratio);
  const largest = Math.max(1, Math.floor(FONT_SIZE * scale * ratio));
  const least = Math.min(largest, Math.ceil(SMALLEST_FONT * ratio));
  for (let pixels = largest; pixels >= least; pixels--) sizes.push(pixels / ratio);
  let closest = null;
  for (const size of sizes) {
    const screen = screenAt(size, fontFamily, ratio);
    if (screen.width + FRAME > width || screen.height + FRAME > height) continue;
    const error = shapeError(screen);
    if (error <= SHAPE_TOLERANCE) return size;
    if (closest === null || error < closest.error) closest = { size, error };
  }
  return closest?.size ?? sizes[sizes.length - 1];
}

export function fitScreen({ terminal, touch, keys }) {
  const stage = document.getElementById('stage');
  const width = document.documentElement.clientWidth;
  const short = window.innerHeight < SHORT;
  document.documentElement.classList.toggle('short', short);
  const above = short ? 4 : document.querySelector('.top').offsetHeight;
  const below = document.querySelector('.bar').offsetHeight;
  const height = window.innerHeight - above - below - MARGIN;
  const scaleFor = (w, h) => Math.min((w - FRAME) / NATIVE_WIDTH, (h - FRAME) / NATIVE_HEIGHT);

  const layouts = [];
  if (touch) {
    const count = keys.querySelectorAll('button').length;
    const rows = keysBelow(width, count);
    layouts.push({ beside: false, columns: rows.columns, box: [width - MARGIN, height - rows.height - GAP] });
    const column = keysBeside(height, count);
    layouts.push({ beside: true, columns: column.columns, box: [width - MARGIN - column.width, height] });
  } else {
    layouts.push({ beside: false, columns: 1, box: [width - MARGIN, height - 32 - GAP] });
  }
  for (const layout of layouts) {
    layout.fontSize = fontSizeFor(scaleFor(...layout.box), ...layout.box, terminal.options.fontFamily);
  }
  const best = layouts.reduce((a, b) => (b.fontSize > a.fontSize ? b : a));
  stage.classList.toggle('beside', best.beside);
  keys.style.setProperty('--key-columns', best.columns);
  const { fontSize } = best;
  if (terminal.options.fontSize !== fontSize) terminal.options.fontSize = fontSize;
}
