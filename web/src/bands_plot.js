// The plot of the band view: efficiency, bandwidth, corrected capacitance
// and peak voltage against frequency, a chart each (four units, four
// scales), with the amateur bands shaded. The frequency axis is
// logarithmic where every frequency is above zero, so that 160 m and 10 m
// both get room; so is the bandwidth's, which grows some hundredfold from
// 160 m to 10 m.
import uPlot from './uplot.js';
import { BANDS } from './bands_design.js';
import { COLUMNS, PLOTTED } from './bands_texts.js';

const LINE_COLOURS = ['#55ff55', '#55ffff', '#ffff55', '#ff55ff'];
const AXIS = { stroke: '#aaaaaa', grid: { stroke: '#333333', width: 1 }, ticks: { stroke: '#333333', width: 1 } };
const BAND_FILL = 'rgba(85, 85, 255, 0.22)';
const BAND_LABEL = '#8888ff';
const THIRD_COLOUR = '#ff5555';
const LIGHT_MHZ_M = 299.792458;

const column = (key) => COLUMNS.find((c) => c.key === key);
const LOGARITHMIC = ['bandwidth_khz'];

// The charts' data: the rows by frequency, a figure that faulted left
// out, and no line drawn across from one band to the next.
function seriesOf(rows) {
  const sorted = rows.map((row) => ({ row, x: Number(row.frequency_mhz) })).sort((a, b) => a.x - b.x);
  const xs = [];
  const ys = PLOTTED.map(() => []);
  let previous = null;
  for (const { row, x } of sorted) {
    if (previous !== null && row.band !== previous.row.band) {
      xs.push(previous.x > 0 && x > 0 ? Math.sqrt(previous.x * x) : (previous.x + x) / 2);
      for (const y of ys) y.push(null);
    }
    xs.push(x);
    PLOTTED.forEach((key, i) => {
      const y = row.fault || row[key] === '' ? null : Number(row[key]);
      // A logarithmic axis has no room for zero or below.
      ys[i].push(y !== null && LOGARITHMIC.includes(key) && !(y > 0) ? null : y);
    });
    previous = { row, x };
  }
  return { xs, ys, logarithmic: xs.length > 0 && xs[0] > 0 };
}

function axisRange(logarithmic, empty) {
  return (u, min, max) => {
    if (min === null || max === null) return empty;
    if (logarithmic) return min === max ? [min / 1.2, max * 1.2] : [min / 1.06, max * 1.06];
    const pad = min === max ? Math.abs(min) * 0.2 || 1 : (max - min) * 0.05;
    return [min - pad, max + pad];
  };
}

// A logarithmic axis's ticks at 1, 1.5, 2, 3, 5 and 7 of each decade, as
// many as have room (CSS pixels between two); uPlot's own would label the
// decades alone.
const MANTISSAS = [1, 1.5, 2, 3, 5, 7];

function logarithmicSplits(scale, room) {
  return (u, axis, min, max) => {
    const splits = [];
    let last = -Infinity;
    for (let decade = Math.floor(Math.log10(min)); decade <= Math.ceil(Math.log10(max)); decade += 1) {
      for (const mantissa of MANTISSAS) {
        const value = Number((mantissa * 10 ** decade).toPrecision(3));
        const at = u.valToPos(value, scale);
        if (value < min || value > max || Math.abs(at - last) < room) continue;
        splits.push(value);
        last = at;
      }
    }
    return splits;
  };
}

const tickValues = (u, splits) => splits.map((value) => (value === null ? '' : String(Number(value.toPrecision(4)))));

// The bands that fall in the chart's range, behind its lines, and the
// frequency above which the loop is longer than a third of a wavelength.
function shadeBands(u, thirdMhz) {
  const { ctx, bbox } = u;
  const [min, max] = [u.scales.x.min, u.scales.x.max];
  ctx.save();
  ctx.font = `${Math.round(11 * devicePixelRatio)}px system-ui, sans-serif`;
  ctx.textBaseline = 'top';
  if (thirdMhz > min && thirdMhz < max) {
    const at = u.valToPos(thirdMhz, 'x', true);
    ctx.strokeStyle = THIRD_COLOUR;
    ctx.fillStyle = THIRD_COLOUR;
    ctx.lineWidth = devicePixelRatio;
    ctx.setLineDash([4 * devicePixelRatio, 3 * devicePixelRatio]);
    ctx.beginPath();
    ctx.moveTo(at, bbox.top);
    ctx.lineTo(at, bbox.top + bbox.height);
    ctx.stroke();
    ctx.setLineDash([]);
    ctx.textAlign = 'right';
    ctx.fillText('1/3 λ', at - 2 * devicePixelRatio, bbox.top + bbox.height - 14 * devicePixelRatio);
    ctx.textAlign = 'left';
  }
  // A band's name where it does not run into the last one's.
  let labelsEnd = -Infinity;
  for (const band of BANDS) {
    if (band.to < min || band.from > max) continue;
    const left = u.valToPos(Math.max(band.from, min), 'x', true);
    const right = u.valToPos(Math.min(band.to, max), 'x', true);
    const width = Math.max(right - left, 2 * devicePixelRatio);
    ctx.fillStyle = BAND_FILL;
    ctx.fillRect(left, bbox.top, width, bbox.height);
    const labelAt = left + 2 * devicePixelRatio;
    if (labelAt < labelsEnd) continue;
    ctx.fillStyle = BAND_LABEL;
    ctx.fillText(band.band, labelAt, bbox.top + 2 * devicePixelRatio);
    labelsEnd = labelAt + ctx.measureText(band.band).width + 3 * devicePixelRatio;
  }
  ctx.restore();
}

