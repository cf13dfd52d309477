// The band view: a loop's figures across the amateur bands (or any
// frequencies), computed by the program's own sweep (`vortano --sweep`)
// in a Worker, drawn and tabulated; the last design the sweep accepted kept
// in the address.
import { bilingual, chooseLanguage, setLanguage, storedLanguage, texts } from './page_texts.js';
import { BANDS, MODELS, SHAPES, SIZES, WAYS, addressOf, designFromAddress, sweepArguments } from './bands_design.js';
import { MESSAGES, drawnBy } from './bands_texts.js';
import { fillRows, fillSummary } from './bands_table.js';
import { fillPlan } from './bands_plan.js';
import { loadModule } from './module_load.js';

const root = document.documentElement;
const form = document.getElementById('design');
const field = (id) => document.getElementById(id);
const message = field('message');
const csvLink = field('csv');
const bandBoxes = field('bands');
const results = field('results');
const refusal = field('refusal');

for (const { band, from, to } of BANDS) {
  const label = document.createElement('label');
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.name = 'band';
  box.value = band;
  box.title = `${from}–${to} MHz`;
  label.append(box, `${band} m`);
  bandBoxes.append(label);
}

const REFUSALS = ['rejected', 'tooMany', 'failed', 'loadFailed'];

// The view's message; one that refuses the entries greys what the last
// design accepted gives, and says why over it too.
function show(text) {
  const refused = REFUSALS.includes(text.key);
  message.classList.toggle('error', refused);
  message.replaceChildren(...texts(text, MESSAGES));
  results.classList.toggle('refused', refused && sweep !== null);
  refusal.hidden = !(refused && sweep !== null);
  refusal.replaceChildren(...(refused ? texts(text, MESSAGES) : []));
}

// The form's design; the bands typed in the address stay as typed until a
// box is ticked.
let bandsTyped = null;

function readForm() {
  const ticked = [...bandBoxes.querySelectorAll('input:checked')].map((box) => box.value);
  return {
    size: field('size').value, sizeValue: field('size-value').value.trim(), conductor: field('conductor').value.trim(),
    power: field('power').value.trim(), shape: field('shape').value,
    way: form.elements.way.value || 'bands', bands: bandsTyped ?? ticked.join(','),
    from: field('from').value.trim(), to: field('to').value.trim(), step: field('step').value.trim(),
    frequencies: field('frequencies').value.trim(),
    capacitor: field('capacitor').value.trim(), capacitorRating: field('capacitor-rating').value.trim(),
    model: field('model').value, material: field('material').value.trim(), turns: field('turns').value.trim(),
    turnSpacing: field('turn-spacing').value.trim(), capacitorQ: field('capacitor-q').value.trim(),
    extraLoss: field('extra-loss').value.trim(),
  };
}

function fillForm(design) {
  field('size').value = SIZES.includes(design.size) ? design.size : 'length';
  field('size-value').value = design.sizeValue;
  field('conductor').value = design.conductor;
  field('power').value = design.power;
  // A shape the form has no name for (the sweep's 1, 2, 3) is kept as typed.
  const shape = field('shape');
  if (!SHAPES.includes(design.shape) && ![...shape.options].some((o) => o.value === design.shape)) {
    shape.append(new Option(design.shape, design.shape));
  }
  shape.value = design.shape;
  form.elements.way.value = WAYS.includes(design.way) ? design.way : 'bands';
  const bands = design.bands.split(',');
  for (const box of bandBoxes.querySelectorAll('input')) box.checked = bands.includes(box.value);
  const known = BANDS.map((b) => b.band).filter((b) => bands.includes(b)).join(',');
  bandsTyped = known === design.bands ? null : design.bands;
  for (const name of ['from', 'to', 'step', 'frequencies', 'capacitor']) field(name).value = design[name];
  field('capacitor-rating').value = design.capacitorRating;
  // A model the form has no name for is kept as typed, for the sweep to refuse.
  const model = field('model');
  if (!MODELS.includes(design.model) && ![...model.options].some((o) => o.value === design.model)) {
    model.append(new Option(design.model, design.model));
  }
  model.value = design.model;
  for (const [id, name] of [['material', 'material'], ['turns', 'turns'], ['turn-spacing', 'turnSpacing'],
    ['capacitor-q', 'capacitorQ'], ['extra-loss', 'extraLoss']]) field(id).value = design[name];
  showWay();
}

// The fields of the way the frequencies are given, and those of the model.
function showWay() {
  const way = form.elements.way.value;
  for (const part of form.querySelectorAll('[data-way]')) part.hidden = !part.dataset.way.split(' ').includes(way);
  const model = field('model').value;
  for (const part of form.querySelectorAll('[data-model]')) part.hidden = part.dataset.model !== model;
}

// Texts that cannot hold an element of each language: the options.
function nameOptions(language) {
  for (const option of form.querySelectorAll('option[data-it]')) option.textContent = option.dataset[language];
}

// The charts' module (uPlot, the largest script) is evaluated while the
// first sweep runs rather than before anything else can start: the plot is
// there by the time a sweep is.
let plot = null;
const plotLoaded = import('./bands_plot.js').then(({ BandPlot }) => {
  plot = new BandPlot(field('plots'), () => (innerHeight < 500 ? 150 : 190));
  // For tests, and anyone else who wants the charts' scales.
  window.vortanoPlot = plot;
});

