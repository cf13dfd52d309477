// Sizes the 80 x 25 screen to the window. The font's cell is the PC's 9 x 16
// pixels, so the screen keeps the proportions of 720 x 400 at any size; where
// a whole number of device pixels per font pixel comes close to the largest
// size that fits, that one is taken, for crisp glyphs. On a touch screen the
// on-screen keys go below the screen or beside it, whichever leaves the
// larger screen. A short window has the title line below the screen.
const NATIVE_WIDTH = 720;
const NATIVE_HEIGHT = 400;
const FONT_SIZE = 16;
const FRAME = 6; // the screen's padding and border, both sides
const KEY = 44; // the least width and height of an on-screen key
const GAP = 4;
const MARGIN = 8;
const CRISP_SHARE = 0.85;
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

// The scale taken: a whole number of device pixels per font pixel where that
// is close enough, else a whole number of device pixels per row, which the
// widget's cells keep exactly, so that a cell stays 9 x 16.
function deviceScale(scale) {
  const ratio = window.devicePixelRatio || 1;
  const whole = Math.floor(scale * ratio);
  if (whole >= 1 && whole >= CRISP_SHARE * scale * ratio) return whole / ratio;
  return Math.max(8, Math.floor(FONT_SIZE * scale * ratio)) / (FONT_SIZE * ratio);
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
    layouts.push({ beside: false, columns: rows.columns, scale: scaleFor(width - MARGIN, height - rows.height - GAP) });
    const column = keysBeside(height, count);
    layouts.push({ beside: true, columns: column.columns, scale: scaleFor(width - MARGIN - column.width, height) });
  } else {
    layouts.push({ beside: false, columns: 1, scale: scaleFor(width - MARGIN, height - 32 - GAP) });
  }
  const best = layouts.reduce((a, b) => (b.scale > a.scale ? b : a));
  stage.classList.toggle('beside', best.beside);
  keys.style.setProperty('--key-columns', best.columns);
  const scale = deviceScale(best.scale);
  if (terminal.options.fontSize !== FONT_SIZE * scale) terminal.options.fontSize = FONT_SIZE * scale;
}