// A chart's name: its figure, unit and what it measures.
function chartName(key, language) {
  const { it, en, unit, measure } = column(key);
  const said = measure ? ` ${measure[language === 'it' ? 0 : 1]}` : '';
  return `${language === 'it' ? it : en}, ${unit}${said}`;
}

function chartOptions(key, index, size, logarithmic, language, marks) {
  const { unit } = column(key);
  const name = chartName(key, language);
  const logarithmicY = LOGARITHMIC.includes(key);
  const logarithmicAxis = (scale, room) => ({ splits: logarithmicSplits(scale, room), filter: (u, splits) => splits });
  return {
    ...size,
    scales: {
      x: { time: false, distr: logarithmic ? 3 : 1, range: axisRange(logarithmic, [1, 30]) },
      ...(logarithmicY ? { y: { distr: 3, range: axisRange(true, [1, 100]) } } : {}),
    },
    axes: [
      { ...AXIS, label: 'MHz', labelSize: 18, size: 34, ...(logarithmic ? logarithmicAxis('x', 34) : {}),
        values: tickValues },
      { ...AXIS, label: logarithmicY ? `${unit} (log)` : unit, labelSize: 18, size: 56,
        ...(logarithmicY ? { ...logarithmicAxis('y', 16), values: tickValues } : {}) },
    ],
    series: [
      { label: 'MHz' },
      { label: name, stroke: LINE_COLOURS[index], width: 2, spanGaps: false,
        points: { show: true, size: 6, fill: LINE_COLOURS[index] } },
    ],
    legend: { show: true, live: true },
    cursor: { drag: { x: false, y: false } },
    hooks: { drawClear: [(u) => shadeBands(u, marks.thirdMhz)], draw: [(u) => u.root.dispatchEvent(new Event('chartdrawn', { bubbles: true }))] },
  };
}

export class BandPlot {
  // container: the element the four charts go in, a <figure> each.
  constructor(container, heightOf) {
    this.container = container;
    this.heightOf = heightOf;
    this.charts = [];
    this.figures = PLOTTED.map((key) => {
      const figure = document.createElement('figure');
      figure.className = 'chart';
      figure.dataset.figure = key;
      container.append(figure);
      return figure;
    });
    this.shape = null;
    this.marks = { thirdMhz: NaN };
    new ResizeObserver(() => this.fit()).observe(container);
  }

  size(figure) {
    return { width: Math.max(figure.clientWidth, 100), height: this.heightOf() };
  }

  fit() {
    this.charts.forEach((chart, i) => {
      const size = this.size(this.figures[i]);
      if (size.width !== chart.width || size.height !== chart.height) chart.setSize(size);
    });
  }

  // Draws the sweep's rows for a loop of lengthM metres; new charts only
  // when the axis or the language changes, else new data for the same ones.
  draw(rows, lengthM, language) {
    const { xs, ys, logarithmic } = seriesOf(rows);
    this.marks.thirdMhz = LIGHT_MHZ_M / (3 * lengthM);
    const shape = `${logarithmic} ${language}`;
    if (shape !== this.shape) {
      for (const chart of this.charts) chart.destroy();
      this.charts = PLOTTED.map((key, i) => {
        const figure = this.figures[i];
        figure.replaceChildren();
        figure.setAttribute('aria-label', chartName(key, language));
        return new uPlot(chartOptions(key, i, this.size(figure), logarithmic, language, this.marks), [xs, ys[i]], figure);
      });
      this.shape = shape;
      return;
    }
    this.charts.forEach((chart, i) => chart.setData([xs, ys[i]]));
  }
}