// The runs of the sweep: one at a time in the Worker; a design changed
// meanwhile is computed next, and those it replaced never.
const worker = new Worker(new URL('sweep_worker.js', import.meta.url), { type: 'module' });
const pendingRuns = new Map();
let runCount = 0;
worker.onmessage = ({ data }) => {
  pendingRuns.get(data.id)?.(data);
  pendingRuns.delete(data.id);
};
// A Worker that failed (its script not loaded) fails every run, then and
// later, rather than leaving the view waiting.
let workerFailure = null;
worker.onerror = (event) => {
  event.preventDefault();
  workerFailure = event.message || 'the Worker failed';
  for (const settle of pendingRuns.values()) settle({ error: workerFailure });
  pendingRuns.clear();
};

function run(args) {
  if (workerFailure !== null) return Promise.resolve({ error: workerFailure });
  const id = (runCount += 1);
  return new Promise((settle) => {
    pendingRuns.set(id, settle);
    worker.postMessage({ id, args });
  });
}

const decoder = new TextDecoder();
let design = designFromAddress(location.search);
let wanted = design;
let busy = false;
let sweep = null; // the last good sweep, drawn
let csvUrl = null;
let moduleReady = false;

function setCsv(bytes) {
  if (csvUrl !== null) URL.revokeObjectURL(csvUrl);
  csvUrl = bytes === null ? null : URL.createObjectURL(new Blob([bytes], { type: 'text/csv' }));
  if (csvUrl === null) {
    csvLink.removeAttribute('href');
    csvLink.setAttribute('aria-disabled', 'true');
  } else {
    csvLink.href = csvUrl;
    csvLink.removeAttribute('aria-disabled');
  }
  root.dataset.csv = csvUrl === null ? 'none' : 'ready';
}

// The sweep's refusal of more rows than the page draws, with its count.
const TOO_MANY_ROWS = /^vortano: the sweep would have (\d+) rows/;

// The sweep's answer: null for its rows, else what went wrong, in the
// first line it wrote on standard error (the next is the command line's
// hint of --help); more rows than the page draws in the page's words.
function outcomeOf(answer) {
  if (answer.error) return { key: 'failed', error: answer.error };
  if (answer.status !== 0) {
    const [said] = decoder.decode(answer.stderr).split('\n').filter((line) => line.trim() !== '');
    const tooMany = TOO_MANY_ROWS.exec(said ?? '');
    if (tooMany !== null) return { key: 'tooMany', rows: Number(tooMany[1]) };
    return { key: 'rejected', error: said ?? `status ${answer.status}` };
  }
  return null;
}

// The plot first; the tables once its frame is shown, since a long table
// takes a while to lay out.
async function draw(drawn) {
  await plotLoaded;
  sweep = drawn;
  fillPlan(field('plan'), field('plan-lines'), sweep);
  const drawnByLine = field('drawn-by');
  drawnByLine.replaceChildren(...bilingual(...drawnBy(sweep.model)));
  drawnByLine.dataset.model = sweep.model?.name ?? 'screen';
  plot.draw(sweep.rows, Number(sweep.loop.length_m), root.dataset.language);
  show({ key: 'drawn', rows: sweep.rows.length, faults: sweep.rows.filter((row) => row.fault).length });
  root.dataset.draws = String(Number(root.dataset.draws ?? 0) + 1);
  await new Promise((done) => requestAnimationFrame(() => setTimeout(() => {
    fillRows(field('rows'), drawn);
    fillSummary(field('summary'), drawn);
    done();
  })));
}

async function computeNext() {
  if (busy || wanted === null || !moduleReady) return;
  const asked = wanted;
  wanted = null;
  busy = true;
  root.dataset.sweep = 'computing';
  // The sweep counts the rows first and refuses more than the page draws.
  const answer = await run(sweepArguments(asked, 'json'));
  let outcome = outcomeOf(answer);
  if (outcome === null) {
    try {
      await draw(JSON.parse(decoder.decode(answer.stdout)));
      history.replaceState(null, '', addressOf(asked));
    } catch (error) {
      outcome = { key: 'failed', error: error.message };
    }
  }
  // The CSV download is the sweep's own CSV of the design drawn.
  if (outcome === null) setCsv(null);
  if (outcome === null && wanted === null) {
    const csv = await run(sweepArguments(asked, 'csv'));
    if (outcomeOf(csv) === null && asked === design) setCsv(csv.stdout);
  }
  // A design the sweep refused leaves the last good plot and table.
  if (outcome !== null) show(outcome);
  root.dataset.sweep = outcome === null ? 'drawn' : 'rejected';
  busy = false;
  computeNext();
}

function changed() {
  const next = readForm();
  showWay();
  if (JSON.stringify(next) === JSON.stringify(design)) return;
  design = next;
  wanted = design;
  computeNext();
}

form.addEventListener('input', changed);
form.addEventListener('change', changed);
form.addEventListener('submit', (event) => event.preventDefault());
bandBoxes.addEventListener('change', () => {
  bandsTyped = null;
  changed();
}, true);

field('language').addEventListener('click', () => {
  const language = root.dataset.language === 'it' ? 'en' : 'it';
  chooseLanguage(language);
  nameOptions(language);
  if (sweep !== null) plot.draw(sweep.rows, Number(sweep.loop.length_m), language);
});

async function open() {
  const language = storedLanguage();
  setLanguage(language);
  nameOptions(language);
  fillForm(design);
  show({ key: 'loading' });
  try {
    worker.postMessage({ module: await loadModule() });
  } catch (error) {
    show({ key: 'loadFailed', error: error.message });
    return;
  }
  moduleReady = true;
  computeNext();
  // The service worker keeps the site, this view too, for offline use; it
  // is registered once the first sweep is under way, so that what it
  // fetches never competes with what the view's start needs.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('vortano: no service worker:', error));
  }
}

open();
