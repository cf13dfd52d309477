// The sweep's rows and its per-band summary as HTML tables, every header a
// <th> with its scope, so that a screen reader tells each figure with its
// column and its frequency. Both languages are in the cells; the page shows
// one. The first columns (the band, and the frequency of a row) are
// `fixed`: they stay in place as the rest scrolls sideways.
import { bilingual } from './page_texts.js';
import { COLUMNS, RESISTANCES, SUMMARY_COLUMNS } from './bands_texts.js';

const SHAPE_NAMES = { circle: ['circolare', 'circle'], octagon: ['ottagonale', 'octagon'], square: ['quadrato', 'square'] };

function element(name, attributes = {}, children = []) {
  const made = document.createElement(name);
  for (const [attribute, value] of Object.entries(attributes)) made.setAttribute(attribute, value);
  made.append(...children);
  return made;
}

// A column's header: its name, then its unit and what a voltage or a
// current measures (RMS or peak).
function header(column, fixed) {
  const [it, en] = [0, 1].map((i) => [column.unit, column.measure?.[i] ?? ''].filter((part) => part !== '').join(', '));
  const unit = it === '' ? [] : [' ', element('span', { class: 'unit' }, it === en ? [it] : bilingual(it, en))];
  return element('th', { scope: 'col', 'data-key': column.key, ...(fixed ? { class: 'fixed' } : {}) },
    [...bilingual(column.it, column.en), ...unit]);
}

const yesNo = (flag) => (flag ? bilingual('sì', 'yes') : bilingual('no', 'no'));
// A mark as the page says it: yes or no, nothing where the sweep has none.
const mark = (value) => (value === null ? [] : yesNo(value));

// The columns some row (or summary) has a value in: those of the builder's
// capacitor come only with it, and a sweep that has no such field shows no
// such column.
const OPTIONAL = ['capacitor_tunes', 'voltage_margin'];
const given = (value) => value !== undefined && value !== null && value !== '';
function shownColumns(columns, entries) {
  return columns.filter((column) => entries.some((entry) => (OPTIONAL.includes(column.key) ? given(entry[column.key])
    : entry[column.key] !== undefined)));
}
const bandName = (band) => (band === null ? bilingual('tutte', 'all') : [`${band} m`]);

function headRow(table, columns, fixed) {
  table.tHead.replaceChildren(element('tr', {}, columns.map((column, i) => header(column, i < fixed))));
}

function caption(table, it, en) {
  table.caption.replaceChildren(...bilingual(it, en));
}

function loopWords(loop) {
  const [shapeIt, shapeEn] = SHAPE_NAMES[loop.shape] ?? [loop.shape, loop.shape];
  return [
    `loop ${shapeIt} di ${loop.length_m} m, conduttore di ${loop.conductor_mm} mm, ${loop.power_w} W`,
    `${shapeEn} loop of ${loop.length_m} m, ${loop.conductor_mm} mm conductor, ${loop.power_w} W`,
  ];
}

// The rows: the band, the frequency as the row's header, the figures as
// the sweep wrote them.
export function fillRows(table, sweep) {
  const [it, en] = loopWords(sweep.loop);
  caption(table, `Le figure per frequenza: ${it}`, `The figures by frequency: ${en}`);
  const unit = (column) => (sweep.model !== undefined && RESISTANCES.includes(column.key)
    ? { ...column, unit: sweep.model.resistance_unit } : column);
  const columns = shownColumns(COLUMNS, sweep.rows).map(unit);
  headRow(table, [{ key: 'band', it: 'Banda', en: 'Band', unit: '' }, ...columns], 2);
  const rows = sweep.rows.map((row) => {
    const cells = [element('td', { class: 'fixed' }, row.band === null ? [] : [`${row.band} m`])];
    for (const column of columns) {
      const value = row[column.key];
      if (column.key === 'frequency_mhz') cells.push(element('th', { scope: 'row', class: 'number fixed' }, [value]));
      else if (typeof value === 'boolean' || value === null) cells.push(element('td', {}, mark(value)));
      else if (column.key === 'fault') cells.push(element('td', { class: 'fault' }, [value]));
      else if (column.key === 'voltage_margin' && value !== '' && Number(value) < 1) {
        cells.push(element('td', { class: 'number arcs' }, [value]));
      } else cells.push(element('td', { class: 'number' }, [value]));
    }
    let kind = '';
    if (row.fault) kind = 'faulted';
    else if (row.tunable === false) kind = 'not-tunable';
    else if (row.over_third_wavelength) kind = 'over-third';
    return element('tr', kind ? { class: kind } : {}, cells);
  });
  table.tBodies[0].replaceChildren(...rows);
}

// One row a band (one for the whole range without bands).
export function fillSummary(table, sweep) {
  caption(table, 'Il riepilogo per banda', 'The summary by band');
  const columns = shownColumns(SUMMARY_COLUMNS, sweep.summary);
  headRow(table, columns, 1);
  const rows = sweep.summary.map((summary) => element('tr', {}, columns.map((column) => {
    const value = summary[column.key];
    if (column.key === 'band') return element('th', { scope: 'row', class: 'fixed' }, bandName(value));
    if (typeof value === 'boolean') return element('td', {}, yesNo(value));
    return element('td', { class: 'number' }, [String(value)]);
  })));
  table.tBodies[0].replaceChildren(...rows);
}
