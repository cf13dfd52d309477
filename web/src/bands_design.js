// A loop design of the band view: what the form holds, the address that
// keeps it (the command line's option names as parameters) and the sweep's
// arguments for it. Every value stays the text typed: the sweep converts it
// as the console converts a typed entry.

// The amateur bands the sweep knows, in metres, with their edges in MHz.
export const BANDS = [
  { band: '160', from: 1.81, to: 2.0 },
  { band: '80', from: 3.5, to: 3.8 },
  { band: '40', from: 7.0, to: 7.2 },
  { band: '30', from: 10.1, to: 10.15 },
  { band: '20', from: 14.0, to: 14.35 },
  { band: '17', from: 18.068, to: 18.168 },
  { band: '15', from: 21.0, to: 21.45 },
  { band: '12', from: 24.89, to: 24.99 },
  { band: '10', from: 28.0, to: 29.7 },
];

export const SIZES = ['length', 'loop-diameter', 'side'];
export const SHAPES = ['circle', 'octagon', 'square'];
export const WAYS = ['bands', 'range', 'list'];
export const MODELS = ['screen', 'physics'];

// The page draws and tabulates at most this many rows, and the sweep
// refuses more before it computes any; the command line goes further.
export const MOST_ROWS = 2000;

// The worked example's loop over every band.
export const DEFAULT_DESIGN = {
  size: 'length', sizeValue: '3', conductor: '22', power: '100', shape: 'circle',
  way: 'bands', bands: BANDS.map((b) => b.band).join(','), from: '', to: '', step: '', frequencies: '',
  capacitor: '', capacitorRating: '',
  model: 'screen', material: '', turns: '', turnSpacing: '', capacitorQ: '', extraLoss: '',
};

// The builder's capacitor: the design's names and the address's.
const CAPACITOR = [['capacitor', 'capacitor'], ['capacitorRating', 'capacitor-rating']];

// What only the physics model knows of the loop: the design's names and
// the address's. They go to the sweep, and into the address, with that
// model alone; the screen's formulas would refuse them.
const PHYSICS = [['material', 'material'], ['turns', 'turns'], ['turnSpacing', 'turn-spacing'],
  ['capacitorQ', 'capacitor-q'], ['extraLoss', 'extra-loss']];

// The design an address holds; what it leaves out is the worked example's.
export function designFromAddress(search) {
  const params = new URLSearchParams(search);
  const given = (name, otherwise) => (params.has(name) ? params.get(name).trim() : otherwise);
  const size = SIZES.find((name) => params.has(name));
  let way = 'bands';
  if (params.has('frequencies')) way = 'list';
  else if (params.has('from') || params.has('to')) way = 'range';
  const design = { ...DEFAULT_DESIGN, way };
  if (size !== undefined) Object.assign(design, { size, sizeValue: given(size) });
  for (const name of ['conductor', 'power', 'shape', 'bands', 'from', 'to', 'step', 'frequencies']) {
    design[name] = given(name, design[name]);
  }
  for (const [name, option] of CAPACITOR) design[name] = given(option, design[name]);
  design.model = given('model', design.model);
  for (const [name, option] of PHYSICS) design[name] = given(option, design[name]);
  return design;
}

// The design's options, as [name, value] pairs in the command line's order.
// An empty power, step or capacitor is left out (the sweep's default, or
// none); any other empty entry is passed on, for the sweep to say what it
// lacks.
const OPTIONAL = ['power', 'step', 'capacitor', 'capacitor-rating', ...PHYSICS.map(([, option]) => option)];

function options(design) {
  const pairs = [[design.size, design.sizeValue], ['conductor', design.conductor], ['power', design.power],
    ['shape', design.shape]];
  if (design.way === 'bands') pairs.push(['bands', design.bands], ['step', design.step]);
  else if (design.way === 'range') pairs.push(['from', design.from], ['to', design.to], ['step', design.step]);
  else pairs.push(['frequencies', design.frequencies]);
  for (const [name, option] of CAPACITOR) pairs.push([option, design[name]]);
  // The screen's formulas by default: their address and arguments as they
  // always were.
  if (design.model !== 'screen') {
    pairs.push(['model', design.model]);
    for (const [name, option] of PHYSICS) pairs.push([option, design[name]]);
  }
  return pairs.filter(([name, value]) => value !== '' || !OPTIONAL.includes(name));
}

export function addressOf(design) {
  // Commas and the like stay readable in the address.
  return '?' + options(design).map(([name, value]) => `${name}=${encodeURIComponent(value).replace(/%2C/g, ',')}`).join('&');
}

export function sweepArguments(design, format) {
  return ['--sweep', ...options(design).map(([name, value]) => `--${name}=${value}`), `--format=${format}`,
    `--max-rows=${MOST_ROWS}`];
}
