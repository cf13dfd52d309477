// The band view's words in Italian and in English: the table's columns, the
// plot's figures and the view's messages (page_texts.js switches between
// the two languages for both pages).

import { MOST_ROWS } from './bands_design.js';

// The rows' columns, by the sweep's names, with their units.
export const COLUMNS = [
  { key: 'frequency_mhz', it: 'Frequenza', en: 'Frequency', unit: 'MHz' },
  { key: 'radiation_resistance', it: 'Resistenza di radiazione', en: 'Radiation resistance', unit: 'milliohm' },
  { key: 'loss_resistance', it: 'Resistenza del conduttore', en: 'Conductor resistance', unit: 'milliohm' },
  { key: 'efficiency_percent', it: 'Efficienza', en: 'Efficiency', unit: '%' },
  { key: 'efficiency_db', it: 'Efficienza', en: 'Efficiency', unit: 'dB' },
  { key: 'inductance_uh', it: 'Induttanza', en: 'Inductance', unit: 'µH' },
  { key: 'reactance_ohm', it: 'Reattanza induttiva', en: 'Inductive reactance', unit: 'ohm' },
  { key: 'quality_factor', it: 'Fattore di merito', en: 'Quality factor', unit: 'Q' },
  { key: 'bandwidth_khz', it: 'Larghezza di banda', en: 'Bandwidth', unit: 'kHz' },
  { key: 'voltage_kv', it: 'Tensione RF al condensatore', en: 'RF voltage at the capacitor', unit: 'kV' },
  { key: 'tuning_capacitance_pf', it: 'Capacità di sintonia', en: 'Tuning capacitance', unit: 'pF' },
  { key: 'distributed_capacitance_pf', it: 'Capacità distribuita', en: 'Distributed capacitance', unit: 'pF' },
  { key: 'corrected_capacitance_pf', it: 'Capacità corretta', en: 'Corrected capacitance', unit: 'pF' },
  { key: 'peak_voltage_kv', it: 'Tensione di picco', en: 'Peak voltage', unit: 'kV' },
  { key: 'loop_current_a', it: 'Corrente nel loop', en: 'Loop current', unit: 'A' },
  { key: 'length_wavelengths', it: 'Lunghezza', en: 'Length', unit: 'λ' },
  { key: 'over_third_wavelength', it: 'Oltre 1/3 λ', en: 'Over 1/3 λ', unit: '' },
  { key: 'fault', it: 'Errore', en: 'Fault', unit: '' },
];

export const SUMMARY_COLUMNS = [
  { key: 'band', it: 'Banda', en: 'Band', unit: '' },
  { key: 'from_mhz', it: 'Da', en: 'From', unit: 'MHz' },
  { key: 'to_mhz', it: 'A', en: 'To', unit: 'MHz' },
  { key: 'rows', it: 'Righe', en: 'Rows', unit: '' },
  { key: 'faults', it: 'Errori', en: 'Faults', unit: '' },
  { key: 'min_corrected_capacitance_pf', it: 'Capacità corretta minima', en: 'Least corrected capacitance', unit: 'pF' },
  { key: 'max_corrected_capacitance_pf', it: 'Capacità corretta massima', en: 'Most corrected capacitance', unit: 'pF' },
  { key: 'max_peak_voltage_kv', it: 'Tensione di picco massima', en: 'Highest peak voltage', unit: 'kV' },
  { key: 'over_third_wavelength', it: 'Oltre 1/3 λ', en: 'Over 1/3 λ', unit: '' },
];

// The plot's four figures, each in a chart of its own.
export const PLOTTED = ['efficiency_percent', 'bandwidth_khz', 'corrected_capacitance_pf', 'peak_voltage_kv'];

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
