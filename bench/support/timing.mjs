// Small measuring helpers shared by the benchmarks.

/** Milliseconds `fn` took. */
export function timeMs(fn) {
  const start = process.hrtime.bigint();
  fn();
  return Number(process.hrtime.bigint() - start) / 1e6;
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

export const fmt = (ms) => `${ms.toFixed(2).padStart(8)} ms`;
