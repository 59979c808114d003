/** The examples of the CommonMark reference text, as the `commonmark-spec` package reads them. */
declare module 'commonmark-spec' {
  export interface Example {
    markdown: string;
    html: string;
    section: string;
    number: number;
  }
  export const tests: Example[];
}
