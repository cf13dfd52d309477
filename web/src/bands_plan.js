// The tuning plan of the band view, a few lines above the plot: the
// capacitance the loop needs over every row that can be tuned and its
// ratio, the highest peak voltage and current, what cannot be tuned, and
// with the builder's capacitor what it tunes of each band and with what
// margin. Every figure is the sweep's own (its JSON `plan`), as written.
import { bilingual } from './page_texts.js';

const bandWords = (band) => (band.band === null
  ? [`${band.from_mhz}–${band.to_mhz} MHz`, `${band.from_mhz}–${band.to_mhz} MHz`]
  : [`${band.band} m`, `${band.band} m`]);

// The bands the loop cannot tune, whole or in part, from the summary.
function untunedBands(summary) {
  return summary.filter((band) => band.band !== null && band.not_tunable > 0).map((band) => {
    const whole = band.not_tunable >= band.rows - band.faults;
    return whole ? [`${band.band} m`, `${band.band} m`] : [`${band.band} m (in parte)`, `${band.band} m (in part)`];
  });
}

function rangeLine(plan) {
  if (plan.min_corrected_capacitance_pf === '') {
    return [['Nessuna frequenza si può sintonizzare', 'No frequency can be tuned'], 'warning'];
  }
  const { min_corrected_capacitance_pf: min, max_corrected_capacitance_pf: max, capacitance_ratio: ratio } = plan;
  return [[`Condensatore da ${min} a ${max} pF, rapporto ${ratio}:1`,
    `Capacitor from ${min} to ${max} pF, a ratio of ${ratio}:1`]];
}

function untunedLine(plan, summary) {
  const bands = untunedBands(summary);
  const from = plan.not_tunable_from_mhz;
  const it = from === '' ? `${plan.not_tunable} frequenze non si sintonizzano` : `Non si sintonizza da ${from} MHz in su`;
  const en = from === '' ? `${plan.not_tunable} frequencies cannot be tuned` : `Cannot be tuned from ${from} MHz up`;
  const list = (i) => (bands.length ? `: ${bands.map((words) => words[i]).join(', ')}` : '');
  return [[`${it}${list(0)}`, `${en}${list(1)}`], 'warning'];
}

function capacitorLine(capacitor) {
  const range = capacitor.min_pf === '' && capacitor.max_pf === '' ? null : `${capacitor.min_pf}–${capacitor.max_pf} pF`;
  const rating = capacitor.rating_kv === '' ? null : capacitor.rating_kv;
  const it = [range, rating === null ? null : `${rating} kV di picco`].filter((part) => part !== null).join(', ');
  const en = [range, rating === null ? null : `${rating} kV peak`].filter((part) => part !== null).join(', ');
  return [[`Il tuo condensatore: ${it}`, `Your capacitor: ${en}`]];
}

const COVERAGE = {
  whole: () => ['sintonizza tutta la banda', 'tunes the whole band'],
  part: (band) => [`sintonizza da ${band.tuned_from_mhz} a ${band.tuned_to_mhz} MHz`,
    `tunes ${band.tuned_from_mhz} to ${band.tuned_to_mhz} MHz`],
  none: () => ['non la sintonizza', 'does not tune it'],
};

// What the capacitor does on a band: which part it tunes, and the least
// voltage margin (below 1 it will arc).
function bandLine(band) {
  const [nameIt, nameEn] = bandWords(band);
  const parts = [];
  if (band.coverage !== null && COVERAGE[band.coverage]) parts.push(COVERAGE[band.coverage](band));
  const arcs = band.least_margin !== '' && Number(band.least_margin) < 1;
  if (band.least_margin !== '') {
    parts.push(arcs ? [`margine ${band.least_margin}: scaricherà`, `margin ${band.least_margin}: it will arc`]
      : [`margine minimo ${band.least_margin}`, `least margin ${band.least_margin}`]);
  }
  const warn = arcs || band.coverage === 'none' || band.coverage === 'part';
  return [[`${nameIt}: ${parts.map((p) => p[0]).join(', ')}`, `${nameEn}: ${parts.map((p) => p[1]).join(', ')}`],
    warn ? 'warning' : ''];
}

// The plan's lines, each [[Italian, English], class].
export function planLines(plan, summary) {
  const lines = [rangeLine(plan)];
  if (plan.max_capacitor_peak_kv !== '') {
    const { max_capacitor_peak_kv: kv, max_capacitor_peak_mhz: mhz } = plan;
    lines.push([[`Tensione di picco massima ${kv} kV, a ${mhz} MHz`, `Highest peak voltage ${kv} kV, at ${mhz} MHz`]]);
  }
  if (plan.max_current_rms_a !== '') {
    lines.push([[`Corrente massima ${plan.max_current_rms_a} A RMS`, `Highest current ${plan.max_current_rms_a} A RMS`]]);
  }
  if (plan.not_tunable > 0) lines.push(untunedLine(plan, summary));
  if (plan.faults > 0) {
    lines.push([[`${plan.faults} ${plan.faults === 1 ? 'frequenza con errore, esclusa' : 'frequenze con errore, escluse'}`,
      `${plan.faults} ${plan.faults === 1 ? 'frequency' : 'frequencies'} with a fault, left out`], 'warning']);
  }
  if (plan.capacitor) {
    lines.push(capacitorLine(plan.capacitor));
    for (const band of plan.bands ?? []) {
      if (band.coverage !== null || band.least_margin !== '') lines.push(bandLine(band));
    }
  }
  return lines;
}

// Fills the plan's list; a sweep without a plan leaves it hidden.
export function fillPlan(section, list, sweep) {
  section.hidden = !sweep.plan;
  if (!sweep.plan) {
    list.replaceChildren();
    return;
  }
  list.replaceChildren(...planLines(sweep.plan, sweep.summary).map(([words, kind]) => {
    const line = document.createElement('li');
    if (kind) line.className = kind;
    line.append(...bilingual(...words));
    return line;
  }));
}
