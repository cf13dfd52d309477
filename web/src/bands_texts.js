// The band view's words in Italian and in English: the table's columns, the
// plot's figures and the view's messages (page_texts.js switches between
// the two languages for both pages).

import { MOST_ROWS } from './bands_design.js';
import { FIGURE_COLUMNS } from './figure_columns.js';

// The figures a builder reads first, in this order; the others follow in
// the figure table's order.
const FIRST = ['efficiency_percent', 'bandwidth_khz', 'corrected_capacitance_pf', 'capacitor_peak_kv', 'current_rms_a',
  'tunable', 'capacitor_tunes', 'voltage_margin'];

// What a voltage figure measures, said in its header where its name does
// not say it (the capacitor's voltages and the current say RMS or peak):
// the screen's own voltage is neither the RMS nor the peak of the
// capacitor's.
const MEASURES = {
  voltage_kv: ['√(P·X·Q)', '√(P·X·Q)'],
};

// The sweep's marks of a row beyond the figure table's, where that table
// has them not: whether the loop can be tuned, and with the builder's
// capacitor whether it tunes the row and its voltage margin.
const ROW_MARKS = [
  { key: 'tunable', it: 'Sintonizzabile', en: 'Tunable', unit: '' },
  { key: 'capacitor_tunes', it: 'Il tuo condensatore la sintonizza', en: 'Your capacitor tunes it', unit: '' },
  { key: 'voltage_margin', it: 'Margine di tensione', en: 'Voltage margin', unit: '',
    measure: ['nominale ÷ picco', 'rating ÷ peak'] },
];

const measured = (column) => (MEASURES[column.key] ? { ...column, measure: MEASURES[column.key] } : column);
const first = (column) => (FIRST.includes(column.key) ? FIRST.indexOf(column.key) : FIRST.length);

// The rows' columns, by the sweep's names, with their units: the frequency,
// the figures and marks of the figure table (figure_columns.js, generated
// from calculator/figures.txt), those a builder reads first ahead of the
// others, then the fault.
export const COLUMNS = [
  { key: 'frequency_mhz', it: 'Frequenza', en: 'Frequency', unit: 'MHz' },
  ...[...FIGURE_COLUMNS, ...ROW_MARKS.filter((mark) => !FIGURE_COLUMNS.some((c) => c.key === mark.key))]
    .map(measured).sort((a, b) => first(a) - first(b)),
  { key: 'fault', it: 'Errore', en: 'Fault', unit: '' },
  // The physics model's other losses, which the screen's rows have not.
  { key: 'capacitor_esr', it: 'ESR del condensatore', en: 'Capacitor ESR', unit: 'ohm' },
  { key: 'extra_loss', it: 'Perdita aggiuntiva', en: 'Extra loss', unit: 'ohm' },
];

// The resistances, whose unit is the model's: the screen's hundredths of an
// ohm under its "milliohm" label, the physics model's ohms.
export const RESISTANCES = ['radiation_resistance', 'loss_resistance'];

// Which model drew the plot, by the sweep's "model" (none: the screen's).
export function drawnBy(model) {
  if (model === undefined) {
    return ['Figure dalle formule dello schermo (resistenze in centesimi di ohm, come le mostra lo schermo)',
      "Figures from the screen's formulas (resistances in hundredths of an ohm, as the screen shows them)"];
  }
  return [`Figure dal modello fisico (resistenze in ${model.resistance_unit})`,
    `Figures from the physics model (resistances in ${model.resistance_unit})`];
}

export const SUMMARY_COLUMNS = [
  { key: 'band', it: 'Banda', en: 'Band', unit: '' },
  { key: 'from_mhz', it: 'Da', en: 'From', unit: 'MHz' },
  { key: 'to_mhz', it: 'A', en: 'To', unit: 'MHz' },
  { key: 'min_corrected_capacitance_pf', it: 'Capacità corretta minima', en: 'Least corrected capacitance', unit: 'pF' },
  { key: 'max_corrected_capacitance_pf', it: 'Capacità corretta massima', en: 'Most corrected capacitance', unit: 'pF' },
  { key: 'max_capacitor_peak_kv', it: 'Tensione di picco massima', en: 'Highest peak voltage', unit: 'kV',
    measure: ['picco', 'peak'] },
  { key: 'rows', it: 'Righe', en: 'Rows', unit: '' },
  { key: 'faults', it: 'Errori', en: 'Faults', unit: '' },
  { key: 'not_tunable', it: 'Non sintonizzabili', en: 'Not tunable', unit: '' },
  { key: 'over_third_wavelength', it: 'Oltre 1/3 λ', en: 'Over 1/3 λ', unit: '' },
];

// The plot's four figures, each in a chart of its own.
export const PLOTTED = ['efficiency_percent', 'bandwidth_khz', 'corrected_capacitance_pf', 'capacitor_peak_kv'];

export const MESSAGES = {
  loading: () => ['Caricamento…', 'Loading…'],
  computing: () => ['Calcolo…', 'Computing…'],
  drawn: ({ rows, faults }) => [
    `${rows} ${rows === 1 ? 'frequenza' : 'frequenze'}, ${faults} con errore`,
    `${rows} ${rows === 1 ? 'frequency' : 'frequencies'}, ${faults} with a fault`,
  ],
  rejected: ({ error }) => [`Valori non accettati: ${error}`, `Values not accepted: ${error}`],
  tooMany: ({ rows }) => [
    `Troppe frequenze per la pagina: ${rows}, al massimo ${MOST_ROWS}. La riga di comando (vortano --sweep) ne calcola di più.`,
    `Too many frequencies for the page: ${rows}, at most ${MOST_ROWS}. The command line (vortano --sweep) computes more.`,
  ],
  failed: ({ error }) => [`Il calcolo si è fermato per un errore: ${error}`, `The computation stopped on an error: ${error}`],
  loadFailed: ({ error }) => [`Impossibile caricare il programma: ${error}`, `The program cannot be loaded: ${error}`],
};
